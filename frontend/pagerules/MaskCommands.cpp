// The mask's grid answers and its block commands on the row buffer.
#include "frontend/pagerules/MaskCommands.h"

#include "input/InputProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ruv::pagerules {

namespace {

// Answers the grid's requests from the row buffer and runs the block commands on it: fill, series,
// copy, paste, added rows and symmetry. The grid and its blocks count rows and columns from 0
// while the buffer calls count from 1, so the code adds 1 wherever it crosses over. Typed text
// goes through CommitCellText, which parses it and runs the callbacks; fills, series and symmetry
// go through CopyCell, which moves the stored bytes without going through text. The Can... checks
// test a block without changing it, and the commands do not repeat them, so the caller asks first.
int32_t typeOf(const InputDescriptor& d, int32_t column) {
    return ItemWord(d, inputword::ItemTypes, column + 1);
}
int32_t controlOf(const InputDescriptor& d, int32_t column) {
    return ItemWord(d, inputword::ItemControls, column + 1);
}
int32_t sizeOf(const InputDescriptor& d, int32_t column) {
    return ItemWord(d, inputword::ItemSizes, column + 1);
}

// The rows the grid shows: a fixed table shows MaxRows.
int32_t gridRows(const InputDescriptor& d) {
    // MaxRows counts only when it is positive and the Fixed flag is set. Rows shown past RowCount
    // have no data yet, and CellText answers them with an empty text.
    const int32_t maxRows = d[inputword::MaxRows];
    return maxRows > 0 && (d[inputword::MaskFlags] & maskflag::Fixed) != 0 ? maxRows
                                                                           : d[inputword::RowCount];
}

// Used for the real types. The value is copied out and back with memcpy because a cell in the row
// buffer need not be aligned for T.
template <class T> void addTo(std::byte* cell, T increment) {
    T value{};
    std::memcpy(&value, cell, sizeof value);
    value = static_cast<T>(value + increment);
    std::memcpy(cell, &value, sizeof value);
}

// An integer series stops at the limits of its cells instead of wrapping round.
template <class T> void addWhole(std::byte* cell, int64_t increment) {
    T value{};
    std::memcpy(&value, cell, sizeof value);
    // The sum is made in 64 bits and then clamped: an 8-bit cell holding 120 with an increment of
    // 10 gives 130 and is stored as 127.
    const int64_t sum = std::clamp<int64_t>(
        int64_t{value} + increment, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    value = static_cast<T>(sum);
    std::memcpy(cell, &value, sizeof value);
}

} // namespace

std::string MaskTable::CellText(int32_t row, int32_t column) const {
    if (column < 0 || column >= descriptor_[inputword::ItemCount] || row < 0 ||
        row >= descriptor_[inputword::RowCount]) {
        return {};
    }
    return ItemText(descriptor_, units_, row + 1, column + 1);
}

// Two things can turn a text down: the parse, which sets the position and the refusal reason, or
// an answer of 1 for a text that parsed. In the second case the result is false with position -1
// and reason None, so a caller cannot take -1 to mean success.
bool MaskTable::CommitCellText(int32_t row, int32_t column, std::string_view text,
                               int32_t& errorPosition) {
    const EditOutcome outcome =
        AcceptItemText(descriptor_, units_, row + 1, column + 1, text, callbacks_);
    errorPosition = outcome.parse.accepted ? -1 : outcome.parse.errorPosition;
    lastRefusal_ = outcome.parse.accepted ? Refusal::None : outcome.parse.reason;
    return outcome.parse.accepted && outcome.answer != 1;
}

int32_t MaskTable::OnGridRequest(int32_t code, GridRequestRecord& record) {
    InputDescriptor& d = descriptor_;
    const int32_t c = record.column;
    switch (code) {
    case gridrequest::CanEdit:
        return IsCellEditable(d, record.row + 1, c + 1) ? 1 : 0;
    case gridrequest::Rows:
        return gridRows(d);
    case gridrequest::Columns:
        return d[inputword::ItemCount];
    case gridrequest::Commit: {
        int32_t position = -1;
        const bool accepted = CommitCellText(record.row, c, record.text, position);
        // The error position travels back in the field that carries a length for Cell; it is -1
        // when the text parsed.
        record.value = position;
        return accepted ? 1 : 0;
    }
    case gridrequest::Cell: {
        const int32_t type = typeOf(d, c);
        const int32_t size = sizeOf(d, c);
        record.flag = IsTextType(type) ? 0 : 2;
        record.text = IsDisabledControl(controlOf(d, c)) ? std::string{} : CellText(record.row, c);
        // The longest text the cell takes, in characters, with one place kept for the terminator
        // as ParseItemText does when storing. An item of 20 bytes gives 19 for Text8 and 9 for
        // Text16; numbers answer 0.
        record.value = type == Code(CellType::Text8)    ? size - 1
                       : type == Code(CellType::Text16) ? size / 2 - 1
                                                        : 0;
        int32_t colour = 0;
        if (c >= 0 && c < d[inputword::ItemCount]) {
            InputCellColor(d, record.row + 1, c + 1, colour);
        }
        record.colour = static_cast<uint32_t>(colour);
        return 1;
    }
    case gridrequest::ColumnWidth:
        return ItemWord(d, inputword::ItemWidths, c + 1);
    case gridrequest::RowHeader:
        record.flag = 1;
        record.text = std::to_string(record.row + 1);
        return 1;
    case gridrequest::LastRow:
        return gridRows(d) - 1;
    case gridrequest::LastColumn:
        return d[inputword::ItemCount] - 1;
    case gridrequest::MayEdit:
        return 1;
    case gridrequest::CanAddRows:
        return CanInsertRows(d) ? 1 : 0;
    default:
        return 0;
    }
}

// The columns must be editable and share one numeric type, since CopyCell moves raw bytes and
// reads the result by the target's type. A text column fails the test even alone.
bool IsUniformRange(const InputDescriptor& descriptor, int32_t firstColumn, int32_t lastColumn) {
    if (firstColumn < 0 || lastColumn >= descriptor[inputword::ItemCount] ||
        lastColumn < firstColumn) {
        return false;
    }
    const int32_t type = typeOf(descriptor, firstColumn);
    if (IsTextType(type)) {
        return false;
    }
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
        if (!IsEditableControl(controlOf(descriptor, c)) || typeOf(descriptor, c) != type) {
            return false;
        }
    }
    return true;
}

