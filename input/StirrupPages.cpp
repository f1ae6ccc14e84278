// The stirrup pages: the wizard of the stirrup list (type, dimensions, position, zones,
// drawing codes), their descriptors and the copy between the records of packet 5021 and the
// grid rows.
#include "core/records/StirrupRecord.h"
#include "input/InputProtocol.h"
#include "input/RecordList.h"
#include "input/RecordListWizard.h"
#include "input/Stirrups.h"
#include "model/CaptionCodes.h"
#include "model/PositionCodes.h"
#include "model/StirrupGeometry.h"
#include "model/TableIds.h"

#include <array>
#include <cstddef>
#include <vector>

namespace ruv {

namespace {

using recordlist::MoveBytes;
using recordlist::RowValue;
using recordlist::SetRowValue;

// Lays out the five stirrup wizard pages and moves their rows to and from the stirrup records.
// InputSTA_Mask takes a page's items and row size from layout() and adds the row count;
// InputSTA_Copy hands rows and records to copyRecord, which picks the copy for the page. Mode 1
// fills rows from records, the other mode reads them back. The byte sizes in layout() and the
// offsets in the copy functions describe the same packed row, so they must change together.
// InputSTA runs the pages as a wizard, and InstallStirrupPages registers the same two functions
// together with ControlSTA.
constexpr int32_t LengthUnit = 1101;
constexpr int32_t NoHelp = textcode::Blank;
constexpr int32_t LabelCaption = captioncode::StirrupLabel; // "Etichetta"
constexpr int32_t Records = StirrupRecord::MaxRecords;

constexpr std::array<int32_t, 5> StirrupWizardPages = {
    tableid::StirrupType, tableid::StirrupDimensions, tableid::StirrupPlacement,
    tableid::StirrupZones, tableid::StirrupDrawingCodes};

// Row offsets of the type page; the label's last 16 bytes and the record number lie outside
// the items.
namespace typerow {
constexpr int32_t Shape = 0;
constexpr int32_t Kind = 4;
constexpr int32_t Millimetres = 8;
constexpr int32_t Label = 12;
// The whole label takes 32 bytes from 12, so the record number starts at 44. The page's label item
// covers only bytes 12 to 27; the rest of the label and the number travel in the row unseen.
constexpr int32_t Number = 44;
constexpr int32_t Size = 48;
constexpr recordlist::TypeColumns Columns{Shape, Kind, Millimetres, Label, Number};
} // namespace typerow

// The three helpers fix the bytes each item takes in the row: 4 for an integer, 8 for a length, 8
// for a code. Item offsets are the running sum of these sizes.
ItemSpec integer(int32_t caption, int32_t help) {
    return {caption, help, 10, CellType::Int32, 4, 0, 0};
}
ItemSpec length(int32_t caption, int32_t help, int32_t control) {
    return {caption, help, 12, CellType::Real64, 8, LengthUnit, control};
}
ItemSpec code(int32_t caption, int32_t help) {
    return {caption, help, 10, CellType::Text16, 8, 0, 0};
}
// The label shown read-only; some pages show only its first 8 units.
ItemSpec label(int32_t bytes, int32_t help = NoHelp) {
    return {LabelCaption, help, 12, CellType::Text16, bytes, 0, Code(ControlCode::ReadOnly)};
}

recordlist::PageLayout layout(int32_t page) {
    const int32_t c = tableid::Stirrups;
    constexpr int32_t NonNegative = Code(ControlCode::NonNegative);
    switch (page) {
    // The disabled item has 0 bytes, so it takes no room in the row and the label item still lands
    // on typerow::Label, 12.
    case tableid::StirrupType:
        return {c,
                page,
                {},
                maskflag::OpenTable,
                typerow::Size,
                {integer(captioncode::StirrupType, 13331),
                 integer(captioncode::StructuralStirrup, 13332),
                 integer(captioncode::StirrupDiameter, 13333),
                 {textcode::Blank, NoHelp, 1, CellType::Int32, 0, 0, Code(ControlCode::Disabled)},
                 {LabelCaption, 13334, 12, CellType::Text16, 16, 0, 0}}};
    // 16 label bytes and three 8-byte lengths give the row size of 40.
    case tableid::StirrupDimensions:
        return {c,
                page,
                {page},
                maskflag::FixedTable,
                40,
                {label(16), length(captioncode::StirrupDimension, 13343, NonNegative),
                 length(12444, 13343, NonNegative), length(12445, 13343, NonNegative)}};
    // 32 label bytes, two integers, three 8-byte codes and three lengths: 32 + 8 + 24 + 24 = 88,
    // with the lengths starting at 64, where copyPosition expects them.
    case tableid::StirrupPlacement:
        return {c,
                page,
                {},
                maskflag::FixedTable,
                88,
                {label(32), integer(captioncode::StirrupSpanXY, 13335),
                 integer(captioncode::StirrupSpanZ, 13336),
                 code(captioncode::StirrupPositionXY, 13337),
                 code(captioncode::StirrupOriginZ, 13338), code(captioncode::ZoningOrigin, 13339),
                 length(captioncode::StirrupX, 13340, 0), length(captioncode::StirrupY, 13341, 0),
                 length(captioncode::StirrupDistanceZ, 13342, 0)}};
    // The row is 16 label bytes, 40 of lengths and 40 of spacings, 96 in all, which fits five
    // zones. The help ids from 13351 also run into those from 13356 after five, so a change of
    // MaxZones touches the row size, the ids and copyZones.
    case tableid::StirrupZones: {
        std::vector<ItemSpec> items{label(16)};
        for (int32_t z = 0; z < StirrupRecord::MaxZones; ++z) {
            items.push_back(length(captioncode::ZoneLength + z, 13351 + z, NonNegative));
        }
        // A separator without data: the spacings still start right after the lengths, at 16 + 40 =
        // 56.
        items.push_back(
            {textcode::Blank, NoHelp, 0, CellType::Text16, 0, 0, Code(ControlCode::Disabled)});
        for (int32_t z = 0; z < StirrupRecord::MaxZones; ++z) {
            items.push_back(length(captioncode::ZoneSpacing + z, 13356 + z, NonNegative));
        }
        return {c, page, {}, maskflag::FixedTable, 96, items};
    }
    case tableid::StirrupDrawingCodes:
        return {c,   page,
                {},  maskflag::FixedTable,
                160, {label(32), {12091, NoHelp, 64, CellType::Text16, 128, 0, 0}}};
    default:
        FatalStop("InputSTA_Mask");
    }
}

void copyType(std::byte* row, StirrupRecord& s, int32_t n, int32_t mode) {
    recordlist::MoveTypeColumns(row, s, n, typerow::Columns, mode);
    if (mode == 1) {
        return;
    }
    // The number of dimensions follows from the shape, so it is derived again each time the type
    // page is read back. copyDimensions relies on it to know which dimensions the shape uses.
    int32_t dimensions = 0;
    StaGetNumDim(s.shape, dimensions);
    s.dimensionCount = dimensions;
}

void copyDimensions(std::byte* row, StirrupRecord& s, int32_t mode) {
    // The clamp keeps a stored count outside the range from reaching past the dimensions array.
    const int32_t used = std::clamp(s.dimensionCount, 0, StirrupRecord::MaxDimensions);
    for (int32_t d = 0; d < StirrupRecord::MaxDimensions; ++d) {
        const int32_t at = 16 + 8 * d;
        if (mode == 1) {
            // Dimensions the shape doesn't use are shown as 0 and also stored as 0. With a count
            // of 2, the cell at 16 + 8 * 2 = 32 shows 0.0 whatever the record holds, and its value
            // is dropped on the way back.
            SetRowValue(row, at, d < used ? s.dimensions[d] : 0.0);
        } else {
            s.dimensions[d] = d < used ? RowValue<double>(row, at) : 0.0;
        }
    }
}

void copyPosition(std::byte* row, StirrupRecord& s, int32_t mode) {
    constexpr std::array<int32_t, 3> shifts = {StirrupRecord::PlacementShift,
                                               StirrupRecord::LongitudinalOriginShift,
                                               StirrupRecord::ZoneReferenceShift};
    recordlist::MovePositionCodes(row, s, shifts, mode, StaNumToCode, StaCodeToNum);
    // One move carries the three lengths of the page, so it needs x and the two doubles after it
    // to lie side by side in StirrupRecord.
    MoveBytes(row, 64, s, offsetof(StirrupRecord, x), 24, mode);
}

void copyZones(std::byte* row, StirrupRecord& s, int32_t mode) {
    MoveBytes(row, 16, s, offsetof(StirrupRecord, zoneLengths), 40, mode);
    MoveBytes(row, 56, s, offsetof(StirrupRecord, zoneSpacings), 40, mode);
    // Showing the page ends here, so the trimming below changes a record only when the rows are
    // read back.
    if (mode == 1) {
        return;
    }
    // The zones run up to the first length of 0; the later ones are dropped.
    int32_t zones = 0;
    // Lengths 1.2, 0.8, 0, 0.5, 0 give two zones; the 0.5 and its spacing are then cleared. The
    // bound is tested first, so a full list stops without reading past the array.
    while (zones < StirrupRecord::MaxZones && s.zoneLengths[zones] != 0.0) {
        ++zones;
    }
    s.zoneCount = zones;
    for (int32_t z = zones; z < StirrupRecord::MaxZones; ++z) {
        s.zoneLengths[z] = 0.0;
        s.zoneSpacings[z] = 0.0;
    }
}

void copyRecord(int32_t page, std::byte* row, StirrupRecord& s, int32_t n, int32_t mode) {
    if (page == tableid::StirrupType) {
        copyType(row, s, n, mode);
        return;
    }
    const bool shortLabel = page == tableid::StirrupDimensions || page == tableid::StirrupZones;
    // The label goes only from record to row on these pages. Copying it back from a page that
    // holds just 16 of its 32 bytes would damage the rest; it is edited on the type page.
    if (mode == 1) {
        MoveBytes(row, 0, s, offsetof(StirrupRecord, label), shortLabel ? 16 : 32, 1);
    }
    switch (page) {
    case tableid::StirrupDimensions:
        copyDimensions(row, s, mode);
        break;
    case tableid::StirrupPlacement:
        copyPosition(row, s, mode);
        break;
    case tableid::StirrupZones:
        copyZones(row, s, mode);
        break;
    default:
        MoveBytes(row, 32, s, offsetof(StirrupRecord, drawingCodes), 128, mode);
        break;
    }
}

} // namespace

void InputSTA_Mask(InputDescriptor& descriptor, int32_t page) {
    const int32_t rows = recordlist::StoredRecordCount<StirrupRecord>();
    // The type page is the open table where stirrups are added, so it gets room for the full
    // number of records. The other pages have one row for each stored record and no spare ones.
    BuildGridPage(descriptor, layout(page), rows, page == tableid::StirrupType ? Records : rows);
}

void InputSTA_Copy(InputDescriptor& descriptor, int32_t mode) {
    // The type page is named apart because its rows decide which records the list holds;
    // ReorderStaRows rebuilds the list from them.
    recordlist::CopyListRows<StirrupRecord>(descriptor, mode, tableid::StirrupType, ReorderStaRows,
                                            copyRecord);
}

void InputSTA(int32_t& confirmed) {
    const recordlist::ListWizard wizard{StirrupRecord::Packet, StirrupWizardPages, InputSTA_Mask,
                                        InputSTA_Copy, "InputSTA"};
    confirmed = recordlist::RunListWizard(wizard);
}

void InstallStirrupPages() {
    recordlist::InstallListFamily(tableid::Stirrups, InputSTA_Mask, InputSTA_Copy, ControlSTA);
}

} // namespace ruv
