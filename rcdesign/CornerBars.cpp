// Raising records to their corner bars, layer by layer. More bars never weaken a station, so
// the checks need not pass again after a raise.
#include "rcdesign/CornerBars.h"

#include "rcdesign/BarCounts.h"

#include <algorithm>
#include <vector>

namespace ruv {

namespace {

// The floor of record i (0-based): none for a record in no layer or laid disabled.
int32_t floorOf(const RebarRecord* rows, const LayerMap& layers, int32_t i) {
    const int32_t kind =
        (rows[i].positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
    if (layers.group[static_cast<std::size_t>(i)] == 0 || kind == RebarRecord::KindDisabled) {
        return 0;
    }
    return FewestBars(layers, rows, i + 1);
}

} // namespace

void RaiseToFloors(RebarRecord* rows, int32_t count, const LayerMap& layers, StationChecks checks,
                   BendingMemo* memo) {
    if (count != layers.count) {
        return;
    }
    for (const std::vector<int32_t>& members : layers.members) {
        std::vector<int32_t> low, floors;
        for (int32_t i : members) {
            const int32_t floor = floorOf(rows, layers, i);
            if (rows[i].barCount < floor) {
                low.push_back(i);
                floors.push_back(floor);
            }
        }
        // All of the layer's low records at once, or none of them.
        const auto raiseAll = [&] {
            std::vector<int32_t> kept;
            for (std::size_t k = 0; k < low.size(); ++k) {
                kept.push_back(rows[low[k]].barCount);
                rows[low[k]].barCount = std::max(rows[low[k]].barCount, floors[k]);
            }
            const bool fit = std::all_of(low.begin(), low.end(), [&](int32_t i) {
                return rows[i].barCount <= LayerRoom(layers, rows, i + 1);
            });
            for (std::size_t k = 0; k < low.size() && !fit; ++k) {
                rows[low[k]].barCount = kept[k];
            }
            return fit;
        };
        if (low.empty() || raiseAll()) {
            continue;
        }
        for (int32_t i : low) {
            if (rows[i].barCount >= LayerRoom(layers, rows, i + 1)) {
                GiveBackBeside(rows, layers, checks, i + 1, memo);
            }
        }
        raiseAll();
    }
}

} // namespace ruv
