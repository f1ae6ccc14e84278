// Whether the beam passes its section checks: the smoothing of isolated peaks out of the
// resistance diagrams, the first station whose moment or shear is not covered, and the bottom
// bars at the beam ends against the end reactions.
#pragma once

#include "core/Messages.h"
#include "core/records/StationCheck.h"

#include <cstdint>
#include <span>

namespace ruv {

// Texts of the outcomes.
namespace outcome {
constexpr int32_t MomentInsufficient = 14816; // campata [§V], sezione [§V] di 81
constexpr int32_t ShearInsufficient = 14817;
constexpr int32_t LeftEndBars = 14818;
constexpr int32_t RightEndBars = 14819;
constexpr int32_t StationOf = 11588; // "Sezione numero: [§V] (di [§V])"

// Codes of the shear outcome.
constexpr int32_t ShearStrutLimit = 1; // the concrete limit is exceeded
constexpr int32_t ShearResistance = 2; // the resisting shear is exceeded
} // namespace outcome

// The first failing station of a search: message 0 and code 0 when every station passes.
struct CheckOutcome {
    int32_t message = 0;
    int32_t span = 0;
    int32_t station = 0;
    int32_t code = 0;
};

// Cuts back resistance peaks of one or two stations to the higher neighbour, in values 2, 3,
// 7 and 8 of every span.
void SmoothCheckPeaks(StationChecks records);
// The same rule on the first count values of one list.
void SmoothPeaks(std::span<double> values, int32_t count);

void CheckMomentOutcome(StationChecks records, CheckOutcome& result);
void CheckShearOutcome(StationChecks records, CheckOutcome& result);

// Adds an error and the station line for each beam end whose bottom bars cannot carry the
// tension of the end reaction.
void CheckEndBars(StationChecks records, MessageList& list);

// What the end-bar check finds at one beam end: the stations examined, the bottom area at the
// weakest of them (the one nearest the end among equals) and the area the reaction needs.
struct EndBarDemand {
    int32_t span = 0;
    int32_t first = 0; // stations examined, first..last; none when station is 0
    int32_t last = 0;
    int32_t station = 0;
    double area = 0.0;
    double required = 0.0;
    double lowerY = 0.0; // the section's y range and the level below which bars count
    double upperY = 0.0;
    double level = 0.0;

    bool insufficient() const { return station != 0 && !(required <= 0.0) && !(area >= required); }
    int32_t message(bool left) const { return left ? outcome::LeftEndBars : outcome::RightEndBars; }
};
void EndBarCheck(StationChecks records, bool left, EndBarDemand& demand);

} // namespace ruv
