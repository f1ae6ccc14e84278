// The separation: after the patterns, the records of a layer whose bars collide or leave the
// face take places on their group's row of slots or in its lap pairs.
#include "rcdesign/BarPlacement.h"
#include "rcdesign/LayerParts.h"

#include "rcdesign/DesignSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ruv {

namespace layerparts {

struct Placed {
    int32_t record;
    std::vector<double> x;
};

// Bars of the record already placed records of its layer stand beside, with their diameters.
struct Neighbour {
    double x;
    double diameter;
};

std::vector<Neighbour> neighboursOf(const LayerMap& map, const RebarRecord* records,
                                    const std::vector<Placed>& placed, int32_t r) {
    std::vector<Neighbour> out;
    for (const Placed& p : placed) {
        const bool meets = std::any_of(map.covered[static_cast<std::size_t>(r)].begin(),
                                       map.covered[static_cast<std::size_t>(r)].end(),
                                       [&](int32_t s) { return map.together(r, p.record, s); });
        if (meets) {
            for (double x : p.x) {
                out.push_back({x, records[p.record].diameter});
            }
        }
    }
    return out;
}

bool clearOf(double x, double diameter, const std::vector<Neighbour>& others) {
    return std::all_of(others.begin(), others.end(), [&](const Neighbour& o) {
        return std::fabs(x - o.x) >= BarPitch(diameter, o.diameter) - Slack;
    });
}

// The record's positions as they stand keep the gap to each other and to the neighbours and
// lie on the face.
bool keepsItsPlaces(const RebarRecord& record, double lo, double hi,
                    std::vector<Neighbour> others) {
    const int32_t n = std::clamp(record.barCount, 0, RebarRecord::MaxBars);
    for (int32_t j = 0; j < n; ++j) {
        const double x = record.transversePositions[j];
        if (x < lo - Slack || x > hi + Slack || !clearOf(x, record.diameter, others)) {
            return false;
        }
        others.push_back({x, record.diameter});
    }
    return true;
}

// Free slots of the row for targets that stand symmetric about its middle, taken in mirrored
// pairs (and the middle slot for a target on it), each pair nearest its targets; empty when
// the targets are not symmetric or the free slots allow no such choice for every one.
std::vector<double> mirroredSlots(const LayerMap& map, int32_t g, int32_t r,
                                  const RebarRecord& record, const std::vector<double>& targets,
                                  std::vector<Neighbour> others) {
    const std::vector<double> row = rowSlots(map, g);
    const auto m = static_cast<int32_t>(row.size());
    if (m == 0) {
        return {};
    }
    constexpr double Same = 1e-6;
    const double middle = (row.front() + row.back()) / 2;
    std::vector<double> sorted = targets;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (std::fabs(sorted[i] + sorted[sorted.size() - 1 - i] - 2 * middle) > Same) {
            return {};
        }
    }
    const auto usable = [&](int32_t i, const std::vector<Neighbour>& taken) {
        const double x = row[static_cast<std::size_t>(i)];
        return withinOwn(map, r, x) && clearOf(x, record.diameter, taken);
    };
    std::vector<double> chosen(targets.size(), 0.0);
    std::vector<bool> done(targets.size(), false);
    for (std::size_t a = 0; a < targets.size(); ++a) {
        if (done[a]) {
            continue;
        }
        const double t = targets[a];
        if (std::fabs(t - middle) < Same) {
            if (m % 2 == 0 || !usable((m - 1) / 2, others)) {
                return {};
            }
            chosen[a] = row[static_cast<std::size_t>((m - 1) / 2)];
            done[a] = true;
            others.push_back({chosen[a], record.diameter});
            continue;
        }
        std::size_t b = a + 1; // the mirror target
        while (b < targets.size() && (done[b] || std::fabs(targets[b] + t - 2 * middle) > Same)) {
            ++b;
        }
        if (b == targets.size()) {
            return {};
        }
        const double outer = std::min(t, targets[b]);
        int32_t best = -1;
        for (int32_t i = 0; i < m / 2; ++i) {
            std::vector<Neighbour> withLeft = others;
            withLeft.push_back({row[static_cast<std::size_t>(i)], record.diameter});
            const bool nearer =
                best < 0 || std::fabs(row[static_cast<std::size_t>(i)] - outer) <
                                std::fabs(row[static_cast<std::size_t>(best)] - outer);
            if (nearer && usable(i, others) && usable(m - 1 - i, withLeft)) {
                best = i;
            }
        }
        if (best < 0) {
            return {};
        }
        const double left = row[static_cast<std::size_t>(best)];
        const double right = row[static_cast<std::size_t>(m - 1 - best)];
        chosen[a] = t < middle ? left : right;
        chosen[b] = t < middle ? right : left;
        done[a] = done[b] = true;
        others.push_back({left, record.diameter});
        others.push_back({right, record.diameter});
    }
    return chosen;
}

