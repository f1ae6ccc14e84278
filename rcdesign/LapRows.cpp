// The lap rows: a group laid out in lap pairs, each pair of bars in contact one unit packed
// from the faces inwards, the bars without a partner in the middle; where its records' bars
// stand, and the bars a row that cannot hold its counts gives back.
#include "rcdesign/BarPlacement.h"
#include "rcdesign/LayerParts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ruv {

namespace layerparts {

// The row of a group laid out in lap pairs. Pair unit k stands at the left face when k is
// even, at the right face when odd, the units packed inwards with the lap gap between them:
// the outer units from the widest faces, the rest from the faces the group chose;
// lane 0 takes the outer bar of a unit, lane 1 the bar in contact inside it, each lane as
// wide as its largest bar. The bars without a partner stand in the middle at the layer's
// usual pitch, the lap gap from the units.
struct LapRow {
    double lo, hi, outer, inner, contact, unit, lapGap, pitch, d;
    double innerLo, innerHi; // the faces the units after the outer ones are packed from
    int32_t outerUnits = 0;

    LapRow(const LayerMap& map, int32_t g) {
        const auto gi = static_cast<std::size_t>(g - 1);
        lo = map.lo[gi];
        hi = map.hi[gi];
        d = map.diameter[gi];
        outer = map.laneDiameter[2 * gi];
        inner = map.laneDiameter[2 * gi + 1];
        contact = (outer + inner) / 2;
        lapGap = LapGap(d);
        unit = outer + inner + lapGap;
        pitch = map.pitch[gi];
        // A bar that lies within the records beside it stands between two of their units,
        // the clear gap from each.
        const bool barsWithin =
            std::any_of(map.members[gi].begin(), map.members[gi].end(),
                        [&](int32_t r) { return map.within[static_cast<std::size_t>(r)] != 0; });
        if (barsWithin) {
            unit = std::max(unit, 2 * pitch);
        }
        innerLo = gi < map.lapLo.size() ? map.lapLo[gi] : lo;
        innerHi = gi < map.lapHi.size() ? map.lapHi[gi] : hi;
        outerUnits = gi < map.outerUnits.size() ? map.outerUnits[gi] : 0;
        if (gi < map.avoid.size() && !map.avoid[gi].empty()) {
            clearOf(map.avoid[gi]);
        }
    }
    // The outer bar (lane 0) of the i-th unit from the left and from the right face.
    double leftUnit(int32_t i) const {
        if (i >= 0 && static_cast<std::size_t>(i) < leftAt.size()) {
            return leftAt[static_cast<std::size_t>(i)];
        }
        return i < outerUnits ? lo + i * unit : innerLo + (i - outerUnits) * unit;
    }
    double rightUnit(int32_t i) const {
        if (i >= 0 && static_cast<std::size_t>(i) < rightAt.size()) {
            return rightAt[static_cast<std::size_t>(i)];
        }
        return i < outerUnits ? hi - i * unit : innerHi - (i - outerUnits) * unit;
    }
    double unitBar(int32_t k, int32_t lane) const {
        const int32_t i = k / 2;
        return k % 2 == 0 ? leftUnit(i) + lane * contact : rightUnit(i) - lane * contact;
    }
    // The first unit whose pair, left and right, record r's own line reaches: a record held
    // by a narrower face than the row's (a web beside a wider section) starts further in.
    int32_t firstWithin(const LayerMap& map, int32_t r) const {
        const auto ri = static_cast<std::size_t>(r);
        const int32_t lane = std::max(map.lane[ri], 0);
        for (int32_t k = 0; k < 2 * RebarRecord::MaxBars; k += 2) {
            if (unitBar(k, lane) >= map.ownLo[ri] - Slack &&
                unitBar(k + 1, lane) <= map.ownHi[ri] + Slack) {
                return k;
            }
        }
        return 0;
    }
    // The free middle beside `units` pair units; false when the units do not fit.
    bool middle(int32_t units, double& left, double& right) const {
        const int32_t onLeft = (units + 1) / 2, onRight = units / 2;
        const double leftInner = leftUnit(onLeft - 1) + contact;
        const double rightInner = rightUnit(onRight - 1) - contact;
        const double clear = inner / 2 + lapGap + d / 2; // to a bar without a partner
        left = onLeft > 0 ? leftInner + clear : lo;
        right = onRight > 0 ? rightInner - clear : hi;
        if (onRight > 0) {
            return rightInner - leftInner >= inner + lapGap - Slack;
        }
        return onLeft == 0 || leftInner <= hi + Slack;
    }

private:
    std::vector<double> leftAt, rightAt; // units moved clear of crossing bars, when any

