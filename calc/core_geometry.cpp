#include "calc/core_geometry.h"

#include "calc/field_io.h"

namespace ringcore {

// Lengths in mm. LE is the mean circumference in cm (pi / 20 taken as 0.157), AE 0.95
// of the ring's cross-section in cm^2, G in kg from a density of 7.65 g/cm^3 and a
// stacking factor of 0.91, LMIN the perimeter of the cross-section in mm. Every product
// is evaluated left to right exactly as written, and every read-back value is the
// rounded text of an earlier step.
void RecomputeCore(FieldSet& fields) {
  using enum FieldRef;
  {
    const double od = ReadField(fields, OD);
    const double id = ReadField(fields, ID);
    WriteResult(fields, LE, (id + od) * 0.157);
  }
  {
    const double od = ReadField(fields, OD);
    const double id = ReadField(fields, ID);
    const double ht = ReadField(fields, HT);
    WriteResult(fields, AE, (od - id) * 0.5 * ht * 0.01 * 0.95);
  }
  {
    const double ae = ReadField(fields, AE);
    const double le = ReadField(fields, LE);
    WriteResult(fields, G, le * ae * 7.65 * 0.001 / 0.91);
  }
  {
    const double od = ReadField(fields, OD);
    const double id = ReadField(fields, ID);
    const double ht = ReadField(fields, HT);
    WriteResult(fields, LMIN, (od - id) + (ht + ht));
  }
  fields.SetEnabled(Button::Calculate, true);
  {
    const double pu = ReadField(fields, PU);
    const double g = ReadField(fields, G);
    WriteResult(fields, PFE, g * pu);
  }
  {
    const double f = ReadField(fields, F);
    const double b = ReadField(fields, B);
    const double ae = ReadField(fields, AE);
    WriteResult(fields, VPT, f * 4.44 * b * ae * 0.0001);
  }
  {
    const double id = ReadField(fields, ID);
    const double half = id / 2;
    WriteResult(fields, ATW, half * half * 3.14 * 0.2 * 3);
  }
  {
    const double vpt = ReadField(fields, VPT);
    const double atw = ReadField(fields, ATW);
    WriteResult(fields, PMAX, atw * vpt);
  }
}

}  // namespace ringcore
