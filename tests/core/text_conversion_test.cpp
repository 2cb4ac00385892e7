#include "model/text_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "printable.h"

namespace ringcore {
namespace {

// Serves as the expected value wherever a number lies beyond the range of a double: the readers
// saturate here instead of giving infinity.
constexpr double kMax = std::numeric_limits<double>::max();

// The numbers are compared with ==, so an expected 0 also matches -0.0. An empty strict means that
// ReadStrict must refuse the text even where ReadNumber finds a number: "749TS" gives 749 from the
// one and nothing from the other.
struct ReadCase {
  std::u16string_view text;
  double number;                 // ReadNumber
  std::optional<double> strict;  // ReadStrict; nothing when it fails
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << '"' << test_support::Printable(c.text) << '"';
}

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, ReadsLeadingNumberAndStrictWhole) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadNumber(c.text), c.number);
  // The general scan alone reads every text alike, to the bit (the sign of zero too).
  EXPECT_EQ(std::signbit(ReadNumberByScan(c.text)), std::signbit(ReadNumber(c.text)));
  EXPECT_EQ(ReadNumberByScan(c.text), c.number);
  // Comparing the optionals covers both outcomes: two empty ones are equal, and an empty one
  // equals no number.
  EXPECT_EQ(ReadStrictByScan(c.text), ReadStrict(c.text));
  const std::optional<double> strict = ReadStrict(c.text);
  EXPECT_EQ(strict.has_value(), c.strict.has_value());
  // The has_value check above does not stop the test when it fails, so this guard keeps an empty
  // optional from being dereferenced.
  if (strict && c.strict) {
    EXPECT_EQ(*strict, *c.strict);
    EXPECT_EQ(*strict, ReadNumber(c.text));  // where strict succeeds, both agree
  }
}

// A unit ends the number and makes ReadStrict fail. In "7.60CM^2" reading stops at the C, so the 2
// of the unit never joins the 7.60. "1.5E+20" has no unit, so both readers take it whole.
INSTANTIATE_TEST_SUITE_P(
    ResultTexts, ReadTest,
    ::testing::Values(ReadCase{u"25.12CM", 25.12, {}}, ReadCase{u"7.60CM^2", 7.6, {}},
                      ReadCase{u"1.605KG", 1.605, {}}, ReadCase{u"749TS", 749, {}},
                      ReadCase{u"3.000V", 3, {}}, ReadCase{u"10.000A", 10, {}},
                      ReadCase{u"498.5 W", 498.5, {}}, ReadCase{u"1.5E+20", 1.5e20, 1.5e20}));

// ReadNumber passes over blanks even inside a number, so " 1 5" is 15 and "1 e - 5" is 1e-5, while
// ReadStrict refuses an inner blank. An exponent mark without digits is dropped and the mantissa
// stays: "1E+" reads as 1. A text with no digit before its first foreign character reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ReadTest,
    ::testing::Values(ReadCase{u"", 0, {}}, ReadCase{u"Text10", 0, {}}, ReadCase{u"abc12", 0, {}},
                      ReadCase{u"12abc", 12, {}}, ReadCase{u" 1 5", 15, {}},
                      ReadCase{u"1,5", 1, {}}, ReadCase{u"1.2.3", 1.2, {}},
                      ReadCase{u"-0.5", -0.5, -0.5}, ReadCase{u"+2", 2, 2},
                      ReadCase{u".5", 0.5, 0.5}, ReadCase{u"5.", 5, 5},
                      ReadCase{u"2.5E-3", 0.0025, 0.0025}, ReadCase{u"1e+16", 1e16, 1e16},
                      ReadCase{u"-", 0, {}}, ReadCase{u".", 0, {}}, ReadCase{u"-.", 0, {}},
                      ReadCase{u"1e", 1, {}}, ReadCase{u"1E+", 1, {}}, ReadCase{u"1E-x", 1, {}},
                      ReadCase{u"1 e - 5", 1e-5, {}}, ReadCase{u"\t7\n", 7, {}},
                      ReadCase{u"1.74", 1.74, 1.74}, ReadCase{u"  1.74  ", 1.74, 1.74},
                      ReadCase{u"1.74T", 1.74, {}}, ReadCase{u"   ", 0, {}},
                      ReadCase{u"- 3", -3, {}}, ReadCase{u"-0", 0, 0}));

// ReadStrict trims the blank (space) alone: a tab or line feed at either end is no part
// of a number, though ReadNumber passes over both.
INSTANTIATE_TEST_SUITE_P(
    StrictTrim, ReadTest,
    ::testing::Values(ReadCase{u"\t1.74", 1.74, {}}, ReadCase{u"1.74\t", 1.74, {}},
                      ReadCase{u"\n1.74", 1.74, {}}, ReadCase{u"1.74\n", 1.74, {}},
                      ReadCase{u" \t1.74 ", 1.74, {}}, ReadCase{u" 1.74 \n", 1.74, {}},
                      ReadCase{u" 1.74", 1.74, 1.74}, ReadCase{u"1.74 ", 1.74, 1.74},
                      ReadCase{u"1\t.74", 1.74, {}}));