    // Each unit from where the faces put it, or a unit further in than the last, moved in
    // until both its bars keep their distance from the crossing bars of their lanes.
    void clearOf(const std::vector<LayerMap::Crossing>& bars) {
        // The first crossing bar that the unit's bar of a lane at x comes too near, if any.
        const auto near = [&](double x, int32_t lane) -> const LayerMap::Crossing* {
            for (const LayerMap::Crossing& b : bars) {
                if ((b.lane < 0 || b.lane == lane) && std::fabs(x - b.x) < b.apart - Slack) {
                    return &b;
                }
            }
            return nullptr;
        };
        std::vector<double> left, right;
        for (int32_t i = 0; i < RebarRecord::MaxBars; ++i) {
            double p = leftUnit(i);
            double q = rightUnit(i);
            if (i > 0) {
                p = std::max(p, left.back() + unit);
                q = std::min(q, right.back() - unit);
            }
            for (int32_t step = 0; step < 4 * static_cast<int32_t>(bars.size()) + 4; ++step) {
                if (const LayerMap::Crossing* b = near(p, 0)) {
                    p = b->x + b->apart;
                } else if (const LayerMap::Crossing* c = near(p + contact, 1)) {
                    p = c->x + c->apart - contact;
                } else {
                    break;
                }
            }
            for (int32_t step = 0; step < 4 * static_cast<int32_t>(bars.size()) + 4; ++step) {
                if (const LayerMap::Crossing* b = near(q, 0)) {
                    q = b->x - b->apart;
                } else if (const LayerMap::Crossing* c = near(q - contact, 1)) {
                    q = c->x - c->apart + contact;
                } else {
                    break;
                }
            }
            left.push_back(p);
            right.push_back(q);
        }
        leftAt = std::move(left);
        rightAt = std::move(right);
    }
};

// Pair units that fit within lo..hi after those that stand outside it.
int32_t unitsWithin(const LapRow& row, double lo, double hi) {
    const auto within = [&](int32_t k) {
        return row.unitBar(k, 0) >= lo - Slack && row.unitBar(k, 0) <= hi + Slack &&
               row.unitBar(k, 1) >= lo - Slack && row.unitBar(k, 1) <= hi + Slack;
    };
    int32_t first = 0;
    while (first < 2 * RebarRecord::MaxBars && !(within(first) && within(first + 1))) {
        first += 2;
    }
    int32_t units = 0;
    double left = 0.0, right = 0.0;
    while (units < 2 * RebarRecord::MaxBars && within(first + units) &&
           row.middle(first + units + 1, left, right)) {
        ++units;
    }
    return units;
}

// The faces of each lap row: the units packed from the widest faces of the group, or the
// narrowest face keeping its own units with those that the wider faces hold beyond it,
// whichever gives the narrowest face more units; of two alike, the one giving the widest more.
void chooseLapFaces(LayerMap& map) {
    const std::size_t groups = map.members.size();
    map.lapLo = map.lo;
    map.lapHi = map.hi;
    map.outerUnits.assign(groups, 0);
    for (std::size_t gi = 0; gi < groups; ++gi) {
        if (map.paired[gi] == 0) {
            continue;
        }
        double narrowLo = map.lo[gi], narrowHi = map.hi[gi];
        for (int32_t r : map.members[gi]) {
            narrowLo = std::max(narrowLo, map.faceLo[static_cast<std::size_t>(r)]);
            narrowHi = std::min(narrowHi, map.faceHi[static_cast<std::size_t>(r)]);
        }
        const auto g = static_cast<int32_t>(gi + 1);
        const LapRow wide(map, g);
        if (narrowHi < narrowLo ||
            (narrowLo <= map.lo[gi] + Slack && narrowHi >= map.hi[gi] - Slack)) {
            continue;
        }
        const int32_t outer = std::max(
            0, static_cast<int32_t>(std::floor(
                   std::min(narrowLo - map.lo[gi], map.hi[gi] - narrowHi) / wide.unit + Slack)));
        map.lapLo[gi] = narrowLo;
        map.lapHi[gi] = narrowHi;
        map.outerUnits[gi] = outer;
        const LapRow nested(map, g);
        const int32_t wideNarrow = unitsWithin(wide, narrowLo, narrowHi);
        const int32_t nestedNarrow = unitsWithin(nested, narrowLo, narrowHi);
        const bool keepNested =
            nestedNarrow > wideNarrow ||
            (nestedNarrow == wideNarrow && unitsWithin(nested, map.lo[gi], map.hi[gi]) >=
                                               unitsWithin(wide, map.lo[gi], map.hi[gi]));
        if (!keepNested) {
            map.lapLo[gi] = map.lo[gi];
            map.lapHi[gi] = map.hi[gi];
            map.outerUnits[gi] = 0;
        }
    }
}

std::vector<int32_t> countsOf(const LayerMap& map, const RebarRecord* records) {
    std::vector<int32_t> counts(static_cast<std::size_t>(map.count));
    for (int32_t i = 0; i < map.count; ++i) {
        counts[static_cast<std::size_t>(i)] = std::clamp(records[i].barCount, 0, 19);
    }
    return counts;
}

// Where the bars of the records of a lap row stand on pair units: record r's at units
// first[r] .. first[r] + units[r] - 1, as many as its laps of the other lane hold in pairs
// there. Records of one lane that meet (the tips of two hairpins that both lap a span bar)
// stack their units, the later after the earlier, so that records lapping one another in a
// triangle share the face as they lie.
struct LapUnits {
    std::vector<int32_t> first, units;

