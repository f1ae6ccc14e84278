// The frame's fixed commands besides units and printing: the view tools and style tables of
// the CAD windows (posted to the window of the active pane, or of the page last edited in a
// print preview), loading and saving styles files through the CAD program's drawing data,
// the exports and the print setup.
#pragma once

#include <cstdint>
#include <optional>

namespace ruv {

class CZetMainFrame;

// The CAD op of a view or style command; 0 for any other command.
int32_t CadOpOfCommand(int32_t command);

// What decides where a view or style op goes.
struct CadCommandState {
    bool startup = true;     // the frame's start-up state
    bool preview = false;    // a print preview is shown
    int32_t previewSlot = 0; // the slot of the page last edited in a preview
    // The slot of the active view's pane; none when the active view is none of the panes.
    std::optional<int32_t> activeSlot;
};

// The window slot the op goes to (0 all windows), or none when it goes nowhere.
std::optional<int32_t> TargetSlotOfCadOp(int32_t op, const CadCommandState& state);

// The commands handled here.
bool IsFrameCommand(int32_t command);
bool FrameCommandEnabled(const CZetMainFrame& frame, int32_t command);
// Does nothing when the command is not enabled.
void RunFrameCommand(CZetMainFrame& frame, int32_t command);

} // namespace ruv
