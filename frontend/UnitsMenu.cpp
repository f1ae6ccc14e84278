// The walk over the menu bar's sub-popups.
#include "frontend/UnitsMenu.h"

#include "frontend/CommandIds.h"
#include "platform/qt/FrameWindow.h"

namespace ruv {

int CompleteUnitsMenus(const QList<QMenu*>& popups, const std::function<void(QMenu*)>& build) {
    int found = 0;
    for (QMenu* popup : popups) {
        for (QAction* item : popup->actions()) {
            QMenu* sub = item->menu();
            if (!sub || sub->actions().isEmpty()) {
                continue;
            }
            if (qt::CommandIdOf(sub->actions().front()) == cmd::LoadUnits) {
                build(sub);
                ++found;
            }
        }
    }
    return found;
}

void BuildUnitsMenu(QMenu*) {}

} // namespace ruv
