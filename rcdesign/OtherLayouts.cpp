// The design command's entry: the design with the layout of the options. Where it fails
// because the bars of a face, laid so (interrupted bars lapping hairpins, bars lapping over a
// support, legs up at a step of depth across the runs that pass them), do not fit one layer,
// the design runs again: first with those legs kept below the runs, then with that face laid
// the other way (passing bars and no hairpins at the top; passing or interrupted bars at the
// bottom), then with both faces changed, and last with both faces' bars from end face to end
// face. The first that succeeds is kept and the user is told which face was laid how. The
// options the user stored stay as they were. No design whose bars stand in one place
// succeeds.
#include "rcdesign/DesignDriver.h"

#include "core/PacketStore.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/RebarRecord.h"
#include "core/records/SectionRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/BarGeometry.h"
#include "model/JobLists.h"
#include "model/SectionGeometry.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/DesignSpans.h"
#include "rcdesign/DetailingRules.h"
#include "rcdesign/DriverParts.h"
#include "rcdesign/RuleParts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace ruv {

using namespace driverparts;

namespace {

constexpr int32_t TopFace = 1;
constexpr int32_t BottomFace = 2;

int32_t facesNotHeld(const DesignSummary& s) {
    int32_t faces = 0;
    for (const DesignFinding& f : s.findings) {
        faces |= f.message == finding::TopBarsDoNotFit      ? TopFace
                 : f.message == finding::BottomBarsDoNotFit ? BottomFace
                 : f.message == finding::BarsInOnePlace || f.message == finding::BarsTooNear
                     ? TopFace | BottomFace
                     : 0;
    }
    return faces;
}

// One design; bars of two records that the layout left in one place, or side by side too near
// for the concrete to pass, make it fail, named.
void designOnce(StationChecks records, DesignSummary& out, BendingMemo* memo) {
    DesignOnce(records, out, memo);
    int32_t count = 0;
    const RebarRecord* rows = GetArmListPtr(count);
    if (rows == nullptr) {
        return;
    }
    // The bars of a precast joist (groups 13 to 16) stand where the joist has them.
    constexpr int32_t FirstJoistGroup = 13;
    const auto fail = [&](const std::vector<std::pair<int32_t, int32_t>>& pairs, int32_t text) {
        for (const auto& [a, b] : pairs) {
            if (rows[a - 1].designGroup < FirstJoistGroup &&
                rows[b - 1].designGroup < FirstJoistGroup) {
                out.findings.push_back({text, a, b});
                out.success = false;
            }
        }
    };
    fail(BarsInOnePlace(rows, count), finding::BarsInOnePlace);
    fail(BarsTooNear(rows, count), finding::BarsTooNear);
}

// A layout to try: the top face with passing bars and no hairpins or as the options ask, the
// bottom face with passing or interrupted bars or as asked.
struct Layout {
    bool topPassing = false;
    int32_t bottom = 0;  // 0: as asked, else the bits of RebarDesignParams::bottomBars
    bool joined = false; // both faces passing, from end face to end face
    // Legs up at a change of depth below the runs that pass them
    bool legsClear = false;
};

// The options laid out so; notices: what that changes, as the texts that tell the user. The
// bottom bars of precast joists are the joists' own and stay.
RebarDesignParams laidOut(RebarDesignParams p, const Layout& layout,
                          std::vector<int32_t>& notices) {
    notices.clear();
    if (layout.joined) {
        p.topBars = RebarDesignParams::BarsPassing;
        p.hairpins = 0;
        p.bottomBars = RebarDesignParams::BarsPassing;
        notices.push_back(notice::BarsLaidEndToEnd);
        return p;
    }
    if (layout.topPassing && (p.topBars != RebarDesignParams::BarsPassing || p.hairpins != 0)) {
        p.topBars = RebarDesignParams::BarsPassing;
        p.hairpins = 0;
        notices.push_back(notice::TopBarsLaidPassing);
    }
    if (layout.bottom != 0 && p.joistScheme == 0 && p.bottomBars != layout.bottom) {
        p.bottomBars = layout.bottom;
        notices.push_back(layout.bottom == RebarDesignParams::BarsPassing
                              ? notice::BottomBarsLaidPassing
                              : notice::BottomBarsLaidInterrupted);
    }
    return p;
}

// The longest bar the design lays end to end: the length bars are supplied in, so that none
// needs a lap the layer has no room for.
constexpr double StockBarLength = 12.0;

// Whether a bar of the designed records is longer than a stock bar.
bool longerThanStock() {
    int32_t count = 0;
    const RebarRecord* rows = GetArmListPtr(count);
    for (int32_t i = 0; rows != nullptr && i < count; ++i) {
        double length = 0.0;
        ArmLength(rows[i], length);
        if (length > StockBarLength + 1e-9) {
            return true;
        }
    }
    return false;
}

// Whether every span has the section of the first: where a straight bar can run from end face
// to end face. By shape, not by name: spans of one shape often have sections of their own.
bool oneSectionThroughout() {
    SectionRecord first{};
    GetSezRuv(first, 1);
    const auto body = [](const SectionRecord& s) {
        return reinterpret_cast<const unsigned char*>(&s.SectionType);
    };
    constexpr std::size_t Size = sizeof(SectionRecord) - offsetof(SectionRecord, SectionType);
    for (int32_t j = 2; j <= DesignSpans{}.n; ++j) {
        SectionRecord other{};
        GetSezRuv(other, j);
        if (std::memcmp(body(first), body(other), Size) != 0) {
            return false;
        }
    }
    return true;
}

// Whether the bottom of a span lies at another depth than the one before it: where the
// passing bottom bars of the deeper span turn up past the shallower span's.
bool bottomSteps() {
    for (int32_t j = 2; j <= DesignSpans{}.n; ++j) {
        double h = 0.0, dTp = 0.0, dBp = 0.0, dTn = 0.0, dBn = 0.0;
        AdjacentSectionDepths(j, h, dTp, dBp, dTn, dBn);
        if (dBp != 0.0) {
            return true;
        }
    }
    return false;
}

// The layouts to try after the options' own failed on the faces not held, the least change
// first: those faces laid the other way (the top with passing bars, the bottom with passing
// bars, or interrupted ones where passing was asked), then both faces with passing bars, then
// the top with passing bars above interrupted ones. Last, where the spans have one section,
// the bars are the beam's own (not a precast joist's) and the beam is no longer than a stock
// bar, both faces with bars from end face to end face: nothing laps over a support, which
// leaves a layer the most room. Where the bottom steps in depth, each is tried again with the
// passing bottom bars' legs up at the steps kept below the runs that pass them, and where the
// options ask for passing bottom bars, their own layout so comes first: it changes no option.
std::vector<Layout> layoutsToTry(const RebarDesignParams& given, int32_t faces) {
    const int32_t otherBottom = given.bottomBars == RebarDesignParams::BarsPassing
                                    ? RebarDesignParams::BarsInterrupted
                                    : RebarDesignParams::BarsPassing;
    std::vector<Layout> layouts = {
        {(faces & TopFace) != 0, (faces & BottomFace) != 0 ? otherBottom : 0},
        {true, RebarDesignParams::BarsPassing},
        {true, RebarDesignParams::BarsInterrupted}};
    const DesignSpans spans;
    if (given.joistScheme == 0 && spans.n > 1 &&
        ruleparts::toBeamStart(spans, 1) + ruleparts::toBeamEnd(spans, 1) <= StockBarLength &&
        oneSectionThroughout()) {
        layouts.push_back({true, RebarDesignParams::BarsPassing, true});
    }
    if (!bottomSteps()) {
        return layouts;
    }
    std::vector<Layout> stepped;
    if (given.bottomBars == RebarDesignParams::BarsPassing) {
        stepped.push_back({false, 0, false, true});
    }
    for (Layout layout : layouts) {
        stepped.push_back(layout);
        layout.legsClear = true;
        stepped.push_back(layout);
    }
    return stepped;
}

// A packet's bytes and attributes, to put back as they were.
struct Kept {
    int32_t id = 0;
    bool present = false;
    std::vector<std::byte> bytes;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;

