// The print commands of the frame.
#include "frontend/PrintCommands.h"

#include "frontend/CadLink.h"
#include "frontend/FrameLogic.h"
#include "frontend/ProfileCache.h"
#include "frontend/TextHelpers.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"
#include "platform/qt/PrintPreview.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>

namespace ruv {

namespace {

constexpr int32_t PrintButtonText = 58116; // "Stampa"

// A printer's margins in millimetres to 0.01 mm and back.
print::Margins fromLayout(const QPageLayout& layout) {
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    const auto hundredths = [](double mm) { return static_cast<int32_t>(mm * 100.0 + 0.5); };
    return {hundredths(m.left()), hundredths(m.top()), hundredths(m.right()),
            hundredths(m.bottom())};
}

} // namespace

PrintCommands::PrintCommands(CZetMainFrame& frame)
    : frame_(frame), printer_(QPrinter::HighResolution) {
    margins_ = print::ParseMargins(LoadPageMargins());
    run_.exportPage = [](int32_t slot, const std::string& file, const PageGeometry& page,
                         double& viewX, double& viewY, double& viewScale, int32_t flag) {
        CZetApp* app = TheApp();
        if (!app) {
            return;
        }
        const auto rect = [](const QRect& r) {
            return CadRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        };
        app->cadLink().ExportPage(viewX, viewY, slot, file, PagePrinter{}, rect(page.page001mm),
                                  rect(page.pagePx), viewScale, flag);
    };
}

PrintCommands::~PrintCommands() {
    delete preview_.data();
}

qt::PrintCallbacks PrintCommands::callbacks(bool prepare) {
    return {[this, prepare](QPainter& painter) {
                if (prepare) {
                    run_.PreparePrintPages(printer_, margins_);
                }
                return run_.Paginate(painter, PrintRun::PrintFont(printer_.logicalDpiY()));
            },
            [this](QPainter& painter, int n) {
                run_.PrintPage(painter, PrintRun::PrintFont(printer_.logicalDpiY()), n);
            },
            nullptr};
}

void PrintCommands::Print(bool withDialog) {
    if (!run_.BuildPrintList()) {
        return;
    }
    qt::RunPrintJob(printer_, callbacks(true), withDialog);
    // Printed or cancelled at the dialog, the list's files are of no further use.
    run_.DeletePageFiles();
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
    // The graphic pages are exported once, before the first paint.
    run_.PreparePrintPages(printer_, margins_);
    auto* preview =
        new qt::PrintPreview(printer_, callbacks(false),
                             QString::fromStdString(LoadTextByCode(PrintButtonText)), &frame_);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->onPrint = [this] { printFromPreview(); };
    preview->onClosed = [this] {
        preview_.clear();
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

void PrintCommands::printFromPreview() {
    if (!preview_) {
        return;
    }
    // The preview goes without its end deleting the files: the print uses them.
    qt::PrintPreview* preview = preview_.data();
    preview->onClosed = nullptr;
    preview->ClosePreview();
    preview_.clear();
    qt::RunPrintJob(printer_, callbacks(false), true);
    run_.DeletePageFiles();
    frame_.FrameMessage(framemsg::Activate, 0);
}

void PrintCommands::ClosePreview() {
    if (preview_) {
        preview_->ClosePreview();
    }
}

void PrintCommands::ReopenPreview() {
    if (preview_) {
        preview_->Repaginate();
    }
}

void PrintCommands::PageSetup() {
    QPageLayout layout = printer_.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMargins(QMarginsF(margins_.left / 100.0, margins_.top / 100.0, margins_.right / 100.0,
                                margins_.bottom / 100.0));
    printer_.setPageLayout(layout);
    QPageSetupDialog dialog(&printer_, &frame_);
    if (dialog.exec() == QDialog::Accepted) {
        SetMargins(fromLayout(printer_.pageLayout()));
    }
}

void PrintCommands::SetMargins(const print::Margins& margins) {
    margins_ = margins;
    SavePageMargins(print::FormatMargins(margins));
}

} // namespace ruv
