#pragma once

#include <string_view>

#include "model/field_ref.h"
#include "model/field_set.h"
#include "model/text_conversion.h"

namespace ringcore {

// A field's current text read as a number (ReadNumber).
inline double ReadField(const FieldSet& fields, FieldRef ref) {
  return ReadNumber(fields.GetText(ref));
}

// Writes an ASCII text (a formatted number, possibly with its suffix) into a field.
void WriteAscii(FieldSet& fields, FieldRef ref, std::string_view text);

// Writes a result with the field's own pattern and suffix: FormatFixed, then the suffix.
// A value that is not finite (an overflow, a division by zero, the root of a negative
// number) is not written: the field keeps its text.
void WriteResult(FieldSet& fields, FieldRef ref, double value);

}  // namespace ringcore
