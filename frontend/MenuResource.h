// The main program's menu bar, accelerators and toolbar (resource 128) and the context menu
// of a CAD window (menu 131), as plain tables.
#pragma once

#include "platform/qt/MenuSpec.h"

#include <cstdint>
#include <vector>

namespace ruv {

// Positions in the menu bar that the procedural menus rely on.
constexpr int InputPopupPosition = 2;
constexpr int AnalysisPopupPosition = 3;

std::vector<qt::MenuItemSpec> MainMenu();
std::vector<qt::AcceleratorSpec> MainAccelerators();
// 0 is a separator.
std::vector<int32_t> MainToolBar();
// The popup tracked on a right click in a CAD window.
std::vector<qt::MenuItemSpec> CadContextMenu();

} // namespace ruv
