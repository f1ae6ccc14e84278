// The grid's navigation rules. Every count comes from the owner at the moment it is needed,
// since the owner's table may change shape between two requests.
#include "frontend/pagerules/GridNavigation.h"

#include <algorithm>

namespace ruv::pagerules {

int32_t GridNavigation::Request(int32_t code, GridRequestRecord& record) const {
    return owner_.OnGridRequest(code, record);
}
// For requests that name no cell: the owner gets a freshly constructed record, which is then
// discarded.
int32_t GridNavigation::Request(int32_t code) const {
    GridRequestRecord record;
    return owner_.OnGridRequest(code, record);
}
// A negative answer counts as an empty table, so loops and subtractions can rely on a count of at
// least 0.
int32_t GridNavigation::Rows() const {
    return std::max(Request(gridrequest::Rows), 0);
}
int32_t GridNavigation::Columns() const {
    return std::max(Request(gridrequest::Columns), 0);
}
// Passed on as the owner gives it, so it can be negative; callers that need a valid index raise it
// to 0 themselves.
int32_t GridNavigation::LastRow() const {
    return Request(gridrequest::LastRow);
}
int32_t GridNavigation::LastColumn(int32_t row) const {
    GridRequestRecord record;
    record.row = row;
    return Request(gridrequest::LastColumn, record);
}
int32_t GridNavigation::ColumnChars(int32_t column) const {
    GridRequestRecord record;
    record.column = column;
    return std::max(Request(gridrequest::ColumnWidth, record), 0);
}
// The 4 pixels are added even to a column of 0 characters, so such a column still takes up room in
// the width sums.
int32_t GridNavigation::ColumnPixels(int32_t column) const {
    return ColumnChars(column) * charWidth + 4;
}
bool GridNavigation::CanEdit(int32_t row, int32_t column) const {
    GridRequestRecord record;
    record.row = row;
    record.column = column;
    return Request(gridrequest::CanEdit, record) != 0;
}
bool GridNavigation::CanAddRows() const {
    return Request(gridrequest::CanAddRows) != 0;
}

// Caches the sum of the column widths in characters, which HorizontalBar uses for its range. It
// has to run again when the columns or their widths change, as Reset does.
void GridNavigation::UpdateTotalChars() {
    totalChars = 0;
    for (int32_t c = 0, n = Columns(); c < n; ++c) {
        totalChars += ColumnChars(c);
    }
}

void GridNavigation::UpdateVisibleCounts() {
    const int32_t rows = Rows();
    const int32_t height = std::max(rowHeight, 1);
    // Whole rows are rounded down and visible rows up, so a row cut at the bottom counts as
    // visible only. With a height of 105 and rows of 20 that is 5 and 6. The visible count also
    // stops at the last row of the table; fullRows does not.
    fullRows = std::max(clientHeight, 0) / height;
    visibleRows =
        std::max(0, std::min((std::max(clientHeight, 0) + height - 1) / height, rows - topRow));
    visibleWidths.clear();
    visibleColumns = 0;
    fullColumns = 0;
    int32_t sum = 0;
    bool full = true;
    // Starts at leftColumn and stops once the width is filled, so the last column taken may be
    // cut. With a width of 100 and columns of 40 the sums are 40, 80 and 120: three columns are
    // visible, two of them full.
    for (int32_t c = leftColumn, n = Columns(); c < n && sum < clientWidth; ++c) {
        const int32_t width = ColumnPixels(c);
        visibleWidths.push_back(width);
        ++visibleColumns;
        sum += width;
        if (full && sum <= clientWidth) {
            ++fullColumns;
        } else {
            full = false;
        }
    }
}

// Relies on the widths cached by the last UpdateVisibleCounts, so that must have run since
// leftColumn or the columns changed. A row outside the view still gets its y, possibly negative.
GridRect GridNavigation::CellRect(int32_t row, int32_t column) const {
    GridRect rect;
    rect.y = (row - topRow) * rowHeight;
    rect.height = rowHeight;
    const int32_t k = column - leftColumn;
    // A column outside the cached range returns with only y and height set.
    if (k < 0 || k >= static_cast<int32_t>(visibleWidths.size())) {
        return rect;
    }
    for (int32_t i = 0; i < k; ++i) {
        rect.x += visibleWidths[static_cast<std::size_t>(i)];
    }
    rect.width = visibleWidths[static_cast<std::size_t>(k)];
    return rect;
}

// The row is limited first because the last column is asked for that row, and rows may end at
// different columns. An empty table gives cell 0, 0.
GridCell GridNavigation::Clamp(int32_t row, int32_t column) const {
    GridCell cell;
    cell.row = std::clamp(row, 0, std::max(LastRow(), 0));
    cell.column = std::clamp(column, 0, std::max(LastColumn(cell.row), 0));
    return cell;
}

GridCell GridNavigation::HitTest(int32_t x, int32_t y) const {
    const int32_t height = std::max(rowHeight, 1);
    int32_t row = y / height + topRow;
    // Division rounds toward zero, so y = -5 with rows of 20 would land on topRow; the extra step
    // gives the row above it. This lets a point outside the grid reach hidden rows.
    if (y < 0) {
        --row;
    }
    int32_t column = leftColumn;
    if (x >= 0) {
        int32_t sum = 0;
        // Widths are asked from the owner rather than read from the cache, so the walk can go past
        // the visible columns. Beyond the last one it ends at the column count, which Clamp brings
        // back.
        const int32_t columns = Columns();
        while (column < columns) {
            sum += ColumnPixels(column);
            if (x < sum) {
                break;
            }
            ++column;
        }
    } else {
        int32_t sum = 0;
        // Walks into the columns hidden on the left: with widths of 40, x = -50 passes sums 0 and
        // -40, stops at -80 and gives leftColumn - 2.
        while (column > 0 && sum > x) {
            --column;
            sum -= ColumnPixels(column);
        }
    }
    return Clamp(row, column);
}

// The current cell is the fixed corner and the deltas lead to the opposite one. They may be
// negative, so the corners are put in order here: row 5 with a delta of -2 gives rows 3 to 5.
GridBlock GridNavigation::GetSelection() const {
    GridBlock block;
    const int32_t rows = Rows();
    const int32_t columns = Columns();
    if (rows == 0 || columns == 0) {
        return block;
    }
    const int32_t otherRow = currentRow + rowDelta;
    const int32_t otherColumn = currentColumn + columnDelta;
    block.firstRow = std::min(currentRow, otherRow);
    block.lastRow = std::max(currentRow, otherRow);
    block.firstColumn = std::min(currentColumn, otherColumn);
    block.lastColumn = std::max(currentColumn, otherColumn);
    // Kind 1 selects whole columns and so spans all rows; kind 2 selects whole rows and spans all
    // columns. The deltas then count in the other direction only.
    if (selectionKind == 1) {
        block.firstRow = 0;
        block.lastRow = rows - 1;
    } else if (selectionKind == 2) {
        block.firstColumn = 0;
        block.lastColumn = columns - 1;
    }
    return block;
}

bool GridNavigation::IsCurrent(int32_t row, int32_t column) const {
    return row == currentRow && column == currentColumn;
}

bool GridNavigation::InSelection(int32_t row, int32_t column) const {
    const GridBlock block = GetSelection();
    return row >= block.firstRow && row <= block.lastRow && column >= block.firstColumn &&
           column <= block.lastColumn;
}

// Collapses the selection to one cell, or to its row under the WholeRows style. The deltas must be
// cleared, as they are relative to the current cell and would select another block after the move.
void GridNavigation::SetCurrentCell(int32_t row, int32_t column) {
    selectionKind = (style & gridstyle::WholeRows) != 0 ? 2 : 0;
    const GridCell cell = Clamp(row, column);
    currentRow = cell.row;
    currentColumn = cell.column;
    rowDelta = 0;
    columnDelta = 0;
}

// Moves only the free corner; the current cell stays. In a whole-column selection the row delta is
// left alone, and in a whole-row selection the column delta.
void GridNavigation::ExtendTo(int32_t row, int32_t column) {
    const GridCell cell = Clamp(row, column);
    if (selectionKind != 1) {
        rowDelta = cell.row - currentRow;
    }
    if (selectionKind != 2) {
        columnDelta = cell.column - currentColumn;
    }
}

bool GridNavigation::SelectWholeRow(int32_t row) {
    // Either of the two style bits is enough. When neither is set, nothing changes.
    if ((style & (gridstyle::MouseSelection | gridstyle::RowHeaderSelect)) == 0) {
        return false;
    }
    SetCurrentCell(row, 0);
    // Set after SetCurrentCell, which resets the kind.
    selectionKind = 2;
    return true;
}

bool GridNavigation::SelectWholeColumn(int32_t column) {
    if ((style & (gridstyle::MouseSelection | gridstyle::ColumnHeaderSelect)) == 0) {
        return false;
    }
    SetCurrentCell(0, column);
    selectionKind = 1;
    return true;
}

// True only for a selection of whole rows; a block of cells that happens to span every column does
// not count.
bool GridNavigation::RowSelected(int32_t row) const {
    const GridBlock block = GetSelection();
    return selectionKind == 2 && row >= block.firstRow && row <= block.lastRow;
}

bool GridNavigation::ColumnSelected(int32_t column) const {
    const GridBlock block = GetSelection();
    return selectionKind == 1 && column >= block.firstColumn && column <= block.lastColumn;
}

// Walks left while the columns up to the given one still fit together. With a width of 100 and
// columns of 40, column 5 gives 4. The column itself is returned even when it is wider than the
// window.
int32_t GridNavigation::FirstColumnFitting(int32_t column) const {
    int32_t first = column;
    int32_t sum = ColumnPixels(column);
    while (first > 0 && sum + ColumnPixels(first - 1) <= clientWidth) {
        --first;
        sum += ColumnPixels(first);
    }
    return first;
}

bool GridNavigation::EnsureVisible(int32_t row, int32_t column) {
    const int32_t oldTop = topRow;
    const int32_t oldLeft = leftColumn;
    // At least one row is assumed, so in a window lower than a row the wanted row still becomes
    // the top one.
    const int32_t full = std::max(fullRows, 1);
    if (row < topRow) {
        topRow = row;
    } else if (row >= topRow + full) {
        // Scrolls just far enough to make the row the last full one: row 12 with topRow 3 and 5
        // full rows gives topRow 8, showing 8 to 12.
        topRow = row - full + 1;
    }
    topRow = std::max(topRow, 0);
    const int32_t last = std::max(Columns() - 1, 0);
    if (column < leftColumn) {
        leftColumn = column;
    } else if (column >= leftColumn + std::max(fullColumns, 1)) {
        // Columns differ in width, so the new left column is found by measuring back from the
        // wanted one instead of subtracting a count.
        leftColumn = std::min(FirstColumnFitting(std::min(column, last)), last);
    }
    leftColumn = std::max(leftColumn, 0);
    // The visible columns and their cached widths depend on the scroll position, so they are
    // rebuilt after a move. The result tells the caller whether the view scrolled.
    if (topRow != oldTop || leftColumn != oldLeft) {
        UpdateVisibleCounts();
        return true;
    }
    return false;
}

// Without shift only target is filled in and the current cell stays unchanged, so the caller has
// to apply it. With shift an arrow key changes the deltas directly. The paging, Home and End keys
// take the first path even with shift. The result tells whether anything would move or has moved.
bool GridNavigation::Navigate(GridKey key, bool shift, int32_t repeat, GridCell& target) {
    const int32_t lastRow = std::max(LastRow(), 0);
    const int32_t count = std::max(repeat, 1);
    if (!shift || key == GridKey::PageUp || key == GridKey::PageDown || key == GridKey::Home ||
        key == GridKey::End) {
        target = {currentRow, currentColumn};
        switch (key) {
        case GridKey::PageUp:
            target.row = std::max(currentRow - visibleRows, 0);
            break;
        case GridKey::PageDown:
            target.row = std::min(currentRow + visibleRows, lastRow);
            break;
        case GridKey::End:
            target = {lastRow, LastColumn(lastRow)};
            break;
        case GridKey::Home:
            target = {0, 0};
            break;
        case GridKey::Left:
            target.column -= count;
            break;
        case GridKey::Right:
            target.column += count;
            break;
        case GridKey::Up:
            target.row -= count;
            break;
        case GridKey::Down:
            target.row += count;
            break;
        }
        // The arrow steps above may leave the table; this brings them back, so a key pressed at
        // the edge returns false.
        target = Clamp(target.row, target.column);
        return !(target == GridCell{currentRow, currentColumn});
    }
    const int32_t oldRowDelta = rowDelta;
    const int32_t oldColumnDelta = columnDelta;
    const bool across = key == GridKey::Left || key == GridKey::Right;
    if (across && selectionKind != 2) {
        const int32_t step = key == GridKey::Left ? -count : count;
        const int32_t corner =
            std::clamp(currentColumn + columnDelta + step, 0, std::max(LastColumn(0), 0));
        columnDelta = corner - currentColumn;
    } else if (!across && selectionKind != 1) {
        const int32_t step = key == GridKey::Up ? -count : count;
        const int32_t corner = std::clamp(currentRow + rowDelta + step, 0, lastRow);
        rowDelta = corner - currentRow;
    }
    // Gives the free corner of the selection, not the current cell.
    target = {currentRow + rowDelta, currentColumn + columnDelta};
    return rowDelta != oldRowDelta || columnDelta != oldColumnDelta;
}

TypingOpen GridNavigation::Typing(char32_t character) const {
    if (character < 32) {
        return TypingOpen::No;
    }
    const char32_t upper =
        character >= U'a' && character <= U'z' ? character - (U'a' - U'A') : character;
    // With small letters folded, this admits the characters from space to Z, digits and signs such
    // as '-' and ',' included, and rejects '[' and everything above it, accented letters too.
    if (upper > U'Z' || Rows() == 0 || !CanEdit(currentRow, currentColumn)) {
        return TypingOpen::No;
    }
    GridRequestRecord record;
    record.value = 0;
    // Asked last, once the cell is known to be editable, so the owner gets this request only when
    // typing could really open the editor.
    if (Request(gridrequest::MayEdit, record) == 0) {
        return TypingOpen::No;
    }
    return character == U' ' ? TypingOpen::KeepText : TypingOpen::ReplaceText;
}

// Works out where an editor key leads without moving anything; the caller acts on the returned
// kind. A key that leads nowhere returns the move as constructed.
EditorMove GridNavigation::EditorKey(int32_t code, int32_t repeat) const {
    EditorMove move;
    const int32_t count = std::max(repeat, 1);
    const int32_t lastRow = std::max(LastRow(), 0);
    GridCell target{currentRow, currentColumn};
    switch (code) {
    case grideditrequest::Escape:
        move.kind = EditorMove::Kind::Close;
        return move;
    case grideditrequest::CtrlLeft:
        target.column = std::max(currentColumn - count, 0);
        // After the jump the search goes on in the same direction past cells that cannot be
        // edited. It stops at the edge even if that cell is not editable either, which the check
        // at the end catches.
        while (target.column > 0 && !CanEdit(target.row, target.column)) {
            --target.column;
        }
        break;
    case grideditrequest::CtrlUp:
        target.row = std::max(currentRow - count, 0);
        while (target.row > 0 && !CanEdit(target.row, target.column)) {
            --target.row;
        }
        break;
    case grideditrequest::CtrlRight: {
        const int32_t last = std::max(LastColumn(currentRow), 0);
        target.column = std::min(currentColumn + count, last);
        while (target.column < last && !CanEdit(target.row, target.column)) {
            ++target.column;
        }
        break;
    }
    case grideditrequest::CtrlDown:
        target.row = std::min(currentRow + count, lastRow);
        while (target.row < lastRow && !CanEdit(target.row, target.column)) {
            ++target.row;
        }
        break;
    case grideditrequest::CtrlHome:
        target = {0, 0};
        break;
    case grideditrequest::CtrlEnd:
        target = {lastRow, std::max(LastColumn(lastRow), 0)};
        break;
    case grideditrequest::Enter: {
        // The scan visits each cell at most once, so it ends on any table.
        const bool right = (style & gridstyle::EnterRight) != 0;
        const int32_t lastColumn = std::max(Columns() - 1, 0);
        // Computed in 64 bits because the product of rows and columns can exceed 32 bits.
        const int64_t cells = int64_t{lastRow + 1} * (lastColumn + 1);
        for (int64_t step = 0; step < cells; ++step) {
            GridCell next = target;
            if (right) {
                // To the right, the scan runs along each row up to that row's own last column and
                // then starts the next row at column 0.
                if (next.column < std::max(LastColumn(next.row), 0)) {
                    ++next.column;
                } else if (next.row < lastRow) {
                    next = {next.row + 1, 0};
                } else {
                    break;
                }
            } else {
                // Downward, it runs to the last row and then starts the next column at row 0.
                if (next.row < lastRow) {
                    ++next.row;
                } else if (next.column < lastColumn) {
                    next = {0, next.column + 1};
                } else {
                    break;
                }
            }
            target = next;
            if (CanEdit(target.row, target.column)) {
                move.kind = EditorMove::Kind::Move;
                move.target = target;
                return move;
            }
        }
        // No editable cell follows the current one; the scan does not wrap to the start of the
        // table.
        move.kind = EditorMove::Kind::Close;
        return move;
    }
    default:
        return move;
    }
    // Ctrl+Home and Ctrl+End do not search for an editable cell, so they do nothing when the
    // corner itself cannot be edited.
    if (!(target == GridCell{currentRow, currentColumn}) && CanEdit(target.row, target.column)) {
        move.kind = EditorMove::Kind::Move;
        move.target = target;
    }
    return move;
}

// The row for new entries counts as one more. With 30 rows, adding allowed, and a height of 200
// with rows of 20, the result is 31 - 10 = 21.
int32_t GridNavigation::LastTopRow() const {
    return std::max(0, Rows() + (CanAddRows() ? 1 : 0) - clientHeight / std::max(rowHeight, 1));
}

int32_t GridNavigation::LastLeftColumn() const {
    const int32_t columns = Columns();
    return columns == 0 ? 0 : FirstColumnFitting(columns - 1);
}

int32_t GridNavigation::VerticalTarget(GridScroll action, int32_t thumb) const {
    const int32_t last = LastTopRow();
    // A page is one row less than the full rows, so one row stays in view as a link. With a single
    // full row this gives 0, which the max below raises to 1 so that paging still moves.
    const int32_t page = fullRows > 0 ? fullRows - 1 : 1;
    switch (action) {
    case GridScroll::LineBack:
        return std::max(topRow - 1, 0);
    case GridScroll::LineForward:
        return std::min(topRow + 1, last);
    case GridScroll::PageBack:
        return std::max(topRow - std::max(page, 1), 0);
    case GridScroll::PageForward:
        return std::min(topRow + std::max(page, 1), last);
    case GridScroll::Thumb:
        return std::max(thumb, 0);
    case GridScroll::First:
        return 0;
    case GridScroll::Last:
        return last;
    }
    return topRow;
}

int32_t GridNavigation::HorizontalTarget(GridScroll action, int32_t thumb) const {
    const int32_t last = LastLeftColumn();
    const int32_t page = fullColumns > 0 ? fullColumns - 1 : 1;
    switch (action) {
    case GridScroll::LineBack:
        return std::max(leftColumn - 1, 0);
    case GridScroll::LineForward:
        return std::min(leftColumn + 1, last);
    case GridScroll::PageBack:
        return std::max(leftColumn - std::max(page, 1), 0);
    case GridScroll::PageForward:
        return std::min(leftColumn + std::max(page, 1), last);
    // The horizontal bar counts characters, not columns, so the thumb is turned back into a column
    // by adding up widths. With widths 10, 20 and 15, thumb 25 gives column 2.
    case GridScroll::Thumb: {
        int32_t count = 0;
        int32_t sum = 0;
        for (const int32_t columns = Columns(); count < columns && sum < thumb; ++count) {
            sum += ColumnChars(count);
        }
        return count;
    }
    case GridScroll::First:
        return 0;
    case GridScroll::Last:
        return last;
    }
    return leftColumn;
}

ScrollBarState GridNavigation::VerticalBar() const {
    ScrollBarState bar;
    const int32_t rows = Rows();
    // The highest row index, with the row for new entries included. For 31 rows in all and 10 full
    // ones, maximum - page + 1 is 21, the same as LastTopRow.
    bar.maximum = std::max(rows - 1 + (CanAddRows() ? 1 : 0), 0);
    bar.page = fullRows;
    bar.position = bar.maximum == 0 ? 0 : topRow;
    return bar;
}

ScrollBarState GridNavigation::HorizontalBar() const {
    ScrollBarState bar;
    // Range, page and position are all in characters, so columns of different width take a fair
    // share of the bar. totalChars must be up to date, as it is not recomputed here.
    bar.maximum = std::max(totalChars - 1, 0);
    for (int32_t k = 0; k < fullColumns; ++k) {
        bar.page += ColumnChars(leftColumn + k);
    }
    for (int32_t c = 0; c < leftColumn; ++c) {
        bar.position += ColumnChars(c);
    }
    // Needed as soon as a column is hidden on the left or is not fully visible on the right.
    bar.shown = leftColumn > 0 || leftColumn + fullColumns < Columns();
    return bar;
}

bool GridNavigation::AfterResize() {
    const int32_t oldTop = topRow;
    const int32_t oldLeft = leftColumn;
    UpdateVisibleCounts();
    const int32_t columns = Columns();
    // Once the last column fits, a wider window would leave empty space on the right, so columns
    // are brought back from the left as long as they fit whole.
    if (leftColumn + fullColumns >= columns) {
        int32_t sum = 0;
        for (int32_t c = leftColumn; c < columns; ++c) {
            sum += ColumnPixels(c);
        }
        while (leftColumn > 0 && sum + ColumnPixels(leftColumn - 1) <= clientWidth) {
            --leftColumn;
            sum += ColumnPixels(leftColumn);
        }
    }
    const int32_t capacity = clientHeight / std::max(rowHeight, 1);
    // The same for rows: with 30 rows, topRow 25 and room for 10, LastRow() - topRow is 4, so
    // topRow goes back to 20.
    if (LastRow() - topRow < capacity) {
        topRow = std::max(0, Rows() - capacity);
    }
    if (topRow != oldTop || leftColumn != oldLeft) {
        UpdateVisibleCounts();
        return true;
    }
    return false;
}

void GridNavigation::AfterRowsChanged() {
    const int32_t rows = Rows();
    // fullRows may be used before the update because it depends on the window and row height, not
    // on the number of rows. After deletions this keeps the view from ending in empty space.
    if (rows - topRow < fullRows) {
        topRow = std::max(0, rows - fullRows);
    }
    UpdateVisibleCounts();
}

// The scroll position is cleared before the counts are updated, since UpdateVisibleCounts starts
// from topRow and leftColumn.
void GridNavigation::Reset() {
    currentRow = 0;
    currentColumn = 0;
    rowDelta = 0;
    columnDelta = 0;
    topRow = 0;
    leftColumn = 0;
    selectionKind = (style & gridstyle::WholeRows) != 0 ? 2 : 0;
    UpdateTotalChars();
    UpdateVisibleCounts();
}

} // namespace ruv::pagerules
