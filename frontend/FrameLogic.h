// The main frame's state and its private traffic, kept free of widgets: the frame messages
// (codes 1-9), the modal bracket, the start-up state, which CAD window slot each pane shows,
// and the CAD program's notifications. The frame window supplies what only widgets know
// through FrameHost; the CAD operations go through the CadLink.
#pragma once

#include "frontend/CadLink.h"
#include "frontend/DataSide.h"

#include <array>
#include <cstdint>

namespace ruv {

// FrameMessage codes.
namespace framemsg {
constexpr int32_t NewDocument = 1;
constexpr int32_t ViewPainted = 2;
constexpr int32_t ViewClicked = 3;
constexpr int32_t Activate = 4;
constexpr int32_t Deactivate = 5;
constexpr int32_t Reposition = 6;
constexpr int32_t Layout = 7;
constexpr int32_t OpenedDocument = 8;
constexpr int32_t SplitterTracking = 9;
} // namespace framemsg

// No view (lparam 0) where a frame message names one.
constexpr int NoPane = -1;

struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class FrameHost {
public:
    virtual ~FrameHost() = default;
    virtual int PaneCount() const = 0;
    virtual bool HasSplitter() const = 0;
    virtual int ActivePane() const = 0;
    virtual bool InPrintPreview() const = 0;
    // The pane's view has a window (it is created).
    virtual bool PaneHasWindow(int pane) const = 0;
    // The pane view's window rectangle in screen coordinates.
    virtual ScreenRect PaneScreenRect(int pane) const = 0;
    virtual bool PaneShowsCaption(int pane) const = 0;
    virtual int32_t CaptionHeight() const = 0;
    // Rebuilds the panes as one or two; false when that failed.
    virtual bool RebuildPanes(int count) = 0;
    // After every layout request: the first view shows its caption strip, the layout is
    // recalculated and the views updated.
    virtual void FinishLayout() = 0;
    // The pane becomes the active one (caption strips redrawn, active view set).
    virtual void ActivatePane(int pane) = 0;
    // The beam drawing alone in one pane, through the analysis entry and the refresh.
    virtual void RunDefaultView() = 0;
    // The context menu of a CAD window at a screen point.
    virtual void TrackCadContextMenu(int32_t x, int32_t y) = 0;
    // The CAD program could not open its start-up document (message, then quit).
    virtual void CadStartupDocumentFailed() = 0;
    virtual void SetFrameModal(bool modal) = 0;
    virtual void FocusFrame() = 0;
    virtual void Quit() = 0;
};

class FrameController {
public:
    FrameController(FrameHost& host, CadLink& cad);

    // FrameMessage: pane is the view's pane for codes 2-6 (NoPane for lparam 0), the layout
    // for code 7, the tracking state before the change for code 9. Answers 0.
    int32_t FrameMessage(int32_t code, int32_t argument);
    // The modal bracket: answers the previous state; nested brackets send one "on" and one
    // "off" in all.
    int32_t SetModalState(int32_t state);
    int32_t SlotOfPane(int pane) const;
    void PositionCadWindow(int pane, int32_t slot);
    // op 30 or 31 for the pane's window, or for every pane with NoPane.
    void SetCadWindowsActive(int pane, int32_t op);
    // A notification of the CAD program. Answers 0.
    int32_t CadNotification(int32_t code, int32_t argument);

    void EnterPrintPreview();
    void LeavePrintPreview(bool reopenPreview, bool printFromPreview);

    bool startupState() const { return startupState_ != 0; }
    int32_t modalState() const { return modalState_; }
    const dataside::ViewRequest& lastViewRequest() const { return lastViewRequest_; }
    void SetLastViewRequest(const dataside::ViewRequest& request) { lastViewRequest_ = request; }
    std::array<int32_t, 21>& paneNeedsActivation() { return paneNeedsActivation_; }

private:
    void positionAll(int pane);

    FrameHost& host_;
    CadLink& cad_;
    int32_t startupState_ = 1;
    int32_t modalState_ = 0;
    dataside::ViewRequest lastViewRequest_{};
    std::array<int32_t, 21> paneNeedsActivation_{};
};

} // namespace ruv
