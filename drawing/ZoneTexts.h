// Where the texts of one row of stirrup zones stand. A zone's label and spacing stay in its box
// where they fit there, clear of the support axes and of the texts before them; the others go
// to lines of texts above and below the row, each over or under its own zone, clear of the
// axes and of one another. No zone is left without its texts.
#pragma once

#include <cstdint>
#include <vector>

namespace ruv::zonetexts {

// One zone of the row: its box in x, the widths of its label (ending at the anchor) and of its
// spacing (beginning there), and the anchor the drawing gives a text in its box.
struct Zone {
    double left = 0.0;
    double right = 0.0;
    double labelWidth = 0.0;
    double spacingWidth = 0.0;
    double anchor = 0.0;
};

// Where a zone's texts stand: line 0 is the zone's own box; 1, 2, ... are the lines under the
// row, counted downwards, and -1, -2, ... those over it, counted upwards. overAxis: the texts
// are wider than the room between the axes around their zone, and the axis they stand over is
// to be broken behind them.
struct Placement {
    int32_t line = 0;
    double anchor = 0.0;
    bool overAxis = false;
};

// The texts of a line stay this far apart, and this far from a support axis.
constexpr double TextGap = 0.15;
constexpr double AxisClearance = 0.05;
// A text in its box keeps this far inside the box's sides, and from an axis through the box.
constexpr double BoxMargin = 0.02;

// One placement for each zone, in the order given. axes: the x of every support axis.
std::vector<Placement> PlaceZoneTexts(const std::vector<Zone>& zones,
                                      const std::vector<double>& axes);

} // namespace ruv::zonetexts
