// The words of an InputDescriptor (core/InputDescriptorWords.h), the codes its items use
// (storage type, behaviour), the mask flags and the dialog flags and answers, with small
// bounded accessors. Every page builder, callback, dialog and report writer reads the record
// through these names.
#pragma once

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/InputDescriptorWords.h"
#include "core/TextCodes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ruv {

// Storage of one item.
enum class CellType : int32_t {
    RowNumber = 0, // report tables only
    Int8 = 11,
    Int16 = 12,
    Int32 = 13,
    Bool8 = 21,
    Bool16 = 22,
    Bool32 = 23, // check boxes and radio buttons
    Real32 = 33,
    Real64 = 34,
    Text8 = 40,  // Windows-1252, blank- or zero-padded
    Text16 = 50, // UTF-16
};

// Behaviour of one item; codes inside a hundred share its meaning (see the group helpers).
enum class ControlCode : int32_t {
    Editable = 0,
    NonZero = 100,
    NonNegative = 101,
    Positive = 102,
    NonPositive = 103,
    Negative = 104,
    Unchecked = 111,
    Code012 = 131, // a 4-byte code 0, 1 or 2
    EveryKey = 199,
    ReadOnly = 200, // 200-202 also give a new grid row the default 0, 1 or 2
    ReadOnlyOne = 201,
    ReadOnlyTwo = 202,
    Disabled = 300,
    CheckBox = 501,
    CheckBoxShown = 502, // shown, never editable
    FirstRadio = 511,
    NextRadio = 512,
};

constexpr int32_t Code(CellType type) {
    return static_cast<int32_t>(type);
}
constexpr int32_t Code(ControlCode control) {
    return static_cast<int32_t>(control);
}

// Hundreds of a control code: 0 and 1 editable, 2 read-only, 3 disabled, 4 and 5 accepted
// by the cell check (5: check boxes and radios).
constexpr int32_t ControlGroup(int32_t control) {
    return control / 100;
}
constexpr bool IsReadOnlyControl(int32_t control) {
    return ControlGroup(control) == 2;
}
constexpr bool IsDisabledControl(int32_t control) {
    return ControlGroup(control) == 3;
}
// Editable in the grid (and an editable edit of the parameter page).
constexpr bool IsEditableControl(int32_t control) {
    return control >= 0 && ControlGroup(control) <= 1;
}
// The codes a page may use; anything else is refused at the first edit.
constexpr bool IsKnownControl(int32_t control) {
    return control == 0 || (control >= 100 && control <= 104) ||
           (control >= 111 && control <= 113) || control == 131 || control == 199 ||
           (control >= 200 && control <= 599);
}

// Bytes of the value of a type (0 for types without one, the whole item for texts).
constexpr int32_t CellValueBytes(int32_t type) {
    switch (type) {
    case 11:
    case 21:
        return 1;
    case 12:
    case 22:
        return 2;
    case 13:
    case 23:
    case 33:
        return 4;
    case 34:
        return 8;
    default:
        return 0;
    }
}
constexpr bool IsTextType(int32_t type) {
    return type == Code(CellType::Text8) || type == Code(CellType::Text16);
}
constexpr bool IsRealType(int32_t type) {
    return type == Code(CellType::Real32) || type == Code(CellType::Real64);
}
constexpr bool IsKnownCellType(int32_t type) {
    return CellValueBytes(type) > 0 || IsTextType(type) || type == Code(CellType::RowNumber);
}

// MaskFlags bits and the values in use.
namespace maskflag {
constexpr int32_t RowNumbers = 1;
constexpr int32_t Fixed = 2;
constexpr int32_t TableReport = 4;
constexpr int32_t Symmetry = 8;
constexpr int32_t BlankLine = 16;
constexpr int32_t FillSeries = 32;
constexpr int32_t Insert = 64;
constexpr int32_t Delete = 128;
constexpr int32_t FixedTable = 39; // row numbers, fixed, table report, fill and series
constexpr int32_t OpenTable = 229; // row numbers, table report, fill and series, insert, delete
} // namespace maskflag

// Call flags of ShowInputDialog and ShowMaskDialog.
namespace dialogflag {
constexpr int32_t OkCancel = 1; // clear: the wizard buttons
constexpr int32_t Always = 2;
constexpr int32_t Back = 4;
constexpr int32_t Next = 8;
constexpr int32_t Finish = 16;
constexpr int32_t PrintMode = 32;
constexpr int32_t Refresh = 64;
constexpr int32_t Simple = OkCancel | Always;
} // namespace dialogflag

