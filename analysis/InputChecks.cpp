// Checks of the analysis model and its loads. Every count and code comes from a packet, so
// rows are read only where the packet holds them and a code is only ever looked up, never
// used as an index; the checks change nothing but the message list, except that ControlQ2
// moves a load position that misses its member by a rounding step onto the member.
#include "analysis/InputChecks.h"

#include "model/LoadModel.h"
#include "model/TableIds.h"

#include "core/DialogServices.h"
#include "core/PacketRows.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"
#include "core/records/ModelRecords.h"
#include "model/ModelTables.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace ruv {

namespace {

namespace text {
// Each constant is only an id handed to the message list: the first two and the table titles serve
// as heading lines, nearly all the others as findings sent through error().
constexpr int32_t EmptyLine = textcode::Blank;
constexpr int32_t LoadCondition = 14029; // "CONDIZIONE DI CARICO SEPARATA NUMERO [§V]"

constexpr int32_t Duplicate = 14014;
constexpr int32_t NoNodes = 14015;
constexpr int32_t WrongCode = textcode::WrongCode;
constexpr int32_t NodeNotFound = 14019;
constexpr int32_t RestrainedNodeNotFound = 14020;
constexpr int32_t PropertyNotFound = 14021;
constexpr int32_t ElementNotFound = 14022;
constexpr int32_t CodeNotPositive = 14030;
constexpr int32_t CodeTooLarge = 14031;
constexpr int32_t NegativeProperty = 14062;
constexpr int32_t PropertyNotDeclared = 14063;
constexpr int32_t NonLinearProperty = 14064;
constexpr int32_t Class1NotDeclared = 14065;
constexpr int32_t Class2NotDeclared = 14066;
constexpr int32_t PartialCoefficients = 14083;
constexpr int32_t Area = 14101;
constexpr int32_t ModulusE = 14102;
constexpr int32_t ModulusG = 14103;
constexpr int32_t Inertia = 14104;
constexpr int32_t ShearFactor = 14105;
constexpr int32_t SpecificWeight = 14106;
constexpr int32_t Creep = 14107;
constexpr int32_t ClassOutOfRange = 14112;
constexpr int32_t OrderOutOfRange = 14114;
constexpr int32_t ZeroLength = 14122;
constexpr int32_t RestraintsInsufficient = 14141;
constexpr int32_t LoadReference = 14201;
constexpr int32_t LoadDirection = 14202;
constexpr int32_t LoadType = 14203;
constexpr int32_t LoadMode = 14204;
constexpr int32_t LoadPosition = 14205;
constexpr int32_t LoadPositionOrder = 14206;
constexpr int32_t SettlementOnFixed = 14207;
constexpr int32_t AccelerationRows = 14208;
constexpr int32_t NodeLoadZ = 14209;
constexpr int32_t SpringDistortionZ = 14210;
constexpr int32_t DistortionNonLinear = 14211;
constexpr int32_t SpringConstantYZ = 14212;
constexpr int32_t AxialDistortion = 12205;
constexpr int32_t LoadConditionCount = 14221;
constexpr int32_t PermanentRows = 14222;
constexpr int32_t VariableRows = 14223;
constexpr int32_t VariableCoefficients = 14224;
constexpr int32_t InnerSupportFree = textcode::InnerSupportFree;
} // namespace text

namespace title = tableid;

// Adds one finding. By the convention of the checks below, value1 is the 1-based row and value2
// the code, or the component number for settlements. Both stay 0 when the finding concerns a whole
// table.
void error(MessageList& list, int32_t textId, int32_t value1 = 0, int32_t value2 = 0) {
    MessageListAddValues(list, textId, value1, value2, msg::Error);
}

// A group of findings under heading lines, listed only when a finding followed them.
using HeadedGroup = MessageListHeadings;

// The rows of a packet that lie inside it, and its data for the few checks that write back.
template <class Row> struct StoredTable {
    // BoxPacketControl fills size and attribute1, so it has to run before the row view is built
    // from them. attribute1 is the row count the packet claims; size is what limits it.
    explicit StoredTable(int32_t id) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        data = BoxPacketControl(size, attribute1, id, attribute2);
        rows = PacketRows<Row>(data, size, attribute1);
    }
    // Points into the stored packet and is not owned here. A write through it changes the document
    // itself, which is what ControlQ2 uses it for.
    std::byte* data = nullptr;
    PacketRows<Row> rows;
};

