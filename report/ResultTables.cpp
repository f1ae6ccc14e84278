// The result tables of the nodes, the node constraints, the elastic supports and the members:
// the minima and maxima of each load combination and of the envelope. Every value is read
// within its block, so a block that is missing or short prints blank fields.
#include "analysis/ResultBlocks.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "model/CaptionCodes.h"
#include "model/LoadConditions.h"
#include "model/ModelTables.h"
#include "report/ReportLines.h"
#include "report/ResultsReport.h"

#include <cstring>
#include <span>

namespace ruv {

namespace {

// The member stride of the stored blocks. GuardBlock::at and memberIndex multiply by it and the
// abscissae buffer is sized by it, so it must agree with the layout of the stored results.
constexpr int32_t Stations = 81;

// The stored values of one block; nullptr for a value outside it.
class Block {
public:
    // Without a block the span is empty, so at() returns nullptr for any index and the fields
    // print blank.
    Block() = default;
    explicit Block(int32_t id) : values_(StoredResultValues(id)) {}
    // The index stays 64-bit until it has passed the range check, so a negative or oversized one
    // is refused before it is narrowed. The pointer leads into the stored block itself, not to a
    // copy.
    const double* at(int64_t index) const {
        return index >= 0 && index < static_cast<int64_t>(values_.size())
                   ? &values_[static_cast<std::size_t>(index)]
                   : nullptr;
    }

private:
    std::span<double> values_;
};

// The guard moments of one block: member flags, then 81 values per member.
class GuardBlock {
public:
    GuardBlock() = default;
    // The member count fixes where the flags end and the values begin, so it must be the count the
    // block was stored with.
    GuardBlock(int32_t id, int32_t members) : members_(members) {
        int32_t attribute1 = 0, attribute2 = 0;
        data_ = BoxPacketControl(size_, attribute1, id, attribute2);
    }
    // A flag that cannot be read counts as not set, so a member beyond the block is treated like
    // one without guard moments.
    bool carries(int32_t member) const {
        int32_t flag = 0;
        return read(int64_t{member - 1} * 4, &flag, 4) && flag != 0;
    }
    // With 10 members the flags take bytes 0 to 39, so station 1 of member 2 lies at 40 + 81 * 8 =
    // 688. The result points to value_, which the next successful call overwrites, so it must be
    // used before another station is asked for.
    const double* at(int32_t member, int32_t station) {
        const int64_t offset =
            int64_t{members_} * 4 + (int64_t{member - 1} * Stations + station - 1) * 8;
        return read(offset, &value_, 8) ? &value_ : nullptr;
    }

private:
    bool read(int64_t offset, void* to, int64_t count) const {
        if (!data_ || offset < 0 || offset + count > size_) {
            return false;
        }
        // Copied instead of read in place: after an odd number of 4-byte flags the doubles do not
        // start on a multiple of 8, as with 3 members, where they start at byte 12.
        std::memcpy(to, data_ + offset, static_cast<std::size_t>(count));
        return true;
    }
    const std::byte* data_ = nullptr;
    int32_t size_ = 0;
    int32_t members_ = 0;
    double value_ = 0.0;
};

// The count starts at 0, and with 0 combinations the row loops do not run and the heading stands
// alone.
int32_t combinationCount() {
    int32_t n = 0;
    GetNumCACV(n);
    return n;
}

// The identifying columns: position, number, combination (0: the envelope's blank column).
void identify(ReportRow& row, bool first, int32_t position, int32_t number, int32_t combination) {
    if (first) {
        row.integer(position, 4);
        row.integer(number, 11);
    } else {
        // Blanks of the same widths as the two numbers keep the columns after them under their
        // headings.
        row.blank(4);
        row.blank(11);
    }
    if (combination > 0 && first) {
        row.integer(combination, 6);
    } else {
        row.blank(6);
    }
}

// The widths 4, 11 and 6 repeat those in identify and must change together with them. Unit and
// alignment keep their defaults.
std::vector<ReportColumn> identifyColumns(int32_t numberCaption, int32_t kind) {
    return {{textcode::Blank, 4},
            {numberCaption, 11},
            {kind == 1 ? captioncode::AssociationNumber : textcode::Blank, 6}};
}

// The captions are indexed with kind - 1, so kind must be 1 (per combination) or 2 (envelope). The
// base is turned into block ids by the result:: functions.
struct ItemTable {
    int32_t captions[2]; // per combination, envelope
    int32_t numberCaption;
    int32_t base;
    ReportColumn columns[4];
};

// Nodes or supports: one row per item and combination, three components per item.
void writeItemTable(const ItemTable& table, int32_t kind, const std::vector<int32_t>& numbers) {
    // Text id 0 writes no text, only the two spacing lines before the table.
    WriteTextIdSpaced(0, 2, 0);
    std::vector<ReportColumn> columns = identifyColumns(table.numberCaption, kind);
    columns.insert(columns.end(), std::begin(table.columns), std::end(table.columns));
    WriteTableHeading(table.captions[kind - 1], {textcode::Blank}, 20, columns);
    const int32_t n = kind == 1 ? combinationCount() : 1;
    ReportRow row;
    for (std::size_t item = 0; item < numbers.size(); ++item) {
        // Items are set apart only when they have several rows: with 3 combinations and 2 items
        // come three rows, a blank line and three rows, while with one combination the rows follow
        // without a gap.
        if (kind == 1 && n > 1 && item > 0) {
            WriteTextIdSpaced(0, 1, 0);
        }
        for (int32_t c = 1; c <= n; ++c) {
            const Block minima(kind == 1 ? result::MinimaId(table.base, c)
                                         : result::EnvelopeMinimaId(table.base));
            const Block maxima(kind == 1 ? result::MaximaId(table.base, c)
                                         : result::EnvelopeMaximaId(table.base));
            const int32_t position = static_cast<int32_t>(item) + 1;
            // The position, not the item's number, selects the values in the block, so numbers
            // must be in the order in which the results are stored.
            identify(row, c == 1, position, numbers[item], kind == 1 ? c : 0);
            // Rows hold the transverse, axial and rotational components; the axial one is
            // not printed.
            const int64_t first = int64_t{position - 1} * 3;
            // Position 4 gives first = 9: indices 9 and 11 are printed and 10 is skipped. Minimum
            // and maximum come from separate blocks at the same index.
            row.real(minima.at(first), table.columns[0].width, table.columns[0].unit);
            row.real(maxima.at(first), table.columns[1].width, table.columns[1].unit);
            row.real(minima.at(first + 2), table.columns[2].width, table.columns[2].unit);
            row.real(maxima.at(first + 2), table.columns[3].width, table.columns[3].unit);
            // Three identifying fields and four values make seven, so the line is written through
            // marker text 18907.
            row.write();
        }
    }
}

// The codes are listed in stored row order, which writeItemTable relies on to match them with the
// result rows.
std::vector<int32_t> nodeNumbers() {
    const auto nodes = PacketRows<NodeRecord>::Stored();
    std::vector<int32_t> numbers;
    for (int32_t r = 1; r <= nodes.count(); ++r) {
        numbers.push_back(nodes.row(r)->code);
    }
    return numbers;
}

// Looks only at ky, kz and kxx and stops at the first one that is not zero. An empty table gives
// false.
bool anyStiffSupport() {
    const auto constants = PacketRows<SpringConstants>::Stored();
    for (int32_t r = 1; r <= constants.count(); ++r) {
        const SpringConstants k = *constants.row(r);
        if (k.ky != 0.0 || k.kz != 0.0 || k.kxx != 0.0) {
            return true;
        }
    }
    return false;
}

// Caption, width and unit of the four value columns shared by the reaction and support tables. The
// widths also size the fields of the rows.
const ReportColumn ForceColumns[4] = {
    {12157, 20, 1401}, {12158, 16, 1401}, {12160, 20, 1403}, {12161, 16, 1403}};

// The member tables: groups of printed stations per member (and combination).
template <class WriteValues>
void writeMemberTable(int32_t caption, int32_t kind, std::vector<ReportColumn> valueColumns,
                      WriteValues writeValues) {
    const auto members = PacketRows<MemberRecord>::Stored();
    if (members.count() == 0) {
        return;
    }
    WriteTextIdSpaced(0, 2, 0);
    std::vector<ReportColumn> columns = identifyColumns(captioncode::MemberNumber, kind);
    // The width and unit are repeated where the abscissa is added to the row, and the two places
    // must agree.
    columns.push_back({captioncode::Abscissa, 12, 1101});
    columns.insert(columns.end(), valueColumns.begin(), valueColumns.end());
    WriteTableHeading(caption, {textcode::Blank}, 4, columns);
    const std::vector<int32_t> stations = PrintedStations(Document().block.PrintStationStep);
    const std::vector<MemberLength> lengths = MemberLengths();
    const int32_t n = kind == 1 ? combinationCount() : 1;
    ReportRow row;
    double abscissae[Stations] = {};
    for (int32_t m = 1; m <= members.count(); ++m) {
        // Lengths are matched to members by position. A member past the end of the list gets
        // length 0 and its rows are still printed.
        const double length =
            static_cast<std::size_t>(m) <= lengths.size() ? lengths[m - 1u].length : 0.0;
        StationAbscissae(abscissae, length, Stations);
        for (int32_t c = 1; c <= n; ++c) {
            WriteTextIdSpaced(0, 1, 0);
            bool first = true;
            // Station numbers count from 1, so station k reads abscissae[k - 1] and must lie
            // within 1 to 81.
            for (const int32_t k : stations) {
                identify(row, first, m, members.row(m)->code, kind == 1 ? c : 0);
                row.real(abscissae[k - 1], 12, 1101);
                // The callback must add one field per entry of valueColumns, in the same order and
                // widths, or the row drifts from its heading. Combination 0 tells it to read the
                // envelope.
                writeValues(row, m, kind == 1 ? c : 0, k);
                row.write();
                first = false;
            }
        }
    }
}

// Combination 0 stands for the envelope, as writeMemberTable passes it.
int32_t minimaId(int32_t base, int32_t combination) {
    return combination > 0 ? result::MinimaId(base, combination) : result::EnvelopeMinimaId(base);
}
int32_t maximaId(int32_t base, int32_t combination) {
    return combination > 0 ? result::MaximaId(base, combination) : result::EnvelopeMaximaId(base);
}

// Index of (member, component, station) in a member block of components x 81 values.
int64_t memberIndex(int32_t member, int32_t components, int32_t component, int32_t station) {
    // Member and station count from 1, the component from 0. With 3 components, member 2,
    // component 1, station 5 gives (3 + 1) * 81 + 4 = 328.
    return (int64_t{member - 1} * components + component) * Stations + station - 1;
}

// The result points into store, so fields held at the same time need a store each. A null value
// stays null and prints blank.
const double* negated(const double* value, double& store) {
    if (!value) {
        return nullptr;
    }
    store = printedNegative(*value);
    return &store;
}

} // namespace

// With no nodes nothing is written, not even the heading.
void WriteResNodeDispl(int32_t kind) {
    const std::vector<int32_t> nodes = nodeNumbers();
    if (nodes.empty()) {
        return;
    }
    writeItemTable({{10032, 10033},
                    captioncode::NodeNumber,
                    result::NodeDisplacements,
                    {{12163, 20, 1106}, {12164, 16, 1106}, {12166, 20, 1001}, {12167, 16, 1001}}},
                   kind, nodes);
}

void WriteResRestraintActions(int32_t kind) {
    const std::vector<int32_t> nodes = nodeNumbers();
    if (nodes.empty()) {
        return;
    }
    writeItemTable({{10034, 10035},
                    captioncode::NodeNumber,
                    result::NodeReactions,
                    {ForceColumns[0], ForceColumns[1], ForceColumns[2], ForceColumns[3]}},
                   kind, nodes);
}

void WriteResSupportForces(int32_t kind) {
    const auto springs = PacketRows<SpringRecord>::Stored();
    // The table is left out as a whole when there are no supports or none of their constants
    // checked by anyStiffSupport differs from zero.
    if (springs.count() == 0 || !anyStiffSupport()) {
        return;
    }
    std::vector<int32_t> numbers;
    for (int32_t r = 1; r <= springs.count(); ++r) {
        numbers.push_back(springs.row(r)->code);
    }
    writeItemTable({{10036, 10037},
                    captioncode::SpringCode,
                    result::SpringForces,
                    {ForceColumns[0], ForceColumns[1], ForceColumns[2], ForceColumns[3]}},
                   kind, numbers);
}

void WriteResBeamForces(int32_t kind) {
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    // No combination is -1 (the envelope is 0, the others start at 1), so the first row always
    // loads the blocks.
    int32_t lastCombination = -1;
    Block minima, maxima;
    GuardBlock guard;
    writeMemberTable(kind == 1 ? 10040 : 10041, kind,
                     {{12210, 16, 1401},
                      {12211, 16, 1401},
                      {12213, 20, 1403},
                      {12214, 16, 1403},
                      {12215, 16, 1403}},
                     [&](ReportRow& row, int32_t m, int32_t c, int32_t k) {
                         // The stations of a group share one combination, so the blocks are
                         // fetched once per change, not once per row. With several combinations
                         // they are fetched again for the next member.
                         if (c != lastCombination) {
                             minima = Block(minimaId(result::MemberForces, c));
                             maxima = Block(maximaId(result::MemberForces, c));
                             guard = GuardBlock(c > 0 ? result::GuardCombinationId(c)
                                                      : result::GuardEnvelopeId,
                                                members);
                             lastCombination = c;
                         }
                         row.real(minima.at(memberIndex(m, 3, result::Shear, k)), 16, 1401);
                         row.real(maxima.at(memberIndex(m, 3, result::Shear, k)), 16, 1401);
                         row.real(minima.at(memberIndex(m, 3, result::Moment, k)), 20, 1403);
                         row.real(maxima.at(memberIndex(m, 3, result::Moment, k)), 16, 1403);
                         // A member whose flag is zero gets a blank field instead of the number
                         // stored for it. The blank has the column's width of 16.
                         if (guard.carries(m)) {
                             row.real(guard.at(m, k), 16, 1403);
                         } else {
                             row.blank(16);
                         }
                     });
}

void WriteResBeamDispl(int32_t kind) {
    int32_t lastCombination = -1;
    Block minima, maxima, curvatureMinima, curvatureMaxima;
    writeMemberTable(
        kind == 1 ? 10042 : 10043, kind,
        {{11302, 16, -2411},
         {11303, 13, -2411},
         {11304, 16, -2420},
         {11305, 13, -2420},
         {11306, 16, -2421},
         {11307, 13, -2421}},
        [&](ReportRow& row, int32_t m, int32_t c, int32_t k) {
            if (c != lastCombination) {
                minima = Block(minimaId(result::MemberDisplacements, c));
                maxima = Block(maximaId(result::MemberDisplacements, c));
                curvatureMinima = Block(minimaId(result::MemberDeformations, c));
                curvatureMaxima = Block(maximaId(result::MemberDeformations, c));
                lastCombination = c;
            }
            // One store per negated field, because negated returns a pointer into the store it is
            // given.
            double a = 0.0, b = 0.0, e = 0.0, f = 0.0;
            row.real(minima.at(memberIndex(m, 3, 0, k)), 16, -2411);
            row.real(maxima.at(memberIndex(m, 3, 0, k)), 13, -2411);
            // Rotations and curvatures print negated, extremes swapped.
            row.real(negated(maxima.at(memberIndex(m, 3, 2, k)), a), 16, -2420);
            // Negating reverses the order: a minimum of -0.002 and a maximum of 0.005 print as
            // -0.005 and 0.002, so the smaller number stays in the minimum column.
            row.real(negated(minima.at(memberIndex(m, 3, 2, k)), b), 13, -2420);
            // These blocks hold 2 components per member, not 3, so member 2 starts at index 162
            // instead of 243.
            row.real(negated(curvatureMaxima.at(memberIndex(m, 2, 0, k)), e), 16, -2421);
            row.real(negated(curvatureMinima.at(memberIndex(m, 2, 0, k)), f), 13, -2421);
        });
}

} // namespace ruv
