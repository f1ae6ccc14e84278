// The running CAD link against the stand-in CAD program, headless: the launch and its failure
// roads as the user meets them (messages, a program without graphics, the end of the run), and
// the order in which the frame's ops reach the CAD program, read from its op log.
#include "RealCadFixture.h"
#include "TestPaths.h"

#include "frontend/OpenCadDlg.h"
#include "frontend/ZetDoc.h"

#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>

namespace ruv::test {
namespace {

using Ops = std::vector<std::string>;
using CadLinkTest = RealCadFixture;

TEST_F(CadLinkTest, OpsReachTheCadProgramInOrderFromStartupToExit) {
    useLineo();
    ASSERT_TRUE(startReal());
    ASSERT_TRUE(app->cadLink().HasWindow());
    EXPECT_TRUE(answers.boxes.empty());
    settle();

    // Start-up: every op goes to all windows; the empty document draws nothing, the windows
    // are laid over the first pane and activated at its repaint.
    const Ops startup = newOps();
    for (const std::string& op : startup) {
        EXPECT_TRUE(op == "3 0" || op == "8 0" || op == "202 0" || op == "9 0" || op == "30 0")
            << op;
    }
    const auto place = std::find(startup.begin(), startup.end(), "3 0");
    EXPECT_NE(place, startup.end());
    EXPECT_NE(std::find(place, startup.end(), "30 0"), startup.end());
    const auto busy = std::find(startup.begin(), startup.end(), "8 0");
    ASSERT_NE(busy, startup.end());
    EXPECT_EQ(Ops(busy, std::min(busy + 3, startup.end())), (Ops{"8 0", "202 0", "9 0"}));

    // A modal dialog in the start-up state; nested brackets send one pair in all.
    app->OnAppAbout();
    EXPECT_EQ(newOps(), (Ops{"6 0", "7 0"}));
    const int32_t outer = frame()->SetModalState(1);
    const int32_t inner = frame()->SetModalState(1);
    frame()->SetModalState(inner);
    frame()->SetModalState(outer);
    EXPECT_EQ(newOps(), (Ops{"6 0", "7 0"}));

    // An opened document: its drawing data, then the default view, whose deactivation ends
    // the start-up state; from then on the pane's slot is named.
    const std::string path = scratch("Trave.ruv");
    auto* doc = static_cast<CZetDoc*>(app->docTemplate()->document());
    ASSERT_TRUE(doc->DoSave(&path));
    EXPECT_EQ(newOps(), (Ops{"201 0"}));
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    EXPECT_EQ(newOps(), (Ops{"202 0", "8 0", "31 0", "21 1 0", "3 1", "30 1", "9 0"}));
    EXPECT_FALSE(frame()->startupState());
    app->OnAppAbout();
    EXPECT_EQ(newOps(), (Ops{"6 1", "7 1"}));

    // A new document outside the start-up state runs the default view inside its own busy
    // state.
    app->OnFileNew();
    EXPECT_EQ(newOps(),
              (Ops{"8 0", "202 0", "8 0", "31 1", "21 1 0", "3 1", "30 1", "9 0", "9 0"}));

    // The exit closes the CAD program once; it ends by itself.
    CadSession& session = *real->session();
    ASSERT_TRUE(frame()->close());
    EXPECT_EQ(newOps(), (Ops{"4 0"}));
    ASSERT_TRUE(session.Child().waitForExit(10000));
    EXPECT_EQ(session.Child().exitCode(), 0);
    Stop();
    EXPECT_TRUE(newOps().empty());
}

TEST_F(CadLinkTest, ForeignDrawingDataComeBackByteForByteOverOpenAndSave) {
    // A document whose drawing data the stand-in has no form for, as another CAD program
    // (played by a recording link) wrote them.
    const std::string foreign = std::string("\x64\0\0\0drawn elsewhere\0\xff\x80", 21);
    const std::string path = scratch("Estranea.ruv");
    ASSERT_TRUE(Start());
    cad->onCall = [&](const CadCall& call) {
        if (call.op == cadop::WriteDrawingData) {
            std::ofstream(call.block.c_str(), std::ios::binary) << foreign;
        }
    };
    ASSERT_TRUE(app->docTemplate()->document()->DoSave(&path));
    Stop();
    const std::string original = readFile(path);
    ASSERT_TRUE(original.ends_with(foreign));

    // Opened and saved with the stand-in, then with no CAD program at all.
    useLineo();
    ASSERT_TRUE(startReal());
    ASSERT_TRUE(app->cadLink().HasWindow());
    const std::string again = scratch("Ancora.ruv");
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    ASSERT_TRUE(app->docTemplate()->document()->DoSave(&again));
    EXPECT_TRUE(readFile(again).ends_with(foreign));
    EXPECT_EQ(readFile(again).size(), original.size());
    Stop();

    ASSERT_TRUE(StartWith(std::make_unique<CadLink>()));
    const std::string third = scratch("Terza.ruv");
    ASSERT_NE(app->OpenDocumentFile(again), nullptr);
    ASSERT_TRUE(app->docTemplate()->document()->DoSave(&third));
    EXPECT_TRUE(readFile(third).ends_with(foreign));
    EXPECT_EQ(readFile(third).size(), original.size());
}

TEST_F(CadLinkTest, CadProgramDyingMidRunIsSaidOnceAndTheProgramGoesOn) {
    useLineo();
    ASSERT_TRUE(startReal());
    ASSERT_TRUE(app->cadLink().HasWindow());
    settle(100);
    ASSERT_TRUE(answers.boxes.empty());
    ASSERT_EQ(::kill(real->session()->Child().pid(), SIGKILL), 0);
    QElapsedTimer clock;
    clock.start();
    while (answers.boxes.empty() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("ATTENZIONE! Il CAD si \u00e8 chiuso. Il programma prosegue senza "
                             "grafica."));
    EXPECT_FALSE(app->cadLink().HasWindow());
    // Later operations are skipped without a word; the program works on.
    app->OnAppAbout();
    app->OnFileNew();
    settle(100);
    EXPECT_EQ(answers.boxes.size(), 1u);
    EXPECT_FALSE(frame()->IsDestroyed());
}

TEST_F(CadLinkTest, MissingExecutableIsReportedAndTheProgramRunsWithoutGraphics) {
    // No "Ruv.Cad": the default path is taken and written, under the name the installation
    // gives the file; nothing lies there.
    ASSERT_TRUE(startReal());
    const std::string expected = folder + "/lineo";
    EXPECT_EQ(readFile(scratch("Ruv.Cad")), expected);
    ASSERT_EQ(answers.boxes.size(), 1u);
    const QString text = answers.boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("ATTENZIONE! Impossibile avviare il CAD. Errore "
                                               "N. 00000002\nComando:") +
                                QString::fromStdString(expected) + QStringLiteral("\nLinea:-XXX=")))
        << text.toStdString();
    // The error number is followed by its reason in words.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" 16000\nCausa: il file o la cartella non esiste.")))
        << text.toStdString();
    EXPECT_EQ(text.section(QStringLiteral("-XXX="), 1).section(QLatin1Char(' '), 0, 0).size(), 8);
    EXPECT_FALSE(app->cadLink().HasWindow());
    // Every op is skipped and answers 0.
    EXPECT_EQ(app->cadLink().Send(cadop::Activate, 0), 0);
    settle(100);
    EXPECT_TRUE(ops().empty());
}

