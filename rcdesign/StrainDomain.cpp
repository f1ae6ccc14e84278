// The strain domain of a limit-state section: every vertex and bar bounds the strain at its
// depth, the bounds are kept as two lists (lower and upper), pruned to the chains that can
// govern, and the curvatures and axis strains they admit are read off their fence.
#include "rcdesign/SectionSLU.h"

#include "core/WideText.h"
#include "rcdesign/SectionParts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

namespace ruv {

namespace {

using sectionparts::countWithin;
using sectionparts::failWith;

// Marks of a deleted entry of a bound list, and the tests that recognise them.
constexpr double DeletedLower = -1e100;
// Each mark lies far out on the side where a bound of its kind would constrain nothing. The tests
// stop a decade short of the marks, so a real bound must stay between -1e99 and 1e99 or it is
// dropped as deleted.
constexpr double DeletedUpper = 1e100;
constexpr double DeletedLowerTest = -1e99;
constexpr double DeletedUpperTest = 1e99;

// An unbounded curvature: the region is open on that side.
constexpr double Unbounded = 1e100;
// Sits just below Unbounded, so a curvature end still at its starting value is recognised without
// an exact comparison.
constexpr double UnboundedTest = 9.9e99;

bool isDeleted(double bound, int32_t side) {
    return side == strainlimit::Lower ? bound < DeletedLowerTest : bound > DeletedUpperTest;
}

// Packs in place and keeps the order: kept never passes i, so no unread entry is overwritten.
// Entries past the new count hold stale data.
void compact(std::span<StrainLimit> list, int32_t& count, int32_t side) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!isDeleted(list[static_cast<std::size_t>(i)].bound, side)) {
            list[static_cast<std::size_t>(kept++)] = list[static_cast<std::size_t>(i)];
        }
    }
    count = kept;
}

// Entries of equal depth may end in either order; mergeEqualDepths only needs them to be
// neighbours.
void sortByDepth(std::span<StrainLimit> list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            if (list[static_cast<std::size_t>(i)].y > list[static_cast<std::size_t>(j)].y) {
                std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
            }
        }
    }
}

// Of two bounds at one depth the stricter survives: the larger lower, the smaller upper.
void mergeEqualDepths(std::span<StrainLimit> list, int32_t count, int32_t side) {
    // Needs the list sorted by depth. The stricter bound is moved into the later slot, so a third
    // entry at the same depth is compared with the survivor: lower bounds -3, -2, -5 leave -2 in
    // the last slot and marks in the first two.
    for (int32_t i = 1; i < count; ++i) {
        StrainLimit& previous = list[static_cast<std::size_t>(i - 1)];
        StrainLimit& current = list[static_cast<std::size_t>(i)];
        if (current.y != previous.y) {
            continue;
        }
        if (side == strainlimit::Lower) {
            if (previous.bound > current.bound) {
                std::swap(previous, current);
            }
            previous.bound = DeletedLower;
        } else {
            if (current.bound > previous.bound) {
                std::swap(previous, current);
            }
            previous.bound = DeletedUpper;
        }
    }
}

// Drops the bounds on or inside the chord of their neighbours: they never govern a plane.
void pruneToChain(std::span<StrainLimit> list, int32_t count, int32_t side) {
    // Needs sorted depths; the first and last entries are not tested, so the depth range survives.
    // For lower bounds -2, -3, -2 at depths 0, 1, 2 the chord at depth 1 is -2, and the middle
    // entry goes.
    for (int32_t i = 1; i + 1 < count; ++i) {
        StrainLimit& previous = list[static_cast<std::size_t>(i - 1)];
        StrainLimit& current = list[static_cast<std::size_t>(i)];
        const StrainLimit& next = list[static_cast<std::size_t>(i + 1)];
        const double span = next.y - previous.y;
        // Guards the division when the mode is run on a list whose equal depths were not merged.
        if (span == 0.0) {
            continue;
        }
        const double chord =
            previous.bound + (current.y - previous.y) * (next.bound - previous.bound) / span;
        const bool inside =
            side == strainlimit::Lower ? current.bound <= chord : current.bound >= chord;
        if (inside) {
            // The surviving neighbour moves into the current slot, so the next step measures its
            // chord from a live entry and not from the mark left behind.
            std::swap(previous, current);
            previous.bound = side == strainlimit::Lower ? DeletedLower : DeletedUpper;
        }
    }
}