// Collects the code of every row in table order. It copies the first four bytes of the row, so a
// Row type may be used here only if its int32 code is its first field.
template <class Row> std::vector<int32_t> codesOf(const PacketRows<Row>& rows) {
    std::vector<int32_t> codes;
    codes.reserve(static_cast<std::size_t>(rows.count()));
    // Rows count from 1, and r never passes count(), which is why the result of row(r) is
    // dereferenced without a test.
    for (int32_t r = 1; r <= rows.count(); ++r) {
        int32_t code = 0;
        const Row row = *rows.row(r);
        std::memcpy(&code, &row, sizeof code);
        codes.push_back(code);
    }
    return codes;
}

// Reports, row by row, codes that are not positive, too large or repeated. With codes 5, 7, 5 the
// backward pass marks only index 0, so row 1 is reported as a duplicate of code 5 and row 3 is
// not. The forward pass then keeps the messages in row order.
void controlCodeList(MessageList& list, const std::vector<int32_t>& codes) {
    // A row is reported as a duplicate when its code comes again further down; found from
    // the end so that a long damaged table costs no more than one pass.
    std::vector<bool> repeatedLater(codes.size(), false);
    std::unordered_set<int32_t> seen;
    // The index is tested before it is decremented, so the unsigned i stops at 0 without wrapping,
    // and an empty list never enters the loop.
    for (std::size_t i = codes.size(); i-- > 0;) {
        // insert() gives false in second when the code is already in the set, that is, when a row
        // further down has it.
        repeatedLater[i] = !seen.insert(codes[i]).second;
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto row = static_cast<int32_t>(i + 1);
        // The tests are independent and one row can fail more than one. Two rows with code 0 give
        // "not positive" for both and, in addition, a duplicate for the first.
        if (codes[i] <= 0) {
            error(list, text::CodeNotPositive, row);
        }
        if (codes[i] > MaxModelCode) {
            error(list, text::CodeTooLarge, row);
        }
        if (repeatedLater[i]) {
            error(list, text::Duplicate, row, codes[i]);
        }
    }
}

template <class Row> void controlCodes(MessageList& list, const PacketRows<Row>& rows) {
    controlCodeList(list, codesOf(rows));
}

template <class Row>
int32_t controlReference(MessageList& list, const PacketRows<Row>& table, int32_t textId,
                         int32_t row, int32_t code) {
    // findCode gives the 1-based row that has the code, or 0 when none has. The row is returned so
    // that callers can go on to read it; on 0 the finding has already been listed and they only
    // need to skip what depends on the row.
    const int32_t found = table.findCode(code);
    if (found == 0) {
        error(list, textId, row, code);
    }
    return found;
}

// Length of member row n between its nodes; false when a node is missing or the length is 0
// or not a number.
bool memberLength(int32_t n, double& length) {
    // Any flag other than 0 means that there is no usable length, so callers may read length only
    // after a true result.
    int32_t flag = 0;
    GetAstaLength(length, n, flag);
    return flag == 0;
}

// The count is returned as stored, without limits. ControlDCCS needs the raw value to judge it,
// while forEachLoadCondition bounds it before use.
int32_t loadConditionCount() {
    int32_t count = 0;
    GetNumDCCS(count);
    return count;
}

