// Design driver: layout, storage, geometry, bar counts, codes and placement of the bars; then
// the stirrups; then a closing check of the designed beam, so that a design that the Parts'
// limits stopped short (19 bars, 32 iterations, the strut limit) never ends silently.
#include "rcdesign/DesignDriver.h"

#include "core/DialogServices.h"
#include "core/Messages.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "input/DrawCodes.h"
#include "rcdesign/BarCounts.h"
#include "rcdesign/BarLayout.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/StationChecks.h"
#include "rcdesign/StirrupDesign.h"

#include <vector>

namespace ruv {

namespace {

constexpr int32_t TitleCheckResults = 14026; // "CONTROLLO RISULTATI DELLA VERIFICA"

template <class Record> Record* storedRows(int32_t id, int32_t& count) {
    int32_t size = 0, attribute2 = 0;
    count = 0;
    std::byte* data = BoxPacketControl(size, count, id, attribute2);
    if (data == nullptr || size < count * static_cast<int32_t>(sizeof(Record))) {
        count = 0;
        return nullptr;
    }
    return reinterpret_cast<Record*>(data);
}

// Codes the design wrote that the drawing-code parser refuses are a fault of the design.
void stopOnRefusedCodes(void (*check)(int32_t, int32_t&)) {
    int32_t errors = 0;
    check(1, errors);
    if (errors == 1) {
        FatalStop("ProgettoArmature");
    }
}

} // namespace

void DesignClosingCheck(StationChecks records, CheckOutcome& moment, CheckOutcome& shear) {
    std::vector<StationCheck> copy(records.begin(), records.end());
    const StationChecks checks(copy);
    int32_t failed = 0, span = 0, station = 0;
    if (Document().block.CalcMethod == 1) {
        BendingTA(checks, failed, span, station);
        ShearTA(checks);
    } else if (Document().block.CalcMethod == 2) {
        BendingSLU(checks, failed, span, station);
        ShearSLU(checks);
    }
    SmoothCheckPeaks(checks);
    CheckMomentOutcome(checks, moment);
    CheckShearOutcome(checks, shear);

    MessageList list;
    MessageListInit(list);
    for (const CheckOutcome* found : {&moment, &shear}) {
        if (found->message != 0) {
            MessageListAddValues(list, found->message, found->span, found->station, msg::Warning);
        }
    }
    MessageListShow(list, TitleCheckResults, 0);
    MessageListFree(list);
}

void ProgettoArmature(StationChecks records, DesignSummary* summary) {
    DesignSummary local;
    DesignSummary& out = summary != nullptr ? *summary : local;
    out = DesignSummary{};

    std::vector<RebarRecord> bars(RebarRecord::MaxRecords, RebarRecord{});
    int32_t n = 0;
    ProjectArmDrive(bars, n);
    BoxPacketPut(bars.data(), n * static_cast<int32_t>(sizeof(RebarRecord)), n, RebarRecord::Packet,
                 0);
    int32_t stored = 0;
    RebarRecord* barRows = storedRows<RebarRecord>(RebarRecord::Packet, stored);
    if (barRows != nullptr && stored > 0) {
        ArmGeometryBends(barRows, stored);
        CountDesignLog log;
        ProjectArmDiams(barRows, stored, records, &log);
        out.countIterations = log.iterations;
        out.phases = log.phases;
        ProjectArmCodes(barRows, stored);
        PlaceLayerBars(barRows, stored);
    }
    out.bars = stored;
    stopOnRefusedCodes(ControlArmDrawCodes);

    std::vector<StirrupRecord> stirrups(StirrupRecord::MaxRecords, StirrupRecord{});
    int32_t m = 0;
    ProjectStaDrive(stirrups, m);
    BoxPacketPut(stirrups.data(), m * static_cast<int32_t>(sizeof(StirrupRecord)), m,
                 StirrupRecord::Packet, 0);
    int32_t storedStirrups = 0;
    StirrupRecord* stirrupRows = storedRows<StirrupRecord>(StirrupRecord::Packet, storedStirrups);
    if (stirrupRows != nullptr && storedStirrups > 0) {
        ProjectStaShear(stirrupRows, storedStirrups, records, &out.shearPasses);
        ProjectStaCodes(stirrupRows, storedStirrups);
    }
    out.stirrups = storedStirrups;
    stopOnRefusedCodes(ControlStaDrawCodes);

    DesignClosingCheck(records, out.moment, out.shear);
}

} // namespace ruv
