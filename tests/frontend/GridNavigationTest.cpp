// The grid's navigation rules on one small table: the editor's Enter scan and Ctrl moves,
// typing, double-clicks on read-only cells, Shift with whole rows, clamps on an empty table,
// hit tests, scroll limits and keeping a cell visible.
#include "frontend/pagerules/GridNavigation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <utility>
#include <vector>

namespace ruv::pagerules {
namespace {

// 4 rows by 4 columns of 10 characters; column 1 is read-only, and so are rows 2 and 3 of
// column 2.
class Table : public GridOwner {
public:
    int32_t rows = 4;
    int32_t columns = 4;
    bool canAdd = true;
    std::set<std::pair<int32_t, int32_t>> readOnly{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}};
    std::vector<int32_t> requests;

    int32_t OnGridRequest(int32_t code, GridRequestRecord& record) override {
        requests.push_back(code);
        switch (code) {
        case gridrequest::CanEdit:
            return record.row < rows && !readOnly.contains({record.row, record.column});
        case gridrequest::Rows:
            return rows;
        case gridrequest::Columns:
            return columns;
        case gridrequest::ColumnWidth:
            return 10;
        case gridrequest::LastRow:
            return rows - 1;
        case gridrequest::LastColumn:
            return columns - 1;
        case gridrequest::MayEdit:
            return 1;
        case gridrequest::CanAddRows:
            return canAdd ? 1 : 0;
        default:
            return 0;
        }
    }
};

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        grid.charWidth = 6; // columns of 64 pixels
        grid.rowHeight = 20;
        grid.clientWidth = 150;
        grid.clientHeight = 60;
        grid.Reset();
    }
    EditorMove key(GridCell from, int32_t code, int32_t repeat = 1) {
        grid.SetCurrentCell(from.row, from.column);
        return grid.EditorKey(code, repeat);
    }
    Table table;
    GridNavigation grid{table};
};

TEST_F(Navigation, EditorKeysMoveToEditableCellsOrClose) {
    using K = EditorMove::Kind;
    struct Case {
        const char* name;
        int32_t style;
        GridCell from;
        int32_t code;
        K kind;
        GridCell target;
    };
    const Case cases[] = {
        {"enter right skips the read-only column",
         gridstyle::EnterRight,
         {0, 0},
         7,
         K::Move,
         {0, 2}},
        {"enter right wraps to the next row", gridstyle::EnterRight, {0, 3}, 7, K::Move, {1, 0}},
        {"enter on the last editable cell closes", gridstyle::EnterRight, {3, 3}, 7, K::Close, {}},
        {"enter down goes on in the next column from row 0", 0, {1, 2}, 7, K::Move, {0, 3}},
        {"enter down at the last cell closes", 0, {3, 3}, 7, K::Close, {}},
        {"ctrl+right at the last column stays", 0, {0, 3}, 2, K::Stay, {}},
        {"ctrl+left skips the read-only column", 0, {0, 2}, 1, K::Move, {0, 0}},
        {"ctrl+down stops at the last row", 0, {0, 0}, 3, K::Move, {1, 0}},
        {"ctrl+end: last row, last column", 0, {0, 0}, 6, K::Move, {3, 3}},
        {"esc closes", 0, {0, 0}, 8, K::Close, {}},
    };
    for (const Case& c : cases) {
        grid.style = c.style;
        const EditorMove move = key(c.from, c.code);
        EXPECT_EQ(c.kind, move.kind) << c.name;
        if (c.kind == K::Move) {
            EXPECT_EQ(c.target, move.target) << c.name;
        }
    }
    // A repeat count steps that far at once, clamped.
    grid.SetCurrentCell(0, 0);
    EXPECT_EQ((GridCell{3, 0}), grid.EditorKey(3, 9).target);
}

TEST_F(Navigation, TypingOpensTheEditorOnlyForPlainCharacters) {
    grid.SetCurrentCell(0, 0);
    EXPECT_EQ(TypingOpen::ReplaceText, grid.Typing(U'a'));
    EXPECT_EQ(TypingOpen::ReplaceText, grid.Typing(U'7'));
    EXPECT_EQ(TypingOpen::KeepText, grid.Typing(U' '));
    EXPECT_EQ(TypingOpen::No, grid.Typing(U'['));
    EXPECT_EQ(TypingOpen::No, grid.Typing(U'\u00e8'));
    EXPECT_EQ(TypingOpen::No, grid.Typing(U'\t'));
    grid.SetCurrentCell(0, 1); // read-only: request 22 is not even asked
    table.requests.clear();
    EXPECT_EQ(TypingOpen::No, grid.Typing(U'a'));
    EXPECT_EQ(0, std::count(table.requests.begin(), table.requests.end(), gridrequest::MayEdit));
}

