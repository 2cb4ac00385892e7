// Fuzzes the four text conversions. The input is read as a UTF-8 text and as a UTF-16
// text (pairs of bytes, low byte first); its number and, when there are 8 bytes, the
// double in its first 8 bytes are written with every pattern and with FormatGeneral.
// The expected texts come from the exact decimal expansion of the double, so they do not
// depend on the conversions under test.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "fuzz_check.h"
#include "model/field_map.h"
#include "model/text_conversion.h"

namespace ringcore::fuzz {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();

constexpr Pattern kPatterns[] = {Pattern::Whole, Pattern::Tenths, Pattern::Hundredths,
                                 Pattern::Thousandths};

// A double has at most 309 integer digits and 1074 decimals, and at most 767 significant
// digits: at these precisions to_chars writes its exact value.
constexpr int kExactDecimals = 1074;
constexpr int kExactSignificant = 767;

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The double nearest to an ASCII decimal number (no blanks, no leading "+"), read by the
// standard library alone. Beyond the range of a double the conversions give the largest
// finite double of the sign, and zero below it; strtod tells the two apart (a fuzzer runs
// in the "C" locale, so its decimal point is ".").
double Nearest(std::string_view text) {
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc()) {
    Check(ptr == text.data() + text.size(), "from_chars did not read the whole number", text);
    return value;
  }
  const std::string copy(text);
  const double unbounded = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(unbounded)) {
    return unbounded < 0 ? -kMax : kMax;
  }
  return 0.0;
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The reads take a shortcut for short plain numbers; the general scan alone must give
// the same double, bit for bit, on every text.
void CheckShortcut(std::u16string_view text) {
  Check(SameBits(ReadNumber(text), ReadNumberByScan(text)),
        "ReadNumber's shortcut and the general scan disagree", text);
  const std::optional<double> strict = ReadStrict(text);
  const std::optional<double> scanned = ReadStrictByScan(text);
  Check(strict.has_value() == scanned.has_value() && (!strict || SameBits(*strict, *scanned)),
        "ReadStrict's shortcut and the general scan disagree", text);
}

template <typename Char>
void CheckReaders(std::basic_string_view<Char> text) {
  const double number = ReadNumber(text);
  Check(std::isfinite(number), "ReadNumber gave a value that is not finite", text);
  const std::optional<double> strict = ReadStrict(text);
  if (!strict) {
    return;
  }
  Check(*strict == number, "ReadStrict and ReadNumber disagree", text);
  // A text that ReadStrict takes is one decimal number between spaces: ASCII only, and
  // no tab or line feed anywhere.
  std::string plain;
  for (const Char c : text) {
    const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
    Check(unit >= 0x20 && unit < 0x80,
          "ReadStrict took a text with a control character or beyond ASCII", text);
    if (c != Char(' ') && !(plain.empty() && c == Char('+'))) {
      plain += static_cast<char>(c);
    }
  }
  Check(*strict == Nearest(plain), "ReadStrict is not the nearest double", text);
}

// No suffix in use begins with a character of a number, so appending one to any text
// leaves what ReadNumber reads unchanged: the read-back of every result text rests on it.
void CheckSuffixes(std::string_view text) {
  const double number = ReadNumber(text);
  std::string withSuffix(text);
  for (const FieldEntry& entry : FieldMap()) {
    if (entry.suffix.empty()) {
      continue;
    }
    withSuffix.resize(text.size());
    withSuffix += entry.suffix;
    Check(ReadNumber(withSuffix) == number, "a suffix changed the number read", withSuffix);
  }
}

// What every written text must be: free of "inf" and "nan", and wholly one number that
// ReadStrict and ReadNumber read alike, as the double nearest to what it spells.
double CheckWritten(std::string_view text) {
  Check(!NamesNonFinite(text), "a written text names a value that is not finite", text);
  const std::optional<double> strict = ReadStrict(text);
  Check(strict.has_value(), "ReadStrict does not take a written text", text);
  const double number = ReadNumber(text);
  Check(*strict == number, "ReadStrict and ReadNumber read a written text differently", text);
  Check(number == Nearest(text), "a written text does not read as the number it spells", text);
  return number;
}

// Adds one unit in the last place to a run of digits that may hold a ".".
void Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it == '.') {
      continue;
    }
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// x rounded to `decimals` in FormatFixed's form, from its exact expansion: a half-way
// case is a 5 followed only by zeros, so rounding half-way cases away from zero means
// rounding the magnitude up whenever the first dropped digit is 5 or more.
std::string ExpectedFixed(std::string_view exact, int decimals) {
  bool negative = exact.front() == '-';
  if (negative) {
    exact.remove_prefix(1);
  }
  const std::size_t point = exact.find('.');
  const std::size_t kept = decimals == 0 ? point : point + 1 + static_cast<std::size_t>(decimals);
  std::string text(exact.substr(0, kept));
  if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    Increment(text);
  }
  if (text.find_first_not_of("0.") == std::string::npos) {
    negative = false;
  }
  return negative ? "-" + text : text;
}

