// The load-condition masks and the renumbering of the per-condition load packets.
#include "input/LoadPages.h"

#include "core/DialogServices.h"
#include "core/Messages.h"
#include "core/PacketRows.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/LoadRecords.h"
#include "input/InputProtocol.h"
#include "input/PacketMasks.h"
#include "input/PageCells.h"
#include "model/CaptionCodes.h"
#include "model/LoadModel.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

namespace text {
constexpr int32_t Blank = textcode::Blank;
constexpr int32_t ConditionTitle = textcode::LoadConditionTitle;
constexpr int32_t Description = captioncode::Description;
constexpr int32_t NotEmpty = 14227;
constexpr int32_t CoefficientColumn = 100100; // + k, filled by the text provider
constexpr int32_t CoefficientHelp = 100200;   // + k
constexpr int32_t PermanentHelp = 13019;
constexpr int32_t VariableHelp = 13018;
constexpr int32_t LoadApplication = textcode::LoadApplication;
constexpr int32_t FirstCombinationLine = 11024; // 11024..11027, shared by the three pages
// Each page's own two lines: what goes in each of its cells, in each combination mode.
constexpr std::array<int32_t, 2> PermanentLines = {11028, 11029};
constexpr std::array<int32_t, 2> VariableLines = {11035, 11036};
constexpr std::array<int32_t, 2> PartialLines = {11044, 11045};
} // namespace text

// The heading of the association and partial-coefficient pages: the four shared lines, the
// page's own two and a blank line; answers the number of lines set.
int32_t setCombinationHeading(InputDescriptor& d, const std::array<int32_t, 2>& own) {
    for (int32_t t = 0; t < 4; ++t) {
        d[static_cast<std::size_t>(inputword::TitleIds + t)] = text::FirstCombinationLine + t;
    }
    d[inputword::TitleIds + 4] = own[0];
    d[inputword::TitleIds + 5] = own[1];
    d[inputword::TitleIds + 6] = text::Blank;
    // Seven title words are now in use, TitleIds to TitleIds + 6. Callers take their TitleCount
    // from this answer, and a further line must go at this offset.
    return 7;
}

constexpr int32_t ConditionRowBytes = 260; // the description and the number it came from
constexpr int32_t DescriptionBytes = 256;
constexpr int32_t MemberMaskRowBytes = 68;
// Packets wait under this base plus their new position during a renumbering. The range above it
// must stay apart from the ids of real packets, because whatever is found there is deleted first.
constexpr int32_t TemporaryBase = 1000000000;
constexpr int32_t UniformFlags = 7;

// The loads of condition k lie in packet base + k of each family. A family must be listed here for
// its packets to block the deletion of a condition and to move with it when the list is reordered.
constexpr std::array<int32_t, 6> LoadBases = {
    AccelerationRatioRow::PacketBase, NodeLoadRow::PacketBase,
    MemberLoadRow::PacketBase,        NodeSettlementRow::PacketBase,
    SpringDistortionRow::PacketBase,  MemberDistortionRow::PacketBase};

bool uniformLoads() {
    return Document().block.UniformLoads != 0;
}

// True means that the packet exists, even with no bytes in it; callers that care about content
// must also look at the size and attributes returned.
bool packetPresent(int32_t id, int32_t& size, int32_t& attribute1, int32_t& attribute2) {
    return BoxPacketControl(size, attribute1, id, attribute2) != nullptr;
}

bool packetPresent(int32_t id) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    return packetPresent(id, size, attribute1, attribute2);
}

// The arguments come in a different order from the fields of ItemSpec, which are caption, help,
// width, type, size, unit and control. The control is 0 here; items that need another one are
// written out as an ItemSpec.
ItemSpec item(int32_t caption, CellType type, int32_t size, int32_t width, int32_t unit,
              int32_t help) {
    return {caption, help, width, type, size, unit, 0};
}

// The descriptor of a load table of condition k.
struct LoadTable {
    // The packet and mask row sizes differ only when the rows are converted between the two forms.
    // The sizes of the items must add up to maskRowBytes, because each size reaches to the start
    // of the next item and so also covers bytes that have no column.
    int32_t page;
    int32_t base;
    int32_t packetRowBytes;
    int32_t maskRowBytes;
    std::vector<int32_t> titles; // between 11018 and the blank line
    std::vector<ItemSpec> items;
};

