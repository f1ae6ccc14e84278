// The command lines of the programs, run as real processes with no display (no DISPLAY, no
// QT_QPA_PLATFORM) and no channel on descriptor 3: help and version go to standard output with
// status 0; a command line refused gets one Italian line on standard error that names the
// program, and status 2, before any window is asked for or any file written.
#include "TestPaths.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts each program as a child process, captures its exit status and both output streams, and
// compares them with a table of expected answers. runProgram does the work for every test here: it
// builds the environment and argument arrays, forks, reads both pipes through readAll, and reaps
// the child. The CommandLine suite feeds it one CommandLineCase at a time, with one instantiation
// per program, while the plain tests at the end loop over the programs themselves. Each run gets a
// scratch folder of its own as working directory, so a stray file shows up as a folder that is no
// longer empty.
extern char** environ;

namespace ruv::test {
namespace {

// A default-constructed value, with status -1 and no text, is also what runProgram returns when
// its pipes cannot be made, so such a run cannot pass for a status of 0, 1 or 2.
struct ProgramRun {
    int status = -1; // the exit status, or -1 when the program did not exit (a signal)
    std::string out;
    std::string err;
};

// Reads until every write end of the pipe is closed, then closes the descriptor itself, so the
// caller must not use or close it again.
std::string readAll(int descriptor) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got > 0) {
            // Zero bytes means end of file. A read interrupted by a signal is tried again; another
            // error ends the loop and what was read so far is returned.
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(descriptor);
    return text;
}

// Runs program with arguments in folder, without a display.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder) {
    // Everything but the four display variables is passed on, so the programs still see settings
    // such as the search path and the locale of the test run.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The name is compared whole, so DISPLAY=:0 is dropped but a longer name that merely
        // begins with DISPLAY is kept. An entry without an equals sign counts as all name, because
        // substr then runs to the end.
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name != "XDG_SESSION_TYPE") {
            environment.push_back(variable);
        }
    }
    // The pointers are taken in a second loop, once the vector of strings is complete: growing it
    // would move the strings and leave earlier pointers dangling. The same holds for words and
    // argv below.
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    // execve is given no count and finds the end of each array by its null pointer.
    envp.push_back(nullptr);
    // By convention the first word is the program itself, so the arguments of a case start at
    // index 1 in the child.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int out[2];
    int err[2];
    // Close-on-exec makes the original pipe ends vanish when the program starts. The copies that
    // dup2 puts on descriptors 1 and 2 do not inherit the flag and stay open.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t child = ::fork();
    // The arrays are built before the fork, so the child makes only system calls. Descriptor 3 is
    // closed after the two dup2 calls because it may itself be one of the pipe ends; closed
    // earlier, the redirection could fail.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(3);
        // The program path is resolved after the change of folder, so a relative one would be
        // looked up in the scratch folder. If either call fails the child ends with 127, through
        // _exit so that it does not run the exit handlers or flush the buffers copied from the
        // test process.
        if (::chdir(folder.c_str()) == 0) {
            ::execve(program.c_str(), argv.data(), envp.data());
        }
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent has just closed its own write ends; with them open readAll would never see end of
    // file. Reading comes before the wait because a child blocked on a full pipe would not exit.
    ProgramRun run;
    run.out = readAll(out[0]);
    run.err = readAll(err[0]);
    int status = 0;
    // A signal to the test process can interrupt the wait, which is then repeated so that status
    // is filled in and the child is reaped.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // WEXITSTATUS has meaning only after a normal exit. A program ended by abort therefore gives
    // -1, not a number that could be mistaken for its own status.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Text without a newline is returned whole, since find then gives npos and substr stops at the
