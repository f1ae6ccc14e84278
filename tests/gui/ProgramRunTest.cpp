// The program itself, started as a user starts it, in an installation tree of its own: the
// screenshot run ends, answering each box that start-up can meet on standard error, with the
// status that says whether the main window was shown; --help and --version need no display.
#include "TestPaths.h"
#include "core/StartUp.h"
#include "platform/posix/DocumentLock.h"
#include "tests/support/JobDocument.h"
#include "tests/support/Joined.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ruv::test {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    bool crashed = false;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            c = c == '/' ? '_' : c;
        }
        root = Joined(RUV_GUI_TEST_ROOT, "/runs/", name);
        fs::remove_all(root);
        fs::create_directories(root + "/Ruv/System");
        fs::create_directories(root + "/Ruv/Esempi");
        fs::create_directories(root + "/config");
        fs::create_directories(root + "/tmp");
        program = root + "/Ruv/System/ruv";
        fs::copy_file(RUV_PROGRAM, program);
        fs::copy_file(RUV_GUI_TEST_ROOT "/Ruv/System/Ruv.GRC", root + "/Ruv/System/Ruv.GRC");
        namesCad(LINEO_EXECUTABLE);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void namesCad(const std::string& path) {
        std::ofstream(root + "/Ruv/System/Ruv.CAD", std::ios::binary) << path;
    }
    QProcessEnvironment environmentOfRun() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           QString::fromStdString(root) + QStringLiteral("/config"));
        environment.insert(QStringLiteral("TMPDIR"),
                           QString::fromStdString(root) + QStringLiteral("/tmp"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("LINEO_OP_LOG"));
        environment.remove(QStringLiteral("LINEO_TEST_MODE"));
        return environment;
    }
    RunResult run(const QStringList& arguments, const QString& lineoMode = QString(),
                  bool sessionRuntimeFolder = true) {
        QProcessEnvironment environment = environmentOfRun();
        if (!sessionRuntimeFolder) {
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR")); // as under sudo or su
        }
        if (!lineoMode.isEmpty()) {
            environment.insert(QStringLiteral("LINEO_TEST_MODE"), lineoMode);
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(root));
        QElapsedTimer clock;
        clock.start();
        process.start(QString::fromStdString(program), arguments);
        RunResult result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        result.elapsedMs = clock.elapsed();
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.status = process.exitCode();
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }
    QString path(const std::string& name) const {
        return QString::fromStdString(root + "/" + name);
    }

    std::string root;
    std::string program;
};

TEST_F(ProgramRun, HelpAndVersionPrintWithoutADisplay) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // Qt would find no display
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(program), {QString::fromUtf8(option)});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QString::fromUtf8(option) == QStringLiteral("--help")
                                       ? QStringLiteral("Uso: ruv ")
                                       : QStringLiteral("Ruv versione 10.31")))
            << out.toStdString();
    }
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shared objects a process has mapped.
std::vector<std::string> sharedObjectsOf(qint64 pid) {
    std::vector<std::string> names;
    std::istringstream maps(fileText("/proc/" + std::to_string(pid) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find("/dev/shm/");
        if (at != std::string::npos &&
            std::find(names.begin(), names.end(), line.substr(at)) == names.end()) {
            names.push_back(line.substr(at));
        }
    }
    return names;
}

TEST_F(ProgramRun, StopSignalClosesTheProgramAndLeavesNothingBehind) {
    const std::string ops = root + "/ops.log";
    QProcess process;
    QProcessEnvironment environment = environmentOfRun();
    environment.insert(QStringLiteral("LINEO_OP_LOG"), QString::fromStdString(ops));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program), {});
    ASSERT_TRUE(process.waitForStarted());
    // Up once the first document has handed its drawing data to the CAD program.
    QElapsedTimer clock;
    clock.start();
    while (fileText(ops).find("9 0") == std::string::npos && clock.elapsed() < 30000) {
        process.waitForFinished(50);
    }
    ASSERT_NE(fileText(ops).find("202 0"), std::string::npos);
    const std::vector<std::string> objects = sharedObjectsOf(process.processId());
    ASSERT_EQ(objects.size(), 2u); // the exchange and its mutex
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(root + "/tmp")) {
        folders.push_back(entry.path().string());
    }
    ASSERT_EQ(folders.size(), 1u);

    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
    for (const std::string& object : objects) {
        EXPECT_FALSE(fs::exists(object)) << object;
    }
    EXPECT_FALSE(fs::exists(folders.front()));
    EXPECT_NE(fileText(ops).find("\n4 0\n"), std::string::npos); // the CAD program was closed
    const std::string profile = fileText(root + "/config/Velmora Software/Ruv.ini");
    EXPECT_NE(profile.find("[MainZet]"), std::string::npos) << profile;
}