void buildLoadTable(InputDescriptor& d, const LoadTable& table) {
    // Clears the whole descriptor, so RowCount, MaxRows and any special flags have to be set after
    // this function has returned.
    d.fill(0);
    d[inputword::CaptionId] = table.page;
    // The member load table, for example, gets seven lines: the condition title, its own five and
    // the blank one.
    std::vector<int32_t> titles{text::ConditionTitle};
    titles.insert(titles.end(), table.titles.begin(), table.titles.end());
    titles.push_back(text::Blank);
    for (std::size_t t = 0; t < titles.size(); ++t) {
        d[inputword::TitleIds + t] = titles[t];
    }
    d[inputword::TitleCount] = static_cast<int32_t>(titles.size());
    d[inputword::MaskFlags] = maskflag::OpenTable;
    d[inputword::RowSize] = table.maskRowBytes;
    d[inputword::ItemCount] = static_cast<int32_t>(table.items.size());
    for (std::size_t i = 0; i < table.items.size(); ++i) {
        SetItem(d, static_cast<int32_t>(i + 1), table.items[i]);
    }
}

// Member loads: the three codes as texts of four units (two letters, a blank, a zero).
void memberToMask(const std::byte* packetRow, std::byte* maskRow) {
    // The row is copied into a local record because a byte pointer into a packet promises no
    // alignment for the doubles.
    MemberLoadRow row;
    std::memcpy(&row, packetRow, sizeof row);
    // Goes through an int32_t so that exactly four bytes are written at the start of the mask row,
    // whatever the type of the field. Bytes 4 to 11 are left as they are.
    const int32_t member = row.memberCode;
    std::memcpy(maskRow, &member, sizeof member);
    const int8_t codes[3] = {static_cast<int8_t>(row.direction), static_cast<int8_t>(row.type),
                             static_cast<int8_t>(row.mode)};
    for (int32_t c = 0; c < 3; ++c) {
        char16_t text[4];
        int8_t number = codes[c];
        // The code tables 2, 3 and 4 serve direction, type and mode in that order; a positive
        // table number turns the code into text and a negative one turns text into the code. The
        // texts land at bytes 12, 20 and 28 of the mask row.
        ConvertCellCode(number, text, 2 + c);
        std::memcpy(maskRow + 12 + 8 * c, text, sizeof text);
    }
    const double values[4] = {row.z1, row.z2, row.q1, row.q2};
    // The three texts end at byte 36, and four doubles from there fill the row up to its 68 bytes.
    std::memcpy(maskRow + 36, values, sizeof values);
}

void memberToPacket(const std::byte* maskRow, std::byte* packetRow) {
    // Starts from a zeroed record, so a field without a column in the mask is written as zero
    // unless it is set below.
    MemberLoadRow row{};
    int32_t member = 0;
    std::memcpy(&member, maskRow, sizeof member);
    row.memberCode = member;
    // The mask has no column for the reference, so each row written back is marked as relative.
    row.reference = MemberLoadRow::ReferenceRelative;
    int8_t codes[3] = {};
    for (int32_t c = 0; c < 3; ++c) {
        char16_t text[4];
        std::memcpy(text, maskRow + 12 + 8 * c, sizeof text);
        // The negative table number reverses the conversion made in memberToMask; both functions
        // must keep the same offsets and the same order of the three codes.
        ConvertCellCode(codes[c], text, -(2 + c));
    }
    row.direction = static_cast<uint8_t>(codes[0]);
    row.type = static_cast<uint8_t>(codes[1]);
    row.mode = static_cast<uint8_t>(codes[2]);
    double values[4];
    std::memcpy(values, maskRow + 36, sizeof values);
    row.z1 = values[0];
    row.z2 = values[1];
    row.q1 = values[2];
    row.q2 = values[3];
    std::memcpy(packetRow, &row, sizeof row);
}

