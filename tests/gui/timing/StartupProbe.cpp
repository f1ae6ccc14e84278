// The start-up probe of ruv_click_timing: starts as the program's main does (application,
// names, translations, the program object and its start-up, the event loop), with the real
// CAD link to the stand-in CAD program named in the given folder, prints on standard output a
// mark "mark NAME NS" (monotonic clock) at each step up to the first frame of the main window
// painted, and then closes as the program does.
// Usage: ruv_startup_probe CADFOLDER [DOCUMENT]
#include "frontend/RunningCadLink.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

void mark(const char* name) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    std::printf("mark %s %lld\n", name,
                static_cast<long long>(t.tv_sec) * 1000000000LL +
                    static_cast<long long>(t.tv_nsec));
    std::fflush(stdout);
}

class TimedLaunchLink : public ruv::RunningCadLink {
public:
    using RunningCadLink::RunningCadLink;
    void BeginLaunch(int32_t owner, const std::string& document, int32_t windows) override {
        mark("CAD launch begun");
        RunningCadLink::BeginLaunch(owner, document, windows);
    }
    void Launch(int32_t owner, const std::string& document, int32_t windows) override {
        mark("CAD waited for");
        RunningCadLink::Launch(owner, document, windows);
        mark("CAD launch returned");
    }

protected:
    // The ops of the start-up, each when answered, until both the start-up and the first frame
    // are over.
    int32_t Deliver(const Message& message) override {
        const int32_t answer = RunningCadLink::Deliver(message);
        if (!firstFrameDone || !startupOver) {
            const std::string name = "CAD op " + std::to_string(message.op);
            mark(name.c_str());
        }
        return answer;
    }

public:
    static inline bool firstFrameDone = false;
    static inline bool startupOver = false;
};

// The first frame: the main frame painted and its window exposed, once the event that
// completed both has been handled. On X11 a window is exposed only once the window manager
// has mapped it, which may come after the first paint.
class ProbeApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        // The frame is known by its class: it paints before the application holds it.
        if (event->type() == QEvent::Paint && !painted_) {
            if (auto* painted = dynamic_cast<ruv::CZetMainFrame*>(receiver)) {
                frame_ = painted;
                painted_ = true;
            }
        }
        ruv::CZetMainFrame* frame = frame_;
        const bool answer = QApplication::notify(receiver, event);
        if (painted_ && !done_ && frame && frame->windowHandle() &&
            receiver == frame->windowHandle() && frame->windowHandle()->isExposed()) {
            done_ = true;
            mark("first frame");
            TimedLaunchLink::firstFrameDone = true;
            if (TimedLaunchLink::startupOver) {
                CloseLater(frame);
            }
        }
        return answer;
    }

private:
public:
    // The frame is closed, as a user would close it, once the start-up is over (the first
    // frame may come while it still runs).
    static void CloseLater(ruv::CZetMainFrame* frame) {
        QTimer::singleShot(0, frame, [frame] { frame->close(); });
    }
    ruv::CZetMainFrame* frame_ = nullptr;
    bool painted_ = false;
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
    mark("main");
    ::alarm(60);
    if (argc < 2) {
        std::fputs("usage: ruv_startup_probe CADFOLDER [DOCUMENT]\n", stderr);
        return 2;
    }
    ProbeApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruv"));
    QApplication::setOrganizationName(QStringLiteral("Velmora Software"));
    ruv::LoadQtTranslations();
    mark("application made");

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const std::string cadFolder = arguments.takeFirst().toStdString() + "/";
    ruv::CRuvApp app;
    app.SetCadLink(std::make_unique<TimedLaunchLink>(cadFolder));
    app.SetArguments(arguments);
    mark("start-up begun");
    const bool started = app.InitInstance();
    mark("start-up returned");
    TimedLaunchLink::startupOver = true;
    if (TimedLaunchLink::firstFrameDone && qapp.frame_ != nullptr) {
        ProbeApplication::CloseLater(qapp.frame_);
    }
    if (!started) {
        app.DestroyMainWindow();
        app.ExitInstance();
        return 1;
    }
    const int loop = QApplication::exec();
    const int code = app.ExitInstance();
    return loop != 0 ? loop : code;
}
