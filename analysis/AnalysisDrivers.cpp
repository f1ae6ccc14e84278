// The analysis drivers. They decide the order of the checks, what ends a run, how the load
// cases of a combination are formed from the load conditions and the association
// coefficients, and how the moment diagrams are shifted; the work itself is done elsewhere.
#include "analysis/AnalysisDrivers.h"

#include "analysis/BarLoadKernels.h"
#include "analysis/CaseResults.h"
#include "analysis/CaseSolution.h"
#include "analysis/CombinedLoads.h"
#include "analysis/EquationNumbering.h"
#include "analysis/GuardMoments.h"
#include "analysis/InputChecks.h"
#include "analysis/ResultBlocks.h"
#include "analysis/StationVectors.h"
#include "analysis/Stiffness.h"
#include "analysis/SupportMoments.h"
#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "model/CheckRegistry.h"
#include "model/DataStops.h"
#include "model/JobLists.h"
#include "model/LoadConditions.h"
#include "model/Materials.h"
#include "model/ModelScope.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#if defined(RUV_WIDE_VECTORS)
#include <immintrin.h>
#endif

namespace ruv {

namespace {

constexpr int32_t EmptyPacketBytes = 64;
constexpr std::size_t Stations = StationCount;
constexpr std::size_t MemberValues = static_cast<std::size_t>(3) * Stations;
constexpr std::size_t MomentOffset = static_cast<std::size_t>(result::Moment) * Stations;
constexpr std::size_t ShearOffset = static_cast<std::size_t>(result::Shear) * Stations;

// The run stops after this step when its error is the first of the run.
constexpr int32_t UniformLoadsStep = 16;

using Diagram = std::array<double, Stations>;

bool uniformLoads() {
    return Document().block.UniformLoads != 0;
}

void checkSections(MessageList& list) {
    if (!HasSectionCheck()) {
        return;
    }
    int32_t spans = 0;
    SpanTableRows(spans);
    for (int32_t n = 1; n <= spans; ++n) {
        SectionRecord section;
        GetSezRuv(section, n);
        RunSectionCheck(list, section, n);
    }
}

// One step of the input check: its table id and its check. stop is set when the run must go
// to the display after it.
struct InputStep {
    int32_t tableId;
    void (*check)(MessageList& list, int32_t mode, bool& stop);
};

constexpr std::array<InputStep, 28> InputSteps = {{
    {tableid::DocumentName, [](MessageList&, int32_t, bool&) {}},
    {tableid::TitleBlock, [](MessageList&, int32_t, bool&) {}},
    {tableid::TitleTexts,
     [](MessageList& list, int32_t, bool&) { RunTableCheck(tableid::TitleTexts, list); }},
    {tableid::SheetLayout,
     [](MessageList& list, int32_t, bool&) { RunTableCheck(tableid::SheetLayout, list); }},
    {tableid::BeamType,
     [](MessageList& list, int32_t, bool&) { RunTableCheck(tableid::BeamType, list); }},
    {tableid::CalcSettings,
     [](MessageList& list, int32_t, bool&) { RunTableCheck(tableid::CalcSettings, list); }},
    {tableid::BeamGeometry,
     [](MessageList& list, int32_t, bool&) {
         RunTableCheck(tableid::BeamGeometry, list);
         checkSections(list);
     }},
    {tableid::Bars,
     [](MessageList& list, int32_t mode, bool&) {
         if (mode != -1) {
             RunTableCheck(tableid::Bars, list);
         }
     }},
    {tableid::Stirrups,
     [](MessageList& list, int32_t mode, bool&) {
         if (mode != -1) {
             RunTableCheck(tableid::Stirrups, list);
         }
     }},
    {tableid::Nodes, [](MessageList& list, int32_t, bool&) { ControlCN(list); }},
    {tableid::Restraints, [](MessageList& list, int32_t, bool&) { ControlVN(list); }},
    {tableid::Springs, [](MessageList& list, int32_t, bool&) { ControlE0(list); }},
    {tableid::Members, [](MessageList& list, int32_t, bool&) { ControlE2(list); }},
    {tableid::Concrete,
     [](MessageList& list, int32_t, bool&) { CheckMatAssigned(list, tableid::Concrete); }},
    {tableid::Steel,
     [](MessageList& list, int32_t, bool&) { CheckMatAssigned(list, tableid::Steel); }},
    {tableid::UniformLoads,
     [](MessageList& list, int32_t, bool& stop) {
         RunTableCheck(tableid::UniformLoads, list);
         if (uniformLoads() && Document().block.UniformLoadsAssigned == 0) {
             MessageListAdd(list, drivertext::UniformLoadsMissing, msg::Error);
             stop = list.errors == 1;
         }
     }},
    {tableid::LoadConditions,
     [](MessageList& list, int32_t, bool&) {
         if (!uniformLoads()) {
             ControlDCCS(list);
         }
     }},
    {tableid::PermanentAssociations,
     [](MessageList& list, int32_t, bool&) {
         if (!uniformLoads()) {
             ControlCACP(list);
         }
     }},
    {tableid::VariableAssociations,
     [](MessageList& list, int32_t, bool&) {
         if (!uniformLoads()) {
             ControlCACV(list);
         }
     }},
    {tableid::PartialCoefficients,
     [](MessageList& list, int32_t, bool&) {
         if (uniformLoads() && Document().block.CalcMethod == 2) {
             ControlCPAU(list);
         }
     }},
    {tableid::AccelerationRatios, [](MessageList& list, int32_t, bool&) { ControlRA(list); }},
    {tableid::NodeLoads, [](MessageList& list, int32_t, bool&) { ControlQN(list); }},
    {tableid::MemberLoads, [](MessageList& list, int32_t, bool&) { ControlQ2(list); }},
    {tableid::Settlements, [](MessageList& list, int32_t, bool&) { ControlQAN(list); }},
    {tableid::SpringDistortions, [](MessageList& list, int32_t, bool&) { ControlQA0(list); }},
    {tableid::MemberDistortions, [](MessageList& list, int32_t, bool&) { ControlQA2(list); }},
    {tableid::Options,
     [](MessageList& list, int32_t, bool&) { RunTableCheck(tableid::Options, list); }},
    {tableid::MaterialLaws,
     [](MessageList& list, int32_t, bool&) { RunTableCheck(tableid::MaterialLaws, list); }},
}};
static_assert(InputSteps[UniformLoadsStep - 1].tableId == tableid::UniformLoads);

// The coefficients of the permanent association and of the variable ones (one per load
// combination).
struct Associations {
    LoadCoefficients permanent{};
    std::vector<LoadCoefficients> variable;
};

Associations storedAssociations() {
    Associations associations;
    int32_t count = 0;
    GetCoefCACP(associations.permanent.data(), count);
    std::array<double, MaxVariableAssociations * AssociationCoefficients> rows{};
    GetCoefCACV(rows.data(), count);
    count = std::clamp(count, 0, result::MaxCombinations);
    associations.variable.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < associations.variable.size(); ++i) {
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(i * AssociationCoefficients),
                    AssociationCoefficients, associations.variable[i].begin());
    }
    return associations;
}