int32_t runLoadTable(const LoadTable& table, int32_t k, const char* routine, bool readOnlyView) {
    // The packet id is base + k, so a number outside the range would address a packet that belongs
    // to no condition.
    if (k < 1 || k > MaxLoadConditions) {
        FatalStop(routine);
    }
    // The chosen condition is shared state, set before the page is built and shown, and it stays
    // selected after the page closes.
    Interface().currentCombination = k;
    InputDescriptor d{};
    buildLoadTable(d, table);
    PacketMaskRows rows{table.base + k, table.packetRowBytes, nullptr, nullptr};
    // The mask row size is what marks the member table. Another table with 68-byte mask rows would
    // also get these converters, while tables without converters use the same row layout in packet
    // and mask.
    if (table.maskRowBytes == MemberMaskRowBytes) {
        rows.toMask = memberToMask;
        rows.toPacket = memberToPacket;
    }
    // Counted only now, since building the table has cleared the descriptor.
    d[inputword::RowCount] = PacketMaskRowCount(rows);
    if (table.page == loadpage::AccelerationRatios) {
        d[inputword::MaskFlags] = 133;
        d[inputword::MaxRows] = 1;
        // This page has a single row, so a packet that holds more shows only its first; an empty
        // packet still gives 0.
        d[inputword::RowCount] = std::min(d[inputword::RowCount], 1);
    }
    // Follows the acceleration case on purpose of order: its flags and row limit replace those
    // just set. With MaxRows equal to the present RowCount there is no room for a new row, and the
    // loop makes each column read-only.
    if (readOnlyView) {
        d[inputword::MaskFlags] = UniformFlags;
        d[inputword::MaxRows] = d[inputword::RowCount];
        for (int32_t i = 1; i <= d[inputword::ItemCount]; ++i) {
            SetItemWord(d, inputword::ItemControls, i, Code(ControlCode::ReadOnly));
        }
    }
    return RunPacketMask(d, rows, routine);
}

const LoadTable AccelerationTable = {
    tableid::AccelerationRatios,
    AccelerationRatioRow::PacketBase,
    16,
    16,
    {},
    {item(captioncode::AccelerationRatio, CellType::Real64, 16, 30, -1300, 13454)}};
const LoadTable NodeLoadTable = {
    tableid::NodeLoads,
    NodeLoadRow::PacketBase,
    28,
    28,
    {},
    {item(captioncode::NodeNumber, CellType::Int32, 4, 12, 0, 13400),
     item(captioncode::NodeForce, CellType::Real64, 16, 20, 1401, 13457),
     item(captioncode::NodeMoment, CellType::Real64, 8, 20, 1403, 13459)}};
// The mask row is wider than the 40-byte packet row because the three codes become texts: 12 bytes
// for the member number, 3 x 8 for the texts and 4 x 8 for the values make 68.
const LoadTable MemberLoadTable = {
    tableid::MemberLoads,
    MemberLoadRow::PacketBase,
    40,
    MemberMaskRowBytes,
    {captioncode::LoadDirectionLegend, captioncode::LoadTypeLegend, captioncode::LoadModeLegend,
     captioncode::ForceSign, captioncode::MomentSign},
    {item(captioncode::MemberNumber, CellType::Int32, 12, 8, 0, 13401),
     item(captioncode::LoadDirection, CellType::Text16, 8, 5, 0, 13472),
     item(captioncode::LoadType, CellType::Text16, 8, 5, 0, 13471),
     item(captioncode::LoadMode, CellType::Text16, 8, 5, 0, 13473),
     item(captioncode::LoadStart, CellType::Real64, 8, 10, 1101, 13475),
     item(captioncode::LoadEnd, CellType::Real64, 8, 10, 1101, 13476),
     item(captioncode::LoadValueStart, CellType::Real64, 8, 18, 2001, 13477),
     item(captioncode::LoadValueEnd, CellType::Real64, 8, 18, 2001, 13478)}};
const LoadTable SettlementTable = {
    tableid::Settlements,
    NodeSettlementRow::PacketBase,
    28,
    28,
    {},
    {item(captioncode::NodeNumber, CellType::Int32, 4, 12, 0, 13400),
     item(captioncode::Settlement, CellType::Real64, 16, 20, 1106, 13463),
     item(captioncode::Rotation, CellType::Real64, 8, 20, 1001, 13465)}};
// The node number spans 20 bytes, so the rotation is read at byte 20, the same place as in the
// settlement rows. The bytes between them have no column here.
const LoadTable SpringDistortionTable = {
    tableid::SpringDistortions,
    SpringDistortionRow::PacketBase,
    28,
    28,
    {},
    {item(captioncode::NodeNumber, CellType::Int32, 20, 12, 0, 13400),
     item(captioncode::Rotation, CellType::Real64, 8, 20, 1001, 13465)}};
