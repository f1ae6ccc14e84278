// Frame messages, modal bracket, start-up state and CAD notifications.
#include "frontend/FrameLogic.h"

#include "frontend/ViewRequestWords.h"

namespace ruv {

namespace {
// Keeps the state that decides which CAD windows an operation reaches, and carries traffic both
// ways between panes and windows. While the start-up state lasts, operations go to slot 0; the
// first Deactivate ends it, and from then on SlotOfPane picks a slot for each pane. FrameMessage
// turns the frame's events into CAD operations or host calls, and CadNotification goes the other
// way, reading the same view request to find the pane of a slot. The view request must therefore
// be set before slots and panes can be matched.
constexpr int32_t AllWindows = 0;
constexpr int32_t SplitterGrowth = 2;
} // namespace

FrameController::FrameController(FrameHost& host, CadLink& cad) : host_(host), cad_(cad) {}

// The view request holds for each slot its pane plus 1, so pane 1 is found as 2. The lowest
// matching slot wins, and a pane without one answers 1. NoPane would match a slot whose word is 0,
// so callers here rule it out first.
int32_t FrameController::SlotOfPane(int pane) const {
    for (int32_t slot = 1; slot <= viewrequest::SlotCount; ++slot) {
        if (lastViewRequest_[static_cast<std::size_t>(viewrequest::Pane(slot))] == pane + 1) {
            return slot;
        }
    }
    return 1;
}

int32_t FrameController::SetModalState(int32_t state) {
    // Makes nesting work: the outer call goes from 0 to 1 and sends ModalOn, an inner one gets 1
    // back and later restores 1, sending nothing, and the outer restore to 0 sends ModalOff.
    if (state == modalState_) {
        return state;
    }
    const int32_t previous = modalState_;
    modalState_ = state;
    const int32_t op = state != 0 ? cadop::ModalOn : cadop::ModalOff;
    if (startupState_ != 0) {
        cad_.Send(op, AllWindows);
    } else {
        for (int pane = 0; pane < host_.PaneCount(); ++pane) {
            cad_.Send(op, SlotOfPane(pane));
        }
    }
    return previous;
}

void FrameController::PositionCadWindow(int pane, int32_t slot) {
    ScreenRect r = host_.PaneScreenRect(pane);
    // Moves the top down so that the CAD window leaves the pane's caption strip uncovered.
    if (startupState_ == 0 && host_.PaneShowsCaption(pane)) {
        r.top += host_.CaptionHeight();
    }
    // Grows the window on all four sides: 100, 100, 500, 400 becomes 98, 98, 502, 402.
    if (host_.HasSplitter()) {
        r.left -= SplitterGrowth;
        r.top -= SplitterGrowth;
        r.right += SplitterGrowth;
        r.bottom += SplitterGrowth;
    }
    const int32_t block[4] = {r.left, r.top, r.right, r.bottom};
    cad_.PutAndSend(cadop::Place, slot, block, sizeof block);
}

void FrameController::SetCadWindowsActive(int pane, int32_t op) {
    if (startupState_ != 0) {
        cad_.Send(op, AllWindows);
        // This one still went to all windows; later calls go by pane. A splitter drag or a print
        // preview can end the start-up state this way too.
        if (op == cadop::Deactivate) {
            startupState_ = 0;
        }
        return;
    }
    if (pane != NoPane) {
        cad_.Send(op, SlotOfPane(pane));
        return;
    }
    for (int p = 0; p < host_.PaneCount(); ++p) {
        cad_.Send(op, SlotOfPane(p));
    }
}

void FrameController::positionAll(int pane) {
    if (host_.PaneCount() == 0) {
        return;
    }
    if (startupState_ != 0) {
        // Whichever pane was asked for, the first one's rectangle serves all windows.
        PositionCadWindow(0, AllWindows);
        return;
    }
    for (int p = 0; p < host_.PaneCount(); ++p) {
        // A single pane is placed only if its view has a window; NoPane places all without asking.
        if (pane == NoPane || (pane == p && host_.PaneHasWindow(p))) {
            PositionCadWindow(p, SlotOfPane(p));
        }
    }
}

int32_t FrameController::FrameMessage(int32_t code, int32_t argument) {
    switch (code) {
    case framemsg::NewDocument:
        if (startupState_ == 0) {
            host_.RunDefaultView();
        }
        break;
    case framemsg::ViewPainted: {
        // A view painted inside a modal bracket must not wake its CAD window.
        const int32_t op = modalState_ != 0 ? cadop::BusyOn : cadop::Activate;
        if (startupState_ != 0) {
            // After start-up a paint sends only if the pane's flag is set, and clears it, so
            // repainting does not activate again.
            cad_.Send(op, AllWindows);
        } else if (argument >= 0 && argument < static_cast<int32_t>(paneNeedsActivation_.size()) &&
                   paneNeedsActivation_[static_cast<std::size_t>(argument)] != 0) {
            cad_.Send(op, SlotOfPane(argument));
            paneNeedsActivation_[static_cast<std::size_t>(argument)] = 0;
        }
        break;
    }
    case framemsg::ViewClicked:
        if (!host_.InPrintPreview() && argument >= 0 && argument < host_.PaneCount()) {
            host_.ActivatePane(argument);
        }
        break;
    case framemsg::Activate:
        SetCadWindowsActive(argument, cadop::Activate);
        break;
    case framemsg::Deactivate:
        SetCadWindowsActive(argument, cadop::Deactivate);
        break;
    case framemsg::Reposition:
        positionAll(argument);
        break;
    case framemsg::Layout: {
        // Only the hundreds count: 205 asks for two panes. Other counts, or the present one, skip
        // the rebuild but still finish the layout; a failed rebuild quits without finishing it.
        const int count = argument / 100;
        if ((count == 1 || count == 2) && count != host_.PaneCount()) {
            if (!host_.RebuildPanes(count)) {
                host_.Quit();
                break;
            }
        }
        host_.FinishLayout();
        break;
    }
    case framemsg::OpenedDocument:
        host_.RunDefaultView();
        break;
    case framemsg::SplitterTracking:
        // The argument is the state before the change, so 0 means that tracking begins.
        SetCadWindowsActive(NoPane, argument == 0 ? cadop::Deactivate : cadop::Activate);
        break;
    default:
        break;
    }
    return 0;
}

int32_t FrameController::CadNotification(int32_t code, int32_t argument) {
    switch (code) {
    case cadnote::Window:
        cad_.SetWindow(argument);
        break;
    case cadnote::StartupDocument:
        if (argument == 0) {
            host_.CadStartupDocumentFailed();
        }
        break;
    case cadnote::RightClick: {
        int32_t point[2] = {};
        // The argument is the slot clicked in. Without the point there is no menu; a slot above
        // SlotCount still gets one, but activates no pane.
        if (argument >= 1 && cad_.TakeBlock(cadnote::RightClick, point, sizeof point)) {
            if (!host_.InPrintPreview() && argument <= viewrequest::SlotCount) {
                const int32_t pane =
                    lastViewRequest_[static_cast<std::size_t>(viewrequest::Pane(argument))] - 1;
                // A slot with word 0 gives -1 and is passed over. The pane is activated before the
                // menu opens.
                if (pane >= 0 && pane < host_.PaneCount() && pane != host_.ActivePane()) {
                    host_.ActivatePane(pane);
                }
            }
            host_.TrackCadContextMenu(point[0], point[1]);
        }
        break;
    }
    case cadnote::Clicked:
        if (!host_.InPrintPreview() && argument > 0 && argument <= viewrequest::SlotCount) {
            const int32_t paneWord =
                lastViewRequest_[static_cast<std::size_t>(viewrequest::Pane(argument))];
            const int pane = paneWord - 1;
            if (paneWord > 0 && pane < host_.PaneCount() && pane != host_.ActivePane()) {
                host_.ActivatePane(pane);
            }
        }
        break;
    case cadnote::ModalEntered:
        host_.SetFrameModal(true);
        break;
    case cadnote::ModalLeft:
        host_.SetFrameModal(false);
        break;
    case cadnote::FocusBack:
        host_.FocusFrame();
        break;
    default:
        break;
    }
    return 0;
}

void FrameController::EnterPrintPreview() {
    SetCadWindowsActive(NoPane, cadop::Deactivate);
}

void FrameController::LeavePrintPreview(bool reopenPreview, bool printFromPreview) {
    // Old flags go first. Unless the preview reopens or prints, each present pane is then marked,
    // and its next ViewPainted wakes its window. The pane count must stay within the array's 21.
    paneNeedsActivation_.fill(0);
    if (!reopenPreview && !printFromPreview) {
        for (int pane = 0; pane < host_.PaneCount(); ++pane) {
            paneNeedsActivation_[static_cast<std::size_t>(pane)] = 1;
        }
    }
}

} // namespace ruv