// Free slots of the group's row nearest to the pattern targets, symmetric about the row's
// middle where the free slots allow; fewer than n when the row is full.
std::vector<double> slotsNearTargets(const LayerMap& map, int32_t g, int32_t r,
                                     const RebarRecord& record, const std::vector<double>& targets,
                                     std::vector<Neighbour> others) {
    const std::vector<double> mirrored = mirroredSlots(map, g, r, record, targets, others);
    if (!targets.empty() && mirrored.size() == targets.size()) {
        return mirrored;
    }
    const std::vector<double> row = rowSlots(map, g);
    const auto m = static_cast<int32_t>(row.size());
    std::vector<double> chosen;
    for (double t : targets) {
        int32_t best = -1;
        for (int32_t i = 0; i < m; ++i) {
            const double x = row[static_cast<std::size_t>(i)];
            if (withinOwn(map, r, x) && clearOf(x, record.diameter, others) &&
                (best < 0 ||
                 std::fabs(x - t) < std::fabs(row[static_cast<std::size_t>(best)] - t))) {
                best = i;
            }
        }
        if (best < 0) {
            break;
        }
        chosen.push_back(row[static_cast<std::size_t>(best)]);
        others.push_back({chosen.back(), record.diameter});
    }
    return chosen;
}

// One pass over a group; false when keepPlaces was set and a record found no room.
bool placeGroup(RebarRecord* records, const LayerMap& map, int32_t g, bool keepPlaces,
                bool cutCounts, std::vector<LayerTrim>& trimmed) {
    const int32_t spans = DesignSpans{}.n;
    const auto gi = static_cast<std::size_t>(g - 1);
    std::vector<Placed> placed;
    std::vector<LayerTrim> cuts;
    // Records held by narrower faces first, so that those of the wider faces beside them take
    // the slots that only they can reach; of faces alike, from the start of the beam.
    // The width is that which the record's own line keeps inside the concrete: bars whose legs
    // run down a web take the web's slots before the straight bars beside them that may
    // stand in the flange.
    std::vector<int32_t> order = map.members[gi];
    const auto width = [&](int32_t r) {
        return map.ownHi[static_cast<std::size_t>(r)] - map.ownLo[static_cast<std::size_t>(r)];
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return width(a) < width(b) - 1e-6; });
    for (int32_t r : order) {
        RebarRecord& record = records[r];
        const int32_t n = std::clamp(record.barCount, 0, RebarRecord::MaxBars);
        const std::vector<Neighbour> others = neighboursOf(map, records, placed, r);
        std::vector<double> x;
        if (keepPlaces && keepsItsPlaces(record, map.ownLo[static_cast<std::size_t>(r)],
                                         map.ownHi[static_cast<std::size_t>(r)], others)) {
            x.assign(record.transversePositions, record.transversePositions + n);
        } else {
            const FaceSection s = faceSection(sectionSpanOf(record, spans));
            x = slotsNearTargets(map, g, r, record, patternTargets(record, n, s), others);
            if (static_cast<int32_t>(x.size()) < n) {
                if (keepPlaces) {
                    return false;
                }
                cuts.push_back(TrimOf(map, records, r + 1, static_cast<int32_t>(x.size())));
            }
            if (cutCounts || static_cast<int32_t>(x.size()) >= n) {
                std::fill(std::begin(record.transversePositions),
                          std::end(record.transversePositions), 0.0);
                std::copy(x.begin(), x.end(), record.transversePositions);
                // A record keeps one bar at least: one whose bars found no place is laid
                // disabled, a failure that the design names, never a record of no bars.
                record.barCount =
                    std::clamp(static_cast<int32_t>(x.size()), 1, std::max(record.barCount, 1));
                if (x.empty()) {
                    record.positionCodes &= ~(RebarRecord::CodeFieldMask << RebarRecord::KindShift);
                }
            } else {
                // The count is the user's: the bars that have no place keep theirs.
                std::copy(x.begin(), x.end(), record.transversePositions);
                x.assign(record.transversePositions, record.transversePositions + n);
            }
        }
        placed.push_back({r, x});
    }
    trimmed.insert(trimmed.end(), cuts.begin(), cuts.end());
    return true;
}

} // namespace layerparts

using namespace layerparts;

void SeparateLayerBars(RebarRecord* records, int32_t count, const LayerMap& map,
                       std::vector<LayerTrim>& trimmed, bool cutCounts) {
    if (count != map.count) {
        return;
    }
    std::vector<int32_t> counts = countsOf(map, records);
    for (int32_t g = 1; g <= static_cast<int32_t>(map.members.size()); ++g) {
        const std::vector<int32_t>& members = map.members[static_cast<std::size_t>(g - 1)];
        const bool paired = map.paired[static_cast<std::size_t>(g - 1)] != 0;
        const auto lapsFit = [&] {
            return std::all_of(members.begin(), members.end(),
                               [&](int32_t r) { return lapPlaces(map, counts, r, nullptr); });
        };
        // Counts that lap pairs cannot hold but one bar to a slot can take the slots.
        const bool slotsHold = std::all_of(members.begin(), members.end(), [&](int32_t r) {
            return records[r].barCount <= slotRoom(map, records, r);
        });
        if (paired && cutCounts && !lapsFit() && !slotsHold) {
            trimLapCounts(records, map, members, counts, trimmed);
        }
        if (paired && lapsFit()) {
            for (int32_t r : members) {
                std::vector<double> x;
                lapPlaces(map, counts, r, &x);
                std::fill(std::begin(records[r].transversePositions),
                          std::end(records[r].transversePositions), 0.0);
                std::copy(x.begin(), x.end(), records[r].transversePositions);
            }
            continue;
        }
        // Positions that already keep the gap stay; where a record finds no room beside
        // them, the whole group takes the row of slots, which holds what the counts allow.
        if (!placeGroup(records, map, g, true, cutCounts, trimmed)) {
            placeGroup(records, map, g, false, cutCounts, trimmed);
        }
    }
}

} // namespace ruv
