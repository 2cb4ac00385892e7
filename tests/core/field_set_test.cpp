#include "model/field_set.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "model/field_map.h"

namespace ringcore {
namespace {

// Records the notifications of a bare field set, in the order they are raised.
class FieldSetTest : public ::testing::Test {
 protected:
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
  EXPECT_TRUE(log.empty());
}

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

TEST_F(FieldSetTest, EqualTextRaisesNothing) {
  fields.SetText(FieldRef::VIN, u"220");
  fields.SetText(FieldRef::N1, u"");
  fields.SetText(FieldRef::PFA, u"Text10");
  EXPECT_TRUE(log.empty());
}

TEST_F(FieldSetTest, ComparesExactly) {
  fields.SetText(FieldRef::PFA, u"text10");
  fields.SetText(FieldRef::VIN, u"220 ");
  EXPECT_EQ(log, (std::vector<std::string>{"Updated PFA", "Updated VIN", "Change 6"}));
}

TEST_F(FieldSetTest, Text1WritesRaiseChangeAfterStateUpdated) {
  fields.SetText(FieldRef::N1, u"749TS");
  fields.SetText(FieldRef::N1, u"");
  fields.SetText(FieldRef::VT, u"1V");
  fields.SetText(FieldRef::IT, u"1A");
  fields.SetText(FieldRef::LMIN, u"1");
  EXPECT_EQ(log, (std::vector<std::string>{"Updated N1", "Change 10", "Updated N1", "Change 10",
                                           "Updated VT", "Change 12", "Updated IT", "Change 13",
                                           "Updated LMIN", "Change 14"}));
}

TEST_F(FieldSetTest, Text2AndHiddenWritesRaiseNoChange) {
  for (FieldRef ref :
       {FieldRef::PFE, FieldRef::PU, FieldRef::PMAX, FieldRef::VPT, FieldRef::ATW, FieldRef::PFA}) {
    fields.SetText(ref, u"9");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Updated PFE", "Updated PU", "Updated PMAX",
                                           "Updated VPT", "Updated ATW", "Updated PFA"}));
}

TEST_F(FieldSetTest, EachKeystrokeRaisesItsOwnChange) {
  fields.SetText(FieldRef::OD, u"1");
  fields.SetText(FieldRef::OD, u"10");
  fields.SetText(FieldRef::OD, u"100");
  EXPECT_EQ(log, (std::vector<std::string>{"Updated OD", "Change 0", "Updated OD", "Change 0",
                                           "Updated OD", "Change 0"}));
}

TEST(FieldSetNestingTest, HandlerWritingItsOwnElementGetsNestedChange) {
  FieldSet fields;
  std::vector<std::string> log;
  fields.SubscribeChange([&](int index) {
    const std::u16string text = fields.GetText(FieldRef::OD);
    log.push_back("enter " + std::to_string(index) + " " + std::string(text.begin(), text.end()));
    if (text.size() < 3) {
      fields.SetText(FieldRef::OD, text + u"x");  // reads see every nested write
    }
    log.push_back("leave " + std::string(text.begin(), text.end()));
  });
  fields.SetText(FieldRef::OD, u"a");
  EXPECT_EQ(log, (std::vector<std::string>{"enter 0 a", "enter 0 ax", "enter 0 axx", "leave axx",
                                           "leave ax", "leave a"}));
  EXPECT_EQ(fields.GetText(FieldRef::OD), u"axx");
}

TEST_F(FieldSetTest, ButtonsNotifyOnlyWhenTheirStateChanges) {
  fields.SetEnabled(Button::Calculate, true);
  fields.SetEnabled(Button::Calculate, true);
  fields.SetEnabled(Button::Print, false);
  fields.SetEnabled(Button::Print, true);
  EXPECT_EQ(log, (std::vector<std::string>{"Updated Calculate", "Updated Print"}));
  EXPECT_TRUE(fields.GetEnabled(Button::Calculate));
}

TEST_F(FieldSetTest, KeepsAnyTypedTextUnchanged) {
  const std::u16string text = u"\xD800\U0001F600铁芯\x01\uFF11";
  fields.SetText(FieldRef::OD, text);
  EXPECT_EQ(fields.GetText(FieldRef::OD), text);
}

}  // namespace
}  // namespace ringcore
