// The walk over the menu bar's sub-popups and the unit items of a units popup.
#include "frontend/UnitsMenu.h"

#include "core/UnitsModel.h"
#include "frontend/CommandIds.h"
#include "platform/qt/AnsiText.h"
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

void BuildUnitsMenu(QMenu* popup) {
    // The items are the frame's commands, so that they are routed and updated like the rest.
    qt::FrameWindow* frame = nullptr;
    for (QObject* up = popup ? popup->parent() : nullptr; up && !frame; up = up->parent()) {
        frame = dynamic_cast<qt::FrameWindow*>(up);
    }
    const std::vector<UnitsMenuEntry> entries = UnitsMenuEntries();
    if (!frame) {
        return;
    }
    for (const UnitsMenuEntry& entry : entries) {
        if (entry.separator) {
            popup->addSeparator();
        } else {
            popup->addAction(frame->CommandAction(entry.command, qt::FromAnsi(entry.text)));
        }
    }
}

} // namespace ruv
