// The program's pictures: the toolbar buttons, drawn in code, and the program icon, the
// shipped one compiled in, so that no image file has to be found at run time.
#pragma once

#include <QIcon>

#include <cstdint>

namespace ruv {

// The sizes the program icon is shipped in (resources/icons/hicolor).
inline constexpr int ProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QIcon ToolBarIcon(int32_t commandId);
QIcon ProgramIcon();

} // namespace ruv