const LoadTable MemberDistortionTable = {
    tableid::MemberDistortions,
    MemberDistortionRow::PacketBase,
    20,
    20,
    {},
    {item(captioncode::MemberNumber, CellType::Int32, 12, 12, 0, 13401),
     item(captioncode::Curvature, CellType::Real64, 8, 40, -2451, 13470)}};

// Rows of packet 4111 that its bytes hold, never more than a job can have (a damaged table's
// further rows name no load packets).
int32_t storedConditions() {
    return std::min(PacketRows<LoadConditionRecord>::Stored().count(), MaxLoadConditions);
}

// A packet that exists but has neither bytes nor a positive first attribute does not count as
// loads, so its condition can be deleted without a message.
bool conditionHasLoads(int32_t j) {
    for (const int32_t base : LoadBases) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        if (packetPresent(base + j, size, attribute1, attribute2) && (size > 0 || attribute1 > 0)) {
            return true;
        }
    }
    return false;
}

// Each association row: for new condition i the coefficient of its old condition (0 for an
// inserted one), then the description.
void reshapeAssociations(int32_t packet, int32_t oldCount, const std::vector<int32_t>& oldOf) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, packet, attribute2);
    if (!data) {
        return;
    }
    // The width of a row depends on the number of conditions, so the stored rows must be read with
    // the old count even though the condition list has already been replaced.
    const int32_t oldRowBytes = association::RowSize(oldCount);
    const auto newCount = static_cast<int32_t>(oldOf.size());
    const int32_t newRowBytes = association::RowSize(newCount);
    // The row count in the attribute is believed only as far as the bytes go: 5 rows declared with
    // bytes for 3 give 3, and a negative count gives 0.
    const int32_t rows = std::clamp(attribute1, 0, std::max(size, 0) / oldRowBytes);
    // The new rows are built apart from the packet being read. The vector starts zeroed, which is
    // what gives an inserted condition the coefficient 0.
    std::vector<std::byte> bytes(static_cast<std::size_t>(rows) *
                                 static_cast<std::size_t>(newRowBytes));
    for (int32_t r = 0; r < rows; ++r) {
        const std::byte* oldRow = data + static_cast<std::size_t>(r) * oldRowBytes;
        std::byte* newRow = bytes.data() + static_cast<std::size_t>(r) * newRowBytes;
        for (int32_t i = 0; i < newCount; ++i) {
            // With oldOf = {2, 0, 1} the new row takes the second old coefficient, then 0, then
            // the first. Zero and out-of-range numbers skip the copy.
            const int32_t j = oldOf[static_cast<std::size_t>(i)];
            if (j >= 1 && j <= oldCount) {
                std::memcpy(newRow + i * 8, oldRow + (j - 1) * 8, 8);
            }
        }
        std::memcpy(newRow + association::DescriptionOffset(newCount),
                    oldRow + association::DescriptionOffset(oldCount),
                    association::DescriptionBytes);
    }
    BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()), rows, packet, attribute2);
}

// Mode 1 reads the packet's entry and mode 2 writes it back at the old id with the new id inside.
// The target id must be free, which the two passes of the renumbering ensure.
void rename(int32_t from, int32_t to) {
    BoxPacket entry;
    BoxPacketEntry(entry, from, 1);
    entry.id = to;
    BoxPacketEntry(entry, from, 2);
}

