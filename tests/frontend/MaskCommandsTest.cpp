// The mask's block commands on a real row buffer: inserting rows together, the row limit,
// add-rows start rows, fills and series, the copied text and the paste parser with its three
// stops, cell copies that never spill, and the symmetric section's limit.
#include "frontend/pagerules/MaskCommands.h"

#include "core/FileMemory.h"
#include "input/InputProtocol.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ruv::pagerules {
namespace {

// Holds one descriptor whose row buffer the commands may replace. A test calls remember() before
// such a command, and TearDown then checks that the old handle no longer resolves to an address.
class MaskCommands : public ::testing::Test {
protected:
    void SetUp() override { test::FreshInputJob(); }
    void TearDown() override {
        // A zero handle means there is no row buffer to free.
        if (d[inputword::RowBuffer] != 0) {
            FreePageRows(d);
        }
        // Every buffer a command replaced is already free.
        for (const int32_t block : replaced) {
            EXPECT_EQ(nullptr, BlockAddress(block));
        }
        test::EndInputJob();
    }
    // An open table of rows x the given columns (caption 17511 checks nothing).
    void open(int32_t rows, std::initializer_list<ItemSpec> items,
              int32_t flags = maskflag::OpenTable) {
        // A test may open a second table; the first one's rows are freed here, before the
        // descriptor holding their handle is overwritten.
        if (d[inputword::RowBuffer] != 0) {
            FreePageRows(d);
        }
        d = test::TestTable(17511, rows, items, flags);
        // The units belong to the columns of this descriptor, so they are resolved again after
        // each open.
        units = ResolvePageUnits(d);
    }
    // Must run before the command: afterwards the descriptor already holds the new handle and the
    // old one is lost to the check.
    void remember() { replaced.push_back(d[inputword::RowBuffer]); }
    // Rows and columns count from 0 here and from 1 in CellAddress. The bytes are copied as they
    // lie, so T must match the cell's stored type.
    template <class T> T at(int32_t row, int32_t column) const {
        T value{};
        std::memcpy(&value, CellAddress(d, row + 1, column + 1), sizeof value);
        return value;
    }
    // Writes raw bytes past the parser and its checks. A T wider than the cell would run into the
    // bytes behind it.
    template <class T> void put(int32_t row, int32_t column, T value) {
        std::memcpy(CellAddress(d, row + 1, column + 1), &value, sizeof value);
    }
    // Reads 32-bit integers, so it suits Int32 columns only; its length follows the current
    // RowCount and thus shows inserted rows too.
    std::vector<int32_t> column(int32_t c) const {
        std::vector<int32_t> values;
        for (int32_t r = 0; r < d[inputword::RowCount]; ++r) {
            values.push_back(at<int32_t>(r, c));
        }
        return values;
    }
    MaskTable table() { return MaskTable(d, units); }
    // Goes through the parser as typed text does; the error position is dropped because these
    // tests only ask whether the text was taken.
    bool commit(MaskTable& t, int32_t row, int32_t c, std::string_view text) {
        int32_t position = 0;
        return t.CommitCellText(row, c, text, position);
    }

