// The frame's print commands: the shell's direct print goes through the print list to the
// printer, an empty list opens no preview and gives the CAD windows back, the preview hides
// them until Chiudi and its files go then, the margins are written for the next print.
#include "frontend/PrintCommands.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "entry/PrintList.h"
#include "frontend/CommandIds.h"
#include "frontend/EditTextDlg.h"
#include "frontend/Printing.h"
#include "frontend/ProfileCache.h"
#include "frontend/ViewRequestWords.h"
#include "frontend/ZetDoc.h"
#include "frontend/ZetView.h"
#include "platform/qt/PrintPreview.h"
#include "tests/gui/GuiFixture.h"
#include "tests/gui/PdfTools.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <QApplication>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <filesystem>

namespace ruv::test {
namespace {

class PrintCommandsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        cad->calls.clear();
        installed = InstalledPrintListServices();
        PrintListServices services = installed;
        reportsWritten = 0;
        services.dataReport = [](int32_t) {
            ++reportsWritten;
            const std::string text = "prima riga\r\nseconda riga\r\n";
            WriteFile(Interface().ReportFile, 1, text.data(), static_cast<int32_t>(text.size()));
        };
        InstallPrintListServices(services);
        Interface().PrintSelection.fill(0);
        // Named as a print with the dialog names it: after the document, in the folder used.
        QString title = frame()->document() ? frame()->document()->GetTitle() : QString();
        if (title.endsWith(QStringLiteral(".ruv"), Qt::CaseInsensitive)) {
            title.chop(4);
        }
        pdf = scratch((title.isEmpty() ? QStringLiteral("out") : title).toStdString() + ".pdf");
        QPrinter& printer = frame()->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
    }
    void TearDown() override {
        InstallPrintListServices(installed);
        Interface().PrintSelection.fill(0);
        AppFixture::TearDown();
    }
    // The preview of a text page and a graphic page (the structure's window, slot 9); with
    // settle false, as it is when the command returns, before any event is handled.
    void openPreview(bool settle = true) {
        Interface().PrintSelection[printword::BeamData] = 1;
        Interface().PrintSelection[printword::Structure] = 1;
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Preview();
        ASSERT_TRUE(frame()->printing().inPreview());
        if (settle) {
            QApplication::processEvents();
        }
    }
    int previewPages() const { return frame()->printing().preview()->pageCount(); }

    static inline int reportsWritten = 0; // the data side's text pages written
    PrintListServices installed;
    std::string pdf;
};

TEST_F(PrintCommandsTest, DirectPrintBuildsTheListAndPrints) {
    Interface().PrintSelection[printword::BeamData] = 1;
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Print(false); // 57608
    }
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    // The report's file went with the end of the print.
    for (const PrintEntry& e : frame()->printing().run().entries()) {
        EXPECT_TRUE(e.file.empty() || !std::filesystem::exists(e.file));
    }
}

// The direct print answers whether its pages were printed (the shell's print ends with it);
// a print that cannot start is said so, in the program's words, and nothing is claimed done.
TEST_F(PrintCommandsTest, DirectPrintAnswersWhetherItPrinted) {
    struct DirectPrint {
        const char* name;
        bool chosen;       // a page chosen in the wizard
        bool cancelled;    // Annulla on the wizard's first page
        const char* file;  // the printer's file: "" none (no printer), else below scratch
        bool folderAsFile; // the file's name taken by a folder
        bool printed;
        const char* said; // the message, "" none
    };
    const DirectPrint cases[] = {
        {"Printed", true, false, "out.pdf", false, true, ""},
        {"NothingChosen", false, false, "out.pdf", false, false, ""},
        {"Cancelled", true, true, "out.pdf", false, false, ""},
        {"NoPrinter", true, false, "", false, false, "Nessuna stampante disponibile."},
        {"FileRefused", true, false, "cartella.pdf", true, false, "Impossibile stampare su \""},
    };
    for (const DirectPrint& c : cases) {
        SCOPED_TRACE(c.name);
        answers.boxes.clear();
        Interface().PrintSelection.fill(0);
        Interface().PrintSelection[printword::BeamData] = c.chosen ? 1 : 0;
        const std::string file = *c.file != '\0' ? scratch(c.file) : std::string();
        std::filesystem::remove(file.empty() ? pdf : file);
        if (c.folderAsFile) {
            std::filesystem::create_directories(file);
        }
        QPrinter& printer = frame()->printing().printer();
        printer.setOutputFileName(QString::fromStdString(file));
        bool printed = !c.printed;
        {
            PageScript script;
            if (c.cancelled) {
                script.expectParameterPage(printpage::Caption, printpage::Reports, 10)
                    .press(dialogresult::Cancel);
            } else if (!c.chosen) {
                ExpectRefusedEmptyPrintWizard(script);
            } else {
                ExpectConfirmedPrintWizard(script);
            }
            printed = frame()->printing().Print(false);
            // Nothing chosen: the wizard said so (and stayed until it was cancelled).
            EXPECT_EQ(script.messageBoxes.size(), c.chosen ? 0u : 1u);
        }
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(frame()->printing().lastPrinted(), c.printed);
        EXPECT_EQ(std::filesystem::is_regular_file(file), c.printed);
        if (*c.said == '\0') {
            EXPECT_TRUE(answers.boxes.empty());
        } else {
            ASSERT_EQ(answers.boxes.size(), 1u);
            EXPECT_TRUE(answers.boxes[0].text.startsWith(QString::fromUtf8(c.said)))
                << answers.boxes[0].text.toStdString();
        }
    }
}

