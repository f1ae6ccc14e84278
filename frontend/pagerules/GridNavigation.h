// The view state of the virtual grid and every rule that moves it: geometry, hit tests,
// clamps, visible counts, scroll limits, selection, keys, typing and the editor's moves.
// The grid stores no cell: it asks its owner through numbered requests. The widget is a thin
// shell over this class, so the rules are tested without a display. Rows and columns 0-based.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruv::pagerules {

// Style bits of the grid.
namespace gridstyle {
constexpr int32_t RowNumbers = 0x1;
constexpr int32_t ColumnHeaders = 0x2;
constexpr int32_t TitleBand = 0x4;
constexpr int32_t MouseSelection = 0x8;
constexpr int32_t Lines = 0x20;
constexpr int32_t EnterRight = 0x40;
constexpr int32_t Resizable = 0x80;
constexpr int32_t RowHeaderSelect = 0x100;
constexpr int32_t ColumnHeaderSelect = 0x200;
constexpr int32_t WholeRows = 0x400;
constexpr int32_t Default = Lines | EnterRight;
} // namespace gridstyle

// Requests of the grid to its owner (and of header cells to the grid).
namespace gridrequest {
constexpr int32_t CanEdit = 1;
constexpr int32_t SelectRow = 2;
constexpr int32_t SelectColumn = 3;
constexpr int32_t RowSelected = 4;
constexpr int32_t ColumnSelected = 5;
constexpr int32_t Rows = 6;
constexpr int32_t Columns = 7;
constexpr int32_t Commit = 8;
constexpr int32_t Cell = 9;
constexpr int32_t ColumnWidth = 10;
constexpr int32_t RowHeader = 11;
constexpr int32_t ColumnHeader = 12;
constexpr int32_t ContextMenu = 13;
constexpr int32_t RowNumberWidth = 14;
constexpr int32_t HeaderHeight = 15;
constexpr int32_t Title = 16;
constexpr int32_t TitleHeight = 17;
constexpr int32_t HeaderHighlight = 18;
constexpr int32_t CurrentChanged = 19;
constexpr int32_t LastRow = 20;
constexpr int32_t LastColumn = 21;
constexpr int32_t MayEdit = 22;
constexpr int32_t MayResize = 23;
constexpr int32_t Resize = 24;
constexpr int32_t ResizeBar = 25;
constexpr int32_t ReadOnlyDoubleClick = 26;
constexpr int32_t EditorOpened = 27;
constexpr int32_t EditorClosed = 28;
constexpr int32_t CanAddRows = 29;
} // namespace gridrequest

// Keys of the in-place editor reported to the grid.
namespace grideditrequest {
constexpr int32_t CtrlLeft = 1;
constexpr int32_t CtrlRight = 2;
constexpr int32_t CtrlDown = 3;
constexpr int32_t CtrlUp = 4;
constexpr int32_t CtrlHome = 5;
constexpr int32_t CtrlEnd = 6;
constexpr int32_t Enter = 7;
constexpr int32_t Escape = 8;
} // namespace grideditrequest

// The record of a request; a request reads and fills only the fields it names. Scalar
// arguments travel in the field they name (column of 10, row of 21, value of 22).
struct GridRequestRecord {
    int32_t row = 0;
    int32_t column = 0;
    int32_t value = 0;
    int32_t flag = 0;
    std::string text; // Windows-1252
    int32_t x = 0;
    int32_t y = 0;
    uint32_t background = 0; // 0x00BBGGRR
    uint32_t colour = 0;
};

class GridOwner {
public:
    virtual ~GridOwner() = default;
    // Unknown requests answer 0.
    virtual int32_t OnGridRequest(int32_t code, GridRequestRecord& record) = 0;
};

struct GridCell {
    int32_t row = 0;
    int32_t column = 0;
    bool operator==(const GridCell&) const = default;
};

// The selected block; an empty table gives rows 0..-1 and columns 0..-1.
struct GridBlock {
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t lastColumn = -1;
    int32_t lastRow = -1;
    int32_t rows() const { return lastRow - firstRow + 1; }
    int32_t columns() const { return lastColumn - firstColumn + 1; }
    bool empty() const { return lastRow < firstRow || lastColumn < firstColumn; }
};

