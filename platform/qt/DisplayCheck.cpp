// The check of the display before Qt starts, and the guard over Qt's own start.
#include "platform/qt/DisplayCheck.h"

#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

#if defined(RUV_WITH_XCB)
#include <xcb/xcb.h>
#endif

namespace ruv::qt {

namespace {

// The platforms Qt tries in turn, as it chooses them: the option, the variable, else the
// session's own (a Wayland session other than GNOME's starts on Wayland, any other on X11).
QStringList chosenPlatforms(const QCommandLineParser& parser) {
    // The option wins over the variable; when the one chosen is empty, the session decides below.
    QString platform = parser.isSet(QStringLiteral("platform"))
                           ? parser.value(QStringLiteral("platform"))
                           : qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty()) {
        const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
        const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP") + QLatin1Char(' ') +
                                 qEnvironmentVariable("XDG_SESSION_DESKTOP");
        // XDG_CURRENT_DESKTOP can be a list such as "ubuntu:GNOME", hence the search inside the
        // text without regard to case; that session gets xcb.
        const bool wayland = session == QLatin1String("wayland") &&
                             !desktops.contains(QLatin1String("gnome"), Qt::CaseInsensitive);
        platform = wayland ? QStringLiteral("wayland") : QStringLiteral("xcb");
    }
    QStringList names;
    for (const QString& entry : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Drops a plug-in's arguments after the colon: "wayland;xcb:arg" gives "wayland" and
        // "xcb".
        names << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    }
    return names;
}

// Set only while a GuiStartGuard lives. It points at the caller's ProgramText, which must outlive
// the guard.
const ProgramText* guarded = nullptr;
QtMessageHandler previousHandler = nullptr;

// Everything but a fatal message under the guard is passed on to the handler installed before. A
// fatal one ends the process here with NoDisplayStatus, before Qt can abort it.
void guardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg || guarded == nullptr) {
        if (previousHandler) {
            previousHandler(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        }
        return;
    }
    // Qt has said why on the lines before.
    std::fprintf(stderr,
                 "%s: impossibile avviare l'interfaccia grafica: nessuna piattaforma Qt "
                 "utilizzabile\n",
                 guarded->name);
    // _exit skips the C library's own flushing and the static destructors, so the message is
    // pushed out first.
    std::fflush(stderr);
    ::_exit(NoDisplayStatus);
}

} // namespace

// Answers the text of the fault, or an empty string when none was found. Only a choice made up
// entirely of xcb is examined: "wayland;xcb" passes at once.
QString DisplayFault(const QCommandLineParser& parser) {
    const QStringList platforms = chosenPlatforms(parser);
    for (const QString& name : platforms) {
        if (name != QLatin1String("xcb")) {
            return {}; // another one may start
        }
    }
    if (platforms.isEmpty()) {
        return {};
    }
    const QString display = parser.isSet(QStringLiteral("display"))
                                ? parser.value(QStringLiteral("display"))
                                : qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        return QStringLiteral("nessuno schermo: la variabile DISPLAY non \u00e8 impostata (il "
                              "programma si avvia in una sessione grafica)");
    }
#if defined(RUV_WITH_XCB)
    // xcb_connect answers a connection object even on failure. The error is read before
    // xcb_disconnect releases the object, which is due in both cases.
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) {
        return QStringLiteral("impossibile collegarsi allo schermo \"%1\" indicato da DISPLAY")
            .arg(display);
    }
#endif
    // In a build without RUV_WITH_XCB, a display name that is not empty is enough to get here.
    return {};
}

// -1 tells the caller to go on; any other answer is the exit status.
int RefuseWithoutDisplay(const QCommandLineParser& parser, const ProgramText& program) {
    const QString fault = DisplayFault(parser);
    if (fault.isEmpty()) {
        return -1;
    }
    std::fprintf(stderr, "%s: %s\n", program.name, fault.toLocal8Bit().constData());
    return NoDisplayStatus;
}

GuiStartGuard::GuiStartGuard(const ProgramText& program) {
    // Set before the handler goes in, so that the first message already finds it. Both variables
    // are shared by the file, so only one guard may exist at a time.
    guarded = &program;
    previousHandler = qInstallMessageHandler(guardHandler);
}

GuiStartGuard::~GuiStartGuard() {
    // The old handler returns first; only then are the variables that guardHandler reads cleared.
    qInstallMessageHandler(previousHandler);
    guarded = nullptr;
    previousHandler = nullptr;
}

} // namespace ruv::qt
