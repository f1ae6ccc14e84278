// The frame's messages, start-up state and modal bracket, driven without widgets: a host
// that records what the frame asks of it and a CAD link that records every operation.
#include "frontend/FrameLogic.h"

#include "GuiFixture.h"
#include "frontend/ViewRequestWords.h"

#include <gtest/gtest.h>

namespace ruv {
namespace {

using test::RecordingCadLink;

// Answers the frame's questions from plain fields that a test may set directly, and counts or
// lists what the frame asks for. Panes are numbered from 0 here, while the values in a view
// request count them from 1.
class FakeHost : public FrameHost {
public:
    int panes = 1;
    int active = 0;
    bool preview = false;
    int defaultViews = 0;
    int rebuilds = 0;
    int finishes = 0;
    std::vector<int> activations;
    std::vector<std::pair<int32_t, int32_t>> menus;
    bool captionShown = true;

    int PaneCount() const override { return panes; }
    bool HasSplitter() const override { return panes == 2; }
    int ActivePane() const override { return active; }
    bool InPrintPreview() const override { return preview; }
    bool PaneHasWindow(int pane) const override { return pane >= 0 && pane < panes; }
    ScreenRect PaneScreenRect(int pane) const override {
        // Left, top, right, bottom: pane 0 covers 100 to 400 across and pane 1 covers 400 to 700,
        // both 200 to 600 down. The expected numbers in WindowPlacementRectangles are worked out
        // from these and from CaptionHeight.
        return {100 + 300 * pane, 200, 400 + 300 * pane, 600};
    }
    bool PaneShowsCaption(int) const override { return captionShown; }
    int32_t CaptionHeight() const override { return 20; }
    bool RebuildPanes(int count) override {
        ++rebuilds;
        panes = count;
        // A rebuild makes the first pane active again, whichever was active before.
        active = 0;
        return true;
    }
    void FinishLayout() override { ++finishes; }
    void ActivatePane(int pane) override {
        activations.push_back(pane);
        // Taking over the new active pane lets the frame see on the next click that nothing has to
        // change; without it a repeated click would be listed again.
        active = pane;
    }
    void RunDefaultView() override { ++defaultViews; }
    void TrackCadContextMenu(int32_t x, int32_t y) override { menus.push_back({x, y}); }
    void CadStartupDocumentFailed() override {}
    void SetFrameModal(bool) override {}
    void FocusFrame() override {}
    void Quit() override {}
};

// A link whose CAD program left a right-click point under block 1004.
class ClickCadLink : public RecordingCadLink {
protected:
    // Answers only for a right click and only when the caller asks for exactly 8 bytes, the size
    // of the two coordinates copied below; any other request finds no block.
    bool TakeDeliveredBlock(int32_t id, void* data, int32_t size) override {
        if (id != cadnote::RightClick || size != 8) {
            return false;
        }
        const int32_t point[2] = {640, 360};
        std::memcpy(data, point, sizeof point);
        return true;
    }
};

class FrameLogicTest : public ::testing::Test {
protected:
    FrameLogicTest() : frame(host, cad) { cad.Launch(1, "Ruv.GRC", 15); }

    // Leaves the start-up state the way the first refresh does, with a request that
    // shows slot s1 in pane 1 and (for two panes) slot s2 in pane 2.
    void refreshTo(int panes, int32_t s1, int32_t s2 = 0) {
        // This message ends the start-up state, so later operations address the slots of the panes
        // instead of window 0.
        frame.FrameMessage(framemsg::Deactivate, NoPane);
        frame.FrameMessage(framemsg::Layout,
                           panes == 2 ? viewrequest::TwoPanes : viewrequest::OnePane);
        dataside::ViewRequest request{};
        // The request is indexed by slot and holds the pane number counted from 1; a slot left at
        // 0 is shown nowhere. refreshTo(2, 12, 3) puts slot 12 in pane index 0 and slot 3 in pane
        // index 1.
        request[static_cast<std::size_t>(viewrequest::Pane(s1))] = 1;
        if (s2 != 0) {
            request[static_cast<std::size_t>(viewrequest::Pane(s2))] = 2;
        }
        frame.SetLastViewRequest(request);
        // Drops what the steps above sent, so a test counts only the operations it causes itself.
        cad.calls.clear();
    }

