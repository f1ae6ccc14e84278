// The plane model regenerated from the span table after every input, and the load tables of
// the uniform-loads mode. Choices the user made per support (prescribed vertical
// displacement, rotation restraint, spring constants) are kept by row position.
#include "analysis/BeamModel.h"
#include "model/LoadModel.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/LoadRecords.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"
#include "model/JobLists.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

// Counted in char16_t units, so a name buffer of this size takes 128 bytes.
constexpr int32_t NameUnits = 64;
constexpr double ShearModulusRatio = 0.4375; // G / E

// Every family of per-condition load tables, in the order they are cleared.
constexpr int32_t LoadFamilies[] = {
    AccelerationRatioRow::PacketBase, NodeLoadRow::PacketBase,
    MemberLoadRow::PacketBase,        NodeSettlementRow::PacketBase,
    SpringDistortionRow::PacketBase,  MemberDistortionRow::PacketBase,
};

int32_t loadConditionCount() {
    int32_t count = 0;
    GetNumDCCS(count);
    return count;
}

// The rows of a model table as they stand, cut to what its bytes hold.
template <typename Row> std::vector<Row> previousRows(int32_t packetId) {
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, packetId, attribute2);
    const int32_t rows =
        data ? PacketRowCount(size, attribute1, static_cast<int32_t>(sizeof(Row))) : 0;
    std::vector<Row> out(static_cast<std::size_t>(rows));
    if (rows > 0) {
        std::memcpy(out.data(), data, out.size() * sizeof(Row));
    }
    return out;
}

// The row count goes in as the packet's first attribute, the value previousRows and FixBarLoads
// later hand to PacketRowCount together with the size.
template <typename Row> void putRows(const std::vector<Row>& rows, int32_t packetId) {
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                 static_cast<int32_t>(rows.size()), packetId, 0);
}

// The name is found by its byte offset inside the section part of the span record. The parameter
// is a reference to an array, so sizeof gives the whole buffer and not a pointer.
void sectionName(const SpanRecord& record, char16_t (&name)[NameUnits]) {
    std::memcpy(name,
                reinterpret_cast<const std::byte*>(&record) + offsetof(SpanRecord, section) +
                    offsetof(SectionRecord, name),
                sizeof name);
}

// BuildModel asks this before GetSezRuvProps; a type left out here gets zero area, inertia and
// shear value instead of computed ones.
bool hasOutline(int32_t type) {
    return type == SectionRecord::TypeRectangle || type == SectionRecord::TypeT ||
           type == SectionRecord::TypeInvertedT || type == SectionRecord::TypeL ||
           type == SectionRecord::TypeInvertedL;
}

// The calculation method decides which property set the modulus comes from. Any method other than
// 1 or 2 gives 0, and the members then carry zero for both moduli.
double modelModulus() {
    MaterialRecord record;
    GetMatRecord(record, MaterialRecord::ConcretePacket);
    switch (Document().block.CalcMethod) {
    case 1:
        return record.allowableStress[allowable::ElasticModulus];
    case 2:
        return record.limitState[concrete::Ecm];
    default:
        return 0.0;
    }
}

void deleteIfPresent(int32_t packetId) {
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    if (BoxPacketControl(size, attribute1, packetId, attribute2)) {
        BoxPacketDelete(packetId);
    }
}

// Brings the fields the load type does not use, or that follow from others, to one fixed form. A
// uniform load over a whole member of length 5 ends with z1 = 0, z2 = 5 and q2 = q1; one over part
// of it keeps its own z1 and z2. An unknown type is left as it is.
void fixMemberLoad(MemberLoadRow& row, double length) {
    switch (row.type) {
    case MemberLoadRow::TypeConcentrated:
        row.mode = 0;
        row.z2 = 0.0;
        row.q2 = 0.0;
        break;
    case MemberLoadRow::TypeUniform:
        if (row.mode == MemberLoadRow::ModeWholeMember) {
            row.z1 = 0.0;
            row.z2 = length;
        }
        row.q2 = row.q1;
        break;
    case MemberLoadRow::TypeLinear:
        if (row.mode == MemberLoadRow::ModeWholeMember) {
            row.z1 = 0.0;
            row.z2 = length;
        }
        break;
    default:
        break;
    }
}

} // namespace

// The order matters: CheckSpans and BuildModel bring the span and model tables up to date first,
// and FixBarLoads comes last because the rows GeneraCAR_DEL writes still have z2 and q2 at 0.
void UpdateAfterInput() {
    CheckSpans();
    BuildModel();
    GeneraCAR_DEL();
    FixBarLoads();
}