    InputDescriptor d{};
    PageUnits units{};
    std::vector<int32_t> replaced;
};

// The third number is the field's width in characters, the fifth the cell's size in bytes.
const ItemSpec IntCell{18201, 18100, 6, CellType::Int32, 4, 0, 0};
const ItemSpec RealCell{18201, 18100, 8, CellType::Real64, 8, -1200, 0}; // two decimals
const ItemSpec TextCell{18201, 18100, 8, CellType::Text8, 8, 0, 0};

TEST_F(MaskCommands, RowsInsertedTogetherAndWithinTheLimit) {
    open(3, {IntCell});
    for (int32_t r = 0; r < 3; ++r) {
        put<int32_t>(r, 0, 10 * (r + 1));
    }
    // Start row = row count: the new rows stand before the last row.
    remember();
    // A proposed row past the end is brought back to the last one: 7 on a table of 3 rows gives 3.
    EXPECT_EQ(3, AddRowsProposedStart(7, 3));
    // The result is the number of rows inserted. Both new rows are zero, and the old last row, 30,
    // moves from index 2 to index 4.
    EXPECT_EQ(2, InsertRowsAt(d, 3, 2));
    EXPECT_EQ((std::vector<int32_t>{10, 20, 0, 0, 30}), column(0));
    // At most MaxRows: 8 rows and a limit of 10 leave room for 2 of 5.
    EXPECT_EQ(2, AddRowsAllowedCount(5, 8, 10));
    // A limit of 0 means no limit, so all 5 rows are allowed.
    EXPECT_EQ(5, AddRowsAllowedCount(5, 8, 0));
    // Start rows: inside the table, only 1 on an empty one.
    EXPECT_EQ(0, AddRowsStartError(3, 3));
    EXPECT_EQ(BadStartRow, AddRowsStartError(4, 3));
    EXPECT_EQ(BadStartRow, AddRowsStartError(0, 3));
    EXPECT_EQ(0, AddRowsStartError(1, 0));
    EXPECT_EQ(BadStartRow, AddRowsStartError(2, 0));
    // An empty table still gets a start row of 1, the one value AddRowsStartError accepts there.
    EXPECT_EQ(1, AddRowsProposedStart(-1, 0));
}

TEST_F(MaskCommands, InsertAtTheMenuRowOfAnEmptyTableStaysInTheBuffer) {
    open(0, {IntCell});
    remember();
    // -1 stands for no row under the menu; the table must still grow from 0 rows to 1.
    EXPECT_TRUE(InsertRowAtMenu(d, -1));
    EXPECT_EQ(1, d[inputword::RowCount]);
    // The first insert put a new buffer in the descriptor, and the second replaces that one as
    // well, so both handles are checked at the end.
    remember();
    put<int32_t>(0, 0, 5);
    EXPECT_TRUE(InsertRowAtMenu(d, 9)); // past the end: appended
    EXPECT_EQ((std::vector<int32_t>{5, 0}), column(0));
}

TEST_F(MaskCommands, FillsAndSeriesOverTheBlock) {
    open(3, {IntCell, IntCell, IntCell});
    MaskTable t = table();
    // A block is top row, left column, right column, bottom row, counted from 0 with both ends
    // included; here it is the whole 3 x 3 table.
    const GridBlock all{0, 0, 2, 2};
    struct Case {
        const char* name;
        void (*run)(MaskTable&, const GridBlock&);
        std::vector<int32_t> row0;
        std::vector<int32_t> column0;
    };
    // With an increment of 0 the flag picks the source: the first row or column for false, the
    // last for true. With another increment the series starts from the first cell even though the
    // flag is true. Across, 1 + k * 2.7 gives 1, 3.7 and 6.4, stored as 1, 3 and 6; adding to the
    // truncated value would give 5 at the end.
    const Case cases[] = {
        {"right",
         [](MaskTable& m, const GridBlock& b) { FillAcross(m, b, false, 0); },
         {1, 1, 1},
         {1, 4, 7}},
        {"left",
         [](MaskTable& m, const GridBlock& b) { FillAcross(m, b, true, 0); },
         {3, 3, 3},
         {3, 6, 9}},
        {"down",
         [](MaskTable& m, const GridBlock& b) { FillDown(m, b, false, 0); },
         {1, 2, 3},
         {1, 1, 1}},
        {"up",
         [](MaskTable& m, const GridBlock& b) { FillDown(m, b, true, 0); },
         {7, 8, 9},
         {7, 7, 7}},
        {"series across: k increments, truncated",
         [](MaskTable& m, const GridBlock& b) { FillAcross(m, b, true, 2.7); },
         {1, 3, 6},
         {1, 4, 7}},
        {"series down",
         [](MaskTable& m, const GridBlock& b) { FillDown(m, b, true, -1); },
         {1, 2, 3},
         {1, 0, -1}},
    };
    for (const Case& c : cases) {
        // The commands overwrite the block, so each case starts again from 1 to 9, row by row.
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t k = 0; k < 3; ++k) {
                put<int32_t>(r, k, 3 * r + k + 1);
            }
        }
        c.run(t, all);
        EXPECT_EQ(c.row0,
                  (std::vector<int32_t>{at<int32_t>(0, 0), at<int32_t>(0, 1), at<int32_t>(0, 2)}))
            << c.name;
        EXPECT_EQ(c.column0, column(0)) << c.name;
    }
    // The interleaved series: every second row, the columns' own increments accumulated.
    open(5, {RealCell, RealCell});
    // A fresh table object for the page just opened; the earlier one was made for the three
    // integer columns.
    MaskTable reals = table();
    put<double>(0, 0, 1.0);
    put<double>(0, 1, 10.0);
    // A step of 2 fills rows 2 and 4 from row 0. The first column runs 1, 3.5, 6 and the second
    // 10, 1010, 2010.
    InterleavedSeries(reals, {0, 0, 1, 4}, 2, {2.5, 1e3});
    EXPECT_DOUBLE_EQ(6.0, at<double>(4, 0));
    EXPECT_DOUBLE_EQ(2010.0, at<double>(4, 1));
    EXPECT_DOUBLE_EQ(0.0, at<double>(1, 0)); // not on the step
}