// Answers of the dialogs (and the EndButton codes of the mask).
namespace dialogresult {
constexpr int32_t Ok = 1;
constexpr int32_t Cancel = 2;
constexpr int32_t Back = 3;
constexpr int32_t Next = 4;
constexpr int32_t Finish = 5;
constexpr int32_t MaskRefresh = 6;
constexpr int32_t PageRefresh = 7;
} // namespace dialogresult

// Item k (1-based) of a per-item array; 0 outside 1..MaxItems.
inline int32_t ItemWord(const InputDescriptor& d, int32_t base, int32_t item) {
    if (item < 1 || item > inputword::MaxItems) {
        return 0;
    }
    return d[static_cast<std::size_t>(base + item - 1)];
}
inline void SetItemWord(InputDescriptor& d, int32_t base, int32_t item, int32_t value) {
    if (item >= 1 && item <= inputword::MaxItems) {
        d[static_cast<std::size_t>(base + item - 1)] = value;
    }
}

// Byte offset of item k (1-based) in a row: the sum of the sizes of items 1..k-1; -1 when a
// size before it is negative.
inline int64_t ItemOffset(const InputDescriptor& d, int32_t item) {
    int64_t offset = 0;
    for (int32_t k = 1; k < item && k <= inputword::MaxItems; ++k) {
        const int32_t size = ItemWord(d, inputword::ItemSizes, k);
        if (size < 0) {
            return -1;
        }
        offset += size;
    }
    return offset;
}

// Row r (1-based) of the row buffer, or nullptr when the row does not lie wholly inside the
// block that word 64 names (so a damaged count never leads a read past it).
inline std::byte* RowAddress(const InputDescriptor& d, int32_t row) {
    const int32_t block = d[inputword::RowBuffer];
    std::byte* base = BlockAddress(block);
    const int64_t size = d[inputword::RowSize];
    if (!base || row < 1 || size <= 0) {
        return nullptr;
    }
    const int64_t start = (int64_t{row} - 1) * size;
    if (start + size > BlockSize(block)) {
        return nullptr;
    }
    return base + start;
}

// The bytes of item k of row r, or nullptr when they do not lie inside the row and the block.
inline std::byte* CellAddress(const InputDescriptor& d, int32_t row, int32_t item) {
    std::byte* rowStart = RowAddress(d, row);
    const int64_t offset = ItemOffset(d, item);
    const int32_t size = ItemWord(d, inputword::ItemSizes, item);
    if (!rowStart || offset < 0 || size < 0 || offset + size > d[inputword::RowSize]) {
        return nullptr;
    }
    return rowStart + offset;
}

// Row r (1-based) as a packed record: zeros (and no write) when the row is not wholly inside
// the buffer or is shorter than the record.
template <class Row> Row ReadPageRow(const InputDescriptor& d, int32_t row = 1) {
    Row value{};
    const std::byte* at = RowAddress(d, row);
    if (at && d[inputword::RowSize] >= static_cast<int32_t>(sizeof value)) {
        std::memcpy(&value, at, sizeof value);
    }
    return value;
}
template <class Row>
void WritePageRow(const InputDescriptor& d, const Row& value, int32_t row = 1) {
    std::byte* at = RowAddress(d, row);
    if (at && d[inputword::RowSize] >= static_cast<int32_t>(sizeof value)) {
        std::memcpy(at, &value, sizeof value);
    }
}

// One item as a builder writes it (item 1-based).
struct ItemSpec {
    int32_t caption = 0;
    int32_t help = textcode::Blank;
    int32_t width = 0;
    CellType type = CellType::Text16;
    int32_t size = 0;
    int32_t unit = 0;
    int32_t control = 0;
};
inline void SetItem(InputDescriptor& d, int32_t item, const ItemSpec& spec) {
    SetItemWord(d, inputword::ItemCaptionIds, item, spec.caption);
    SetItemWord(d, inputword::ItemHelpIds, item, spec.help);
    SetItemWord(d, inputword::ItemWidths, item, spec.width);
    SetItemWord(d, inputword::ItemTypes, item, Code(spec.type));
    SetItemWord(d, inputword::ItemSizes, item, spec.size);
    SetItemWord(d, inputword::ItemUnits, item, spec.unit);
    SetItemWord(d, inputword::ItemControls, item, spec.control);
}

} // namespace ruv