void CheckSpans() {
    int32_t spans = 0;
    std::byte* rows = SpanTableRows(spans);
    if (!rows) {
        return;
    }
    const DocumentBlock& settings = Document().block;
    // With the setting on, the document's coefficients replace whatever the spans held. The first
    // and last span take the end value, so with one or two spans the inner value is not used; with
    // three only span 2 takes it.
    if (settings.GuardCoeffAssigned != 0) {
        for (int32_t i = 1; i <= spans; ++i) {
            SpanRecord record = ReadSpanRecord(rows, i);
            const bool endSpan = i == 1 || i == spans;
            record.guardCoefficient = endSpan ? settings.GuardCoeffEnd : settings.GuardCoeffInner;
            // ReadSpanRecord gave a separate record, so the change reaches the table only through
            // this write.
            WriteSpanRecord(rows, i, record);
        }
    }
    if (settings.ReductionCoeffAssigned != 0) {
        // Runs one row past the spans because this coefficient goes with the supports: three spans
        // have four rows.
        for (int32_t i = 1; i <= spans + 1; ++i) {
            SpanRecord record = ReadSpanRecord(rows, i);
            record.reductionCoefficient = settings.ReductionCoeff;
            WriteSpanRecord(rows, i, record);
        }
    }
    // Sections count as the same when their names match the first span's, ignoring case. The loop
    // ends at the first mismatch, which leaves its result in the flag.
    char16_t first[NameUnits];
    sectionName(ReadSpanRecord(rows, 1), first);
    int32_t same = 1;
    for (int32_t i = 1; i <= spans && same == 1; ++i) {
        char16_t name[NameUnits];
        sectionName(ReadSpanRecord(rows, i), name);
        CompareUCStringNoCase(first, name, NameUnits, same);
    }
    Document().sameSectionFlag = same;
}

// Builds the new tables in local vectors and stores them together near the end, after the old
// restraints and spring constants have been read. Without a span table it returns and leaves the
// model as it was.
void BuildModel() {
    int32_t spans = 0;
    const std::byte* rows = SpanTableRows(spans);
    if (!rows) {
        return;
    }
    const auto nodes = static_cast<std::size_t>(spans) + 1;

    std::vector<NodeRecord> nodeRows(nodes);
    // Running abscissa of the nodes: spans of 4 and 5 put them at 0, 4 and 9. The last node has no
    // span after it, so nothing is added there.
    double z = 0.0;
    for (std::size_t i = 0; i < nodes; ++i) {
        nodeRows[i] = NodeRecord{static_cast<int32_t>(i + 1), 0.0, z};
        if (i < static_cast<std::size_t>(spans)) {
            z += ReadSpanRecord(rows, static_cast<int32_t>(i + 1)).length;
        }
    }

    const std::vector<NodeRestraint> oldRestraints =
        previousRows<NodeRestraint>(NodeRestraint::Packet);
    std::vector<NodeRestraint> restraints(nodes);
    for (std::size_t i = 0; i < nodes; ++i) {
        const int32_t code = static_cast<int32_t>(i + 1);
        // The row after the last span is read too, since it holds the support of the last node.
        const SpanRecord record = ReadSpanRecord(rows, code);
        const int32_t supportType =
            (record.support & SpanRecord::SupportTypeMask) >> SpanRecord::SupportTypeShift;
        restraints[i] = NodeRestraint{code,
                                      supportType == SpanRecord::SupportFree ? NodeRestraint::Free
                                                                             : NodeRestraint::Fixed,
                                      NodeRestraint::Fixed, NodeRestraint::Free};
        // Of the old vertical restraint only a prescribed displacement survives, and it overrides
        // the support type just read. An old fixed or free state is dropped so that a changed
        // support takes effect, while the rotation restraint is carried over whatever it was.
        if (i < oldRestraints.size()) {
            if (oldRestraints[i].dofY == NodeRestraint::Prescribed) {
                restraints[i].dofY = NodeRestraint::Prescribed;
            }
            restraints[i].dofXX = oldRestraints[i].dofXX;
        }
    }

    std::vector<SpringRecord> springs(nodes);
    const std::vector<SpringConstants> oldConstants =
        previousRows<SpringConstants>(SpringConstants::Packet);
    std::vector<SpringConstants> constants(nodes);
    for (std::size_t i = 0; i < nodes; ++i) {
        const int32_t code = static_cast<int32_t>(i + 1);
        springs[i] = SpringRecord{code, code, SpringRecord::ClassLinear, code, 0};
        constants[i] = SpringConstants{code, 0.0, 0.0, 0.0};
        // Nodes beyond the old table start with zero constants: going from three spans to four
        // keeps the first four rows and gives the fifth node zeros.
        if (i < oldConstants.size()) {
            constants[i].ky = oldConstants[i].ky;
            constants[i].kz = oldConstants[i].kz;
            constants[i].kxx = oldConstants[i].kxx;
        }
    }

    std::vector<MemberRecord> members(static_cast<std::size_t>(spans));
    for (int32_t i = 1; i <= spans; ++i) {
        // Member i joins nodes i and i + 1, so its code, its row and its span number coincide.
        members[static_cast<std::size_t>(i - 1)] =
            MemberRecord{i, i, i + 1, MemberRecord::ClassLinear, MemberRecord::OrderFirst, i, 0};
    }

    putRows(nodeRows, NodeRecord::Packet);
    putRows(restraints, NodeRestraint::Packet);
    putRows(springs, SpringRecord::Packet);
    putRows(constants, SpringConstants::Packet);
    putRows(members, MemberRecord::Packet);

    const DocumentBlock& settings = Document().block;
    // When the properties are not automatic, the table already in the store is left untouched.
    if (settings.AutoMemberProps == 0) {
        return;
    }
    const double e = modelModulus();
    std::vector<MemberProps> props(static_cast<std::size_t>(spans));
    for (int32_t i = 1; i <= spans; ++i) {
        double area = 0.0;
        double inertia = 0.0;
        double shear = 0.0;
        // A shape without an outline gives a member without properties, which the input
        // check reports, rather than ending the program on a document being read.
        SectionRecord section;
        GetSezRuv(section, i);
        if (hasOutline(section.SectionType)) {
            GetSezRuvProps(area, inertia, shear, i);
        }
        // Moduli and unit weight are filled in even when the shape has no outline; only the three
        // section values stay 0. With e = 30000 the shear modulus is 13125.
        props[static_cast<std::size_t>(i - 1)] = MemberProps{
            i, area, inertia, shear, e, ShearModulusRatio * e, settings.BeamUnitWeight, 0.0};
    }
    putRows(props, MemberProps::Packet);
}

