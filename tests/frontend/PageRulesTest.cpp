// The widget-free rules of the dialogs: value texts in their units, typed values read back
// (rounded to the shown decimals), radio groups, the row commands and confirming.
#include "frontend/pagerules/PageRules.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/Units.h"
#include "core/WideText.h"
#include "input/InputProtocol.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ruv::pagerules {
namespace {

// Builds a page and allocates its rows. The caller chooses a rowSize that covers the cells, for
// instance 16 for two 8-byte reals, and frees the rows with FreePageRows.
InputDescriptor page(int32_t rows, int32_t rowSize, std::initializer_list<ItemSpec> items,
                     int32_t caption = 17511) {
    InputDescriptor d{};
    d[inputword::CaptionId] = caption;
    d[inputword::RowCount] = rows;
    d[inputword::RowSize] = rowSize;
    int32_t k = 0;
    for (const ItemSpec& item : items) {
        // Items are numbered from 1, as CellAddress expects them.
        SetItem(d, ++k, item);
    }
    d[inputword::ItemCount] = k;
    // Comes last because the allocation depends on the row count and row size set above.
    AllocatePageRows(d, nullptr);
    return d;
}

// Row and item both count from 1. The bytes are copied unconverted, so T must match the cell's
// stored type.
template <class T> T cell(const InputDescriptor& d, int32_t row, int32_t item) {
    T value{};
    std::memcpy(&value, CellAddress(d, row, item), sizeof value);
    return value;
}

// TearDown removes the unit resolver a test may have installed; it is shared state, and the tests
// that follow would otherwise get its units.
class PageRules : public ::testing::Test {
protected:
    void SetUp() override { test::FreshInputJob(); }
    void TearDown() override {
        InstallUnitResolver(nullptr);
        test::EndInputJob();
    }
};

TEST_F(PageRules, RealsAreShownAndStoredInTheirUnits) {
    // Lengths in centimetres with one decimal (a unit of the user's: it keeps its factor).
    std::byte* record = UnitRecordBytes(1101);
    // The record is decoded, changed and written back before the units are resolved, so that the
    // page sees centimetres.
    UnitData cm = DecodeUnitRecord(record, 1101);
    cm.choice = 3;
    cm.factor = 0.01;
    cm.decimals = 1;
    EncodeUnitRecord(cm, record, 1101);
    InputDescriptor d = page(1, 16,
                             {{18201, 18100, 12, CellType::Real64, 8, -1200, 0},
                              {18201, 18100, 12, CellType::Real64, 8, 1101, 0}});
    // Item 1 has two fixed decimals and no factor; item 2 takes its factor and decimals from the
    // record written above.
    const PageUnits units = ResolvePageUnits(d);
    struct Case {
        int32_t item;
        const char* typed;
        double stored;
        const char* shown;
    };
    // What is stored is the rounded value, not the typed one: 12.54 cm becomes 12.5 and is stored
    // as 0.125. A comma followed by an exponent works as well: 1,5e1 is 15 cm, stored as 0.15.
    const Case cases[] = {
        {1, "1.236", 1.24, "1.24"},
        {1, "  -0.5", -0.5, "-0.50"},
        {1, "+3", 3.0, "3.00"},
        {1, "2e1", 20.0, "20.00"},
        {2, "12.54", 0.125, "12.5"},
        {2, "30", 0.30, "30.0"},
        // The decimal comma of Italian users reads as the point.
        {1, "2,2", 2.2, "2.20"},
        {1, "-0,25", -0.25, "-0.25"},
        {2, "1,5e1", 0.15, "15.0"},
        // The widest value that still shows whole in 12 characters.
        {1, "123456789.004", 123456789.0, "123456789.00"},
    };
    for (const Case& c : cases) {
        const ParseResult result = ParseItemText(d, units, 1, c.item, c.typed);
        EXPECT_TRUE(result.accepted) << c.typed;
        // A small tolerance, since multiplying by 0.01 is not exact in binary.
        EXPECT_NEAR(c.stored, cell<double>(d, 1, c.item), 1e-12) << c.typed;
        // Reading the cell back gives the rounded text, so confirming it unchanged would not alter
        // the value.
        EXPECT_EQ(c.shown, ItemText(d, units, 1, c.item)) << c.typed;
    }
    FreePageRows(d);
}

TEST_F(PageRules, RefusedTextsStoreNothing) {
    InputDescriptor d = page(1, 16,
                             {{18201, 18100, 12, CellType::Real64, 8, -1200, 0},
                              {18201, 18100, 12, CellType::Int32, 4, 0, 0},
                              {18201, 18100, 4, CellType::Int8, 1, 0, 0},
                              {18201, 18100, 4, CellType::Int16, 2, 0, 0}});
    const PageUnits units = ResolvePageUnits(d);
    // Fills the real cell with a pattern, so that even a stray zero written by a refused text
    // would show.
    std::memcpy(CellAddress(d, 1, 1), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    // A copy of the full 16-byte row, which covers the cells of all four items.
    const std::string before(reinterpret_cast<const char*>(RowAddress(d, 1)), 16);
    struct Case {
        int32_t item;
        const char* typed;
        int32_t position;
        Refusal reason;
    };
    // The position is the index of the character at fault, or -1 where the text as a whole is
    // refused. In 1,5,0 the first comma is the decimal point and the second, at 3, is the error;
    // in " -129" the number starts at 1. The value 1234567890 would show as 1234567890.00, 13
    // characters in a field of 12, and -1000 fits 16 bits but not 4 characters. Overflow is
    // NotANumber for a real and OutOfRange for an integer.
    const Case cases[] = {{1, "1x", 1, Refusal::NotANumber},
                          {1, "", -1, Refusal::Empty},
                          {1, " \t ", -1, Refusal::Empty},
                          {1, "nan", 0, Refusal::NotANumber},
                          {1, "inf", 0, Refusal::NotANumber},
                          {1, "-inf", 0, Refusal::NotANumber},
                          {1, "1,5,0", 3, Refusal::NotANumber},
                          {1, "1.5,0", 3, Refusal::NotANumber},
                          {1, ",", 0, Refusal::NotANumber},
                          {2, "2.5", 1, Refusal::NotANumber},
                          {2, "2,5", 1, Refusal::NotANumber},
                          {2, "7 ", 1, Refusal::NotANumber},
                          {2, "abc", 0, Refusal::NotANumber},
                          {2, "99999999999", 0, Refusal::OutOfRange},
                          // Numbers the cell cannot hold are refused, never stored wrapped.
                          {1, "1e999", 0, Refusal::NotANumber},
                          {3, "300", 0, Refusal::OutOfRange},
                          {3, " -129", 1, Refusal::OutOfRange},
                          {4, "40000", 0, Refusal::OutOfRange},
                          // Values the field cannot show back whole.
                          {1, "1e300", -1, Refusal::TooLong},
                          {1, "1234567890", -1, Refusal::TooLong},
                          {1, "-123456789", -1, Refusal::TooLong},
                          {4, "-1000", -1, Refusal::TooLong}};
    for (const Case& c : cases) {
        const ParseResult result = ParseItemText(d, units, 1, c.item, c.typed);
        EXPECT_FALSE(result.accepted) << c.typed;
        EXPECT_EQ(c.position, result.errorPosition) << c.typed;
        EXPECT_EQ(c.reason, result.reason) << c.typed;
    }
    // Compared once after all cases, so one wrong write in any of them fails the test.
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(RowAddress(d, 1)), 16));
    FreePageRows(d);
}

