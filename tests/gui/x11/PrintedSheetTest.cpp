// The printout as a user makes it: File > Stampa... from the menu bar, the program's selection
// wizard and Qt's own print dialog, each run for real. A sheet of the beam drawing fills the
// paper and says the scale it has there; a print that cannot be written is told, not claimed.
#include "MenuDriver.h"

#include "core/records/SpanRecord.h"
#include "core/records/TitleBlock.h"
#include "entry/PrintSelection.h"
#include "frontend/CommandIds.h"
#include "frontend/ErrorMessageDlg.h"
#include "frontend/PrintCommands.h"
#include "frontend/ZetDlgInputDlg.h"
#include "model/TitleBlockGetters.h"
#include "platform/qt/Dialog.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/gui/PdfTools.h"
#include "tests/gui/PrintedPages.h"
#include "tests/support/BeamSheetFixture.h"
#include "tests/support/ScopedVariable.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>

namespace ruv::test {
namespace {

// The box around every inked pixel, in the image's pixels; empty on a blank page.
QRect InkBox(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

class PrintedSheet : public MenuDriverFixture {
protected:
    void SetUp() override {
        MenuDriverFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        answers.onDialog = [this](QDialog& dialog) -> int {
            if (dynamic_cast<CErrorMessageDlg*>(&dialog) != nullptr) {
                return QDialog::Accepted; // a report viewer of the analysis
            }
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                ++printDialogs;
                QTimer::singleShot(0, &dialog, [this, &dialog] {
                    waitFor([&dialog] { return dialog.isVisible(); });
                    settle(150);
                    // The file Qt's dialog proposes to print to.
                    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
                        proposedFile = file->text();
                        if (!typedFile.isEmpty()) {
                            // Named by hand, as the user types it over the proposal.
                            file->selectAll();
                            QTest::keyClicks(file, typedFile);
                        }
                    }
                    auto* buttons = dialog.findChild<QDialogButtonBox*>();
                    QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
                    if (!ok) {
                        ADD_FAILURE() << "no print button on the print dialog";
                        dialog.reject();
                        return;
                    }
                    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
                });
                const int result = print->exec();
                if (afterPrintDialog) {
                    afterPrintDialog();
                }
                return result;
            }
            // A page of the selection wizard: on as it stands (Avanti, then OK).
            QTimer::singleShot(0, &dialog, [&dialog] {
                waitFor([&dialog] { return dialog.isVisible(); });
                settle(150);
                for (const int id : {1007, 1008, 1004, 1010}) {
                    auto* button = dialog.findChild<QWidget*>(qt::Dialog::ObjectNameOf(id));
                    if (button && button->isVisible() && button->isEnabled()) {
                        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                        return;
                    }
                }
                ADD_FAILURE() << "no button to go on in " << dialog.windowTitle().toStdString();
                dialog.reject();
            });
            return dialog.exec();
        };
    }
    // The start-up state, in which nothing prints, ends as a first dialog ends it: the CAD
    // windows hidden under it and shown again.
    void endStartup() {
        frame()->FrameMessage(framemsg::Deactivate, 0);
        frame()->FrameMessage(framemsg::Activate, 0);
        settle(100);
    }
    void TearDown() override {
        Interface().PrintSelection.fill(0);
        MenuDriverFixture::TearDown();
    }
    // A4 upright, no margins of the printer's own, into the PDF file.
    QPrinter& printerTo(const std::string& pdf) {
        QPrinter& printer = frame()->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setResolution(300);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        return printer;
    }

    int printDialogs = 0;
    QString proposedFile;
    QString typedFile;
    std::function<void()> afterPrintDialog;
};

TEST_F(PrintedSheet, EverySheetOfALongBeamFillsThePaperAndSaysItsScale) {
    endStartup();
    AnalyseJob(DrawingJobs().front());
    PutLargestSheetJob(SpanRecord::MaxSpans);
    Document().block.PagedDrawing = 1;
    SheetLayout layout{};
    GetCartPC(layout);
    TitleBlockText texts{};
    GetCartTC(texts);
    ASSERT_NE(layout.flags & 1, 0) << "the sheets' frames are drawn";
    ASSERT_GT(layout.width, layout.height); // a landscape sheet on upright paper
    Interface().PrintSelection.fill(0);
    Interface().PrintSelection[printword::BeamDrawing] = 1;
    QPrinter& printer = printerTo(scratch("sheets.pdf"));
    printFromTheMenu();
    ASSERT_EQ(printDialogs, 1);
    // Into the folder printed to, under the document's name.
    const std::string pdf = printer.outputFileName().toStdString();
    ASSERT_TRUE(std::filesystem::is_regular_file(pdf));
    EXPECT_TRUE(frame()->printing().lastPrinted());

    const QPageLayout used = printer.pageLayout();
    const QRectF paper = used.fullRect(QPageLayout::Millimeter);
    const QRectF printable = used.paintRect(QPageLayout::Millimeter);
    const int pages = PdfPages(pdf);
    ASSERT_GT(pages, 3);
    constexpr int Dpi = 50;
    const QRegularExpression caption(QStringLiteral("Scala 1:([0-9.]+)"));
    const QRegularExpression titleBlock(QStringLiteral("(?<!Scala )1 : ([0-9.]+)"));
    int titleBlocks = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const QImage image = PdfPageImage(pdf, page, Dpi, scratch("sheet-" + std::to_string(page)));
        ASSERT_FALSE(image.isNull());
        const double mmPerPixel = paper.width() / image.width();
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isEmpty()) << "a blank page";
        EXPECT_GE(ink.width() * mmPerPixel, 0.8 * printable.width());
        EXPECT_GE(ink.height() * mmPerPixel, 0.8 * printable.height());
        // The sheet's frame, W wide on paper at 1:N, is printed smaller: the page says at what.
        const QString text = QString::fromStdString(PdfPagesText(pdf, page, page));
        const QRegularExpressionMatch said = caption.match(text);
        ASSERT_TRUE(said.hasMatch()) << text.toStdString();
        const double n = said.captured(1).toDouble();
        EXPECT_GT(n, texts.drawingScale);
        // One scale a sheet: its title block, where it has one, states the printed one too.
        QRegularExpressionMatchIterator stated = titleBlock.globalMatch(text);
        while (stated.hasNext()) {
            ++titleBlocks;
            EXPECT_EQ(stated.next().captured(1), said.captured(1)) << text.toStdString();
        }
        const double frameMm = layout.width * 1000.0 * texts.drawingScale / n;
        EXPECT_NEAR(std::max(ink.width(), ink.height()) * mmPerPixel, frameMm, 0.03 * frameMm);
    }
    EXPECT_GE(titleBlocks, 1) << "no title block printed";
}

