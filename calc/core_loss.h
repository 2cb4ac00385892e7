#pragma once

#include "calc/message_sink.h"
#include "model/field_set.h"

namespace ringcore {

// From the no-load current target I0 (mA): the allowable core loss PFA (W) into the
// hidden Text10, the advice message with the largest unit core loss (W/kg) the material
// may have, the unit core loss PU and the total core loss PFE.
void AssessCoreLoss(FieldSet& fields, MessageSink& messages);

// From a unit core loss PU (W/kg): the total core loss PFE, then the no-load current I0
// (mA) that follows from it.
void ComputeNoLoadCurrent(FieldSet& fields);

}  // namespace ringcore