// Equation numbering and profile heights (packets 8001 and 8002); keeps neq and the band
// width in the document region.
void numberEquations() {
    BoxPacketAlloc(EmptyPacketBytes, 0, EquationTablePacket, 0);
    BoxPacketAlloc(EmptyPacketBytes, 0, ProfileAddressesPacket, 0);
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    BoxPacketAlloc(EquationTableRowBytes * nodes, nodes, EquationTablePacket, 0);
    int32_t neq = 0;
    NumberEquations(StoredEquationTable(), neq);
    BoxPacketAlloc(4 * (neq + 1), neq, ProfileAddressesPacket, 0);
    const std::span<int32_t> heights = StoredProfileAddresses();
    MarkPrescribedRows(StoredEquationTable(), heights);
    ProfileHeights(StoredEquationTable(), heights);
    DocumentRegion& document = Document();
    document.equationCount = neq;
    document.bandWidth = ProfileBandWidth(heights);
}

// The profile check: every row needs a height. false when a row has none (listed after the
// heading, which stays) or the profile cannot be held; on success the heading is taken off
// and the heights have become addresses.
bool checkProfile(MessageList& list) {
    const int32_t before = MessageListCount(list);
    MessageListAdd(list, textcode::ProfileHeading, msg::Heading);
    const std::span<int32_t> heights = StoredProfileAddresses();
    if (heights.empty()) {
        MessageListTruncate(list, before);
        return true;
    }
    heights[0] = 0;
    std::vector<int32_t> zeroRows;
    if (!FormProfileAddresses(heights, zeroRows)) {
        MessageListAddValues(list, drivertext::ProfileTooLarge, Document().equationCount, 0,
                             msg::Error);
        return false;
    }
    const std::span<const int32_t> table = StoredEquationTable();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    for (int32_t m : zeroRows) {
        MessageListAddValues(list, drivertext::ZeroBand, m, 0, msg::Error);
        int32_t nodeRow = 0, component = 0;
        EquationOwner(table, m, nodeRow, component);
        const auto node = nodes.row(nodeRow);
        MessageListAddValues(list, drivertext::ZeroBandNode, node ? node->code : 0, component,
                             msg::Error);
    }
    if (!zeroRows.empty()) {
        return false;
    }
    MessageListTruncate(list, before);
    return true;
}

