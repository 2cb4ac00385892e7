/*
 * Turns numbers into field text: WriteResult formats and adds the unit, then WriteAscii widens to
 * UTF-16 for SetText.
 */
#include "calc/field_io.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "model/field_map.h"

namespace ringcore {

void WriteAscii(FieldSet& fields, FieldRef ref, std::string_view text) {
  // Result texts are short: widened on the stack, no allocation per write.
  char16_t shortText[64];
  // Exactly 64 characters still fit, as the view carries the length and needs no terminator.
  if (text.size() <= std::size(shortText)) {
    std::copy(text.begin(), text.end(), shortText);
    fields.SetText(ref, std::u16string_view(shortText, text.size()));
    return;
  }
  const std::u16string longText(text.begin(), text.end());
  fields.SetText(ref, longText);
}

void WriteResult(FieldSet& fields, FieldRef ref, double value) {
  if (!std::isfinite(value)) {
    return;
  }
  const FieldEntry& entry = EntryOf(ref);
  std::string text = FormatFixed(value, entry.pattern.value_or(Pattern::Thousandths));
  // ReadField stops at the unit, so "25.12CM" reads back as 25.12.
  text += entry.suffix;
  WriteAscii(fields, ref, text);
}

}  // namespace ringcore
