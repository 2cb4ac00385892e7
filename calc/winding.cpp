/*
 * Calculates turns, then test-coil voltage and current, passing N1 on through its field: the later
 * steps see it rounded to whole turns. A guard that fails leaves the result field's text as it
 * was.
 */
#include "calc/winding.h"

#include "calc/field_io.h"

namespace ringcore {

using enum FieldRef;

void ComputePrimaryTurns(FieldSet& fields) {
  const double f = ReadField(fields, F);
  const double b = ReadField(fields, B);
  const double ae = ReadField(fields, AE);
  const double vin = ReadField(fields, VIN);
  if (f * 4.44 * b * ae * vin == 0) {
    return;
  }
  // 10000 converts AE from cm^2 to m^2. With F 50, B 1.74, AE 7.6 and VIN 220: 10000 / 2935.728 x
  // 220 = 749.39, written "749TS".
  WriteResult(fields, N1, 10000 / (f * 4.44 * b * ae) * vin);
}

namespace {

bool IsTestVoltageGuardPassed(const FieldSet& fields, TestVoltageGuard guard) {
  switch (guard) {
    case TestVoltageGuard::Calculate:
      return ReadField(fields, N1) * ReadField(fields, NT) != 0;
    case TestVoltageGuard::EnterSequence:
      return ReadField(fields, N1) * ReadField(fields, VIN) * ReadField(fields, I0) *
                 ReadField(fields, B) !=
             0;
    case TestVoltageGuard::TestCoil:
      return ReadField(fields, B) != 0;
  }
  return false;
}

}  // namespace

void ComputeTestVoltage(FieldSet& fields, TestVoltageGuard guard) {
  if (!IsTestVoltageGuardPassed(fields, guard)) {
    return;
  }
  // With 220 V, 749 turns and 24 test turns: 0.29373 x 24 = 7.049.
  const double vin = ReadField(fields, VIN);
  const double n1 = ReadField(fields, N1);
  const double nt = ReadField(fields, NT);
  // N1 = 0 passes the TestCoil guard; the non-finite quotient is then not written.
  WriteResult(fields, VT, vin / n1 * nt);
}

void ComputeTestCurrent(FieldSet& fields) {
  if (ReadField(fields, B) == 0) {
    return;
  }
  const double n1 = ReadField(fields, N1);
  const double nt = ReadField(fields, NT);
  const double i0 = ReadField(fields, I0);
  // NT = 0 passes the guard; the non-finite quotient is then not written.
  WriteResult(fields, IT, n1 / nt * i0 * 0.85);
}

void RunCalculate(FieldSet& fields) {
  // N1 is not cleared first: if this returns early, the steps below use the turns already in the
  // field.
  ComputePrimaryTurns(fields);
  ComputeTestVoltage(fields, TestVoltageGuard::Calculate);
  ComputeTestCurrent(fields);
  fields.SetEnabled(Button::Print, true);
}

}  // namespace ringcore
