// Units commands of the main frame and the units file dialog.
#include "frontend/UnitsCommands.h"

#include "core/FileMemory.h"
#include "core/UnitsFile.h"
#include "frontend/CommandIds.h"
#include "frontend/ZetMainFrame.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/FrameworkTexts.h"

namespace ruv {

namespace {
// Turns the command numbers of the units menu into dialogs and file actions. RunUnitsCommand sends
// the two file commands to UnitFileDialog and hands any other number to MakeUnitDialog, whose null
// answer makes it do nothing. Both the unit dialogs and the file box run between two SetModalState
// calls, the second of which puts back the state that was found. The number tests in
// IsUnitsCommand and MakeUnitDialog have to accept the same unit commands.
constexpr int32_t LengthCommand = 21110;
constexpr int32_t AngleCommand = 21111;
constexpr int32_t ForceCommand = 21112;
// The range 21113 to 21129 includes 21128, so each test against it also has to exclude
// WinklerCommand.
constexpr int32_t DerivedFirst = 21113;
constexpr int32_t DerivedLast = 21129;
constexpr int32_t WinklerCommand = 21128; // 1409 has no unit record

// The filter of the units files; the pattern is matched ignoring case.
constexpr const char* UnitsFilterName = "Unit\u00e0 di Misura (*.UdM) ";
constexpr const char* UnitsFilterPattern = "*.UDM";
constexpr const char* UnitsExtension = "UDM";
} // namespace

bool IsUnitsCommand(int32_t command) {
    if (command == cmd::LoadUnits || command == cmd::SaveUnits) {
        return true;
    }
    return command >= LengthCommand && command <= DerivedLast && command != WinklerCommand;
}

std::unique_ptr<UnitDialogBase> MakeUnitDialog(int32_t command, QWidget* parent) {
    switch (command) {
    case LengthCommand:
        return std::make_unique<CUnitaMisuraLin>(parent);
    case AngleCommand:
        return std::make_unique<CUnitaMisuraAng>(parent);
    case ForceCommand:
        return std::make_unique<CUnitaMisuraForza>(parent);
    default:
        break;
    }
    if (command >= DerivedFirst && command <= DerivedLast && command != WinklerCommand) {
        auto dialog = std::make_unique<CUnitaMisuraDerivata>(parent);
        // One class serves the derived quantities, so the code has to be set before the dialog is
        // shown.
        dialog->SetUnitCode(UnitCodeOfCommand(command));
        return dialog;
    }
    return nullptr;
}

void RunUnitsCommand(CZetMainFrame& frame, int32_t command) {
    if (command == cmd::SaveUnits) {
        UnitFileDialog(FilterUnitsSave, frame);
        return;
    }
    if (command == cmd::LoadUnits) {
        UnitFileDialog(FilterUnitsLoad, frame);
        // UnitFileDialog reports no result, so the graphics are regenerated after a cancelled load
        // too.
        frame.RegenerateGraphics();
        return;
    }
    std::unique_ptr<UnitDialogBase> dialog = MakeUnitDialog(command, &frame);
    if (!dialog) {
        return;
    }
    const int32_t previous = frame.SetModalState(1);
    dialog->DoModal();
    frame.SetModalState(previous);
    // OK and Annulla alike: the views show the units of the records as they now are.
    frame.RegenerateGraphics();
}

void UnitFileDialog(int32_t saveFlag, CZetMainFrame& frame) {
    const bool save = saveFlag != 0;
    qt::FileDialogRequest request{
        save,
        &frame,
        QString::fromUtf8(save ? qt::texts::SaveAsTitle : qt::texts::OpenTitle),
        {{QString::fromUtf8(UnitsFilterName), QString::fromUtf8(UnitsFilterPattern)}},
        QString(),
        QString::fromUtf8(UnitsExtension),
        true};
    const int32_t previous = frame.SetModalState(1);
    const QString path = qt::RunFileDialog(request);
    frame.SetModalState(previous);
    std::string name;
    // An empty path means the user cancelled; a path that PathToAnsi refuses ends the command in
    // the same way.
    if (path.isEmpty() || !qt::PathToAnsi(path, name)) {
        return;
    }
    if (save) {
        SaveUnitsFile(name.c_str());
        return;
    }
    // Zero means no file: the handle still being 0 after the call is how a failed open is
    // recognised.
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
    if (handle == 0) {
        return;
    }
    LoadUdMFile(handle, name.c_str());
    CloseFile(handle, name.c_str(), 0);
}

} // namespace ruv
