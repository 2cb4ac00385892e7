#include "calc/core_geometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine_fixture.h"
#include "model/field_map.h"

namespace ringcore {
namespace {

using test_support::EngineTest;
using enum FieldRef;

// The first three texts are typed as UTF-16; the rest are the expected results as UTF-8, units
// included.
struct GeometryCase {
  std::u16string_view od, id, ht;
  std::string_view le, ae, g, lmin, pfe, vpt, atw, pmax;
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
  *out << "OD " << std::string(c.od.begin(), c.od.end()) << ", ID "
       << std::string(c.id.begin(), c.id.end()) << ", HT " << std::string(c.ht.begin(), c.ht.end());
}

class GeometryTest : public EngineTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, DerivesEveryFieldFromTheDimensions) {
  const GeometryCase& c = GetParam();
  Type({{OD, c.od}, {ID, c.id}, {HT, c.ht}});
  RecomputeCore(fields);  // also covers rows whose texts equal the defaults
  EXPECT_EQ(Text(LE), c.le);
  EXPECT_EQ(Text(AE), c.ae);
  EXPECT_EQ(Text(G), c.g);
  EXPECT_EQ(Text(LMIN), c.lmin);
  // PFE is G as written times PU, here the default 1.66: in the first row 1.605 * 1.66 = 2.6643,
  // written 2.664.
  EXPECT_EQ(Text(PFE), c.pfe);
  EXPECT_EQ(Text(VPT), c.vpt);
  EXPECT_EQ(Text(ATW), c.atw);
  EXPECT_EQ(Text(PMAX), c.pmax);
  EXPECT_TRUE(fields.GetEnabled(Button::Calculate));
}

// PMAX uses VPT as written (0.294, not 0.2935728: 497.8 W); G uses LE as written
// (25.43, not 25.434: 1.666KG).
INSTANTIATE_TEST_SUITE_P(
    WorkedResults, GeometryTest,
    ::testing::Values(GeometryCase{u"100", u"60", u"40", "25.12CM", "7.60CM^2", "1.605KG", "120.0",
                                   "2.664", "0.294", "1695.600", "498.5 W"},
                      GeometryCase{u"101", u"61", u"41", "25.43CM", "7.79CM^2", "1.665KG", "122.0",
                                   "2.764", "0.301", "1752.591", "527.5 W"},
                      GeometryCase{u"60", u"100", u"40", "25.12CM", "-7.60CM^2", "-1.605KG", "40.0",
                                   "-2.664", "-0.294", "4710.000", "-1384.7 W"},
                      GeometryCase{u"", u"", u"", "0.00CM", "0.00CM^2", "0.000KG", "0.0", "0.000",
                                   "0.000", "0.000", "0.0 W"},
                      GeometryCase{u"1", u"", u"", "0.16CM", "0.00CM^2", "0.000KG", "1.0", "0.000",
                                   "0.000", "0.000", "0.0 W"}));

TEST_F(EngineTest, FirstKeystrokeFillsResultsAndEnablesCalculate) {
  EXPECT_FALSE(fields.GetEnabled(Button::Calculate));
  Type({{VIN, u"2205"}});
  EXPECT_EQ(Text(LE), "0.00CM");
  EXPECT_EQ(Text(PMAX), "0.0 W");
  EXPECT_TRUE(fields.GetEnabled(Button::Calculate));
  // Emptying VIN is a change and recomputes, while OD is already empty and raises nothing.
  // Calculate stays enabled after the field is cleared.
  Type({{VIN, u""}, {OD, u""}});
  EXPECT_TRUE(fields.GetEnabled(Button::Calculate));
}

TEST_F(EngineTest, TypingIntoDerivedFieldsShowsTheComputedTextAgain) {
  TypeWorkedCore();
  Type({{LE, u"25.12CM9"}, {AE, u"x"}, {G, u""}});
  EXPECT_EQ(Text(LE), "25.12CM");
  EXPECT_EQ(Text(AE), "7.60CM^2");
  EXPECT_EQ(Text(G), "1.605KG");
}

TEST_F(EngineTest, NewUnitLossWaitsForTheNextText1Change) {
  TypeWorkedCore();
  // Writing PU raises no Change, so PFE keeps its text until I0 raises one; then 1.605 * 2 gives
  // 3.210.
  Type({{PU, u"2"}});
  EXPECT_EQ(Text(PFE), "2.664");
  Type({{I0, u"5"}});
  EXPECT_EQ(Text(PFE), "3.210");
}

TEST_F(EngineTest, KeystrokeChangingFourResultsRunsFiveTimes) {
  TypeWorkedCore();
  int runs = 0;
  fields.SubscribeChange([&](int) { ++runs; });
  Type({{OD, u"1000"}});
  // One run for OD itself and one nested run each for LE, AE, G and LMIN. PFE, VPT and PMAX also
  // get new texts but raise no Change.
  EXPECT_EQ(runs, 5);
  EXPECT_EQ(Text(LE), "166.42CM");
  EXPECT_EQ(Text(LMIN), "1020.0");
}

TEST_F(EngineTest, OverflowingResultsKeepTheirTexts) {
  TypeWorkedCore();
  Type({{OD, u"1E308"}});
  const std::string le = Text(LE);
  // 1E308 + 1E308 passes the largest double, about 1.8E308. HT's 1E999 reads as the largest finite
  // double, not infinity, so multiplying it by OD - ID = 0 gives 0 and not nan.
  Type({{ID, u"1E308"}, {HT, u"1E999"}});
  EXPECT_EQ(Text(LE), le);           // (ID + OD) overflows: the step writes nothing
  EXPECT_EQ(Text(ATW), "1695.600");  // (ID / 2)^2 overflows
  EXPECT_EQ(Text(AE), "0.00CM^2");   // OD - ID is 0: finite again
  for (const FieldEntry& entry : FieldMap()) {
    const std::string text = Text(entry.ref);
    EXPECT_EQ(text.find("inf"), std::string::npos) << entry.symbol;
    EXPECT_EQ(text.find("nan"), std::string::npos) << entry.symbol;
  }
}

}  // namespace
}  // namespace ringcore
