// Whether the windowing system Qt is to start on can be reached, asked before the application
// object is made: Qt ends a program that cannot reach its display with an English message and
// a core dump. A program without a display says so in one Italian line instead and ends with
// NoDisplayStatus.
#pragma once

#include "platform/qt/ProgramOptions.h"

#include <QCommandLineParser>
#include <QString>

namespace ruv::qt {

// The status of a program that found no display to show its windows on.
inline constexpr int NoDisplayStatus = 1;

// Why the platform that Qt would choose (the -platform and -display options of parser, as
// ReadCommandLine added them, else QT_QPA_PLATFORM and DISPLAY) cannot start; empty when it
// can, or when it is one whose start cannot be told beforehand.
QString DisplayFault(const QCommandLineParser& parser);

// Says the fault of DisplayFault on standard error and answers NoDisplayStatus; -1 when there
// is none.
int RefuseWithoutDisplay(const QCommandLineParser& parser, const ProgramText& program);

// Held while the application object is made: a fatal message of Qt's (no platform plugin could
// start) ends the program with one Italian line and NoDisplayStatus instead of an abort.
class GuiStartGuard {
public:
    explicit GuiStartGuard(const ProgramText& program);
    ~GuiStartGuard();
    GuiStartGuard(const GuiStartGuard&) = delete;
    GuiStartGuard& operator=(const GuiStartGuard&) = delete;
};

} // namespace ruv::qt
