// Entry of the stand-in CAD program: started by the main program with the channel as its
// descriptor 3 and the command line "-XXX=<exchange> <size>" (also as one argument). The
// command line is read before any window is made, so that "--help", "--version" and a refusal
// need no display.
#include "lineo/LineoProgram.h"
#include "platform/qt/ProgramOptions.h"

#include <QApplication>
#include <QCommandLineParser>

#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <string>

namespace {

// The bounds of the exchange's size.
constexpr int32_t SmallestExchange = 8;
constexpr int32_t LargestExchange = 1 << 24;

constexpr const char* Usage =
    "Uso: lineo -XXX=SCAMBIO DIMENSIONE\n"
    "Il programma CAD di prova di Ruv: disegna le finestre grafiche del programma.\n"
    "Lo avvia ruv, con il canale sul descrittore 3; non si avvia da solo.\n"
    "\n"
    "  -XXX=SCAMBIO  il nome dello scambio in memoria condivisa\n"
    "  DIMENSIONE    la dimensione dello scambio in byte, da 8 a 16777216\n"
    "  -h, --help    mostra questo aiuto e termina\n"
    "  --version     mostra la versione e termina\n"
    "\n"
    "Con LINEO_OP_LOG=FILE scrive in FILE ogni operazione ricevuta.\n"
    "Valgono anche le opzioni di Qt, come -platform NOME.\n";
constexpr ruv::qt::ProgramText Program{"lineo", Usage,
                                       "Lineo (CAD di prova di Ruv) versione 10.31"};

// Reads the command line into name and size; answers -1 to go on, else the status to end
// with.
int readCommandLine(const QStringList& arguments, std::string& name, int32_t& size) {
    QCommandLineParser parser;
    const QCommandLineOption exchange(QStringLiteral("XXX"), QString(), QStringLiteral("SCAMBIO"));
    parser.addOption(exchange);
    if (const int status = ruv::qt::ReadCommandLine(parser, arguments, Program); status >= 0) {
        return status;
    }
    if (const int status = ruv::qt::RefuseExtraArguments(parser, 1, Program); status >= 0) {
        return status;
    }
    if (!parser.isSet(exchange)) {
        return ruv::qt::RefuseCommandLine(Program, QStringLiteral("manca -XXX=SCAMBIO"));
    }
    QString given = parser.value(exchange);
    QString sizeText;
    if (!parser.positionalArguments().isEmpty()) {
        sizeText = parser.positionalArguments().constFirst();
    } else if (given.contains(QLatin1Char(' '))) {
        // The whole command line in one argument.
        sizeText = given.section(QLatin1Char(' '), 1);
        given = given.section(QLatin1Char(' '), 0, 0);
    }
    if (given.isEmpty()) {
        return ruv::qt::RefuseCommandLine(Program, QStringLiteral("SCAMBIO vuoto in -XXX="));
    }
    if (sizeText.isEmpty()) {
        return ruv::qt::RefuseCommandLine(Program,
                                          QStringLiteral("manca la DIMENSIONE dello scambio"));
    }
    const std::string digits = sizeText.toStdString();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (error != std::errc() || end != digits.data() + digits.size() || size < SmallestExchange ||
        size > LargestExchange) {
        return ruv::qt::RefuseCommandLine(
            Program, QStringLiteral("DIMENSIONE dello scambio non valida (da 8 a 16777216 "
                                    "byte): ") +
                         sizeText);
    }
    name = given.toStdString();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    std::string name;
    int32_t size = 0;
    if (const int status = readCommandLine(ruv::qt::ArgumentList(argc, argv), name, size);
        status >= 0) {
        return status;
    }
    // Without its channel there is nobody to draw for: said before a display is asked for.
    if (::fcntl(3, F_GETFD) == -1) {
        std::fprintf(stderr, "lineo: manca il canale sul descrittore 3 (lineo si avvia solo da "
                             "ruv)\n");
        return 2;
    }

    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    lineo::LineoProgram program;
    switch (const int code = program.start(name, size)) {
    case 0:
        break;
    case 2:
        std::fprintf(stderr, "lineo: il descrittore 3 non \u00e8 il canale con ruv\n");
        return code;
    case 3:
        std::fprintf(stderr, "lineo: impossibile aprire lo scambio %s di %d byte\n", name.c_str(),
                     static_cast<int>(size));
        return code;
    case 4:
        std::fprintf(stderr, "lineo: lo scambio %s non contiene il record di avvio\n",
                     name.c_str());
        return code;
    default:
        return code;
    }
    return QApplication::exec();
}