// end.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// One row of the tables below. The name becomes the last part of the test's name, so it must be
// unique within its instantiation and hold only letters, digits or underscores; the same name
// under another program is no clash.
struct CommandLineCase {
    const char* name;
    const char* program;
    // Without the program name, which runProgram puts in front.
    std::vector<std::string> arguments;
    int status;
    bool onError;          // the answer goes to standard error, else to standard output
    const char* firstLine; // of the answer
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandLineCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

// Holds no state; it only ties the one test body to the four tables.
class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersWithoutADisplay) {
    const CommandLineCase& c = GetParam();
    ScratchFolder folder;
    const ProgramRun run = runProgram(c.program, c.arguments, folder.dir());
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string& answer = c.onError ? run.err : run.out;
    EXPECT_EQ(firstLine(answer), c.firstLine) << answer;
    // The stream that does not carry the answer must be empty, so a warning printed beside a
    // correct help text fails the case.
    EXPECT_EQ(c.onError ? run.out : run.err, "");
    // The first newline must be the last byte. An empty answer would slip through here, as npos
    // equals size() - 1 when the size is 0, but the comparison of the first line has already
    // failed it.
    if (c.onError) {
        // One line.
        EXPECT_EQ(answer.find('\n'), answer.size() - 1) << answer;
    }
    // Nothing was written: no picture under another name, no profile, no temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.dir()));
}

