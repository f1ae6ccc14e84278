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

namespace {

int32_t kindOf(const RebarRecord& record) {
    return (record.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
}

} // namespace

struct Placed {
    int32_t record;
    std::vector<double> x;
};

// A bar already placed that the record's bars keep clear of: the least distance across
// between their centres, and where not negative the distance at which a bar may also stand
// in contact with it.
struct Neighbour {
    double x;
    double apart;
    double contact = -1.0;
};

// The bars of the placed records beside record r: those of its layer where they stand
// together, and those of every other record whose line comes near its own anywhere along
// the beam, legs and slopes too.
std::vector<Neighbour> neighboursOf(const LayerMap& map, const RebarRecord* records,
                                    const std::vector<Placed>& placed, int32_t r,
                                    bool along = true) {
    std::vector<Neighbour> out;
    for (const Placed& p : placed) {
        const bool meets = std::any_of(map.covered[static_cast<std::size_t>(r)].begin(),
                                       map.covered[static_cast<std::size_t>(r)].end(),
                                       [&](int32_t s) { return map.together(r, p.record, s); });
        if (meets) {
            const double apart = BarPitch(records[r].diameter, records[p.record].diameter);
            for (double x : p.x) {
                out.push_back({x, apart});
            }
            continue;
        }
        const BarReach reach = along ? barReach(records[r], records[p.record]) : BarReach{};
        if (reach.apart > 0.0) {
            for (double x : p.x) {
                out.push_back({x, reach.apart, reach.contact});
            }
        }
    }
    return out;
}

bool clearOf(double x, const std::vector<Neighbour>& others) {
    return std::all_of(others.begin(), others.end(), [&](const Neighbour& o) {
        const double dx = std::fabs(x - o.x);
        return dx >= o.apart - Slack || (o.contact >= 0.0 && std::fabs(dx - o.contact) < Slack);
    });
}

// The record's positions as they stand keep the gap to each other and to the neighbours and
// lie on the face.
bool keepsItsPlaces(const RebarRecord& record, double lo, double hi,
                    std::vector<Neighbour> others) {
    const int32_t n = std::clamp(record.barCount, 0, RebarRecord::MaxBars);
    const double own = BarPitch(record.diameter, record.diameter);
    for (int32_t j = 0; j < n; ++j) {
        const double x = record.transversePositions[j];
        if (x < lo - Slack || x > hi + Slack || !clearOf(x, others)) {
            return false;
        }
        others.push_back({x, own});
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
    const double own = BarPitch(record.diameter, record.diameter);
    const auto usable = [&](int32_t i, const std::vector<Neighbour>& taken) {
        const double x = row[static_cast<std::size_t>(i)];
        return withinOwn(map, r, x) && clearOf(x, taken);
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
            others.push_back({chosen[a], own});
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
            withLeft.push_back({row[static_cast<std::size_t>(i)], own});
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
        others.push_back({left, own});
        others.push_back({right, own});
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
    // The slots of the row, the places in contact with the bars beside, and those just clear
    // of bars that only cross the record's line (a leg up at a change of depth past the runs
    // of the shallower span), which need no more than not to touch.
    std::vector<double> places = rowSlots(map, g);
    for (const Neighbour& o : others) {
        if (o.contact >= 0.0) {
            places.push_back(o.x - o.contact);
            places.push_back(o.x + o.contact);
        }
        places.push_back(o.x - o.apart);
        places.push_back(o.x + o.apart);
    }
    const double own = BarPitch(record.diameter, record.diameter);
    std::vector<double> chosen;
    for (double t : targets) {
        int32_t best = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(places.size()); ++i) {
            const double x = places[static_cast<std::size_t>(i)];
            if (withinOwn(map, r, x) && clearOf(x, others) &&
                (best < 0 ||
                 std::fabs(x - t) < std::fabs(places[static_cast<std::size_t>(best)] - t))) {
                best = i;
            }
        }
        if (best < 0) {
            break;
        }
        chosen.push_back(places[static_cast<std::size_t>(best)]);
        others.push_back({chosen.back(), own});
    }
    return chosen;
}

// One pass over a group, clear of the records placed before it; false when keepPlaces was
// set and a record found no room. The group's records join those placed.
bool placeGroup(RebarRecord* records, const LayerMap& map, int32_t g, bool keepPlaces,
                bool cutCounts, std::vector<LayerTrim>& trimmed, std::vector<Placed>& earlier,
                bool along) {
    const int32_t spans = DesignSpans{}.n;
    const auto gi = static_cast<std::size_t>(g - 1);
    std::vector<Placed> placed = earlier;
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
        const std::vector<Neighbour> others = neighboursOf(map, records, placed, r, along);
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
    earlier = placed;
    return true;
}

// Whether the lap places of a group's records stand clear of the records placed before it
// and of the records of the group that they never stand beside in the layer.
bool lapsClear(const LayerMap& map, const RebarRecord* records, const std::vector<Placed>& laid,
               const std::vector<Placed>& earlier) {
    for (const Placed& p : laid) {
        std::vector<Placed> others = earlier;
        for (const Placed& q : laid) {
            const auto& meets = map.meets[static_cast<std::size_t>(p.record)];
            if (q.record != p.record &&
                std::find(meets.begin(), meets.end(), q.record) == meets.end()) {
                others.push_back(q);
            }
        }
        const std::vector<Neighbour> beside = neighboursOf(map, records, others, p.record);
        if (!std::all_of(p.x.begin(), p.x.end(), [&](double x) { return clearOf(x, beside); })) {
            return false;
        }
    }
    return true;
}

} // namespace layerparts

using namespace layerparts;

namespace {

// The lap places found for a group's records become theirs; they join those placed.
void commitLaps(RebarRecord* records, const std::vector<Placed>& laid,
                std::vector<Placed>& earlier) {
    for (const Placed& p : laid) {
        std::fill(std::begin(records[p.record].transversePositions),
                  std::end(records[p.record].transversePositions), 0.0);
        std::copy(p.x.begin(), p.x.end(), records[p.record].transversePositions);
    }
    earlier.insert(earlier.end(), laid.begin(), laid.end());
}

// Records of a lap row whose lines come near along the beam though the layer never has them
// side by side (the bottom runs of the bent hairpins of two supports) stack their units as
// records that meet do. The records that take no lane keep their own rule.
std::vector<std::pair<int32_t, int32_t>> nearAlong(const LayerMap& map, const RebarRecord* records,
                                                   const std::vector<int32_t>& members) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t a : members) {
        for (int32_t b : members) {
            const auto& meets = map.meets[static_cast<std::size_t>(a)];
            const bool laneless = map.within[static_cast<std::size_t>(a)] != 0 ||
                                  map.within[static_cast<std::size_t>(b)] != 0;
            if (a < b && !laneless && std::find(meets.begin(), meets.end(), b) == meets.end() &&
                barReach(records[a], records[b]).apart > 0.0) {
                pairs.emplace_back(a, b);
            }
        }
    }
    return pairs;
}

