#pragma once

#include <array>

#include <QObject>

#include "calc/key_rules.h"
#include "calc/message_sink.h"
#include "model/field_set.h"

class QPushButton;

namespace ringcore::ui {

class FieldEdit;

// The window's side of the keyboard protocol. GotFocus of a Text1 element selects the
// texts of Text1[0] to Text1[10] (SelectFieldTexts); a key in a field is answered by the
// engine's key rules, and this class only carries the answer out: it moves the focus,
// then runs the calculation, whose advice box goes to `messages`.
class KeyProtocol : public QObject {
  Q_OBJECT

 public:
  KeyProtocol(FieldSet& fields, MessageSink& messages,
              const std::array<FieldEdit*, kFieldCount>& edits, QPushButton* calculate,
              QObject* parent);

 private:
  void SelectFieldTexts();
  void OnText1GotFocus(FieldRef field, Qt::FocusReason reason);
  void OnKeyDown(FieldRef field, int keyCode);
  void MoveFocus(FocusTarget target);

  FieldSet& m_fields;
  MessageSink& m_messages;
  std::array<FieldEdit*, kFieldCount> m_edits;
  QPushButton* m_calculate;
  FieldEdit* m_lastFocused = nullptr;
};

}  // namespace ringcore::ui