// A foreign character in front gives 0, and one behind leaves the number before it. The literal
// with \x01 is split in two because a hex escape takes every hex digit that follows: "\x015" would
// be the single character 0x15.
INSTANTIATE_TEST_SUITE_P(
    UserOnlyForms, ReadTest,
    ::testing::Values(ReadCase{u"\uFF11\uFF12", 0, {}},  // full-width digits are no digits
                      ReadCase{u"1\uFF12", 1, {}}, ReadCase{u"&H10", 0, {}},
                      ReadCase{u"1D5", 1, {}},
                      ReadCase{u"\U0001F600"
                               u"5",
                               0,
                               {}},
                      ReadCase{u"5\xD800", 5, {}},  // a lone surrogate behind a number
                      ReadCase{u"\x01"
                               u"5",
                               0,
                               {}},
                      ReadCase{u"$5", 0, {}}, ReadCase{u"1,000", 1, {}}));

// Range is judged on the whole value, not on the exponent alone. 1000E306 is 1E309 and saturates
// although 306 would fit, while 0.001E311 is 1E308 and fits although 311 would not. 0.0001E-321 is
// 1E-325, less than half the smallest double, and becomes 0. The exponent made of nines is too
// large for a signed 64-bit integer and must still saturate.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ReadTest,
    ::testing::Values(ReadCase{u"1E999", kMax, kMax}, ReadCase{u"-1E999", -kMax, -kMax},
                      ReadCase{u"1E-400", 0, 0}, ReadCase{u"-1E-400", 0, 0},
                      ReadCase{u"1000E306", kMax, kMax}, ReadCase{u"0.001E311", 1e308, 1e308},
                      ReadCase{u"0.0001E-321", 0, 0},
                      ReadCase{u"1E99999999999999999999", kMax, kMax},
                      ReadCase{u"5E-324", 4.9406564584124654e-324, 4.9406564584124654e-324}));

// Length alone must not break the reader: a million digits saturate, and a digit behind a million
// zeros falls below the smallest double and gives 0. The blanks in the last case are skipped
// however many there are, so 12 and 3 join to 123.
TEST(ReadNumberTest, ReadsPastedMegabyteOfDigitsAsLargestDouble) {
  const std::u16string digits(1'000'000, u'7');
  EXPECT_EQ(ReadNumber(digits), kMax);
  const std::u16string tiny = u"0." + std::u16string(1'000'000, u'0') + u"1";
  EXPECT_EQ(ReadNumber(tiny), 0);
  EXPECT_EQ(ReadNumber(u"12" + std::u16string(1'000'000, u' ') + u"3"), 123);
}

// Covers the narrow overloads, which the UTF-16 tables above do not reach directly.
TEST(ReadNumberTest, NarrowAndWideTextsReadAlike) {
  EXPECT_EQ(ReadNumber(std::string_view("1.605KG")), 1.605);
  EXPECT_EQ(ReadStrict(std::string_view(" 2.5E-3 ")), 0.0025);
  EXPECT_FALSE(ReadStrict(std::string_view("1 5")));
}

// The text views a string literal, so it stays valid for as long as the registered cases need it.
struct FixedCase {
  double value;
  Pattern pattern;
  std::string_view text;
};

void PrintTo(const FixedCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

// When ReadStrict refuses the written text, value() throws, and that fails the test too.
TEST_P(FormatFixedTest, WritesRoundedDigitsAndReadsBack) {
  const FixedCase& c = GetParam();
  const std::string text = FormatFixed(c.value, c.pattern);
  EXPECT_EQ(text, c.text);
  // The read-back invariant: the text reads as exactly the number it shows.
  EXPECT_EQ(ReadNumber(text), ReadStrict(text).value());
}

// Decimals are padded with zeros up to the pattern (7.6 becomes "7.60"), and large values are
// written without an exponent. The sign stays in "-2.0" because the rounded value is not zero.
INSTANTIATE_TEST_SUITE_P(Examples, FormatFixedTest,
                         ::testing::Values(FixedCase{749.388, Pattern::Whole, "749"},
                                           FixedCase{7.6, Pattern::Hundredths, "7.60"},
                                           FixedCase{9.45645761, Pattern::Thousandths, "9.456"},
                                           FixedCase{0.5, Pattern::Thousandths, "0.500"},
                                           FixedCase{0, Pattern::Thousandths, "0.000"},
                                           FixedCase{12345.678, Pattern::Tenths, "12345.7"},
                                           FixedCase{-2.04, Pattern::Tenths, "-2.0"},
                                           FixedCase{1e20, Pattern::Tenths,
                                                     "100000000000000000000.0"}));

// Rounding to zero drops the sign; exact ties go away from zero; a decimal that only
// looks like a tie (1.005 is 1.00499999999999989... in binary) rounds by its true value.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatFixedTest,
    ::testing::Values(
        FixedCase{-0.0004, Pattern::Thousandths, "0.000"},
        FixedCase{-0.0, Pattern::Hundredths, "0.00"}, FixedCase{-0.4, Pattern::Whole, "0"},
        FixedCase{0.125, Pattern::Hundredths, "0.13"},
        FixedCase{-0.125, Pattern::Hundredths, "-0.13"}, FixedCase{2.5, Pattern::Whole, "3"},
        FixedCase{0.5, Pattern::Whole, "1"}, FixedCase{-0.5, Pattern::Whole, "-1"},
        FixedCase{0.0625, Pattern::Thousandths, "0.063"}, FixedCase{1.25, Pattern::Tenths, "1.3"},
        FixedCase{1.005, Pattern::Hundredths, "1.00"},
        FixedCase{4503599627370494.5, Pattern::Whole, "4503599627370495"},
        // Doubles spaced 0.125 apart: the tie is settled in decimal, not by a neighbour.
        FixedCase{562949953421312.25, Pattern::Tenths, "562949953421312.3"},
        FixedCase{-562949953421312.25, Pattern::Tenths, "-562949953421312.3"},
        FixedCase{8796093022208.0625, Pattern::Thousandths, "8796093022208.063"},
        FixedCase{-999999999999999.875, Pattern::Hundredths, "-999999999999999.88"},
        FixedCase{9.5, Pattern::Whole, "10"}, FixedCase{99.5, Pattern::Whole, "100"},
        FixedCase{-99.75, Pattern::Tenths, "-99.8"},
        FixedCase{0.12500000000000003, Pattern::Hundredths, "0.13"},
        FixedCase{0.12499999999999999, Pattern::Hundredths, "0.12"}));

