// The program's pictures, drawn in code so that no image file has to be found at run time:
// the toolbar buttons and the program icon.
#pragma once

#include <QIcon>

#include <cstdint>

namespace ruv {

QIcon ToolBarIcon(int32_t commandId);
QIcon ProgramIcon();

} // namespace ruv
