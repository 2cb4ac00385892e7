#pragma once

#include <array>

#include <QObject>

#include "model/field_set.h"

class QPushButton;

namespace ringcore::ui {

class FieldEdit;

// The thin layer between the controls and the field set: every user edit goes to
// SetText at once; every StateUpdated puts the stored text into its control where it
// differs, or the stored state into its button. A text the program puts into a control
// never comes back as an edit (setText raises no textEdited).
class FieldBinding : public QObject {
  Q_OBJECT

 public:
  FieldBinding(FieldSet& fields, const std::array<FieldEdit*, kFieldCount>& edits,
               const std::array<QPushButton*, kButtonCount>& buttons, QObject* parent);
  ~FieldBinding() override;

  // Puts every stored text and button state into the controls; raises nothing.
  void ShowAll();

 private:
  void ShowState(StateItem item);

  FieldSet& m_fields;
  std::array<FieldEdit*, kFieldCount> m_edits;
  std::array<QPushButton*, kButtonCount> m_buttons;
  int m_subscription;
};

}  // namespace ringcore::ui
