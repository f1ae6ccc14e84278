// The units model: resolution of item unit codes, derived units composed from the base units,
// their recomputation, the number formats and the entries of the units menu.
#include "core/UnitsModel.h"
#include "core/Regions.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ruv {
namespace {

class UnitsModel : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInterfaceRegion();
        InterfaceRegionDefaults();
        UnitRecordDefaults();
        ResetDocumentRegion();
        UnitsMenuEntries(); // fills the derived codes, as the program's start-up does
    }
    static void setRecord(int32_t code, double factor, const std::string& symbol, uint8_t choice,
                          double second = 0) {
        UnitData d = LoadUnitData(code);
        d.factor = factor;
        d.secondFactor = second;
        d.choice = choice;
        SetUnitSymbol(d, symbol);
        StoreUnitData(code, d);
    }
    test::ScriptedDialogs dialogs;
};

struct Resolved {
    std::string format, unit;
    double factor;
};

Resolved resolve(int32_t code) {
    Resolved r{"unset", "unset", 0};
    ResolveUnit(code, r.format, r.unit, r.factor);
    return r;
}

TEST_F(UnitsModel, ItemCodesResolveToFormatUnitAndFactor) {
    struct Case {
        const char* what;
        double length, force, second;
        uint8_t forceChoice;
        std::string forceSymbol;
        int32_t code;
        std::string format, unit;
        double factor;
    };
    const std::string m = "m", cm = "cm";
    const std::vector<Case> cases = {
        {"composed stress, cm and kN", 0.01, 1000, 9.81, 2, "kN", 1410, "%.2f", "kN/cm\xB2", 1.0e7},
        {"composed force in kgf", 1, 1, 9.81, 11, "kgf", 1401, "%.2f", "kgf", 9.81},
        {"the force itself keeps its stored factor", 1, 1, 9.81, 11, "kgf", 1400, "%.2f", "kgf", 1},
        {"composed distributed moment", 1, 1000, 9.81, 2, "kN", 1404, "%.2f", "kN\xB7m/m", 1000},
        {"encoded l4, general, no decimals", 0.01, 1, 9.81, 1, "N", -14, "%.0g", "cm4", 1.0e-8},
        {"encoded number without unit", 0.01, 1000, 9.81, 2, "kN", -1200, "%.2f", "", 1},
        {"encoded F/L2, exponential", 0.01, 1000, 9.81, 2, "kN", -2342, "%.3e", "kN/cm\xB2", 1.0e7},
        {"encoded kind without a rule", 0.01, 1000, 9.81, 2, "kN", -1299, "%.2f", "", 1},
        {"encoded kgf enters in newtons", 1, 1, 9.81, 11, "kgf", -1130, "%.1f", "kgf", 9.81},
        {"no unit", 0.01, 1000, 9.81, 2, "kN", 0, "%f", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRecord(LengthUnitCode, c.length, c.length == 1 ? m : cm, 2);
        setRecord(ForceUnitCode, c.force, c.forceSymbol, c.forceChoice, c.second);
        const Resolved r = resolve(c.code);
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.unit, c.unit);
        EXPECT_NEAR(r.factor, c.factor, 1e-12 * c.factor);
    }
    // The stress of the first case: 2.5E7 N/m2 is shown as 2.5.
    setRecord(LengthUnitCode, 0.01, cm, 2);
    setRecord(ForceUnitCode, 1000, "kN", 2, 9.81);
    EXPECT_DOUBLE_EQ(2.5e7 / resolve(1410).factor, 2.5);
}

TEST_F(UnitsModel, DerivedRecordsResolveByTheirChoice) {
    setRecord(LengthUnitCode, 0.01, "cm", 2);
    // Choice 1: the SI symbol of the table whatever the record holds; choice 3: its own.
    setRecord(1101, 7, "xx", 1);
    setRecord(1102, 0.5, "hm", 3);
    EXPECT_EQ(resolve(1101).unit, "m");
    EXPECT_EQ(resolve(1101).factor, 1);
    EXPECT_EQ(resolve(1102).unit, "hm");
    EXPECT_EQ(resolve(1102).factor, 0.5);
    // The angle is always fixed, with its decimals and sign; the sign enters other formats.
    UnitData angle = LoadUnitData(AngleUnitCode);
    angle.format = 2;
    angle.decimals = 3;
    angle.flags = UnitFlagPlusSign;
    StoreUnitData(AngleUnitCode, angle);
    EXPECT_EQ(resolve(AngleUnitCode).format, "%+.3f");
    // A per-row code resolves nothing: the texts stay as they were, the factor is 1.
    const Resolved special = resolve(SpecialUnitCode);
    EXPECT_EQ(special.format, "unset");
    EXPECT_EQ(special.unit, "unset");
    EXPECT_EQ(special.factor, 1);
}