// A program folder that cannot be written (here one that no user, root included, can write
// into): the missing path file is said, nothing is made there, the default CAD is tried.
TEST_F(CadLinkTest, MissingPathFileInAFolderThatCannotBeWrittenIsSaid) {
    auto link = std::make_unique<RunningCadLink>("/proc/");
    ASSERT_TRUE(StartWith(std::move(link)));
    EXPECT_FALSE(std::filesystem::exists("/proc/Ruv.Cad"));
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("ATTENZIONE! Manca il file \"/proc/Ruv.Cad\", che indica il programma "
                             "CAD, e la cartella del programma non si pu\u00f2 scrivere: il file "
                             "non viene creato e si avvia \"/proc/lineo\". Per indicare un altro "
                             "CAD l'amministratore ripeta l'installazione."));
    EXPECT_TRUE(answers.boxes[1].text.startsWith(
        QStringLiteral("ATTENZIONE! Impossibile avviare il CAD.")));
    EXPECT_FALSE(app->cadLink().HasWindow());
}

TEST_F(CadLinkTest, CadProgramEndingBeforeItsWindowEndsTheWaitSilently) {
    useLineo();
    ::setenv("LINEO_TEST_MODE", "exit-early", 1);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(startReal());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
    EXPECT_FALSE(app->cadLink().HasWindow());
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_FALSE(frame()->IsDestroyed());
}