// Starts the program with ARGUMENTS, waits until it has told the CAD program of a modal run
// (MARK in the op log OPS), stops it with SIGTERM there and checks that it ends as a stop ends
// it elsewhere: status 128 + N, its shared memory and temporary folder gone, the CAD program
// told to close.
void stopDuringAModalRun(const std::string& program, const std::string& root,
                         QProcessEnvironment environment, const QStringList& arguments,
                         const std::string& mark) {
    const std::string ops = root + "/ops.log";
    QProcess process;
    environment.insert(QStringLiteral("LINEO_OP_LOG"), QString::fromStdString(ops));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program), arguments);
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (fileText(ops).find(mark) == std::string::npos && clock.elapsed() < 30000 &&
           process.state() == QProcess::Running) {
        process.waitForFinished(50);
    }
    ASSERT_NE(fileText(ops).find(mark), std::string::npos) << fileText(ops);
    const std::vector<std::string> objects = sharedObjectsOf(process.processId());
    ASSERT_EQ(objects.size(), 2u);
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(root + "/tmp")) {
        folders.push_back(entry.path().string());
    }
    ASSERT_EQ(folders.size(), 1u);

    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    const bool ended = process.waitForFinished(30000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM)
        << QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
    for (const std::string& object : objects) {
        EXPECT_FALSE(fs::exists(object)) << object;
    }
    EXPECT_FALSE(fs::exists(folders.front()));
    EXPECT_NE(fileText(ops).find("\n4 0\n"), std::string::npos); // the CAD program was closed
}

// A stop while a box of the start-up waits for its answer ("ruv ''": the empty name cannot be
// opened) ends the program there, with nothing left behind; it does not go on into an event
// loop that nobody sees.
TEST_F(ProgramRun, StopSignalDuringAStartUpBoxEndsTheProgram) {
    // The box runs inside the modal bracket: the CAD program is told (op 6) once it is up.
    stopDuringAModalRun(program, root, environmentOfRun(), {QString()}, "\n6 0\n");
}

// A stop while a parameter page waits for its answer (the first page of the print selection
// that "ruv -p" shows) ends the program as a stop ends it elsewhere: status 128 + N, nothing
// left behind.
TEST_F(ProgramRun, StopSignalDuringAParameterPageEndsTheProgram) {
    const std::string document = root + "/Trave.ruv";
    fs::copy_file(RUV_EXAMPLES_DIR "/Trave due campate.ruv", document);
    // The page runs inside the modal bracket: the CAD program is told (op 6, for the window
    // the page belongs to).
    stopDuringAModalRun(program, root, environmentOfRun(),
                        {QStringLiteral("-p"), QString::fromStdString(document)}, "\n6 ");
}