// Runs check(k, list) for every load condition k under the headings of that condition. The
// load-table ids exist for conditions 1..8 only, which is also the most there may be.
template <class Check> void forEachLoadCondition(MessageList& list, int32_t titleId, Check check) {
    // A count of 0 or less runs no check at all. With a count of 10 only conditions 1 to 8 are
    // visited, and the excess itself is reported by ControlDCCS.
    const int32_t conditions = std::min(loadConditionCount(), MaxLoadConditions);
    for (int32_t k = 1; k <= conditions; ++k) {
        // A new group for each condition lets a condition without findings leave no headings,
        // while the next one still appears under its own number.
        HeadedGroup group(list);
        group.heading(text::EmptyLine);
        group.heading(titleId);
        group.heading(text::LoadCondition, k);
        // The check receives only k. The lambdas passed in capture the list by reference, and
        // their findings have to be added before the group is closed for the headings to belong to
        // them.
        check(k);
        group.close();
    }
}

// Decides for all three restraint components whether a code is one of the known ones. It says
// nothing about whether that code is allowed at the given support.
bool isRestraintCode(int32_t code) {
    return code == NodeRestraint::Free || code == NodeRestraint::Fixed ||
           code == NodeRestraint::Prescribed;
}

// The rows of an association packet that it can hold: each has at least its description.
int32_t associationRows(int32_t id, int32_t& size, int32_t& claimed) {
    // size and claimed are handed back along with the result, because the callers compare the rows
    // that fit with the rows the packet claims.
    int32_t attribute2 = 0;
    BoxPacketControl(size, claimed, id, attribute2);
    // An empty or negative size gives 0, so the upper limit of the clamp is never below its lower
    // limit, as std::clamp requires. A negative claim also ends as 0.
    const int32_t fit = size > 0 ? size / association::DescriptionBytes : 0;
    return std::clamp(claimed, 0, fit);
}

} // namespace

// Accepts z from one tolerance before the member to one tolerance past its end and returns it
// limited to 0..length. The tolerance grows with the length: on a member of length 5 it is 5 times
// LoadPositionTolerance, and a z half of that beyond the end comes back as exactly 5. On false,
// position keeps the value it had, which ControlQ2 relies on.
bool LoadPositionInMember(double z, double length, double& position) {
    const double tolerance = LoadPositionTolerance * length;
    // Written as the negation of what must hold, so that a z or length that is not a number is
    // refused: every comparison with NaN is false.
    if (!(z >= -tolerance && z <= length + tolerance)) {
        return false;
    }
    position = std::clamp(z, 0.0, length);
    return true;
}

// The same code checks for rows given as raw bytes. rowSize is the distance from one row to the
// next, each row starts with its int32 code, and the caller must supply rowCount * rowSize
// readable bytes.
void ControlCodes(MessageList& list, const std::byte* rows, int32_t rowCount, int32_t rowSize) {
    // No rows, or rows too short to hold a code, return without any message; a table that must not
    // be empty needs its own test, as ControlCN has for the nodes.
    if (rows == nullptr || rowCount <= 0 || rowSize < static_cast<int32_t>(sizeof(int32_t))) {
        return;
    }
    std::vector<int32_t> codes(static_cast<std::size_t>(rowCount));
    for (std::size_t r = 0; r < codes.size(); ++r) {
        // The offset is computed in size_t so that a large table does not overflow int32, and the
        // bytes are copied because a row need not be aligned for an int32.
        std::memcpy(&codes[r], rows + r * static_cast<std::size_t>(rowSize), sizeof(int32_t));
    }
    controlCodeList(list, codes);
}

// This function and the ControlRef ones after it differ only in the table searched and the text
// reported. Each fetches its table anew on every call and returns the row found, or 0 after
// listing the finding.
int32_t ControlRefNode(MessageList& list, int32_t row, int32_t code) {
    return controlReference(list, PacketRows<NodeRecord>::Stored(), text::NodeNotFound, row, code);
}

int32_t ControlRef2103(MessageList& list, int32_t row, int32_t code) {
    return controlReference(list, PacketRows<NodeRestraint>::Stored(), text::RestrainedNodeNotFound,
                            row, code);
}

