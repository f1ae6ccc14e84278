// The frame's units commands: the units dialogs of the units menu, and loading and saving a
// units file; after each (but the save) every graphic shown is regenerated in the new units.
#pragma once

#include "frontend/UnitDialogs.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace ruv {

class CZetMainFrame;

constexpr int32_t FilterUnitsLoad = 0;
constexpr int32_t FilterUnitsSave = 1;

// The commands handled here. The commands of quantities without a unit record (21128 and
// 21130-21134) are not: their dialogs would stop the program, so they stay disabled.
bool IsUnitsCommand(int32_t command);
// The dialog of a units command; null for the file commands and any other command.
std::unique_ptr<UnitDialogBase> MakeUnitDialog(int32_t command, QWidget* parent);
void RunUnitsCommand(CZetMainFrame& frame, int32_t command);

// Asks for a units file (save flag 0 load, 1 save) inside the frame's modal bracket and loads
// or saves it; a file that cannot be opened changes nothing and shows nothing.
void UnitFileDialog(int32_t saveFlag, CZetMainFrame& frame);

} // namespace ruv