// The order matters: old marks must go before sorting, equal depths become neighbours only by
// sorting, and merging only marks its losers, so a second compaction removes them.
void normalise(std::span<StrainLimit> list, int32_t& count, int32_t side) {
    EditLimitList(list, count, side, strainlimit::ModeCompact);
    EditLimitList(list, count, side, strainlimit::ModeSort);
    EditLimitList(list, count, side, strainlimit::ModeEqualDepths);
    EditLimitList(list, count, side, strainlimit::ModeCompact);
}

// Each pass removes at least one entry or ends the loop, so it runs at most count times.
void pruneUntilStable(std::span<StrainLimit> list, int32_t& count, int32_t side) {
    if (count <= 0) {
        return;
    }
    // One pass is not enough, because a removal can expose an entry already passed. With lower
    // bounds 0, 0, -1, 3 at depths 0 to 3, the first pass keeps depth 1 and drops depth 2; the
    // second finds the chord at depth 1 to be 1 and drops that entry too.
    int32_t before = 0;
    do {
        before = count;
        EditLimitList(list, count, side, strainlimit::ModeChain);
        EditLimitList(list, count, side, strainlimit::ModeCompact);
    } while (count != before);
}

double depthRange(std::span<const StrainLimit> list, int32_t count) {
    double minimum = 0.0;
    double maximum = 0.0;
    if (count > 0) {
        // The stride of one whole record makes the scan read the depth of each entry; an empty
        // list skips it and gives a range of zero.
        MinMaxReal8(&list[0].y, minimum, maximum, count, static_cast<int32_t>(sizeof(StrainLimit)));
    }
    return maximum - minimum;
}

bool finiteList(std::span<const StrainLimit> list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const StrainLimit& entry = list[static_cast<std::size_t>(i)];
        if (!std::isfinite(entry.y) || !std::isfinite(entry.bound)) {
            return false;
        }
    }
    return true;
}

} // namespace

// One entry per vertex and bar, plus the spare that splitting an entry near the axis may use: 8
// vertices and 6 bars need 15. Negative counts are taken as zero.
void StrainDomainSize(int32_t vertexCount, int32_t barCount, int32_t& capacity) {
    capacity = std::max(vertexCount, 0) + std::max(barCount, 0) + 1;
}

// Fills both lists, then normalises, prunes, spreads and sorts each. Both must have the capacity
// from StrainDomainSize, since limits beyond the room are left out.
void BuildStrainDomain(StrainDomain& domain, std::span<const PolygonVertex> polygon,
                       std::span<const BarLayer> bars, const ConcreteSLU& concrete,
                       const SteelSLU& steel, int32_t vertexCount, int32_t barCount) {
    // One entry of each list stays spare for the split of SpreadFromAxis.
    const std::size_t room = std::min(domain.lower.size(), domain.upper.size());
    const std::size_t filled = room > 0 ? room - 1 : 0;
    int32_t lowerCount = 0;
    int32_t upperCount = 0;
    const auto add = [&](double y, double lower, double upper) {
        // Both counts grow together here, so testing one covers both lists; they may differ once
        // pruning starts.
        if (static_cast<std::size_t>(lowerCount) < filled) {
            domain.lower[static_cast<std::size_t>(lowerCount++)] = {y, lower};
            domain.upper[static_cast<std::size_t>(upperCount++)] = {y, upper};
        }
    };
    const int32_t n = countWithin(vertexCount, polygon.size());
    const int32_t m = countWithin(barCount, bars.size());
    for (int32_t i = 0; i < n; ++i) {
        // The concrete limits are stored as given, so each must already carry its sign, while the
        // one steel limit is used in both directions.
        add(polygon[static_cast<std::size_t>(i)].y, concrete[concrete::EpsUltimate],
            concrete[concrete::MaxTensileStrain]);
    }
    for (int32_t i = 0; i < m; ++i) {
        add(bars[static_cast<std::size_t>(i)].y, -steel[steel::EpsLimit], steel[steel::EpsLimit]);
    }

    normalise(domain.lower, lowerCount, strainlimit::Lower);
    normalise(domain.upper, upperCount, strainlimit::Upper);
    pruneUntilStable(domain.lower, lowerCount, strainlimit::Lower);
    pruneUntilStable(domain.upper, upperCount, strainlimit::Upper);

    // The clearance from the axis is a hundredth of the larger depth range: depths from -250 to
    // 250 give 5, so an entry at 2 is split into entries at -5 and 5.
    const double a =
        std::max(depthRange(domain.lower, lowerCount), depthRange(domain.upper, upperCount)) /
        100.0;
    SpreadFromAxis(domain.lower, lowerCount, a);
    SpreadFromAxis(domain.upper, upperCount, a);
    // A split appends its second half at the end of the list, so depth order must be restored:
    // CheckE0Range takes consecutive entries as chain neighbours.
    EditLimitList(domain.lower, lowerCount, strainlimit::Lower, strainlimit::ModeSort);
    EditLimitList(domain.upper, upperCount, strainlimit::Upper, strainlimit::ModeSort);

    domain.lowerCount = lowerCount;
    domain.upperCount = upperCount;
}