int32_t ControlRef2201(MessageList& list, int32_t row, int32_t code) {
    return controlReference(list, PacketRows<SpringRecord>::Stored(), text::ElementNotFound, row,
                            code);
}

// Searches the spring constants, whereas ControlRef2201 searches the springs themselves. ControlE0
// calls it only for a linear code other than 0.
int32_t ControlRef2202(MessageList& list, int32_t row, int32_t code) {
    return controlReference(list, PacketRows<SpringConstants>::Stored(), text::PropertyNotFound,
                            row, code);
}

int32_t ControlRef2221(MessageList& list, int32_t row, int32_t code) {
    return controlReference(list, PacketRows<MemberRecord>::Stored(), text::ElementNotFound, row,
                            code);
}

// Searches the member properties, whereas ControlRef2221 searches the members. ControlE2 calls it
// only for a linear code other than 0.
int32_t ControlRef2222(MessageList& list, int32_t row, int32_t code) {
    return controlReference(list, PacketRows<MemberProps>::Stored(), text::PropertyNotFound, row,
                            code);
}

// An empty node table gives the single finding NoNodes, since the code checks that follow have no
// rows to look at.
void ControlCN(MessageList& list) {
    const auto nodes = PacketRows<NodeRecord>::Stored();
    if (nodes.count() == 0) {
        error(list, text::NoNodes);
    }
    controlCodes(list, nodes);
}

// Checks each restraint row and, over the whole table, whether the beam is held. The order of the
// rows matters: the first and the last are taken as the end supports and all others as inner ones.
void ControlVN(MessageList& list) {
    HeadedGroup group(list);
    group.heading(text::EmptyLine);
    group.heading(title::Restraints);

    const auto restraints = PacketRows<NodeRestraint>::Stored();
    controlCodes(list, restraints);
    int32_t verticallyRestrained = 0;
    bool rotationRestrained = false;
    const int32_t rows = restraints.count();
    for (int32_t r = 1; r <= rows; ++r) {
        const NodeRestraint restraint = *restraints.row(r);
        ControlRefNode(list, r, restraint.nodeCode);
        // Any code but Free counts as a vertical restraint, even an unknown one. Such a row is
        // reported for its code and does not also cause the finding on insufficient restraints.
        if (restraint.dofY != NodeRestraint::Free) {
            ++verticallyRestrained;
        }
        if (!isRestraintCode(restraint.dofY)) {
            error(list, text::WrongCode, r, restraint.dofY);
        }
        // The end supports may be free (cantilevers), an inner one may not.
        if (r > 1 && r < rows && restraint.dofY == NodeRestraint::Free) {
            error(list, text::InnerSupportFree, r);
        }
        if (!isRestraintCode(restraint.dofZ)) {
            error(list, text::WrongCode, r, restraint.dofZ);
        }
        if (!isRestraintCode(restraint.dofXX)) {
            error(list, text::WrongCode, r, restraint.dofXX);
        }
        // However many nodes are held against rotation, they count once in the sum below. One
        // vertical restraint and a held rotation give 1 + 1 = 2 and pass; held rotations alone
        // give 1 and are reported.
        if (restraint.dofXX != NodeRestraint::Free) {
            rotationRestrained = true;
        }
    }
    // Two vertical restraints, or one and a restrained rotation, keep the beam in place.
    if (verticallyRestrained + (rotationRestrained ? 1 : 0) < 2) {
        error(list, text::RestraintsInsufficient);
    }
    group.close();
}