TEST_F(PrintCommandsTest, EmptyListOpensNoPreview) {
    {
        PageScript script;
        ExpectRefusedEmptyPrintWizard(script);
        frame()->printing().Preview();
        ASSERT_EQ(script.messageBoxes.size(), 1u);
        EXPECT_EQ(script.messageBoxes[0].text, LoadAnsiString(15006));
    }
    EXPECT_FALSE(frame()->printing().inPreview());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // The CAD windows were hidden for the list and given back.
    const std::vector<int32_t> ops = cad->ops();
    const auto hidden = std::find(ops.begin(), ops.end(), 31);
    ASSERT_NE(hidden, ops.end());
    EXPECT_NE(std::find(hidden, ops.end(), 30), ops.end());
}

TEST_F(PrintCommandsTest, PreviewUntilChiudi) {
    Interface().PrintSelection[printword::BeamData] = 1;
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Preview();
    }
    ASSERT_TRUE(frame()->printing().inPreview());
    EXPECT_TRUE(frame()->InPrintPreview());
    QApplication::processEvents();
    const std::string file = frame()->printing().run().entries().at(0).file;
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(frame()->printing().preview()->pageCount(), 1);
    frame()->printing().ClosePreview();
    QApplication::processEvents();
    EXPECT_FALSE(frame()->printing().inPreview());
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A graphic page whose item comes after pages enough to fill the view is exported as the
// pages are counted, after the first paint; a preview closed before then exports nothing more
// and gives the CAD windows back.
TEST_F(PrintCommandsTest, PreviewShowsItsFirstPagesBeforeTheLaterPicturesAreExported) {
    PrintListServices services = InstalledPrintListServices();
    services.dataReport = [](int32_t) {
        std::string text;
        for (int line = 1; line <= 5000; ++line) {
            text += "riga " + std::to_string(line) + "\r\n";
        }
        WriteFile(Interface().ReportFile, 1, text.data(), static_cast<int32_t>(text.size()));
    };
    InstallPrintListServices(services);
    for (const bool closedAtOnce : {true, false}) {
        SCOPED_TRACE(closedAtOnce);
        cad->calls.clear();
        openPreview(false);
        // Up, its first pages counted: the graphic page is not yet exported.
        EXPECT_GT(frame()->printing().run().entries().at(0).pages, 1);
        EXPECT_EQ(cad->count(203), 0);
        if (closedAtOnce) {
            frame()->printing().ClosePreview();
            QApplication::processEvents();
            EXPECT_EQ(cad->count(203), 0);
            EXPECT_GT(cad->count(30), 0); // the CAD windows came back
            continue;
        }
        const int pages = previewPages();
        EXPECT_EQ(cad->count(203), 1);
        const PrintEntry& graphic = frame()->printing().run().entries().at(1);
        EXPECT_EQ(graphic.slot, 9);
        EXPECT_TRUE(std::filesystem::exists(graphic.file));
        frame()->printing().preview()->onPrint(); // the print dialog is answered OK
        EXPECT_EQ(PdfPages(pdf), pages);
        EXPECT_EQ(cad->count(203), 1);
    }
}

// The preview's toolbar says which page is shown of how many, as its buttons move.
TEST_F(PrintCommandsTest, PreviewSaysWhichPageOfHowMany) {
    openPreview();
    ASSERT_EQ(previewPages(), 2);
    QToolBar* toolbar = frame()->printing().preview()->toolBar();
    QLabel* label = toolbar->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 1 di 2"));
    const auto press = [&](const char* text) {
        for (QAction* action : toolbar->actions()) {
            if (action->text() == QString::fromUtf8(text)) {
                QWidget* button = toolbar->widgetForAction(action);
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                return;
            }
        }
        ADD_FAILURE() << text;
    };
    press("Pagina successiva");
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 2 di 2"));
    press("Pagina precedente");
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 1 di 2"));
}