// A case's heading, which only a case that fails lists (before its first message): the
// heading of a case that succeeds would be taken off again.
struct CaseHeading {
    int32_t textId;
    int32_t value1;
    int32_t value2;
};

void solveLoadSet(MessageList& list, std::span<const int32_t> addresses, int32_t equationCount,
                  int32_t& error, const CaseHeading* heading);

// One case: its heading, then the solution; false when it failed.
bool solveCase(MessageList& list, int32_t headingId, int32_t value1, int32_t value2) {
    const std::span<const int32_t> addresses = StoredProfileAddresses();
    int32_t error = 0;
    const CaseHeading heading{headingId, value1, value2};
    solveLoadSet(list, addresses, Document().equationCount, error, &heading);
    return error == 0;
}

// The cases of the span-by-span mode for combination i: the permanent loads, then the
// variable loads of each node and of each member on their own.
// permanent holds the permanent case once it was solved: every combination has the same.
bool spanBySpanCases(MessageList& list, const Associations& associations, int32_t i,
                     std::optional<SavedCase>& permanent) {
    const LoadCoefficients& variable = associations.variable[static_cast<std::size_t>(i - 1)];
    int32_t nonEmpty = 0;
    // The saved case goes straight into the combination; the base blocks are given it back
    // only when no variable case follows to overwrite them.
    bool restore = false;
    if (permanent && SavedCaseFits(*permanent)) {
        StoreSavedCase(*permanent, i);
        restore = true;
    } else {
        CombineLoads(associations.permanent, combined::AllRows, combined::AllRows, nonEmpty);
        if (!solveCase(list, drivertext::CaseHeading, i, 0)) {
            return false;
        }
        permanent = SaveCaseBlocks();
        StoreCaseResults(2, i);
    }
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    // Nodes without variable loads have no case: their tables are not built.
    const std::vector<bool> nodeCases = NodeCasesWithLoads(variable);
    for (int32_t k = 1; k <= nodes; ++k) {
        if (!nodeCases[static_cast<std::size_t>(k - 1)]) {
            continue;
        }
        CombineLoads(variable, k, 0, nonEmpty);
        if (nonEmpty == 0) {
            continue;
        }
        restore = false;
        const DirectMemberFold fold(i);
        if (!solveCase(list, drivertext::NodeCaseHeading, i, k)) {
            return false;
        }
        StoreCaseResults(3, i);
    }
    // Under limit states the permanent loads beyond their favourable share act as variable
    // loads, span by span.
    LoadCoefficients memberCoefficients = variable;
    const DocumentBlock& settings = Document().block;
    if (settings.CalcMethod == 2) {
        memberCoefficients[0] = settings.PartialCoefficients[1] - settings.PartialCoefficients[0];
    }
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    for (int32_t k = 1; k <= members; ++k) {
        CombineLoads(memberCoefficients, 0, k, nonEmpty);
        if (nonEmpty == 0) {
            continue;
        }
        restore = false;
        const DirectMemberFold fold(i);
        if (!solveCase(list, drivertext::MemberCaseHeading, i, k)) {
            return false;
        }
        StoreCaseResults(3, i);
    }
    if (restore) {
        RestoreCaseBlocks(*permanent);
    }
    return true;
}

bool userCombinationCase(MessageList& list, const Associations& associations, int32_t i) {
    LoadCoefficients coefficients = associations.permanent;
    const LoadCoefficients& variable = associations.variable[static_cast<std::size_t>(i - 1)];
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        coefficients[k] += variable[k];
    }
    int32_t nonEmpty = 0;
    CombineLoads(coefficients, combined::AllRows, combined::AllRows, nonEmpty);
    if (!solveCase(list, drivertext::CaseHeading, i, 0)) {
        return false;
    }
    StoreCaseResults(2, i);
    return true;
}

