// The setup program's windows headless: the main window's picture, the progress window, the
// options page on the real parameter dialog, and the whole installation from the staged
// medium into a staging root with the program's desktop files, then the installed program
// started with its CAD program and a document, as its entries start it.
#include "GtestWaits.h"
#include "TestPaths.h"
#include "core/StringTable.h"
#include "core/WideText.h"
#include "frontend/ZetDlgInputDlg.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/MessageBoxes.h"
#include "setup/DesktopIntegration.h"
#include "setup/Installation.h"
#include "setup/SetupDialogsQt.h"
#include "setup/SetupOptions.h"
#include "setup/SetupState.h"
#include "tests/support/JobDocument.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace ruv::test {
namespace {

namespace fs = std::filesystem;

// The tests drive setup code that works on state shared by the whole process: the string table,
// the setup state, the replaceable system hooks and the message box responder. The fixture sets
// these before a test and clears them afterwards, so a test must prepare what it needs itself. The
// progress window is reached through ShowProgress, whose mode 0 opens it, 2 updates it and 3
// closes it, while OpenProgressWindow gives the current one or null. The last test joins the
// parts: the main window runs the installation, a hook records the progress, a timer answers the
// options page, and the resulting files are then checked and used.
class SetupWindows : public ::testing::Test {
protected:
    void SetUp() override {
        SelectStringTable(StringTableKind::Setup);
        setup::ResetSetupState();
        setup::ResetSetupSystem();
        // Replaced after the reset, so that the reset cannot undo it; with an empty pause no test
        // spends time waiting.
        setup::System().pause = [](int32_t) {};
        // A fatal stop becomes an exception, which fails the running test instead of ending the
        // process with the remaining tests.
        services.exitProcess = [](int) { throw std::runtime_error("fatal stop"); };
        InstallDialogServices(&services);
    }
    void TearDown() override {
        // A test's responder may hold references to its local variables, which are gone by now, so
        // it must not stay installed.
        qt::SetMessageBoxResponder({});
        int32_t ignored = 0;
        // Closes a progress window that a test left open, as the quit test does or as one that
        // stops at a failed assertion may.
        setup::ShowProgress("", 0, 3, ignored);
        // The services were installed by address and live in this fixture, so the pointer is
        // withdrawn before the object is destroyed.
        InstallDialogServices(nullptr);
        setup::ResetSetupSystem();
        SelectStringTable(StringTableKind::Main);
    }
    // Searches the dialog's children by the object name made from the control number. The result
    // is null when no child has both that name and type T, so a caller that uses it directly
    // relies on the control being there.
    template <class T = QWidget> static T* control(QWidget* dialog, int id) {
        return dialog->findChild<T*>(qt::Dialog::ObjectNameOf(id));
    }