// Springs and their constants are checked in two separate groups, so that each heading is listed
// only for findings of its own table.
void ControlE0(MessageList& list) {
    {
        HeadedGroup group(list);
        group.heading(title::SpringIncidences);
        const auto springs = PacketRows<SpringRecord>::Stored();
        controlCodes(list, springs);
        for (int32_t r = 1; r <= springs.count(); ++r) {
            const SpringRecord spring = *springs.row(r);
            ControlRefNode(list, r, spring.nodeCode);
            // A code of 0 means that no property is given. A spring with linear code 0 and
            // non-linear code 7 passes here but is reported below for having a non-linear
            // property.
            if (spring.linearCode == 0 && spring.nonLinearCode == 0) {
                error(list, text::PropertyNotDeclared, r);
            }
            // Looking up 0 would add a "not found" finding to a spring that may already be
            // reported as having no property.
            if (spring.linearCode != 0) {
                ControlRef2202(list, r, spring.linearCode);
            }
            if (spring.springClass != SpringRecord::ClassLinear) {
                error(list, text::ClassOutOfRange, r);
            }
            if (spring.nonLinearCode != 0) {
                error(list, text::NonLinearProperty, r);
            }
        }
        group.close();
    }
    {
        HeadedGroup group(list);
        group.heading(title::SpringConstants);
        const auto constants = PacketRows<SpringConstants>::Stored();
        controlCodes(list, constants);
        for (int32_t r = 1; r <= constants.count(); ++r) {
            const SpringConstants k = *constants.row(r);
            // No mask writes KY or KZ: a value there comes from a damaged document.
            if (k.ky != 0.0 || k.kz != 0.0) {
                error(list, text::SpringConstantYZ, r);
            }
            // Zero is accepted, meaning no rotational stiffness; a negative value or NaN fails the
            // negated comparison.
            if (!(k.kxx >= 0.0)) {
                error(list, text::NegativeProperty, r);
            }
        }
        group.close();
    }
}

// Checks the members and then their properties, each under its own heading. The node table is
// fetched once here because every member looks up two nodes in it.
void ControlE2(MessageList& list) {
    const auto members = PacketRows<MemberRecord>::Stored();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    {
        HeadedGroup group(list);
        group.heading(title::MemberIncidences);
        controlCodes(list, members);
        for (int32_t r = 1; r <= members.count(); ++r) {
            const MemberRecord member = *members.row(r);
            controlReference(list, nodes, text::NodeNotFound, r, member.nodeO);
            controlReference(list, nodes, text::NodeNotFound, r, member.nodeX);
            double length = 0.0;
            // The length also fails when a node is not found, so a member with an unknown node
            // code gets this finding as well as the one for the node.
            if (!memberLength(r, length)) {
                error(list, text::ZeroLength, r);
            }
            const int32_t memberClass = member.memberClass;
            if (memberClass < MemberRecord::ClassLinear ||
                memberClass > MemberRecord::ClassNonLinear) {
                error(list, text::ClassOutOfRange, r);
            }
            if (member.order < 1 || member.order > 2) {
                error(list, text::OrderOutOfRange, r);
            }
            // Which property code must be present depends on the class: a linear member needs the
            // linear code, a non-linear one the non-linear code.
            if (memberClass == MemberRecord::ClassLinear && member.linearCode == 0) {
                error(list, text::Class1NotDeclared, r);
            }
            if (memberClass == MemberRecord::ClassNonLinear && member.nonLinearCode == 0) {
                error(list, text::Class2NotDeclared, r);
            }
            if (member.linearCode != 0) {
                ControlRef2222(list, r, member.linearCode);
            }
            // Only linear members are analysed, so any other class is refused here too.
            if (memberClass != MemberRecord::ClassLinear) {
                // ClassNonLinear passes the range test above and is stopped only here.
                error(list, text::ClassOutOfRange, r);
            }
            // Applies whatever the class is. A non-linear member is therefore reported either for
            // lacking its code or, here, for having one.
            if (member.nonLinearCode != 0) {
                error(list, text::NonLinearProperty, r);
            }
        }
        group.close();
    }
    {
        HeadedGroup group(list);
        group.heading(title::MemberProperties);
        const auto props = PacketRows<MemberProps>::Stored();
        controlCodes(list, props);
        // Written as what a value must be, so that a NaN from a damaged table fails too.
        for (int32_t r = 1; r <= props.count(); ++r) {
            const MemberProps p = *props.row(r);
            // Area, inertia and both moduli must be greater than 0, while shear factor, specific
            // weight and creep may also be 0.
            if (!(p.area > 0.0)) {
                error(list, text::Area, r);
            }
            if (!(p.inertia > 0.0)) {
                error(list, text::Inertia, r);
            }
            if (!(p.elasticModulus > 0.0)) {
                error(list, text::ModulusE, r);
            }
            if (!(p.shearModulus > 0.0)) {
                error(list, text::ModulusG, r);
            }
            if (!(p.shearFactor >= 0.0)) {
                error(list, text::ShearFactor, r);
            }
            if (!(p.specificWeight >= 0.0)) {
                error(list, text::SpecificWeight, r);
            }
            if (!(p.creep >= 0.0)) {
                error(list, text::Creep, r);
            }
        }
        group.close();
    }
}

