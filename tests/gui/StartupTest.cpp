// Start-up and shutdown of the whole application, headless: the order of the steps as the
// CAD program and the data layer see them, the message file, the profile written at exit,
// a document named on the command line, and a start-up that fails.
#include "GuiFixture.h"
#include "PdfTools.h"

#include "core/Regions.h"
#include "frontend/CommandIds.h"
#include "frontend/PrintCommands.h"
#include "frontend/UnitsMenu.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/ZetDoc.h"
#include "frontend/ZetView.h"
#include "input/PageCells.h"
#include "model/InputDescriptor.h"
#include "platform/posix/TempFolder.h"
#include "platform/qt/WindowIds.h"
#include "tests/drawing/DrawingFixture.h"

#include <QFile>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ruv::test {
namespace {

using StartupTest = AppFixture;

TEST_F(StartupTest, StepsRunInOrder) {
    ASSERT_TRUE(Start());
    CZetMainFrame* main = frame();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(app->mainWindow(), main);

    // The data layer was started before the frame asked it for the window count, and the
    // frame became the owner of its boxes.
    EXPECT_EQ(app->cadWindowCount(), 15);
    EXPECT_EQ(Interface().ownerWindow, qt::WindowIdOf(main));
    EXPECT_EQ(Interface().graphicWindowCount, 15);

    // The CAD program was launched by the frame with the start-up document of the program
    // folder; only then came the first document, which handed it its drawing data.
    ASSERT_TRUE(cad->launched);
    EXPECT_EQ(cad->launchOwner, qt::WindowIdOf(main));
    EXPECT_EQ(cad->launchDocument, app->programFolder() + "Ruv.GRC");
    EXPECT_EQ(cad->launchWindowCount, 15);
    // Moving and painting the frame place and activate every window at once (the start-up
    // state); the rest is the first document's.
    std::vector<CadCall> document;
    for (const CadCall& call : cad->calls) {
        if (call.op == cadop::Place || call.op == cadop::Activate) {
            EXPECT_EQ(call.lparam, 0);
        } else {
            document.push_back(call);
        }
    }
    ASSERT_EQ(document.size(), 3u);
    EXPECT_EQ(document[0].op, cadop::BusyOn);
    EXPECT_EQ(document[1].op, cadop::ReadDrawingData);
    EXPECT_EQ(document[2].op, cadop::BusyOff);
    // The work file named in op 202 is gone again.
    const std::string work = document[1].block.substr(0, document[1].block.size() - 1);
    EXPECT_EQ(document[1].block.back(), '\0');
    // (Its name may have been taken again since, by the message file.)
    EXPECT_TRUE(!std::filesystem::exists(work) || work == app->messageFileName());

    // The new document made at start-up leaves the start-up state on: nothing refreshed.
    EXPECT_TRUE(main->startupState());
    auto* doc = static_cast<CZetDoc*>(app->docTemplate()->document());
    EXPECT_EQ(doc->dataPresent(), 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Ruv - Senza nome"));
    ASSERT_EQ(main->views().size(), 1u);
    EXPECT_EQ(main->views()[0]->captionHidden(), 1);
    EXPECT_TRUE(main->acceptDrops());

    // The program folder is the running program's, with its separator.
    EXPECT_EQ(app->programFolder().back(), '/');
    EXPECT_TRUE(std::filesystem::exists(app->programFolder()));

    // The message file is open in the private temporary folder and handed to the data side.
    ASSERT_EQ(app->messageFileOpen(), 1);
    EXPECT_EQ(Interface().MessageFile, app->messageFile());
    EXPECT_EQ(app->messageFileName().rfind(posix::TempFolderPath() + "/~$", 0), 0u);
    EXPECT_TRUE(app->messageFileName().ends_with(".TMP"));
    EXPECT_TRUE(std::filesystem::exists(app->messageFileName()));
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(StartupTest, ShutdownDeletesTheMessageFileAndWritesTheProfile) {
    ASSERT_TRUE(Start());
    const std::string messageFile = app->messageFileName();
    // The frame is off the screen before the CAD program is told to close (which may hang).
    bool shownAtTheClose = true;
    cad->onCall = [&](const CadCall& call) {
        if (call.op == cadop::Close) {
            shownAtTheClose = frame()->isVisible();
        }
    };
    frame()->close();
    EXPECT_FALSE(shownAtTheClose);
    EXPECT_EQ(cad->calls.back().op, cadop::Close); // the CAD program is told to close
    EXPECT_FALSE(cad->HasWindow());
    app->ExitInstance();
    EXPECT_EQ(app->messageFileOpen(), 0);
    EXPECT_FALSE(std::filesystem::exists(messageFile));

    const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/Velmora Software/Ruv.ini");
    ASSERT_TRUE(QFile::exists(ini)) << ini.toStdString();
    QSettings profile(ini, QSettings::IniFormat);
    EXPECT_EQ(profile.value("MainZet/wp.showCmd").toInt(), 1);
    EXPECT_GT(profile.value("MainZet/wp.right").toInt(), profile.value("MainZet/wp.left").toInt());
    EXPECT_FALSE(profile.contains("MainZet/SplitPos")); // one pane at the close
    started = false;
    app.reset();
}

TEST_F(StartupTest, DocumentOnTheCommandLineIsOpenedInsteadOfTheEmptyOne) {
    // A document saved by a first run ...
    ASSERT_TRUE(Start());
    const std::string path = scratch("Trave.ruv");
    ASSERT_TRUE(app->docTemplate()->document()->DoSave(&path));
    Stop();

    // ... named on the command line of the next.
    ASSERT_TRUE(Start({QString::fromStdString(path)}));
    auto* doc = app->docTemplate()->document();
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Ruv - Trave.ruv"));
    // Opened, not new: its drawing data went to the CAD program and the default view ran,
    // which ended the start-up state with the beam drawing in one pane.
    EXPECT_EQ(cad->count(cadop::ReadDrawingData), 1);
    EXPECT_FALSE(frame()->startupState());
    EXPECT_EQ(frame()->views()[0]->captionHidden(), 0);
    EXPECT_EQ(frame()->controller().lastViewRequest()[3], 101);
    ASSERT_FALSE(app->recentFiles().entries().empty());
    EXPECT_EQ(app->recentFiles().entries().front(), path);
}

// "-p" and "/p" with a document: opened, printed without the print dialog (the data side's
// selection wizard still asks what), and the run ends with status 0.
TEST_F(StartupTest, PrintCommandPrintsTheDocumentAndEnds) {
    ASSERT_TRUE(Start());
    const std::string path = scratch("Stampa.ruv");
    PutBeamJob(DrawingJobs()[0].job);
    ASSERT_TRUE(app->docTemplate()->document()->DoSave(&path));
    Stop();
    for (const char* option : {"-p", "/p"}) {
        SCOPED_TRACE(option);
        const std::string pdf = scratch(std::string(option[0] == '-' ? "dash" : "slash") + ".pdf");
        int pages = 0;
        bool printDialog = false;
        answers.onDialog = [&](QDialog& dialog) -> int {
            if (qobject_cast<QPrintDialog*>(&dialog)) {
                printDialog = true;
                return QDialog::Rejected;
            }
            // The selection's first page: the beam's data; its last: the printer's.
            if (++pages == 1) {
                auto* page = dynamic_cast<CZetDlgInputDlg*>(&dialog);
                EXPECT_NE(page, nullptr);
                if (page) {
                    SetCellValue<int32_t>(*page->descriptor, 1, 1);
                }
            }
            if (pages < 4) {
                return dialogresult::Next;
            }
            QPrinter& printer = frame()->printing().printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return dialogresult::Ok;
        };
        EXPECT_FALSE(Start({QString::fromUtf8(option), QString::fromStdString(path)}));
        EXPECT_EQ(app->shellStatus(), 0);
        EXPECT_EQ(app->docTemplate()->document()->GetPathName(), path);
        EXPECT_EQ(pages, 4);
        EXPECT_FALSE(printDialog);
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_NE(PdfText(pdf).find("TRAVE"), std::string::npos) << PdfText(pdf);
        Stop();
    }
}

// With no printer and no file to print to, the shell's print says so once the selection is
// made, and ends with status 1; nothing is said when the wizard is cancelled, but it ends with
// 1 too.
TEST_F(StartupTest, PrintCommandThatPrintsNothingEndsWithStatusOne) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "a printer is installed here";
    }
    ASSERT_TRUE(Start());
    const std::string path = scratch("Stampa.ruv");
    PutBeamJob(DrawingJobs()[0].job);
    ASSERT_TRUE(app->docTemplate()->document()->DoSave(&path));
    Stop();
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "no printer");
        int pages = 0;
        answers.boxes.clear();
        answers.onDialog = [&](QDialog& dialog) -> int {
            if (cancelled) {
                return dialogresult::Cancel;
            }
            if (++pages == 1) {
                if (auto* page = dynamic_cast<CZetDlgInputDlg*>(&dialog)) {
                    SetCellValue<int32_t>(*page->descriptor, 1, 1); // the beam's data
                }
            }
            return pages < 4 ? dialogresult::Next : dialogresult::Ok;
        };
        EXPECT_FALSE(Start({QStringLiteral("-p"), QString::fromStdString(path)}));
        EXPECT_EQ(app->shellStatus(), 1);
        if (cancelled) {
            EXPECT_TRUE(answers.boxes.empty());
        } else {
            EXPECT_EQ(pages, 4);
            ASSERT_EQ(answers.boxes.size(), 1u);
            EXPECT_EQ(answers.boxes[0].text, QStringLiteral("Nessuna stampante disponibile."));
        }
        Stop();
    }
}