// Group g's records given places; along: clear of the records placed before it and of those
// of the group that come near along the beam, else only of the records of its layer. They
// then join those placed.
void placeOneGroup(RebarRecord* records, const LayerMap& layers, int32_t g,
                   std::vector<int32_t>& counts, std::vector<LayerTrim>& trimmed,
                   std::vector<Placed>& earlier, bool cutCounts, bool along) {
    const std::vector<int32_t>& members = layers.members[static_cast<std::size_t>(g - 1)];
    const bool paired = layers.paired[static_cast<std::size_t>(g - 1)] != 0;
    LayerMap stacked;
    std::vector<std::pair<int32_t, int32_t>> near;
    if (along && paired) {
        near = nearAlong(layers, records, members);
    }
    if (!near.empty()) {
        stacked = layers;
        for (const auto& [a, b] : near) {
            stacked.meets[static_cast<std::size_t>(a)].push_back(b);
            stacked.meets[static_cast<std::size_t>(b)].push_back(a);
        }
    }
    const LayerMap& map = near.empty() ? layers : stacked;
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
        std::vector<Placed> laid;
        for (int32_t r : members) {
            laid.push_back({r, {}});
            lapPlaces(map, counts, r, &laid.back().x);
        }
        if (!along || lapsClear(layers, records, laid, earlier)) {
            commitLaps(records, laid, earlier);
            return;
        }
        // Bars that cross the records' lines (legs at a change of depth): the units move
        // between them where the face holds them so.
        LayerMap avoiding = map;
        avoiding.avoid.resize(avoiding.members.size());
        auto& bars = avoiding.avoid[static_cast<std::size_t>(g - 1)];
        for (int32_t r : members) {
            for (const Neighbour& o : neighboursOf(layers, records, earlier, r)) {
                bars.push_back({o.x, o.apart, map.lane[static_cast<std::size_t>(r)]});
            }
        }
        laid.clear();
        bool fits = !bars.empty();
        for (int32_t r : members) {
            laid.push_back({r, {}});
            fits = fits && lapPlaces(avoiding, counts, r, &laid.back().x);
        }
        if (fits && lapsClear(layers, records, laid, earlier)) {
            commitLaps(records, laid, earlier);
            return;
        }
    }
    // Positions that already keep the gap stay; where a record finds no room beside them,
    // the whole group takes the row of slots, which holds what the counts allow.
    if (!placeGroup(records, map, g, true, cutCounts, trimmed, earlier, along)) {
        placeGroup(records, map, g, false, cutCounts, trimmed, earlier, along);
    }
}

} // namespace

