// The setup program: installs the main program from the medium it runs from. "--root R"
// puts the installation below R (a staging root, for tests and packaging).
#include "core/StringTable.h"
#include "platform/posix/Cp1252.h"
#include "setup/Installation.h"
#include "setup/SetupDialogsQt.h"
#include "setup/SetupState.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup"));
    QApplication::setOrganizationName(QStringLiteral("Velmora Software"));
    ruv::SelectStringTable(ruv::StringTableKind::Setup);

    QStringList arguments = QApplication::arguments();
    const qsizetype option = arguments.indexOf(QStringLiteral("--root"));
    std::string root;
    if (option >= 0) {
        if (option + 1 >= arguments.size()) {
            std::fprintf(stderr, "zelvano: --root needs a folder\n");
            return 2;
        }
        root = arguments.at(option + 1).toStdString();
        while (root.size() > 1 && root.back() == '/') {
            root.pop_back();
        }
        // The folders are 8-bit texts of at most 259 bytes with room for the tree.
        if (root.empty() || root[0] != '/' ||
            ruv::posix::Cp1252ToUtf8(ruv::posix::Utf8ToCp1252(root)) != root || root.size() > 120) {
            std::fprintf(stderr, "zelvano: --root must be an absolute folder of at most 120 "
                                 "bytes\n");
            return 2;
        }
    }

    ruv::setup::SetupDialogServices services;
    ruv::InstallDialogServices(&services);
    ruv::setup::System().root = root;
    ruv::setup::System().showProgress = ruv::setup::ShowProgress;

    ruv::setup::CZelvanoDlg window;
    window.installation = ruv::setup::RunInstallation;
    window.DoModal();
    return 0;
}
