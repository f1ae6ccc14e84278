// The print commands of the frame.
#include "frontend/PrintCommands.h"

#include "core/Regions.h"
#include "frontend/CadLink.h"
#include "frontend/CommandIds.h"
#include "frontend/DataSide.h"
#include "frontend/EditTextDlg.h"
#include "frontend/FrameLogic.h"
#include "frontend/ProfileCache.h"
#include "frontend/ViewRequestWords.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetDoc.h"
#include "frontend/ZetMainFrame.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/Modal.h"
#include "platform/qt/PrintPreview.h"
#include "report/TextHelpers.h"

#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMarginsF>
#include <QMenu>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace ruv {

namespace {

constexpr int32_t PrintButtonText = cmd::PreviewPrint; // its text: "Stampa"
constexpr int32_t PageMenuCommand = 21162;             // "Modifica preview"
constexpr int32_t PrintFontCommand = 21163;
constexpr int32_t PrintFontText = 20500; // "&Carattere..."
constexpr int32_t EditPageFirst = 21164;
constexpr int32_t EditPageLast = 21179;
constexpr int MenuGap = 2;

CadRect cadRect(const QRect& r) {
    return CadRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Runs a dialog inside the frame's modal bracket.
int runBracketed(CZetMainFrame& frame, QDialog& dialog) {
    const int32_t previous = frame.SetModalState(1);
    const int result = qt::RunModal(dialog);
    frame.SetModalState(previous);
    return result;
}

// A printer's margins in millimetres to 0.01 mm and back.
print::Margins fromLayout(const QPageLayout& layout) {
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    const auto hundredths = [](double mm) { return static_cast<int32_t>(mm * 100.0 + 0.5); };
    return {hundredths(m.left()), hundredths(m.top()), hundredths(m.right()),
            hundredths(m.bottom())};
}

// The document's name as the print dialog proposes it for a PDF and as the PDF's title: its
// title without the ".ruv" of the file.
QString printedName(const CZetMainFrame& frame) {
    const CZetDoc* document = frame.document();
    QString title = document ? document->GetTitle() : QString();
    if (title.endsWith(QStringLiteral(".ruv"), Qt::CaseInsensitive)) {
        title.chop(4);
    }
    return title;
}

// While a print dialog is up: the printer carries the document's name (Qt's dialog proposes
// it for a PDF, and the PDF takes it as its title), and the file it proposes is named after
// this document, in the folder of the file printed to last, or in the user's documents when
// there is no printer and no file yet. Another job's file is never proposed, so that no print
// writes over it unasked. Left without printing, the dialog's file is the one before it.
class NamedOutput {
public:
    NamedOutput(QPrinter& printer, const QString& name, bool withDialog)
        : printer_(printer), previous_(printer.outputFileName()) {
        printer.setDocName(name);
        if (!withDialog || name.isEmpty()) {
            return;
        }
        QString folder;
        if (!previous_.isEmpty()) {
            folder = QFileInfo(previous_).absolutePath();
        } else if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            folder = qt::DocumentsFolder();
        } else {
            return; // a printer is proposed first
        }
        QString file = name;
        file.replace(QLatin1Char('/'), QLatin1Char('-'));
        proposed_ = folder + QLatin1Char('/') + file + QStringLiteral(".pdf");
        if (proposed_ == previous_) {
            proposed_.clear(); // nothing to give back
            return;
        }
        printer.setOutputFileName(proposed_);
    }
    void keep(const qt::PrintResult& result) {
        if (result.outcome == qt::PrintOutcome::Printed) {
            proposed_.clear();
        }
    }
    ~NamedOutput() {
        if (!proposed_.isEmpty() && printer_.outputFileName() == proposed_) {
            printer_.setOutputFileName(previous_);
        }
    }
    NamedOutput(const NamedOutput&) = delete;
    NamedOutput& operator=(const NamedOutput&) = delete;

private:
    QPrinter& printer_;
    QString previous_;
    QString proposed_;
};

} // namespace

PrintCommands::PrintCommands(CZetMainFrame& frame) : frame_(frame) {
    margins_ = print::ParseMargins(LoadPageMargins());
    run_.exportPage = [](int32_t slot, const std::string& file, const PageGeometry& page,
                         double& viewX, double& viewY, double& viewScale, int32_t flag,
                         double& drawnScale) {
        CZetApp* app = TheApp();
        if (!app) {
            return;
        }
        app->cadLink().ExportPage(viewX, viewY, slot, file, PagePrinter{}, cadRect(page.page001mm),
                                  cadRect(page.pagePx), viewScale, flag, &drawnScale);
    };
    run_.slotView = [this](int32_t slot) { return slotView(slot); };
    run_.stateScale = [](double ratio) { dataside::StatePrintedScale(ratio); };
    run_.loadGraphic = [this](int32_t slot, int32_t kind, int32_t pageFlag, int32_t loadOp) {
        double aspect = 0.0;
        frame_.LoadGraphic(slot, kind, loadOp, pageFlag, &aspect);
        return aspect;
    };
}

