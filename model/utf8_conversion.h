#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ringcore {

// Well-formed UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF) as UTF-16;
// nothing for any other byte sequence. Writes into `out`, which keeps its capacity.
bool Utf16FromUtf8(std::string_view bytes, std::u16string& out);

// UTF-16 as UTF-8, a lone surrogate as U+FFFD. Writes into `out`, which keeps its capacity.
void Utf8FromUtf16(std::u16string_view text, std::string& out);

// Whether the bytes are well-formed UTF-8, by the rule of Utf16FromUtf8.
bool IsUtf8(std::string_view bytes);

}  // namespace ringcore