TEST_F(PrintedSheet, APrintThatCannotBeWrittenIsToldAndNotClaimed) {
    endStartup();
    Interface().PrintSelection.fill(0);
    Interface().PrintSelection[printword::BeamData] = 1;
    QPrinter& printer = printerTo(scratch("refused.pdf"));
    // The file the dialog accepted is taken by a folder before the print opens it.
    std::string pdf;
    afterPrintDialog = [&pdf, &printer] {
        pdf = printer.outputFileName().toStdString();
        std::filesystem::remove(pdf);
        std::filesystem::create_directory(pdf);
    };
    answers.boxes.clear();
    printFromTheMenu();
    ASSERT_EQ(printDialogs, 1);
    EXPECT_FALSE(frame()->printing().lastPrinted());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("Impossibile stampare su \"%1\".").arg(QString::fromStdString(pdf)));
    EXPECT_TRUE(std::filesystem::is_directory(pdf));
}

TEST_F(PrintedSheet, APdfIsProposedByTheDocumentsNameInTheDocumentsAndTakesItsTitle) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "a printer is installed here: Qt's dialog proposes it first";
    }
    endStartup();
    const std::string documents = scratch("Documenti");
    std::filesystem::create_directories(documents);
    const ScopedVariable documentsFolder("XDG_DOCUMENTS_DIR", documents);
    answers.fileNames.push_back(QString::fromStdString(scratch("Trave prova.ruv")));
    frame()->RunCommand(cmd::FileSaveAs);
    Interface().PrintSelection.fill(0);
    Interface().PrintSelection[printword::BeamData] = 1;
    QPrinter& printer = frame()->printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    printFromTheMenu();
    ASSERT_EQ(printDialogs, 1);
    const std::string pdf = documents + "/Trave prova.pdf";
    EXPECT_EQ(proposedFile.toStdString(), pdf);
    EXPECT_TRUE(frame()->printing().lastPrinted());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const QString info = QString::fromStdString(RunTool("pdfinfo '" + pdf + "'"));
    const QRegularExpressionMatch title =
        QRegularExpression(QStringLiteral("^Title: *(.*)$"), QRegularExpression::MultilineOption)
            .match(info);
    EXPECT_EQ(title.captured(1), QStringLiteral("Trave prova")) << info.toStdString();
}

TEST_F(PrintedSheet, EachJobsPrintProposesItsOwnNameInTheFolderLastUsed) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "a printer is installed here: Qt's dialog proposes it first";
    }
    endStartup();
    const std::string documents = scratch("Documenti");
    const std::string prints = scratch("Stampe");
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(prints);
    const ScopedVariable documentsFolder("XDG_DOCUMENTS_DIR", documents);
    Interface().PrintSelection.fill(0);
    Interface().PrintSelection[printword::BeamData] = 1;
    QPrinter& printer = frame()->printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    // The second job first, saved to be opened later.
    const std::string second = scratch("Trave seconda.ruv");
    answers.fileNames.push_back(QString::fromStdString(second));
    frame()->RunCommand(cmd::FileSaveAs);
    answers.fileNames.push_back(QString::fromStdString(scratch("Trave prima.ruv")));
    frame()->RunCommand(cmd::FileSaveAs);
    // The first job printed to a file named by hand in a folder of its own.
    const std::string byHand = prints + "/a mano.pdf";
    typedFile = QString::fromStdString(byHand);
    printFromTheMenu();
    ASSERT_EQ(printDialogs, 1);
    EXPECT_EQ(proposedFile.toStdString(), documents + "/Trave prima.pdf");
    ASSERT_TRUE(std::filesystem::exists(byHand));
    const auto written = std::filesystem::last_write_time(byHand);
    // The other job opened and printed: its own name, in the folder printed to.
    typedFile.clear();
    answers.fileNames.push_back(QString::fromStdString(second));
    frame()->RunCommand(cmd::FileOpen);
    printFromTheMenu();
    ASSERT_EQ(printDialogs, 2);
    EXPECT_EQ(proposedFile.toStdString(), prints + "/Trave seconda.pdf");
    EXPECT_TRUE(std::filesystem::exists(prints + "/Trave seconda.pdf"));
    EXPECT_EQ(std::filesystem::last_write_time(byHand), written) << "the first job's PDF";
}

} // namespace
} // namespace ruv::test