bool CanFillAcross(const InputDescriptor& descriptor, const GridBlock& block) {
    return !block.empty() && block.columns() > 1 &&
           IsUniformRange(descriptor, block.firstColumn, block.lastColumn);
}
bool CanFillDown(const InputDescriptor& descriptor, const GridBlock& block) {
    return !block.empty() && block.rows() > 1 &&
           IsUniformRange(descriptor, block.firstColumn, block.lastColumn);
}
bool CanSeries(const InputDescriptor& descriptor, const GridBlock& block) {
    return !block.empty() && (block.columns() > 1 || block.rows() > 1) &&
           IsUniformRange(descriptor, block.firstColumn, block.lastColumn);
}
bool CanInterleavedSeries(const InputDescriptor& descriptor, const GridBlock& block) {
    return CanFillDown(descriptor, block);
}

// Looser than IsUniformRange: text columns are accepted as long as they share one type, because
// pasted values are parsed cell by cell. A block without columns passes.
bool CanPasteInto(const InputDescriptor& descriptor, const GridBlock& block) {
    if (block.columns() <= 0) {
        return true;
    }
    if (block.firstColumn < 0 || block.lastColumn >= descriptor[inputword::ItemCount]) {
        return false;
    }
    const int32_t type = typeOf(descriptor, block.firstColumn);
    for (int32_t c = block.firstColumn; c <= block.lastColumn; ++c) {
        if (!IsEditableControl(controlOf(descriptor, c)) || typeOf(descriptor, c) != type) {
            return false;
        }
    }
    return true;
}

// Copies the stored bytes and then adds the increment, given in the shown unit, to the target. If
// either cell has no address nothing happens. The source is left alone unless it is also the
// target, so a series can keep reading its first cell.
void CopyCell(MaskTable& table, GridCell source, GridCell target, double increment) {
    InputDescriptor& d = table.descriptor();
    const std::byte* from = CellAddress(d, source.row + 1, source.column + 1);
    std::byte* to = CellAddress(d, target.row + 1, target.column + 1);
    if (!from || !to) {
        return;
    }
    // Never more than the target holds: a wider source column would spill into the next cell.
    const int32_t bytes = std::min(sizeOf(d, source.column), sizeOf(d, target.column));
    std::memmove(to, from, static_cast<std::size_t>(std::max(bytes, 0)));
    table.callbacks().cellControl(d, target.row + 1, target.column + 1);
    if (increment == 0) {
        return;
    }
    const int32_t type = typeOf(d, target.column);
    // The additions below write a full value of the type, so a cell smaller than its type must
    // stop here or the write would reach past it.
    if (CellValueBytes(type) > sizeOf(d, target.column)) {
        return;
    }
    if (IsRealType(type)) {
        // An increment is a difference: it takes the unit's factor, never a temperature's
        // offset.
        double internal = increment;
        const ItemUnit unit = CellUnit(d, table.units(), target.row + 1, target.column + 1);
        if (unit.code != OffsetUnitCode) {
            // With a factor of 1000, an increment of 2 adds 2000 to the stored value, which shows
            // as 2 more.
            internal *= unit.factor;
        }
        if (type == Code(CellType::Real32)) {
            addTo(to, static_cast<float>(internal));
        } else {
            addTo(to, internal);
        }
        return;
    }
    const double truncated = std::trunc(increment);
    // The bound keeps the cast within int64_t and leaves room for addWhole to add the cell's own
    // value without overflow. Fractions are cut from the total handed in, not from each step:
    // steps of 0.5 from 10 give 10, 11, 11, 12.
    const auto whole = static_cast<int64_t>(std::clamp(truncated, -9.0e18, 9.0e18));
    switch (CellValueBytes(type)) {
    case 1:
        addWhole<int8_t>(to, whole);
        break;
    case 2:
        addWhole<int16_t>(to, whole);
        break;
    case 4:
        addWhole<int32_t>(to, whole);
        break;
    default:
        break;
    }
}

