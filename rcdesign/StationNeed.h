// What a station asks of one face and what one layer of that face holds: the measure that a
// finding of bars that do not fit is held to.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ruv {

// Bars of the diameter that one layer of the face (face::Top or face::Bottom) of the span's
// section holds at the station: centres from the cover at one side of the face to the cover
// at the other, BarPitch apart. The face of a flange is the flange's width, else the web's.
int32_t OneLayerHolds(int32_t span, int32_t station, int32_t face, double diameter);

// The fewest bars of the diameter that, in one layer of the face at the cover and fully
// anchored, beside the two corner bars of the other face, resist the design moment of the
// station (check) by the bending check of the method: two at least, and the minimum steel
// where the options ask for it; RebarRecord::MaxBars + 1 where MaxBars do not.
int32_t BarsStationNeeds(const StationCheck& check, int32_t span, int32_t station, int32_t face,
                         double diameter);

struct LayerMap;
struct LayerTrim;

// Of the stations that fail on a face's side (fails(face, check)), the first of each face
// whose need exceeds one layer: the record of the largest diameter of the face there, the
// bars the station needs and those one layer holds.
std::vector<LayerTrim>
LayerShortfalls(StationChecks checks, const LayerMap& layers, const RebarRecord* rows,
                const std::function<bool(int32_t face, const StationCheck&)>& fails);

} // namespace ruv
