// The mask's table as its grid sees it, and the commands that change several cells or rows at
// once: fills, series, the interleaved series, the clipboard text and its parser, the add-rows
// rules and the symmetric sections. Rows and columns here are the grid's, 0-based; the row
// buffer changes go through the page rules' InsertRow and DeleteRow.
#pragma once

#include "frontend/pagerules/GridNavigation.h"
#include "frontend/pagerules/PageRules.h"
#include "frontend/pagerules/PageUnits.h"
#include "model/InputDescriptor.h"
#include "model/TextByCode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::pagerules {

// The grid's data requests answered from a descriptor: editability, counts, cell texts and
// their colour, widths, row headers, commits, the last row and column and the "+" line.
// Requests about the window around the grid answer 0 here.
class MaskTable : public GridOwner {
public:
    MaskTable(InputDescriptor& descriptor, const PageUnits& units,
              PageCallbacks callbacks = DataSideCallbacks())
        : descriptor_(descriptor), units_(units), callbacks_(std::move(callbacks)) {}

    int32_t OnGridRequest(int32_t code, GridRequestRecord& record) override;

    // The shown text of a cell (empty outside the rows).
    std::string CellText(int32_t row, int32_t column) const;
    // Request 8: the text into the cell, then the cell check; false when refused, with the
    // error position (-1 all).
    bool CommitCellText(int32_t row, int32_t column, std::string_view text, int32_t& errorPosition);
    // Why the last commit was refused; None when accepted or refused by the cell check.
    Refusal lastRefusal() const { return lastRefusal_; }
    InputDescriptor& descriptor() { return descriptor_; }
    const PageUnits& units() const { return units_; }
    const PageCallbacks& callbacks() const { return callbacks_; }

private:
    InputDescriptor& descriptor_;
    const PageUnits& units_;
    PageCallbacks callbacks_;
    Refusal lastRefusal_ = Refusal::None;
};

// Every column of the range is editable (code / 100 is 0 or 1), of the first column's type,
// and that type is not a text.
bool IsUniformRange(const InputDescriptor& descriptor, int32_t firstColumn, int32_t lastColumn);
bool CanFillAcross(const InputDescriptor& descriptor, const GridBlock& block);
bool CanFillDown(const InputDescriptor& descriptor, const GridBlock& block);
bool CanSeries(const InputDescriptor& descriptor, const GridBlock& block);
bool CanInterleavedSeries(const InputDescriptor& descriptor, const GridBlock& block);
// Without the clipboard's part: every selected column editable and of the first one's type.
bool CanPasteInto(const InputDescriptor& descriptor, const GridBlock& block);

// The source cell's bytes into the target cell (no more than the target holds), the cell
// check on the target, then the increment (in shown units) added to it.
void CopyCell(MaskTable& table, GridCell source, GridCell target, double increment);
// From the first column (or, fromRight, the last) into the others of each selected row; a
// series (increment non-zero) always runs from the left, the k-th cell getting k increments.
void FillAcross(MaskTable& table, const GridBlock& block, bool fromRight, double increment);
// From the first row (or, fromBottom, the last) into the other rows of the block.
void FillDown(MaskTable& table, const GridBlock& block, bool fromBottom, double increment);
// Rows first, first + step, ... of the block get the first row's cells plus the increments of
// their columns accumulated so far (increments[j] for column firstColumn + j).
void InterleavedSeries(MaskTable& table, const GridBlock& block, int32_t rowStep,
                       const std::vector<double>& increments);

// The shown texts of the block: cells separated by a tab, each row ended by CR LF.
std::string CopyText(const MaskTable& table, const GridBlock& block);

// Where a paste stopped: message 0 when every cell was pasted, else 20332 (too few lines),
// 20331 (too few values in row, 1-based in the block) or 20333 (a refused cell in row).
struct PasteOutcome {
    int32_t message = 0;
    int32_t row = 0;
};
constexpr int32_t PasteTooFewLines = 20332;
constexpr int32_t PasteTooFewValues = 20331;
constexpr int32_t PasteRefused = 20333;
// Reads lines (ended by CR LF, or by LF as Linux programs write them) and values (separated
// by commas or tabs) into the block through commit, which refuses with false. What was
// pasted before a stop stays.
PasteOutcome
PasteText(std::string_view text, const GridBlock& block,
          const std::function<bool(int32_t row, int32_t column, std::string_view value)>& commit);
// The message of a stopped paste with its row (the row goes in as a number, never through a
// format of outside text).
std::string PasteMessage(const PasteOutcome& outcome,
                         const std::function<std::string(int32_t)>& text);

// Add-rows: the proposed start row (1-based) for the menu's row; 20330 when a start row lies
// outside the table (or is not 1 on an empty one), else 0; the count lowered to what MaxRows
// leaves.
int32_t AddRowsProposedStart(int32_t menuRow, int32_t rowCount);
constexpr int32_t BadStartRow = 20330;
int32_t AddRowsStartError(int32_t startRow, int32_t rowCount);
int32_t AddRowsAllowedCount(int32_t count, int32_t rowCount, int32_t maxRows);
// count rows inserted together before the former row startRow (1-based); answers the rows
// inserted.
int32_t InsertRowsAt(InputDescriptor& descriptor, int32_t startRow, int32_t count);

// "Inserisce riga" at the menu's row, clamped to 0..RowCount (an empty table gives row -1).
bool InsertRowAtMenu(InputDescriptor& descriptor, int32_t menuRow);

// The series dialog's direction (0 rows, 1 columns) and which radios it offers: columns when
// the block has more rows than columns; one column forces columns, one row forces rows.
struct SeriesChoice {
    int32_t direction = 0;
    bool rowsOffered = false;
    bool columnsOffered = false;
};
SeriesChoice SeriesDirection(const GridBlock& block);

// The symmetric section on axis 1 (x), 2 (y) or 3 (both): the block's rows copied to the top,
// the table reshaped to 2n (4n) rows, then InputSymmetry. Answers 20339 when that passes
// MaxRows (the table stays as the copy left it), else 0.
constexpr int32_t TooManyRows = textcode::TooManyRows;
int32_t ApplySymmetry(MaskTable& table, const GridBlock& block, int32_t axis);

} // namespace ruv::pagerules
