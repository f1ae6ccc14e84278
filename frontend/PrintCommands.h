// The frame's print, print preview and page setup commands over one print run: the list is
// asked of the data side once per print or preview; a print from the preview and a reopened
// preview reuse its files; every file goes once nothing needs it any more.
#pragma once

#include "frontend/Printing.h"
#include "frontend/printplan/PrintPlan.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/PrintPreview.h"

#include <QPointer>
#include <QPrinter>

#include <memory>

class QMenu;
class QWidget;

namespace ruv {

class CZetMainFrame;

class PrintCommands {
public:
    explicit PrintCommands(CZetMainFrame& frame);
    ~PrintCommands();

    // 57607 with the print dialog, 57608 (the shell's direct print) without. True when the
    // pages were printed; a print that cannot start or fails is said so in a message.
    bool Print(bool withDialog);
    void Preview();
    // The preview's Chiudi: the files go, the CAD windows come back.
    void ClosePreview();
    // A new print font or an edited text page: the preview closed and opened again on the same
    // list and files, paginated anew.
    void ReopenPreview();
    // 21162: the page menu under the preview's button (left edge, 2 pixels below).
    void ShowPageMenu(QWidget& button);
    // Its items: one per page (command 21164 + index), a separator and 21163.
    void FillPageMenu(QMenu& menu);
    // 21164-21179: the page's editor; 21163: the print font.
    void EditPage(int32_t index);
    void ChoosePrintFont();
    // The commands above, handled while they apply.
    bool HandlesCommand(int32_t id) const;
    void RunCommand(int32_t id);
    // 57605: the printer's page dialog; the margins kept for the next print.
    void PageSetup();
    // The margins (0.01 mm) for the next print, written to the profile.
    void SetMargins(const print::Margins& margins);

    // Whether the last Print printed its pages.
    bool lastPrinted() const { return lastPrinted_; }
    bool inPreview() const { return !preview_.isNull(); }
    const print::Margins& margins() const { return margins_; }
    // Made at its first use: a printer costs tens of milliseconds, which start-up need not pay.
    QPrinter& printer();
    PrintRun& run() { return run_; }
    qt::PrintPreview* preview() const { return preview_.data(); }

private:
    qt::PrintCallbacks callbacks(bool prepare);
    void openPreview();
    // false when no preview is open.
    bool closeKeepingFiles();
    void printFromPreview();
    // True when printed; a failure is told.
    bool reported(const qt::PrintResult& result);
    void tellPrintFailure(const QString& reason);
    SlotPrintView slotView(int32_t slot) const;

    CZetMainFrame& frame_;
    std::unique_ptr<QPrinter> printer_;
    PrintRun run_;
    print::Margins margins_;
    QPointer<qt::PrintPreview> preview_;
    bool lastPrinted_ = false;
};

} // namespace ruv