// Only ModeCompact removes entries; ModeEqualDepths and ModeChain merely mark them and need a
// compaction afterwards. An unknown side returns before the count is touched.
void EditLimitList(std::span<StrainLimit> list, int32_t& count, int32_t side, int32_t mode) {
    if (side != strainlimit::Lower && side != strainlimit::Upper) {
        return;
    }
    count = countWithin(count, list.size());
    switch (mode) {
    case strainlimit::ModeCompact:
        compact(list, count, side);
        break;
    case strainlimit::ModeSort:
        sortByDepth(list, count);
        break;
    case strainlimit::ModeEqualDepths:
        mergeEqualDepths(list, count, side);
        break;
    case strainlimit::ModeChain:
        pruneToChain(list, count, side);
        break;
    default:
        break;
    }
}

void SpreadFromAxis(std::span<StrainLimit> list, int32_t& count, double a) {
    count = countWithin(count, list.size());
    // The planes are fenced by slopes between entries; none may sit on the axis, where a
    // bound would not constrain e0 against k.
    for (int32_t i = 0; i < count; ++i) {
        StrainLimit& entry = list[static_cast<std::size_t>(i)];
        // The first entry closer to the axis than a is split into two with the same bound, one on
        // each side. The loop stops there, as the lists are sized for a single extra entry.
        if (std::fabs(entry.y) < a) {
            entry.y = -a;
            if (static_cast<std::size_t>(count) < list.size()) {
                list[static_cast<std::size_t>(count++)] = {a, entry.bound};
            }
            break;
        }
    }
    // Any other entry near the axis is pushed outward on its own side: with a = 5, -3 becomes -5,
    // 4 becomes 5 and -40 stays. This can leave two entries at one depth.
    for (int32_t i = 0; i < count; ++i) {
        StrainLimit& entry = list[static_cast<std::size_t>(i)];
        if (entry.y <= 0.0) {
            entry.y = std::min(-a, entry.y);
        }
        if (entry.y >= 0.0) {
            entry.y = std::max(a, entry.y);
        }
    }
}

// The strain at depth y is e0 + k * y. Subtracting a lower condition from an upper one removes e0
// and leaves k * d <= high.bound - low.bound, so each pair of entries limits k alone.
void CurvatureRange(const StrainDomain& domain, double& kmin, double& kmax, int32_t& error) {
    kmin = -Unbounded;
    kmax = Unbounded;
    error = 0;
    const int32_t lowerCount = countWithin(domain.lowerCount, domain.lower.size());
    const int32_t upperCount = countWithin(domain.upperCount, domain.upper.size());
    bool finite = finiteList(domain.lower, lowerCount) && finiteList(domain.upper, upperCount);
    for (int32_t i = 0; i < lowerCount && finite; ++i) {
        const StrainLimit& low = domain.lower[static_cast<std::size_t>(i)];
        for (int32_t j = 0; j < upperCount; ++j) {
            const StrainLimit& high = domain.upper[static_cast<std::size_t>(j)];
            const double d = high.y - low.y;
            // Two bounds at the same depth say nothing about k.
            if (d == 0.0) {
                continue;
            }
            const double s = (high.bound - low.bound) / d;
            if (!std::isfinite(s)) {
                finite = false;
                break;
            }
            // Dividing by a negative d turns the inequality round, so such pairs limit k from
            // below. A lower bound -0.0035 at -250 with an upper bound 0.01 at 250 gives k <=
            // 0.0135 / 500 = 2.7e-5; with the depths exchanged it gives k >= -2.7e-5.
            if (d > 0.0) {
                kmax = std::min(kmax, s);
            } else {
                kmin = std::max(kmin, s);
            }
        }
    }
    // Later tests overwrite earlier ones, so their order is the precedence of the messages. A
    // valid range has zero strictly inside it. An empty list leaves both ends at their starting
    // values and is reported as too large; non-finite data comes last because the scan was cut
    // short and its range means nothing.
    int32_t code = 0;
    if (kmin >= kmax) {
        code = TextNoStrainStates;
    }
    if (kmin >= 0.0 || kmax <= 0.0) {
        code = TextStrainStatesRefused;
    }
    if (kmin < -UnboundedTest || kmax > UnboundedTest) {
        code = TextStrainStatesTooLarge;
    }
    if (!finite) {
        code = TextNoStrainStates;
    }
    if (code != 0) {
        failWith(code, error);
    }
}