    setup::SetupDialogServices services;
};

TEST_F(SetupWindows, MainWindowPaintsThePictureWithinAFivePixelMargin) {
    setup::CZelvanoDlg window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Setup"));
    // With 5 pixels left free on each side, 200 x 150 leaves 190 x 140 for the picture, the size
    // it is scaled to below. The picture thus covers x from 5 to 194 and y from 5 to 144.
    window.setFixedSize(200, 150);
    // grab() renders the window into a pixmap without it having to be shown.
    const QImage image = window.grab().toImage();
    const QImage picture = setup::SetupPicture().scaled(190, 140).toImage();
    const QColor background = window.palette().color(QPalette::Window);
    // Inside: the picture's corners; outside: the window's background.
    EXPECT_EQ(image.pixelColor(5, 5), picture.pixelColor(0, 0));
    EXPECT_EQ(image.pixelColor(194, 144), picture.pixelColor(189, 139));
    // The first two points lie diagonally one pixel beyond the picture's corners; the others lie
    // in the middle of the top and left margins.
    for (const QPoint outside : {QPoint(4, 4), QPoint(195, 145), QPoint(100, 2), QPoint(2, 75)}) {
        EXPECT_EQ(image.pixelColor(outside), background) << outside.x() << "," << outside.y();
    }
}

TEST_F(SetupWindows, MainWindowRunsTheInstallationOnceThenEndsWithOk) {
    setup::CZelvanoDlg window;
    int runs = 0;
    bool closedDuringRun = false;
    window.installation = [&] {
        ++runs;
        // Both ways of closing are tried from inside the running installation, and visibility is
        // read after the two of them, so either one taking effect would be noticed.
        window.close();
        QTest::keyClick(&window, Qt::Key_Escape);
        closedDuringRun = !window.isVisible();
    };
    EXPECT_EQ(window.DoModal(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(closedDuringRun);
    EXPECT_NE(setup::Setup().ownerWindow, 0);
}

TEST_F(SetupWindows, ProgressWindowShowsThePercentAndHasNoCancelButton) {
    // Starts at a value that is neither yes nor no, so the 0 expected later shows that
    // ShowProgress really wrote the flag.
    int32_t cancelled = -1;
    setup::ShowProgress("Installazione", 0, 0, cancelled);
    setup::CZetProgressDlg* window = setup::OpenProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Progressione 0%"));
    EXPECT_FALSE(control(window, setup::progressctl::Cancel)->isVisible());
    // The pointer taken after the opening call is still used for the checks, so they also show
    // that an update changes the open window rather than making another.
    setup::ShowProgress("Copia files", 35, 2, cancelled);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Progressione 35%"));
    EXPECT_EQ(control<QProgressBar>(window, setup::progressctl::Bar)->value(), 35);
    EXPECT_EQ(control<QLabel>(window, setup::progressctl::Text)->text(),
              QStringLiteral("Copia files"));
    // Escape and the close box leave it open.
    QTest::keyClick(window, Qt::Key_Escape);
    window->close();
    EXPECT_TRUE(window->isVisible());
    // After mode 3 the window pointer must not be used again; only the null from
    // OpenProgressWindow is checked.
    setup::ShowProgress("", 0, 3, cancelled);
    EXPECT_EQ(setup::OpenProgressWindow(), nullptr);
}

TEST_F(SetupWindows, QuitMetDuringAStepIsPostedAgain) {
    int32_t cancelled = 0;
    setup::ShowProgress("Installazione", 0, 0, cancelled);
    // The event queue takes ownership of the posted event, so it is not deleted here. It is still
    // pending when Step is called.
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    // Step returns 1 when it met a quit while handling events.
    EXPECT_EQ(setup::OpenProgressWindow()->Step(40), 1);
    // The quit is waiting again for the loop that owns it.
    struct Catcher : QObject {
        int quits = 0;
        // Counts the quit and returns true to swallow it, so the application object never acts on
        // it and the test run goes on.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Quit) {
                ++quits;
                return true;
            }
            return false;
        }
    } catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&catcher);
    // Exactly one: the quit was neither lost in the step nor posted twice.
    EXPECT_EQ(catcher.quits, 1);
    // The catcher has consumed the quit, so a further step returns 0; the earlier 1 came from the
    // quit and not from the percentage.
    EXPECT_EQ(setup::OpenProgressWindow()->Step(45), 0);
}

