// Choice of the bar counts of the designed records: required areas from the moment
// envelopes, initial counts, then increases one bar at a time until the bending check passes.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/SectionRecord.h"
#include "core/records/StationCheck.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/StationChecks.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ruv {

constexpr int32_t StationColumns = 5;
constexpr int32_t StationEntries = 2 * StationColumns;
constexpr int32_t MaxCountIterations = 32;

// Per span and station, the 1-based numbers of the records that cover it: column 1 top bars
// (two entries), columns 2-5 straight, long, medium and short bent hairpins (first entry).
struct StationTable {
    int32_t spans = 0;
    std::vector<std::array<int32_t, StationEntries>> entries; // (span - 1) * 81 + station - 1
    // Stations, indexed as entries, whose hogging no top bar of the layout can take: by a
    // support that no top bar reaches, up to where the span's top bars are fully anchored.
    // Raising counts there cannot help, so the increases pass them by. Empty: none.
    std::vector<uint8_t> unreachable;

    std::array<int32_t, StationEntries>& at(int32_t span, int32_t station) {
        return entries[static_cast<std::size_t>((span - 1) * StationCheck::PerMember + station -
                                                1)];
    }
};

// Required areas per span and station, indexed as the station table.
using StationAreas = std::vector<double>;

// A station that still failed when a count could not grow because its layer was full, and
// the record that could not grow: where its layer is full, the bars it needed and those the
// layer holds.
struct LayerShortfall {
    int32_t span = 0;
    int32_t station = 0;
    int32_t face = 0;
    LayerTrim full;
};

// What the count design did, for the caller's closing check and for tests.
struct CountDesignLog {
    int32_t iterations = 0;
    std::vector<int32_t> phases; // phase out of every increase step
    // Supports with a hogging moment that no top bar of the layout reaches.
    std::vector<int32_t> bareSupports;
    // The first such station of each face.
    std::vector<LayerShortfall> full;
};

// Where record number (1-based) cannot grow because its layer is full, the records beside it
// give back the bars that their own stations do not need (with keepEnds, nor the bars at a
// beam end they reach), one at a time, never below 2 bars on their face; the bending check
// runs on checks after each. Where no record alone makes room, they give one bar each in
// turn and keep out only the bars the room needs. Records whose bars give the full layer no
// room keep them all. True when the record has room for one more bar.
bool GiveBackBeside(RebarRecord* records, const LayerMap& layers, StationChecks checks,
                    int32_t number, BendingMemo* memo = nullptr, bool keepEnds = false);

// The fewest bars record number (1-based) keeps: one, and two on its face wherever it lies
// there without the bars of another record (the stirrup's corners); one in floor joists.
int32_t FewestBars(const LayerMap& layers, const RebarRecord* records, int32_t number);

// With layers, no count grows beyond the bars its layers still hold; with memo, the bending
// checks take over the outcomes of stations whose inputs did not change.
void ProjectArmDiams(RebarRecord* records, int32_t count, StationChecks checks,
                     CountDesignLog* log = nullptr, const LayerMap* layers = nullptr,
                     BendingMemo* memo = nullptr);
void ArmMin(double& top, double& bottom, double fctm, double fyk, int32_t sectionType, double b,
            double h, double ban, double hal, double d);
// The minimum areas of the two faces of a section by ArmMin where the options ask for them
// ("Minimi armature longitudinali"), else 0.
void MinimumSteel(const SectionRecord& section, double& top, double& bottom);
void ArmDiamsTop(RebarRecord* records, StationTable& table, const StationAreas& top,
                 const LayerMap* layers = nullptr);
void ArmDiamsBottom(RebarRecord* records, int32_t count, const StationAreas& bottom,
                    const LayerMap* layers = nullptr);
void ArmDiamsIncrease(RebarRecord* records, int32_t count, StationTable& table,
                      StationChecks checks, int32_t& phase, const LayerMap* layers = nullptr,
                      CountDesignLog* log = nullptr, BendingMemo* memo = nullptr);
// most: the count never grows beyond it (it is not cut when already above).
void ArmCountForArea(double diameter, int32_t& count, double area,
                     int32_t most = RebarRecord::MaxBars);
int32_t LaterColumnCovers(const std::array<int32_t, StationEntries>& entries, int32_t column);
// The table of step 1 of ProjectArmDiams.
void BuildStationTable(const RebarRecord* records, int32_t count, StationTable& table);

} // namespace ruv