TEST_F(PageRules, IntegersBooleansAndTextsAreStoredAtTheirWidth) {
    InputDescriptor d = page(1, 32,
                             {{18201, 18100, 4, CellType::Int8, 1, 0, 0},
                              {18201, 18100, 4, CellType::Bool16, 2, 0, 0},
                              {18201, 18100, 4, CellType::Text8, 4, 0, 0},
                              {18201, 18100, 4, CellType::Text16, 10, 0, 0}});
    const PageUnits units = ResolvePageUnits(d);
    EXPECT_TRUE(ParseItemText(d, units, 1, 1, "-7").accepted);
    EXPECT_EQ(-7, cell<int8_t>(d, 1, 1));
    EXPECT_TRUE(ParseItemText(d, units, 1, 2, "5").accepted);
    // A boolean cell keeps 1 for the typed 5, not the number itself.
    EXPECT_EQ(1, cell<int16_t>(d, 1, 2));
    EXPECT_TRUE(ParseItemText(d, units, 1, 3, "ABCDE").accepted);
    // Four bytes hold three characters and the closing zero. A text that is too long is cut and
    // accepted, unlike a number.
    EXPECT_EQ("ABC", ItemText(d, units, 1, 3));
    // Ten bytes are five 16-bit units, so the Z is dropped; the accented letter is one byte when
    // typed and takes one unit in the cell.
    EXPECT_TRUE(ParseItemText(d, units, 1, 4, "Sez\xE8Z").accepted);
    EXPECT_EQ("Sez\xE8", ItemText(d, units, 1, 4)); // four units and the zero
    // Read again at the end: the writes to the cells behind it have left the first one alone.
    EXPECT_EQ("-7", ItemText(d, units, 1, 1));
    FreePageRows(d);
}