// Expects the range found by CurvatureRange. At each of its ends the lower and upper boundaries of
// e0 meet, so one list suffices there: the lower at kmin, the upper at kmax.
void CheckE0Range(const StrainDomain& domain, double kmin, double kmax, double& e0min,
                  double& e0max, int32_t& error) {
    error = 0;
    const int32_t lowerCount = countWithin(domain.lowerCount, domain.lower.size());
    const int32_t upperCount = countWithin(domain.upperCount, domain.upper.size());
    e0min = -Unbounded;
    e0max = Unbounded;
    for (int32_t i = 0; i < lowerCount; ++i) {
        const StrainLimit& e = domain.lower[static_cast<std::size_t>(i)];
        e0min = std::max(e0min, e.bound - e.y * kmin);
    }
    for (int32_t j = 0; j < upperCount; ++j) {
        const StrainLimit& e = domain.upper[static_cast<std::size_t>(j)];
        e0max = std::min(e0max, e.bound - e.y * kmax);
    }
    // Either end of the curvature range may give the larger e0, so the two are put in order before
    // the corners widen them.
    if (e0min > e0max) {
        std::swap(e0min, e0max);
    }
    // The e0 of each chain corner whose slope lies inside the curvature range.
    const auto corners = [kmin, kmax](std::span<const StrainLimit> list, int32_t count,
                                      auto&& take) {
        for (int32_t i = 0; i + 1 < count; ++i) {
            const StrainLimit& p = list[static_cast<std::size_t>(i)];
            const StrainLimit& q = list[static_cast<std::size_t>(i + 1)];
            // Skips neighbours that spreading from the axis has brought to one depth, which have
            // no slope between them.
            if (p.y != q.y) {
                const double s = (q.bound - p.bound) / (q.y - p.y);
                if (kmin <= s && s <= kmax) {
                    // At this slope both entries ask for the same e0. Bounds -0.002 at -200 and
                    // -0.0035 at 200 give s = -3.75e-6 and e0 = -0.00275 from either one.
                    take(p.bound - p.y * s);
                }
            }
        }
    };
    // Over k the lower boundary is the largest of several straight lines, hence convex, and can
    // dip below its end values only at a corner; the upper boundary is the mirror case.
    corners(domain.lower, lowerCount, [&e0min](double e0) { e0min = std::min(e0min, e0); });
    corners(domain.upper, upperCount, [&e0max](double e0) { e0max = std::max(e0max, e0); });
    // Written so that a non-finite end of the range fails as an empty one.
    if (!(e0min < e0max) || !std::isfinite(e0min) || !std::isfinite(e0max)) {
        failWith(TextNoStrainStates, error);
    }
}

// For a given k, finds the e0 at which the plane just touches the chosen list, and the depth y of
// the entry that governs. An empty list leaves e0 at the unbounded value and y at zero; an unknown
// side gives zero for both.
void BoundaryE0(const StrainDomain& domain, double k, int32_t side, double& e0, double& y) {
    y = 0.0;
    if (side == strainlimit::Lower) {
        e0 = -Unbounded;
        const int32_t count = countWithin(domain.lowerCount, domain.lower.size());
        for (int32_t i = 0; i < count; ++i) {
            const StrainLimit& e = domain.lower[static_cast<std::size_t>(i)];
            const double value = e.bound - e.y * k;
            // The strict comparison keeps the first entry on a tie. For k = 1e-5 and a lower bound
            // of -0.0035 at -250 and 250, the values are -0.001 and -0.006, so depth -250 governs.
            if (value > e0) {
                e0 = value;
                y = e.y;
            }
        }
    } else if (side == strainlimit::Upper) {
        e0 = Unbounded;
        const int32_t count = countWithin(domain.upperCount, domain.upper.size());
        for (int32_t i = 0; i < count; ++i) {
            const StrainLimit& e = domain.upper[static_cast<std::size_t>(i)];
            const double value = e.bound - e.y * k;
            if (value < e0) {
                e0 = value;
                y = e.y;
            }
        }
    } else {
        e0 = 0.0;
    }
}

} // namespace ruv
