#pragma once

#include <array>

#include <QObject>

#include "calc/message_sink.h"
#include "model/field_set.h"

class QPushButton;

namespace ringcore::ui {

class FieldEdit;

// The keyboard protocol: GotFocus of a Text1 element selects the texts of Text1[0] to
// Text1[10]; Enter walks Text1 upwards by element index; Enter in I0 (once Calculate is
// enabled) moves to Calculate and runs the Enter sequence; Enter in NT updates the test
// coil; Enter in PU computes the no-load current. The shift state is never read.
class KeyProtocol : public QObject {
  Q_OBJECT

 public:
  KeyProtocol(FieldSet& fields, MessageSink& messages,
              const std::array<FieldEdit*, kFieldCount>& edits, QPushButton* calculate,
              QObject* parent);

  void SelectFieldTexts();

 private:
  void OnText1GotFocus(int index, Qt::FocusReason reason);
  void OnText1KeyDown(int index, int keyCode);
  void OnText2KeyDown(int index, int keyCode);
  FieldEdit* Text1Edit(int index) const;

  FieldSet& m_fields;
  MessageSink& m_messages;
  std::array<FieldEdit*, kFieldCount> m_edits;
  QPushButton* m_calculate;
  FieldEdit* m_lastFocused = nullptr;
};

}  // namespace ringcore::ui