TEST_F(StartupTest, ADocumentThatCannotBeOpenedEndsTheStart) {
    const std::string path = scratch("Altro.ruv");
    std::ofstream(path) << "not a document of this program";
    EXPECT_FALSE(Start({QString::fromStdString(path)}));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(QStringLiteral("File incompatibile.")));
    EXPECT_EQ(app->messageFileOpen(), 0);
}

TEST_F(StartupTest, MessageFileThatCannotBeMadeEndsTheStart) {
    // The private temporary folder vanishes once the first document is made, and with it the
    // folder TMPDIR names: no folder can be made again, so the message file that comes next
    // cannot be created. The user learns which folder failed.
    const std::string parent = scratch("tmpdir");
    std::filesystem::create_directories(parent);
    const std::string tmpdir = std::getenv("TMPDIR");
    posix::RemoveTempFolder();
    ::setenv("TMPDIR", parent.c_str(), 1);
    cad = nullptr;
    app = std::make_unique<CRuvApp>();
    auto link = std::make_unique<RecordingCadLink>();
    link->onCall = [parent](const CadCall& call) {
        if (call.op == cadop::ReadDrawingData) {
            std::filesystem::remove_all(parent);
        }
    };
    app->SetCadLink(std::move(link));
    started = true;
    EXPECT_FALSE(app->InitInstance());
    app->DestroyMainWindow();
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    ASSERT_FALSE(answers.boxes.empty());
    EXPECT_EQ(answers.boxes.back().text,
              QStringLiteral("Impossibile creare il file dei messaggi del programma.\nCausa: "
                             "cartella temporanea \"%1\": il file o la cartella non esiste.")
                  .arg(QString::fromStdString(parent)));
    EXPECT_EQ(answers.boxes.back().caption, QStringLiteral("Ruv"));
    EXPECT_EQ(app->messageFileOpen(), 0);
    app->ExitInstance(); // finds no message file and deletes nothing
    started = false;
    app.reset();
    posix::RemoveTempFolder();
}

TEST_F(StartupTest, UnitsPopupsAreFoundWhereverTheyAre) {
    ASSERT_TRUE(Start());
    int found = 0;
    CompleteUnitsMenus(frame()->Popups(), [&](QMenu* popup) {
        ++found;
        EXPECT_EQ(qt::CommandIdOf(popup->actions().front()), cmd::LoadUnits);
    });
    EXPECT_EQ(found, 1);
    // A second units popup elsewhere is completed too; a menu without one is not.
    QMenu extra;
    QMenu* sub = extra.addMenu(QStringLiteral("Unit\u00e0"));
    sub->addAction(frame()->Action(cmd::LoadUnits));
    QMenu plain;
    plain.addMenu(QStringLiteral("Altro"))->addAction(frame()->Action(cmd::FileNew));
    found = 0;
    QList<QMenu*> popups = frame()->Popups();
    popups << &extra << &plain;
    EXPECT_EQ(CompleteUnitsMenus(popups, [&](QMenu*) { ++found; }), 2);
}

} // namespace
} // namespace ruv::test