// Table by table: every kept packet first to the temporary id of its new position, every
// other packet of the family deleted (a deleted condition's, an empty one's, and one beyond
// the old conditions, which an inserted condition would otherwise take over); then the
// temporary ids to their places. So no packet is ever renamed onto an existing id.
void renumberLoadPackets(int32_t oldCount, const std::vector<int32_t>& newOf) {
    for (const int32_t base : LoadBases) {
        // Clears temporary ids that are still occupied before this family uses them; otherwise the
        // second pass would move a foreign packet into a condition.
        for (int32_t i = 1; i <= MaxLoadConditions; ++i) {
            if (packetPresent(TemporaryBase + i)) {
                BoxPacketDelete(TemporaryBase + i);
            }
        }
        for (int32_t j = 1; j <= MaxLoadConditions; ++j) {
            int32_t size = 0, attribute1 = 0, attribute2 = 0;
            if (!packetPresent(base + j, size, attribute1, attribute2)) {
                continue;
            }
            // The comparison with oldCount must come first, since newOf has only oldCount + 1
            // elements while j runs on to the maximum. If condition 2 of three is deleted, newOf
            // is {0, 1, 0, 2} and packet base + 3 waits at temporary position 2.
            const int32_t i = j <= oldCount ? newOf[static_cast<std::size_t>(j)] : 0;
            if (i > 0 && size > 0) {
                rename(base + j, TemporaryBase + i);
            } else {
                BoxPacketDelete(base + j);
            }
        }
        // By now no packet of this family is left under its ordinary ids, so the order of the
        // moves no longer matters, even when two conditions have changed places.
        for (int32_t i = 1; i <= MaxLoadConditions; ++i) {
            if (packetPresent(TemporaryBase + i)) {
                rename(TemporaryBase + i, base + i);
                BoxPacketRefresh(base + i);
            }
        }
    }
}

int32_t rowNumber(const InputDescriptor& d, int32_t row);

// The confirmed list of conditions; false (after the message) when a deleted condition still
// has loads, with nothing changed.
bool applyConditions(const InputDescriptor& d) {
    const int32_t count = d[inputword::RowCount];
    if (count > MaxLoadConditions || count < 0) {
        FatalStop("InputDCCS");
    }
    // Read before packet 4111 is rewritten below, because everything that follows needs to know
    // how many conditions there were.
    const int32_t oldCount = storedConditions();
    // Two maps of the same change: oldOf is indexed from 0 by new position, newOf from 1 by old
    // number with element 0 unused, and 0 means no counterpart. Rows numbered 3, 0, 1 over three
    // old conditions give oldOf = {3, 0, 1} and newOf = {0, 3, 0, 1}, so condition 2 was deleted.
    std::vector<int32_t> oldOf(static_cast<std::size_t>(count), 0);
    std::vector<int32_t> newOf(static_cast<std::size_t>(oldCount) + 1, 0);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t j = rowNumber(d, i);
        // A number outside the old list, or one already taken, counts as an inserted row.
        if (j >= 1 && j <= oldCount && newOf[static_cast<std::size_t>(j)] == 0) {
            oldOf[static_cast<std::size_t>(i - 1)] = j;
            newOf[static_cast<std::size_t>(j)] = i;
        }
    }
    // This loop has to finish before the first write, so that a refusal leaves the descriptions,
    // the associations and the loads as they were.
    for (int32_t j = 1; j <= oldCount; ++j) {
        if (newOf[static_cast<std::size_t>(j)] == 0 && conditionHasLoads(j)) {
            MessageBoxText(text::NotEmpty, 1);
            return false;
        }
    }
    // Only the 256 description bytes of each 260-byte row are gathered; the origin number serves
    // the mask alone and is not stored.
    std::vector<std::byte> descriptions(static_cast<std::size_t>(count) * DescriptionBytes);
    for (int32_t i = 1; i <= count; ++i) {
        CellBytesOut(d, 1, descriptions.data() + static_cast<std::size_t>(i - 1) * DescriptionBytes,
                     DescriptionBytes, i);
    }
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    // Called for the second attribute, which is handed back unchanged when the packet is replaced.
    BoxPacketControl(size, attribute1, LoadConditionRecord::Packet, attribute2);
    BoxPacketPut(descriptions.data(), static_cast<int32_t>(descriptions.size()), count,
                 LoadConditionRecord::Packet, attribute2);
    // The associations and load packets follow the new list through the same maps. Leaving one of
    // them out would attach coefficients or loads to the wrong condition after a row was moved.
    reshapeAssociations(association::PermanentPacket, oldCount, oldOf);
    reshapeAssociations(association::VariablePacket, oldCount, oldOf);
    renumberLoadPackets(oldCount, newOf);
    return true;
}

// The number of the condition a row came from lies after its description, outside the
// visible cell; 0 for an inserted row.
int32_t rowNumber(const InputDescriptor& d, int32_t row) {
    int32_t number = 0;
    // A row without an address also answers 0 and is therefore treated as inserted.
    if (const std::byte* start = RowAddress(d, row)) {
        std::memcpy(&number, start + DescriptionBytes, sizeof number);
    }
    return number;
}