    int32_t end(int32_t r) const {
        return first[static_cast<std::size_t>(r)] + units[static_cast<std::size_t>(r)];
    }
};

LapUnits lapUnits(const LayerMap& map, const std::vector<int32_t>& counts, int32_t g) {
    LapUnits u;
    const auto n = static_cast<std::size_t>(map.count);
    u.first.assign(n, 0);
    u.units.assign(n, 0);
    const std::vector<int32_t>& members = map.members[static_cast<std::size_t>(g - 1)];
    std::vector<int32_t> order(n, -1);
    const auto at = [](const std::vector<int32_t>& v, int32_t r) {
        return v[static_cast<std::size_t>(r)];
    };
    const auto sameLane = [&](int32_t a, int32_t b) { return at(map.lane, a) == at(map.lane, b); };
    const auto unitsOf = [&](int32_t r) {
        int32_t most = 0;
        for (int32_t p : map.laps[static_cast<std::size_t>(r)]) {
            if (!sameLane(p, r)) {
                most = std::max(
                    most, std::min(at(u.first, r) + at(counts, r), at(u.first, p) + at(counts, p)) -
                              at(u.first, r));
            }
        }
        return std::clamp(most, 0, at(counts, r));
    };
    // A record that meets records of its own lane on both sides (a hairpin whose tips overlap
    // those of the hairpins beside it) stacks first, so that those beside it, on either side,
    // stack after it alike; of records alike, from the start of the beam.
    std::vector<int32_t> stacking = members;
    const auto sameLaneMeets = [&](int32_t r) {
        const auto& m = map.meets[static_cast<std::size_t>(r)];
        return std::count_if(m.begin(), m.end(), [&](int32_t q) { return sameLane(q, r); });
    };
    std::stable_sort(stacking.begin(), stacking.end(),
                     [&](int32_t a, int32_t b) { return sameLaneMeets(a) > sameLaneMeets(b); });
    const LapRow row(map, g);
    for (std::size_t i = 0; i < stacking.size(); ++i) {
        const int32_t r = stacking[i];
        // The first units clear of those the records of its lane beside it already hold.
        int32_t first = row.firstWithin(map, r);
        for (bool moved = true; moved;) {
            moved = false;
            for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
                const bool holds = at(order, q) >= 0 && sameLane(q, r) && at(u.units, q) > 0;
                if (holds && first < u.end(q) && at(u.first, q) < first + at(counts, r)) {
                    first = u.end(q);
                    moved = true;
                }
            }
        }
        u.first[static_cast<std::size_t>(r)] = first;
        u.units[static_cast<std::size_t>(r)] = unitsOf(r);
        order[static_cast<std::size_t>(r)] = static_cast<int32_t>(i);
    }
    // Again with every first unit known; never into the units of a record of the lane beside
    // it that stands further in.
    for (int32_t r : members) {
        int32_t units = unitsOf(r);
        for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
            if (sameLane(q, r) && at(u.first, q) >= at(u.first, r)) {
                units = std::min(units, at(u.first, q) - at(u.first, r));
            }
        }
        u.units[static_cast<std::size_t>(r)] = std::max(units, 0);
    }
    return u;
}

