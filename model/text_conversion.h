#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ringcore {

// The rounding of a result text: the number of decimals written after the point.
enum class Pattern : std::uint8_t {
  Whole = 0,        // "0"
  Tenths = 1,       // "0.0"
  Hundredths = 2,   // "0.00"
  Thousandths = 3,  // "0.000"
};

constexpr int DecimalsOf(Pattern pattern) {
  return static_cast<int>(pattern);
}

// Reads the leading decimal number of a field text, after removing every blank, tab and
// line feed wherever it stands. A text without a leading number reads as 0; a number
// beyond the range of a double reads as the largest finite double of its sign, one too
// close to zero as 0. Never fails; the result is always finite. Linear in the length.
double ReadNumber(std::u16string_view text);
double ReadNumber(std::string_view text);

// Reads a text that, apart from blanks (the space character) at either end, is wholly
// one decimal number. Gives nothing for any other text, a tab or line feed at either
// end included. Where it gives a number, that number equals ReadNumber of the same text.
std::optional<double> ReadStrict(std::u16string_view text);
std::optional<double> ReadStrict(std::string_view text);

// The two reads above without their shortcut for short plain numbers ("25.12CM"): the
// general scan of the grammar alone. They give bit for bit what ReadNumber and
// ReadStrict give, for every text; the fuzzers hold both paths to that.
double ReadNumberByScan(std::u16string_view text);
std::optional<double> ReadStrictByScan(std::u16string_view text);

// Writes a finite value rounded to the pattern's decimals: optional "-", the integer
// digits without grouping, then "." and exactly that many decimals. The rounding is to
// the nearest, with exact half-way cases rounded away from zero; a value that rounds to
// zero is written without a "-". Locale-independent.
std::string FormatFixed(double value, Pattern pattern);

// Writes a finite value rounded to 15 significant digits (half-way cases away from
// zero) without trailing zeros: plainly for 1e-5 <= |x| < 1e15 (9.456, 12.3, 0, -4),
// otherwise with an exponent that ReadNumber reads back, such as 1.5E+20 or 2E-7.
std::string FormatGeneral(double value);

}  // namespace ringcore
