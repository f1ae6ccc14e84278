// The design command's entry: the design with the layout of the options. Where it fails
// because the bars of a face, laid so (interrupted bars lapping hairpins, bars lapping over a
// support), do not fit one layer, the design runs again with that face laid with passing bars
// and no hairpins, then with both faces so; the first that succeeds is kept and the user is
// told which face was laid so. The options the user stored stay as they were.
#include "rcdesign/DesignDriver.h"

#include "core/PacketStore.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "rcdesign/DriverParts.h"

#include <cstddef>
#include <cstring>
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
                                                            : 0;
    }
    return faces;
}

// The options with the faces laid with passing bars; changed: the faces whose layout that
// changes. The bottom bars of precast joists are the joists' own and stay.
RebarDesignParams passingOn(RebarDesignParams p, int32_t faces, int32_t& changed) {
    changed = 0;
    if ((faces & TopFace) != 0 &&
        (p.topBars != RebarDesignParams::BarsPassing || p.hairpins != 0)) {
        p.topBars = RebarDesignParams::BarsPassing;
        p.hairpins = 0;
        changed |= TopFace;
    }
    if ((faces & BottomFace) != 0 && p.joistScheme == 0 &&
        p.bottomBars != RebarDesignParams::BarsPassing) {
        p.bottomBars = RebarDesignParams::BarsPassing;
        changed |= BottomFace;
    }
    return p;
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

// After a design that failed on faces not held: the designs with those faces, then both,
// laid with passing bars; the first that succeeds replaces the design. Else the first design
// stays, its bars, stirrups and resistances as it left them.
void tryPassingBars(StationChecks records, DesignSummary& out, BendingMemo* memo) {
    const int32_t faces = facesNotHeld(out);
    if (faces == 0) {
        return;
    }
    const RebarDesignParams given = storedOptions();
    const Kept bars(RebarRecord::Packet), stirrups(StirrupRecord::Packet);
    const std::vector<StationCheck> resistances(records.begin(), records.end());
    int32_t tried = 0;
    for (const int32_t asked : {faces, TopFace | BottomFace}) {
        int32_t changed = 0;
        const RebarDesignParams passing = passingOn(given, asked, changed);
        if (changed == 0 || changed == tried || !writeOptions(passing)) {
            continue;
        }
        tried = changed;
        DesignSummary again;
        DesignOnce(records, again, memo);
        writeOptions(given);
        if (again.success) {
            for (const int32_t face : {TopFace, BottomFace}) {
                if ((changed & face) != 0) {
                    again.notices.push_back(face == TopFace ? notice::TopBarsLaidPassing
                                                            : notice::BottomBarsLaidPassing);
                }
            }
            out = again;
            return;
        }
    }
    if (tried != 0) {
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
    DesignOnce(records, out, memo);
    if (options.passingBarsWhereLayersFail) {
        tryPassingBars(records, out, memo);
    }
    out.sectionsAnalysed = kept.analysed();
    out.sectionsReused = kept.reused();
    ShowDesignFindings(out.findings, out.notices);
}

} // namespace ruv
