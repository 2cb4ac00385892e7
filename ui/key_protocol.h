#pragma once

#include <array>

#include <QObject>

#include "calc/key_rules.h"
#include "calc/message_sink.h"
#include "model/field_set.h"

class QPushButton;

namespace ringcore::ui {

class FieldEdit;

// The window's side of the keyboard protocol. A field's GotFocus and a key in a field are
// answered by the engine's focus and key rules, and this class only carries the answers
// out: it selects the texts they name, moves the focus, then runs the calculation, whose
// advice box goes to `messages`.
class KeyProtocol : public QObject {
  Q_OBJECT

 public:
  KeyProtocol(FieldSet& fields, MessageSink& messages,
              const std::array<FieldEdit*, kFieldCount>& edits, QPushButton* calculate,
              QObject* parent);

 private:
  void SelectFieldTexts();
  void OnGotFocus(FieldRef field, Qt::FocusReason reason);
  void OnKeyDown(FieldRef field, int keyCode);
  void MoveFocus(FocusTarget target);

  FieldSet& m_fields;
  MessageSink& m_messages;
  std::array<FieldEdit*, kFieldCount> m_edits;
  QPushButton* m_calculate;
  FieldEdit* m_lastFocused = nullptr;
};

}  // namespace ringcore::ui