// These paths serve both the tables and the loops at the end, and must be absolute because the
// child changes folder before it starts the program.
const char* const Ruv = RUV_PROGRAM;
const char* const Zelvano = ZELVANO_PROGRAM;
const char* const Lineo = LINEO_PROGRAM;
const char* const Drawing2Png = DRAWING2PNG_PROGRAM;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Ruv, CommandLine,
    ::testing::Values(
        CommandLineCase{"Help", Ruv, {"--help"}, 0, false,
                        "Uso: ruv [--screenshot FILE] [-p] [DOCUMENTO]"},
        CommandLineCase{"ShortHelp", Ruv, {"-h"}, 0, false,
                        "Uso: ruv [--screenshot FILE] [-p] [DOCUMENTO]"},
        CommandLineCase{"Version", Ruv, {"--version"}, 0, false, "Ruv versione 10.31"},
        CommandLineCase{"UnknownOption", Ruv, {"-V"}, 2, true,
                        "ruv: opzione sconosciuta: -V (ruv --help per l'uso)"},
        CommandLineCase{"UnknownOptionWithValue", Ruv, {"Trave.ruv", "--zoom=2"}, 2, true,
                        "ruv: opzione sconosciuta: --zoom (ruv --help per l'uso)"},
        CommandLineCase{"ScreenshotWithoutFile", Ruv, {"--screenshot"}, 2, true,
                        "ruv: manca il valore di --screenshot (ruv --help per l'uso)"},
        CommandLineCase{"ScreenshotNotPng", Ruv, {"--screenshot", "shot.jpg"}, 2, true,
                        "ruv: il file di --screenshot deve finire in .png: shot.jpg (ruv --help "
                        "per l'uso)"},
        CommandLineCase{"PrintWithoutDocument", Ruv, {"/p"}, 2, true,
                        "ruv: manca il DOCUMENTO da stampare (ruv --help per l'uso)"},
        CommandLineCase{"TwoDocuments", Ruv, {"-p", "A.ruv", "B.ruv"}, 2, true,
                        "ruv: argomento in pi\u00f9: B.ruv (ruv --help per l'uso)"},
        CommandLineCase{"ValueToAFlag", Ruv, {"--screenshot=shot.png", "--help=1", "-p"}, 2, true,
                        "ruv: l'opzione --help non vuole un valore (ruv --help per l'uso)"},
        // Last on the line it is no value missing.
        CommandLineCase{"ValueToHelpLast", Ruv, {"--help=x"}, 2, true,
                        "ruv: l'opzione --help non vuole un valore (ruv --help per l'uso)"},
        // A right command line without a display: said in one line, status 1, no core dump.
        CommandLineCase{"NoDisplay", Ruv, {"job.ruv"}, 1, true,
                        "ruv: nessuno schermo: la variabile DISPLAY non \u00e8 impostata (il "
                        "programma si avvia in una sessione grafica)"},
        CommandLineCase{"DisplayRefused", Ruv, {"-display", ":4711", "job.ruv"}, 1, true,
                        "ruv: impossibile collegarsi allo schermo \":4711\" indicato da DISPLAY"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The --root cases separate three outcomes: no value and a relative folder are refused with status
// 2, while /tmp/staging passes the parser and ends with status 1 at the missing display. Accented
// letters are compared byte for byte with what the program prints.
INSTANTIATE_TEST_SUITE_P(
    Zelvano, CommandLine,
    ::testing::Values(
        CommandLineCase{"Help", Zelvano, {"--help"}, 0, false, "Uso: zelvano [--root CARTELLA]"},
        CommandLineCase{"Version", Zelvano, {"--version"}, 0, false,
                        "Zelvano (Setup di Ruv) versione 10.31"},
        // Qt's own options are left to Qt.
        CommandLineCase{"QtOptionTaken", Zelvano, {"-platform", "offscreen", "--help"}, 0, false,
                        "Uso: zelvano [--root CARTELLA]"},
        CommandLineCase{"UnknownOption", Zelvano, {"--force"}, 2, true,
                        "zelvano: opzione sconosciuta: --force (zelvano --help per l'uso)"},
        CommandLineCase{"RootWithoutFolder", Zelvano, {"--root"}, 2, true,
                        "zelvano: manca il valore di --root (zelvano --help per l'uso)"},
        CommandLineCase{"RelativeRoot", Zelvano, {"--root", "staging"}, 2, true,
                        "zelvano: --root vuole una cartella assoluta di al pi\u00f9 120 byte in "
                        "caratteri dell'Europa occidentale: staging (zelvano --help per l'uso)"},
        CommandLineCase{"Argument", Zelvano, {"/media/cdrom"}, 2, true,
                        "zelvano: argomento in pi\u00f9: /media/cdrom (zelvano --help per l'uso)"},
        CommandLineCase{"NoDisplay", Zelvano, {"--root", "/tmp/staging"}, 1, true,
                        "zelvano: nessuno schermo: la variabile DISPLAY non \u00e8 impostata (il "
                        "programma si avvia in una sessione grafica)"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The size cases fail for different reasons: 16k is no number and 4 is below the minimum of 8.
// NoChannel gives 16000, which is in range, so the run gets past the parser and stops at
// descriptor 3, which runProgram closed in the child.
INSTANTIATE_TEST_SUITE_P(
    Lineo, CommandLine,
    ::testing::Values(
        CommandLineCase{"Help", Lineo, {"--help"}, 0, false, "Uso: lineo -XXX=SCAMBIO DIMENSIONE"},
        CommandLineCase{"Version", Lineo, {"--version"}, 0, false,
                        "Lineo (CAD di prova di Ruv) versione 10.31"},
        CommandLineCase{"UnknownOption", Lineo, {"-V"}, 2, true,
                        "lineo: opzione sconosciuta: -V (lineo --help per l'uso)"},
        CommandLineCase{"NoExchange", Lineo, {}, 2, true,
                        "lineo: manca -XXX=SCAMBIO (lineo --help per l'uso)"},
        CommandLineCase{"SizeNotANumber", Lineo, {"-XXX=RuvCad1", "16k"}, 2, true,
                        "lineo: DIMENSIONE dello scambio non valida (da 8 a 16777216 byte): 16k "
                        "(lineo --help per l'uso)"},
        // The whole command line in one argument.
        CommandLineCase{"SizeTooSmall", Lineo, {"-XXX=RuvCad1 4"}, 2, true,
                        "lineo: DIMENSIONE dello scambio non valida (da 8 a 16777216 byte): 4 "
                        "(lineo --help per l'uso)"},
        CommandLineCase{"NoChannel", Lineo, {"-XXX=RuvCad1", "16000"}, 2, true,
                        "lineo: manca il canale sul descrittore 3 (lineo si avvia solo da ruv)"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// No input file exists in the scratch folder, so the status 2 rows also show that arguments are
// judged before the input is opened; otherwise the answer would be about a file that cannot be
// read. In SizeTooSmall only 50 is out of range, 900 being between 100 and 8000, and the message
// still quotes both values.
INSTANTIATE_TEST_SUITE_P(
    Drawing2Png, CommandLine,
    ::testing::Values(
        CommandLineCase{"Help", Drawing2Png, {"--help"}, 0, false,
                        "Uso: drawing2png [--kind K] [--view X Y ZOOM] [--size L A] IN OUT.png"},
        CommandLineCase{"Version", Drawing2Png, {"--version"}, 0, false,
                        "drawing2png (Ruv) versione 10.31"},
        CommandLineCase{"UnknownOption", Drawing2Png, {"--zoom", "2", "in.dis", "out.png"}, 2,
                        true,
                        "drawing2png: opzione sconosciuta: --zoom (drawing2png --help per l'uso)"},
        CommandLineCase{"ViewNotNumbers", Drawing2Png,
                        {"--view", "x", "y", "2", "in.dis", "out.png"}, 2, true,
                        "drawing2png: --view vuole tre numeri X Y ZOOM, con ZOOM maggiore di "
                        "zero: x y 2 (drawing2png --help per l'uso)"},
        CommandLineCase{"ViewNumberWithTail", Drawing2Png,
                        {"--view", "1", "2mm", "2", "in.dis", "out.png"}, 2, true,
                        "drawing2png: --view vuole tre numeri X Y ZOOM, con ZOOM maggiore di "
                        "zero: 1 2mm 2 (drawing2png --help per l'uso)"},
        CommandLineCase{"ViewZoomZero", Drawing2Png,
                        {"--view", "1", "2", "0", "in.dis", "out.png"}, 2, true,
                        "drawing2png: --view vuole tre numeri X Y ZOOM, con ZOOM maggiore di "
                        "zero: 1 2 0 (drawing2png --help per l'uso)"},
        CommandLineCase{"SizeTooSmall", Drawing2Png,
                        {"--size", "50", "900", "in.dis", "out.png"}, 2, true,
                        "drawing2png: --size vuole due numeri interi L A da 100 a 8000: 50 900 "
                        "(drawing2png --help per l'uso)"},
        CommandLineCase{"KindNotInteger", Drawing2Png, {"--kind", "2.5", "in.dis", "out.png"}, 2,
                        true,
                        "drawing2png: --kind vuole un numero intero: 2.5 (drawing2png --help "
                        "per l'uso)"},
        CommandLineCase{"OutputNotPng", Drawing2Png, {"in.dis", "out.jpg"}, 2, true,
                        "drawing2png: il file d'uscita deve finire in .png: out.jpg "
                        "(drawing2png --help per l'uso)"},
        CommandLineCase{"OneFile", Drawing2Png, {"in.dis"}, 2, true,
                        "drawing2png: manca OUT.png (drawing2png --help per l'uso)"},
        // Negative coordinates are no options: the command line is taken, the file is missing.
        CommandLineCase{"NegativeViewTaken", Drawing2Png,
                        {"--view", "-5", "-0.5", "2", "missing.dis", "out.png"}, 1, true,
                        "drawing2png: impossibile leggere missing.dis: il file o la cartella "
                        "non esiste"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });
// clang-format on

// The helps name the exit status in the same words.
TEST(Helps, NameTheExitStatusInOneForm) {
    for (const char* program : {Ruv, Zelvano, Lineo, Drawing2Png}) {
        SCOPED_TRACE(program);
        ScratchFolder folder;
        const ProgramRun run = runProgram(program, {"--help"}, folder.dir());
        EXPECT_EQ(run.out.find("Stato d'uscita"), std::string::npos) << run.out;
    }
}

// A platform that Qt cannot start, whatever the reason Qt gives first: the program ends with
// the Italian line and status 1, not with Qt's abort.
TEST(GuiStart, APlatformThatCannotStartEndsWithStatusOne) {
    for (const char* program : {Ruv, Zelvano}) {
        SCOPED_TRACE(program);
        ScratchFolder folder;
        // The platform is named on the command line, so the expected answer is the one about Qt
        // platforms and not the missing-display line of the NoDisplay cases.
        const ProgramRun run = runProgram(program, {"-platform", "nosuchplatform"}, folder.dir());
        // An abort would end the process by a signal, which runProgram reports as -1, so this
        // comparison is what tells an orderly end from a crash.
        EXPECT_EQ(run.status, 1) << run.err;
        // The message starts with the file name of the executable, so a path ending in /ruv must
        // give a line starting with "ruv: ".
        const std::string name = std::filesystem::path(program).filename().string();
        // Only the end of the text is compared, because Qt may print messages of its own first.
        // The newline is part of the comparison, so nothing may follow the Italian line.
        EXPECT_TRUE(run.err.ends_with(name + ": impossibile avviare l'interfaccia grafica: nessuna "
                                             "piattaforma Qt utilizzabile\n"))
            << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(folder.dir()));
    }
}

} // namespace
} // namespace ruv::test
