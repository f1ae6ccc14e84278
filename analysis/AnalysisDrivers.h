// The drivers of an analysis command: the check of every input table, the solution of every
// load case of every load combination folded into the combination minima and maxima and
// their envelopes, the optional shift of the moment diagrams for shear, and the transfer of
// the design envelopes into the station check records.
#pragma once

#include "core/Messages.h"
#include "core/records/StationCheck.h"
#include "model/TableIds.h"

#include <array>
#include <cstdint>
#include <span>

namespace ruv {

// Texts of the drivers.
namespace drivertext {
constexpr int32_t ErrorTitle = 14000;        // "ERRORE!"
constexpr int32_t ZeroBand = 14012;          // "Larghezza di banda nulla: Equazione [§V]"
constexpr int32_t ZeroBandNode = 14013;      // "Nodo [§V] componente [§V]"
constexpr int32_t CaseHeading = 11031;       // "ASSOCIAZIONE DI CARICO NUMERO [§V]"
constexpr int32_t NodeCaseHeading = 11033;   // "..., carichi nodo [§V]"
constexpr int32_t MemberCaseHeading = 11034; // "..., carichi asta [§V]"
constexpr int32_t ConcreteMissing = 14131;
constexpr int32_t SteelMissing = 14132;
constexpr int32_t UniformLoadsMissing = 14082;
constexpr int32_t ProfileTooLarge = 14704; // "... [§V]" with the number of equations
} // namespace drivertext

// mode <= 0: every step in order (mode -1 without bars and stirrups); mode > 0: only the
// step of that table id (an unknown id stops with "*"). The findings are shown under
// "CONTROLLO DATI"; error = 1 when any is an error.
void CheckInput(int32_t mode, int32_t& error);
// The material step of table 10063 (concrete) or 10065 (steel) into list; another id stops
// with "CheckMatAssigned".
void CheckMatAssigned(MessageList& list, int32_t tableId);

// mode 0 numbers the equations and keeps their count and band width only; any other mode
// runs the whole analysis, and mode 1 also empties the profile addresses at the end. error = 1
// when the run ended on an error (its list shown under "ERRORE!").
void AnalysisDrive(int32_t mode, int32_t& error);
// The solution of the case whose combined loads are in the store, its heading the last entry
// of list: results, reactions and the support-moment corrections. On success the heading is
// taken off; on a failure (error 1) it stays, with what the failure added after it.
void SolveLoadSet(MessageList& list, std::span<const int32_t> addresses, int32_t equationCount,
                  int32_t caseNumber, int32_t& error);

// One diagram of 81 values at the nominal stations of a member of the given length: at every
// station the smallest and largest value over the window of the shift distance around it.
// A length that is not a positive finite number, and a distance that is not a finite positive
// number, shift nothing.
void ShiftDiagram(std::span<double, 81> shiftedMinima, std::span<double, 81> shiftedMaxima,
                  std::span<const double, 81> diagram, std::span<const double, 81> distances,
                  double length);
// ShiftDiagram in two steps: the windows of one member's distances and length, and their use
// on a diagram; the windows of a member serve all its diagrams.
struct ShiftWindows {
    struct Window {
        int32_t first = 1; // the intervals that hold the two ends of the window
        int32_t last = 1;
        double firstOffset = 0.0; // where the ends lie in them
        double lastOffset = 0.0;
    };
    bool valid = false; // false: the length shifts nothing
    double step = 0.0;
    std::array<Window, 81> windows{};
    // Set by ShiftWindowsOf with the windows: of the stations strictly inside each window
    // (first + 1 .. last), the largest j with at least 2^j of them, -1 for none; levels is the
    // largest j of all.
    std::array<int8_t, 81> runLevels = [] {
        std::array<int8_t, 81> none{};
        none.fill(-1);
        return none;
    }();
    int32_t levels = 0;
    // Likewise: where the pick over each window's inner stations finds its two runs, as indices
    // into the diagram followed by its runs of levels 1, 2, ... (81 values each); a window
    // without inner stations finds its own station twice.
    std::array<int32_t, 81> runFrom{};
    std::array<int32_t, 81> runTo{};
};
ShiftWindows ShiftWindowsOf(std::span<const double, 81> distances, double length);
void ShiftDiagramIn(const ShiftWindows& windows, std::span<double, 81> shiftedMinima,
                    std::span<double, 81> shiftedMaxima, std::span<const double, 81> diagram);
// One side of ShiftDiagramIn: the shifted maxima, or the shifted minima.
void ShiftDiagramSide(const ShiftWindows& windows, std::span<double, 81> shifted,
                      std::span<const double, 81> diagram, bool maxima);

// Values 0 and 1 of every record from the moment envelopes (the guard moments in place of the
// maximum where a member's guard flag is 1), and values 5 and 6 from the shear envelopes.
void StoreMomentEnvelope(StationChecks records);
void StoreShearEnvelope(StationChecks records);

} // namespace ruv
