#include "calc/core_loss.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine_fixture.h"

namespace ringcore {
namespace {

using enum FieldRef;

// The advice the engine reports, with its figure; the window words it.
EngineMessage Advice(std::string_view figure) {
  return {MessageId::CoreMaterialAdvice, std::string(figure)};
}

// LE 25.12CM, G 1.605KG, VIN 220, B 1.74, N1 749TS and the given I0.
class CoreLossTest : public test_support::EngineTest {
 protected:
  void EnterWorkedCore(std::u16string_view i0) {
    TypeWorkedCore();
    Type({{I0, i0}, {N1, u"749TS"}});
  }
};

// The worked core with two targets: one above the magnetising component, and one below
// it, where the absolute value under the root keeps the allowable loss real. The
// no-load current computed back from the written unit loss comes close to the target
// only in the first case.
struct WorkedCase {
  const char* name;
  std::u16string_view i0;
  std::string_view pfa, advised, pfeAfterNoLoad, i0AfterNoLoad;
};

void PrintTo(const WorkedCase& c, std::ostream* out) {
  *out << c.name;
}

class WorkedCoreLossTest : public CoreLossTest, public ::testing::WithParamInterface<WorkedCase> {};

TEST_P(WorkedCoreLossTest, AssessesThenComputesTheNoLoadCurrentBack) {
  const WorkedCase& c = GetParam();
  EnterWorkedCore(c.i0);
  AssessCoreLoss(fields, sink);
  EXPECT_EQ(Text(PFA), c.pfa);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], Advice(c.advised));
  EXPECT_EQ(Text(PU), c.advised);
  EXPECT_EQ(Text(PFE), c.pfa);  // the allowable loss, in general form

  ComputeNoLoadCurrent(fields);
  EXPECT_EQ(Text(PFE), c.pfeAfterNoLoad);
  EXPECT_EQ(Text(I0), c.i0AfterNoLoad);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkedCoreLossTest,
                         ::testing::Values(WorkedCase{"Target50mA", u"50", "9.456", "5.892",
                                                      "9.457", "50.002"},
                                           WorkedCase{"TargetBelowMagnetisingComponent", u"10",
                                                      "5.171", "3.222", "5.171", "34.711"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreLossTest, ZeroWeightShowsNoMessageAndKeepsUnitLoss) {
  EnterWorkedCore(u"50");
  Type({{HT, u""}});
  AssessCoreLoss(fields, sink);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(Text(PU), "1.66");
  EXPECT_EQ(Text(PFE), "9.456");  // PFA (from LE and N1, not G) is still computed
}

TEST_F(CoreLossTest, SkippedAllowanceUsesTheEarlierOne) {
  TypeWorkedCore();  // I0 and N1 empty
  AssessCoreLoss(fields, sink);
  EXPECT_EQ(Text(PFA), "Text10");
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], Advice("0.000"));
  EXPECT_EQ(Text(PU), "0.000");
  EXPECT_EQ(Text(PFE), "0");

  EnterWorkedCore(u"50");
  AssessCoreLoss(fields, sink);
  Type({{I0, u""}});
  AssessCoreLoss(fields, sink);
  EXPECT_EQ(Text(PFA), "9.456");
  EXPECT_EQ(sink.messages.back(), Advice("5.892"));
}

struct NoLoadGuardCase {
  const char* name;
  test_support::Edits edits;
};

void PrintTo(const NoLoadGuardCase& c, std::ostream* out) {
  *out << c.name;
}

class NoLoadGuardTest : public CoreLossTest,
                        public ::testing::WithParamInterface<NoLoadGuardCase> {};

// PFE is always rewritten first; then a zero N1, VIN or B, a B that is not wholly a
// number, or a negative sum under the root leaves I0 as it was.
TEST_P(NoLoadGuardTest, RewritesTotalLossAndKeepsI0) {
  EnterWorkedCore(u"50");
  Type(GetParam().edits);
  Type({{PU, u"2"}, {PFE, u"typed"}});
  ComputeNoLoadCurrent(fields);
  EXPECT_EQ(Text(PFE), "3.210");
  EXPECT_EQ(Text(I0), "50");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoLoadGuardTest,
                         ::testing::Values(NoLoadGuardCase{"N1Empty", {{N1, u""}}},
                                           NoLoadGuardCase{"VinZero", {{VIN, u"0"}}},
                                           NoLoadGuardCase{"BZero", {{B, u"0"}}},
                                           NoLoadGuardCase{"BWithUnit", {{B, u"1.74T"}}},
                                           NoLoadGuardCase{"NegativeB", {{B, u"-1.74"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreLossTest, StrictBAllowsSurroundingBlanks) {
  EnterWorkedCore(u"50");
  Type({{B, u" 1.74 "}, {PU, u"5.892"}});
  ComputeNoLoadCurrent(fields);
  EXPECT_EQ(Text(I0), "50.002");
}

TEST_F(CoreLossTest, EqualI0TextRaisesNoChange) {
  EnterWorkedCore(u"50.002");
  Type({{PU, u"5.892"}});
  int changes = 0;
  fields.SubscribeChange([&](int) { ++changes; });
  ComputeNoLoadCurrent(fields);
  EXPECT_EQ(Text(I0), "50.002");
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace ringcore
