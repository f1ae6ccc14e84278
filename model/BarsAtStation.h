// The bars that cross the cross section at an abscissa of the beam: their positions in the
// section, or one layer of steel (height and effective area) per counted segment. The lists
// grow with the data: there is no fixed cap on positions or layers.
#pragma once

#include "core/records/RebarRecord.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ruv {

struct BarPosition {
    double x; // transverse position
    double y; // downwards
};

// Three f64 per layer, in the order the section analysis reads them.
struct BarLayer {
    double x; // always 0: the layer stands for all the bars of a record at that height
    double y;
    double area; // bars x pi/4 x diameter^2 x effectiveness
};
static_assert(sizeof(BarLayer) == 24);

// Every bar of one record whose counted segment (codes 11-13) spans z and starts strictly
// between lowerY and upperY; nothing for a disabled record. positions is replaced.
void GetArmRuvXY(const RebarRecord& record, std::vector<BarPosition>& positions, int32_t& count,
                 double z, double lowerY, double upperY);
// One layer per counted segment of every structural record of the bar list (packet 5011)
// at z, skipping layers of zero effectiveness. layers is replaced.
void GetArmRuvXYA(std::vector<BarLayer>& layers, int32_t& count, double z, double lowerY,
                  double upperY);
// The structural records of a bar list, read in place, with the extent along the beam of
// their counted segments, so that the layers at a station visit only the records that reach
// it. The counts and effectiveness are read when the layers are asked for; the placed points
// must not change while it is in use.
class StationBars {
public:
    explicit StationBars(std::span<const RebarRecord> records);
    // The layers of GetArmRuvXYA at z, in the same order; layers is replaced.
    void layersAt(std::vector<BarLayer>& layers, int32_t& count, double z, double lowerY,
                  double upperY) const;

private:
    struct Reach {
        const RebarRecord* record;
        double from;
        double to;
    };
    std::vector<Reach> reach_;
};

// What one structural record adds to the layers of GetArmRuvXYA at z, counting only the
// layers lower than y = below.
double RecordAreaBelow(const RebarRecord& record, double z, double lowerY, double upperY,
                       double below);

} // namespace ruv
