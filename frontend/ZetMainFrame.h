// The program's main window: one view or two views in a splitter, the toolbar and status
// bar, the owner of the data layer's message boxes, the frame messages and the CAD
// program's notifications (through FrameController), the modal bracket, the default view
// and the refresh of a command's ViewRequest.
#pragma once

#include "frontend/DataSide.h"
#include "frontend/FrameLogic.h"
#include "platform/qt/FrameWindow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ruv {

class CProceduralMenus;
class CZetDoc;
class CZetView;
class CZetSplitterWnd;
class PrintCommands;

class CZetMainFrame : public qt::FrameWindow, public FrameHost {
public:
    CZetMainFrame();
    ~CZetMainFrame() override;

    // The window's creation for the document; false when it failed.
    bool Create(CZetDoc& document);

    // FrameMessage with a view argument (codes 2-6) or a number (codes 1, 7, 8, 9).
    int32_t FrameMessageView(int32_t code, const CZetView* view);
    int32_t FrameMessage(int32_t code, int32_t argument);
    // A notification of the CAD program.
    int32_t CadNotification(int32_t code, int32_t argument);
    int32_t SetModalState(int32_t state) { return controller_.SetModalState(state); }
    int32_t SlotOfPane(int pane) const { return controller_.SlotOfPane(pane); }
    // Carries a command's request out: layout, graphics, captions, the report in the viewer.
    void Refresh(const std::string& reportFile, const dataside::ViewRequest& request);
    // The graphic written into a drawing file as the screen shows it and loaded into the slot's
    // window with loadOp (20 or 21); a page flag k > 0 sends 400 + k before the load.
    // aspect, when given: the drawing's width over its height, 0 when it has none.
    void LoadGraphic(int32_t slot, int32_t kind, int32_t loadOp, int32_t pageFlag = 0,
                     double* aspect = nullptr);
    // Every graphic of the last request drawn again (new units or styles), with no report.
    void RegenerateGraphics();
    CadLink& cad();
    CZetDoc* document() const { return document_; }
    // The window slot of the page last edited in a print preview; 0 until one was.
    int32_t previewSlot() const { return previewSlot_; }
    void SetPreviewSlot(int32_t slot) { previewSlot_ = slot; }

    const std::vector<CZetView*>& views() const { return views_; }
    CZetSplitterWnd* splitter() const { return splitter_; }
    FrameController& controller() { return controller_; }
    bool startupState() const { return controller_.startupState(); }
    int32_t lastShownMessageId() const { return lastMessageId_; }
    const std::array<int32_t, 4>& margins() const { return margins_; }
    PrintCommands& printing() { return *printing_; }
    const PrintCommands& printing() const { return *printing_; }
    CProceduralMenus& proceduralMenus() { return *procedural_; }

    // The status-line text of a command.
    QString MessageStringFor(int32_t id) override;

    // FrameHost
    int PaneCount() const override;
    bool HasSplitter() const override;
    int ActivePane() const override;
    bool InPrintPreview() const override;
    bool PaneHasWindow(int pane) const override;
    ScreenRect PaneScreenRect(int pane) const override;
    bool PaneShowsCaption(int pane) const override;
    int32_t CaptionHeight() const override;
    bool RebuildPanes(int count) override;
    void FinishLayout() override;
    void ActivatePane(int pane) override;
    void RunDefaultView() override;
    void TrackCadContextMenu(int32_t x, int32_t y) override;
    void CadStartupDocumentFailed() override;
    void SetFrameModal(bool modal) override;
    void FocusFrame() override;
    void Quit() override;

protected:
    bool OnCommand(int32_t id) override;
    void OnUpdateCommand(int32_t id, qt::CommandState& state) override;
    bool HasHandler(int32_t id) const override;
    void OnMenuSelect(int32_t id) override;
    void OnMenuPopup(QMenu* popup, int index) override;
    void OnDropFiles(const QStringList& paths) override;
    bool OnCloseFrame() override;
    void OnDestroyFrame() override;
    void OnMoveFrame() override;

private:
    bool buildPanes(int count);
    int paneOf(const CZetView* view) const;
    void readMargins();

    FrameController controller_;
    CZetDoc* document_ = nullptr;
    std::vector<CZetView*> views_;
    CZetSplitterWnd* splitter_ = nullptr;
    int activePane_ = 0;
    CZetView* previewView_ = nullptr;
    int32_t previewSlot_ = 0;
    std::array<int32_t, 4> margins_{}; // left, top, right, bottom, 0.01 mm
    int32_t lastMessageId_ = 0;
    std::unique_ptr<PrintCommands> printing_;
    CProceduralMenus* procedural_ = nullptr; // a child of the frame
};

} // namespace ruv
