// Window placements between widgets and the profile cache's record.
#pragma once

#include "frontend/ProfileCache.h"

#include <QWidget>

namespace ruv {

WindowPlacement PlacementOf(const QWidget& window);
void ApplyPlacement(QWidget& window, const WindowPlacement& placement);
// LoadWindowPlacement with the window's present placement as default and the screen's size.
void RestorePlacement(QWidget& window, std::string_view section);
// Where a viewer opens when the profile has no placement for it: over its owner's window,
// share of the owner's size but never smaller than it is now, centred, and on the screen.
void PlaceOverOwner(QWidget& window, double share);

} // namespace ruv
