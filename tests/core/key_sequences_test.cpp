#include "calc/key_sequences.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace ringcore {
namespace {

using enum FieldRef;

using KeySequenceTest = test_support::EngineTest;

TEST_F(KeySequenceTest, EnterSequenceWorkedExampleTwice) {
  TypeWorkedExample();
  RunEnterSequence(fields, sink);
  EXPECT_EQ(Text(N1), "749TS");
  EXPECT_EQ(Text(PFA), "9.456");
  EXPECT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(Text(PU), "5.892");
  EXPECT_EQ(Text(VT), "7.049V");
  EXPECT_EQ(Text(IT), "1326.354A");
  EXPECT_EQ(Text(PFE), "9.457");  // VT and IT changed: RecomputeCore rewrote PFE from PU
  EXPECT_TRUE(fields.GetEnabled(Button::Print));

  RunEnterSequence(fields, sink);
  EXPECT_EQ(sink.messages.size(), 2u);
  // VT and IT kept their texts, so no RecomputeCore ran after the total core loss was
  // written from the allowable loss: that text stays.
  EXPECT_EQ(Text(PFE), "9.456");
}

TEST_F(KeySequenceTest, EnterSequenceWithoutCore) {
  Type({{I0, u"50"}});
  RunEnterSequence(fields, sink);
  EXPECT_EQ(Text(N1), "");
  EXPECT_EQ(Text(PFA), "Text10");
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(Text(PU), "1.66");
  EXPECT_EQ(Text(VT), "");
  EXPECT_EQ(Text(IT), "0.000A");
  EXPECT_EQ(Text(PFE), "0.000");  // written "0" from PFA, then recomputed by the IT write
  EXPECT_TRUE(fields.GetEnabled(Button::Print));
}

TEST_F(KeySequenceTest, EnterSequenceWithoutTarget) {
  TypeWorkedCore();
  RunEnterSequence(fields, sink);
  EXPECT_EQ(Text(N1), "749TS");
  EXPECT_EQ(Text(PFA), "Text10");
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].figure, "0.000");
  EXPECT_EQ(Text(PU), "0.000");
  EXPECT_EQ(Text(VT), "");
  EXPECT_EQ(Text(IT), "0.000A");
}

// Right after start, and again once a core has been typed: N1 is empty, so the B != 0
// guard lets 220 / 0 through, and that quotient is not written.
TEST_F(KeySequenceTest, TestCoilUpdateWithoutPrimaryTurns) {
  RunTestCoilUpdate(fields);
  EXPECT_EQ(Text(VT), "");
  EXPECT_EQ(Text(IT), "0.000A");
  TypeWorkedCore();
  RunTestCoilUpdate(fields);
  EXPECT_EQ(Text(VT), "");
  EXPECT_EQ(Text(IT), "0.000A");
  EXPECT_FALSE(fields.GetEnabled(Button::Print));
}

TEST_F(KeySequenceTest, TestCoilUpdateAfterTurns) {
  TypeWorkedExample();
  RunEnterSequence(fields, sink);
  Type({{NT, u"48"}});
  RunTestCoilUpdate(fields);
  EXPECT_EQ(Text(VT), "14.099V");
  EXPECT_EQ(Text(IT), "663.177A");
  Type({{B, u"0"}, {NT, u"12"}});
  RunTestCoilUpdate(fields);
  EXPECT_EQ(Text(VT), "14.099V");
  EXPECT_EQ(Text(IT), "663.177A");
}

}  // namespace
}  // namespace ringcore
