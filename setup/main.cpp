// The setup program: installs the main program from the medium it runs from. "--root R"
// puts the installation below R (a staging root, for tests and packaging). The command line is
// read before any window is made, so that "--help", "--version" and a refusal need no display.
#include "core/StringTable.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/ProgramOptions.h"
#include "setup/Installation.h"
#include "setup/SetupDialogsQt.h"
#include "setup/SetupState.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <optional>

namespace {

constexpr const char* Usage =
    "Uso: zelvano [--root CARTELLA]\n"
    "Installa Ruv dal supporto da cui viene avviato.\n"
    "\n"
    "  --root CARTELLA  installa sotto CARTELLA (assoluta, al pi\u00f9 120 byte) invece che\n"
    "                   sotto /\n"
    "  -h, --help       mostra questo aiuto e termina\n"
    "  --version        mostra la versione e termina\n"
    "\n"
    "Valgono anche le opzioni di Qt, come -platform NOME.\n";
constexpr ruv::qt::ProgramText Program{"zelvano", Usage, "Zelvano (Setup di Ruv) versione 10.31"};

// Reads the command line into root; answers -1 to go on, else the status to end with.
int readCommandLine(const QStringList& arguments, std::string& root) {
    QCommandLineParser parser;
    const QCommandLineOption rootOption(QStringLiteral("root"), QString(),
                                        QStringLiteral("CARTELLA"));
    parser.addOption(rootOption);
    if (const int status = ruv::qt::ReadCommandLine(parser, arguments, Program); status >= 0) {
        return status;
    }
    if (const int status = ruv::qt::RefuseExtraArguments(parser, 0, Program); status >= 0) {
        return status;
    }
    if (!parser.isSet(rootOption)) {
        return ruv::qt::RefuseWithoutDisplay(parser, Program);
    }
    const QString given = parser.value(rootOption);
    root = given.toStdString();
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    // The folders are 8-bit texts of at most 259 bytes with room for the tree.
    if (root.empty() || root[0] != '/' ||
        ruv::posix::Cp1252ToUtf8(ruv::posix::Utf8ToCp1252(root)) != root || root.size() > 120) {
        return ruv::qt::RefuseCommandLine(
            Program, QStringLiteral("--root vuole una cartella assoluta di al pi\u00f9 120 byte "
                                    "in caratteri dell'Europa occidentale: ") +
                         given);
    }
    return ruv::qt::RefuseWithoutDisplay(parser, Program);
}

} // namespace

int main(int argc, char** argv) {
    std::string root;
    if (const int status = readCommandLine(ruv::qt::ArgumentList(argc, argv), root); status >= 0) {
        return status;
    }

    ruv::posix::ProvideRuntimeFolder();
    std::optional<ruv::qt::GuiStartGuard> guard(std::in_place, Program);
    QApplication qapp(argc, argv);
    guard.reset();
    QApplication::setApplicationName(QStringLiteral("Setup"));
    QApplication::setOrganizationName(QStringLiteral("Velmora Software"));
    ruv::SelectStringTable(ruv::StringTableKind::Setup);

    ruv::setup::SetupDialogServices services;
    ruv::InstallDialogServices(&services);
    ruv::setup::System().root = root;
    ruv::setup::System().showProgress = ruv::setup::ShowProgress;

    // A setup that was refused or cancelled, or did not install everything, does not end
    // with 0.
    bool installed = false;
    ruv::setup::CZelvanoDlg window;
    window.installation = [&installed] { installed = ruv::setup::RunInstallation(); };
    window.DoModal();
    return installed ? 0 : 1;
}
