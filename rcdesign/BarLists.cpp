// Geometry refresh over bar lists (the byte comparison of two marks is in model/MarkCompare.h).
// The bar list of the store is copied out, refreshed and copied back, so no record is ever
// addressed in place.
#include "rcdesign/BarLists.h"

#include "core/Messages.h"
#include "core/PacketStore.h"
#include "model/BarGeometry.h"
#include "model/JobLists.h"
#include "model/JobTables.h"
#include "model/TableIds.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/DesignDriver.h"

#include <cstring>

namespace ruv {

namespace {} // namespace

void ArmGeometryList(RebarRecord* records, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ArmYZtr(records[i]);
        ArmProfile(records[i]);
    }
}

void ArmGeometryBends(RebarRecord* records, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ArmSegmentCodes(records[i]);
        ArmYZtr(records[i]);
        ArmProfile(records[i]);
    }
}

void ArmGeometryStore() {
    std::vector<RebarRecord> records = jobtables::barList();
    if (records.empty()) {
        return;
    }
    ArmGeometryList(records.data(), static_cast<int32_t>(records.size()));
    const auto count = static_cast<int32_t>(records.size());
    PlaceLayerBars(records.data(), count);
    // Designed bars that the placement left on top of each other get places beside them;
    // no count the user gave is changed.
    LayerMap layers;
    BuildLayerMap(records.data(), count, layers);
    std::vector<LayerTrim> unplaced;
    SeparateLayerBars(records.data(), count, layers, unplaced, false);
    if (!unplaced.empty()) {
        // The positions the layer cannot hold are not taken silently: the place is named.
        MessageList list;
        MessageListInit(list);
        for (const LayerTrim& t : unplaced) {
            AddDesignFinding(list, {DoNotFitText(t.face), t.span, t.station, t.needed, t.fits,
                                    records[static_cast<std::size_t>(t.record - 1)].diameter});
        }
        MessageListShow(list, tableid::Bars, 0);
        MessageListFree(list);
    }
    // Fetched again: the address is only good while the store is unchanged.
    int32_t stored = 0;
    RebarRecord* rows = GetArmListPtr(stored);
    if (rows != nullptr && static_cast<std::size_t>(stored) >= records.size()) {
        std::memcpy(rows, records.data(), records.size() * sizeof(RebarRecord));
    }
}

} // namespace ruv
