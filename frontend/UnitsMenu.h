// Completion of the units menus: every sub-popup of the menu bar whose first command is
// "Carica Unità..." gets the unit items.
#pragma once

#include <QList>
#include <QMenu>

#include <functional>

namespace ruv {

// Hands every sub-popup of the popups whose first item is the load-units command to build;
// answers how many it found.
int CompleteUnitsMenus(const QList<QMenu*>& popups, const std::function<void(QMenu*)>& build);
// Appends the unit items (base units, a separator, the derived units) to one units popup of
// the main frame and fills DerivedUnitCodes.
void BuildUnitsMenu(QMenu* popup);

} // namespace ruv
