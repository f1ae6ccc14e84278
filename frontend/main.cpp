// The main program: the Qt application, then the program's application object through its
// start-up, event loop and shutdown. "--screenshot FILE" writes a picture of the main window
// once it is on the screen, then closes the program.
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Waits until the main window is shown and exposed, grabs it and closes the program.
void scheduleScreenshot(const QString& file) {
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, file] {
        ruv::CZetApp* app = ruv::TheApp();
        ruv::CZetMainFrame* frame = app ? app->mainFrame() : nullptr;
        const bool shown = frame && frame->isVisible() && frame->windowHandle() &&
                           frame->windowHandle()->isExposed();
        // A little time after the first exposure lets the layout settle.
        if (!shown || clock->elapsed() < 700) {
            if (clock->elapsed() > 20000) {
                std::fprintf(stderr, "ruv: the main window was not shown\n");
                timer->stop();
                QCoreApplication::exit(2);
            }
            return;
        }
        timer->stop();
        delete clock;
        // On X11 the CAD windows are X windows of their own inside the frame: only the
        // screen's picture of the frame shows them; elsewhere the frame draws itself.
        QPixmap picture;
        if (QGuiApplication::platformName() == QLatin1String("xcb") && frame->screen()) {
            picture = frame->screen()->grabWindow(frame->winId());
        }
        if (picture.isNull()) {
            picture = frame->grab();
        }
        const bool saved = picture.save(file, "PNG");
        std::fprintf(saved ? stdout : stderr,
                     saved ? "ruv: screenshot %s\n" : "ruv: cannot write %s\n",
                     file.toLocal8Bit().constData());
        frame->close();
        if (!saved) {
            QCoreApplication::exit(2);
        }
    });
    timer->start();
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruv"));
    QApplication::setOrganizationName(QStringLiteral("Velmora Software"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QString screenshot;
    const qsizetype option = arguments.indexOf(QStringLiteral("--screenshot"));
    if (option >= 0) {
        if (option + 1 >= arguments.size()) {
            std::fprintf(stderr, "ruv: --screenshot needs a file name\n");
            return 2;
        }
        screenshot = QFileInfo(arguments.at(option + 1)).absoluteFilePath();
        arguments.remove(option, 2);
    }

    ruv::CRuvApp app;
    app.SetArguments(arguments);
    if (!app.InitInstance()) {
        app.DestroyMainWindow();
        app.ExitInstance();
        return 1;
    }
    if (!screenshot.isEmpty()) {
        scheduleScreenshot(screenshot);
    }
    const int loop = QApplication::exec();
    const int code = app.ExitInstance();
    return loop != 0 ? loop : code;
}