// The only place where a count outside 1..MaxLoadConditions is reported; the checks that run per
// condition silently limit it.
void ControlDCCS(MessageList& list) {
    const int32_t conditions = loadConditionCount();
    if (conditions <= 0 || conditions > MaxLoadConditions) {
        error(list, text::LoadConditionCount);
    }
}

void ControlCACP(MessageList& list) {
    int32_t size = 0, claimed = 0;
    const int32_t rows = associationRows(association::PermanentPacket, size, claimed);
    // The number of permanent rows is fixed, not just bounded. The second test catches a packet
    // that claims the right number but is too small to hold their descriptions.
    if (claimed != association::MaxPermanentRows || rows != claimed) {
        error(list, text::PermanentRows);
    }
}

void ControlCACV(MessageList& list) {
    int32_t size = 0, claimed = 0;
    const int32_t rows = associationRows(association::VariablePacket, size, claimed);
    // The return is needed as well as the message: past this point claimed is at least 1, and the
    // divisions below depend on that.
    if (claimed <= 0 || claimed > association::MaxVariableRows || rows == 0) {
        error(list, text::VariableRows);
        return;
    }
    // Every claimed row must hold one coefficient per load condition and its description,
    // nothing more and nothing less.
    const int32_t conditions = loadConditionCount();
    // Both tests are needed. For 3 rows of R bytes the size must be 3R: 3R + 1 fails the
    // remainder, while 3R - 3 divides evenly but gives R - 1. As R depends on the number of load
    // conditions, a change of that number without resizing the rows is found here.
    if (size % claimed != 0 || size / claimed != association::RowSize(conditions)) {
        error(list, text::VariableCoefficients);
    }
}

void ControlCPAU(MessageList& list) {
    const DocumentBlock& block = Document().block;
    const double gGf = block.PartialCoefficients[0];
    const double gGsf = block.PartialCoefficients[1];
    const double gQf = block.PartialCoefficients[2];
    const double gQsf = block.PartialCoefficients[3];
    // The rule is 0 < gGf <= gGsf, gQf exactly 0 and gQsf at least 1. For example 1.0, 1.35, 0,
    // 1.5 passes, and 1.35, 1.0, 0, 1.5 fails because the first exceeds the second. A NaN in any
    // of the four fails too, and several wrong values still give one message.
    if (!(gGf > 0.0) || !(gGf <= gGsf) || gQf != 0.0 || !(gQsf >= 1.0)) {
        error(list, text::PartialCoefficients);
    }
}

void ControlRA(MessageList& list) {
    forEachLoadCondition(list, title::AccelerationRatios, [&](int32_t k) {
        const StoredTable<AccelerationRatioRow> table(AccelerationRatioRow::PacketBase + k);
        // No row at all is accepted; more than one gives a single finding for the condition,
        // without a row number.
        if (table.rows.count() > 1) {
            error(list, text::AccelerationRows);
        }
    });
}

// Node codes are not checked for duplicates here, so several load rows may name the same node.
void ControlQN(MessageList& list) {
    const auto nodes = PacketRows<NodeRecord>::Stored();
    forEachLoadCondition(list, title::NodeLoads, [&](int32_t k) {
        const StoredTable<NodeLoadRow> table(NodeLoadRow::PacketBase + k);
        for (int32_t r = 1; r <= table.rows.count(); ++r) {
            const NodeLoadRow load = *table.rows.row(r);
            controlReference(list, nodes, text::NodeNotFound, r, load.nodeCode);
            if (load.fz != 0.0) {
                error(list, text::NodeLoadZ, r);
            }
        }
    });
}