struct GridRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum class GridKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };
enum class GridScroll { LineBack, LineForward, PageBack, PageForward, Thumb, First, Last };

// What a typed character does on the current cell.
enum class TypingOpen { No, KeepText, ReplaceText };

// What a key of the editor asks for.
struct EditorMove {
    enum class Kind { Stay, Move, Close } kind = Kind::Stay;
    GridCell target;
};

struct ScrollBarState {
    int32_t maximum = 0; // range 0..maximum
    int32_t page = 0;
    int32_t position = 0;
    bool shown = true;
};

class GridNavigation {
public:
    explicit GridNavigation(GridOwner& owner) : owner_(owner) {}

    int32_t style = gridstyle::Default;
    int32_t currentRow = 0;
    int32_t currentColumn = 0;
    int32_t rowDelta = 0;
    int32_t columnDelta = 0;
    int32_t selectionKind = 0; // 0 block, 1 whole columns, 2 whole rows
    int32_t topRow = 0;
    int32_t leftColumn = 0;
    int32_t rowHeight = 16;
    int32_t charWidth = 7;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t visibleRows = 0;
    int32_t fullRows = 0;
    int32_t visibleColumns = 0;
    int32_t fullColumns = 0;
    std::vector<int32_t> visibleWidths; // pixels, from leftColumn
    int32_t totalChars = 0;

    // The owner's answers.
    int32_t Request(int32_t code, GridRequestRecord& record) const;
    int32_t Request(int32_t code) const;
    int32_t Rows() const;
    int32_t Columns() const;
    int32_t LastRow() const;
    int32_t LastColumn(int32_t row) const;
    int32_t ColumnChars(int32_t column) const;
    int32_t ColumnPixels(int32_t column) const;
    bool CanEdit(int32_t row, int32_t column) const;
    bool CanAddRows() const;

    void UpdateTotalChars();
    void UpdateVisibleCounts();
    GridRect CellRect(int32_t row, int32_t column) const;
    GridCell HitTest(int32_t x, int32_t y) const;
    // A cell clamped into the table; row 0 (and column 0) when the table is empty.
    GridCell Clamp(int32_t row, int32_t column) const;

    GridBlock GetSelection() const;
    bool IsCurrent(int32_t row, int32_t column) const;
    bool InSelection(int32_t row, int32_t column) const;
    // The new current cell; the selection shrinks to it.
    void SetCurrentCell(int32_t row, int32_t column);
    // Extends the selection to a cell by the selection kind (the drag).
    void ExtendTo(int32_t row, int32_t column);
    bool SelectWholeRow(int32_t row);
    bool SelectWholeColumn(int32_t column);
    bool RowSelected(int32_t row) const;
    bool ColumnSelected(int32_t column) const;

    // Scrolls so that the cell is visible; true when anything moved.
    bool EnsureVisible(int32_t row, int32_t column);

    // A key on the focused grid without an editor: the cell to move to (without Shift), or
    // the deltas changed (with Shift, answering true when they changed). Without Shift the
    // answer is whether target differs from the current cell.
    bool Navigate(GridKey key, bool shift, int32_t repeat, GridCell& target);
    TypingOpen Typing(char32_t character) const;
    EditorMove EditorKey(int32_t code, int32_t repeat) const;

    // The last top row (with the "+" line) and the last left column.
    int32_t LastTopRow() const;
    int32_t LastLeftColumn() const;
    // The first column from which the columns up to column fit the client width.
    int32_t FirstColumnFitting(int32_t column) const;
    // New top row / left column of a scroll action (thumb: the bar's position).
    int32_t VerticalTarget(GridScroll action, int32_t thumb) const;
    int32_t HorizontalTarget(GridScroll action, int32_t thumb) const;
    ScrollBarState VerticalBar() const;
    ScrollBarState HorizontalBar() const;

    // After the client area changed size: the adjustments of leftColumn and topRow; true
    // when either moved.
    bool AfterResize();
    // After the owner's row count changed: no empty lines below the rows from topRow.
    void AfterRowsChanged();
    // Back to the first cell without scrolling.
    void Reset();

private:
    GridOwner& owner_;
};

} // namespace ruv::pagerules