void setRowNumber(InputDescriptor& d, int32_t row, int32_t number) {
    if (std::byte* start = RowAddress(d, row)) {
        std::memcpy(start + DescriptionBytes, &number, sizeof number);
    }
}

void buildConditions(InputDescriptor& d) {
    d.fill(0);
    d[inputword::CaptionId] = loadpage::Conditions;
    d[inputword::MaskFlags] = maskflag::OpenTable;
    d[inputword::MaxRows] = MaxLoadConditions;
    d[inputword::RowSize] = ConditionRowBytes;
    d[inputword::ItemCount] = 1;
    // The only item covers 256 of the 260 bytes, which keeps the origin number out of reach of
    // editing while it still travels with its row.
    SetItem(d, 1,
            item(text::Description, CellType::Text16, DescriptionBytes, 60, 0, textcode::Blank));
}

void conditionsToRows(InputDescriptor& d) {
    const auto rows = PacketRows<LoadConditionRecord>::Stored();
    for (int32_t r = 1; r <= d[inputword::RowCount]; ++r) {
        const auto record = rows.row(r);
        if (record) {
            const LoadConditionRecord row = *record;
            CellBytesIn(d, 1, &row, DescriptionBytes, r);
        }
        // Set even when the record could not be read, so that the row keeps its link to the loads
        // of condition r. After rows are moved or deleted, these numbers are the only trace of the
        // old order.
        setRowNumber(d, r, r);
    }
}

void buildAssociations(InputDescriptor& d, bool permanent) {
    int32_t conditions = 0;
    GetNumDCCS(conditions);
    // The count fixes the number of columns and the row width, so it is brought into the permitted
    // range before either is derived from it.
    conditions = std::clamp(conditions, 0, MaxLoadConditions);
    d.fill(0);
    d[inputword::CaptionId] =
        permanent ? loadpage::PermanentAssociations : loadpage::VariableAssociations;
    const int32_t lines =
        setCombinationHeading(d, permanent ? text::PermanentLines : text::VariableLines);
    // The heading has filled seven lines, so this is the eighth, at TitleIds + 7, and TitleCount
    // becomes 8.
    d[static_cast<std::size_t>(inputword::TitleIds + lines)] = text::LoadApplication;
    d[inputword::TitleCount] = lines + 1;
    d[inputword::MaskFlags] = permanent ? 5 : maskflag::OpenTable;
    d[inputword::MaxRows] =
        permanent ? association::MaxPermanentRows : association::MaxVariableRows;
    // The packet rows have this same width, which is why a change in the number of conditions must
    // reshape both association packets.
    d[inputword::RowSize] = association::RowSize(conditions);
    d[inputword::ItemCount] = conditions + 2;
    for (int32_t k = 1; k <= conditions; ++k) {
        SetItem(d, k,
                item(text::CoefficientColumn + k, CellType::Real64, 8, 7, -1300,
                     text::CoefficientHelp + k));
    }
    // A blank-captioned item stands between the coefficients and the description. With three
    // conditions, items 1 to 3 are the coefficients, 4 is this one and 5 is the description.
    SetItem(d, conditions + 1, {text::Blank, text::Blank, 1, CellType::Int32, 0, 0, 300});
    SetItem(d, conditions + 2,
            item(text::Description, CellType::Text16, DescriptionBytes, 60, 0,
                 permanent ? text::PermanentHelp : text::VariableHelp));
}

int32_t runAssociations(bool permanent, const char* routine) {
    InputDescriptor d{};
    buildAssociations(d, permanent);
    const PacketMaskRows rows{permanent ? association::PermanentPacket
                                        : association::VariablePacket,
                              d[inputword::RowSize], nullptr, nullptr};
    // The packet may hold more rows than the page allows, and the count is cut to the page's
    // limit. The rows need no converters, since the mask uses the packet layout directly.
    d[inputword::RowCount] = std::min(PacketMaskRowCount(rows), d[inputword::MaxRows]);
    return RunPacketMask(d, rows, routine);
}

