// The bar pages: the wizard of the bar list (type, dimensions, segment codes, position,
// anchorage, drawing codes) and the transverse-position page alone, their descriptors and the
// copy between the records of packet 5011 and the grid rows.
#include "core/records/RebarRecord.h"
#include "input/Bars.h"
#include "input/InputProtocol.h"
#include "input/RecordList.h"
#include "input/RecordListWizard.h"
#include "model/BarGeometry.h"
#include "model/CaptionCodes.h"
#include "model/PositionCodes.h"
#include "model/TableIds.h"

#include <array>
#include <cstddef>
#include <vector>

namespace ruv {

namespace {

using recordlist::MoveBytes;
using recordlist::RowValue;
using recordlist::SetRowValue;

// Every item made by length() carries this unit code; integers, codes and labels carry 0.
constexpr int32_t LengthUnit = 1101;
constexpr int32_t NoHelp = textcode::Blank;
constexpr int32_t LabelCaption = captioncode::BarLabel; // "Etichetta"
constexpr int32_t LabelHelp = 13234;
constexpr int32_t Records = RebarRecord::MaxRecords;
constexpr int32_t SecondTitleAnchorage = 11062;

// The type page stands first: copying it back sets the dimension and vertex counts on which the
// dimensions page and the segment check rely.
constexpr std::array<int32_t, 6> BarWizardPages = {
    tableid::BarType,      tableid::BarDimensions, tableid::BarSegmentCodes,
    tableid::BarPlacement, tableid::BarAnchorage,  tableid::BarDrawingCodes};
constexpr std::array<int32_t, 1> TransversePages = {tableid::BarTransverse};

// Row offsets of the type page; the label's 32 bytes and the record number lie outside the
// items after the first 16 bytes of the label.
namespace typerow {
constexpr int32_t Shape = 0;
constexpr int32_t Kind = 4;
constexpr int32_t Bars = 8;
constexpr int32_t Millimetres = 12;
constexpr int32_t Label = 16;
constexpr int32_t Number = 48;
// Four integers of 4 bytes, the label's 32 and the record number's 4 make 52. Moving a column
// means changing these offsets and the item list of layout() together.
constexpr int32_t Size = 52;
constexpr recordlist::TypeColumns Columns{Shape, Kind, Millimetres, Label, Number};
} // namespace typerow
// The label leads every other page's row.
constexpr int32_t LabelBytes = 32;

ItemSpec integer(int32_t caption, int32_t help, int32_t width = 10, int32_t control = 0) {
    return {caption, help, width, CellType::Int32, 4, 0, control};
}
// Eight bytes for each length, the step by which copyValues walks the row.
ItemSpec length(int32_t caption, int32_t help, int32_t width, int32_t control) {
    return {caption, help, width, CellType::Real64, 8, LengthUnit, control};
}
ItemSpec code(int32_t caption, int32_t help) {
    return {caption, help, 10, CellType::Text16, 8, 0, 0};
}
// Read-only, because the label is edited on the type page alone; copyRecord accordingly never
// takes it back from another page.
ItemSpec label(int32_t width = 10, int32_t help = LabelHelp) {
    return {
        LabelCaption, help, width, CellType::Text16, LabelBytes, 0, Code(ControlCode::ReadOnly)};
}

// Describes each page's row. The items follow one another without gaps, so their order and sizes
// must agree with the fixed offsets in copyRecord and its helpers, and the row size must cover
// them.
recordlist::PageLayout layout(int32_t page) {
    const int32_t c = tableid::Bars;
    switch (page) {
    case tableid::BarType:
        // The one open table, since records are added here. The disabled column has 0 bytes and
        // moves nothing, so the label item begins at offset 16 and shows the first 16 of its 32
        // bytes.
        return {c,
                page,
                {},
                maskflag::OpenTable,
                typerow::Size,
                {integer(captioncode::BarType, 13231),
                 integer(captioncode::StructuralBar, 13229),
                 integer(captioncode::BarCount, 13232),
                 integer(captioncode::BarDiameter, 13233),
                 {textcode::Blank, NoHelp, 1, CellType::Int32, 0, 0, Code(ControlCode::Disabled)},
                 {LabelCaption, LabelHelp, 12, CellType::Text16, 16, 0, 0}}};
    case tableid::BarDimensions: {
        std::vector<ItemSpec> items{label()};
        for (int32_t d = 0; d < RebarRecord::MaxDimensions; ++d) {
            items.push_back(
                length(captioncode::BarDimension + d, 13251, 10, Code(ControlCode::NonNegative)));
        }
        // The label's 32 bytes and nine dimensions of 8 bytes make 104.
        return {c, page, {page}, maskflag::FixedTable, 104, items};
    }
    case tableid::BarSegmentCodes: {
        std::vector<ItemSpec> items{
            label(8), integer(captioncode::BarType, 13231, 8, Code(ControlCode::ReadOnly))};
        for (int32_t s = 0; s < RebarRecord::MaxShapeSegments; ++s) {
            items.push_back(integer(12281 + s, 13230, 5));
        }
        // The label takes 32 bytes and the shape 4, so the segment codes begin at 36 and fill the
        // remaining 64.
        return {c, page, {page}, maskflag::FixedTable, 100, items};
    }
    case tableid::BarPlacement:
        // After the label come two integers (32 to 39) and three codes of 8 bytes (40 to 63). The
        // distances therefore lie at 64 and 72, where copyPosition expects them, and the row ends
        // at 80.
        return {c,
                page,
                {page},
                37,
                80,
                {label(), integer(captioncode::BarSpanY, 13235),
                 integer(captioncode::BarSpanZ, 13236), code(captioncode::BarOriginY, 13237),
                 code(captioncode::BarOriginZ, 13238), code(captioncode::BarShapeOrigin, 13239),
                 length(captioncode::BarDistanceY, 13240, 12, 0),
                 length(captioncode::BarDistanceZ, 13241, 12, 0)}};
    case tableid::BarAnchorage:
        // The four lengths are moved as one block of 32 bytes, so the columns must keep the order
        // of the record's fields: the start's pair, then the end's.
        return {c,
                page,
                {page, SecondTitleAnchorage},
                maskflag::FixedTable,
                64,
                {label(),
                 length(captioncode::UnanchoredLength, 13244, 12, Code(ControlCode::NonNegative)),
                 length(captioncode::AnchorageLength, 13246, 12, Code(ControlCode::NonNegative)),
                 length(captioncode::UnanchoredLength, 13245, 12, Code(ControlCode::NonNegative)),
                 length(captioncode::AnchorageLength, 13247, 12, Code(ControlCode::NonNegative))}};
    case tableid::BarTransverse: {
        std::vector<ItemSpec> items{label()};
        for (int32_t k = 0; k < RebarRecord::MaxBars; ++k) {
            items.push_back(length(captioncode::BarAbscissa + k, 13252, 8, 0));
        }
        // The label's 32 bytes and nineteen positions of 8 bytes make 184.
        return {c, page, {page}, maskflag::FixedTable, 184, items};
    }
    case tableid::BarDrawingCodes:
        return {c,      page,
                {page}, maskflag::FixedTable,
                160,    {label(12, NoHelp), {12081, NoHelp, 64, CellType::Text16, 128, 0, 0}}};
    default:
        FatalStop("InputARM_Mask");
    }
}

// The stored count is bounded before copyValues uses it, so a damaged record cannot lead the copy
// past the array.
int32_t dimensionCount(const RebarRecord& r) {
    return std::clamp(r.dimensionCount, 0, RebarRecord::MaxDimensions);
}
int32_t barCount(const RebarRecord& r) {
    return std::clamp(r.barCount, 0, RebarRecord::MaxBars);
}

// Mode 1 fills the row from the record; otherwise the record is filled from the row, here and in
// the other copy functions.
void copyType(std::byte* row, RebarRecord& r, int32_t n, int32_t mode) {
    recordlist::MoveTypeColumns(row, r, n, typerow::Columns, mode);
    if (mode == 1) {
        SetRowValue(row, typerow::Bars, r.barCount);
        return;
    }
    // The shape may have been changed on the page, so the counts that depend on it are set anew on
    // every copy back.
    r.barCount = RowValue<int32_t>(row, typerow::Bars);
    // An unknown shape has no counts; the type check reports it.
    r.dimensionCount = 0;
    r.vertexCount = 0;
    // ArmGetNumDim is asked only about a valid shape; for any other the zeros above remain.
    if (recordlist::ValidShape(r)) {
        int32_t dimensions = 0, vertices = 0;
        ArmGetNumDim(r.shape, dimensions, vertices);
        r.dimensionCount = dimensions;
        r.vertexCount = vertices;
    }
}

// Dimensions D1-D9 or positions X1-X19: the first used values, the others shown 0 and stored 0.
void copyValues(std::byte* row, RebarRecord& r, std::size_t field, int32_t all, int32_t used,
                int32_t mode) {
    for (int32_t k = 0; k < all; ++k) {
        // The values follow the label: the third one (k = 2) lies at 32 + 16 = 48 in the row.
        const int32_t at = LabelBytes + 8 * k;
        const std::size_t offset = field + 8 * static_cast<std::size_t>(k);
        if (k < used) {
            MoveBytes(row, at, r, offset, 8, mode);
        } else if (mode == 1) {
            // The row gets a 0 instead of what the record holds, so leftovers of an earlier shape
            // or a larger bar count are not shown.
            SetRowValue(row, at, 0.0);
        } else {
            // With 3 of 9 dimensions used, the last six are overwritten with 0 on the way back.
            // The field is known only by its byte offset, hence the memcpy.
            const double zero = 0.0;
            std::memcpy(reinterpret_cast<std::byte*>(&r) + offset, &zero, 8);
        }
    }
}

void copyPosition(std::byte* row, RebarRecord& r, int32_t mode) {
    constexpr std::array<int32_t, 3> shifts = {RebarRecord::VerticalOriginShift,
                                               RebarRecord::LongitudinalOriginShift,
                                               RebarRecord::ReferencePointShift};
    // Must come before the sign is worked out: on the way back it stores the codes just typed, and
    // the sign has to follow those.
    recordlist::MovePositionCodes(row, r, shifts, mode, ArmNumToCode, ArmCodeToNum);
    // The bottom edge measures upwards on the page. The sign follows the code of the same row
    // (stored or typed), so that copying the same rows back twice stores the same value.
    const bool bottom =
        recordlist::PositionField(r.positionCodes, RebarRecord::VerticalOriginShift) ==
        RebarRecord::VerticalOriginBottom;
    // From the bottom edge a stored -0.05 is shown as 0.05, and a typed 0.05 is stored as -0.05;
    // for the other origins the value passes unchanged.
    const double sign = bottom ? -1.0 : 1.0;
    if (mode == 1) {
        SetRowValue(row, 64, sign * r.verticalDistance);
    } else {
        r.verticalDistance = sign * RowValue<double>(row, 64);
    }
    MoveBytes(row, 72, r, offsetof(RebarRecord, longitudinalDistance), 8, mode);
}

void copyRecord(int32_t page, std::byte* row, RebarRecord& r, int32_t n, int32_t mode) {
    // The type page has a row layout of its own with an editable label, so it leaves before the
    // common label copy, which would write over its first columns.
    if (page == tableid::BarType) {
        copyType(row, r, n, mode);
        return;
    }
    if (mode == 1) {
        MoveBytes(row, 0, r, offsetof(RebarRecord, label), LabelBytes, 1);
    }
    switch (page) {
    case tableid::BarDimensions:
        copyValues(row, r, offsetof(RebarRecord, dimensions), RebarRecord::MaxDimensions,
                   dimensionCount(r), mode);
        break;
    case tableid::BarSegmentCodes:
        // The shape is shown for orientation and is not taken back, since changing it here would
        // leave the record's counts behind.
        if (mode == 1) {
            SetRowValue(row, 32, r.shape);
        }
        MoveBytes(row, 36, r, offsetof(RebarRecord, segmentCodes),
                  4 * RebarRecord::MaxShapeSegments, mode);
        break;
    case tableid::BarPlacement:
        copyPosition(row, r, mode);
        break;
    case tableid::BarAnchorage:
        MoveBytes(row, 32, r, offsetof(RebarRecord, startNotCounted), 32, mode);
        break;
    case tableid::BarTransverse:
        copyValues(row, r, offsetof(RebarRecord, transversePositions), RebarRecord::MaxBars,
                   barCount(r), mode);
        break;
    default:
        // Serves the drawing-codes page and any page number not named above; InputARM_Mask has
        // already passed the page through layout(), which stops on unknown ones.
        MoveBytes(row, 32, r, offsetof(RebarRecord, drawingCodes), 128, mode);
        break;
    }
}

} // namespace

void InputARM_Mask(InputDescriptor& descriptor, int32_t page) {
    const int32_t rows = recordlist::StoredRecordCount<RebarRecord>();
    // The type page passes the greatest number of records, leaving room for new ones. The other
    // pages pass the stored count, as their rows belong to existing records.
    BuildGridPage(descriptor, layout(page), rows, page == tableid::BarType ? Records : rows);
}

void InputARM_Copy(InputDescriptor& descriptor, int32_t mode) {
    recordlist::CopyListRows<RebarRecord>(descriptor, mode, tableid::BarType, ReorderArmRows,
                                          copyRecord);
}

void InputARM(int32_t mode, int32_t& confirmed) {
    // Cleared before anything else, so the caller never reads an old value as a confirmation.
    confirmed = 0;
    if (mode != 1 && mode != 2) {
        FatalStop("InputARM");
    }
    // Mode 1 runs the wizard and mode 2 the transverse page alone. The two arrays differ in size
    // and so in type, which is why both branches are turned into spans.
    const recordlist::ListWizard wizard{RebarRecord::Packet,
                                        mode == 1 ? std::span<const int32_t>(BarWizardPages)
                                                  : std::span<const int32_t>(TransversePages),
                                        InputARM_Mask, InputARM_Copy, "InputARM"};
    confirmed = recordlist::RunListWizard(wizard);
}

// Registers the mask, copy and check functions under the bar list's table number, the same number
// layout() writes into each page.
void InstallBarPages() {
    recordlist::InstallListFamily(tableid::Bars, InputARM_Mask, InputARM_Copy, ControlARM);
}

} // namespace ruv