TEST_F(CadLinkTest, RefusedStartupDocumentIsReportedAndEndsTheProgram) {
    useLineo();
    ::setenv("LINEO_TEST_MODE", "refuse-startup", 1);
    startReal();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("ATTENZIONE! Impossibile aprire il documento di inizializzazione "
                             "della finestra CAD (file ") +
                  QString::fromStdString(app->programFolder()) + QStringLiteral("Ruv.GRC)."));
    EXPECT_FALSE(app->cadLink().HasWindow());
    EXPECT_EQ(ops(), (Ops{"4 0"}));
    // The quit was posted before the program's event loop began: that loop ends with 0.
    QObject guard;
    QTimer::singleShot(5000, &guard, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(CadLinkTest, UnresponsiveCadProgramHoldsTheExitOnlyForTheCloseTimeOut) {
    useLineo();
    ::setenv("LINEO_TEST_MODE", "hang", 1);
    closeTimeoutMs = 1000;
    ASSERT_TRUE(startReal());
    ASSERT_TRUE(app->cadLink().HasWindow());
    posix::ChildProcess& child = real->session()->Child();
    struct KillAtEnd {
        posix::ChildProcess& child;
        ~KillAtEnd() { child.kill(); }
    } killAtEnd{child};
    settle(100);
    newOps();
    const auto begin = std::chrono::steady_clock::now();
    frame()->close();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - begin)
                           .count();
    EXPECT_GE(spent, 900);
    EXPECT_LT(spent, 6000);
    EXPECT_EQ(newOps(), (Ops{"4 0"}));
    EXPECT_FALSE(app->cadLink().HasWindow());
    // Not left running as an orphan: deaf to SIGTERM, it was killed.
    EXPECT_TRUE(child.hasExited());
    EXPECT_EQ(child.exitCode(), 128 + SIGKILL);
}

TEST_F(CadLinkTest, RightClickInACadWindowOpensTheContextMenuAtItsPoint) {
    useLineo();
    ::setenv("LINEO_TEST_MODE", "click", 1); // a right click at (12, 34) in slot 1
    QPoint shownAt(-1, -1);
    QStringList items;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownAt = menu->pos();
            for (QAction* action : menu->actions()) {
                items << action->text();
            }
            menu->close();
        }
    });
    closer.start();
    ASSERT_TRUE(startReal());
    QElapsedTimer clock;
    clock.start();
    while (shownAt.x() < 0 && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(shownAt, QPoint(12, 34));
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front(), QStringLiteral("&Trasla"));
    // The link answered the CAD program's click and goes on working.
    settle(100);
    EXPECT_TRUE(app->cadLink().HasWindow());
    newOps();
    app->OnAppAbout();
    EXPECT_EQ(newOps(), (Ops{"6 0", "7 0"}));
}

TEST_F(CadLinkTest, ShiftAtStartupAsksForTheCadProgram) {
    // Annulla: no CAD program and no message; the path file is left as it was.
    useLineo();
    shiftHeld = true;
    QString shown;
    answers.onDialog = [&](QDialog& dialog) {
        auto* asked = dynamic_cast<COpenCADDlg*>(&dialog);
        if (!asked) {
            return int(QDialog::Accepted);
        }
        shown = asked->edit()->text();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Parametri CAD"));
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(startReal());
    EXPECT_EQ(shown, QStringLiteral(LINEO_EXECUTABLE));
    EXPECT_FALSE(app->cadLink().HasWindow());
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(readFile(scratch("Ruv.CAD")), LINEO_EXECUTABLE);
    settle(100);
    EXPECT_TRUE(ops().empty());
}

TEST_F(CadLinkTest, ShiftAtStartupTakesTheChosenProgramAndWritesItsPath) {
    // The file names a program that does not exist; the user points at the stand-in with
    // the browse button and confirms.
    std::ofstream(scratch("Ruv.CAD"), std::ios::binary) << folder << "/missing";
    shiftHeld = true;
    answers.fileNames.push_back(QStringLiteral(LINEO_EXECUTABLE));
    answers.onDialog = [&](QDialog& dialog) {
        if (auto* asked = dynamic_cast<COpenCADDlg*>(&dialog)) {
            asked->Browse();
            EXPECT_EQ(asked->edit()->text(), QStringLiteral(LINEO_EXECUTABLE));
            asked->accept();
            return dialog.result();
        }
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(startReal());
    ASSERT_EQ(answers.fileDialogs.size(), 1u);
    EXPECT_EQ(answers.fileDialogs[0].initialPath, QString::fromStdString(folder + "/missing"));
    EXPECT_TRUE(app->cadLink().HasWindow());
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(readFile(scratch("Ruv.CAD")), LINEO_EXECUTABLE);
}

} // namespace
} // namespace ruv::test