TEST_F(MaskCommands, OfferedOnlyOnUniformEditableColumns) {
    // Columns 0 and 1 share a type, 2 and 3 differ from them, and 4 is an integer column that
    // cannot be edited; each refusal below thus has one cause.
    open(2, {IntCell, IntCell, RealCell, TextCell, {18201, 18100, 6, CellType::Int32, 4, 0, 200}});
    EXPECT_TRUE(CanFillAcross(d, {0, 0, 1, 0}));
    EXPECT_FALSE(CanFillAcross(d, {0, 0, 2, 0})); // another type
    EXPECT_FALSE(CanFillDown(d, {0, 3, 3, 1}));   // texts
    EXPECT_FALSE(CanFillDown(d, {0, 4, 4, 1}));   // read-only
    EXPECT_FALSE(CanFillDown(d, {0, 0, 0, 0}));   // one row
    EXPECT_TRUE(CanSeries(d, {0, 0, 0, 1}));
    EXPECT_TRUE(CanPasteInto(d, {0, 3, 3, 1})); // texts take a paste
    // Columns 2 and 3 each hold another type, so a paste needs a uniform block just as a fill
    // does.
    EXPECT_FALSE(CanPasteInto(d, {0, 2, 3, 1}));
    // The series dialog's direction by the block's shape.
    EXPECT_EQ(1, SeriesDirection({0, 0, 0, 4}).direction);
    // A single column leaves no second cell along a row, so that direction is not offered; the
    // single row below is the mirrored case.
    EXPECT_FALSE(SeriesDirection({0, 0, 0, 4}).rowsOffered);
    EXPECT_EQ(0, SeriesDirection({0, 0, 4, 0}).direction);
    EXPECT_FALSE(SeriesDirection({0, 0, 4, 0}).columnsOffered);
    EXPECT_EQ(0, SeriesDirection({0, 0, 0, 0}).direction); // one row wins
    // Three columns by two rows: a block with room both ways also starts with direction 0.
    EXPECT_EQ(0, SeriesDirection({0, 0, 2, 1}).direction);
}

TEST_F(MaskCommands, AnIntegerSeriesStopsAtTheLimitOfItsCells) {
    open(3, {{18201, 18100, 4, CellType::Int8, 1, 0, 0}});
    MaskTable t = table();
    put<int8_t>(0, 0, 100);
    // The third cell would be 100 + 2 * 20 = 140, which wraps to -116 in 8 bits; the series stops
    // at 127 instead.
    FillDown(t, {0, 0, 0, 2}, false, 20);
    EXPECT_EQ(120, at<int8_t>(1, 0));
    EXPECT_EQ(127, at<int8_t>(2, 0)); // not -116
}

TEST_F(MaskCommands, ACellCopyNeverSpillsIntoTheNextCell) {
    // A wide integer column copied into a narrow one of the same type.
    open(1, {{18201, 18100, 6, CellType::Int32, 8, 0, 0}, IntCell, IntCell});
    // Column 0 keeps a 4-byte integer in an 8-byte cell, while its neighbours have 4 bytes each.
    MaskTable t = table();
    put<int32_t>(0, 0, 42);
    // Marks the unused half of the wide cell. Copying by the source's 8 bytes would carry these
    // marks beyond the 4-byte target, where the 99 of column 2 shows the damage.
    std::memset(CellAddress(d, 1, 1) + 4, 0x55, 4);
    put<int32_t>(0, 2, 99);
    CopyCell(t, {0, 0}, {0, 1}, 0);
    EXPECT_EQ(42, at<int32_t>(0, 1));
    EXPECT_EQ(99, at<int32_t>(0, 2));
}