// Every case of every combination, each taken into the envelopes once solved; false on the
// first failure.
bool solveCombinations(MessageList& list) {
    AllocResultBlocks();
    const Associations associations = storedAssociations();
    const auto combinations = static_cast<int32_t>(associations.variable.size());
    const int32_t mode = Document().block.CombinationKind;
    if (mode != 1 && mode != 2) {
        // The settings check refuses any other mode before an analysis.
        DataStop("AnalysisDrive", datastop::NotComputed);
    }
    std::optional<SavedCase> permanent;
    const int32_t enveloped = CombinationCount();
    for (int32_t i = 1; i <= combinations; ++i) {
        const bool solved = mode == 1 ? spanBySpanCases(list, associations, i, permanent)
                                      : userCombinationCase(list, associations, i);
        if (!solved) {
            return false;
        }
        // Nothing after its own cases changes a combination's blocks.
        if (i <= enveloped) {
            FoldIntoEnvelopes(i);
        }
    }
    for (int32_t i = combinations + 1; i <= enveloped; ++i) {
        FoldIntoEnvelopes(i);
    }
    return true;
}

// The moment row of member j (1-based) in a member force block, if the block holds it.
double* momentRow(std::span<double> block, int32_t j) {
    const std::size_t start = static_cast<std::size_t>(j - 1) * MemberValues;
    if (block.size() < start + MemberValues) {
        return nullptr;
    }
    return block.data() + start + MomentOffset;
}

int32_t recordMembers(StationChecks records) {
    return static_cast<int32_t>(records.size() / StationCheck::PerMember);
}

} // namespace

void CheckMatAssigned(MessageList& list, int32_t tableId) {
    int32_t packet = 0, missing = 0;
    switch (tableId) {
    case tableid::Concrete:
        packet = MaterialRecord::ConcretePacket;
        missing = drivertext::ConcreteMissing;
        break;
    case tableid::Steel:
        packet = MaterialRecord::SteelPacket;
        missing = drivertext::SteelMissing;
        break;
    default:
        FatalStop("CheckMatAssigned");
    }
    int32_t rows = 0;
    GetPacketCount(rows, packet);
    if (rows <= 0) {
        MessageListAdd(list, missing, msg::Error);
        return;
    }
    MaterialRecord record;
    GetMatRecord(record, packet);
    RunMaterialCheck(tableId, list, record);
}

void CheckInput(int32_t mode, int32_t& error) {
    MessageList list;
    MessageListInit(list);
    if (mode > 0) {
        const auto step = std::find_if(InputSteps.begin(), InputSteps.end(),
                                       [mode](const InputStep& s) { return s.tableId == mode; });
        if (step == InputSteps.end()) {
            MessageListFree(list);
            FatalStop("*");
        }
        bool stop = false;
        step->check(list, mode, stop);
    } else {
        for (const InputStep& step : InputSteps) {
            bool stop = false;
            step.check(list, mode, stop);
            if (stop) {
                break;
            }
        }
    }
    error = MessageListShow(list, textcode::CheckTitle, 1);
    MessageListFree(list);
}

void AnalysisDrive(int32_t mode, int32_t& error) {
    error = 0;
    MessageList list;
    MessageListInit(list);
    bool solved = true;
    {
        // What a document can bring ends this run with a message, never the program.
        const DataStopsFailTheAnalysis dataStops;
        const ModelScope model;
        try {
            numberEquations();
            if (mode != 0) {
                solved = checkProfile(list) && solveCombinations(list);
                if (solved) {
                    GuardMomentEnvelope();
                }
            }
        } catch (const AnalysisFailure& failure) {
            MessageListAdd(list, failure.messageId, msg::Error);
            solved = false;
        }
    }
    if (mode == 1) {
        BoxPacketAlloc(EmptyPacketBytes, 0, ProfileAddressesPacket, 0);
    }
    const int32_t listed = MessageListShow(list, drivertext::ErrorTitle, 0);
    error = listed != 0 || !solved ? 1 : 0;
    MessageListFree(list);
}

void SolveLoadSet(MessageList& list, std::span<const int32_t> addresses, int32_t equationCount,
                  int32_t /*caseNumber*/, int32_t& error) {
    solveLoadSet(list, addresses, equationCount, error, nullptr);
}