// A resolver for the tests: one decimal for any code, and a factor of 273.15 for the offset unit
// alone.
ItemUnit kelvin(int32_t code) {
    ItemUnit unit;
    unit.code = code;
    unit.format = "%.1f";
    unit.factor = code == OffsetUnitCode ? 273.15 : 1.0;
    return unit;
}

TEST_F(PageRules, TemperatureFactorIsAnOffset) {
    // Installed before the units are resolved, since the page takes them from the resolver.
    InstallUnitResolver(kelvin);
    InputDescriptor d = page(1, 8, {{18201, 18100, 12, CellType::Real64, 8, 1500, 0}});
    const PageUnits units = ResolvePageUnits(d);
    EXPECT_TRUE(ParseItemText(d, units, 1, 1, "20.04").accepted);
    // 20.04 is first rounded to 20.0 and then 273.15 is added; multiplying would give 5463.
    EXPECT_NEAR(293.15, cell<double>(d, 1, 1), 1e-9);
    // Showing the value subtracts the offset again.
    EXPECT_EQ("20.0", ItemText(d, units, 1, 1));
    FreePageRows(d);
}

TEST_F(PageRules, PerRowUnitIsShownAndTypedBack) {
    // Load type DC and direction Y: a distributed force.
    InputDescriptor d = page(1, 24,
                             {{12171, 18100, 4, CellType::Text16, 8, 0, 0},
                              {12172, 18100, 4, CellType::Text16, 8, 0, 0},
                              {18201, 18100, 12, CellType::Real64, 8, 2001, 0}});
    const PageUnits units = ResolvePageUnits(d);
    // Both texts must be in the row before item 3 is shown or read, because its unit follows from
    // them.
    ASSERT_TRUE(ParseItemText(d, units, 1, 1, "DC").accepted);
    ASSERT_TRUE(ParseItemText(d, units, 1, 2, "Y").accepted);
    const ItemUnit force = ResolveItemUnit(1402);
    // With an empty symbol the comparison below would not show that the unit is printed.
    ASSERT_FALSE(force.symbol.empty());
    const double value = 1500.0;
    std::memcpy(CellAddress(d, 1, 3), &value, sizeof value);
    const std::string shown = ItemText(d, units, 1, 3);
    EXPECT_EQ(PrintNumber(force.format, 1500.0 / force.factor) + " " + force.symbol, shown);
    // Clears the cell, so the value found afterwards can only come from the typed text.
    std::memset(CellAddress(d, 1, 3), 0, 8);
    // The text goes back in with its symbol, as it stands in the field, and the symbol is not
    // taken for an error.
    EXPECT_TRUE(ParseItemText(d, units, 1, 3, shown).accepted);
    EXPECT_NEAR(1500.0, cell<double>(d, 1, 3), 1e-9);
    FreePageRows(d);
}

TEST_F(PageRules, RadioClickZeroesItsGroupOnly) {
    test::PageScript dialogs;
    // Items 2 to 4 form one group and item 5 begins the next: 511 opens a group and 512 continues
    // it.
    InputDescriptor d = page(1, 24,
                             {{18201, 18100, 0, CellType::Text16, 0, 0, 0},
                              {18201, 18100, 1, CellType::Bool32, 4, 0, 511},
                              {18201, 18100, 1, CellType::Bool32, 4, 0, 512},
                              {18201, 18100, 1, CellType::Bool32, 4, 0, 512},
                              {18201, 18100, 1, CellType::Bool32, 4, 0, 511},
                              {18201, 18100, 1, CellType::Bool32, 4, 0, 512},
                              {18201, 18100, 1, CellType::Bool32, 4, 0, 502}},
                             10016);
    // Sets two buttons in the first group and one in the second, so the click has something to
    // clear and something to leave.
    for (int32_t item : {2, 4, 6}) {
        const int32_t one = 1;
        std::memcpy(CellAddress(d, 1, item), &one, 4);
    }
    EXPECT_EQ(0, ClickRadio(d, 3));
    // Item 3 is now set while 2 and 4 are cleared; item 6 belongs to the next group and keeps its
    // 1.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 0, 0, 1}),
              (std::vector<int32_t>{cell<int32_t>(d, 1, 2), cell<int32_t>(d, 1, 3),
                                    cell<int32_t>(d, 1, 4), cell<int32_t>(d, 1, 5),
                                    cell<int32_t>(d, 1, 6)}));
    // Item 7 is refused and its cell stays 0.
    EXPECT_EQ(NotDone, ClickCheckBox(d, 7, true));
    EXPECT_EQ(0, cell<int32_t>(d, 1, 7));
    // Item 1 is a text without any cell bytes, so there is no button to set.
    EXPECT_EQ(NotDone, ClickRadio(d, 1));
    FreePageRows(d);
}