TEST(FormatFixedTest, LargestDoubleIsWrittenInFull) {
  const std::string text = FormatFixed(-kMax, Pattern::Thousandths);
  // One sign, 309 integer digits, then the point with three decimals: 314 characters.
  EXPECT_EQ(text.size(), 1 + 309 + 4u);
  // The digits spell the double exactly, so this reads back without needing saturation.
  EXPECT_EQ(ReadNumber(text), -kMax);
}

struct GeneralCase {
  double value;
  std::string_view text;
};

void PrintTo(const GeneralCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class FormatGeneralTest : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneralTest, WritesFifteenDigitsWithoutTrailingZeros) {
  const GeneralCase& c = GetParam();
  const std::string text = FormatGeneral(c.value);
  EXPECT_EQ(text, c.text);
  // An empty optional never equals a double, so this also fails when ReadStrict does not take the
  // text.
  EXPECT_EQ(ReadStrict(text), ReadNumber(text));
}

// Plain form holds while the rounded magnitude is at least 1e-5 and below 1e15, zero included. The
// last value lies just under 1e-5 but rounds up to it at 15 digits, so the form must be chosen
// after rounding, not before.
INSTANTIATE_TEST_SUITE_P(
    Plain, FormatGeneralTest,
    ::testing::Values(GeneralCase{9.456, "9.456"}, GeneralCase{12.3, "12.3"}, GeneralCase{0, "0"},
                      GeneralCase{-0.0, "0"}, GeneralCase{0.58, "0.58"},
                      GeneralCase{1.0 / 3, "0.333333333333333"},
                      GeneralCase{2.0 / 3, "0.666666666666667"}, GeneralCase{-4, "-4"},
                      GeneralCase{999999999999999, "999999999999999"},
                      GeneralCase{123456.789, "123456.789"}, GeneralCase{1e-5, "0.00001"},
                      GeneralCase{-0.000123, "-0.000123"},
                      GeneralCase{9.9999999999999999e-6, "0.00001"}));

// The exponent carries a sign and at least two digits, as in "E-07". For kMax, rounding to 15
// digits spells a number above the largest double; it still passes the read-back because both
// readers saturate.
INSTANTIATE_TEST_SUITE_P(
    Exponent, FormatGeneralTest,
    ::testing::Values(GeneralCase{1.5e20, "1.5E+20"}, GeneralCase{1e15, "1E+15"},
                      GeneralCase{-2e-7, "-2E-07"}, GeneralCase{1.23e-6, "1.23E-06"},
                      GeneralCase{kMax, "1.79769313486232E+308"},
                      GeneralCase{4.9406564584124654e-324, "4.94065645841247E-324"},
                      GeneralCase{1e100, "1E+100"}));

// 1000000000000005 is an exact tie at the 15th digit: away from zero, not to even.
INSTANTIATE_TEST_SUITE_P(Ties, FormatGeneralTest,
                         ::testing::Values(GeneralCase{1000000000000005, "1.00000000000001E+15"},
                                           GeneralCase{-2000000000000005, "-2.00000000000001E+15"},
                                           GeneralCase{1000000000000004, "1E+15"}));

// A double does not remember how it was typed, so the zeros of "12.300" are gone once it has been
// read.
TEST(FormatGeneralTest, DropsTrailingZerosOfReadText) {
  EXPECT_EQ(FormatGeneral(ReadNumber(u"12.300")), "12.3");
  EXPECT_EQ(FormatGeneral(ReadNumber(u"0.000")), "0");
  EXPECT_EQ(FormatGeneral(ReadNumber(u"9.456")), "9.456");
}

}  // namespace
}  // namespace ringcore
