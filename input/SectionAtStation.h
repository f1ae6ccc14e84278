// The cross section of a span at one of its 81 stations with the longitudinal bars that cross
// it: three read-only pages (the section, the bars, the computed areas). Nothing entered
// there is stored.
#pragma once

#include "core/records/SectionRecord.h"
#include "model/BarsAtStation.h"
#include "model/InputDescriptor.h"

#include <cstdint>
#include <vector>

namespace ruv {

namespace stationpage {
constexpr int32_t Section = 10013;
constexpr int32_t Bars = 10014;
constexpr int32_t Computed = 10015;
} // namespace stationpage

// The values of the computed page: section area, centroid depth, bar areas in all and by
// quarters of the height (the top quarter, the two middle quarters, the bottom quarter).
struct StationAreas {
    double ac = 0.0;
    double yBar = 0.0;
    double as = 0.0;
    double asTop = 0.0;
    double asMiddle = 0.0;
    double asBottom = 0.0;
};
StationAreas ComputeStationAreas(const SectionRecord& section, const std::vector<BarLayer>& bars);

// The section page of the section geometry, read-only, for a section: it builds the page
// under the caption 10013 with its rows allocated and filled. Installed by the section page;
// without it the wizard starts on the bars.
using SectionViewBuilder = void (*)(InputDescriptor& descriptor, const SectionRecord& section);
void InstallSectionView(SectionViewBuilder builder);

// The wizard; confirmed 1 after Fine, 0 after Annulla. A span whose section has no shape
// type leaves confirmed unchanged.
void InputSezArm(int32_t span, int32_t station, int32_t& confirmed);
// 10014 (rows = bar count) or 10015; 10013 through the section view. Another page stops.
void InputSezArm_Mask(InputDescriptor& descriptor, int32_t page, int32_t barCount);

} // namespace ruv
