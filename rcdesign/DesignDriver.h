// The reinforcement design command's driver: designed bars replace packet 5011 and designed
// stirrups packet 5021, then the checks of the designed beam say what still fails.
#pragma once

#include "core/records/StationCheck.h"
#include "rcdesign/CheckOutcomes.h"

#include <cstdint>
#include <vector>

namespace ruv {

// One failure of the designed beam: a text of the string table with its span (or support)
// and station; 0 where the text has no such value.
struct DesignFinding {
    int32_t message = 0;
    int32_t span = 0;
    int32_t station = 0;
    // A layer that does not hold the bars: those needed and those it holds, of the diameter.
    int32_t needed = 0;
    int32_t fits = 0;
    double diameter = 0.0;
    // Where the layer is full by the bars of another record: that record (1-based), else 0.
    int32_t beside = 0;
};

namespace finding {
constexpr int32_t TopBarsDoNotFit = 14830; // campata [§V], sezione [§V] di 81
constexpr int32_t BottomBarsDoNotFit = 14831;
constexpr int32_t WebBarsDoNotFit = 14832;
constexpr int32_t SupportWithoutTopBars = 14833; // appoggio [§V]
constexpr int32_t BarsNeededAndHeld = 14834; // servono [§V] ø[§V], lo strato ne contiene [§V]
constexpr int32_t FullBeside = 14835;        // accanto all'armatura [§V]
// Bars of two records in one place: the records' numbers stand in span and station.
constexpr int32_t BarsInOnePlace = 14839; // Armature [§V] e [§V]: ...
constexpr int32_t BarsTooNear = 14840;    // Armature [§V] e [§V]: ...
} // namespace finding

// Where the bars as the options lay them could not be held in one layer, though the beam's
// steel is: the face the design laid otherwise, and said so.
namespace notice {
constexpr int32_t TopBarsLaidPassing = 14836;
constexpr int32_t BottomBarsLaidPassing = 14837;
constexpr int32_t BottomBarsLaidInterrupted = 14838;
constexpr int32_t BarsLaidEndToEnd = 14841;
} // namespace notice

struct MessageList;
// Adds a finding to the list as a warning: its text with the span and station, and for a
// layer that does not hold its bars what was needed against what it holds.
void AddDesignFinding(MessageList& list, const DesignFinding& f);
// The text of bars of a face that do not fit (14830-14832).
int32_t DoNotFitText(int32_t face);

// What one design run did; for the tool's report, the benchmark and the tests.
struct DesignSummary {
    int32_t bars = 0;
    int32_t stirrups = 0;
    int32_t countIterations = 0;
    std::vector<int32_t> phases;
    int32_t shearPasses = 0;
    // The checks of the designed beam as the section-check command runs them.
    CheckOutcome moment;
    CheckOutcome shear;
    // Every failure that the checks of the designed beam find (bending, shear, bars at the
    // beam ends, a section that could not be computed), and what the design could not do
    // about it (bars that do not fit, supports that no top bar reaches); also a layer that
    // could not hold a record's corner bars, the two bars of a face where it lies alone.
    std::vector<DesignFinding> findings;
    // True exactly when there are no findings.
    bool success = false;
    // The faces laid otherwise than the options ask (notice texts).
    std::vector<int32_t> notices;
    // Sections the bending checks analysed, and outcomes they took over unchanged.
    int32_t sectionsAnalysed = 0;
    int32_t sectionsReused = 0;
};

// How the design runs.
struct DesignOptions {
    // Each bending check after the first takes over the last outcome of every station whose
    // inputs (outline, bars crossing it, materials) are bit for bit those of its last check.
    bool reuseUnchangedStations = true;
    // Where the layout of the options cannot hold a face's bars in one layer, or leaves bars
    // in one place, the designs with that face laid otherwise are tried (OtherLayouts.cpp);
    // off, to study the options' own layout.
    bool otherLayoutsWhereLayersFail = true;
};

// The records hold the envelopes of an analysed beam; afterwards they hold the resistances
// of the bending and shear checks of the bars as the design finally laid them.
void ProgettoArmature(StationChecks records, DesignSummary* summary = nullptr,
                      const DesignOptions& options = {});

// The checks of the section-check command on a copy of the records: bending, shear and the
// bars at the beam ends; each finding is shown as a warning with its span and station.
void DesignClosingCheck(StationChecks records, CheckOutcome& moment, CheckOutcome& shear);

} // namespace ruv