namespace {

// Inside an analysis a case's profile and right-hand side are used up before the next case
// starts, so one pair of arrays serves every case; a case solved while another one is being
// solved takes blocks of its own.
struct CaseArrays {
    std::vector<double> profile;
    std::vector<double> rhs;
    bool inUse = false;
};
ScopedModelValue<CaseArrays> keptCaseArrays;

class CaseArraysInUse {
public:
    explicit CaseArraysInUse(CaseArrays* arrays) : arrays_(arrays) {
        if (arrays_) {
            arrays_->inUse = true;
        }
    }
    ~CaseArraysInUse() {
        if (arrays_) {
            arrays_->inUse = false;
        }
    }
    CaseArraysInUse(const CaseArraysInUse&) = delete;
    CaseArraysInUse& operator=(const CaseArraysInUse&) = delete;

private:
    CaseArrays* arrays_;
};

// SolveLoadSet, whose caller listed the case's heading last, or with the heading to list
// before the case's first message.
void solveLoadSet(MessageList& list, std::span<const int32_t> addresses, int32_t equationCount,
                  int32_t& error, const CaseHeading* heading) {
    const int32_t withHeading = MessageListCount(list);
    bool headingListed = heading == nullptr;
    const auto listHeading = [&] {
        if (!headingListed) {
            MessageListAddValues(list, heading->textId, heading->value1, heading->value2,
                                 msg::Heading);
            headingListed = true;
        }
    };
    const int32_t terms =
        equationCount >= 0 && static_cast<std::size_t>(equationCount) < addresses.size()
            ? addresses[static_cast<std::size_t>(equationCount)]
            : -1;
    if (terms < 0) {
        FatalStop("SolveLoadSet");
    }
    const auto bytes = [](int32_t count) {
        return static_cast<int32_t>(std::max<int64_t>(int64_t{8} * count, 8));
    };
    CaseArrays* shared = nullptr;
    if (ModelScopeId() != 0) {
        CaseArrays& arrays = keptCaseArrays.get([] { return CaseArrays(); });
        shared = arrays.inUse ? nullptr : &arrays;
    }
    const CaseArraysInUse sharedInUse(shared);
    // Zeros, as a new block holds.
    std::span<double> profile, rhs;
    int32_t profileBlock = 0, rhsBlock = 0;
    if (shared) {
        shared->profile.assign(static_cast<std::size_t>(terms), 0.0);
        shared->rhs.assign(static_cast<std::size_t>(equationCount), 0.0);
        profile = shared->profile;
        rhs = shared->rhs;
    } else {
        Allocate(profileBlock, bytes(terms));
        Allocate(rhsBlock, bytes(equationCount));
        profile = std::span<double>(reinterpret_cast<double*>(BlockAddress(profileBlock)),
                                    static_cast<std::size_t>(terms));
        rhs = std::span<double>(reinterpret_cast<double*>(BlockAddress(rhsBlock)),
                                static_cast<std::size_t>(equationCount));
    }
    // Each block is freed once: after the solution, or when a stop comes before that.
    const auto freeBlocks = [&profileBlock, &rhsBlock] {
        for (int32_t* block : {&profileBlock, &rhsBlock}) {
            if (*block != 0) {
                Deallocate(*block);
            }
        }
    };
    int32_t solverError = 0;
    bool refused = false;
    {
        const DataStopsFailTheAnalysis dataStops;
        const CaseMemberData members;
        try {
            ResetCaseBlocksForSolution();
            SolveCombination(profile, rhs, solverError);
            freeBlocks();
            if (solverError == 0) {
                NodeReactions();
                SupportMomentReduction();
                RaccordoMomenti();
            }
        } catch (const AnalysisFailure& failure) {
            freeBlocks();
            listHeading();
            MessageListAdd(list, failure.messageId, msg::Error);
            refused = true;
        }
        ClearUnsetMemberForceRows();
    }
    if (refused) {
        // Listed after the case's heading.
    } else if (solverError == 0) {
        // Numbers that mean nothing never reach the combinations.
        if (!CaseResultsFinite()) {
            listHeading();
            MessageListAdd(list, datastop::ResultsNotFinite, msg::Error);
        }
    } else if (solverError == AssemblyRefused) {
        // The solver's own codes were shown in their box; a refused element has no box.
        listHeading();
        MessageListAdd(list, datastop::ElementRefused, msg::Error);
    }
    const bool failed = refused || solverError != 0 || MessageListCount(list) > withHeading;
    if (heading) {
        if (failed) {
            listHeading();
        }
    } else if (!failed && withHeading > 0) {
        MessageListTruncate(list, withHeading - 1);
    }
    error = failed ? 1 : 0;
}

} // namespace

