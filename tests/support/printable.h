#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/utf8_conversion.h"

namespace ringcore::test_support {

// UTF-16 to UTF-8, for comparing field texts with literals and printing them readably;
// a lone surrogate becomes U+FFFD.
inline std::string Utf8(std::u16string_view text) {
  std::string out;
  Utf8FromUtf16(text, out);
  return out;
}

// Any text as plain ASCII, for failure messages and case names: printable ASCII as it
// is, every other unit as \uXXXX. At most `limit` units, so a megabyte paste stays short.
template <typename Char>
std::string Printable(std::basic_string_view<Char> text, std::size_t limit = 80) {
  std::string out;
  for (const Char c : text.substr(0, limit)) {
    const auto unit = static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(c));
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", unit);
      out += escape;
    }
  }
  if (text.size() > limit) {
    out += "...";
  }
  return out;
}

}  // namespace ringcore::test_support