void FillAcross(MaskTable& table, const GridBlock& block, bool fromRight, double increment) {
    if (block.empty()) {
        return;
    }
    // A series always starts from the left column; fromRight only matters for a plain copy.
    const bool right = fromRight && increment == 0;
    for (int32_t r = block.firstRow; r <= block.lastRow; ++r) {
        const int32_t source = right ? block.lastColumn : block.firstColumn;
        for (int32_t k = 1; k < block.columns(); ++k) {
            const int32_t target = right ? source - k : source + k;
            // Each target is computed from the source cell and not from its neighbour, so rounding
            // does not build up along the row.
            CopyCell(table, {r, source}, {r, target}, k * increment);
        }
    }
}

void FillDown(MaskTable& table, const GridBlock& block, bool fromBottom, double increment) {
    if (block.empty()) {
        return;
    }
    // As in FillAcross, an increment makes the first row the source whatever fromBottom says.
    const bool bottom = fromBottom && increment == 0;
    const int32_t source = bottom ? block.lastRow : block.firstRow;
    for (int32_t k = 1; k < block.rows(); ++k) {
        const int32_t target = bottom ? source - k : source + k;
        for (int32_t c = block.firstColumn; c <= block.lastColumn; ++c) {
            CopyCell(table, {source, c}, {target, c}, k * increment);
        }
    }
}

// Fills every rowStep-th row from the first one and leaves the rows between untouched. With
// rowStep 2 and an increment of 5, rows 0, 2 and 4 of a column starting at 10 become 10, 15 and
// 20. A rowStep below 1 is turned away because the loop would not advance.
void InterleavedSeries(MaskTable& table, const GridBlock& block, int32_t rowStep,
                       const std::vector<double>& increments) {
    if (block.empty() || rowStep < 1) {
        return;
    }
    std::vector<double> accumulated(static_cast<std::size_t>(block.columns()), 0.0);
    for (int32_t t = block.firstRow; t <= block.lastRow; t += rowStep) {
        for (int32_t j = 0; j < block.columns(); ++j) {
            const auto index = static_cast<std::size_t>(j);
            CopyCell(table, {block.firstRow, block.firstColumn + j}, {t, block.firstColumn + j},
                     accumulated[index]);
            // Added after the copy, so the first pass copies the first row onto itself with 0 and
            // keeps its values. Columns without an increment of their own repeat the first value.
            accumulated[index] += index < increments.size() ? increments[index] : 0.0;
        }
    }
}

std::string CopyText(const MaskTable& table, const GridBlock& block) {
    std::string text;
    if (block.empty()) {
        return text;
    }
    for (int32_t r = block.firstRow; r <= block.lastRow; ++r) {
        for (int32_t c = block.firstColumn; c <= block.lastColumn; ++c) {
            if (c > block.firstColumn) {
                text += '\t';
            }
            text += table.CellText(r, c);
        }
        // The last row gets its line break too: PasteText counts a line only when it finds the
        // '\n'.
        text += "\r\n";
    }
    return text;
}

// Hands the values to commit row by row and stops at the first problem, reporting the 1-based row
// within the block. Cells committed before that point keep their new values. Lines and values
// beyond the block are ignored.
PasteOutcome
PasteText(std::string_view text, const GridBlock& block,
          const std::function<bool(int32_t row, int32_t column, std::string_view value)>& commit) {
    PasteOutcome outcome;
    if (block.empty()) {
        return outcome;
    }
    std::string_view rest = text;
    for (int32_t i = 0; i < block.rows(); ++i) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            return {PasteTooFewLines, i + 1};
        }
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        rest.remove_prefix(end + 1);
        // After a separator the rest of the line is a value even when empty, so that a row
        // ending in empty cells pastes back as it was copied.
        bool afterSeparator = false;
        for (int32_t j = 0; j < block.columns(); ++j) {
            std::string_view value;
            const std::size_t separator = line.find_first_of(",\t");
            // For two columns, the line "5" and a tab gives "5" and then an empty value, because
            // afterSeparator is set. The line "5" alone has no second value and ends in
            // PasteTooFewValues.
            if (separator != std::string_view::npos) {
                value = line.substr(0, separator);
                line.remove_prefix(separator + 1);
                afterSeparator = true;
            } else if (!line.empty() || afterSeparator) {
                value = line;
                line = {};
                afterSeparator = false;
            } else {
                return {PasteTooFewValues, i + 1};
            }
            if (!commit(block.firstRow + i, block.firstColumn + j, value)) {
                return {PasteRefused, i + 1};
            }
        }
    }
    return outcome;
}