TEST_F(Navigation, ShiftExtendsTheSelectionUnlessWholeRowsAreSelected) {
    GridCell target;
    grid.SetCurrentCell(1, 1);
    EXPECT_TRUE(grid.Navigate(GridKey::Right, true, 5, target));
    EXPECT_TRUE(grid.Navigate(GridKey::Down, true, 1, target));
    const GridBlock block = grid.GetSelection();
    EXPECT_EQ(
        (std::vector<int32_t>{1, 1, 3, 2}),
        (std::vector<int32_t>{block.firstRow, block.firstColumn, block.lastColumn, block.lastRow}));
    grid.style |= gridstyle::WholeRows;
    grid.SetCurrentCell(1, 1);
    EXPECT_FALSE(grid.Navigate(GridKey::Left, true, 1, target));
    EXPECT_FALSE(grid.Navigate(GridKey::Right, true, 1, target));
    EXPECT_EQ(0, grid.columnDelta);
    EXPECT_EQ(0, grid.GetSelection().firstColumn);
    EXPECT_EQ(3, grid.GetSelection().lastColumn);
    // Without Shift the keys give the cell to move to, clamped.
    EXPECT_TRUE(grid.Navigate(GridKey::End, false, 1, target));
    EXPECT_EQ((GridCell{3, 3}), target);
    EXPECT_TRUE(grid.Navigate(GridKey::Up, false, 9, target));
    EXPECT_EQ((GridCell{0, 1}), target);
}

TEST_F(Navigation, AnEmptyTableGivesTheEmptySelectionAndNoCellAtRowMinusOne) {
    table.rows = 0;
    grid.Reset();
    grid.SetCurrentCell(5, 2);
    EXPECT_EQ(0, grid.currentRow);
    const GridBlock block = grid.GetSelection();
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(
        (std::vector<int32_t>{0, 0, -1, -1}),
        (std::vector<int32_t>{block.firstRow, block.firstColumn, block.lastColumn, block.lastRow}));
    EXPECT_EQ(0, grid.HitTest(10, 50).row);
    EXPECT_EQ(TypingOpen::No, grid.Typing(U'a'));
    EXPECT_EQ(EditorMove::Kind::Close, grid.EditorKey(7, 1).kind);
    GridCell target;
    grid.Navigate(GridKey::End, false, 1, target);
    EXPECT_EQ(0, target.row);
}

TEST_F(Navigation, GeometryHitTestsAndScrollLimits) {
    EXPECT_EQ(2, grid.fullColumns); // 64 + 64 fit in 150, the third is cut
    EXPECT_EQ(3, grid.visibleColumns);
    EXPECT_EQ((GridCell{1, 2}), grid.HitTest(140, 25));
    EXPECT_EQ((GridCell{0, 0}), grid.HitTest(-5, -5)); // clamped
    EXPECT_EQ(64, grid.CellRect(0, 1).x);
    // 4 rows and the "+" line in 3 lines of client: the top row goes to 2.
    EXPECT_EQ(2, grid.LastTopRow());
    EXPECT_EQ(2, grid.VerticalTarget(GridScroll::PageForward, 0));
    EXPECT_EQ(2, grid.LastLeftColumn()); // columns 2 and 3 fit from column 2
    grid.leftColumn = 1;
    EXPECT_EQ(2, grid.HorizontalTarget(GridScroll::PageForward, 0));
    grid.leftColumn = 0;
    EXPECT_EQ(1, grid.HorizontalTarget(GridScroll::Thumb, 5)); // 10 characters reach 5
    const ScrollBarState vertical = grid.VerticalBar();
    EXPECT_EQ(4, vertical.maximum); // 4 rows and the "+" line
    EXPECT_EQ(3, vertical.page);
    const ScrollBarState horizontal = grid.HorizontalBar();
    EXPECT_EQ(39, horizontal.maximum);
    EXPECT_EQ(20, horizontal.page);
    EXPECT_TRUE(horizontal.shown);
    // Keeping the last cell visible scrolls both ways.
    EXPECT_TRUE(grid.EnsureVisible(3, 3));
    EXPECT_EQ(1, grid.topRow);
    EXPECT_EQ(2, grid.leftColumn);
    EXPECT_FALSE(grid.EnsureVisible(3, 3));
    // A wider client: after the resize every column fits again from column 0.
    grid.clientWidth = 400;
    grid.clientHeight = 200;
    EXPECT_TRUE(grid.AfterResize());
    EXPECT_EQ(0, grid.leftColumn);
    EXPECT_EQ(0, grid.topRow);
}

} // namespace
} // namespace ruv::pagerules