TEST_F(SetupWindows, OptionsPageOnTheParameterDialogFollowsTheTyping) {
    setup::SetField(setup::Setup().productTag, "Ruv");
    setup::SetField(setup::Setup().programBase, "/R/opt/VelmoraSoftware");
    setup::SetField(setup::Setup().dataBase, "/R/var/opt/VelmoraSoftware");
    setup::SetField(setup::Setup().folderName, "/Ruv");
    setup::Setup().desktopIcon = 1;
    InputDescriptor page{};
    setup::BuildOptionsPage(page);
    // The row buffer must exist before the options are exchanged with it, and has the size of one
    // OptionsRow. It is released by hand at the end of the test.
    Allocate(page[inputword::RowBuffer], static_cast<int32_t>(sizeof(setup::OptionsRow)));
    setup::ExchangeOptionsRow(page, 1);

    CZetDlgInputDlg dialog(nullptr, setup::SetupDialogHooks());
    // The dialog works on this descriptor through a pointer; page is declared first and so
    // outlives the dialog.
    dialog.descriptor = &page;
    dialog.SetButtonMode(3);
    dialog.show();
    // The controls are read only once timer 1 has stopped; the wait keeps handling events so that
    // it can run out.
    QTRY_VERIFY(!dialog.TimerRunning(1));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("INSTALLAZIONE programma Ruv"));
    auto* name = control<QLineEdit>(&dialog, inputctl::Edit + 7);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Ruv"));
    EXPECT_EQ(control<QAbstractButton>(&dialog, inputctl::CheckBox + 3)->isChecked(), true);
    EXPECT_EQ(control<QAbstractButton>(&dialog, inputctl::CheckBox + 4)->isChecked(), false);
    name->setFocus();
    // With the old name selected, typing replaces it: the result is "Tr" and not "RuvTr".
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Tr"));
    QApplication::processEvents();
    // Each folder is its base, a slash and the typed name, so both paths follow the name field
    // without leaving it.
    EXPECT_EQ(control<QLineEdit>(&dialog, inputctl::Edit + 10)->text(),
              QStringLiteral("/R/opt/VelmoraSoftware/Tr"));
    EXPECT_EQ(control<QLineEdit>(&dialog, inputctl::Edit + 11)->text(),
              QStringLiteral("/R/var/opt/VelmoraSoftware/Tr"));
    dialog.EndDialog(2);
    Deallocate(page[inputword::RowBuffer]);
}