ShiftWindows ShiftWindowsOf(std::span<const double, 81> distances, double length) {
    ShiftWindows windows;
    if (!std::isfinite(length) || !(length > 0.0)) {
        return windows;
    }
    windows.valid = true;
    static constexpr int32_t Intervals = StationCount - 1;
    const double b = length / Intervals;
    windows.step = b;
    // The interval that holds x and the offset of x in it.
    const auto place = [b](double x, int32_t& interval, double& offset) {
        interval = std::min(static_cast<int32_t>(std::floor(x / b)) + 1, Intervals);
        offset = x - (interval - 1) * b;
    };
    for (int32_t k = 1; k <= StationCount; ++k) {
        const double distance = distances[static_cast<std::size_t>(k - 1)];
        const double a = std::isfinite(distance) && distance > 0.0 ? distance : 0.0;
        const double x = (k - 1) * b;
        ShiftWindows::Window& w = windows.windows[static_cast<std::size_t>(k - 1)];
        place(std::max(0.0, x - a), w.first, w.firstOffset);
        place(std::min(x + a, length), w.last, w.lastOffset);
        const int32_t inside = w.last - w.first;
        const int32_t level =
            inside > 0 ? static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(inside))) - 1
                       : -1;
        const auto station = static_cast<std::size_t>(k - 1);
        windows.runLevels[station] = static_cast<int8_t>(level);
        windows.levels = std::max(windows.levels, level);
        if (level < 0) {
            // The station itself, which its window ends were picked with already: picked again
            // it changes no bit (no NaN reaches the runs).
            windows.runFrom[station] = windows.runTo[station] = k - 1;
        } else {
            // Stations first + 1 .. last, at indices first .. last - 1 of their level.
            const int32_t start = level * StationCount;
            windows.runFrom[station] = start + w.first;
            windows.runTo[station] = start + w.last - (1 << level);
        }
    }
    return windows;
}