    explicit Kept(int32_t packet) : id(packet) {
        int32_t size = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
        present = data != nullptr;
        if (present && size > 0) {
            bytes.assign(data, data + size);
        }
    }
    void restore() const {
        if (present) {
            BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()), attribute1, id,
                         attribute2);
        }
    }
};

// The stored options overwritten in place, so that the packet keeps its place in the store.
bool writeOptions(const RebarDesignParams& p) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, RebarDesignParams::Packet, attribute2);
    if (data == nullptr || size < static_cast<int32_t>(sizeof p)) {
        return false;
    }
    std::memcpy(data, &p, sizeof p);
    return true;
}

RebarDesignParams storedOptions() {
    RebarDesignParams p{};
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* data =
        BoxPacketControl(size, attribute1, RebarDesignParams::Packet, attribute2);
    if (data != nullptr && size >= static_cast<int32_t>(sizeof p)) {
        std::memcpy(&p, data, sizeof p);
    }
    return p;
}

// After a design that failed on faces not held: the designs of the other layouts in turn; the
// first that succeeds replaces the design. Else the first design stays, its bars, stirrups
// and resistances as it left them.
void tryOtherLayouts(StationChecks records, DesignSummary& out, BendingMemo* memo) {
    const int32_t faces = facesNotHeld(out);
    if (faces == 0) {
        return;
    }
    const RebarDesignParams given = storedOptions();
    const Kept bars(RebarRecord::Packet), stirrups(StirrupRecord::Packet);
    const std::vector<StationCheck> resistances(records.begin(), records.end());
    std::vector<std::pair<std::vector<int32_t>, bool>> tried;
    for (const Layout& layout : layoutsToTry(given, faces)) {
        std::vector<int32_t> notices;
        const RebarDesignParams other = laidOut(given, layout, notices);
        const std::pair<std::vector<int32_t>, bool> key{notices, layout.legsClear};
        if ((notices.empty() && !layout.legsClear) ||
            std::find(tried.begin(), tried.end(), key) != tried.end() || !writeOptions(other)) {
            continue;
        }
        tried.push_back(key);
        DesignSummary again;
        {
            const DetailingAsked asked({layout.joined, layout.legsClear});
            designOnce(records, again, memo);
        }
        if (layout.joined && again.success && longerThanStock()) {
            again.success = false;
        }
        writeOptions(given);
        if (again.success) {
            again.notices = notices;
            out = again;
            return;
        }
    }
    if (!tried.empty()) {
        bars.restore();
        stirrups.restore();
        std::copy(resistances.begin(), resistances.end(), records.begin());
    }
}

} // namespace

void ProgettoArmature(StationChecks records, DesignSummary* summary, const DesignOptions& options) {
    DesignSummary local;
    DesignSummary& out = summary != nullptr ? *summary : local;
    BendingMemo kept;
    BendingMemo* memo = options.reuseUnchangedStations ? &kept : nullptr;
    designOnce(records, out, memo);
    if (options.otherLayoutsWhereLayersFail) {
        tryOtherLayouts(records, out, memo);
    }
    out.sectionsAnalysed = kept.analysed();
    out.sectionsReused = kept.reused();
    ShowDesignFindings(out.findings, out.notices);
}

} // namespace ruv
