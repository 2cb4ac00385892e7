#include "model/text_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "model/double_from_chars.h"
#include "model/field_map.h"

namespace ringcore {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// A fixed seed, so that a failure reproduces; the counts keep the test fast under ASan.
constexpr std::uint64_t kSeed = 0x52494E47434F5245;
constexpr std::size_t kBitPatterns = 3000;
constexpr int kRealistic = 3000;
constexpr int kDyadic = 1000;

// Values across the whole exponent range (random bit patterns, the non-finite skipped),
// values of the magnitudes that fields hold, and multiples of 1/16, which include the
// exact half-way cases of every pattern (2.5, 0.25, 0.125, 0.0625).
std::vector<double> SampleValues() {
  std::mt19937_64 random(kSeed);
  std::vector<double> values;
  while (values.size() < kBitPatterns) {
    const double x = std::bit_cast<double>(random());
    if (std::isfinite(x)) {
      values.push_back(x);
    }
  }
  std::uniform_real_distribution<double> decade(-4.0, 7.0);
  for (int i = 0; i < kRealistic; ++i) {
    const double magnitude = std::pow(10.0, decade(random));
    values.push_back(random() % 2 == 0 ? magnitude : -magnitude);
  }
  std::uniform_int_distribution<int> numerator(-16'000'000, 16'000'000);
  for (int i = 0; i < kDyadic; ++i) {
    values.push_back(numerator(random) / 16.0);
  }
  return values;
}

// The double nearest to a decimal, by the standard library alone (fast_float where the
// library has no floating-point from_chars); out of range, the
// largest double of the sign, as ReadNumber gives it (only overflow occurs here).
double Spelled(std::string_view number) {
  double value = 0;
  const auto [ptr, ec] = DoubleFromChars(number.data(), number.data() + number.size(), value);
  EXPECT_EQ(ptr, number.data() + number.size()) << number;
  if (ec == std::errc::result_out_of_range) {
    return number.front() == '-' ? -kMax : kMax;
  }
  return value;
}

std::u16string Wide(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

// Every pattern with every suffix it is written with.
std::vector<std::pair<Pattern, std::string_view>> ResultForms() {
  std::vector<std::pair<Pattern, std::string_view>> forms;
  for (const FieldEntry& entry : FieldMap()) {
    if (entry.pattern) {
      const std::pair form{*entry.pattern, entry.suffix};
      if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
        forms.push_back(form);
      }
    }
  }
  return forms;
}

TEST(ReadBackProperty, EveryResultTextReadsAsTheNumberItShows) {
  const auto forms = ResultForms();
  for (const double x : SampleValues()) {
    for (const auto& [pattern, suffix] : forms) {
      const std::string number = FormatFixed(x, pattern);
      const std::string text = number + std::string(suffix);
      const double shown = ReadNumber(number);
      ASSERT_EQ(shown, Spelled(number)) << number;
      ASSERT_EQ(ReadNumber(text), shown) << text;
      ASSERT_EQ(ReadNumber(Wide(text)), shown) << text;  // as a field holds it
      ASSERT_EQ(FormatFixed(shown, pattern), number) << text;
    }
  }
}

// x rounded to 15 significant digits, or nothing when x lies exactly half-way at the 15th
// digit: to_chars breaks such ties to even, FormatGeneral away from zero. The exact
// expansion (767 significant digits cover any double) shows a tie as 5 then zeros only.
std::optional<double> RoundedTo15Digits(double x) {
  char exact[800];
  const auto full =
      std::to_chars(exact, exact + sizeof exact, x, std::chars_format::scientific, 766);
  const std::string_view expansion(exact, static_cast<std::size_t>(full.ptr - exact));
  const std::size_t tail = expansion.find('.') + 15;  // the 16th significant digit
  const std::size_t ePos = expansion.find('e');
  if (expansion[tail] == '5' &&
      expansion.substr(tail + 1, ePos - tail - 1).find_first_not_of('0') == std::string::npos) {
    return std::nullopt;
  }
  char rounded[32];
  const auto result =
      std::to_chars(rounded, rounded + sizeof rounded, x, std::chars_format::scientific, 14);
  return Spelled(std::string_view(rounded, static_cast<std::size_t>(result.ptr - rounded)));
}

TEST(ReadBackProperty, GeneralTextReadsAsTheValueRoundedTo15Digits) {
  for (const double x : SampleValues()) {
    const std::optional<double> expected = RoundedTo15Digits(x);
    if (!expected) {
      continue;
    }
    const std::string text = FormatGeneral(x);
    ASSERT_EQ(ReadNumber(text), *expected) << text;
    ASSERT_EQ(ReadStrict(text), *expected) << text;
  }
}

}  // namespace
}  // namespace ringcore