namespace {

template <bool Maxima> [[gnu::always_inline]] inline double pick(double value, double candidate) {
    return Maxima ? std::max(value, candidate) : std::min(value, candidate);
}

// The values at the ends of window w, the diagram interpolated linearly there, and the station
// itself, picked in this order.
template <bool Maxima>
[[gnu::always_inline]] inline double windowEnds(const ShiftWindows::Window& w, const double* values,
                                                double b, int32_t k) {
    const auto M = [values](int32_t station) { return values[station - 1]; };
    const double ma = M(w.first) + (M(w.first + 1) - M(w.first)) * w.firstOffset / b;
    const double mb = M(w.last) + (M(w.last + 1) - M(w.last)) * w.lastOffset / b;
    return pick<Maxima>(pick<Maxima>(ma, mb), M(k));
}

// One side of the shift, one value after the other; the side a parameter of the loops.
template <bool Maxima>
void shiftSideInTurn(const ShiftWindows& windows, double* shifted, const double* values) {
    for (int32_t k = 1; k <= StationCount; ++k) {
        const ShiftWindows::Window& w = windows.windows[static_cast<std::size_t>(k - 1)];
        double value = windowEnds<Maxima>(w, values, windows.step, k);
        for (int32_t s = w.first + 1; s <= w.last; ++s) {
            value = pick<Maxima>(value, values[s - 1]);
        }
        shifted[static_cast<std::size_t>(k - 1)] = value;
    }
}

// Lane by lane value = pick<Maxima>(value, candidate): the candidate where it wins. By
// reference: a vector passed by value would change the ABI between the variants.
template <bool Maxima, class V>
[[gnu::always_inline]] inline void pickLanes(V& value, const V& candidate) {
    if constexpr (Maxima) {
        value = value < candidate ? candidate : value;
    } else {
        value = candidate < value ? candidate : value;
    }
}

// runs[j - 1] at index i (j >= 1): what the plain loop picks over the 2^j values from i on.
// Without NaN the plain loop keeps the first value that no later one beats, and so does a pick
// of two runs of that kind, the earlier one first, even where the runs overlap: the pick over a
// window's inner stations is that of its first and its last 2^j values. The stations a window
// holds are those of the plain loop, and a later value wins only where it compares greater
// (of -0 and +0 the first one stays).
constexpr int32_t MaxLevel = 6; // 2^6 = 64 <= 79 stations inside the widest window

// The diagram, then its runs of levels 1..MaxLevel, where ShiftWindows' runFrom and runTo point.
using Runs = std::array<double, Stations*(MaxLevel + 1)>;

// The runs of levels 1..top after the diagram in runs, in vectors of V as far as they reach.
template <bool Maxima, class V>
[[gnu::always_inline]] inline void formRuns(Runs& runs, int32_t top) {
    constexpr std::size_t lanes = stationvectors::Lanes<V>::count;
    for (int32_t j = 1; j <= top; ++j) {
        const double* before = runs.data() + static_cast<std::size_t>(j - 1) * Stations;
        double* level = runs.data() + static_cast<std::size_t>(j) * Stations;
        const std::size_t half = std::size_t{1} << (j - 1);
        const std::size_t count = Stations + 1 - 2 * half;
        std::size_t i = 0;
        for (; i + lanes <= count; i += lanes) {
            V picked, second;
            std::memcpy(&picked, before + i, sizeof picked);
            std::memcpy(&second, before + i + half, sizeof second);
            pickLanes<Maxima>(picked, second);
            std::memcpy(level + i, &picked, sizeof picked);
        }
        for (; i < count; ++i) {
            level[i] = pick<Maxima>(before[i], before[i + half]);
        }
    }
}

// At every station the pick of its window ends with the pick of the two runs of its inner
// stations.
template <bool Maxima>
[[gnu::always_inline]] inline void pickInnerRuns(const ShiftWindows& windows, const Runs& runs,
                                                 double* shifted, std::size_t k) {
    for (; k < Stations; ++k) {
        const double inner = pick<Maxima>(runs[static_cast<std::size_t>(windows.runFrom[k])],
                                          runs[static_cast<std::size_t>(windows.runTo[k])]);
        shifted[k] = pick<Maxima>(shifted[k], inner);
    }
}

#if defined(RUV_WIDE_VECTORS)
template <bool Maxima>
__attribute__((target("avx2"))) void runsWide(const ShiftWindows& windows, Runs& runs, int32_t top,
                                              double* shifted) {
    using stationvectors::Double4;
    formRuns<Maxima, Double4>(runs, top);
    // Four stations at a time, their runs gathered.
    std::size_t k = 0;
    for (; k + 4 <= Stations; k += 4) {
        __m128i from, to;
        std::memcpy(&from, windows.runFrom.data() + k, sizeof from);
        std::memcpy(&to, windows.runTo.data() + k, sizeof to);
        // The masked form, every lane taken: the plain one leaves its source undefined.
        const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
        Double4 inner = __builtin_bit_cast(
            Double4, _mm256_mask_i32gather_pd(_mm256_setzero_pd(), runs.data(), from, all, 8));
        const Double4 second = __builtin_bit_cast(
            Double4, _mm256_mask_i32gather_pd(_mm256_setzero_pd(), runs.data(), to, all, 8));
        pickLanes<Maxima>(inner, second);
        Double4 value;
        std::memcpy(&value, shifted + k, sizeof value);
        pickLanes<Maxima>(value, inner);
        std::memcpy(shifted + k, &value, sizeof value);
    }
    pickInnerRuns<Maxima>(windows, runs, shifted, k);
}
#endif

// false, with shifted partly set, when the diagram (the start of runs) holds a NaN: the window
// ends read every station, so they tell it.
template <bool Maxima>
bool shiftSideByRuns(const ShiftWindows& windows, double* shifted, Runs& runs) {
    const double* values = runs.data();
    using stationvectors::Bits2;
    using stationvectors::Double2;
    // The window ends two stations at a time: the same operations lane by lane.
    const auto M = [values](int32_t station) { return values[station - 1]; };
    const double b = windows.step;
    const Double2 step = {b, b};
    Bits2 unordered{};
    std::size_t k = 0;
    for (; k + 2 <= Stations; k += 2) {
        const ShiftWindows::Window& w0 = windows.windows[k];
        const ShiftWindows::Window& w1 = windows.windows[k + 1];
        const Double2 a0 = {M(w0.first), M(w1.first)};
        const Double2 a1 = {M(w0.first + 1), M(w1.first + 1)};
        const Double2 b0 = {M(w0.last), M(w1.last)};
        const Double2 b1 = {M(w0.last + 1), M(w1.last + 1)};
        const Double2 firstOffsets = {w0.firstOffset, w1.firstOffset};
        const Double2 lastOffsets = {w0.lastOffset, w1.lastOffset};
        Double2 ends = a0 + (a1 - a0) * firstOffsets / step;
        const Double2 mb = b0 + (b1 - b0) * lastOffsets / step;
        Double2 station;
        std::memcpy(&station, values + k, sizeof station);
        unordered |= __builtin_bit_cast(Bits2, station != station);
        pickLanes<Maxima>(ends, mb);
        pickLanes<Maxima>(ends, station);
        std::memcpy(shifted + k, &ends, sizeof ends);
    }
    bool found = (unordered[0] | unordered[1]) != 0;
    for (; k < Stations; ++k) {
        found = found || std::isnan(values[k]);
        shifted[k] = windowEnds<Maxima>(windows.windows[k], values, b, static_cast<int32_t>(k + 1));
    }
    if (found) {
        return false;
    }
    const int32_t top = std::min(windows.levels, MaxLevel);
#if defined(RUV_WIDE_VECTORS)
    if (barkernel::WideVectors()) {
        runsWide<Maxima>(windows, runs, top, shifted);
        return true;
    }
#endif
    formRuns<Maxima, Double2>(runs, top);
    pickInnerRuns<Maxima>(windows, runs, shifted, 0);
    return true;
}

// shifted may be the diagram itself: what is read is a copy of it.
template <bool Maxima>
void shiftSide(const ShiftWindows& windows, double* shifted, const double* diagram) {
    Runs runs;
    std::memcpy(runs.data(), diagram, sizeof(Diagram));
    // The plain loop lets a NaN of the diagram through wherever it comes first; runs would not.
    if (!shiftSideByRuns<Maxima>(windows, shifted, runs)) {
        shiftSideInTurn<Maxima>(windows, shifted, runs.data());
    }
}

} // namespace

