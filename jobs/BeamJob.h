// A whole continuous-beam job put into the store as the input masks would leave it: settings,
// spans with rectangular sections on column supports, concrete and steel, load conditions
// with their member loads and the association coefficients; then the model is generated.
// The examples of the installation are built from it, and so are the benchmarks' and the
// tests' jobs.
#pragma once

#include "analysis/BeamModel.h"
#include "core/DocumentBlock.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/records/LoadRecords.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ruv::jobs {

struct SpanLoad {
    int32_t condition; // 1..8
    int32_t member;    // 1..spans
    double q;          // uniform over the whole member, N/m, positive downwards
};

// Any member load row as the load mask writes it, in load condition 1..8.
struct MemberLoad {
    int32_t condition;
    MemberLoadRow row;
};

// A settlement of a node's vertical support (positive downwards), in a load condition.
struct Settlement {
    int32_t condition;
    int32_t node;
    double sy;
};

struct BeamJob {
    std::vector<double> spans{5.0, 5.0};
    double width = 0.3;
    double height = 0.5;
    double elasticModulus = 30.0e9;
    int32_t calcMethod = 1;
    int32_t combinationKind = 1;
    int32_t conditions = 2;
    std::vector<double> permanent{1.0, 0.0};               // one coefficient per condition
    std::vector<std::vector<double>> variable{{0.0, 1.0}}; // one row per combination
    std::vector<SpanLoad> loads;
    std::vector<MemberLoad> memberLoads;
    std::vector<Settlement> settlements;   // their nodes' vertical restraints become prescribed
    std::vector<double> rotationalSprings; // KXX of the supports in node order, 0 for none
    // Options that change the moments; all off unless a test asks.
    int32_t guardMoments = 0;
    int32_t supportReduction = 0;
    int32_t supportSmoothing = 0;
    int32_t shearShift = 0;
    // The uniform-loads mode: p and q on every span, the own weight from the unit weight.
    bool uniformLoads = false;
    bool uniformLoadsAssigned = true;
    double uniformPermanent = 0.0;
    double uniformVariable = 0.0;
    double unitWeight = 0.0;
    bool withConcrete = true;
};

template <typename Row> std::vector<Row> StoredRows(int32_t id) {
    int32_t size = 0, rows = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, rows, id, attribute2);
    std::vector<Row> out(data ? static_cast<std::size_t>(size) / sizeof(Row) : 0);
    if (!out.empty()) {
        std::memcpy(out.data(), data, out.size() * sizeof(Row));
    }
    return out;
}

inline void PutSpanTable(const BeamJob& job) {
    const auto spans = static_cast<int32_t>(job.spans.size());
    std::vector<SpanRecord> rows(job.spans.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SpanRecord record{};
        std::memset(&record, 0, sizeof record);
        record.length = i < job.spans.size() ? job.spans[i] : 0.0;
        record.guardCoefficient = 10.0;
        SectionRecord section{};
        std::memset(&section, 0, sizeof section);
        const char16_t name[] = u"R";
        std::memcpy(section.name, name, sizeof name);
        section.SectionType = SectionRecord::TypeRectangle;
        section.valueCount = SectionRecord::RectangleValueCount;
        section.values[SectionRecord::ValueB] = job.width;
        section.values[SectionRecord::ValueH] = job.height;
        record.section = section;
        record.support = SpanRecord::SupportColumn << SpanRecord::SupportTypeShift;
        record.supportWidth = 0.3;
        rows[i] = record;
    }
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)), spans,
                 SpanRecord::Packet, 0);
}

inline void PutMaterials(const BeamJob& job) {
    MaterialRecord concrete{};
    std::memset(&concrete, 0, sizeof concrete);
    concrete.allowableStress[0] = 30.0e6;
    concrete.allowableStress[1] = job.elasticModulus;
    concrete.allowableStress[2] = 1.0;
    concrete.allowableStress[3] = -9.75e6;
    concrete.limitState[0] = 30.0e6;
    concrete.limitState[1] = 25.0e6;
    concrete.limitState[2] = job.elasticModulus;
    concrete.limitState[3] = 1.5;
    concrete.limitState[6] = -0.002;
    concrete.limitState[7] = -0.0035;
    concrete.limitState[8] = -0.00175;
    concrete.limitState[9] = -0.0035;
    if (job.withConcrete) {
        BoxPacketPut(&concrete, sizeof concrete, 1, MaterialRecord::ConcretePacket, 0);
    }
    MaterialRecord steel{};
    std::memset(&steel, 0, sizeof steel);
    steel.allowableStress[0] = 450.0e6;
    steel.allowableStress[2] = 15.0;
    steel.allowableStress[4] = 255.0e6;
    steel.limitState[0] = 450.0e6;
    steel.limitState[1] = 540.0e6;
    steel.limitState[2] = 200.0e9;
    steel.limitState[3] = 1.15;
    steel.limitState[4] = 0.0675;
    steel.limitState[5] = 0.075;
    BoxPacketPut(&steel, sizeof steel, 1, MaterialRecord::SteelPacket, 0);
}

