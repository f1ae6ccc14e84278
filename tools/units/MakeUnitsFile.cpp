// ruv_make_units FILE: writes the start-up units file that the build's installation tree and the
// delivery medium carry. Status 0 when written, 1 when not, 2 for wrong arguments.
#include "core/DialogServices.h"
#include "core/StartUp.h"
#include "tools/analyse/ConsoleDialogs.h"
#include "tools/units/ShippedUnits.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ruv_make_units FILE.UdM\n");
        return 2;
    }
    ruv::tool::ConsoleDialogs dialogs;
    ruv::InstallDialogServices(&dialogs);
    // No installation lies below /dev/null: the records start from their defaults.
    ruv::InitProgramFrom(0, "/dev/null/Ruv/System/ruv");
    ruv::units::ApplyShippedUnits();
    if (!ruv::units::WriteUnitsFile(argv[1])) {
        std::fprintf(stderr, "ruv_make_units: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