void SeparateLayerBars(RebarRecord* records, int32_t count, const LayerMap& map,
                       std::vector<LayerTrim>& trimmed, bool cutCounts) {
    if (count != map.count) {
        return;
    }
    const auto groups = static_cast<int32_t>(map.members.size());
    const std::vector<RebarRecord> given(records, records + count);
    const std::vector<int32_t> givenCounts = countsOf(map, records);
    std::vector<int32_t> counts = givenCounts;
    std::vector<std::vector<LayerTrim>> trimsOf(static_cast<std::size_t>(groups));
    // First every layer on its own, as the layer room gave the counts.
    for (int32_t g = 1; g <= groups; ++g) {
        std::vector<Placed> none;
        placeOneGroup(records, map, g, counts, trimsOf[static_cast<std::size_t>(g - 1)], none,
                      cutCounts, false);
    }
    // Then each layer clear of the bars of all the others as they stand, where its face holds
    // as many bars so; a layer that has moved clear of the others stays, and those placed
    // after it keep clear of it in turn.
    std::vector<char> clear(static_cast<std::size_t>(groups), 0);
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t g = 1; g <= groups; ++g) {
            const auto gi = static_cast<std::size_t>(g - 1);
            if (clear[gi] != 0) {
                continue;
            }
            const std::vector<int32_t>& members = map.members[gi];
            std::vector<Placed> others;
            for (int32_t r = 0; r < count; ++r) {
                const int32_t q = map.group[static_cast<std::size_t>(r)];
                if (q != 0 && q != g && kindOf(records[r]) != RebarRecord::KindDisabled) {
                    others.push_back(
                        {r,
                         {records[r].transversePositions,
                          records[r].transversePositions +
                              std::clamp(records[r].barCount, 0, RebarRecord::MaxBars)}});
                }
            }
            std::vector<RebarRecord> alone;
            std::vector<int32_t> tried = counts;
            for (int32_t r : members) {
                alone.push_back(records[r]);
                records[r] = given[static_cast<std::size_t>(r)];
                tried[static_cast<std::size_t>(r)] = givenCounts[static_cast<std::size_t>(r)];
            }
            std::vector<LayerTrim> trims;
            placeOneGroup(records, map, g, tried, trims, others, cutCounts, true);
            bool holds = trims.size() <= trimsOf[gi].size();
            for (std::size_t k = 0; k < members.size(); ++k) {
                const RebarRecord& r = records[members[k]];
                holds = holds && r.barCount >= alone[k].barCount && kindOf(r) == kindOf(alone[k]);
            }
            if (holds) {
                clear[gi] = 1;
                counts = tried;
                trimsOf[gi] = trims;
                continue;
            }
            for (std::size_t k = 0; k < members.size(); ++k) {
                records[members[k]] = alone[k];
            }
        }
    }
    for (const std::vector<LayerTrim>& t : trimsOf) {
        trimmed.insert(trimmed.end(), t.begin(), t.end());
    }
}

} // namespace ruv
