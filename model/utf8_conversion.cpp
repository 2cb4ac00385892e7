#include "model/utf8_conversion.h"

#include <cstdint>

namespace ringcore {
namespace {

// Decodes one code point at `i`, advancing `i`; -1 for an ill-formed sequence.
std::int32_t Decode(std::string_view bytes, std::size_t& i) {
  const auto byte = [&bytes](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  const unsigned lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return static_cast<std::int32_t>(lead);
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    least = 0x10000;
  } else {
    return -1;
  }
  if (bytes.size() - i < length) {
    return -1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      return -1;
    }
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return -1;
  }
  i += length;
  return static_cast<std::int32_t>(code);
}

}  // namespace

bool Utf16FromUtf8(std::string_view bytes, std::u16string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::int32_t code = Decode(bytes, i);
    if (code < 0) {
      return false;
    }
    if (code < 0x10000) {
      out.push_back(static_cast<char16_t>(code));
    } else {
      const auto above = static_cast<std::uint32_t>(code) - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (above >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (above & 0x3FF)));
    }
  }
  return true;
}

void Utf8FromUtf16(std::u16string_view text, std::string& out) {
  out.clear();
  const auto put = [&out](std::uint32_t bits) { out.push_back(static_cast<char>(bits)); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[++i]) - 0xDC00);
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
}

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (Decode(bytes, i) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace ringcore
