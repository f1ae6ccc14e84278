// Transverse positions of the designed bars: each designed layer of a span is spread across
// the span's section by the pattern of its design group and section type.
#pragma once

#include "core/records/RebarRecord.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ruv {

// Fills X1, X2, ... of the designed records (top, web, bottom and joist groups); bars entered
// by hand and the other groups keep their positions.
void PlaceLayerBars(RebarRecord* records, int32_t count);

// Faces a designed record lies in; web layers count as one face.
namespace face {
constexpr int32_t None = 0; // bars entered by hand and joist bars
constexpr int32_t Top = 1;
constexpr int32_t Bottom = 2;
constexpr int32_t Web = 3;
} // namespace face
int32_t LayerFace(const RebarRecord& record);

// Least distance between the centres of two bars side by side: their radii and a clear gap
// of the larger diameter, at least 20 mm.
double BarPitch(double diameter1, double diameter2);

// Least clear distance between a lap and the bars beside it: two diameters, at least 20 mm.
double LapGap(double diameter);

// The designed records that lie in one layer: at some station their counted segments stand at
// the same height. Records linked that way form a group that shares one row of slots; each
// record keeps to the faces that it crosses itself, so that a bar beside a web in a wider
// section may stand beyond the web. Built from the placed geometry; counts may change later.
//
// Two records of a group lap when they overlap end to end, neither running along the whole
// length of the other (a hairpin over an interrupted bar, the passing bars of two spans over a
// support). Where every pair of records that meet in a group laps, or one of the two laps
// nothing and lies within the other (below), the group is laid out in lap pairs: the records
// take two lanes, each bar of one lane in contact with a bar of the other, the pairs packed
// from the faces inwards and the bars without a partner in the middle.
// A pair of two diameters is one unit as wide as both, max(2 larger diameters, 20 mm) from
// the bars beside it. Where three records lap one another (the tips of two hairpins over a
// span bar), two of them share a lane and take units one after the other. A record that laps
// nothing but lies within the length of the records beside it touches none of them: it keeps
// the clear gap, between their units, which stand two pitches apart for it. Where one bar to
// a slot holds more than the pairs, the group takes the slots.
struct LayerMap {
    int32_t count = 0;
    int32_t stationCount = 0;                  // spans x 81
    std::vector<int32_t> group;                // per record, 0: in no layer
    std::vector<std::vector<int32_t>> covered; // per record: stations, (span-1)*81+k-1
    std::vector<std::vector<double>> level;    // per record and station: y, NaN if absent
    std::vector<double> size;                  // per record: its bar diameter
    double widestPitch = 0.0;                  // of the bars of its records
    std::vector<double> start;                 // per record: first abscissa covered
    std::vector<std::vector<int32_t>> members; // per group (group - 1): its records, 0-based
    std::vector<double> lo, hi, pitch;         // per group: widest extent of the centres, pitch
    // Per group: the slots of its row, one bar to a slot. The slots of the narrowest extent of
    // its records (a face, or what a record's own line keeps inside the concrete: legs down
    // a web) stand evenly about that extent's middle; each wider one adds the slots that it
    // holds beyond them, from its sides inwards.
    std::vector<std::vector<double>> row;
    std::vector<std::vector<int32_t>> meets; // per record: the records beside it somewhere
    std::vector<std::vector<int32_t>> laps;  // per record: the records it laps
    std::vector<int32_t> lane;               // per record: 0 or 1 in a group of lap pairs
    // Per record of a group of lap pairs: it laps nothing but lies within the length of the
    // records beside it (a cantilever's own bars under the root hairpin); it takes no lane and
    // stands the clear gap from their bars, between their units.
    std::vector<char> within;
    std::vector<char> paired;         // per group: laid out in lap pairs
    std::vector<double> diameter;     // per group: largest bar diameter
    std::vector<double> laneDiameter; // per group and lane (2 (group - 1) + lane)
    // Per group laid out in lap pairs: the faces its pair units are packed from, and how many
    // units on each side stand first between the widest faces and those. Where a wider face
    // beside a narrower one holds units of its own, the narrower face keeps its own units.
    std::vector<double> lapLo, lapHi;
    std::vector<int32_t> outerUnits;
    // Per group laid out in lap pairs, where its units move clear of bars that cross its
    // records' lines (at a change of depth): those bars' places, the distance across that the
    // bars of the lane of the record they cross keep from them (-1: both lanes). Empty: the
    // units stand where the faces put them.
    struct Crossing {
        double x, apart;
        int32_t lane;
    };
    std::vector<std::vector<Crossing>> avoid;
    // Per record: the extent of the centres across the faces that its counted segments cross,
    // at their height.
    std::vector<double> faceLo, faceHi;
    // Per record: the extent of the centres that its whole line (legs and bends too) keeps
    // inside the concrete, within its faces'.
    std::vector<double> ownLo, ownHi;