// Checks the member loads and, for concentrated and from-to loads, their positions. Several rows
// may name the same member, so no duplicate check is made. Position tests come last because they
// need a member that was found and has a length.
void ControlQ2(MessageList& list) {
    const auto members = PacketRows<MemberRecord>::Stored();
    forEachLoadCondition(list, title::MemberLoads, [&](int32_t k) {
        const StoredTable<MemberLoadRow> table(MemberLoadRow::PacketBase + k);
        for (int32_t r = 1; r <= table.rows.count(); ++r) {
            // A copy of the row: corrections are made on it and reach the packet only through the
            // write at the end of the loop.
            MemberLoadRow load = *table.rows.row(r);
            const int32_t member =
                controlReference(list, members, text::ElementNotFound, r, load.memberCode);
            if (load.reference != MemberLoadRow::ReferenceRelative) {
                error(list, text::LoadReference, r);
            }
            if (load.direction != MemberLoadRow::DirectionY &&
                load.direction != MemberLoadRow::DirectionXX) {
                error(list, text::LoadDirection, r);
            }
            const uint8_t type = load.type;
            if (type < MemberLoadRow::TypeConcentrated || type > MemberLoadRow::TypeLinear) {
                error(list, text::LoadType, r);
            }
            if (type != MemberLoadRow::TypeConcentrated &&
                (load.mode < MemberLoadRow::ModeWholeMember ||
                 load.mode > MemberLoadRow::ModeFromTo)) {
                error(list, text::LoadMode, r);
            }
            double length = 0.0;
            // Without a member row or a length there is nothing to measure a position against. The
            // findings on reference, direction, type and mode have already been listed by then.
            if (member == 0 || !memberLength(member, length)) {
                continue;
            }
            // Both start as the stored values, so a position that is not tested or not accepted
            // compares equal below and is not altered.
            double z1 = load.z1;
            double z2 = load.z2;
            if (type == MemberLoadRow::TypeConcentrated) {
                // A concentrated load has only z1 tested; z2 keeps its stored value even when the
                // row is written back.
                if (!LoadPositionInMember(load.z1, length, z1)) {
                    error(list, text::LoadPosition, r);
                    continue;
                }
            } else if ((type == MemberLoadRow::TypeUniform || type == MemberLoadRow::TypeLinear) &&
                       load.mode == MemberLoadRow::ModeFromTo) {
                // A position outside the member is left as typed for the order test.
                const bool startInside = LoadPositionInMember(load.z1, length, z1);
                const bool endInside = LoadPositionInMember(load.z2, length, z2);
                if (!startInside) {
                    error(list, text::LoadPosition, r);
                }
                if (!endInside) {
                    error(list, text::LoadPosition, r);
                }
                // Compared after both ends were moved onto the member. On a length of 6, a load
                // from 6 to a rounding step past 6 becomes 6 to 6 and is reported as having no
                // extent. A start of 7 with an end of 6 is reported both for its position and for
                // the order.
                if (z1 >= z2) {
                    error(list, text::LoadPositionOrder, r);
                    continue;
                }
                // A row with one end outside is not written back, not even for the end that was
                // accepted.
                if (!startInside || !endInside) {
                    continue;
                }
            } else {
                // Loads over the whole member, and rows whose type or mode is unknown, have no
                // positions to test.
                continue;
            }
            // An accepted position a rounding step outside the member goes onto its end.
            if (z1 != load.z1 || z2 != load.z2) {
                load.z1 = z1;
                load.z2 = z2;
                // Rows lie one after the other at sizeof(MemberLoadRow) and r counts from 1, hence
                // r - 1. The row is inside the packet because r came from the bounded row view.
                std::memcpy(table.data + static_cast<std::size_t>(r - 1) * sizeof(MemberLoadRow),
                            &load, sizeof load);
            }
        }
    });
}