void partialToRows(InputDescriptor& d, int32_t mode) {
    DocumentBlock& block = Document().block;
    // Items 1 and 4 are headings without a value, so the four coefficients sit in items 2, 3, 5
    // and 6: permanent favourable and unfavourable, then variable favourable and unfavourable. A
    // mode other than 1 or 2 does nothing.
    const int32_t items[4] = {2, 3, 5, 6};
    for (int32_t c = 0; c < 4; ++c) {
        if (mode == 1) {
            SetCellValue(d, items[c], block.PartialCoefficients[c]);
        } else if (mode == 2) {
            block.PartialCoefficients[c] = CellReal(d, items[c]);
        }
    }
}

} // namespace

void InputDCCS(int32_t& answer) {
    InputDescriptor d{};
    buildConditions(d);
    // The row count must be known before the allocation, which takes its size from it. No copy
    // routine is passed because conditionsToRows fills the rows afterwards.
    d[inputword::RowCount] = storedConditions();
    AllocatePageRows(d, nullptr);
    conditionsToRows(d);
    const int32_t result = ShowPage(d, true, dialogflag::Simple);
    // The answer is 1 only when the list was confirmed and applied; Annulla and a refused deletion
    // both give 0.
    answer = 0;
    if (result == dialogresult::Ok) {
        // Has to run before the rows are freed, because the descriptions and origin numbers are
        // read from the row buffer.
        answer = applyConditions(d) ? 1 : 0;
    }
    FreePageRows(d);
    // An unexpected result stops the program only after the rows have been released.
    if (result != dialogresult::Ok && result != dialogresult::Cancel) {
        FatalStop("InputDCCS");
    }
}

void InputRA(int32_t& answer, int32_t k) {
    // With uniform loads in force this page and the member loads can only be viewed; the other
    // four load tables stay editable.
    answer = runLoadTable(AccelerationTable, k, "InputRA", uniformLoads());
}

void InputQN(int32_t& answer, int32_t k) {
    answer = runLoadTable(NodeLoadTable, k, "InputQN", false);
}

void InputQ2(int32_t& answer, int32_t k) {
    answer = runLoadTable(MemberLoadTable, k, "InputQ2", uniformLoads());
}

void InputQAN(int32_t& answer, int32_t k) {
    answer = runLoadTable(SettlementTable, k, "InputQAN", false);
}

void InputQA0(int32_t& answer, int32_t k) {
    answer = runLoadTable(SpringDistortionTable, k, "InputQA0", false);
}

void InputQA2(int32_t& answer, int32_t k) {
    answer = runLoadTable(MemberDistortionTable, k, "InputQA2", false);
}

void InputCACP(int32_t& answer) {
    answer = runAssociations(true, "InputCACP");
}

void InputCACV(int32_t& answer) {
    answer = runAssociations(false, "InputCACV");
}

void InputCPAU(int32_t& answer) {
    InputDescriptor d{};
    d[inputword::CaptionId] = loadpage::PartialCoefficients;
    d[inputword::TitleCount] = setCombinationHeading(d, text::PartialLines);
    d[inputword::RowCount] = 1;
    // Four doubles of 8 bytes. The two headings have size 0 and take no room, so the values lie at
    // bytes 0, 8, 16 and 24.
    d[inputword::RowSize] = 32;
    d[inputword::ItemCount] = 6;
    const auto value = [](int32_t caption, int32_t control) {
        return ItemSpec{caption, text::Blank, 8, CellType::Real64, 8, -1200, control};
    };
    SetItem(d, 1, {captioncode::PermanentCoefficients, text::Blank, 0, CellType::Text16, 0, 0, 0});
    SetItem(d, 2, value(captioncode::PermanentFavourable, 102));
    SetItem(d, 3, value(captioncode::PermanentUnfavourable, 102));
    SetItem(d, 4, {captioncode::VariableCoefficients, text::Blank, 0, CellType::Text16, 0, 0, 0});
    SetItem(d, 5, value(captioncode::VariableFavourable, 200));
    SetItem(d, 6, value(captioncode::VariableUnfavourable, 102));
    // Uses the input dialog instead of the mask, and the default snapshot, so Annulla restores the
    // job data. On OK, partialToRows runs in mode 2 and writes the four coefficients back.
    answer = RunSimplePage(d, false, partialToRows, "InputCPAU");
}

} // namespace ruv
