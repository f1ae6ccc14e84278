// The command line of the programs, read with QCommandLineParser before Qt's application
// object exists, so that --help, --version and a refusal need no display. Every program
// answers -h/--help and --version on standard output with status 0, and refuses a wrong
// command line with one line on standard error, in Italian, and status 2. Options are single
// words whatever their dashes ("-platform", "--help", "-XXX=name"), as Qt's own are.
// Header only: the CAD stand-in and the render tool link no more of Qt than the Gui module.
#pragma once

#include "platform/posix/CommandLineWords.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <initializer_list>

namespace ruv::qt {

// The status of a command line refused.
inline constexpr int CommandLineStatus = posix::commandline::RefusedStatus;

// What a program says of itself: its name in its messages, its whole usage text (ended by a
// new line) and its version line.
struct ProgramText {
    const char* name;
    const char* usage;
    const char* version;
};

// Says why the command line is refused, on one line of standard error; answers the status.
inline int RefuseCommandLine(const ProgramText& program, const QString& why) {
    return posix::commandline::Refuse(program.name, why.toStdString());
}

// The arguments as the system gave them, program name first.
inline QStringList ArgumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
    }
    return arguments;
}

namespace detail {

// The argument as typed (dashes, no value) that names option, before any "--".
inline QString Spelled(const QString& option, const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            break;
        }
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        QString name = typed;
        while (name.startsWith(QLatin1Char('-'))) {
            name.remove(0, 1);
        }
        if (typed.startsWith(QLatin1Char('-')) && name == option) {
            return typed;
        }
    }
    return QLatin1Char('-') + option;
}

// Why QCommandLineParser refused arguments: it refuses only an unknown option, a value given
// to an option that takes none, and a value missing after the last argument. Parses again to
// tell the last two apart; a value given is looked for first, since "--help=x" as the last
// argument also reads as an option whose value is missing.
inline QString ParseFault(QCommandLineParser& parser, const QStringList& arguments) {
    namespace words = posix::commandline;
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        return QString::fromStdString(
            words::UnknownOption(Spelled(unknown.first(), arguments).toStdString()));
    }
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--")) {
            break;
        }
        if (argument.startsWith(QLatin1Char('-')) && argument.contains(QLatin1Char('=')) &&
            !parser.parse({arguments.first(), argument})) {
            return QString::fromStdString(
                words::ValueNotWanted(argument.section(QLatin1Char('='), 0, 0).toStdString()));
        }
    }
    if (arguments.size() > 1 && parser.parse(arguments.mid(0, arguments.size() - 1))) {
        return QString::fromStdString(words::MissingValue(arguments.last().toStdString()));
    }
    return QStringLiteral("riga di comando non valida");
}

} // namespace detail

// Qt's own options, which the application object takes out of the command line after this
// read: accepted here, and not listed in the usage.
inline void AddQtOptions(QCommandLineParser& parser) {
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle",
                             "title", "display", "name", "session", "style", "stylesheet"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("x"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Reads arguments (program name first) into parser, which holds the program's own options;
// -h/--help, --version and Qt's options are added here. Answers -1 when the program goes on
// with what parser holds, else the status to end with: 0 once the usage or the version is
// printed, CommandLineStatus once the refusal is said.
inline int ReadCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                           const ProgramText& program) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    AddQtOptions(parser);
    if (!parser.parse(arguments)) {
        return RefuseCommandLine(program, detail::ParseFault(parser, arguments));
    }
    if (parser.isSet(help)) {
        std::fputs(program.usage, stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s\n", program.version);
        return 0;
    }
    return -1;
}

// The refusal of the first positional argument beyond the count the program takes, or -1.
inline int RefuseExtraArguments(const QCommandLineParser& parser, qsizetype count,
                                const ProgramText& program) {
    const QStringList positional = parser.positionalArguments();
    if (positional.size() <= count) {
        return -1;
    }
    return RefuseCommandLine(program, QString::fromStdString(posix::commandline::ExtraArgument(
                                          positional.at(count).toStdString())));
}

} // namespace ruv::qt
