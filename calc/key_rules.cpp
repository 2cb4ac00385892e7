#include "calc/key_rules.h"

#include "calc/core_loss.h"
#include "calc/key_sequences.h"

namespace ringcore {

EnterRule EnterRuleOf(FieldRef field) {
  // The walk follows the element index upwards, whatever the window's Tab order.
  if (const auto index = Text1Index(field); index && *index < *Text1Index(FieldRef::I0)) {
    return {{Text1(*index + 1), KeyAction::None}};
  }
  switch (field) {
    case FieldRef::I0:
      return {{Button::Calculate, KeyAction::EnterSequence}, true};
    case FieldRef::NT:
      return {{std::nullopt, KeyAction::TestCoilUpdate}};
    case FieldRef::PU:
      return {{std::nullopt, KeyAction::NoLoadCurrent}};
    default:
      return {};
  }
}

KeyResponse RespondToKey(const FieldSet& fields, FieldRef field, int keyCode) {
  if (keyCode != kEnterKeyCode) {
    return {};
  }
  const EnterRule rule = EnterRuleOf(field);
  if (rule.whileCalculateEnabled && !fields.GetEnabled(Button::Calculate)) {
    return {};
  }
  return rule.response;
}

void RunKeyAction(KeyAction action, FieldSet& fields, MessageSink& messages) {
  switch (action) {
    case KeyAction::None:
      return;
    case KeyAction::EnterSequence:
      RunEnterSequence(fields, messages);
      return;
    case KeyAction::TestCoilUpdate:
      RunTestCoilUpdate(fields);
      return;
    case KeyAction::NoLoadCurrent:
      ComputeNoLoadCurrent(fields);
      return;
  }
}

}  // namespace ringcore