// A decimal number as sign, significant digits without trailing zeros, and the decimal
// exponent of the first of them; zero has no digits and no sign.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool operator==(const Decimal&) const = default;
};

// Reads a written text, plain or with an exponent, into its Decimal.
Decimal DecimalOf(std::string_view text) {
  Decimal decimal;
  std::size_t pos = 0;
  if (pos < text.size() && text[pos] == '-') {
    decimal.negative = true;
    ++pos;
  }
  std::string mantissa;
  std::size_t point = std::string::npos;
  for (; pos < text.size() && (IsDigit(text[pos]) || text[pos] == '.'); ++pos) {
    if (text[pos] == '.') {
      point = mantissa.size();
    } else {
      mantissa += text[pos];
    }
  }
  if (point == std::string::npos) {
    point = mantissa.size();
  }
  int exponent = 0;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    const bool negativeExponent = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
      ++pos;
    }
    std::from_chars(text.data() + pos, text.data() + text.size(), exponent);
    exponent = negativeExponent ? -exponent : exponent;
  }
  const std::size_t first = mantissa.find_first_not_of('0');
  if (first == std::string::npos) {
    return Decimal{};
  }
  decimal.digits = mantissa.substr(first);
  decimal.digits.erase(decimal.digits.find_last_not_of('0') + 1);
  decimal.exponent = static_cast<int>(point) - static_cast<int>(first) - 1 + exponent;
  return decimal;
}

// x rounded to 15 significant digits, half-way cases away from zero, from its exact
// scientific expansion "d.ddd...e±XX".
Decimal ExpectedGeneral(double x) {
  char buffer[kExactSignificant + 16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x,
                                    std::chars_format::scientific, kExactSignificant - 1);
  Check(result.ec == std::errc(), "to_chars failed on the exact expansion");
  const std::string_view exact(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const bool negative = exact.front() == '-';
  const std::size_t ePos = exact.find('e');
  std::string digits;
  for (const char c : exact.substr(0, ePos)) {
    if (IsDigit(c)) {
      digits += c;
    }
  }
  std::string rounded = digits.substr(0, 15);
  int exponent = 0;
  std::from_chars(exact.data() + ePos + 2, exact.data() + exact.size(), exponent);
  exponent = exact[ePos + 1] == '-' ? -exponent : exponent;
  if (digits[15] >= '5') {
    Increment(rounded);
    if (rounded.size() > 15) {
      rounded.pop_back();
      ++exponent;
    }
  }
  std::string text = negative ? "-" : "";
  text += rounded;
  text += 'E';
  text += std::to_string(exponent - 14);
  return DecimalOf(text);
}

void CheckFixed(double x, std::string_view exact, Pattern pattern) {
  const int decimals = DecimalsOf(pattern);
  const std::string text = FormatFixed(x, pattern);
  Check(text == ExpectedFixed(exact, decimals), "FormatFixed is not x rounded half away", text);
  const double number = CheckWritten(text);
  Check(FormatFixed(number, pattern) == text, "FormatFixed of its own text's number differs", text);
}

void CheckGeneral(double x) {
  const std::string text = FormatGeneral(x);
  const Decimal decimal = DecimalOf(text);
  Check(decimal == ExpectedGeneral(x), "FormatGeneral is not x rounded to 15 digits", text);
  const std::size_t end = std::min(text.find('E'), text.size());
  if (text.find('.') != std::string::npos) {
    Check(text[end - 1] != '0' && text[end - 1] != '.', "FormatGeneral kept trailing zeros", text);
  }
  // Near the largest double, 15 digits can spell a number above it: FormatGeneral(DBL_MAX)
  // is 1.79769313486232E+308. Such a text reads as the largest double of its sign, like
  // every number beyond the range (Nearest saturates alike), and is written again
  // unchanged, so both checks below hold there too.
  const double number = CheckWritten(text);
  Check(FormatGeneral(number) == text, "FormatGeneral of its own text's number differs", text);
}

void CheckFormats(double x) {
  char buffer[kExactDecimals + 330];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, kExactDecimals);
  Check(result.ec == std::errc(), "to_chars failed on the exact expansion");
  const std::string_view exact(buffer, static_cast<std::size_t>(result.ptr - buffer));
  for (const Pattern pattern : kPatterns) {
    CheckFixed(x, exact, pattern);
  }
  CheckGeneral(x);
}

}  // namespace
}  // namespace ringcore::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ringcore::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckReaders(text);
  CheckSuffixes(text);

  std::u16string wide(size / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  }
  CheckReaders(std::u16string_view(wide));
  CheckShortcut(std::u16string_view(wide));
  // The narrow text widened unit by unit, so that plain numbers (the shortcut's case)
  // come up far more often than among byte pairs.
  const std::u16string widened(text.begin(), text.end());
  CheckShortcut(widened);

  CheckFormats(ringcore::ReadNumber(text));
  if (size >= sizeof(double)) {
    double x = 0;
    std::memcpy(&x, data, sizeof x);
    if (std::isfinite(x)) {
      CheckFormats(x);
    }
  }
  return 0;
}
