#include "calc/focus_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ringcore {
namespace {

using enum FieldRef;
using enum FocusReason;

struct FocusCase {
  const char* name;
  FieldRef field;
  FocusReason reason;
  bool hadFocusLast;
  FocusResponse response;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
  *out << c.name;
}

class FocusRulesTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusRulesTest, RespondsByTheRules) {
  const FocusCase& c = GetParam();
  EXPECT_EQ(RespondToFocus(c.field, c.reason, c.hadFocusLast), c.response);
}

constexpr FocusResponse kGroup{true, OwnSelection::Keep};
constexpr FocusResponse kGroupNoOwnSelection{true, OwnSelection::Collapse};
constexpr FocusResponse kOwnText{false, OwnSelection::SelectAll};
constexpr FocusResponse kNothing{};

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusRulesTest,
    ::testing::Values(
        FocusCase{"ClickInOdSelectsTheGroup", OD, Mouse, false, kGroup},
        FocusCase{"TabToN1SelectsTheGroup", N1, Tab, false, kGroup},
        FocusCase{"KeyRuleToIdSelectsTheGroup", ID, Other, false, kGroup},
        FocusCase{"TabToNtSelectsTheGroupAndNotNt", NT, Tab, false, kGroupNoOwnSelection},
        FocusCase{"BacktabToLminSelectsTheGroupAndNotLmin", LMIN, Backtab, false,
                  kGroupNoOwnSelection},
        FocusCase{"ClickInNtSelectsTheGroupAndKeepsTheClick", NT, Mouse, false, kGroup},
        FocusCase{"WindowBackToTheSameFieldSelectsNothing", OD, ActiveWindow, true, kNothing},
        FocusCase{"ClosedContextMenuSelectsNothing", VT, Popup, true, kNothing},
        FocusCase{"WindowBackToAnotherFieldSelectsTheGroup", OD, ActiveWindow, false, kGroup},
        FocusCase{"ClickInTheFieldThatHadFocusSelectsTheGroup", I0, Mouse, true, kGroup},
        FocusCase{"TabToPfeSelectsItsOwnText", PFE, Tab, false, kOwnText},
        FocusCase{"BacktabToPmaxSelectsItsOwnText", PMAX, Backtab, true, kOwnText},
        FocusCase{"ClickInPuSelectsNothing", PU, Mouse, false, kNothing},
        FocusCase{"HiddenFieldSelectsNothing", VPT, Tab, false, kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectsOnFocusTest, CoversOdToN1Only) {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const auto field = static_cast<FieldRef>(i);
    EXPECT_EQ(SelectsOnFocus(field), i <= IndexOf(N1)) << i;
  }
}

}  // namespace
}  // namespace ringcore