QPrinter& PrintCommands::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

PrintCommands::~PrintCommands() {
    delete preview_.data();
}

SlotPrintView PrintCommands::slotView(int32_t slot) const {
    if (slot < 1 || slot > viewrequest::SlotCount) {
        return {};
    }
    const dataside::ViewRequest& request = frame_.controller().lastViewRequest();
    SlotPrintView view;
    view.kind = request[static_cast<std::size_t>(viewrequest::Kind(slot))];
    view.printFlags = request[static_cast<std::size_t>(viewrequest::PrintFlags(slot))];
    std::memcpy(&view.printScale, &request[static_cast<std::size_t>(viewrequest::PrintScale(slot))],
                sizeof view.printScale);
    return view;
}

qt::PrintCallbacks PrintCommands::callbacks(bool prepare) {
    return {[this, prepare](QPainter& painter) {
                if (prepare) {
                    run_.PreparePrintPages(printer(), margins_);
                }
                return run_.BeginPrinting(painter, PrintRun::PrintFont(printer().logicalDpiY()));
            },
            [this](QPainter& painter, int n) {
                run_.PrintPage(painter, PrintRun::PrintFont(printer().logicalDpiY()), n);
            },
            nullptr};
}

bool PrintCommands::Print(bool withDialog) {
    lastPrinted_ = false;
    // Whether there is a printer is seen once the selection is made: its last page can
    // choose one, or a file to print to.
    if (!run_.BuildPrintList()) {
        return false;
    }
    NamedOutput named(printer(), printedName(frame_), withDialog);
    const qt::PrintResult result = qt::RunPrintJob(printer(), callbacks(true), withDialog);
    named.keep(result);
    // Printed or cancelled at the dialog, the list's files are of no further use.
    run_.DeletePageFiles();
    lastPrinted_ = reported(result);
    return lastPrinted_;
}

bool PrintCommands::reported(const qt::PrintResult& result) {
    if (result.outcome == qt::PrintOutcome::Failed) {
        tellPrintFailure(result.reason);
    }
    return result.outcome == qt::PrintOutcome::Printed;
}

void PrintCommands::tellPrintFailure(const QString& reason) {
    if (CZetApp* app = TheApp()) {
        app->MessageBox(reason, qt::IconStop);
    }
}

void PrintCommands::Preview() {
    if (inPreview()) {
        return;
    }
    frame_.FrameMessage(framemsg::Deactivate, 0);
    if (!run_.BuildPrintList()) {
        frame_.FrameMessage(framemsg::Activate, 0);
        return;
    }
    // The graphic pages are exported once, each as its item is paginated: the first page is
    // shown without waiting for the later ones.
    run_.BeginPrintPages(printer(), margins_);
    openPreview();
}

void PrintCommands::openPreview() {
    // The first pages are shown before the rest are counted.
    qt::PrintCallbacks steps = callbacks(false);
    steps.begin = [this](QPainter& painter) {
        bool complete = false;
        return run_.BeginPagination(painter, PrintRun::PrintFont(printer().logicalDpiY()),
                                    complete);
    };
    steps.more = [this](QPainter& painter, bool& complete) {
        return run_.PaginateNext(painter, PrintRun::PrintFont(printer().logicalDpiY()), complete);
    };
    auto* preview =
        new qt::PrintPreview(printer(), std::move(steps),
                             QString::fromStdString(LoadTextByCode(PrintButtonText)), &frame_);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->AddMenuButton(qt::FromAnsi(LoadTextByCode(PageMenuCommand)),
                           [this](QToolButton& button) { ShowPageMenu(button); });
    preview->onPrint = [this] { printFromPreview(); };
    preview->onClosed = [this] {
        preview_.clear();
        run_.StopPrintPages();
        run_.DeletePageFiles();
        frame_.FrameMessage(framemsg::Activate, 0);
    };
    preview_ = preview;
    if (QWidget* central = frame_.centralWidget()) {
        preview->setGeometry(central->geometry());
    }
    preview->show();
    preview->raise();
}

bool PrintCommands::closeKeepingFiles() {
    if (!preview_) {
        return false;
    }
    // Its end neither deletes the files nor brings the CAD windows back: they are still used.
    qt::PrintPreview* preview = preview_.data();
    preview->onClosed = nullptr;
    preview->ClosePreview();
    preview_.clear();
    return true;
}

void PrintCommands::printFromPreview() {
    if (!closeKeepingFiles()) {
        return;
    }
    NamedOutput named(printer(), printedName(frame_), true);
    const qt::PrintResult result = qt::RunPrintJob(printer(), callbacks(false), true);
    named.keep(result);
    reported(result);
    run_.DeletePageFiles();
    frame_.FrameMessage(framemsg::Activate, 0);
}

void PrintCommands::ClosePreview() {
    if (preview_) {
        preview_->ClosePreview();
    }
}

void PrintCommands::ReopenPreview() {
    // The new preview paginates the same files again.
    if (closeKeepingFiles()) {
        openPreview();
    }
}

