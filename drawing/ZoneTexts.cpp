// Where the texts of a row of stirrup zones stand: first in the zones' own boxes, then, for the
// zones too short for them, on lines over and under the row (see ZoneTexts.h).
#include "drawing/ZoneTexts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace ruv::zonetexts {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotPlaced = std::numeric_limits<double>::quiet_NaN();
// The last bits of a sum do not make a text touch its neighbour.
constexpr double Tolerance = 1e-9;
// A moved text reaches this far past the middle of its zone on either side where the axes leave
// room, so that it plainly stands over or under that zone.
constexpr double Reach = 0.15;

struct Extent {
    double left;
    double right;
};

// Whether one of the upright lines at the given x runs through the extent or within the
// clearance of it.
bool crossesLine(double left, double right, const std::vector<double>& lines, double clearance) {
    return std::any_of(lines.begin(), lines.end(), [&](double x) {
        return x > left - clearance + Tolerance && x < right + clearance - Tolerance;
    });
}

bool clearOf(double left, double right, const std::vector<Extent>& taken, double gap) {
    return std::none_of(taken.begin(), taken.end(), [&](const Extent& t) {
        return left < t.right + gap - Tolerance && t.left < right + gap - Tolerance;
    });
}

// The room between the support axes on either side of x.
Extent roomAround(double x, const std::vector<double>& axes) {
    Extent room{-Infinity, Infinity};
    for (double a : axes) {
        if (a <= x) {
            room.left = std::max(room.left, a + AxisClearance);
        } else {
            room.right = std::min(room.right, a - AxisClearance);
        }
    }
    return room;
}

// The left end, within [low, high], of a text of the width nearest to ideal and clear of the
// texts taken on its line; NotPlaced when there is none.
double nearestClear(double ideal, double low, double high, double width,
                    const std::vector<Extent>& taken) {
    if (!(low <= high + Tolerance)) {
        return NotPlaced;
    }
    std::vector<double> candidates{std::clamp(ideal, low, std::max(low, high))};
    for (const Extent& t : taken) {
        candidates.push_back(t.left - TextGap - width);
        candidates.push_back(t.right + TextGap);
    }
    double best = NotPlaced;
    for (double x : candidates) {
        if (x >= low - Tolerance && x <= high + Tolerance &&
            clearOf(x, x + width, taken, TextGap) &&
            (std::isnan(best) || std::fabs(x - ideal) < std::fabs(best - ideal))) {
            best = x;
        }
    }
    return best;
}

// Line k of the order in which lines are opened (under, over, second under, ...).
int32_t lineNumber(std::size_t k) {
    const auto n = static_cast<int32_t>(k / 2) + 1;
    return k % 2 == 0 ? n : -n;
}

} // namespace

std::vector<Placement> PlaceZoneTexts(const std::vector<Zone>& zones,
                                      const std::vector<double>& axes) {
    std::vector<Placement> placed(zones.size());
    // The sides of every box of the row: those of another stirrup's zones may run through a box.
    std::vector<double> sides;
    for (const Zone& z : zones) {
        sides.push_back(z.left);
        sides.push_back(z.right);
    }
    std::vector<Extent> inBoxes;
    std::vector<std::size_t> moved;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const Zone& z = zones[i];
        // The drawing's own anchor first; then the texts centred in the box.
        const double centred = (z.left + z.right) / 2 + (z.labelWidth - z.spacingWidth) / 2;
        bool kept = false;
        for (double anchor : {z.anchor, centred}) {
            const double left = anchor - z.labelWidth;
            const double right = anchor + z.spacingWidth;
            if (left >= z.left + BoxMargin - Tolerance &&
                right <= z.right - BoxMargin + Tolerance &&
                !crossesLine(left, right, axes, BoxMargin) &&
                !crossesLine(left, right, sides, BoxMargin) && clearOf(left, right, inBoxes, 0.0)) {
                placed[i] = {0, anchor};
                inBoxes.push_back({left, right});
                kept = true;
                break;
            }
        }
        if (!kept) {
            moved.push_back(i);
        }
    }

    // Left to right along the row, so that each line fills as it is read.
    const auto middle = [&](std::size_t i) {
        const double m = (zones[i].left + zones[i].right) / 2;
        return std::isnan(m) ? Infinity : m;
    };
    std::stable_sort(moved.begin(), moved.end(),
                     [&](std::size_t a, std::size_t b) { return middle(a) < middle(b); });
    std::vector<std::vector<Extent>> lines;
    for (std::size_t i : moved) {
        const Zone& z = zones[i];
        const double width = z.labelWidth + z.spacingWidth;
        const double centre = (z.left + z.right) / 2;
        const double ideal = centre - width / 2;
        const Extent room = roomAround(centre, axes);
        // Over the zone's middle and as far past it as the room between the axes lets it.
        const double reach = std::min({Reach, width / 2, centre - room.left, room.right - centre});
        const double low = reach < 0 ? NotPlaced : std::max(room.left, centre + reach - width);
        const double high = reach < 0 ? NotPlaced : std::min(room.right - width, centre - reach);
        std::size_t line = 0;
        double x = NotPlaced;
        for (; line < lines.size() && std::isnan(x); ++line) {
            x = nearestClear(ideal, low, high, width, lines[line]);
        }
        if (std::isnan(x)) {
            // Alone on a line of its own. Where no place by its zone is clear of the axes (a zone
            // at an axis), it keeps clear of them as near as it can; in a span too short for it,
            // it stands centred on its zone.
            lines.emplace_back();
            line = lines.size();
            x = nearestClear(ideal, low, high, width, {});
            if (std::isnan(x)) {
                x = nearestClear(ideal, room.left, room.right - width, width, {});
            }
            if (std::isnan(x)) {
                x = ideal;
            }
        }
        lines[line - 1].push_back({x, x + width});
        placed[i] = {lineNumber(line - 1), x + z.labelWidth,
                     crossesLine(x, x + width, axes, AxisClearance)};
    }
    return placed;
}

} // namespace ruv::zonetexts
