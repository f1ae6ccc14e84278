// The procedural popups on Qt menus; the walk itself is widget-free (MenuWalk).
#include "frontend/ProceduralMenus.h"

#include "core/FileMemory.h"
#include "core/Messages.h"
#include "frontend/CadLink.h"
#include "frontend/DataSide.h"
#include "frontend/FrontTexts.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"
#include "platform/posix/WholeFiles.h"
#include "platform/qt/AnsiText.h"
#include "report/TextHelpers.h"

#include <QMenu>
#include <QMenuBar>
#include <QThread>

namespace ruv {

namespace {
// Property of the procedural command actions: their command id.
constexpr const char* CommandProperty = "ruvProceduralId";
// Milliseconds the calling thread sleeps after a popup is filled; the event loop stands still for
// that time.
constexpr int FillPauseMs = 10;
} // namespace

// The frame is also the QObject parent, so it owns this object, and the reference to it needs no
// release here.
CProceduralMenus::CProceduralMenus(CZetMainFrame& frame) : QObject(&frame), frame_(frame) {}

void CProceduralMenus::OnTopPopup(QMenu* popup, int index) {
    if (index < 0) {
        return;
    }
    // The path has to hold the menu bar item before ListOfPath reads it, as the list is found from
    // the path alone.
    path_.Select(frame_.menuBar(), static_cast<uint32_t>(index));
    // List 0 means the path leads into no procedural tree: the popup keeps the items it has.
    const int32_t list = menuwalk::ListOfPath(path_.items());
    if (list != 0) {
        FillPopup(popup, list, 0);
        QThread::msleep(FillPauseMs);
    }
}

void CProceduralMenus::subPopupOpens(QMenu* parent, QMenu* popup) {
    // The position counts separators too, as they are actions of the parent: a sub-menu after one
    // command and one separator has position 2. It is -1 once a refill has taken the popup out of
    // its parent.
    const auto position = parent->actions().indexOf(popup->menuAction());
    if (position < 0) {
        return;
    }
    path_.Select(parent, static_cast<uint32_t>(position));
    const int32_t list = menuwalk::ListOfPath(path_.items());
    if (list == 0) {
        return;
    }
    FillPopup(popup, list, menuwalk::PopupParent(list, path_.items(), path_.openMenus()));
    QThread::msleep(FillPauseMs);
}

void CProceduralMenus::highlighted(QMenu* popup, QAction* action) {
    // Each open parent menu passes on the hover of an item of its sub-menus: only the menu
    // that holds the item records it.
    if (!popup->actions().contains(action)) {
        // Without this test one hover in a sub-menu would also be recorded against its parent
        // menus.
        return;
    }
    // An item that opens a sub-menu enters the path by its position, a command by its id.
    // Separators carry no id property, so they read as 0 and leave the path as it is.
    if (QMenu* sub = action->menu()) {
        const auto position = popup->actions().indexOf(sub->menuAction());
        if (position >= 0) {
            path_.Select(popup, static_cast<uint32_t>(position));
        }
        return;
    }
    const int32_t id = action->property(CommandProperty).toInt();
    if (id != 0) {
        path_.Select(popup, static_cast<uint32_t>(id));
    }
}

void CProceduralMenus::triggered(QMenu* popup, int32_t id) {
    // Selected here again, so that the path ends in this command even when no hover came before;
    // State and RunProceduralCommand both read the path.
    path_.Select(popup, static_cast<uint32_t>(id));
    if (State(id).enabled) {
        RunProceduralCommand(id);
    }
}

void CProceduralMenus::FillPopup(QMenu* popup, int32_t list, int32_t parent) {
    const QList<QAction*> old = popup->actions();
    // The list is a copy, so removing actions from the popup does not disturb the loop. Deletion
    // waits for the event loop, since a signal of these objects may still be under way.
    for (auto i = old.size(); i-- > 0;) {
        QAction* action = old[i];
        popup->removeAction(action);
        if (QMenu* sub = action->menu()) {
            sub->deleteLater();
        }
        // A sub-menu's action belongs to the sub-menu and goes with it; only actions owned by the
        // popup itself are deleted here.
        if (action->parent() == popup) {
            action->deleteLater();
        }
    }
    // Without this each refill would add one more hover connection.
    popup->disconnect(this);
    connect(popup, &QMenu::hovered, this, [this, popup](QAction* a) { highlighted(popup, a); });
    for (const menuwalk::PopupEntry& entry :
         menuwalk::PopupEntries(list, parent, &LoadTextByCode)) {
        switch (entry.kind) {
        case menuwalk::PopupEntry::Kind::Separator:
            popup->addSeparator();
            break;
        case menuwalk::PopupEntry::Kind::Popup: {
            auto* sub = new QMenu(qt::FromAnsi(entry.label), popup);
            sub->menuAction()->setEnabled(entry.state != menustate::Disabled);
            // Only a ticked entry is made checkable, so choosing an unticked one does not toggle a
            // tick onto it.
            sub->menuAction()->setCheckable(entry.state == menustate::Checked);
            sub->menuAction()->setChecked(entry.state == menustate::Checked);
            sub->menuAction()->setStatusTip(qt::FromAnsi(entry.status));
            // The sub-menu starts empty and gets its items when it is about to show, by which time
            // the path can name it.
            connect(sub, &QMenu::aboutToShow, this,
                    [this, popup, sub] { subPopupOpens(popup, sub); });
            popup->addMenu(sub);
            break;
        }
        case menuwalk::PopupEntry::Kind::Command: {
            auto* action = new QAction(qt::FromAnsi(entry.label), popup);
            // Copied out because the lambda runs long after the loop's entry is gone.
            const int32_t id = entry.command;
            action->setProperty(CommandProperty, id);
            action->setStatusTip(qt::FromAnsi(entry.status));
            action->setEnabled(entry.state != menustate::Disabled);
            action->setCheckable(entry.state == menustate::Checked);
            action->setChecked(entry.state == menustate::Checked);
            connect(action, &QAction::triggered, this, [this, popup, id] { triggered(popup, id); });
            popup->addAction(action);
            break;
        }
        }
    }
}

// The answer depends on the present path as well as the id. A checked command counts as enabled; a
// state other than Enabled or Checked gives false for both.
qt::CommandState CProceduralMenus::State(int32_t id) const {
    const int32_t state = menuwalk::CommandState(path_.items(), id);
    qt::CommandState out;
    out.enabled = state == menustate::Enabled || state == menustate::Checked;
    out.checked = state == menustate::Checked;
    return out;
}

void CProceduralMenus::RunProceduralCommand(int32_t id) {
    (void)id; // the path names the item; the id only chose it
    // Stands in when there is no application object, so the wait calls below need no test.
    CadLink none;
    CadLink& cad = TheApp() ? TheApp()->cadLink() : none;
    const std::string name = MakeTempFileName(".TMP");
    cad.BeginWait();
    int32_t handle = 0;
    if (!name.empty()) {
        CreateFileHandle(handle, name.c_str(), file::OpenAlways, file::AccessReadWrite);
    }
    // With no file name or no handle the command is skipped, and only the wait state is ended.
    if (handle != 0) {
        dataside::ViewRequest request{};
        request[viewrequest::OutputFile] = handle;
        const std::vector<uint32_t>& items = path_.items();
        const int32_t list = menuwalk::ListOfPath(items);
        // All the path's items are walked, the command last, which gives the chosen item itself
        // and not its parent.
        const MenuItem item = menuwalk::WalkPath(list, items, items.size());
        try {
            if (item[menuitem::Code] > 0) {
                if (list == menulist::Input) {
                    dataside::Input(item, request);
                } else {
                    dataside::Analisi(item[menuitem::Code], request);
                }
            }
        } catch (const posix::WriteError& failure) {
            // A report or a list that the disk refused: the command ends here, told.
            CloseFile(handle, name.c_str(), 1);
            // This path returns early, so it ends the wait itself, and does so before the message
            // is shown.
            cad.EndWait();
            TellCommandWriteFailure(fronttexts::CommandNotCompleted, failure.path(),
                                    failure.error());
            return;
        }
        // Closed before Refresh gets the file by name. The file is removed right after, so Refresh
        // has to be done with it when it returns.
        CloseFile(handle, name.c_str(), 0);
        frame_.Refresh(name, request);
        posix::RemoveFile(name);
    }
    cad.EndWait();
}

} // namespace ruv
