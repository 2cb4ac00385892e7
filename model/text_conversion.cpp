#include "model/text_conversion.h"

#include "model/double_from_chars.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

namespace ringcore {
namespace {

template <typename Char>
constexpr bool IsBlank(Char c) {
  return c == Char(' ') || c == Char('\t') || c == Char('\n');
}

template <typename Char>
constexpr bool IsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

// Collects the characters of a decimal number in a narrow buffer for std::from_chars.
// Field numbers are short, so a small inline buffer covers them without allocating;
// a pasted run of digits spills into a heap string.
class NumberBuffer {
 public:
  void Append(char c) {
    if (m_size < kInline) {
      m_inline[m_size] = c;
    } else {
      if (m_size == kInline) {
        m_spill.assign(m_inline, kInline);
      }
      m_spill.push_back(c);
    }
    ++m_size;
  }
  void Truncate(std::size_t size) {
    m_size = size;
    if (m_size > kInline) {
      m_spill.resize(m_size);
    }
  }
  std::size_t Size() const { return m_size; }
  const char* Data() const { return m_size <= kInline ? m_inline : m_spill.data(); }

 private:
  static constexpr std::size_t kInline = 48;
  char m_inline[kInline] = {};
  std::string m_spill;
  std::size_t m_size = 0;
};

// What the scan of a leading decimal number found. The magnitude fields let an
// out-of-range conversion tell overflow from underflow without a second parse.
struct ScannedNumber {
  bool found = false;
  std::size_t end = 0;  // index behind the number's last character
  bool negative = false;
  std::int64_t integerDigits = 0;  // integer digits after the leading zeros
  std::int64_t fractionZeros = 0;  // zeros after the point before the first other digit
  std::int64_t exponent = 0;       // saturated: used for the magnitude estimate only
};

// Scans the longest beginning of `text` that is a decimal number:
// [+-] digits with at most one "." [(E|e) [+-] digits]. With `skipBlanks` set, blanks,
// tabs and line feeds are passed over wherever they stand. The characters go into
// `buffer` in the form from_chars takes (no "+"). One pass: linear in what it reads.
template <typename Char>
ScannedNumber ScanNumber(std::basic_string_view<Char> text, bool skipBlanks, NumberBuffer& buffer) {
  ScannedNumber scan;
  std::size_t pos = 0;
  const auto skip = [&] {
    while (skipBlanks && pos < text.size() && IsBlank(text[pos])) {
      ++pos;
    }
  };
  const auto peek = [&]() -> Char { return pos < text.size() ? text[pos] : Char(0); };

  skip();
  if (peek() == Char('+') || peek() == Char('-')) {
    scan.negative = peek() == Char('-');
    if (scan.negative) {
      buffer.Append('-');
    }
    ++pos;
    skip();
  }
  bool point = false;
  bool digits = false;
  bool nonZero = false;
  for (Char c = peek();; c = peek()) {
    if (IsDigit(c)) {
      digits = true;
      nonZero = nonZero || c != Char('0');
      if (!point && nonZero) {
        ++scan.integerDigits;
      } else if (point && !nonZero) {
        ++scan.fractionZeros;
      }
      buffer.Append(static_cast<char>(c));
    } else if (c == Char('.') && !point) {
      point = true;
      buffer.Append('.');
    } else {
      break;
    }
    ++pos;
    scan.end = pos;
    skip();
  }
  if (!digits) {
    return ScannedNumber{};
  }

  // An exponent counts only when a digit follows the E and its optional sign.
  if (peek() == Char('E') || peek() == Char('e')) {
    const std::size_t mantissaSize = buffer.Size();
    buffer.Append('e');
    ++pos;
    skip();
    bool negative = false;
    if (peek() == Char('+') || peek() == Char('-')) {
      negative = peek() == Char('-');
      buffer.Append(static_cast<char>(peek()));
      ++pos;
      skip();
    }
    std::int64_t value = 0;
    bool expDigits = false;
    while (IsDigit(peek())) {
      expDigits = true;
      buffer.Append(static_cast<char>(peek()));
      value = std::min<std::int64_t>(value * 10 + (peek() - Char('0')), 1'000'000'000);
      ++pos;
      scan.end = pos;
      skip();
    }
    if (expDigits) {
      scan.exponent = negative ? -value : value;
    } else {
      buffer.Truncate(mantissaSize);
    }
  }
  scan.found = true;
  return scan;
}

// Converts what ScanNumber collected. from_chars rounds to nearest; out of range, the
// decimal order of magnitude tells an overflow (largest finite double of the sign)
// from an underflow (zero of the sign).
double ConvertScanned(const ScannedNumber& scan, const NumberBuffer& buffer) {
  double value = 0.0;
  const char* first = buffer.Data();
  const auto [ptr, ec] = DoubleFromChars(first, first + buffer.Size(), value);
  if (ec == std::errc()) {
    return value;
  }
  const std::int64_t order = scan.integerDigits > 0 ? scan.integerDigits - 1 + scan.exponent
                                                    : scan.exponent - scan.fractionZeros - 1;
  const double magnitude = order > 0 ? std::numeric_limits<double>::max() : 0.0;
  return scan.negative ? -magnitude : magnitude;
}

// The common field text, a short plain number maybe followed by a unit ("25.12CM"),
// read without the general scan: the leading run of number characters is narrowed and
// handed to from_chars, which takes its longest valid beginning just as the scan would.
// Gives nothing, for the general scan to decide, when blanks could join the number to
// what follows, on a leading "+" (which from_chars refuses), on a long run and out of
// range. `consumed` is set to the characters the number took.
constexpr std::size_t kFastRun = 48;

constexpr std::array<bool, 128> kNumberChars = [] {
  std::array<bool, 128> table{};
  for (const char c : std::string_view("0123456789.eE+-")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

template <typename Char>
constexpr bool IsNumberChar(Char c) {
  const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
  return unit < kNumberChars.size() && kNumberChars[unit];
}

// Reads the plain number at the start of `text` into `value` and the count of characters
// it took into `consumed`; false leaves the text to the general scan.
template <typename Char>
bool ReadPlainNumber(std::basic_string_view<Char> text, double& value, std::size_t& consumed) {
  char run[kFastRun];
  std::size_t size = 0;
  const std::size_t limit = std::min(text.size(), kFastRun);
  while (size < limit && IsNumberChar(text[size])) {
    run[size] = static_cast<char>(text[size]);
    ++size;
  }
  if (size == 0 || size == kFastRun || run[0] == '+' ||
      (size < text.size() && IsBlank(text[size]))) {
    return false;
  }
  const auto [ptr, ec] = DoubleFromChars(run, run + size, value);
  consumed = static_cast<std::size_t>(ptr - run);
  return ec == std::errc();
}

template <typename Char>
double ScanLeadingNumber(std::basic_string_view<Char> text) {
  NumberBuffer buffer;
  const ScannedNumber scan = ScanNumber(text, true, buffer);
  return scan.found ? ConvertScanned(scan, buffer) : 0.0;
}

template <typename Char>
double ReadNumberOf(std::basic_string_view<Char> text) {
  double value = 0.0;
  std::size_t consumed = 0;
  if (ReadPlainNumber(text, value, consumed)) {
    return value;
  }
  return ScanLeadingNumber(text);
}

// Only the blank itself is trimmed: a tab or line feed at either end makes the text
// something other than a number.
template <typename Char>
std::basic_string_view<Char> TrimSpaces(std::basic_string_view<Char> text) {
  while (!text.empty() && text.front() == Char(' ')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == Char(' ')) {
    text.remove_suffix(1);
  }
  return text;
}

template <typename Char>
std::optional<double> ScanWholeNumber(std::basic_string_view<Char> trimmed) {
  NumberBuffer buffer;
  const ScannedNumber scan = ScanNumber(trimmed, false, buffer);
  if (!scan.found || scan.end != trimmed.size()) {
    return std::nullopt;
  }
  return ConvertScanned(scan, buffer);
}

template <typename Char>
std::optional<double> ReadStrictOf(std::basic_string_view<Char> text) {
  text = TrimSpaces(text);
  double value = 0.0;
  std::size_t consumed = 0;
  if (ReadPlainNumber(text, value, consumed) && consumed == text.size()) {
    return value;
  }
  return ScanWholeNumber(text);
}

// True when x lies exactly half-way between two multiples of 10^-q, that is when
// x * 2 * 10^q is an odd integer. Exact: with x = M * 2^E (M a 53-bit integer),
// x * 2 * 10^q = M * 5^q * 2^(E + 1 + q), whose power of two is fixed by M's trailing
// zeros alone, since 5^q is odd.
bool IsHalfway(double x, int q) {
  if (x == 0.0 || !std::isfinite(x)) {
    return false;
  }
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // subnormal: x = mantissa * 2^-1074
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  const int twos = std::countr_zero(mantissa) + exponent + 1 + q;
  if (twos != 0) {
    return false;
  }
  if (q >= 0) {
    return true;
  }
  // A negative q divides by 5^-q: the mantissa must hold that factor.
  std::uint64_t five = 1;
  for (int i = 0; i < -q; ++i) {
    if (five > mantissa / 5) {
      return false;
    }
    five *= 5;
  }
  return mantissa % five == 0;
}

// Moves an exact half-way value off the tie, away from zero, so that to_chars (which
// breaks ties to even) rounds it away from zero. Sound for 15 significant digits, where
// a double's spacing is far below the spacing of the roundings, so no other rounding
// boundary lies between the tie and its neighbour.
double BreakTieAwayFromZero(double x) {
  return std::nextafter(x, x > 0 ? std::numeric_limits<double>::infinity()
                                 : -std::numeric_limits<double>::infinity());
}

// Fixed notation of the largest double: sign, 309 digits, point, 3 decimals.
constexpr std::size_t kFixedBuffer = 330;

// An exact tie at `decimals`, rounded away from zero in decimal: the value's exact
// expansion has decimals + 1 places ending in 5, so that expansion is cut before the 5
// and its magnitude raised by one unit in the last place. Done in decimal because
// above 2^49 the doubles are spaced wider than 0.1, and the neighbouring double could
// lie beyond the next rounding.
std::string FormatTieAwayFromZero(double x, int decimals) {
  char buffer[kFixedBuffer];
  const auto result =
      std::to_chars(buffer, buffer + kFixedBuffer, x, std::chars_format::fixed, decimals + 1);
  std::string text(buffer, result.ptr - 1);
  if (decimals == 0) {
    text.pop_back();  // the point
  }
  for (std::size_t i = text.size(); i-- > 0;) {
    char& c = text[i];
    if (c == '.') {
      continue;
    }
    if (c == '-') {
      break;
    }
    if (c != '9') {
      ++c;
      return text;
    }
    c = '0';
  }
  text.insert(text.front() == '-' ? 1 : 0, 1, '1');
  return text;
}

// The decimal exponent of to_chars' scientific form, "d.ddde+XX" or "d.ddde-XX".
int ExponentOf(std::string_view scientific) {
  std::size_t pos = scientific.find('e') + 1;
  const bool negative = scientific[pos] == '-';
  ++pos;  // to_chars always writes the exponent's sign
  int exponent = 0;
  std::from_chars(scientific.data() + pos, scientific.data() + scientific.size(), exponent);
  return negative ? -exponent : exponent;
}

}  // namespace

double ReadNumber(std::u16string_view text) {
  return ReadNumberOf(text);
}
double ReadNumber(std::string_view text) {
  return ReadNumberOf(text);
}
std::optional<double> ReadStrict(std::u16string_view text) {
  return ReadStrictOf(text);
}
std::optional<double> ReadStrict(std::string_view text) {
  return ReadStrictOf(text);
}

double ReadNumberByScan(std::u16string_view text) {
  return ScanLeadingNumber(text);
}
std::optional<double> ReadStrictByScan(std::u16string_view text) {
  return ScanWholeNumber(TrimSpaces(text));
}

std::string FormatFixed(double value, Pattern pattern) {
  const int decimals = DecimalsOf(pattern);
  if (IsHalfway(value, decimals)) {
    return FormatTieAwayFromZero(value, decimals);
  }
  char buffer[kFixedBuffer];
  const auto result =
      std::to_chars(buffer, buffer + kFixedBuffer, value, std::chars_format::fixed, decimals);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // -0.0004 rounds to zero: written "0.000", never "-0.000".
  if (!text.empty() && text.front() == '-' &&
      text.find_first_not_of("0.", 1) == std::string_view::npos) {
    text.remove_prefix(1);
  }
  return std::string(text);
}

std::string FormatGeneral(double value) {
  if (value == 0.0) {
    return "0";
  }
  char buffer[64];
  // d.dddddddddddddde±XX: 15 significant digits, correctly rounded, ties to even.
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const bool negative = buffer[0] == '-';
  int exponent =
      ExponentOf(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));

  // A tie at the 15th digit goes away from zero instead. Its position needs the value's
  // own exponent, which differs from the written one only where the rounding carried
  // into the next power of ten: then 17 digits, which show a tie unrounded, tell it.
  int ownExponent = exponent;
  if (std::string_view(buffer + negative, 16) == "1.00000000000000") {
    char exact[64];
    const auto full =
        std::to_chars(exact, exact + sizeof exact, value, std::chars_format::scientific, 16);
    ownExponent = ExponentOf(std::string_view(exact, static_cast<std::size_t>(full.ptr - exact)));
  }
  if (IsHalfway(value, 14 - ownExponent)) {
    result = std::to_chars(buffer, buffer + sizeof buffer, BreakTieAwayFromZero(value),
                           std::chars_format::scientific, 14);
    exponent = ExponentOf(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  }

  // The 15 digits without the point, trailing zeros dropped.
  char digits[15];
  const char* mantissa = buffer + negative;
  digits[0] = mantissa[0];
  std::copy(mantissa + 2, mantissa + 16, digits + 1);
  std::size_t count = 15;
  while (count > 1 && digits[count - 1] == '0') {
    --count;
  }

  char text[40];
  std::size_t size = 0;
  const auto put = [&](char c) { text[size++] = c; };
  const auto putDigits = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      put(i < count ? digits[i] : '0');
    }
  };
  if (negative) {
    put('-');
  }
  if (exponent >= -5 && exponent <= 14) {
    if (exponent < 0) {
      put('0');
      put('.');
      for (int i = -1; i > exponent; --i) {
        put('0');
      }
      putDigits(0, count);
    } else {
      const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
      putDigits(0, integerDigits);
      if (count > integerDigits) {
        put('.');
        putDigits(integerDigits, count);
      }
    }
    return std::string(text, size);
  }
  put(digits[0]);
  if (count > 1) {
    put('.');
    putDigits(1, count);
  }
  put('E');
  put(exponent < 0 ? '-' : '+');
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) {
    put('0');
  }
  const auto written = std::to_chars(text + size, text + sizeof text, magnitude);
  return std::string(text, written.ptr);
}

}  // namespace ringcore