// Pair units in use wherever record r stands: its own and those of the records beside it.
int32_t unitsBeside(const LayerMap& map, const LapUnits& u, int32_t r) {
    int32_t units = u.end(r);
    for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
        units = std::max(units, u.end(q));
    }
    return units;
}

int32_t singlesOf(const std::vector<int32_t>& counts, const LapUnits& u, int32_t r) {
    return counts[static_cast<std::size_t>(r)] - u.units[static_cast<std::size_t>(r)];
}

bool placesWithin(const LayerMap& map, const std::vector<int32_t>& counts, const LapUnits& u,
                  int32_t r, std::vector<double>* x);

// The places of record r in its lap row; false when they do not fit.
bool lapPlaces(const LayerMap& map, const std::vector<int32_t>& counts, const LapUnits& u,
               int32_t r, std::vector<double>* x) {
    if (map.within[static_cast<std::size_t>(r)] != 0) {
        return placesWithin(map, counts, u, r, x);
    }
    const LapRow row(map, map.group[static_cast<std::size_t>(r)]);
    double left = 0.0, right = 0.0;
    if (!row.middle(unitsBeside(map, u, r), left, right)) {
        return false;
    }
    const int32_t single = singlesOf(counts, u, r);
    if (single > 0) {
        if (right - left < (single - 1) * row.pitch - Slack) {
            return false;
        }
        // The middle holds the bars without a partner of one record at a time.
        for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
            if (map.within[static_cast<std::size_t>(q)] == 0 && singlesOf(counts, u, q) > 0) {
                return false;
            }
        }
    }
    std::vector<double> places;
    const int32_t first = u.first[static_cast<std::size_t>(r)];
    for (int32_t k = 0; k < u.units[static_cast<std::size_t>(r)]; ++k) {
        places.push_back(row.unitBar(first + k, map.lane[static_cast<std::size_t>(r)]));
    }
    for (int32_t j = 0; j < single; ++j) {
        places.push_back((left + right) / 2 + (j - (single - 1) / 2.0) * row.pitch);
    }
    const auto ri = static_cast<std::size_t>(r);
    if (std::any_of(places.begin(), places.end(), [&](double p) {
            return p < map.ownLo[ri] - Slack || p > map.ownHi[ri] + Slack;
        })) {
        return false;
    }
    if (x != nullptr) {
        *x = places;
    }
    return true;
}

// The places of record r that lies within the records beside it: clear of their bars, by a
// lap's gap from a bar lapped where r stands, packed from its left side inwards, then taken
// from the sides alternately. False when fewer than its bars find a place.
bool placesWithin(const LayerMap& map, const std::vector<int32_t>& counts, const LapUnits& u,
                  int32_t r, std::vector<double>* x) {
    const auto ri = static_cast<std::size_t>(r);
    const int32_t g = map.group[ri];
    const double pitch = map.pitch[static_cast<std::size_t>(g - 1)];
    const double lapped = map.diameter[static_cast<std::size_t>(g - 1)] +
                          LapGap(map.diameter[static_cast<std::size_t>(g - 1)]);
    std::vector<std::pair<double, double>> others; // centre, least distance to r's bars
    for (int32_t q : map.meets[ri]) {
        std::vector<double> at;
        if (!lapPlaces(map, counts, u, q, &at)) {
            return false;
        }
        // Whether a lap of q stands beside it where it stands beside r.
        bool lapsThere = false;
        for (int32_t p : map.laps[static_cast<std::size_t>(q)]) {
            for (int32_t s : map.covered[ri]) {
                lapsThere = lapsThere || (map.together(r, q, s) && map.together(q, p, s));
            }
        }
        for (double c : at) {
            others.emplace_back(c, lapsThere ? lapped : pitch);
        }
    }
    std::vector<double> free;
    for (double at = map.ownLo[ri]; at <= map.ownHi[ri] + Slack &&
                                    free.size() < static_cast<std::size_t>(RebarRecord::MaxBars);
         at += pitch) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [c, apart] : others) {
                if (std::fabs(at - c) < apart - Slack) {
                    at = c + apart;
                    moved = true;
                }
            }
        }
        if (at > map.ownHi[ri] + Slack) {
            break;
        }
        free.push_back(at);
    }
    const int32_t n = counts[ri];
    if (static_cast<int32_t>(free.size()) < n) {
        return false;
    }
    if (x != nullptr) {
        x->clear();
        for (int32_t j = 0; j < n; ++j) {
            const auto k = static_cast<std::size_t>(j / 2);
            x->push_back(j % 2 == 0 ? free[k] : free[free.size() - 1 - k]);
        }
    }
    return true;
}

