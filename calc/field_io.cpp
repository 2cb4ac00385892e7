#include "calc/field_io.h"

#include <cmath>
#include <string>

#include "model/field_map.h"

namespace ringcore {

void WriteAscii(FieldSet& fields, FieldRef ref, std::string_view text) {
  const std::u16string wide(text.begin(), text.end());
  fields.SetText(ref, wide);
}

bool WriteResult(FieldSet& fields, FieldRef ref, double value) {
  if (!std::isfinite(value)) {
    return false;
  }
  const FieldEntry& entry = EntryOf(ref);
  std::string text = FormatFixed(value, entry.pattern.value_or(Pattern::Thousandths));
  text += entry.suffix;
  WriteAscii(fields, ref, text);
  return true;
}

}  // namespace ringcore
