#include "model/field_set.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/field_map.h"

namespace ringcore {
namespace {

// Records the notifications of a bare field set, in the order they are raised.
class FieldSetTest : public ::testing::Test {
 protected:
  // Both handlers append to the same log, which is what makes the order between Updated and Change
  // visible. A StateItem holds either a FieldRef or a Button, so whatever is not a field is read
  // as a button.
  FieldSetTest() {
    fields.SubscribeChange([this](int index) { log.push_back("Change " + std::to_string(index)); });
    fields.SubscribeStateUpdated([this](StateItem item) {
      if (const auto* ref = std::get_if<FieldRef>(&item)) {
        log.push_back("Updated " + std::string(EntryOf(*ref).symbol));
      } else {
        log.push_back(std::get<Button>(item) == Button::Calculate ? "Updated Calculate"
                                                                  : "Updated Print");
      }
    });
  }
  FieldSet fields;
  std::vector<std::string> log;
};

TEST_F(FieldSetTest, StartsWithTheDefaultsOfTheMap) {
  EXPECT_EQ(fields.GetText(FieldRef::PFA), u"Text10");
  EXPECT_EQ(fields.GetText(FieldRef::VPT), u"Text3");
  EXPECT_EQ(fields.GetText(FieldRef::ATW), u"Text4");
  EXPECT_EQ(fields.GetText(FieldRef::LE), u"");
  EXPECT_EQ(fields.GetText(FieldRef::VIN), u"220");
  EXPECT_EQ(fields.GetText(FieldRef::F), u"50");
  EXPECT_EQ(fields.GetText(FieldRef::B), u"1.74");
  EXPECT_EQ(fields.GetText(FieldRef::NT), u"24");
  EXPECT_EQ(fields.GetText(FieldRef::PU), u"1.66");
  EXPECT_FALSE(fields.GetEnabled(Button::Calculate));
  EXPECT_FALSE(fields.GetEnabled(Button::Print));
  EXPECT_TRUE(fields.GetEnabled(Button::End));
  EXPECT_TRUE(log.empty());
}

// These states are asked of the class, not of an instance, so they are the same for every field
// set, unlike the button states. LMIN is the mixed case: disabled yet visible.
TEST_F(FieldSetTest, FixedStatesFollowTheMap) {
  for (FieldRef disabled : {FieldRef::N1, FieldRef::VT, FieldRef::IT, FieldRef::LMIN}) {
    EXPECT_FALSE(FieldSet::IsEnabled(disabled));
  }
  for (FieldRef hidden : {FieldRef::VPT, FieldRef::ATW, FieldRef::PFA}) {
    EXPECT_FALSE(FieldSet::IsVisible(hidden));
  }
  EXPECT_TRUE(FieldSet::IsEnabled(FieldRef::PMAX));
  EXPECT_TRUE(FieldSet::IsVisible(FieldRef::LMIN));
}

// The write rule on a bare field set: a write that changes the text notifies
// StateUpdated, then, for a Text1 element only, raises Change with its index; a write
// of the stored text raises nothing. Texts are compared exactly.
struct WriteCase {
  const char* name;
  // Applied in order to a fresh field set, so a later write is compared with the text an earlier
  // one left.
  std::vector<std::pair<FieldRef, std::u16string_view>> writes;
  std::vector<std::string> log;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteRuleTest : public FieldSetTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteRuleTest, NotifiesInOrder) {
  for (const auto& [ref, text] : GetParam().writes) {
    fields.SetText(ref, text);
  }
  EXPECT_EQ(log, GetParam().log);
}

using enum FieldRef;

// N1 shows the comparison with the stored text: writing an empty text raises nothing at first, but
// does so after 749TS. A trailing blank makes "220 " differ from "220", so VIN raises Change 6.
// Disabled fields notify like the others; being disabled does not block SetText. The case names
// become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRuleTest,
    ::testing::Values(
        WriteCase{"EqualTextRaisesNothing", {{VIN, u"220"}, {N1, u""}, {PFA, u"Text10"}}, {}},
        WriteCase{"ComparesExactly",
                  {{PFA, u"text10"}, {VIN, u"220 "}},
                  {"Updated PFA", "Updated VIN", "Change 6"}},
        WriteCase{"DisabledText1WritesRaiseChange",
                  {{N1, u"749TS"}, {N1, u""}, {VT, u"1V"}, {IT, u"1A"}, {LMIN, u"1"}},
                  {"Updated N1", "Change 10", "Updated N1", "Change 10", "Updated VT", "Change 12",
                   "Updated IT", "Change 13", "Updated LMIN", "Change 14"}},
        WriteCase{"Text2AndHiddenWritesRaiseNoChange",
                  {{PFE, u"9"}, {PU, u"9"}, {PMAX, u"9"}, {VPT, u"9"}, {ATW, u"9"}, {PFA, u"9"}},
                  {"Updated PFE", "Updated PU", "Updated PMAX", "Updated VPT", "Updated ATW",
                   "Updated PFA"}},
        WriteCase{"EachKeystrokeRaisesItsOwnChange",
                  {{OD, u"1"}, {OD, u"10"}, {OD, u"100"}},
                  {"Updated OD", "Change 0", "Updated OD", "Change 0", "Updated OD", "Change 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldSetNestingTest, HandlerWritingItsOwnElementGetsNestedChange) {
  FieldSet fields;
  std::vector<std::string> log;
  fields.SubscribeChange([&](int index) {
    // A copy, so that the "leave" line reports the text this call entered with, even after nested
    // writes have replaced the stored one.
    const std::u16string text = fields.GetText(FieldRef::OD);
    log.push_back("enter " + std::to_string(index) + " " + std::string(text.begin(), text.end()));
    // Ends the recursion: each write appends a character and so counts as a change, and without
    // the limit the handler would call itself forever.
    if (text.size() < 3) {
      fields.SetText(FieldRef::OD, text + u"x");  // reads see every nested write
    }
    log.push_back("leave " + std::string(text.begin(), text.end()));
  });
  fields.SetText(FieldRef::OD, u"a");
  // Change is raised inside SetText, not queued: a, ax and axx are entered in turn, then left in
  // reverse.
  EXPECT_EQ(log, (std::vector<std::string>{"enter 0 a", "enter 0 ax", "enter 0 axx", "leave axx",
                                           "leave ax", "leave a"}));
  EXPECT_EQ(fields.GetText(FieldRef::OD), u"axx");
}

TEST_F(FieldSetTest, ButtonsNotifyOnlyWhenTheirStateChanges) {
  fields.SetEnabled(Button::Calculate, true);
  fields.SetEnabled(Button::Calculate, true);
  fields.SetEnabled(Button::Print, false);
  fields.SetEnabled(Button::Print, true);
  // Four calls give two lines: the second Calculate write and the first Print write repeat the
  // current state.
  EXPECT_EQ(log, (std::vector<std::string>{"Updated Calculate", "Updated Print"}));
  EXPECT_TRUE(fields.GetEnabled(Button::Calculate));
}

TEST_F(FieldSetTest, KeepsAnyTypedTextUnchanged) {
  // A lone surrogate, a surrogate pair, Chinese characters, a control character and a full-width
  // digit: the set must neither validate nor normalise. Each hex escape is followed by a
  // backslash, which ends it; a following hex digit would be taken into it.
  const std::u16string text = u"\xD800\U0001F600铁芯\x01\uFF11";
  fields.SetText(FieldRef::OD, text);
  EXPECT_EQ(fields.GetText(FieldRef::OD), text);
}

}  // namespace
}  // namespace ringcore
