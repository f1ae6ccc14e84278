// The model-table masks, the member-properties flag page and the station list.
#include "input/ModelPages.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"
#include "input/InputProtocol.h"
#include "input/PacketMasks.h"
#include "input/PageCells.h"
#include "input/SectionAtStation.h"
#include "model/CaptionCodes.h"
#include "model/SectionGeometry.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <vector>

namespace ruv {

namespace {

// Shows the tables of the beam model as masks over their packets, each table described by a
// constant ModelTable with its caption, packet, row length, titles and columns. runModelTable
// turns such a description into a descriptor and hands it to RunPacketMask, which shows the mask
// and stores the rows on OK; the six table routines differ only in the description and the stop
// name they pass. InputFlagDati instead edits one flag of the document block through flagCopy, and
// InputSezArmSelect lists the stations of the spans and passes the chosen one to InputSezArm.
constexpr int32_t Blank = textcode::Blank;
constexpr int32_t IntegerWidth = 8;
constexpr int32_t ConstantsWidth = 10;
constexpr int32_t RealWidth = 12;
constexpr int32_t ReadOnly = 200;
// Used both to number the list entries and to split a choice back into span and station, so the
// two directions stay inverse to each other.
constexpr int32_t StationsPerSpan = 81;
// Length of one list entry in char16_t units, not bytes; entries lie at this fixed stride.
constexpr int32_t EntryUnits = 80;

// The width comes before the help text, so a column with a help text must spell out its width too,
// as ComponentY does.
ItemSpec integer(int32_t caption, int32_t size, int32_t control, int32_t width = IntegerWidth,
                 int32_t help = Blank) {
    return {caption, help, width, CellType::Int32, size, 0, control};
}
ItemSpec real(int32_t caption, int32_t size, int32_t unit, int32_t control) {
    return {caption, Blank, RealWidth, CellType::Real64, size, unit, control};
}

struct ModelTable {
    int32_t page;
    int32_t packet;
    // Length of a row in the packet and in the mask alike. The item sizes of each table below add
    // up to it, and must go on doing so when a column changes.
    int32_t rowBytes;
    std::vector<int32_t> titles;
    std::vector<ItemSpec> items;
};

// The row count is taken from the packet before RunPacketMask runs, because the buffer is
// allocated and filled by the RowCount word.
int32_t runModelTable(const ModelTable& table, const char* routine) {
    InputDescriptor d{};
    d[inputword::CaptionId] = table.page;
    for (std::size_t t = 0; t < table.titles.size(); ++t) {
        d[inputword::TitleIds + t] = table.titles[t];
    }
    d[inputword::TitleCount] = static_cast<int32_t>(table.titles.size());
    d[inputword::MaskFlags] = maskflag::FixedTable;
    d[inputword::RowSize] = table.rowBytes;
    d[inputword::ItemCount] = static_cast<int32_t>(table.items.size());
    for (std::size_t i = 0; i < table.items.size(); ++i) {
        SetItem(d, static_cast<int32_t>(i + 1), table.items[i]);
    }
    // With null converters the rows travel byte for byte, so the bytes beyond a column's value go
    // back to the packet with the rest.
    const PacketMaskRows rows{table.packet, table.rowBytes, nullptr, nullptr};
    d[inputword::RowCount] = PacketMaskRowCount(rows);
    // The limit equals the present count, which leaves the table no room for added rows.
    d[inputword::MaxRows] = d[inputword::RowCount];
    return RunPacketMask(d, rows, routine);
}

const ModelTable NodeTable = {tableid::Nodes,
                              NodeRecord::Packet,
                              20,
                              {},
                              {integer(captioncode::NodeNumber, 4, ReadOnly),
                               real(61080, 8, 1101, ReadOnly), real(61081, 8, 1101, ReadOnly)}};
// 4 + 8 + 4 makes the 16 bytes: ComponentY is an Int32 in an 8-byte item, so four of its bytes lie
// past the integer.
const ModelTable RestraintTable = {tableid::Restraints,
                                   NodeRestraint::Packet,
                                   16,
                                   {captioncode::RestraintLegend, captioncode::RestraintFree,
                                    captioncode::RestraintFixed, captioncode::RestraintYielding},
                                   {integer(captioncode::NodeNumber, 4, ReadOnly),
                                    integer(captioncode::ComponentY, 8, 131, IntegerWidth, 61097),
                                    integer(captioncode::ComponentXX, 4, 131)}};
const ModelTable SpringTable = {tableid::SpringIncidences,
                                SpringRecord::Packet,
                                20,
                                {},
                                {integer(captioncode::SpringCode, 4, ReadOnly),
                                 integer(61082, 8, ReadOnly),
                                 integer(61083, 8, ReadOnly, ConstantsWidth)}};
// The 20-byte first item holds only an Int32 node number; its size brings the row to 28 bytes with
// the 8 of the stiffness.
const ModelTable SpringConstantTable = {tableid::SpringConstants,
                                        SpringConstants::Packet,
                                        28,
                                        {61095},
                                        {integer(captioncode::NodeNumber, 20, ReadOnly),
                                         real(captioncode::SpringStiffness, 8, 1408, 101)}};
const ModelTable MemberTable = {tableid::MemberIncidences,
                                MemberRecord::Packet,
                                28,
                                {},
                                {integer(61084, 4, ReadOnly), integer(61085, 4, ReadOnly),
                                 integer(61086, 4, ReadOnly), integer(61087, 8, ReadOnly),
                                 integer(61083, 4, ReadOnly, ConstantsWidth),
                                 integer(61088, 4, ReadOnly, ConstantsWidth)}};
// 4 + 5 x 8 + 16 makes the 60 bytes; the last item is a Real64 with eight more bytes behind it.
const ModelTable MemberPropsTable = {tableid::MemberProperties,
                                     MemberProps::Packet,
                                     60,
                                     {},
                                     {integer(captioncode::MemberNumber, 4, ReadOnly),
                                      real(61089, 8, 1102, 102), real(61090, 8, 1105, 102),
                                      real(61091, 8, -1300, 101), real(61092, 8, 1406, 102),
                                      real(61093, 8, 1406, 102), real(61094, 16, 1405, 101)}};

// The copy callback of the flag page: mode 1 fills the check box from the document, mode 2 reads
// it back, another mode does nothing. Both ways the value is reduced to 0 or 1.
void flagCopy(InputDescriptor& d, int32_t mode) {
    if (mode == 1) {
        SetCellValue<int32_t>(d, 1, Document().block.AutoMemberProps != 0 ? 1 : 0);
    } else if (mode == 2) {
        Document().block.AutoMemberProps = CellFlag(d, 1) ? 1 : 0;
    }
}

} // namespace

void InputCN(int32_t& answer) {
    answer = runModelTable(NodeTable, "InputCN");
}

void InputVN(int32_t& answer) {
    answer = runModelTable(RestraintTable, "InputVN");
}

void InputIE0(int32_t& answer) {
    answer = runModelTable(SpringTable, "InputIE0");
}

void InputGE0L(int32_t& answer) {
    answer = runModelTable(SpringConstantTable, "InputGE0L");
}

void InputIE2(int32_t& answer) {
    answer = runModelTable(MemberTable, "InputIE2");
}

void InputGE2L(int32_t& answer) {
    answer = runModelTable(MemberPropsTable, "InputGE2L");
}

void InputFlagDati(int32_t caption, int32_t& answer) {
    if (caption != tableid::MemberProperties) {
        FatalStop("InputFlagDati");
    }
    InputDescriptor d{};
    d[inputword::CaptionId] = caption;
    d[inputword::PageId] = -1;
    d[inputword::TitleIds] = Blank;
    d[inputword::TitleCount] = 1;
    d[inputword::RowCount] = 1;
    // The check box word fills the whole row; the second item has size 0 and takes no bytes from
    // it.
    d[inputword::RowSize] = 4;
    d[inputword::ItemCount] = 2;
    // flagCopy addresses the check box as item 1, so it has to keep this place.
    SetItem(d, 1, {61096, 13631, 0, CellType::Bool32, 4, 0, Code(ControlCode::CheckBox)});
    SetItem(d, 2, {textcode::Value, Blank, 0, CellType::Text16, 0, 0, 0});
    answer = RunSimplePage(d, false, flagCopy, "InputFlagDati", false);
}

void InputSezArmSelect(int32_t& span, int32_t& station, int32_t& answer) {
    answer = 0;
    // The spans the span table's bytes hold, never more than a job can have.
    int32_t spans = 0;
    SpanTableRows(spans);
    // The lower bound keeps a negative count from becoming a huge size in the vector below.
    spans = std::clamp(spans, 0, SpanRecord::MaxSpans);
    const int32_t count = spans * StationsPerSpan;
    std::vector<char16_t> entries(static_cast<std::size_t>(count) * EntryUnits, u'\0');
    for (int32_t s = 1; s <= spans; ++s) {
        for (int32_t k = 1; k <= StationsPerSpan; ++k) {
            // Zero-based place in the list, span by span: span 2, station 1 gives 81.
            const auto entry = static_cast<std::size_t>((s - 1) * StationsPerSpan + k - 1);
            SpanStationText(s, k, entries.data() + entry * EntryUnits, EntryUnits);
        }
    }
    int32_t choice = spans; // the list opens on the entry numbered as the spans
    // The entry length is passed in bytes, two for each char16_t unit.
    Dialogs().ShowSelectList(entries.data(), count, EntryUnits * 2, tableid::SectionsWithBars,
                             choice);
    // Without spans count is 0 and every choice falls out here, leaving span and station as the
    // caller had them and the answer 0.
    if (choice < 1 || choice > count) {
        return;
    }
    // The inverse of the numbering above: choice 83 gives 82 / 81 + 1 = 2 and 82 % 81 + 1 = 2,
    // station 2 of span 2.
    span = (choice - 1) / StationsPerSpan + 1;
    station = (choice - 1) % StationsPerSpan + 1;
    InputSezArm(span, station, answer);
}

} // namespace ruv
