#include "ui/key_protocol.h"

#include <variant>

#include <QPushButton>

#include "calc/focus_rules.h"
#include "ui/field_edit.h"

namespace ringcore::ui {
namespace {

FocusReason ReasonOf(Qt::FocusReason reason) {
  switch (reason) {
    case Qt::TabFocusReason:
      return FocusReason::Tab;
    case Qt::BacktabFocusReason:
      return FocusReason::Backtab;
    case Qt::MouseFocusReason:
      return FocusReason::Mouse;
    case Qt::ActiveWindowFocusReason:
      return FocusReason::ActiveWindow;
    case Qt::PopupFocusReason:
      return FocusReason::Popup;
    default:
      return FocusReason::Other;
  }
}

}  // namespace

KeyProtocol::KeyProtocol(FieldSet& fields, MessageSink& messages,
                         const std::array<FieldEdit*, kFieldCount>& edits, QPushButton* calculate,
                         QObject* parent)
    : QObject(parent),
      m_fields(fields),
      m_messages(messages),
      m_edits(edits),
      m_calculate(calculate) {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    FieldEdit* edit = m_edits[i];
    if (edit == nullptr) {
      continue;  // hidden fields have no control
    }
    const auto field = static_cast<FieldRef>(i);
    // The shift state that KeyDown carries is never read: Shift+Enter is Enter.
    connect(edit, &FieldEdit::KeyDown, this,
            [this, field](int keyCode, Qt::KeyboardModifiers) { OnKeyDown(field, keyCode); });
    edit->SetKeepsSelectionOnFocusClick(SelectsOnFocus(field));
    connect(edit, &FieldEdit::GotFocus, this,
            [this, field](Qt::FocusReason reason) { OnGotFocus(field, reason); });
  }
}

void KeyProtocol::SelectFieldTexts() {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    FieldEdit* edit = m_edits[i];
    if (edit != nullptr && SelectsOnFocus(static_cast<FieldRef>(i))) {
      edit->setSelection(0, static_cast<int>(edit->text().size()));
    }
  }
}

void KeyProtocol::OnGotFocus(FieldRef field, Qt::FocusReason reason) {
  FieldEdit* edit = m_edits[IndexOf(field)];
  const FocusResponse response = RespondToFocus(field, ReasonOf(reason), edit == m_lastFocused);
  m_lastFocused = edit;
  if (response.selectGroup) {
    SelectFieldTexts();
  }
  switch (response.own) {
    case OwnSelection::Keep:
      return;
    case OwnSelection::SelectAll:
      edit->selectAll();
      return;
    case OwnSelection::Collapse:
      edit->deselect();
      return;
  }
}

void KeyProtocol::OnKeyDown(FieldRef field, int keyCode) {
  const KeyResponse response = RespondToKey(m_fields, field, keyCode);
  if (response.focus) {
    MoveFocus(*response.focus);
  }
  RunKeyAction(response.action, m_fields, m_messages);
}

void KeyProtocol::MoveFocus(FocusTarget target) {
  if (const auto* field = std::get_if<FieldRef>(&target)) {
    m_edits[IndexOf(*field)]->setFocus(Qt::OtherFocusReason);
  } else {
    m_calculate->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace ringcore::ui
