// The main program: the Qt application, then the program's application object through its
// start-up, event loop and shutdown. The command line is read before any window is made, so
// that "--help", "--version" and a refusal need no display, and a missing display is said in one
// line (status 1) before Qt would abort on it. "--screenshot FILE" writes a picture of
// the main window once it is on the screen, then closes the program; in that mode nobody is there
// to answer, so every box is answered with its default button (its text goes to standard error),
// every dialog is cancelled, and the run ends within a bounded time.
#include "frontend/FrontTexts.h"
#include "frontend/Icons.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"
#include "platform/posix/ProcessIdentity.h"
#include "platform/posix/TempFolder.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/Modal.h"
#include "platform/qt/PngFile.h"
#include "platform/qt/ProgramOptions.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* Usage =
    "Uso: ruv [--screenshot FILE] [-p] [DOCUMENTO]\n"
    "Analisi e progetto di travi continue in cemento armato.\n"
    "\n"
    "  DOCUMENTO          il documento (.ruv) da aprire all'avvio\n"
    "  -p, /p             mostra la selezione di stampa, stampa DOCUMENTO sulla stampante\n"
    "                     predefinita, poi termina\n"
    "  --screenshot FILE  scrive in FILE (PNG) un'immagine della finestra principale appena\n"
    "                     mostrata, poi termina\n"
    "  -h, --help         mostra questo aiuto e termina\n"
    "  --version          mostra la versione e termina\n"
    "\n"
    "Valgono anche le opzioni di Qt, come -platform NOME.\n";
constexpr ruv::qt::ProgramText Program{"ruv", Usage, ruv::fronttexts::AboutVersion};

// How long the main window may take to appear, and how long it is left to settle after.
constexpr int SettleMs = 700;
constexpr int ShowLimitMs = 20000;
// The whole screenshot run, whatever blocks it (a wait outside the event loop included).
constexpr auto RunLimit = std::chrono::seconds(90);
constexpr int NotShownStatus = 2;
constexpr int NotWrittenStatus = 1; // the window was shown, its picture could not be written
constexpr int RunLimitStatus = 3;

bool shotWritten = false;
// The exit status of a stop signal taken, 0 while none came.
int stoppedWith = 0;

// Ends the process when the screenshot run has not finished in time. A last resort: the
// left-overs of the run are removed by the next start.
class RunWatchdog {
public:
    RunWatchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, RunLimit, [this] { return finished_; })) {
                  static const char text[] =
                      "ruv: l'esecuzione con --screenshot non è finita in tempo\n";
                  [[maybe_unused]] const ssize_t ignored = ::write(2, text, sizeof text - 1);
                  ::_exit(RunLimitStatus);
              }
          }) {}
    ~RunWatchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    RunWatchdog(const RunWatchdog&) = delete;
    RunWatchdog& operator=(const RunWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Nobody answers in a screenshot run: boxes take their default button and say what they said
// on standard error; dialogs and file dialogs are cancelled.
void answerEverythingByDefault() {
    ruv::qt::SetMessageBoxResponder([](const ruv::qt::MessageBoxRequest& request) {
        // The program's own name as a box's title would say it twice after "ruv: ".
        const ruv::CZetApp* app = ruv::TheApp();
        const bool titled =
            !request.caption.isEmpty() && (app == nullptr || request.caption != app->appName());
        std::fprintf(stderr, "ruv: %s%s%s\n",
                     titled ? request.caption.toLocal8Bit().constData() : "", titled ? ": " : "",
                     request.text.toLocal8Bit().constData());
        return ruv::qt::DefaultAnswer(request.type);
    });
    ruv::qt::SetDialogResponder([](QDialog& dialog) {
        std::fprintf(stderr, "ruv: finestra \"%s\" annullata\n",
                     dialog.windowTitle().toLocal8Bit().constData());
        return int(QDialog::Rejected);
    });
    ruv::qt::SetFileDialogResponder([](const ruv::qt::FileDialogRequest&) { return QString(); });
}

// Waits until the main window is shown and exposed, grabs it and closes the program. Started
// before the start-up, so that it also runs in the event loops of the start-up itself.
void scheduleScreenshot(const QString& file) {
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* exposedAt = new qint64(-1);
    auto* timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, exposedAt, file] {
        ruv::CZetApp* app = ruv::TheApp();
        ruv::CZetMainFrame* frame = app ? app->mainFrame() : nullptr;
        const bool shown = frame && !frame->IsDestroyed() && frame->isVisible() &&
                           frame->windowHandle() && frame->windowHandle()->isExposed();
        if (shown && *exposedAt < 0) {
            *exposedAt = clock->elapsed();
        }
        // A little time after the first exposure lets the layout settle.
        if (!shown || clock->elapsed() - *exposedAt < SettleMs) {
            if (clock->elapsed() > ShowLimitMs) {
                std::fprintf(stderr, "ruv: la finestra principale non è stata mostrata\n");
                timer->stop();
                QCoreApplication::exit(NotShownStatus);
            }
            return;
        }
        timer->stop();
        // On X11 the CAD windows are X windows of their own inside the frame: only the
        // screen's picture of the frame shows them; elsewhere the frame draws itself.
        QPixmap picture;
        if (QGuiApplication::platformName() == QLatin1String("xcb") && frame->screen()) {
            picture = frame->screen()->grabWindow(frame->winId());
        }
        if (picture.isNull()) {
            picture = frame->grab();
        }
        const std::string cause = ruv::qt::WritePng(picture.toImage(), file);
        shotWritten = cause.empty();
        if (shotWritten) {
            std::printf("ruv: immagine scritta in %s\n", file.toLocal8Bit().constData());
        } else {
            std::fprintf(stderr, "ruv: impossibile scrivere %s: %s\n",
                         file.toLocal8Bit().constData(), cause.c_str());
        }
        std::fflush(stdout);
        frame->close();
        if (!shotWritten) {
            QCoreApplication::exit(NotWrittenStatus);
        }
    });
    timer->start();
}