TEST_F(PageRules, RowCommandsFollowFlagsAndMaximum) {
    // A new row is initialised while RowCount is still the old count.
    const PageFamily* installed = FindPageFamily(10045);
    // Kept for the end of the test: the table of families outlives it, and an absent family is
    // restored as an empty one.
    const PageFamily saved = installed ? *installed : PageFamily{};
    // Static so that the lambda can reach it without a capture.
    static int32_t seenCount = 0;
    PageFamily probe;
    probe.initializeRow = [](InputDescriptor& d, int32_t) { seenCount = d[inputword::RowCount]; };
    InstallPageFamily(10045, probe);

    InputDescriptor d = page(2, 4, {{18201, 18100, 4, CellType::Int32, 4, 0, 201}}, 10045);
    d[inputword::PageId] = 10045;
    d[inputword::MaskFlags] = maskflag::OpenTable;
    d[inputword::MaxRows] = 3;
    const int32_t seven = 7, eight = 8;
    std::memcpy(CellAddress(d, 1, 1), &seven, 4);
    std::memcpy(CellAddress(d, 2, 1), &eight, 4);
    // The insert replaces the row buffer, so the old handle is kept to check that its block was
    // freed.
    const int32_t oldBlock = d[inputword::RowBuffer];
    EXPECT_TRUE(InsertRowCommand(d, 2));
    EXPECT_EQ(nullptr, BlockAddress(oldBlock));
    EXPECT_EQ(3, d[inputword::RowCount]);
    EXPECT_EQ(3, seenCount); // the old count 2, plus the row being made
    // The new row stands before the old row 2. Its 1 comes from the insertion itself, because the
    // probe writes nothing into the row.
    EXPECT_EQ((std::vector<int32_t>{7, 1, 8}),
              (std::vector<int32_t>{cell<int32_t>(d, 1, 1), cell<int32_t>(d, 2, 1),
                                    cell<int32_t>(d, 3, 1)}));
    EXPECT_FALSE(InsertRowCommand(d, 1)); // at MaxRows
    EXPECT_FALSE(AppendRow(d));
    // Nine rows are asked for from row 2 on, but only rows 2 and 3 exist; the result counts those.
    EXPECT_EQ(2, DeleteRows(d, 2, 9)); // only the rows that exist
    EXPECT_EQ(1, d[inputword::RowCount]);
    EXPECT_TRUE(AppendRow(d));
    EXPECT_EQ(2, d[inputword::RowCount]);
    d[inputword::MaskFlags] = maskflag::FixedTable;
    // The table has 2 of 3 rows, so the three refusals here come from the flags and not from the
    // maximum.
    EXPECT_FALSE(AppendRow(d));
    EXPECT_FALSE(InsertRowCommand(d, 1));
    EXPECT_EQ(0, DeleteRows(d, 1, 1));
    d[inputword::MaskFlags] = maskflag::OpenTable & ~maskflag::Insert;
    // There is still room for a row; the missing Insert flag alone refuses this.
    EXPECT_FALSE(InsertRowCommand(d, 1));
    EXPECT_TRUE(AppendRow(d)); // the "+" line needs no insert flag
    FreePageRows(d);
    // Puts the family back for the tests that run later in the same process.
    InstallPageFamily(10045, saved);
}

TEST_F(PageRules, AnnullaEndsAtOnceAndTheMaskWritesItsButton) {
    test::ScriptedDialogs dialogs;
    InputDescriptor d = page(1, 4, {{18201, 18100, 4, CellType::Int32, 4, 0, 0}}, 12345);
    EXPECT_EQ(dialogresult::Cancel, ConfirmPage(d, dialogresult::Cancel, true));
    // Cancel returns before the button is written, and also before the caption is looked at: the
    // next call stops on this same caption.
    EXPECT_EQ(0, d[inputword::EndButton]);
    EXPECT_FATAL_STOP(ConfirmPage(d, dialogresult::Ok, false), "InputControl");
    // A caption the confirmation knows; the same descriptor now passes, and the pressed button is
    // stored in it.
    d[inputword::CaptionId] = 10016;
    EXPECT_EQ(dialogresult::Next, ConfirmPage(d, dialogresult::Next, true));
    EXPECT_EQ(dialogresult::Next, d[inputword::EndButton]);
    FreePageRows(d);
}

} // namespace
} // namespace ruv::pagerules
