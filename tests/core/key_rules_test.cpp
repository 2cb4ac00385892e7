#include "calc/key_rules.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine_fixture.h"

namespace ringcore {
namespace {

using enum FieldRef;

struct KeyCase {
  const char* name;
  FieldRef field;
  int keyCode;
  bool calculateEnabled;
  // The focus target, empty when the focus stays, and the action to run.
  KeyResponse response;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyRulesTest : public test_support::EngineTest,
                     public ::testing::WithParamInterface<KeyCase> {};

// The rules only read the field set: the response depends on the field, the key and
// Calculate's state, and nothing is written.
TEST_P(KeyRulesTest, RespondsByTheRules) {
  const KeyCase& c = GetParam();
  if (c.calculateEnabled) {
    // Typing OD raises Change, and the recomputation that follows enables Calculate. Without it
    // the button keeps its initial disabled state.
    Type({{OD, u"100"}});
  }
  // Stops the case here if the setup failed, since the response would then belong to another
  // state.
  ASSERT_EQ(fields.GetEnabled(Button::Calculate), c.calculateEnabled);
  const std::u16string n1 = fields.GetText(N1);
  EXPECT_EQ(RespondToKey(fields, c.field, c.keyCode), c.response);
  EXPECT_EQ(fields.GetText(N1), n1);
}

constexpr int kEnter = kEnterKeyCode;
constexpr int kA = 'A';
constexpr KeyResponse kNothing{};

// The two I0 cases differ only in Calculate's state: Enter there is ignored until the button is
// enabled. NT needs no such state, and NT and PU name an action without moving the focus.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRulesTest,
    ::testing::Values(
        KeyCase{"EnterInOdAdvancesToId", OD, kEnter, false, {ID, KeyAction::None}},
        KeyCase{"EnterInLeAdvancesToAe", LE, kEnter, false, {AE, KeyAction::None}},
        KeyCase{"EnterInBAdvancesToI0WithoutCalculating", B, kEnter, true, {I0, KeyAction::None}},
        KeyCase{"EnterInI0BeforeCalculateIsEnabledDoesNothing", I0, kEnter, false, kNothing},
        KeyCase{"EnterInI0MovesToCalculateAndRunsTheSequence",
                I0,
                kEnter,
                true,
                {Button::Calculate, KeyAction::EnterSequence}},
        KeyCase{"EnterInNtUpdatesTheTestCoilAtOnce",
                NT,
                kEnter,
                false,
                {std::nullopt, KeyAction::TestCoilUpdate}},
        KeyCase{"EnterInPuComputesTheNoLoadCurrent",
                PU,
                kEnter,
                true,
                {std::nullopt, KeyAction::NoLoadCurrent}},
        KeyCase{"EnterInPfeDoesNothing", PFE, kEnter, true, kNothing},
        KeyCase{"EnterInPmaxDoesNothing", PMAX, kEnter, true, kNothing},
        KeyCase{"OtherKeyInOdDoesNothing", OD, kA, true, kNothing},
        KeyCase{"OtherKeyInI0DoesNothing", I0, kA, true, kNothing},
        KeyCase{"LineFeedIsNotEnter", OD, 10, true, kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ringcore
