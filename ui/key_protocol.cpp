#include "ui/key_protocol.h"

#include <variant>

#include <QPushButton>

#include "ui/field_edit.h"

namespace ringcore::ui {
namespace {

// SelectFieldTexts covers Text1[0] to N1, Text1[10]; NT and the fields after it keep
// their own selection.
constexpr int kLastSelectedElement = *Text1Index(FieldRef::N1);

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
    if (const auto index = Text1Index(field)) {
      edit->SetKeepsSelectionOnFocusClick(*index <= kLastSelectedElement);
      connect(edit, &FieldEdit::GotFocus, this,
              [this, field](Qt::FocusReason reason) { OnText1GotFocus(field, reason); });
    }
  }
}

void KeyProtocol::SelectFieldTexts() {
  for (int i = 0; i <= kLastSelectedElement; ++i) {
    FieldEdit* edit = m_edits[IndexOf(Text1(i))];
    edit->setSelection(0, static_cast<int>(edit->text().size()));
  }
}

void KeyProtocol::OnText1GotFocus(FieldRef field, Qt::FocusReason reason) {
  FieldEdit* edit = m_edits[IndexOf(field)];
  // The window coming back to the front, or a closed context menu, hands the focus back
  // to the field that had it: no control gained the focus, so nothing is selected.
  const bool returning =
      (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) &&
      edit == m_lastFocused;
  m_lastFocused = edit;
  if (returning) {
    return;
  }
  SelectFieldTexts();
  if (*Text1Index(field) > kLastSelectedElement &&
      (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
    edit->deselect();  // undo the line edit's own select-all on Tab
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
