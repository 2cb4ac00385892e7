/*
 * Fixes the order of the calculations; they pass results on through field text.
 */
#include "calc/key_sequences.h"

#include "calc/core_loss.h"
#include "calc/winding.h"

namespace ringcore {

void RunEnterSequence(FieldSet& fields, MessageSink& messages) {
  // Cleared so that, if ComputePrimaryTurns returns early, the voltage guard stops instead of
  // using old turns.
  fields.SetText(FieldRef::N1, u"");
  ComputePrimaryTurns(fields);
  AssessCoreLoss(fields, messages);
  ComputeTestVoltage(fields, TestVoltageGuard::EnterSequence);
  ComputeTestCurrent(fields);
  fields.SetEnabled(Button::Print, true);
}

void RunTestCoilUpdate(FieldSet& fields) {
  ComputeTestVoltage(fields, TestVoltageGuard::TestCoil);
  ComputeTestCurrent(fields);
}

}  // namespace ringcore
