// The parts of the bar layout that share more than the public placement routines: the
// patterns, the layer map, the lap rows, the layer room and the separation, each in a file of
// its own. Not for use outside rcdesign.
#pragma once

#include "core/records/RebarRecord.h"
#include "rcdesign/BarPlacement.h"

#include <cstdint>
#include <vector>

namespace ruv::layerparts {

constexpr int32_t Stations = 81;
constexpr double SameLevel = 0.002; // heights closer than this are one level
constexpr double Slack = 1e-9;      // lengths that differ by less are equal

// The patterns (BarPatterns.cpp).
double placementCover();
enum class Pattern { None, R, RWeb, F, L };
void placeFace(RebarRecord& record, Pattern pattern, double b, double w);
void placeWebLayer(RebarRecord& record, int32_t type, double b, double w);
Pattern topPattern(int32_t type);
Pattern bottomPattern(int32_t type);
// The span whose section holds a designed record.
int32_t sectionSpanOf(const RebarRecord& record, int32_t spans);
struct FaceSection {
    int32_t type = 0;
    double b = 0.0;
    double w = 0.0;
};
FaceSection faceSection(int32_t span);
Pattern patternOf(const RebarRecord& record, int32_t type);
// Extent of the bar centres across the face that the record's pattern spreads over.
void faceExtent(const RebarRecord& record, const FaceSection& s, double& lo, double& hi);
// Where the face's pattern would put n bars of the record.
std::vector<double> patternTargets(const RebarRecord& record, int32_t n, const FaceSection& s);

// The lap rows (LapRows.cpp).
void chooseLapFaces(LayerMap& map);
std::vector<int32_t> countsOf(const LayerMap& map, const RebarRecord* records);
bool lapPlaces(const LayerMap& map, const std::vector<int32_t>& counts, int32_t r,
               std::vector<double>* x);
bool lapsFitAround(const LayerMap& map, const std::vector<int32_t>& counts, int32_t r);
void trimLapCounts(RebarRecord* records, const LayerMap& map, const std::vector<int32_t>& members,
                   std::vector<int32_t>& counts, std::vector<LayerTrim>& trimmed);

// How far apart across the section the bars of two records must stand wherever their placed
// lines come near, legs and slopes too (BarReach.cpp): apart 0 where they never do. Where
// contact is not negative they may also stand just that far apart, in contact along the
// pieces beside each other (two legs side by side in one plane).
// The nearest distance in the plane of the beam between the first na points of a's placed
// line and the first nb of b's (BarReach.cpp): 0 where they cross.
double lineDistance(const RebarRecord& a, int32_t na, const RebarRecord& b, int32_t nb);
// The least clear distance between a bar of a and one of b standing `across` apart, where
// pieces of their lines run side by side; infinity where none do.
double clearSideBySide(const RebarRecord& a, const RebarRecord& b, double across);

struct BarReach {
    double apart = 0.0;
    double contact = -1.0;
};
BarReach barReach(const RebarRecord& a, const RebarRecord& b);

// The room on the row of slots (LayerRoom.cpp).
const std::vector<double>& rowSlots(const LayerMap& map, int32_t g);
bool withinOwn(const LayerMap& map, int32_t r, double x);
int32_t slotRoom(const LayerMap& map, const RebarRecord* records, int32_t r);

} // namespace ruv::layerparts