TEST_F(UnitsModel, CodesWithoutARecordStopInTheValueExchange) {
    for (const int32_t code : {1200, 1300, 1409, 1500, 1601, 1602}) {
        EXPECT_THROW(resolve(code), test::FatalStopError) << code;
    }
}

TEST_F(UnitsModel, FormatsOfSignKindAndDecimals) {
    EXPECT_EQ(BuildUnitFormat(0, 1, 2), "%.2f");
    EXPECT_EQ(BuildUnitFormat(1, 2, 3), "%+.3e");
    EXPECT_EQ(BuildUnitFormat(0, 3, 0), "%.0g");
    EXPECT_EQ(BuildUnitFormat(0, 0, 4), "%.4g");
}

TEST_F(UnitsModel, RecomputeFollowsTheBaseUnitsOnlyForComposedRecords) {
    setRecord(1101, 3, "own", 3);
    setRecord(1401, 5, "own", 1);
    setRecord(LengthUnitCode, 0.01, "cm", 2);
    setRecord(ForceUnitCode, 1000, "kN", 2, 9.81);
    const UnitData before1101 = LoadUnitData(1101);
    const UnitData before1401 = LoadUnitData(1401);
    const UnitData name1406 = LoadUnitData(1406);
    RecomputeDerivedUnits();
    const UnitData moduli = LoadUnitData(1406);
    EXPECT_NEAR(moduli.factor, 1.0e7, 1e-5);
    EXPECT_EQ(UnitSymbolText(moduli), "kN/cm\xB2");
    EXPECT_EQ(UnitNameText(moduli), UnitNameText(name1406));
    EXPECT_EQ(LoadUnitData(1101).factor, before1101.factor);
    EXPECT_EQ(UnitSymbolText(LoadUnitData(1101)), UnitSymbolText(before1101));
    EXPECT_EQ(LoadUnitData(1401).factor, before1401.factor);
    // The document counts as changed.
    int32_t clean = 1;
    LoadValueGV(&clean, gv::CleanFlag);
    EXPECT_EQ(clean, 0);
}

TEST_F(UnitsModel, AComposedSymbolLongerThanItsFieldIsCut) {
    setRecord(ForceUnitCode, 1, "ABCDEFGHIJKLMNOP", 3); // 16 characters
    RecomputeDerivedUnits();
    const UnitData stiffness = LoadUnitData(1408);
    EXPECT_EQ(stiffness.symbolLength, UnitSymbolUnits);
    EXPECT_EQ(UnitSymbolText(stiffness), "ABCDEFGHIJKLMNOP");
    // The resolution itself is not cut.
    EXPECT_EQ(resolve(1408).unit, "ABCDEFGHIJKLMNOP\xB7m/rad");
}

TEST_F(UnitsModel, MenuHasTheNineteenUnitsWithOneSeparatorAfterTheBaseUnits) {
    const std::vector<UnitsMenuEntry> entries = UnitsMenuEntries();
    // The texts are checked in the program's menu; here the order of the commands.
    std::vector<int32_t> commands;
    for (const UnitsMenuEntry& e : entries) {
        commands.push_back(e.separator ? 0 : e.command);
    }
    const std::vector<int32_t> expected = {21111, 21110, 21112, 0,     21113, 21114, 21115,
                                           21116, 21117, 21118, 21119, 21120, 21121, 21122,
                                           21123, 21124, 21125, 21126, 21127, 21129};
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(entries[1].text, "&Lunghezza");
    const std::vector<int32_t> derived = {1001, 1101, 1102, 1103, 1104, 1105, 1106, 1401,
                                          1402, 1403, 1404, 1405, 1406, 1407, 1408, 1410};
    EXPECT_EQ(DerivedUnitCodes(), derived);
    // Built again, the list is not doubled.
    UnitsMenuEntries();
    EXPECT_EQ(DerivedUnitCodes().size(), derived.size());
}

TEST_F(UnitsModel, TextTablesAndCommands) {
    EXPECT_EQ(UnitCommandId(1410), 21129);
    EXPECT_EQ(UnitCodeOfCommand(21129), 1410);
    EXPECT_EQ(UnitCodeOfCommand(21157), 0);
    EXPECT_EQ(UnitCaptionTextId(1408), 20444);
    EXPECT_EQ(UnitNameTextId(1100), 20229); // "metri", the default of a new document
    EXPECT_EQ(UnitSiSymbolTextId(1500), 20318);
    EXPECT_EQ(UnitMenuTextId(1234), 0);
}

} // namespace
} // namespace ruv
