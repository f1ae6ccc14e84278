// What the user may do on an open page and what each action does to the descriptor: the kind
// and editability of items, accepted edits, check-box and radio clicks, the row commands of
// the mask and the confirming buttons. Rows and items are 1-based.
#pragma once

#include "frontend/pagerules/ItemCodec.h"
#include "model/InputDescriptor.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace ruv::pagerules {

// The checks the actions run: the cell check after an edit or click (0 accept, 1 refuse, 2
// rebuild) and the page check on confirming (non-zero keeps the page open). The data side's
// InputCellControl and InputControl unless a program binds its own (the setup program does).
struct PageCallbacks {
    std::function<int32_t(InputDescriptor& descriptor, int32_t row, int32_t item)> cellControl;
    std::function<int32_t(InputDescriptor& descriptor)> control;
};
const PageCallbacks& DataSideCallbacks();

// How the parameter dialog shows an item.
enum class ItemKind {
    CheckBox,      // 501
    CheckBoxShown, // 502: grey when set, disabled when clear, never editable
    FirstRadio,    // 511
    NextRadio,     // 512
    Edit,          // any other code with a size
    TextLine,      // size 0: a caption line
};
ItemKind KindOfItem(const InputDescriptor& descriptor, int32_t item);

// An edit of the parameter page that takes typing: neither read-only nor disabled.
bool IsEditTypable(const InputDescriptor& descriptor, int32_t item);
// A grid cell that takes typing: code / 100 is 0 or 1 and the row exists.
bool IsCellEditable(const InputDescriptor& descriptor, int32_t row, int32_t item);

// The answer of InputCellControl after an action (0 accepted, 1 refused, 2 rebuild), or
// NotDone when the action was not possible.
constexpr int32_t NotDone = -1;

// A typed text: parsed into the cell, then checked by the data side. parse tells a refused
// text; answer is NotDone when the text was refused before the check.
struct EditOutcome {
    ParseResult parse;
    int32_t answer = NotDone;
};
EditOutcome AcceptItemText(InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                           int32_t item, std::string_view text,
                           const PageCallbacks& callbacks = DataSideCallbacks());

// A check box (501) takes its new state; a 502 box takes nothing.
int32_t ClickCheckBox(InputDescriptor& descriptor, int32_t item, bool checked,
                      const PageCallbacks& callbacks = DataSideCallbacks());
// A radio: its group (back to the nearest 511, forward over the 512 that follow) is zeroed,
// then the clicked one set.
int32_t ClickRadio(InputDescriptor& descriptor, int32_t item,
                   const PageCallbacks& callbacks = DataSideCallbacks());

// Rows may be added: the table is not fixed and below MaxRows (0: no limit).
bool CanInsertRows(const InputDescriptor& descriptor);
// "Inserisce riga": offered with MaskFlags 64; the new row stands at row (1..RowCount + 1).
bool InsertRowCommand(InputDescriptor& descriptor, int32_t row);
// The "+" button: a row after the last.
bool AppendRow(InputDescriptor& descriptor);
// "Elimina righe selezionate": offered with MaskFlags 128 on a table that is not fixed; the
// selected rows that exist are deleted, from the last up. Answers the rows deleted.
int32_t DeleteRows(InputDescriptor& descriptor, int32_t firstRow, int32_t lastRow);
// The row change itself, without the offer rules: a new buffer block into word 64, then
// InputInitialize (row, 2) while RowCount is still the old count, then RowCount + 1.
void InsertRow(InputDescriptor& descriptor, int32_t row);
void DeleteRow(InputDescriptor& descriptor, int32_t row);

// The selection a mask hands to InputSelection when it is confirmed with OK.
struct GridSelection {
    int32_t firstRow = 1;
    int32_t lastRow = 1;
    int32_t firstItem = 1;
    int32_t lastItem = 1;
    int32_t kind = 0;
};
// A button that ends the page (dialogresult codes). Annulla answers 2 at once; the others run
// InputControl (the mask first writes EndButton) and answer their code, or 0 while the check
// keeps the page open.
int32_t ConfirmPage(InputDescriptor& descriptor, int32_t button, bool mask,
                    const GridSelection& selection = {},
                    const PageCallbacks& callbacks = DataSideCallbacks());

} // namespace ruv::pagerules