// The shell's print of a document ends with status 0 only when its pages were printed: the
// selection wizard cancelled (as a screenshot run cancels every dialog) prints nothing and is
// no success. Qt's English complaint of a printer that did not open never shows.
TEST_F(ProgramRun, NoRuntimeFolderOfTheSessionIsNoNoticeOnTheTerminal) {
    // Qt would say in English at every start that XDG_RUNTIME_DIR is not set; the program
    // names the folder Qt would take, private to the user, and the CAD program inherits it.
    const RunResult result =
        run({QStringLiteral("--screenshot"), path("shot.png")}, QString(), false);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        << result.err.toStdString();
    const std::string runtime = root + "/tmp/runtime-" + posix::CurrentUserName();
    EXPECT_TRUE(fs::is_directory(runtime));
    EXPECT_EQ(static_cast<unsigned>(fs::status(runtime).permissions()) & 0777u, 0700u);
}

// A picture that cannot be written is a failure of the run, not of its command line: status 1
// and the cause.
TEST_F(ProgramRun, AScreenshotThatCannotBeWrittenSaysWhyWithStatusOne) {
    const QString shot = path("missing/shot.png");
    const RunResult result = run({QStringLiteral("--screenshot"), shot});
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.status, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("ruv: impossibile scrivere ") + shot +
                                    QStringLiteral(": il file o la cartella non esiste\n")))
        << result.err.toStdString();
    EXPECT_FALSE(fs::exists(root + "/missing"));
}

TEST_F(ProgramRun, ShellPrintThatPrintsNothingEndsWithStatusOne) {
    const QString document = path("Trave.ruv");
    fs::copy_file(RUV_EXAMPLES_DIR "/Trave due campate.ruv", document.toStdString());
    const RunResult result =
        run({QStringLiteral("--screenshot"), path("shot.png"), QStringLiteral("-p"), document});
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.status, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("annullata"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("ruv: nessuna pagina stampata\n")))
        << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("QPainter"))) << result.err.toStdString();
    EXPECT_FALSE(fs::exists(root + "/shot.png"));
}

// Two programs on one document: the second is told who has it and opens it read-only. The
// first, stopped after a cleaner removed its temporary folder, still ends as "Esci" does and
// takes its lock with it; a lock left by a program that has gone is taken over without a word.
TEST_F(ProgramRun, ASecondProgramOnADocumentIsToldWhoHasItAndOpensItReadOnly) {
    InitProgramFrom(0, "/dev/null/Ruv/System/ruv");
    SaveJobDocument(root + "/Trave.ruv", [] {});
    const std::string lock = root + "/.Trave.ruv.Lock";
    const std::string ops = root + "/ops.log";
    QProcess first;
    QProcessEnvironment environment = environmentOfRun();
    environment.insert(QStringLiteral("LINEO_OP_LOG"), QString::fromStdString(ops));
    first.setProcessEnvironment(environment);
    first.setWorkingDirectory(QString::fromStdString(root));
    first.start(QString::fromStdString(program), {path("Trave.ruv")});
    ASSERT_TRUE(first.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (fileText(ops).find("9 0") == std::string::npos && clock.elapsed() < 30000) {
        first.waitForFinished(50);
    }
    const std::string firstPid = std::to_string(first.processId());
    ASSERT_NE(fileText(lock).find("\npid=" + firstPid + "\n"), std::string::npos) << fileText(lock);

    const RunResult second =
        run({QStringLiteral("--screenshot"), path("shot.png"), path("Trave.ruv")});
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(
        QStringLiteral("Il file \"Trave.ruv\" \u00e8 gi\u00e0 aperto da %1 sul computer %2 "
                       "(processo %3).\n\nAprirlo in sola lettura?")
            .arg(QString::fromStdString(posix::CurrentUserName()),
                 QString::fromStdString(posix::CurrentHostName()),
                 QString::fromStdString(firstPid))))
        << second.err.toStdString();
    EXPECT_NE(fileText(lock).find("\npid=" + firstPid + "\n"), std::string::npos);

    for (const auto& entry : fs::directory_iterator(root + "/tmp")) {
        fs::remove_all(entry.path());
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 128 + SIGTERM) << first.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(lock));

    // A program that has gone: a pid that no process has now.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    ScratchFolder::put(lock, "ruv-lock\nuser=anna\nhost=" + posix::CurrentHostName() +
                                 "\npid=" + std::to_string(gone) + "\nstart=1\n");
    const RunResult third =
        run({QStringLiteral("--screenshot"), path("shot.png"), path("Trave.ruv")});
    EXPECT_EQ(third.status, 0) << third.err.toStdString();
    EXPECT_FALSE(third.err.contains(QStringLiteral("aperto da"))) << third.err.toStdString();
    EXPECT_FALSE(fs::exists(lock));
}

