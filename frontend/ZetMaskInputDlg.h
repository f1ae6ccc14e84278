// The tabular mask: the rows of an InputDescriptor in a virtual grid, with the entry
// direction, the context menu of row commands, fills, series, the clipboard and the symmetric
// sections, and the button modes of the plain page, the wizard and the refreshed page. The
// grid's data answers and the block commands are the widget-free mask rules; this class adds
// the window around them. The row buffer is replaced by every row command: the caller frees
// the block that word 64 holds after the run.
#pragma once

#include "frontend/CommandIds.h"
#include "frontend/LVGridWnd.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/pagerules/MaskCommands.h"
#include "platform/qt/Dialog.h"

#include <QMenu>
#include <QStatusBar>

#include <memory>

namespace ruv {

namespace maskctl {
constexpr int Ok = 1;
constexpr int Cancel = 1005;
constexpr int Back = 1006;
constexpr int Next = 1007;
constexpr int Finish = 1008;
constexpr int WizardCancel = 1009;
constexpr int Refresh = 1013;
constexpr int Down = 1422;
constexpr int Right = 1423;
constexpr int Grid = 101;
constexpr int Plus = 5;
} // namespace maskctl

namespace maskcmd {
constexpr int DeleteRows = 21100;
constexpr int InsertRow = 21102;
constexpr int InsertRows = 21103;
constexpr int FillRight = 21104;
constexpr int FillLeft = 21105;
constexpr int FillDown = 21106;
constexpr int FillUp = 21107;
constexpr int Series = 21108;
constexpr int InterleavedSeries = 21109;
constexpr int SymmetryX = 21135;
constexpr int SymmetryY = 21136;
constexpr int SymmetryXY = 21137;
constexpr int Copy = cmd::EditCopy;
constexpr int Paste = cmd::EditPaste;
constexpr int AppendRow = 5;
} // namespace maskcmd

class CZetMaskInputDlg : public qt::Dialog, public pagerules::GridOwner {
public:
    explicit CZetMaskInputDlg(QWidget* parent = nullptr, InputDialogHooks hooks = {});
    ~CZetMaskInputDlg() override;

    // Set by the caller before DoModal.
    InputDescriptor* descriptor = nullptr;
    pagerules::PageUnits units{};
    int32_t entryDirection = -1; // 0 down, 1 right; read from the profile when opening
    int32_t symmetryAllowed = 0;
    int32_t fillAllowed = 0;
    int32_t insertAllowed = 0;
    int32_t deleteAllowed = 0;
    int32_t refreshMode = 0;
    int32_t wizard = 0;
    int32_t finishEnabled = 1;
    int32_t backEnabled = 1;
    int32_t nextEnabled = 1;

    // Every column's unit through the hooks.
    void ResolveUnits();
    // The command flags from MaskFlags and the button mode from ShowMaskDialog's flags.
    void SetFlags(int32_t maskDialogFlags);

    CLVGridWnd* grid() const { return grid_; }
    int32_t rowCount() const { return rowCount_; }
    int32_t menuRow() const { return menuRow_; }
    QSize minimumClientSize() const { return minimum_; }
    QStatusBar* statusBar() const { return statusBar_; }

    int32_t OnGridRequest(int32_t code, pagerules::GridRequestRecord& record) override;
    // A command of the context menu, the accelerators or the "+" button.
    void OnCommand(int id);
    // The context menu for the grid's row (request 13) with the items the flags allow, enabled
    // by the rules; the caller owns it.
    std::unique_ptr<QMenu> BuildContextMenu(int32_t row);
    // The paste's clipboard text (Windows-1252), read from the system clipboard.
    bool CanPaste() const;

    void GetHeaderSizes(int32_t& rowNumberWidth, int32_t& headerHeight, int32_t& titleHeight);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnControl(int id, qt::Notify what) override;
    void OnTimer(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    // Esc (with no cell being edited) and the window's close button are Annulla on a page of
    // a wizard; a plain mask ends through its buttons.
    void reject() override;

private:
    void LayoutControls();
    // The size of a mask that the profile does not know yet.
    QSize openingSize() const;
    void Confirm(int32_t code);
    void RefreshAfterRowChange();
    void focusGrid();
    void readDirection();
    void runAddRows();
    void runSeries();
    void runInterleavedSeries();
    void pasteText();
    void showMessage(int32_t textId, int32_t row = 0);
    std::string columnHeader(int32_t column);
    // Request 10: the column's width in characters, grown to hold its digits and heading.
    int32_t columnChars(int32_t column);
    // After a refused commit of the grid's editor: the message that says why.
    void tellRefusal(int32_t row, int32_t column);

    InputDialogHooks hooks_;
    std::unique_ptr<pagerules::MaskTable> table_;
    CLVGridWnd* grid_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    int32_t rowCount_ = 0;
    int32_t menuRow_ = 0;
    int32_t rowNumberWidth_ = 0;
    int32_t titleHeight_ = 0;
    int32_t headerHeight_ = 0;
    int32_t buttonHeight_ = 0;
    int32_t bottomMargin_ = 8;
    QSize minimum_;
    QRect gridRect_;
};

} // namespace ruv
