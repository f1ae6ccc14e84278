// The room of a layer: the most bars a record may carry beside the counts of the records that
// lie in its layer, on the row of slots or in lap pairs, and the station where it is full.
#include "rcdesign/BarPlacement.h"
#include "rcdesign/LayerParts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ruv {

namespace layerparts {

const std::vector<double>& rowSlots(const LayerMap& map, int32_t g) {
    return map.row[static_cast<std::size_t>(g - 1)];
}

bool withinOwn(const LayerMap& map, int32_t r, double x) {
    const auto ri = static_cast<std::size_t>(r);
    return x >= map.ownLo[ri] - Slack && x <= map.ownHi[ri] + Slack;
}

// Slots of the row that record r's own line may take.
int32_t ownSlots(const LayerMap& map, int32_t g, int32_t r) {
    const std::vector<double> row = rowSlots(map, g);
    return static_cast<int32_t>(
        std::count_if(row.begin(), row.end(), [&](double x) { return withinOwn(map, r, x); }));
}

// Whether the faces of record a lie within those of record b.
bool facesWithin(const LayerMap& map, int32_t a, int32_t b) {
    const auto ai = static_cast<std::size_t>(a), bi = static_cast<std::size_t>(b);
    return map.faceLo[ai] >= map.faceLo[bi] - Slack && map.faceHi[ai] <= map.faceHi[bi] + Slack;
}

// The most bars record r may carry on its group's row of slots, one bar to a slot. Wherever
// it stands with others, every face there that holds r's holds its slots for r and for the
// bars of the records that keep within it.
int32_t slotRoom(const LayerMap& map, const RebarRecord* records, int32_t r) {
    const int32_t g = map.group[static_cast<std::size_t>(r)];
    const std::vector<double>& row = rowSlots(map, g);
    const std::vector<int32_t>& members = map.members[static_cast<std::size_t>(g - 1)];
    const auto slotsOf = [&](int32_t t) {
        const auto ti = static_cast<std::size_t>(t);
        return static_cast<int32_t>(std::count_if(row.begin(), row.end(), [&](double x) {
            return x >= map.faceLo[ti] - Slack && x <= map.faceHi[ti] + Slack;
        }));
    };
    int32_t room = RebarRecord::MaxBars;
    const bool sameFaces = std::all_of(members.begin(), members.end(), [&](int32_t q) {
        return facesWithin(map, q, r) && facesWithin(map, r, q);
    });
    if (sameFaces) {
        // Every face of the group alike: its slots hold r's bars and all those beside them.
        const auto slots = static_cast<int32_t>(row.size());
        for (int32_t s : map.covered[static_cast<std::size_t>(r)]) {
            int32_t others = 0;
            for (int32_t q : members) {
                if (q != r && map.together(r, q, s)) {
                    others += std::max(records[q].barCount, 0);
                }
            }
            room = std::min(room, slots - others);
        }
        return std::clamp(std::min(room, ownSlots(map, g, r)), 0, RebarRecord::MaxBars);
    }
    std::vector<int32_t> beside;
    for (int32_t s : map.covered[static_cast<std::size_t>(r)]) {
        beside.clear();
        for (int32_t q : members) {
            if (q != r && map.together(r, q, s)) {
                beside.push_back(q);
            }
        }
        for (std::size_t k = 0; k <= beside.size(); ++k) {
            const int32_t t = k < beside.size() ? beside[k] : r;
            if (!facesWithin(map, r, t)) {
                continue;
            }
            int32_t others = 0;
            for (int32_t q : beside) {
                if (facesWithin(map, q, t)) {
                    others += std::max(records[q].barCount, 0);
                }
            }
            room = std::min(room, slotsOf(t) - others);
        }
        // Faces that are not nested: the widest slots of all together.
        int32_t others = 0;
        for (int32_t q : beside) {
            others += std::max(records[q].barCount, 0);
        }
        room = std::min(room, static_cast<int32_t>(row.size()) - others);
    }
    return std::clamp(std::min(room, ownSlots(map, g, r)), 0, RebarRecord::MaxBars);
}

} // namespace layerparts

using namespace layerparts;

int32_t LayerRoom(const LayerMap& map, const RebarRecord* records, int32_t number) {
    const int32_t r = number - 1;
    if (r < 0 || r >= map.count || map.group[static_cast<std::size_t>(r)] == 0) {
        return RebarRecord::MaxBars;
    }
    const int32_t g = map.group[static_cast<std::size_t>(r)];
    if (map.paired[static_cast<std::size_t>(g - 1)] != 0) {
        // Laid in lap pairs or, where that holds more, one bar to a slot.
        std::vector<int32_t> counts = countsOf(map, records);
        int32_t room = 0;
        for (int32_t m = 1; m <= RebarRecord::MaxBars; ++m) {
            counts[static_cast<std::size_t>(r)] = m;
            if (!lapsFitAround(map, counts, r)) {
                break;
            }
            room = m;
        }
        return std::max(room, slotRoom(map, records, r));
    }
    return slotRoom(map, records, r);
}

int32_t FullStation(const LayerMap& map, const RebarRecord* records, int32_t number,
                    int32_t prefer) {
    const int32_t r = number - 1;
    if (r < 0 || r >= map.count || map.covered[static_cast<std::size_t>(r)].empty()) {
        return 0;
    }
    const int32_t g = map.group[static_cast<std::size_t>(r)];
    int32_t fullest = map.covered[static_cast<std::size_t>(r)].front(), most = -1;
    for (int32_t s : map.covered[static_cast<std::size_t>(r)]) {
        int32_t bars = 0;
        for (int32_t q : map.members[static_cast<std::size_t>(g - 1)]) {
            if (q == r || map.together(r, q, s)) {
                bars += std::max(records[q].barCount, 0);
            }
        }
        if (bars > most || (bars == most && s == prefer)) {
            most = bars;
            fullest = s;
        }
    }
    return fullest;
}

int32_t RecordBeside(const LayerMap& map, const RebarRecord* records, int32_t number,
                     int32_t station) {
    const int32_t r = number - 1;
    if (r < 0 || r >= map.count || map.group[static_cast<std::size_t>(r)] == 0 || station < 0) {
        return 0;
    }
    // The room the record would have without the bars of the others.
    std::vector<RebarRecord> alone(records, records + map.count);
    for (int32_t q = 0; q < map.count; ++q) {
        if (q != r) {
            alone[static_cast<std::size_t>(q)].barCount = 0;
        }
    }
    if (LayerRoom(map, alone.data(), number) <= LayerRoom(map, records, number)) {
        return 0;
    }
    int32_t beside = 0, most = 0;
    const int32_t g = map.group[static_cast<std::size_t>(r)];
    for (int32_t q : map.members[static_cast<std::size_t>(g - 1)]) {
        if (q != r && map.together(r, q, station) && records[q].barCount > most) {
            most = records[q].barCount;
            beside = q + 1;
        }
    }
    return beside;
}

LayerTrim TrimOf(const LayerMap& map, const RebarRecord* records, int32_t number, int32_t fits,
                 int32_t prefer) {
    const int32_t s = FullStation(map, records, number, prefer);
    const RebarRecord& record = records[number - 1];
    return {number, s / Stations + 1, s % Stations + 1, LayerFace(record), record.barCount, fits};
}

} // namespace ruv