bool lapPlaces(const LayerMap& map, const std::vector<int32_t>& counts, int32_t r,
               std::vector<double>* x) {
    return lapPlaces(map, counts, lapUnits(map, counts, map.group[static_cast<std::size_t>(r)]), r,
                     x);
}

// Whether the records that record r's count reaches still fit: r, the records beside it and
// the records beside those.
bool lapsFitAround(const LayerMap& map, const std::vector<int32_t>& counts, int32_t r) {
    const LapUnits u = lapUnits(map, counts, map.group[static_cast<std::size_t>(r)]);
    if (!lapPlaces(map, counts, u, r, nullptr)) {
        return false;
    }
    for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
        if (!lapPlaces(map, counts, u, q, nullptr)) {
            return false;
        }
        for (int32_t t : map.meets[static_cast<std::size_t>(q)]) {
            if (t != r && !lapPlaces(map, counts, u, t, nullptr)) {
                return false;
            }
        }
    }
    return true;
}

// Counts a lap row cannot hold lose bars until it holds them, one at a time. Where the pair
// units do not fit, the lap that uses the most of them gives a bar; where the bars without a
// partner do not fit, their record does. Within a lap the record with more bars gives first,
// of two alike the one that starts later, as the row of slots cuts the records placed last.
void trimLapCounts(RebarRecord* records, const LayerMap& map, const std::vector<int32_t>& members,
                   std::vector<int32_t>& counts, std::vector<LayerTrim>& trimmed) {
    std::vector<bool> cut(static_cast<std::size_t>(map.count), false);
    const auto count = [&](int32_t r) { return counts[static_cast<std::size_t>(r)]; };
    const auto before = [&](int32_t a, int32_t b) {
        return count(a) != count(b) ? count(a) > count(b)
                                    : map.start[static_cast<std::size_t>(a)] >
                                          map.start[static_cast<std::size_t>(b)];
    };
    const int32_t g = map.group[static_cast<std::size_t>(members.front())];
    const LapRow row(map, g);
    for (bool again = true; again;) {
        again = false;
        for (int32_t r : members) {
            const LapUnits u = lapUnits(map, counts, g);
            if (lapPlaces(map, counts, u, r, nullptr)) {
                continue;
            }
            int32_t giver = r;
            double left = 0.0, right = 0.0;
            if (!row.middle(unitsBeside(map, u, r), left, right)) {
                int32_t widest = r;
                for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
                    if (u.end(q) > u.end(widest)) {
                        widest = q;
                    }
                }
                giver = widest;
                const int32_t first = u.first[static_cast<std::size_t>(widest)];
                for (int32_t p : map.laps[static_cast<std::size_t>(widest)]) {
                    const int32_t reach = std::min(first + count(widest),
                                                   u.first[static_cast<std::size_t>(p)] + count(p));
                    if (map.lane[static_cast<std::size_t>(p)] !=
                            map.lane[static_cast<std::size_t>(widest)] &&
                        reach == u.end(widest) && before(p, giver)) {
                        giver = p;
                    }
                }
            }
            if (count(giver) <= 1) {
                return; // no record is cut to nothing; the row of slots takes over
            }
            if (!cut[static_cast<std::size_t>(giver)]) {
                cut[static_cast<std::size_t>(giver)] = true;
                trimmed.push_back(TrimOf(map, records, giver + 1, 0));
            }
            --counts[static_cast<std::size_t>(giver)];
            records[giver].barCount = count(giver);
            for (LayerTrim& t : trimmed) {
                if (t.record == giver + 1) {
                    t.fits = count(giver);
                }
            }
            again = true;
        }
    }
}

} // namespace layerparts

} // namespace ruv