void PrintCommands::FillPageMenu(QMenu& menu) {
    const std::vector<PrintEntry>& entries = run_.entries();
    const int32_t count =
        std::min<int32_t>(static_cast<int32_t>(entries.size()), EditPageLast - EditPageFirst + 1);
    const auto add = [&](const QString& text, int32_t id) {
        QAction* action = menu.addAction(text);
        action->setData(id);
        QObject::connect(action, &QAction::triggered, &frame_,
                         [this, id] { frame_.RunCommand(id); });
    };
    for (int32_t i = 0; i < count; ++i) {
        add(qt::FromAnsi(entries[static_cast<std::size_t>(i)].menuText), EditPageFirst + i);
    }
    menu.addSeparator();
    add(qt::FromAnsi(LoadTextByCode(PrintFontText)), PrintFontCommand);
}

void PrintCommands::ShowPageMenu(QWidget& button) {
    QMenu menu(&frame_);
    FillPageMenu(menu);
    menu.exec(button.mapToGlobal(QPoint(0, button.height() + MenuGap)));
}

bool PrintCommands::HandlesCommand(int32_t id) const {
    if (id == PrintFontCommand) {
        return true;
    }
    if (id >= EditPageFirst && id <= EditPageLast) {
        return inPreview() && static_cast<std::size_t>(id - EditPageFirst) < run_.entries().size();
    }
    return false;
}

void PrintCommands::RunCommand(int32_t id) {
    if (id == PrintFontCommand) {
        ChoosePrintFont();
    } else if (id >= EditPageFirst && id <= EditPageLast) {
        EditPage(id - EditPageFirst);
    }
}

void PrintCommands::EditPage(int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= run_.entries().size()) {
        return;
    }
    // The editor starts from the page as exported, and its window is then the page's alone.
    run_.FinishPrintPages();
    const PrintEntry entry = run_.entries()[static_cast<std::size_t>(index)];
    CEditTextDlg editor(&frame_);
    editor.fileName = entry.file;
    editor.title = qt::FromAnsi(entry.title);
    const PagePrinter printer;
    if (entry.slot > 0) {
        editor.linkMode = 1;
        editor.slot = entry.slot;
        frame_.SetPreviewSlot(entry.slot);
        editor.printer = &printer;
        // On the page its picture was drawn on.
        const PageGeometry page = run_.pageOf(entry);
        editor.pageRect001mm = cadRect(page.page001mm);
        editor.pageRectPx = cadRect(page.pagePx);
        const SlotViewValues view = run_.viewValues(entry.slot);
        editor.viewX = view.x;
        editor.viewY = view.y;
        editor.viewScale = view.scale;
        editor.kind = entry.kind != 0 ? entry.kind : slotView(entry.slot).kind;
    }
    // The editor exports the page from its window: the window holds the page's own sheet
    // while it runs, and its own drawing again after.
    run_.LoadEntry(index);
    const bool accepted = editor.Initialise() && runBracketed(frame_, editor) == QDialog::Accepted;
    run_.RestoreSlots();
    if (!accepted) {
        return; // the page's file cannot be opened, or the editor was cancelled
    }
    if (entry.slot > 0) {
        // The page picture was exported again: painted anew, same pagination.
        if (preview_) {
            preview_->Repaint();
        }
        frame_.update();
    } else if (inPreview()) {
        ReopenPreview();
    }
}

void PrintCommands::ChoosePrintFont() {
    PrintFontRecord record{};
    LoadValueGV(&record, gv::PrintFont);
    QFontDialog dialog(FontOfRecord(record), &frame_);
    dialog.setOptions(QFontDialog::MonospacedFonts | QFontDialog::ScalableFonts |
                      QFontDialog::DontUseNativeDialog);
    if (runBracketed(frame_, dialog) != QDialog::Accepted) {
        return;
    }
    PrintFontRecord chosen = RecordOfFont(dialog.currentFont(), record);
    StoreValueGV(&chosen, gv::PrintFont);
    if (inPreview()) {
        ReopenPreview();
    }
}

void PrintCommands::PageSetup() {
    // The dialog shows the chosen margins, but the printer keeps its own: the chosen ones are
    // taken off its printable page when a page is printed, and would count twice otherwise.
    const QPageLayout own = printer().pageLayout();
    QPageLayout layout = own;
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMargins(QMarginsF(margins_.left / 100.0, margins_.top / 100.0, margins_.right / 100.0,
                                margins_.bottom / 100.0));
    printer().setPageLayout(layout);
    QPageSetupDialog dialog(&printer(), &frame_);
    if (runBracketed(frame_, dialog) == QDialog::Accepted) {
        SetMargins(fromLayout(printer().pageLayout()));
    }
    // The paper and its orientation as chosen, the printer's margins as they were.
    QPageLayout chosen = printer().pageLayout();
    chosen.setUnits(own.units());
    chosen.setMargins(own.margins());
    printer().setPageLayout(chosen);
}

void PrintCommands::SetMargins(const print::Margins& margins) {
    margins_ = margins;
    SavePageMargins(print::FormatMargins(margins));
}

} // namespace ruv