// A node may have one settlement row per condition, so repeated codes are reported. Each code is
// looked up among the nodes and again among the restraints: a node that exists but has no
// restraint row gets only the second finding.
void ControlQAN(MessageList& list) {
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const auto restraints = PacketRows<NodeRestraint>::Stored();
    forEachLoadCondition(list, title::Settlements, [&](int32_t k) {
        const StoredTable<NodeSettlementRow> table(NodeSettlementRow::PacketBase + k);
        controlCodes(list, table.rows);
        for (int32_t r = 1; r <= table.rows.count(); ++r) {
            const NodeSettlementRow settlement = *table.rows.row(r);
            controlReference(list, nodes, text::NodeNotFound, r, settlement.nodeCode);
            const auto restraint = restraints.row(controlReference(
                list, restraints, text::RestrainedNodeNotFound, r, settlement.nodeCode));
            if (!restraint) {
                continue;
            }
            // A displacement can only be imposed on a DOF whose code says it is prescribed.
            const double values[3] = {settlement.sy, settlement.sz, settlement.sxx};
            // Kept in the same order as values, so that index c - 1 pairs each displacement with
            // the code of its own component.
            const int32_t codes[3] = {restraint->dofY, restraint->dofZ, restraint->dofXX};
            for (int32_t c = 1; c <= 3; ++c) {
                // A displacement of 0 is accepted on any code. An sxx of 0.01 where dofXX is Fixed
                // is reported with c = 3 as the second value, which tells the component.
                if (values[c - 1] != 0.0 && codes[c - 1] != NodeRestraint::Prescribed) {
                    error(list, text::SettlementOnFixed, r, c);
                }
            }
        }
    });
}

// Each distortion row names its spring through nodeCode, which is looked up in the spring table
// and not among the nodes.
void ControlQA0(MessageList& list) {
    const auto springs = PacketRows<SpringRecord>::Stored();
    forEachLoadCondition(list, title::SpringDistortions, [&](int32_t k) {
        const StoredTable<SpringDistortionRow> table(SpringDistortionRow::PacketBase + k);
        controlCodes(list, table.rows);
        for (int32_t r = 1; r <= table.rows.count(); ++r) {
            const SpringDistortionRow distortion = *table.rows.row(r);
            const auto spring = springs.row(
                controlReference(list, springs, text::ElementNotFound, r, distortion.nodeCode));
            // An unknown spring has already been reported and is skipped here; a known one needs a
            // linear property to take a distortion.
            if (spring && spring->linearCode == 0) {
                error(list, text::DistortionNonLinear, r, distortion.nodeCode);
            }
            if (distortion.dz != 0.0) {
                error(list, text::SpringDistortionZ, r);
            }
        }
    });
}

void ControlQA2(MessageList& list) {
    const auto members = PacketRows<MemberRecord>::Stored();
    forEachLoadCondition(list, title::MemberDistortions, [&](int32_t k) {
        const StoredTable<MemberDistortionRow> table(MemberDistortionRow::PacketBase + k);
        controlCodes(list, table.rows);
        for (int32_t r = 1; r <= table.rows.count(); ++r) {
            const MemberDistortionRow distortion = *table.rows.row(r);
            const auto member = members.row(
                controlReference(list, members, text::ElementNotFound, r, distortion.memberCode));
            // Members are judged by their class, unlike the springs, which are judged by their
            // linear code. An unknown member gets only the "not found" finding.
            if (member && member->memberClass == MemberRecord::ClassNonLinear) {
                error(list, text::DistortionNonLinear, r, distortion.memberCode);
            }
            // The axial strain must be exactly 0, and this is tested even when the member was not
            // found.
            if (distortion.axialStrain != 0.0) {
                error(list, text::AxialDistortion, r);
            }
        }
    });
}

} // namespace ruv