// The preview's Stampa prints what a direct print prints, from the same files: neither the
// data side nor the CAD program is asked again.
// The preview over the panes: no trace of the caption strip under its toolbar.
TEST_F(PrintCommandsTest, PreviewCoversThePaneCaptions) {
    dataside::ViewRequest request{};
    request[viewrequest::PaneLayout] = viewrequest::OnePane;
    request[static_cast<std::size_t>(viewrequest::Kind(12))] = 123;
    request[static_cast<std::size_t>(viewrequest::Pane(12))] = 1;
    request[static_cast<std::size_t>(viewrequest::Caption(12))] = 10053;
    frame()->Refresh(std::string(), request);
    QApplication::processEvents();
    const QColor caption = frame()->palette().color(QPalette::Active, QPalette::Highlight);
    const auto captionPixels = [&](const QRect& area) {
        const QImage shot = frame()->grab(area).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                count += QColor(shot.pixel(x, y)) == caption ? 1 : 0;
            }
        }
        return count;
    };
    const QWidget* view = frame()->views().front();
    const QRect strip(view->mapTo(frame(), QPoint(0, 0)), QSize(view->width(), 12));
    ASSERT_GT(captionPixels(strip), view->width()); // the strip is there to be covered

    openPreview();
    EXPECT_EQ(captionPixels(strip), 0);
    frame()->printing().ClosePreview();
}

TEST_F(PrintCommandsTest, PrintFromThePreviewReusesItsFiles) {
    {
        Interface().PrintSelection[printword::BeamData] = 1;
        Interface().PrintSelection[printword::Structure] = 1;
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Print(false);
    }
    const int directPages = PdfPages(pdf);
    const std::string directText = PdfText(pdf);
    ASSERT_EQ(directPages, 2);
    ASSERT_NE(directText.find("seconda riga"), std::string::npos);
    std::filesystem::remove(pdf);
    openPreview();
    const int reports = reportsWritten;
    const int exports = cad->count(203);
    // The structure's graphic is loaded into its window (op 20, not the beam's 21) and exported.
    const std::vector<int32_t> ops = cad->ops();
    EXPECT_NE(std::find(ops.begin(), ops.end(), 20), ops.end());
    std::vector<std::string> files;
    for (const PrintEntry& e : frame()->printing().run().entries()) {
        files.push_back(e.file);
    }
    cad->calls.clear();
    frame()->printing().preview()->onPrint(); // the print dialog is answered OK
    EXPECT_FALSE(frame()->printing().inPreview());
    EXPECT_EQ(PdfPages(pdf), directPages);
    EXPECT_EQ(PdfText(pdf), directText);
    EXPECT_EQ(reportsWritten, reports);
    EXPECT_EQ(cad->count(203), 0);
    EXPECT_EQ(exports, 2);        // one for the direct print, one for the preview
    EXPECT_GT(cad->count(30), 0); // the CAD windows came back
    for (const std::string& f : files) {
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    }
}