// Rewrites the load tables only when the uniform-loads mode is on and its loads have been
// assigned; otherwise the existing ones stay.
void GeneraCAR_DEL() {
    const DocumentBlock& settings = Document().block;
    if (settings.UniformLoads == 0 || settings.UniformLoadsAssigned == 0) {
        return;
    }
    // Checked before the first deletion, so that a stop here leaves the load tables as they were.
    if (loadConditionCount() > MaxLoadConditions) {
        FatalStop("GeneraCAR_DEL");
    }
    deleteIfPresent(LoadConditionRecord::Packet);
    deleteIfPresent(association::PermanentPacket);
    deleteIfPresent(association::VariablePacket);
    // Clears every condition number up to the limit, not just those in use, so no row of an
    // earlier set of loads remains. Packet ids are the family base plus the condition, counted
    // from 1.
    for (int32_t family : LoadFamilies) {
        for (int32_t k = 1; k <= MaxLoadConditions; ++k) {
            deleteIfPresent(family + k);
        }
    }

    // The beam's own weight belongs to condition 1, with the permanent load.
    putRows(std::vector<AccelerationRatioRow>{{1.0, 0.0}}, AccelerationRatioRow::PacketBase + 1);
    // Condition 2 gets zero ratios so that the own weight is not counted a second time with the
    // variable load.
    putRows(std::vector<AccelerationRatioRow>{{0.0, 0.0}}, AccelerationRatioRow::PacketBase + 2);

    int32_t spans = 0;
    SpanTableRows(spans);
    // Indexed by condition less one: the permanent load goes to condition 1, the variable load to
    // condition 2.
    const double values[2] = {settings.UniformPermanentLoad, settings.UniformVariableLoad};
    for (int32_t k = 1; k <= 2; ++k) {
        std::vector<MemberLoadRow> loads(static_cast<std::size_t>(spans));
        for (int32_t m = 1; m <= spans; ++m) {
            loads[static_cast<std::size_t>(m - 1)] = MemberLoadRow{m,
                                                                   MemberLoadRow::ReferenceRelative,
                                                                   MemberLoadRow::DirectionY,
                                                                   MemberLoadRow::TypeUniform,
                                                                   MemberLoadRow::ModeWholeMember,
                                                                   0.0,
                                                                   0.0,
                                                                   values[k - 1],
                                                                   0.0};
        }
        putRows(loads, MemberLoadRow::PacketBase + k);
    }
}

// Works directly on the stored packets, so changed span lengths reach the whole-member loads
// without the tables being put again. Running it twice gives the same rows.
void FixBarLoads() {
    // Conditions beyond the table's limit of eight are never combined.
    const int32_t conditions = std::min(loadConditionCount(), MaxLoadConditions);
    for (int32_t k = 1; k <= conditions; ++k) {
        int32_t size = 0;
        int32_t attribute1 = 0;
        int32_t attribute2 = 0;
        std::byte* data =
            BoxPacketControl(size, attribute1, MemberLoadRow::PacketBase + k, attribute2);
        const int32_t rows =
            data ? PacketRowCount(size, attribute1, static_cast<int32_t>(sizeof(MemberLoadRow)))
                 : 0;
        for (int32_t r = 0; r < rows; ++r) {
            // The row is copied out, corrected and copied back, which asks no particular alignment
            // of the packet's bytes.
            std::byte* place = data + static_cast<std::size_t>(r) * sizeof(MemberLoadRow);
            MemberLoadRow row;
            std::memcpy(&row, place, sizeof row);
            // A load names its member by code, while the length is looked up by row. A code
            // without a row leaves the load unchanged.
            const int32_t memberRow = FindRow2221(row.memberCode);
            if (memberRow == 0) {
                continue;
            }
            double length = 0.0;
            int32_t flag = 0;
            GetAstaLength(length, memberRow, flag);
            // Without a usable length the row is skipped, so that a whole-member load does not
            // have its end overwritten with 0.
            if (flag != 0) {
                continue;
            }
            fixMemberLoad(row, length);
            std::memcpy(place, &row, sizeof row);
        }
    }
}

} // namespace ruv