// One association row: a coefficient per condition, then the description.
inline std::vector<std::byte> AssociationRows(const std::vector<std::vector<double>>& rows,
                                              int32_t conditions) {
    const auto rowSize = static_cast<std::size_t>(association::RowSize(conditions));
    std::vector<std::byte> bytes(rows.size() * rowSize);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t k = 0; k < rows[r].size() && k < static_cast<std::size_t>(conditions);
             ++k) {
            std::memcpy(bytes.data() + r * rowSize + k * sizeof(double), &rows[r][k],
                        sizeof(double));
        }
    }
    return bytes;
}

inline void PutLoads(const BeamJob& job) {
    std::vector<LoadConditionRecord> conditions(static_cast<std::size_t>(job.conditions));
    std::memset(conditions.data(), 0, conditions.size() * sizeof(LoadConditionRecord));
    BoxPacketPut(conditions.data(), static_cast<int32_t>(conditions.size() * 256), job.conditions,
                 LoadConditionRecord::Packet, 0);
    const std::vector<std::byte> permanent = AssociationRows({job.permanent}, job.conditions);
    BoxPacketPut(permanent.data(), static_cast<int32_t>(permanent.size()), 1,
                 association::PermanentPacket, 0);
    const std::vector<std::byte> variable = AssociationRows(job.variable, job.conditions);
    BoxPacketPut(variable.data(), static_cast<int32_t>(variable.size()),
                 static_cast<int32_t>(job.variable.size()), association::VariablePacket, 0);
    for (int32_t k = 1; k <= job.conditions; ++k) {
        std::vector<MemberLoadRow> rows;
        for (const SpanLoad& load : job.loads) {
            if (load.condition == k) {
                rows.push_back(MemberLoadRow{load.member, MemberLoadRow::ReferenceRelative,
                                             MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform,
                                             MemberLoadRow::ModeWholeMember, 0.0, 0.0, load.q,
                                             load.q});
            }
        }
        for (const MemberLoad& load : job.memberLoads) {
            if (load.condition == k) {
                rows.push_back(load.row);
            }
        }
        if (!rows.empty()) {
            BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(MemberLoadRow)),
                         static_cast<int32_t>(rows.size()), MemberLoadRow::PacketBase + k, 0);
        }
        std::vector<NodeSettlementRow> settled;
        for (const Settlement& s : job.settlements) {
            if (s.condition == k) {
                settled.push_back(NodeSettlementRow{s.node, s.sy, 0.0, 0.0});
            }
        }
        if (!settled.empty()) {
            BoxPacketPut(
                settled.data(), static_cast<int32_t>(settled.size() * sizeof(NodeSettlementRow)),
                static_cast<int32_t>(settled.size()), NodeSettlementRow::PacketBase + k, 0);
        }
    }
}

// The supports that the generated model keeps from the stored one: prescribed vertical
// displacements and rotational springs.
inline void PutSupports(const BeamJob& job) {
    if (job.settlements.empty() && job.rotationalSprings.empty()) {
        return;
    }
    std::vector<NodeRestraint> restraints = StoredRows<NodeRestraint>(NodeRestraint::Packet);
    for (const Settlement& s : job.settlements) {
        if (s.node >= 1 && static_cast<std::size_t>(s.node) <= restraints.size()) {
            restraints[static_cast<std::size_t>(s.node - 1)].dofY = NodeRestraint::Prescribed;
        }
    }
    BoxPacketPut(restraints.data(), static_cast<int32_t>(restraints.size() * sizeof(NodeRestraint)),
                 static_cast<int32_t>(restraints.size()), NodeRestraint::Packet, 0);
    std::vector<SpringConstants> constants = StoredRows<SpringConstants>(SpringConstants::Packet);
    for (std::size_t i = 0; i < constants.size() && i < job.rotationalSprings.size(); ++i) {
        constants[i].kxx = job.rotationalSprings[i];
    }
    BoxPacketPut(constants.data(), static_cast<int32_t>(constants.size() * sizeof(SpringConstants)),
                 static_cast<int32_t>(constants.size()), SpringConstants::Packet, 0);
    UpdateAfterInput();
}

// Puts the job into the current store and settings and generates its model.
inline void PutBeamJob(const BeamJob& job) {
    // Every document has its title block and sheet layout, which the job-data checks read.
    DefaultTitlePackets();
    DocumentBlock& block = Document().block;
    DocumentBlockDefaults(block);
    block.CalcMethod = job.calcMethod;
    block.CombinationKind = job.combinationKind;
    block.GuardMoments = job.guardMoments;
    block.SupportMomentReduction = job.supportReduction;
    block.SupportSmoothing = job.supportSmoothing;
    block.ShearMomentShift = job.shearShift;
    block.UniformLoads = job.uniformLoads ? 1 : 0;
    block.UniformLoadsAssigned = job.uniformLoadsAssigned ? 1 : 0;
    block.UniformPermanentLoad = job.uniformPermanent;
    block.UniformVariableLoad = job.uniformVariable;
    block.BeamUnitWeight = job.unitWeight;
    block.AutoMemberProps = 1;
    // Every document has its title texts and sheet layout; the input check asks for them.
    DefaultTitlePackets();
    PutSpanTable(job);
    PutMaterials(job);
    if (!job.uniformLoads) {
        PutLoads(job);
    }
    UpdateAfterInput();
    PutSupports(job);
}

} // namespace ruv::jobs