// A reopened preview (new font, edited text page) paginates the same files anew; an edited
// text page that gained a page's worth of lines shows one page more.
TEST_F(PrintCommandsTest, EditedTextPageRepaginatesOnTheSameFiles) {
    openPreview();
    ASSERT_EQ(previewPages(), 2);
    const int reports = reportsWritten;
    cad->calls.clear();
    frame()->printing().ReopenPreview();
    QApplication::processEvents();
    ASSERT_TRUE(frame()->printing().inPreview());
    EXPECT_EQ(previewPages(), 2);
    const int32_t perPage = frame()->printing().run().linesPerPage();
    answers.onDialog = [&](QDialog& dialog) {
        auto* editor = dynamic_cast<CEditTextDlg*>(&dialog);
        EXPECT_NE(editor, nullptr);
        if (editor == nullptr) {
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Stampa dati e risultati"));
        QString more;
        for (int32_t k = 0; k < perPage; ++k) {
            more += QStringLiteral("aggiunta\n");
        }
        editor->textArea()->moveCursor(QTextCursor::End);
        editor->textArea()->insertPlainText(more);
        editor->accept();
        return int(QDialog::Accepted);
    };
    frame()->RunCommand(21164);
    QApplication::processEvents();
    ASSERT_TRUE(frame()->printing().inPreview());
    EXPECT_EQ(previewPages(), 3);
    EXPECT_EQ(reportsWritten, reports);
    EXPECT_EQ(cad->count(203), 0);
    EXPECT_EQ(cad->count(30), 0); // the CAD windows stay hidden throughout
    const std::string file = frame()->printing().run().entries().at(0).file;
    EXPECT_TRUE(std::filesystem::exists(file));
    // Annulla changes nothing.
    answers.onDialog = [](QDialog&) { return int(QDialog::Rejected); };
    QPointer<qt::PrintPreview> before = frame()->printing().preview();
    frame()->RunCommand(21164);
    QApplication::processEvents();
    EXPECT_EQ(frame()->printing().preview(), before.data());
    EXPECT_EQ(previewPages(), 3);
}

// A graphic page's editor hosts the slot's window, which becomes previewSlot; its kind is the
// list's.
TEST_F(PrintCommandsTest, GraphicPageEditorHostsItsWindow) {
    openPreview();
    int32_t kind = 0;
    answers.onDialog = [&](QDialog& dialog) {
        if (auto* editor = dynamic_cast<CEditTextDlg*>(&dialog)) {
            kind = editor->kind;
        }
        return int(QDialog::Rejected);
    };
    frame()->RunCommand(21165);
    EXPECT_EQ(kind, 116);
    EXPECT_EQ(frame()->previewSlot(), 9);
    bool hosted = false;
    for (const CadCall& call : cad->calls) {
        hosted = hosted || (call.op == 10 && call.lparam == 9);
    }
    EXPECT_TRUE(hosted);
}

// The page menu of the preview: one item per page with its menu text and command, a separator
// and the print font.
TEST_F(PrintCommandsTest, PageMenuListsThePages) {
    openPreview();
    QMenu menu;
    frame()->printing().FillPageMenu(menu);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Stampa dati e risultati"));
    EXPECT_EQ(items[0]->data().toInt(), 21164);
    EXPECT_EQ(items[1]->data().toInt(), 21165);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("&Carattere..."));
    EXPECT_EQ(items[3]->data().toInt(), 21163);
}

// A new print font is stored in tenths of a point and, in the preview, paginates anew.
TEST_F(PrintCommandsTest, PrintFontStoredAndPaginatedAnew) {
    openPreview();
    const int32_t perPage = frame()->printing().run().linesPerPage();
    const auto choose = [&](double points) {
        answers.onDialog = [points](QDialog& dialog) {
            auto* fonts = dynamic_cast<QFontDialog*>(&dialog);
            EXPECT_NE(fonts, nullptr);
            if (fonts) {
                QFont font = fonts->currentFont();
                font.setPointSizeF(points);
                fonts->setCurrentFont(font);
            }
            return int(QDialog::Accepted);
        };
        frame()->RunCommand(21163);
        QApplication::processEvents();
        PrintFontRecord record{};
        LoadValueGV(&record, gv::PrintFont);
        return record.height;
    };
    EXPECT_EQ(choose(10.0), 100);
    EXPECT_EQ(choose(20.0), 200);
    ASSERT_TRUE(frame()->printing().inPreview());
    EXPECT_LT(frame()->printing().run().linesPerPage(), perPage);
}

// 400 + k goes to the window before a page of flag k is loaded into it.
TEST_F(PrintCommandsTest, PageFlagBeforeTheLoad) {
    frame()->LoadGraphic(2, 201, 21, 1);
    const std::vector<int32_t> ops = cad->ops();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], 401);
    EXPECT_EQ(ops[1], 21);
    EXPECT_EQ(cad->calls[1].lparam, 2);
}

// The page setup keeps the chosen margins for the text area and leaves the printer's own as
// they were, so that they are not taken off twice; it runs inside the modal bracket.
TEST_F(PrintCommandsTest, PageSetupKeepsThePrinterMargins) {
    QPrinter& printer = frame()->printing().printer();
    const QMarginsF own = printer.pageLayout().margins(QPageLayout::Millimeter);
    frame()->printing().SetMargins({2000, 1500, 2500, 1000});
    int32_t modalDuring = -1;
    answers.onDialog = [&](QDialog& dialog) {
        modalDuring = frame()->controller().modalState();
        EXPECT_NE(dynamic_cast<QPageSetupDialog*>(&dialog), nullptr);
        return int(QDialog::Accepted);
    };
    frame()->printing().PageSetup();
    EXPECT_EQ(modalDuring, 1);
    EXPECT_EQ(frame()->printing().margins(), (print::Margins{2000, 1500, 2500, 1000}));
    EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), own);
}

TEST_F(PrintCommandsTest, MarginsWrittenLeftRightTopBottom) {
    frame()->printing().SetMargins({1000, 2000, 3000, 4000});
    EXPECT_EQ(LoadPageMargins(), "1000,3000,2000,4000");
    PrintCommands again(*frame());
    EXPECT_EQ(again.margins(), (print::Margins{1000, 2000, 3000, 4000}));
}

} // namespace
} // namespace ruv::test