// What a screenshot run meets at start-up, and how it ends.
struct StartupCase {
    const char* name;
    // The document named on the command line ("" none), made by make before the run.
    const char* document;
    void (*make)(const std::string& path);
    const char* lineoMode; // LINEO_TEST_MODE, or ""
    bool cadMissing;       // "Ruv.CAD" names a program that does not exist
    const char* said;      // what standard error must hold ("" nothing asked)
    bool shown;            // the main window was shown: screenshot written, status 0
};

void PrintTo(const StartupCase& c, std::ostream* out) {
    *out << c.name;
}

void nothing(const std::string&) {}
void damaged(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "not a document of this program";
}
void folder(const std::string& path) {
    fs::create_directories(path);
}
void fifo(const std::string& path) {
    ::mkfifo(path.c_str(), 0600);
}

class ScreenshotRun : public ProgramRun, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(ScreenshotRun, EveryBoxIsAnsweredAndTheRunEnds) {
    const StartupCase& c = GetParam();
    if (c.cadMissing) {
        namesCad(root + "/no-such-cad");
    }
    QStringList arguments{QStringLiteral("--screenshot"), path("shot.png")};
    QString document;
    if (*c.document != '\0') {
        document = path(c.document);
        c.make(document.toStdString());
        arguments << document;
    }
    const RunResult result = run(arguments, QString::fromUtf8(c.lineoMode));
    const QString said = QString::fromUtf8(c.said).arg(document);
    EXPECT_FALSE(result.crashed);
    EXPECT_LT(result.elapsedMs, 60000);
    EXPECT_TRUE(result.err.contains(said)) << result.err.toStdString();
    // One prefix: the program's name, not also the box's title that repeats it.
    EXPECT_FALSE(result.err.contains(QStringLiteral("ruv: Ruv: "))) << result.err.toStdString();
    if (*c.said == '\0') {
        EXPECT_FALSE(result.err.contains(QStringLiteral("ruv: "))) << result.err.toStdString();
    }
    EXPECT_EQ(result.status == 0, c.shown) << result.status << "\n" << result.err.toStdString();
    EXPECT_EQ(fs::exists(root + "/shot.png"), c.shown);
    EXPECT_EQ(result.out.contains(QStringLiteral("ruv: immagine scritta in ")), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, ScreenshotRun,
    ::testing::Values(
        StartupCase{"Plain", "", nothing, "", false, "", true},
        StartupCase{"CadMissing", "", nothing, "", true,
                    "ruv: ATTENZIONE! Impossibile avviare il CAD. Errore N. 00000002", true},
        StartupCase{"StartupDocumentRefused", "", nothing, "refuse-startup", false,
                    "ATTENZIONE! Impossibile aprire il documento di inizializzazione", false},
        StartupCase{"DamagedDocument", "Trave.ruv", damaged, "", false, "File incompatibile.",
                    false},
        StartupCase{"NameTheCodePageCannotSpell", "\u0422\u0440\u0430\u0432\u0430.ruv", damaged, "",
                    false, "Il nome \"%1\" contiene caratteri", false},
        StartupCase{"MissingDocument", "Assente.ruv", nothing, "", false,
                    "ruv: ATTENZIONE! Impossibile aprire il file \"%1\".", true},
        StartupCase{"FolderAsDocument", "Cartella", folder, "", false,
                    "ATTENZIONE! Impossibile aprire il file \"%1\".", true},
        StartupCase{"FifoAsDocument", "Coda", fifo, "", false,
                    "ATTENZIONE! Impossibile aprire il file \"%1\".", true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace ruv::test