// The end to end run: the staged medium, a staging root, HOME and the XDG folders in one
// scratch folder, an offscreen robot on the page; then the installed program is started.
TEST_F(SetupWindows, InstallsFromTheStagedMediumAndTheInstalledProgramStartsItsCad) {
    const std::string medium = RUV_MEDIUM_DIR;
    // Without the staged medium nothing below can work, so the test stops here with a hint.
    ASSERT_TRUE(fs::exists(medium + "/Ruv/System/ruv")) << "build the target medium";
    ScratchFolder scratch;
    const std::string root = scratch.path("root");
    const std::string home = scratch.path("home");
    fs::create_directories(home + "/Desktop");
    fs::create_directories(root);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv
    // changes the variable.
    const std::string savedConfig =
        std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setup::System().root = root;
    setup::System().mediumFolder = medium;
    QStringList captions;
    // Wraps the real ShowProgress and notes the title after each call. The closing call leaves no
    // open window and therefore adds no caption.
    setup::System().showProgress = [&](const std::string& text, int32_t value, int32_t mode,
                                       int32_t& cancelled) {
        setup::ShowProgress(text, value, mode, cancelled);
        if (setup::CZetProgressDlg* progress = setup::OpenProgressWindow()) {
            EXPECT_TRUE(progress->isVisible());
            EXPECT_FALSE(control(progress, setup::progressctl::Cancel)->isVisible());
            captions.push_back(progress->windowTitle());
        }
    };

    std::vector<QString> boxes;
    qt::SetMessageBoxResponder([&](const qt::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return qt::IdOk; // the administrator question: go on
    });
    bool pageChecked = false;
    QTimer robot;
    robot.setInterval(20);
    // DoModal blocks this function, so the page is operated from a timer that fires inside the
    // modal loop. Until the page is the active modal window and its timer 1 has stopped, a timeout
    // does nothing.
    QObject::connect(&robot, &QTimer::timeout, [&] {
        auto* page = dynamic_cast<CZetDlgInputDlg*>(QApplication::activeModalWidget());
        if (!page || page->TimerRunning(1) || pageChecked) {
            return;
        }
        // Set before the clicks, so that a timeout delivered while they are handled cannot work on
        // the page again.
        pageChecked = true;
        EXPECT_EQ(page->windowTitle(), QStringLiteral("INSTALLAZIONE programma Ruv"));
        EXPECT_EQ(control<QLineEdit>(page, inputctl::Edit + 7)->text(), QStringLiteral("Ruv"));
        EXPECT_TRUE(control<QAbstractButton>(page, inputctl::CheckBox + 3)->isChecked());
        EXPECT_TRUE(control<QAbstractButton>(page, inputctl::CheckBox + 4)->isChecked());
        EXPECT_EQ(control<QLineEdit>(page, inputctl::Edit + 10)->text().toStdString(),
                  root + "/opt/VelmoraSoftware/Ruv");
        control<QAbstractButton>(page, inputctl::Radio + 1)->click();
        control<QAbstractButton>(page, inputctl::Ok)->click();
    });
    robot.start();
    setup::CZelvanoDlg window;
    window.installation = setup::RunInstallation;
    EXPECT_EQ(window.DoModal(), 1);
    robot.stop();
    qt::SetMessageBoxResponder({});

    EXPECT_TRUE(pageChecked);
    // The administrator question appears only for an ordinary user; a run as root shows no box at
    // all.
    ASSERT_EQ(boxes.size(), ::geteuid() == 0 ? 0u : 1u);
    QStringList expected = {"Progressione 0%", "Progressione 5%", "Progressione 5%",
                            "Progressione 10%"};
    // Adds 16 captions, 15 to 90 in steps of 5. With the four before and the final 100% the list
    // has 21; 5% stands twice because the title is noted per call, and 95% does not occur.
    for (int percent = 15; percent <= 90; percent += 5) {
        expected.push_back(QStringLiteral("Progressione %1%").arg(percent));
    }
    expected.push_back("Progressione 100%");
    EXPECT_EQ(captions, expected) << captions.join(",").toStdString();

    const std::string program = root + "/opt/VelmoraSoftware";
    const std::string install = program + "/Ruv";
    for (const std::string& folder :
         {program + "/Vettra", install + "/System", install + "/Manuale", install + "/Esempi",
          root + "/var/opt/VelmoraSoftware/Ruv"}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    // The data folder is created but starts without any files.
    EXPECT_TRUE(fs::is_empty(root + "/var/opt/VelmoraSoftware/Ruv"));
    // Keeps the nine read, write and execute bits and drops special ones such as set-group-ID.
    auto mode = [](const std::string& path) {
        return static_cast<unsigned>(fs::status(path).permissions()) & 0777u;
    };
    EXPECT_EQ(mode(install + "/System/ruv"), 0755u);
    EXPECT_EQ(mode(program + "/Vettra/vtrl01"), 0755u);
    EXPECT_EQ(mode(install + "/System/Ruv.GRC"), 0644u);
    // The start-up units file of the medium lies in the installation folder.
    EXPECT_EQ(ScratchFolder::get(install + "/AutoLoad-Ruv.UdM"),
              ScratchFolder::get(RUV_STARTUP_UNITS));
    // The installer writes the CAD program's path with a closing zero byte, which has to be part
    // of the comparison.
    EXPECT_EQ(ScratchFolder::get(install + "/System/Ruv.Cad"),
              program + "/Vettra/vtrl01" + std::string(1, '\0'));
    // The icon and the document type: the system's as administrator, else the user's.
    const std::string data =
        ::geteuid() == 0 ? root + setup::SystemDataFolder : home + "/.local/share";
    for (const int size : setup::IconSizes) {
        const std::string icon = data + "/icons/hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/ruv.png";
        EXPECT_EQ(ScratchFolder::get(icon),
                  ScratchFolder::get(medium + "/Desktop/hicolor/" + std::to_string(size) + "x" +
                                     std::to_string(size) + "/apps/ruv.png"))
            << icon;
    }
    EXPECT_TRUE(fs::exists(data + "/icons/hicolor/scalable/apps/ruv.svg"));
    EXPECT_TRUE(fs::exists(data + "/mime/packages/ruv.xml"));
    // This file is generated by update-mime-database from the package file, so it can be expected
    // only where that tool is installed.
    if (fs::exists("/usr/bin/update-mime-database")) {
        EXPECT_TRUE(fs::exists(data + "/mime/application/x-ruv.xml"));
    }
    // Both entries start the installed program on the document, with the program's icon,
    // type and window class, and pass the desktop's own check.
    const std::string entries[] = {home + "/Desktop/Ruv.desktop",
                                   home + "/.local/share/applications/VelmoraSoftware/Ruv.desktop"};
    for (const std::string& path : entries) {
        const std::string entry = ScratchFolder::get(path);
        // The line breaks on both sides make each search match a whole line, so a longer key or
        // value does not pass.
        for (const std::string& line :
             {"\nExec=" + install + "/System/ruv %f\n", std::string("\nIcon=ruv\n"),
              std::string("\nMimeType=application/x-ruv;\n"),
              std::string("\nStartupWMClass=Ruv\n")}) {
            EXPECT_NE(entry.find(line), std::string::npos) << path << " lacks " << line;
        }
        if (fs::exists("/usr/bin/desktop-file-validate")) {
            QProcess validate;
            // Merged, so that the empty output expected below covers both channels; a warning that
            // leaves the exit code at 0 fails the test too.
            validate.setProcessChannelMode(QProcess::MergedChannels);
            validate.start("/usr/bin/desktop-file-validate", {QString::fromStdString(path)});
            ASSERT_TRUE(validate.waitForFinished(30000));
            EXPECT_EQ(validate.exitCode(), 0);
            EXPECT_EQ(validate.readAll().toStdString(), "") << path;
        }
    }

    // The installed program reads Ruv.Cad and starts the installed CAD program; without
    // Ruv.Cad it finds the CAD program where the installation put it, and names it there.
    const std::string document = SaveJobDocument(scratch.path("Trave.ruv"), [] {});
    // The order matters: the first pass uses the file the installer wrote, and the second removes
    // it.
    for (const bool pathFile : {true, false}) {
        SCOPED_TRACE(pathFile ? "with Ruv.Cad" : "without Ruv.Cad");
        if (!pathFile) {
            fs::remove(install + "/System/Ruv.Cad");
        }
        // The log and picture of the previous pass are deleted, so what is found afterwards comes
        // from this run.
        fs::remove(scratch.path("ops.log"));
        fs::remove(scratch.path("shot.png"));
        QProcess ruv;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LINEO_OP_LOG", QString::fromStdString(scratch.path("ops.log")));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/.config"));
        ruv.setProcessEnvironment(environment);
        ruv.start(QString::fromStdString(install + "/System/ruv"),
                  {"--screenshot", QString::fromStdString(scratch.path("shot.png")),
                   QString::fromStdString(document)});
        ASSERT_TRUE(ruv.waitForFinished(60000));
        const std::string err = ruv.readAllStandardError().toStdString();
        EXPECT_EQ(ruv.exitCode(), 0) << err;
        EXPECT_EQ(err.find("Impossibile avviare il CAD"), std::string::npos) << err;
        const std::string ops = ScratchFolder::get(scratch.path("ops.log"));
        ASSERT_FALSE(ops.empty());
        // Finds the start of the last line by searching back from before the closing line break.
        // For "1 x\n4 y\n", 8 characters, the search starts at 6 and finds the break at 3, so the
        // two characters from 4 on are "4 ". A log of one line has no earlier break and is read
        // from 0.
        const std::size_t last = ops.find_last_of('\n', ops.size() - 2);
        EXPECT_EQ(ops.substr(last == std::string::npos ? 0 : last + 1, 2), "4 ") << ops;
        EXPECT_TRUE(fs::exists(scratch.path("shot.png")));
        // The program can put the path back only if its folder is writable. Its own version has no
        // closing zero byte, unlike the installer's.
        if (!pathFile && ::access((install + "/System").c_str(), W_OK) == 0) {
            EXPECT_EQ(ScratchFolder::get(install + "/System/Ruv.Cad"), program + "/Vettra/vtrl01");
        }
    }
    // If the variable was not set before, it is left empty, which the XDG base directory rules
    // treat like unset.
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

} // namespace
} // namespace ruv::test
