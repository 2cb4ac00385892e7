#pragma once

#include <chrono>

#include "model/field_set.h"

namespace ringcore::bench {

using Clock = std::chrono::steady_clock;

// A measured span in seconds, as Google Benchmark's manual timing takes it.
inline double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The worked example put straight into the field set: OD 100, ID 60, HT 40 and I0 50,
// so that Calculate is enabled and every derived field is filled.
inline void SetWorkedExample(FieldSet& fields) {
  fields.SetText(FieldRef::OD, u"100");
  fields.SetText(FieldRef::ID, u"60");
  fields.SetText(FieldRef::HT, u"40");
  fields.SetText(FieldRef::I0, u"50");
}

}  // namespace ringcore::bench
