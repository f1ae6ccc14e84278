// Window placements between widgets and the profile cache's record.
#pragma once

#include "frontend/ProfileCache.h"

#include <QWidget>

namespace ruv {

WindowPlacement PlacementOf(const QWidget& window);
void ApplyPlacement(QWidget& window, const WindowPlacement& placement);
// LoadWindowPlacement with the window's present placement as default and the screen's size.
void RestorePlacement(QWidget& window, std::string_view section);

} // namespace ruv
