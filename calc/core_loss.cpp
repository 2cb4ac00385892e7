#include "calc/core_loss.h"

#include <cmath>
#include <optional>
#include <string>

#include "calc/advice_message.h"
#include "calc/field_io.h"

namespace ringcore {

using enum FieldRef;

namespace {

// The no-load current is the sum in quadrature of a loss component PFE / VIN and a
// magnetising component whose square is (LE / N1)^2 x B x 1000 / 3000, in amperes.
void WriteAllowableCoreLoss(FieldSet& fields) {
  const double n1 = ReadField(fields, N1);
  const double vin = ReadField(fields, VIN);
  const double i0 = ReadField(fields, I0);
  const double b = ReadField(fields, B);
  if (n1 * vin * i0 * b == 0) {
    return;
  }
  const double le = ReadField(fields, LE);
  const double a = i0 * i0 / 1000000;
  const double m = le * le * (b * 1000) / (n1 * n1 * 3000);
  // The absolute value keeps a target below the magnetising component real.
  WriteResult(fields, PFA, std::sqrt(std::fabs(vin * vin * (a - m))));
}

void ShowAdvice(const FieldSet& fields, MessageSink& messages) {
  const double g = ReadField(fields, G);
  if (g == 0) {
    return;
  }
  const double perKilogram = ReadField(fields, PFA) / g;
  if (!std::isfinite(perKilogram)) {
    return;
  }
  messages.Show({MessageId::CoreMaterialAdvice, FormatFixed(perKilogram, Pattern::Thousandths)});
}

}  // namespace

void AssessCoreLoss(FieldSet& fields, MessageSink& messages) {
  WriteAllowableCoreLoss(fields);
  ShowAdvice(fields, messages);
  if (const double g = ReadField(fields, G); g != 0) {
    WriteResult(fields, PU, ReadField(fields, PFA) / g);
  }
  WriteAscii(fields, PFE, FormatGeneral(ReadField(fields, PFA)));
}

void ComputeNoLoadCurrent(FieldSet& fields) {
  WriteResult(fields, PFE, ReadField(fields, G) * ReadField(fields, PU));

  if (ReadField(fields, N1) == 0 || ReadField(fields, VIN) == 0 || ReadField(fields, B) == 0) {
    return;
  }
  // B x 1000 / 3000 through a 15-digit round trip: 0.58 for 1.74. A B text that is not
  // wholly a number (1.74T) stops here, with I0 unchanged.
  const std::optional<double> strictB = ReadStrict(fields.GetText(B));
  if (!strictB) {
    return;
  }
  const double rawFactor = *strictB * 1000 / 3000;
  if (!std::isfinite(rawFactor)) {
    return;
  }
  const double fluxFactor = ReadNumber(FormatGeneral(rawFactor));

  const double le = ReadField(fields, LE);
  const double n1 = ReadField(fields, N1);
  const double pfe = ReadField(fields, PFE);
  const double vin = ReadField(fields, VIN);
  const double turnsRatio = le / n1;
  const double magnetising = turnsRatio * turnsRatio * fluxFactor;
  const double lossRatio = pfe / vin;
  const double loss = lossRatio * lossRatio;
  // A negative sum (only a negative B gives one) has no root: I0 is left unchanged.
  WriteResult(fields, I0, std::sqrt(loss + magnetising) * 1000);
}

}  // namespace ringcore
