// Page actions on the descriptor and its row buffer. The row buffer is replaced, never grown
// in place, so that the block the caller frees after the dialog is always the current one.
#include "frontend/pagerules/PageRules.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "input/InputProtocol.h"

#include <algorithm>
#include <cstring>

namespace ruv::pagerules {

namespace {

int32_t controlOf(const InputDescriptor& d, int32_t item) {
    return ItemWord(d, inputword::ItemControls, item);
}

// The count is capped at MaxItems, so an ItemCount above that limit never lets an item number past
// it through.
bool itemExists(const InputDescriptor& d, int32_t item) {
    return item >= 1 && item <= std::min(d[inputword::ItemCount], inputword::MaxItems);
}

// Writes a four-byte flag into row 1, the row that both click functions hand to the cell check. An
// item without a cell, or one smaller than four bytes, is left alone, because the write would
// spill over its end.
void storeWord(InputDescriptor& d, int32_t item, int32_t value) {
    if (std::byte* cell = CellAddress(d, 1, item);
        cell && ItemWord(d, inputword::ItemSizes, item) >= 4) {
        std::memcpy(cell, &value, sizeof value);
    }
}

// A new block of count rows holding the rows of the old one as copy() places them.
template <class Place> void replaceRows(InputDescriptor& d, int32_t count, Place place) {
    // place() gets the old rows (null when there is no old block), the number of them that may be
    // read, and the new block. It must run while the old block is still allocated, and RowCount
    // must still be the old count; the caller changes it afterwards.
    const int32_t size = d[inputword::RowSize];
    int32_t block = 0;
    Allocate(block, std::max(count, 0) * size);
    int32_t old = d[inputword::RowBuffer];
    const std::byte* from = BlockAddress(old);
    std::byte* to = BlockAddress(block);
    // The block may hold fewer rows than RowCount claims: 100 bytes at 40 a row give 2 readable
    // rows, even with RowCount 3.
    const int32_t oldRows = from && size > 0 ? BlockSize(old) / size : 0;
    place(from, std::min(oldRows, d[inputword::RowCount]), to);
    d[inputword::RowBuffer] = block;
    if (old != 0) {
        Deallocate(old);
    }
}

} // namespace

// The static lives until the program ends, so the reference can serve as a default argument. Both
// answers start at 0, which counts as accepted when the check writes nothing.
const PageCallbacks& DataSideCallbacks() {
    static const PageCallbacks callbacks{[](InputDescriptor& d, int32_t row, int32_t item) {
                                             int32_t answer = 0;
                                             InputCellControl(d, row, item, answer);
                                             return answer;
                                         },
                                         [](InputDescriptor& d) {
                                             int32_t error = 0;
                                             InputControl(d, error);
                                             return error;
                                         }};
    return callbacks;
}

ItemKind KindOfItem(const InputDescriptor& descriptor, int32_t item) {
    // The control code decides first; the size matters only for codes outside these four.
    // Existence is not tested here, so callers pair this with itemExists.
    switch (controlOf(descriptor, item)) {
    case 501:
        return ItemKind::CheckBox;
    case 502:
        return ItemKind::CheckBoxShown;
    case 511:
        return ItemKind::FirstRadio;
    case 512:
        return ItemKind::NextRadio;
    default:
        return ItemWord(descriptor, inputword::ItemSizes, item) > 0 ? ItemKind::Edit
                                                                    : ItemKind::TextLine;
    }
}

bool IsEditTypable(const InputDescriptor& descriptor, int32_t item) {
    const int32_t control = controlOf(descriptor, item);
    return itemExists(descriptor, item) && KindOfItem(descriptor, item) == ItemKind::Edit &&
           !IsReadOnlyControl(control) && !IsDisabledControl(control);
}

bool IsCellEditable(const InputDescriptor& descriptor, int32_t row, int32_t item) {
    return itemExists(descriptor, item) && row >= 1 && row <= descriptor[inputword::RowCount] &&
           IsEditableControl(controlOf(descriptor, item));
}

// The check sees the cell as the parse left it, so it runs only after an accepted text; otherwise
// answer keeps its NotDone default.
EditOutcome AcceptItemText(InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                           int32_t item, std::string_view text, const PageCallbacks& callbacks) {
    EditOutcome outcome;
    outcome.parse = ParseItemText(descriptor, units, row, item, text);
    if (outcome.parse.accepted) {
        outcome.answer = callbacks.cellControl(descriptor, row, item);
    }
    return outcome;
}

int32_t ClickCheckBox(InputDescriptor& descriptor, int32_t item, bool checked,
                      const PageCallbacks& callbacks) {
    if (!itemExists(descriptor, item) || KindOfItem(descriptor, item) != ItemKind::CheckBox) {
        return NotDone;
    }
    storeWord(descriptor, item, checked ? 1 : 0);
    return callbacks.cellControl(descriptor, 1, item);
}

int32_t ClickRadio(InputDescriptor& descriptor, int32_t item, const PageCallbacks& callbacks) {
    const ItemKind kind = KindOfItem(descriptor, item);
    if (!itemExists(descriptor, item) ||
        (kind != ItemKind::FirstRadio && kind != ItemKind::NextRadio)) {
        return NotDone;
    }
    // The group is found from the clicked item outwards. With codes 511, 512, 512, 511 on items 1
    // to 4, a click on item 3 walks back to 1 and stays at 3 going forward, since item 4 starts
    // another group.
    int32_t first = item;
    while (first > 1 && KindOfItem(descriptor, first) == ItemKind::NextRadio) {
        --first;
    }
    const int32_t items = std::min(descriptor[inputword::ItemCount], inputword::MaxItems);
    int32_t last = item;
    while (last < items && KindOfItem(descriptor, last + 1) == ItemKind::NextRadio) {
        ++last;
    }
    // Clearing the whole group before setting the clicked item leaves one choice set by the time
    // the cell check reads the group.
    for (int32_t k = first; k <= last; ++k) {
        storeWord(descriptor, k, 0);
    }
    storeWord(descriptor, item, 1);
    return callbacks.cellControl(descriptor, 1, item);
}

bool CanInsertRows(const InputDescriptor& descriptor) {
    const int32_t maxRows = descriptor[inputword::MaxRows];
    return (descriptor[inputword::MaskFlags] & maskflag::Fixed) == 0 &&
           !(maxRows > 0 && descriptor[inputword::RowCount] >= maxRows);
}

// Applies no offer rules, so callers test CanInsertRows first. The position is clamped: with 3
// rows, row 0 becomes 1 and row 9 becomes 4, which appends.
void InsertRow(InputDescriptor& descriptor, int32_t row) {
    const int32_t count = descriptor[inputword::RowCount];
    const int32_t at = std::clamp(row, 1, count + 1);
    const auto size = static_cast<std::size_t>(descriptor[inputword::RowSize]);
    // With 3 rows and at = 2, row 1 goes to offset 0 and rows 2 and 3 go to offset 2 * size,
    // leaving the slot at offset size for the new row. When appending, there is no tail to move.
    replaceRows(descriptor, count + 1, [&](const std::byte* from, int32_t rows, std::byte* to) {
        const auto before = static_cast<std::size_t>(std::min(at - 1, rows));
        if (from && before > 0) {
            std::memcpy(to, from, before * size);
        }
        if (from && rows > at - 1) {
            std::memcpy(to + static_cast<std::size_t>(at) * size, from + before * size,
                        static_cast<std::size_t>(rows - (at - 1)) * size);
        }
    });
    // The copies above write nothing into row at, so it is initialised here, once the new block is
    // in RowBuffer.
    InputInitialize(descriptor, at, 2);
    descriptor[inputword::RowCount] = count + 1;
}

void DeleteRow(InputDescriptor& descriptor, int32_t row) {
    const int32_t count = descriptor[inputword::RowCount];
    if (row < 1 || row > count) {
        return;
    }
    const auto size = static_cast<std::size_t>(descriptor[inputword::RowSize]);
    // With 4 rows and row = 2, row 1 stays in place and rows 3 and 4 move from offset 2 * size to
    // offset size. Deleting the last row copies no tail.
    replaceRows(descriptor, count - 1, [&](const std::byte* from, int32_t rows, std::byte* to) {
        if (!from) {
            return;
        }
        const auto before = static_cast<std::size_t>(std::min(row - 1, rows));
        std::memcpy(to, from, before * size);
        if (rows > row) {
            std::memcpy(to + before * size, from + static_cast<std::size_t>(row) * size,
                        static_cast<std::size_t>(rows - row) * size);
        }
    });
    // Lowered only now, because replaceRows limits the copy by RowCount; lowering it earlier would
    // lose the last row.
    descriptor[inputword::RowCount] = count - 1;
}

bool InsertRowCommand(InputDescriptor& descriptor, int32_t row) {
    if ((descriptor[inputword::MaskFlags] & maskflag::Insert) == 0 || !CanInsertRows(descriptor)) {
        return false;
    }
    InsertRow(descriptor, row);
    return true;
}

// Unlike InsertRowCommand, this does not ask for the Insert flag; only the fixed flag and MaxRows
// can stop it.
bool AppendRow(InputDescriptor& descriptor) {
    if (!CanInsertRows(descriptor)) {
        return false;
    }
    InsertRow(descriptor, descriptor[inputword::RowCount] + 1);
    return true;
}

int32_t DeleteRows(InputDescriptor& descriptor, int32_t firstRow, int32_t lastRow) {
    const int32_t flags = descriptor[inputword::MaskFlags];
    if ((flags & maskflag::Delete) == 0 || (flags & maskflag::Fixed) != 0) {
        return 0;
    }
    int32_t deleted = 0;
    // Going from the last row up keeps the numbers of the rows still to delete valid; deleting row
    // 2 first would turn row 3 into row 2. With 5 rows and a selection of 4 to 7, rows 7 and 6 are
    // skipped and the answer is 2.
    for (int32_t row = lastRow; row >= std::max(firstRow, 1); --row) {
        if (row <= descriptor[inputword::RowCount]) {
            DeleteRow(descriptor, row);
            ++deleted;
        }
    }
    return deleted;
}

// Cancel leaves before anything is written or checked. EndButton is set ahead of the page check so
// that the check can read it, and it stays set when the check keeps the page open. The selection
// is handed over only for OK on a mask, after the check has passed.
int32_t ConfirmPage(InputDescriptor& descriptor, int32_t button, bool mask,
                    const GridSelection& selection, const PageCallbacks& callbacks) {
    if (button == dialogresult::Cancel) {
        return dialogresult::Cancel;
    }
    if (mask) {
        descriptor[inputword::EndButton] = button;
    }
    if (callbacks.control(descriptor) != 0) {
        return 0;
    }
    if (mask && button == dialogresult::Ok) {
        InputSelection(descriptor, selection.firstRow, selection.lastRow, selection.firstItem,
                       selection.lastItem, selection.kind);
    }
    return button;
}

} // namespace ruv::pagerules