// Only the first "%d" is replaced by the row; a text without one is returned unchanged.
std::string PasteMessage(const PasteOutcome& outcome,
                         const std::function<std::string(int32_t)>& text) {
    std::string message = text(outcome.message);
    if (const std::size_t at = message.find("%d"); at != std::string::npos) {
        message.replace(at, 2, std::to_string(outcome.row));
    }
    return message;
}

// Turns the 0-based menu row into a 1-based start no further than the last row: menu row 7 in a
// table of 5 rows proposes 5. An empty table proposes 1, the one start AddRowsStartError accepts
// there.
int32_t AddRowsProposedStart(int32_t menuRow, int32_t rowCount) {
    const int32_t start = std::min(menuRow, rowCount - 1) + 1;
    return start < 1 ? 1 : start;
}

int32_t AddRowsStartError(int32_t startRow, int32_t rowCount) {
    const bool inside = rowCount > 0 ? startRow >= 1 && startRow <= rowCount : startRow == 1;
    return inside ? 0 : BadStartRow;
}

int32_t AddRowsAllowedCount(int32_t count, int32_t rowCount, int32_t maxRows) {
    // With 8 rows of at most 10, a request for 5 is cut to 2. A full table gives 0 or less, for
    // which InsertRowsAt inserts nothing; a maxRows of 0 or less means no limit.
    return maxRows > 0 ? std::min(count, maxRows - rowCount) : count;
}

int32_t InsertRowsAt(InputDescriptor& descriptor, int32_t startRow, int32_t count) {
    int32_t inserted = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The position moves on with each insertion, so the new rows stand together from startRow
        // on.
        InsertRow(descriptor, startRow + i);
        ++inserted;
    }
    return inserted;
}

bool InsertRowAtMenu(InputDescriptor& descriptor, int32_t menuRow) {
    // A menu row below the table becomes RowCount, which asks for a row just after the last. The
    // inner max keeps the upper bound from falling below 0, since clamp needs ordered bounds.
    const int32_t row = std::clamp(menuRow, 0, std::max(descriptor[inputword::RowCount], 0));
    return InsertRowCommand(descriptor, row + 1);
}

SeriesChoice SeriesDirection(const GridBlock& block) {
    SeriesChoice choice;
    choice.rowsOffered = block.columns() > 1;
    choice.columnsOffered = block.rows() > 1;
    // The longer side decides, and a square block gets 0. The checks below override this for a
    // single column or row; the row check comes last, so a single cell ends with 0.
    choice.direction = block.rows() > block.columns() ? 1 : 0;
    if (block.columns() <= 1) {
        choice.direction = 1;
    }
    if (block.rows() <= 1) {
        choice.direction = 0;
    }
    return choice;
}

int32_t ApplySymmetry(MaskTable& table, const GridBlock& block, int32_t axis) {
    InputDescriptor& d = table.descriptor();
    const int32_t n = block.empty() ? 0 : block.rows();
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t c = block.firstColumn; c <= block.lastColumn; ++c) {
            // Moves the block to the top of the table in the same columns. Going upwards in i is
            // needed when the ranges overlap: with firstRow 2 and three rows, row 2 is read for
            // row 0 before it is overwritten by row 4.
            CopyCell(table, {block.firstRow + i, c}, {i, c}, 0.0);
        }
    }
    // Three rows become 6, or 12 for axis 3. The table is brought to exactly this length, trimmed
    // or extended at its end, before InputSymmetry runs.
    const int32_t target = axis == 3 ? 4 * n : 2 * n;
    const int32_t maxRows = d[inputword::MaxRows];
    if (maxRows > 0 && target > maxRows) {
        return TooManyRows;
    }
    while (d[inputword::RowCount] > target) {
        DeleteRow(d, d[inputword::RowCount]);
    }
    while (d[inputword::RowCount] < target) {
        InsertRow(d, d[inputword::RowCount] + 1);
    }
    InputSymmetry(d, axis);
    return 0;
}

} // namespace ruv::pagerules
