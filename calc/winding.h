#pragma once

#include "model/field_set.h"

namespace ringcore {

// Which guard ComputeTestVoltage applies; each caller has its own.
enum class TestVoltageGuard {
  Calculate,      // N1 x NT != 0 (the Calculate button)
  EnterSequence,  // N1 x VIN x I0 x B != 0 (Enter in I0)
  TestCoil,       // B != 0 (Enter in NT)
};

// N1 = 10000 / (F x 4.44 x B x AE) x VIN, AE in cm^2; written as whole turns ("749TS").
// Guard: F x 4.44 x B x AE x VIN != 0.
void ComputePrimaryTurns(FieldSet& fields);

// VT = VIN / N1 x NT, in V ("7.049V"), under the caller's guard.
void ComputeTestVoltage(FieldSet& fields, TestVoltageGuard guard);

// IT = N1 / NT x I0 x 0.85, in mA, written with the suffix "A". Guard: B != 0.
void ComputeTestCurrent(FieldSet& fields);

// The Calculate button: primary turns, test-coil voltage and current, then Print enabled.
void RunCalculate(FieldSet& fields);

}  // namespace ringcore
