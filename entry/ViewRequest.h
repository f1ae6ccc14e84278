// A command's answer to the frame (which report to show, which graphics to regenerate in which
// pane) and the graphic kinds with their window slots and captions.
#pragma once

#include <array>
#include <cstdint>

namespace ruv {

using ViewRequest = std::array<int32_t, 130>;

namespace viewrequest {

constexpr int32_t SlotCount = 15;
constexpr int ReportCaption = 0; // caption text id of the report to show, 0 none
constexpr int OutputFile = 1;    // handle of the command's output file
constexpr int PaneLayout = 3;    // 101 one pane, 201 two panes, 0 nothing to refresh
constexpr int32_t OnePane = 101;
constexpr int32_t TwoPanes = 201;

// Slot s = 1..15.
constexpr int Kind(int32_t slot) {
    return 3 + slot;
}
constexpr int Pane(int32_t slot) {
    return 24 + slot;
}
constexpr int Caption(int32_t slot) {
    return 45 + slot;
}
// Print flags of the slot (bit 0 a frame around the printed page, bit 1 the scale caption)
// and the first of the two words of its f64 print scale; the data side's commands leave
// both 0.
constexpr int PrintFlags(int32_t slot) {
    return 66 + slot;
}
constexpr int PrintScale(int32_t slot) {
    return 86 + 2 * slot;
}

} // namespace viewrequest

// Codes of the graphics.
namespace graphic {
constexpr int32_t Material = 101;
constexpr int32_t Section = 102;
constexpr int32_t SectionWithBars = 103;
constexpr int32_t Structure = 116;
constexpr int32_t DeformedEnvelope = 120;
constexpr int32_t ShearEnvelope = 121;
constexpr int32_t MomentEnvelope = 123;
constexpr int32_t BeamDrawing = 200;
constexpr int32_t BeamPage1 = 201;
constexpr int32_t BeamPage3 = 203;
constexpr int32_t DeformedCombination = 200200;
constexpr int32_t ShearCombination = 200300;
constexpr int32_t MomentCombination = 200500;
} // namespace graphic

// Captions of the reports a command shows.
namespace reportcaption {
constexpr int32_t Data = 11041;           // "Visualizzazione dati"
constexpr int32_t Results = 11042;        // "Visualizzazione risultati"
constexpr int32_t DataAndResults = 11043; // "Visualizzazione dati e risultati"
} // namespace reportcaption

// The slot and caption of a kind; a kind outside the table is the beam drawing's. For 101
// only the slot is set.
void ViewSlotOfKind(int32_t kind, int32_t& slot, int32_t& caption);

// The first kind into pane 1, the second into pane 2 (0 = none); both are recorded as the
// document's last graphics.
void SetViewRequest(ViewRequest& request, int32_t first, int32_t second);

} // namespace ruv
