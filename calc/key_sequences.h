#pragma once

#include "calc/message_sink.h"
#include "model/field_set.h"

namespace ringcore {

// Enter in I0 (once Calculate is enabled): N1 cleared, primary turns, core-loss
// assessment with its advice message, test-coil voltage and current, Print enabled.
void RunEnterSequence(FieldSet& fields, MessageSink& messages);

// Enter in NT: the test-coil voltage and current alone, both under the guard B != 0.
void RunTestCoilUpdate(FieldSet& fields);

}  // namespace ringcore