    // The frame is built from the host and the link, so both must stay declared before it: members
    // are constructed in this order and destroyed in reverse.
    FakeHost host;
    ClickCadLink cad;
    FrameController frame;
};

// SetModalState returns the state it replaces, and each bracket hands that value back on exit.
// Here outer is 0 and inner is 1, so only the first entry and the last exit change the state and
// reach the CAD program.
TEST_F(FrameLogicTest, NestedModalBracketsSendOneOnAndOneOff) {
    const int32_t outer = frame.SetModalState(1);
    const int32_t inner = frame.SetModalState(1);
    EXPECT_EQ(frame.SetModalState(inner), 1); // the inner exit changes nothing
    EXPECT_EQ(frame.SetModalState(outer), 1);
    EXPECT_EQ(frame.modalState(), 0);
    ASSERT_EQ(cad.calls.size(), 2u);
    EXPECT_EQ(cad.calls[0].op, cadop::ModalOn);
    EXPECT_EQ(cad.calls[0].lparam, 0); // start-up state: every window at once
    EXPECT_EQ(cad.calls[1].op, cadop::ModalOff);
}

// Each change is sent once per pane, in pane order and not slot order: on for 12 and 3, then off
// for both, four calls in all.
TEST_F(FrameLogicTest, ModalBracketAfterStartUpAddressesEachPane) {
    refreshTo(2, 12, 3);
    const int32_t previous = frame.SetModalState(1);
    frame.SetModalState(previous);
    ASSERT_EQ(cad.calls.size(), 4u);
    EXPECT_EQ(cad.calls[0].op, cadop::ModalOn);
    EXPECT_EQ(cad.calls[0].lparam, 12);
    EXPECT_EQ(cad.calls[1].lparam, 3);
    EXPECT_EQ(cad.calls[2].op, cadop::ModalOff);
}

TEST_F(FrameLogicTest, NewDocumentIsIgnoredInTheStartUpStateOpenedDocumentIsNot) {
    EXPECT_TRUE(frame.startupState());
    frame.FrameMessage(framemsg::NewDocument, 0);
    EXPECT_EQ(host.defaultViews, 0);
    frame.FrameMessage(framemsg::OpenedDocument, 0);
    EXPECT_EQ(host.defaultViews, 1);

    // Activation keeps the start-up state; the first deactivation ends it.
    frame.FrameMessage(framemsg::Activate, NoPane);
    EXPECT_TRUE(frame.startupState());
    frame.FrameMessage(framemsg::Deactivate, NoPane);
    EXPECT_FALSE(frame.startupState());
    // The deactivation that ends the start-up state is itself still addressed to window 0, as the
    // next check shows.
    EXPECT_EQ(cad.ops(), (std::vector<int32_t>{cadop::Activate, cadop::Deactivate}));
    EXPECT_EQ(cad.calls[1].lparam, 0);

    frame.FrameMessage(framemsg::NewDocument, 0);
    EXPECT_EQ(host.defaultViews, 2);
}

TEST_F(FrameLogicTest, RepaintActivatesInStartUpAndThenOnlyMarkedPanes) {
    frame.FrameMessage(framemsg::ViewPainted, 0);
    frame.SetModalState(1);
    // The same repaint inside a modal bracket sends BusyOn instead of Activate, so the window is
    // not activated while a dialog is open.
    frame.FrameMessage(framemsg::ViewPainted, 0);
    frame.SetModalState(0);
    EXPECT_EQ(cad.ops(), (std::vector<int32_t>{cadop::Activate, cadop::ModalOn, cadop::BusyOn,
                                               cadop::ModalOff}));

    refreshTo(2, 12, 3);
    frame.FrameMessage(framemsg::ViewPainted, 1); // not marked: nothing
    EXPECT_TRUE(cad.calls.empty());
    // Marks are indexed by pane from 0. The first repaint uses the mark up and activates slot 3,
    // the slot shown in pane index 1.
    frame.paneNeedsActivation()[1] = 1;
    frame.FrameMessage(framemsg::ViewPainted, 1);
    frame.FrameMessage(framemsg::ViewPainted, 1); // the mark was cleared
    ASSERT_EQ(cad.calls.size(), 1u);
    EXPECT_EQ(cad.calls[0].op, cadop::Activate);
    EXPECT_EQ(cad.calls[0].lparam, 3);
}

// FinishLayout runs for every layout message, even when the panes are kept: after the third
// message there are 3 finishes but only 1 rebuild.
TEST_F(FrameLogicTest, LayoutRebuildsOnlyWhenThePaneCountChanges) {
    frame.FrameMessage(framemsg::Layout, viewrequest::OnePane);
    EXPECT_EQ(host.rebuilds, 0);
    EXPECT_EQ(host.finishes, 1);
    frame.FrameMessage(framemsg::Layout, viewrequest::TwoPanes);
    EXPECT_EQ(host.rebuilds, 1);
    EXPECT_EQ(host.panes, 2);
    frame.FrameMessage(framemsg::Layout, viewrequest::TwoPanes);
    EXPECT_EQ(host.rebuilds, 1);
    EXPECT_EQ(host.finishes, 3);
    frame.FrameMessage(framemsg::Layout, viewrequest::OnePane);
    EXPECT_EQ(host.rebuilds, 2);
    EXPECT_EQ(host.panes, 1);
}

// The argument counts panes from 0 and the request from 1. Slots 9 and 14 both name pane 2, so
// SlotOfPane(1) gives 9; slot 12 alone names pane 1, so SlotOfPane(0) gives 12.
TEST_F(FrameLogicTest, SlotOfPaneIsTheLowestSlotShownThere) {
    EXPECT_EQ(frame.SlotOfPane(0), 1); // nothing shown: slot 1
    dataside::ViewRequest request{};
    request[static_cast<std::size_t>(viewrequest::Pane(9))] = 2;
    request[static_cast<std::size_t>(viewrequest::Pane(12))] = 1;
    request[static_cast<std::size_t>(viewrequest::Pane(14))] = 2;
    frame.SetLastViewRequest(request);
    EXPECT_EQ(frame.SlotOfPane(0), 12);
    EXPECT_EQ(frame.SlotOfPane(1), 9);
}

// Tracking value 0 deactivates the window of each pane and value 1 activates them again, one call
// per pane each time.
TEST_F(FrameLogicTest, SplitterDragTakesTheWindowsAwayAndBringsThemBack) {
    refreshTo(2, 1, 2);
    frame.FrameMessage(framemsg::SplitterTracking, 0); // the drag starts
    frame.FrameMessage(framemsg::SplitterTracking, 1); // and ends
    ASSERT_EQ(cad.calls.size(), 4u);
    EXPECT_EQ(cad.calls[0].op, cadop::Deactivate);
    EXPECT_EQ(cad.calls[0].lparam, 1);
    EXPECT_EQ(cad.calls[1].op, cadop::Deactivate);
    EXPECT_EQ(cad.calls[1].lparam, 2);
    EXPECT_EQ(cad.calls[2].op, cadop::Activate);
    EXPECT_EQ(cad.calls[3].op, cadop::Activate);
}

TEST_F(FrameLogicTest, WindowPlacementRectangles) {
    // Start-up: window 0 over the whole first view, no room for a caption strip.
    frame.FrameMessage(framemsg::Reposition, NoPane);
    ASSERT_EQ(cad.calls.size(), 1u);
    EXPECT_EQ(cad.calls[0].op, cadop::Place);
    EXPECT_EQ(cad.calls[0].lparam, 0);
    int32_t r[4];
    // Must stop the test on a mismatch, because the copy below reads sizeof r bytes from the
    // block.
    ASSERT_EQ(cad.calls[0].block.size(), sizeof r);
    std::memcpy(r, cad.calls[0].block.data(), sizeof r);
    EXPECT_EQ(r[0], 100);
    EXPECT_EQ(r[1], 200);
    EXPECT_EQ(r[2], 400);
    EXPECT_EQ(r[3], 600);

    // Two panes: below the caption strip, grown by 2 pixels for the splitter.
    refreshTo(2, 12, 3);
    frame.FrameMessage(framemsg::Reposition, 1);
    ASSERT_EQ(cad.calls.size(), 1u);
    EXPECT_EQ(cad.calls[0].lparam, 3);
    std::memcpy(r, cad.calls[0].block.data(), sizeof r);
    // Pane index 1 is 400, 200, 700, 600. The caption moves the top to 220, then 2 pixels are
    // added on every side: 398, 218, 702, 602.
    EXPECT_EQ(r[0], 398);
    EXPECT_EQ(r[1], 218);
    EXPECT_EQ(r[2], 702);
    EXPECT_EQ(r[3], 602);
}

// ViewClicked carries a pane index, while the CAD notification carries a slot that the frame must
// first map to its pane.
TEST_F(FrameLogicTest, ClicksActivatePanesOutsideThePreview) {
    refreshTo(2, 12, 3);
    frame.FrameMessage(framemsg::ViewClicked, 1);
    EXPECT_EQ(host.activations, std::vector<int>{1});
    frame.CadNotification(cadnote::Clicked, 12); // slot 12 is in pane 1
    EXPECT_EQ(host.activations, (std::vector<int>{1, 0}));
    frame.CadNotification(cadnote::Clicked, 12); // already active: nothing
    EXPECT_EQ(host.activations.size(), 2u);
    // Pane 0 is active at this point and both clicks below aim at pane index 1, so only the
    // preview can keep them from being listed.
    host.preview = true;
    frame.FrameMessage(framemsg::ViewClicked, 1);
    frame.CadNotification(cadnote::Clicked, 3);
    EXPECT_EQ(host.activations.size(), 2u);
}

TEST_F(FrameLogicTest, RightClickInAWindowOfNoPaneOpensTheMenuOnly) {
    refreshTo(2, 12, 3);
    // With the second pane active, a wrong fallback to pane 0 for the unknown slot would show up
    // as an activation, and so does the proper one for slot 12.
    host.active = 1;
    frame.CadNotification(cadnote::RightClick, 7); // slot 7 is in no pane
    EXPECT_TRUE(host.activations.empty());
    ASSERT_EQ(host.menus.size(), 1u);
    // The menu position is the point from the block ClickCadLink delivers, not the notification's
    // value, which is the slot.
    EXPECT_EQ(host.menus[0], (std::pair<int32_t, int32_t>{640, 360}));
    frame.CadNotification(cadnote::RightClick, 12); // pane 1 becomes active first
    EXPECT_EQ(host.activations, std::vector<int>{0});
    EXPECT_EQ(host.menus.size(), 2u);
}

TEST_F(FrameLogicTest, CodesOutsideTheSetAreIgnoredAndTheWindowIsReported) {
    frame.FrameMessage(0, 0);
    frame.FrameMessage(10, 0);
    EXPECT_TRUE(cad.calls.empty());
    frame.CadNotification(cadnote::Window, 777);
    EXPECT_EQ(cad.cadWindow(), 777);
}

// Uses the plain CadLink rather than a recording one: with no CAD window, sends answer 0 and
// taking a block answers false, so callers need no check of their own.
TEST(CadLinkWithoutProgram, EveryOperationIsSkipped) {
    CadLink link;
    link.Launch(1, "Ruv.GRC", 15);
    EXPECT_FALSE(link.HasWindow());
    const int32_t rect[4] = {};
    EXPECT_EQ(link.Send(cadop::Activate, 1), 0);
    EXPECT_EQ(link.PutAndSend(cadop::Place, 1, rect, sizeof rect), 0);
    link.Post(cadop::Redraw, 1);
    int32_t point[2];
    EXPECT_FALSE(link.TakeBlock(cadnote::RightClick, point, sizeof point));
    int waits = 0;
    // Both callbacks raise the same counter, so the expected 2 is one show from BeginWait and one
    // hide from EndWait.
    link.showWaitCursor = [&] { ++waits; };
    link.hideWaitCursor = [&] { ++waits; };
    link.BeginWait();
    link.EndWait();
    EXPECT_EQ(waits, 2); // the cursor still shows the command running
}

} // namespace
} // namespace ruv