// Ends the program's event loop with code once one runs (a stop during the start-up waits
// for it).
void exitWhenLooping(int code) {
    QTimer::singleShot(0, qApp, [code] {
        if (QThread::currentThread()->loopLevel() > 0) {
            QCoreApplication::exit(code);
        } else {
            exitWhenLooping(code);
        }
    });
}

// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a logout or a lost terminal) close the program
// as its Esci does, without the save question that nobody may be there to answer: the CAD
// program is told to close, the profile is written, the temporary files go.
void closeOnStopSignals(int descriptor) {
    if (descriptor < 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        const int signal = ruv::posix::TakeStopSignal();
        if (signal == 0) {
            return;
        }
        std::fprintf(stderr, "ruv: terminato dal segnale %d\n", signal);
        stoppedWith = 128 + signal;
        if (ruv::CZetApp* app = ruv::TheApp()) {
            app->DestroyMainWindow();
        }
        // Ends the loop of a box or dialog of the start-up as well; main then does not
        // start its own loop, which would wait for ever behind a window no longer shown.
        exitWhenLooping(stoppedWith);
    });
}

// What the command line asks for.
struct CommandLine {
    QString screenshot; // absolute; empty when not asked for
    QStringList shell;  // for the application object: "-p" and the document
};

// Reads the command line into line; answers -1 to go on, else the status to end with.
int readCommandLine(QStringList arguments, CommandLine& line) {
    // The shell's print command is also written "/p".
    for (qsizetype i = 1; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        if (arguments.at(i) == QLatin1String("/p")) {
            arguments[i] = QStringLiteral("-p");
        }
    }
    QCommandLineParser parser;
    const QCommandLineOption print(QStringLiteral("p"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(),
                                        QStringLiteral("FILE"));
    parser.addOption(print);
    parser.addOption(screenshot);
    if (const int status = ruv::qt::ReadCommandLine(parser, arguments, Program); status >= 0) {
        return status;
    }
    if (const int status = ruv::qt::RefuseExtraArguments(parser, 1, Program); status >= 0) {
        return status;
    }
    const QStringList documents = parser.positionalArguments();
    if (parser.isSet(print) && documents.isEmpty()) {
        return ruv::qt::RefuseCommandLine(Program,
                                          QStringLiteral("manca il DOCUMENTO da stampare"));
    }
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // The picture is always written as PNG.
        if (!file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
            return ruv::qt::RefuseCommandLine(
                Program, QStringLiteral("il file di --screenshot deve finire in .png: ") + file);
        }
        line.screenshot = QFileInfo(file).absoluteFilePath();
    }
    if (parser.isSet(print)) {
        line.shell << QStringLiteral("-p");
    }
    for (const QString& document : documents) {
        // A name that begins with a dash (given after "--") is no option further on.
        line.shell << (document.startsWith(QLatin1Char('-'))
                           ? QFileInfo(document).absoluteFilePath()
                           : document);
    }
    // Last: a command line refused says so even without a display.
    return ruv::qt::RefuseWithoutDisplay(parser, Program);
}

} // namespace

int main(int argc, char** argv) {
    // First of all, so that a stop at any moment is a normal close.
    const int stopSignals = ruv::posix::WatchStopSignals();
    // Before Qt, which would need a display even to print.
    CommandLine line;
    if (const int status = readCommandLine(ruv::qt::ArgumentList(argc, argv), line); status >= 0) {
        return status;
    }

    ruv::posix::ProvideRuntimeFolder();
    std::optional<ruv::qt::GuiStartGuard> guard(std::in_place, Program);
    QApplication qapp(argc, argv);
    guard.reset();
    QApplication::setApplicationName(QStringLiteral("Ruv"));
    QApplication::setOrganizationName(QStringLiteral("Velmora Software"));
    // Every window of the program (dialogs, viewers, the preview) shows the program's icon.
    QApplication::setWindowIcon(ruv::ProgramIcon());
    ruv::LoadQtTranslations();
    closeOnStopSignals(stopSignals);

    const QString& screenshot = line.screenshot;
    std::unique_ptr<RunWatchdog> watchdog;
    if (!screenshot.isEmpty()) {
        watchdog = std::make_unique<RunWatchdog>();
        answerEverythingByDefault();
    }

    ruv::CRuvApp app;
    app.SetArguments(line.shell);
    if (!screenshot.isEmpty()) {
        scheduleScreenshot(screenshot);
    }
    const bool started = app.InitInstance();
    if (!started || stoppedWith != 0) {
        app.DestroyMainWindow();
        app.ExitInstance();
        return stoppedWith != 0 ? stoppedWith : app.shellStatus();
    }
    const int loop = QApplication::exec();
    const int code = app.ExitInstance();
    if (!screenshot.isEmpty() && !shotWritten) {
        return loop != 0 ? loop : NotShownStatus;
    }
    return loop != 0 ? loop : code;
}