TEST_F(MaskCommands, CopiedTextPastesBack) {
    open(2, {TextCell, TextCell, RealCell});
    MaskTable t = table();
    ASSERT_TRUE(commit(t, 0, 2, "1.5"));
    ASSERT_TRUE(commit(t, 1, 0, "a"));
    const GridBlock block{0, 0, 2, 1};
    // Values are copied as shown: tabs between cells, CR LF after each row, nothing for an empty
    // text and 0.00 for an untouched number.
    const std::string copied = CopyText(t, block);
    EXPECT_EQ("\t\t1.50\r\na\t\t0.00\r\n", copied);
    // PasteText hands each value with its row and column to this callback, and a false result is
    // how a cell refuses it.
    auto into = [&](int32_t row, int32_t c, std::string_view value) {
        return commit(t, row, c, value);
    };
    // Changes two cells first, otherwise the comparison after the paste would hold even if nothing
    // had been written.
    ASSERT_TRUE(commit(t, 0, 2, "7"));
    ASSERT_TRUE(commit(t, 1, 0, "b"));
    EXPECT_EQ(0, PasteText(copied, block, into).message);
    EXPECT_EQ(copied, CopyText(t, block));
    // A comma separates like a tab; a line ended by LF alone is a line.
    EXPECT_EQ(0, PasteText("x,y,2.25\n", {0, 0, 2, 0}, into).message);
    // The copy comes out with tabs and CR LF although the pasted text had commas and a bare LF.
    EXPECT_EQ("x\ty\t2.25\r\n", CopyText(t, {0, 0, 2, 0}));
}

TEST_F(MaskCommands, PasteStopsAndKeepsWhatWasPasted) {
    open(2, {RealCell, RealCell});
    MaskTable t = table();
    auto into = [&](int32_t row, int32_t c, std::string_view value) {
        return commit(t, row, c, value);
    };
    const GridBlock block{0, 0, 1, 1};
    struct Case {
        const char* text;
        PasteOutcome outcome;
        double last; // cell (0, 1) afterwards
    };
    // The block needs two lines of two values, and the reported row counts from 1. Values before
    // the stop stay: in the third case 5 remains although x is refused in row 2. In the last case
    // the comma separates 1 from 5, and the surplus 9 and the extra empty line are ignored.
    const Case cases[] = {
        {"1\t2\r\n", {PasteTooFewLines, 2}, 2.0},
        {"3\r\n", {PasteTooFewValues, 1}, 0.0},
        {"4\t5\r\n6\tx\r\n", {PasteRefused, 2}, 5.0},
        {"1,5\r\n7,8,9\r\n\r\n", {0, 0}, 5.0},
    };
    for (const Case& c : cases) {
        // Cleared so that a value left by the case before cannot pass for one pasted now; the
        // second case relies on it to show 0.
        put<double>(0, 1, 0.0);
        const PasteOutcome outcome = PasteText(c.text, block, into);
        EXPECT_EQ(c.outcome.message, outcome.message) << c.text;
        EXPECT_EQ(c.outcome.row, outcome.row) << c.text;
        EXPECT_DOUBLE_EQ(c.last, at<double>(0, 1)) << c.text;
    }
    // Stands in for the text lookup. Another identifier would give "?", so the comparison also
    // proves which message was asked for.
    const auto text = [](int32_t id) {
        return std::string(id == PasteRefused ? "ATTENZIONE! Errore di sintassi alla riga %d."
                                              : "?");
    };
    EXPECT_EQ("ATTENZIONE! Errore di sintassi alla riga 2.", PasteMessage({PasteRefused, 2}, text));
    // An empty selection pastes nothing.
    EXPECT_EQ(0, PasteText("", GridBlock{}, into).message);
}

TEST_F(MaskCommands, SymmetryReshapesUpToTheLimit) {
    open(3, {IntCell}, maskflag::OpenTable | maskflag::Symmetry);
    MaskTable t = table();
    put<int32_t>(1, 0, 8);
    put<int32_t>(2, 0, 9);
    remember();
    test::ScriptedDialogs script; // takes InputSymmetry's refusal box
    // The block covers rows 1 and 2, the ones holding 8 and 9; row 0 is outside it.
    EXPECT_EQ(0, ApplySymmetry(t, {1, 0, 0, 2}, 3));
    // The table has grown from 3 rows to 8, and the selected values now stand at its start.
    EXPECT_EQ((std::vector<int32_t>{8, 9, 9, 0, 0, 0, 0, 0}), column(0));
    // Set below the 8 rows already present, so the next reshape runs into the limit.
    d[inputword::MaxRows] = 5;
    EXPECT_EQ(TooManyRows, ApplySymmetry(t, {0, 0, 0, 2}, 1));
    // A refusal leaves the row count as it was; the table is not cut down to the 5 allowed rows.
    EXPECT_EQ(8, d[inputword::RowCount]);
    // The script has been listening since before the first call, so a count of one also shows that
    // the accepted reshape raised no box.
    EXPECT_EQ(1u, script.messageBoxes.size()); // the data side's refusal, once
}

} // namespace
} // namespace ruv::pagerules