void ShiftDiagramSide(const ShiftWindows& windows, std::span<double, 81> shifted,
                      std::span<const double, 81> diagram, bool maxima) {
    // shifted may be the diagram itself.
    if (!windows.valid) {
        if (shifted.data() != diagram.data()) {
            std::copy(diagram.begin(), diagram.end(), shifted.begin());
        }
        return;
    }
    if (maxima) {
        shiftSide<true>(windows, shifted.data(), diagram.data());
    } else {
        shiftSide<false>(windows, shifted.data(), diagram.data());
    }
}

void ShiftDiagramIn(const ShiftWindows& windows, std::span<double, 81> shiftedMinima,
                    std::span<double, 81> shiftedMaxima, std::span<const double, 81> diagram) {
    // Both from the unshifted values, whichever output the diagram is.
    const Diagram values = [&diagram] {
        Diagram copy{};
        std::copy(diagram.begin(), diagram.end(), copy.begin());
        return copy;
    }();
    ShiftDiagramSide(windows, shiftedMinima, values, false);
    ShiftDiagramSide(windows, shiftedMaxima, values, true);
}

void ShiftDiagram(std::span<double, 81> shiftedMinima, std::span<double, 81> shiftedMaxima,
                  std::span<const double, 81> diagram, std::span<const double, 81> distances,
                  double length) {
    ShiftDiagramIn(ShiftWindowsOf(distances, length), shiftedMinima, shiftedMaxima, diagram);
}

void StoreMomentEnvelope(StationChecks records) {
    const std::span<double> minima =
        StoredResultValues(result::EnvelopeMinimaId(result::MemberForces));
    const std::span<double> maxima =
        StoredResultValues(result::EnvelopeMaximaId(result::MemberForces));
    const GuardBlock guard = GuardBlock::Stored(result::GuardEnvelopeId);
    for (int32_t m = 1; m <= recordMembers(records); ++m) {
        const double* low = momentRow(minima, m);
        const double* high = momentRow(maxima, m);
        const bool guarded = guard.flag(m) == 1;
        const Diagram guardValues = guard.diagram(m);
        for (int32_t k = 1; k <= StationCount; ++k) {
            const auto station = static_cast<std::size_t>(k - 1);
            StationCheck& record = records[static_cast<std::size_t>(StationCheckIndex(m, k) - 1)];
            record.momentMin = low ? low[station] : 0.0;
            record.momentMax = high ? high[station] : 0.0;
            // The guard moment raises the maximum; it never takes a design moment below what
            // the analysis gives.
            if (guarded) {
                record.momentMax = std::max(record.momentMax, guardValues[station]);
            }
        }
    }
}

void StoreShearEnvelope(StationChecks records) {
    const std::span<double> minima =
        StoredResultValues(result::EnvelopeMinimaId(result::MemberForces));
    const std::span<double> maxima =
        StoredResultValues(result::EnvelopeMaximaId(result::MemberForces));
    for (int32_t m = 1; m <= recordMembers(records); ++m) {
        const std::size_t start = static_cast<std::size_t>(m - 1) * MemberValues + ShearOffset;
        const bool haveMinima = minima.size() >= start + Stations;
        const bool haveMaxima = maxima.size() >= start + Stations;
        for (int32_t k = 1; k <= StationCount; ++k) {
            const auto station = static_cast<std::size_t>(k - 1);
            StationCheck& record = records[static_cast<std::size_t>(StationCheckIndex(m, k) - 1)];
            record.shearMin = haveMinima ? minima[start + station] : 0.0;
            record.shearMax = haveMaxima ? maxima[start + station] : 0.0;
        }
    }
}

} // namespace ruv
