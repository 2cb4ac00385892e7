#include "calc/winding.h"

#include <gtest/gtest.h>

#include <ostream>

#include "calc/core_geometry.h"
#include "engine_fixture.h"

namespace ringcore {
namespace {

using enum FieldRef;

using WindingTest = test_support::EngineTest;

TEST_F(WindingTest, WorkedExample) {
  TypeWorkedExample();
  // The later figures assume this core, so a wrong text here ends the test at once.
  ASSERT_EQ(Text(AE), "7.60CM^2");
  RunCalculate(fields);
  EXPECT_EQ(Text(N1), "749TS");
  EXPECT_EQ(Text(VT), "7.049V");
  EXPECT_EQ(Text(IT), "1326.354A");
  EXPECT_TRUE(fields.GetEnabled(Button::Print));
}

TEST_F(WindingTest, RepeatedCalculateRaisesNoChange) {
  TypeWorkedExample();
  RunCalculate(fields);
  int changes = 0;
  // Subscribed only after the first run, so just the second run's changes are counted.
  fields.SubscribeChange([&](int) { ++changes; });
  RunCalculate(fields);
  EXPECT_EQ(changes, 0);
}

struct GuardCase {
  const char* name;
  test_support::Edits edits;  // applied after a first run
  std::string_view n1, vt, it;
};

void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << c.name;
}

class WindingGuardTest : public WindingTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(WindingGuardTest, SkippedStepsKeepTheirTexts) {
  TypeWorkedExample();
  RunCalculate(fields);
  Type({{VT, u"vt"}, {IT, u"it"}});  // stand-ins: show which steps wrote
  Type(GetParam().edits);
  RunCalculate(fields);
  EXPECT_EQ(Text(N1), GetParam().n1);
  EXPECT_EQ(Text(VT), GetParam().vt);
  EXPECT_EQ(Text(IT), GetParam().it);
  EXPECT_TRUE(fields.GetEnabled(Button::Print));
}

// A skipped step leaves its old text for the steps after it: with VIN at 0, N1 stays "749TS" and
// VT becomes "0.000V". A negative VIN turns N1 and IT negative, while VT stays positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindingGuardTest,
    ::testing::Values(GuardCase{"VinZero", {{VIN, u"0"}}, "749TS", "0.000V", "1326.354A"},
                      GuardCase{"BZero", {{B, u"0"}}, "749TS", "7.049V", "it"},
                      GuardCase{"NtZeroIsAZeroDivisor", {{NT, u"0"}}, "749TS", "vt", "it"},
                      GuardCase{"I0Empty", {{I0, u""}}, "749TS", "7.049V", "0.000A"},
                      GuardCase{"NegativeVin", {{VIN, u"-220"}}, "-749TS", "7.049V", "-1326.354A"},
                      GuardCase{"VinWithUnit", {{VIN, u"220V"}}, "749TS", "7.049V", "1326.354A"},
                      GuardCase{"NoCore", {{HT, u""}, {N1, u""}}, "", "vt", "0.000A"},
                      GuardCase{"AllFail", {{B, u"0"}, {N1, u""}, {NT, u"x"}}, "", "vt", "it"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ringcore
