#pragma once

#include "model/field_set.h"

namespace ringcore {

// Derives LE, AE, G, LMIN, PFE, VPT, ATW and PMAX from OD, ID, HT, F, B and PU and
// enables Calculate. Runs on every Change of a Text1 element, nested inside the write
// that raised it; each step reads its operands afresh from field text, so the results
// of any number of nested runs are those of one run.
void RecomputeCore(FieldSet& fields);

}  // namespace ringcore
