// Word indices of the ViewRequest (a command's answer to the frame) and of the graphic
// window slots it names.
#pragma once

#include <cstdint>

namespace ruv::viewrequest {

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

} // namespace ruv::viewrequest
