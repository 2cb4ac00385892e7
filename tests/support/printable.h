#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace ringcore::test_support {

// UTF-16 to UTF-8, for comparing field texts with literals and printing them readably;
// a lone surrogate becomes U+FFFD.
inline std::string Utf8(std::u16string_view text) {
  std::string out;
  const auto put = [&out](unsigned bits) { out += static_cast<char>(bits); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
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
