#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "printable.h"

namespace ringcore::fuzz {

using test_support::Printable;

// Ends the run; libFuzzer then keeps the input as a reproducer.
[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "invariant failed: %.*s [%.*s]\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Ends the run when an invariant fails, showing the text it concerns. The text is made
// printable only then: checks run on every field after every event.
inline void Check(bool ok, std::string_view what, std::string_view text = {}) {
  if (!ok) {
    Fail(what, Printable(text));
  }
}
inline void Check(bool ok, std::string_view what, std::u16string_view text) {
  if (!ok) {
    Fail(what, Printable(text));
  }
}

// Whether a text spells an infinite or undefined value: "inf" or "nan" in any case.
template <typename Char>
bool NamesNonFinite(std::basic_string_view<Char> text) {
  const auto lower = [](Char c) { return c >= Char('A') && c <= Char('Z') ? Char(c + 32) : c; };
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const Char a = lower(text[i]);
    const Char b = lower(text[i + 1]);
    const Char c = lower(text[i + 2]);
    if ((a == Char('i') && b == Char('n') && c == Char('f')) ||
        (a == Char('n') && b == Char('a') && c == Char('n'))) {
      return true;
    }
  }
  return false;
}

}  // namespace ringcore::fuzz
