#include "ui/key_protocol.h"

#include <QPushButton>

#include "calc/core_loss.h"
#include "calc/key_sequences.h"
#include "ui/field_edit.h"

namespace ringcore::ui {
namespace {

// SelectFieldTexts covers Text1[0] to Text1[10]; NT and the fields after it keep theirs.
constexpr int kLastSelectedElement = 10;
constexpr int kI0Element = 9;
constexpr int kNtElement = 11;
constexpr int kPuElement = 1;

}  // namespace

KeyProtocol::KeyProtocol(FieldSet& fields, MessageSink& messages,
                         const std::array<FieldEdit*, kFieldCount>& edits, QPushButton* calculate,
                         QObject* parent)
    : QObject(parent),
      m_fields(fields),
      m_messages(messages),
      m_edits(edits),
      m_calculate(calculate) {
  for (int i = 0; i < kText1Count; ++i) {
    FieldEdit* edit = Text1Edit(i);
    edit->SetKeepsSelectionOnFocusClick(i <= kLastSelectedElement);
    connect(edit, &FieldEdit::GotFocus, this,
            [this, i](Qt::FocusReason reason) { OnText1GotFocus(i, reason); });
    connect(edit, &FieldEdit::KeyDown, this,
            [this, i](int keyCode, Qt::KeyboardModifiers) { OnText1KeyDown(i, keyCode); });
  }
  for (int j = 0; j < kText2Count; ++j) {
    connect(m_edits[IndexOf(Text2(j))], &FieldEdit::KeyDown, this,
            [this, j](int keyCode, Qt::KeyboardModifiers) { OnText2KeyDown(j, keyCode); });
  }
}

FieldEdit* KeyProtocol::Text1Edit(int index) const {
  return m_edits[IndexOf(Text1(index))];
}

void KeyProtocol::SelectFieldTexts() {
  for (int i = 0; i <= kLastSelectedElement; ++i) {
    FieldEdit* edit = Text1Edit(i);
    edit->setSelection(0, static_cast<int>(edit->text().size()));
  }
}

void KeyProtocol::OnText1GotFocus(int index, Qt::FocusReason reason) {
  FieldEdit* edit = Text1Edit(index);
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
  if (index > kLastSelectedElement &&
      (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
    edit->deselect();  // undo the line edit's own select-all on Tab
  }
}

void KeyProtocol::OnText1KeyDown(int index, int keyCode) {
  if (index < kI0Element && keyCode == FieldEdit::kEnterKeyCode) {
    Text1Edit(index + 1)->setFocus(Qt::OtherFocusReason);
  }
  if (m_fields.GetEnabled(Button::Calculate) && index == kI0Element &&
      keyCode == FieldEdit::kEnterKeyCode) {
    m_calculate->setFocus(Qt::OtherFocusReason);
    RunEnterSequence(m_fields, m_messages);
  }
  if (index == kNtElement && keyCode == FieldEdit::kEnterKeyCode) {
    RunTestCoilUpdate(m_fields);
  }
}

void KeyProtocol::OnText2KeyDown(int index, int keyCode) {
  if (index == kPuElement && keyCode == FieldEdit::kEnterKeyCode) {
    ComputeNoLoadCurrent(m_fields);
  }
}

}  // namespace ringcore::ui