    // Bars that fit across the face of a group.
    int32_t slots(int32_t g) const;
    // Whether records a and b (0-based) stand in one layer at station s.
    bool together(int32_t a, int32_t b, int32_t s) const;
};

void BuildLayerMap(const RebarRecord* records, int32_t count, LayerMap& map);

// The pairs of records (1-based, the lower first) of which a bar of one comes nearer to a bar
// of the other than the sum of their radii anywhere along their placed lines, legs and hooks
// too: bars in one place. Disabled records and records of no bar are left out.
std::vector<std::pair<int32_t, int32_t>> BarsInOnePlace(const RebarRecord* records, int32_t count);
// The pairs of records (1-based, the lower first) with bars that run side by side nearer than
// the clear gap, max(diameter, 20 mm), yet not in contact: a gap that concrete cannot fill.
std::vector<std::pair<int32_t, int32_t>> BarsTooNear(const RebarRecord* records, int32_t count);
// The most bars that record number (1-based) may carry while every layer it lies in still
// fits with the others' counts as they are; RebarRecord::MaxBars for a record in no layer.
int32_t LayerRoom(const LayerMap& map, const RebarRecord* records, int32_t number);

// The station where the layer of record number (1-based) is fullest beside it: where the
// most bars of the layer stand together with the record; 0-based, (span - 1) * 81 + k - 1.
// Of stations alike, prefer when it is one of them, else the first.
int32_t FullStation(const LayerMap& map, const RebarRecord* records, int32_t number,
                    int32_t prefer = -1);

// A record whose bars could not all be given a place: its count was cut to the bars placed
// (or, without cutting, the bars without a place kept theirs). The span and station are
// where its layer is full.
struct LayerTrim {
    int32_t record = 0; // 1-based
    int32_t span = 0;
    int32_t station = 0;
    int32_t face = 0;
    int32_t needed = 0; // bars of the record before the cut
    int32_t fits = 0;   // bars the layer holds
};
// The record (1-based) that fills the layer of record number beside it at station (0-based):
// where the others' bars take room the record's own line would have, the one of most bars
// there; 0 where its own line (legs down a web, a lap of its own) limits it alone.
int32_t RecordBeside(const LayerMap& map, const RebarRecord* records, int32_t number,
                     int32_t station);

// A trim of record number at its full station, named before its count is cut.
LayerTrim TrimOf(const LayerMap& map, const RebarRecord* records, int32_t number, int32_t fits,
                 int32_t prefer = -1);

// After PlaceLayerBars: records whose positions collide with themselves or with a record of
// their layer, or leave the face, get places on their group's row of slots, nearest to the
// pattern of their face; every other record keeps its positions.
// Each layer then moves clear of the bars of the other layers, and of those of its own
// that it never stands beside, wherever their lines come near along the beam (the legs of
// the top and bottom bars at an end face, a bent hairpin's runs along the bottom, a leg
// that crosses a shallower span's bars), or into contact with them where neither is a
// counted run; it does so wherever its face holds as many bars so, else keeps the places
// of its layer alone.
void SeparateLayerBars(RebarRecord* records, int32_t count, const LayerMap& map,
                       std::vector<LayerTrim>& trimmed, bool cutCounts = true);

} // namespace ruv
