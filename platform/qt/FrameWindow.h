// The main frame of a single-document program over QMainWindow: menus, toolbar and
// accelerators built from tables, commands routed by their numeric ids with an update pass
// that enables and checks them, the status bar's message pane and indicators, the
// recent-file entries, dropped files and the close sequence.
#pragma once

#include "platform/qt/MenuSpec.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QToolBar>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ruv::qt {

class Document;

// The command id of an action made by FrameWindow; 0 for others.
int32_t CommandIdOf(const QAction* action);

struct CommandState {
    bool enabled = false;
    bool checked = false;
};

class FrameWindow : public QMainWindow {
public:
    explicit FrameWindow(QWidget* parent = nullptr);
    ~FrameWindow() override;

    void LoadMenu(const std::vector<MenuItemSpec>& bar);
    // Several combinations of one command: the first is the one the menu shows.
    void LoadAccelerators(const std::vector<AcceleratorSpec>& accelerators);
    // 0 in ids is a separator; tips come from the menu texts of the same commands.
    QToolBar* CreateToolBar(const std::vector<int32_t>& ids,
                            const std::function<QIcon(int32_t)>& iconOf);
    // The message pane, then the indicators in the order Caps Lock, Num Lock, Scroll Lock.
    void CreateStatusBar(const QStringList& indicators);

    QAction* Action(int32_t id) const;
    // The action of a command added after the menus were loaded (routed like the others); the
    // existing one when the command has an action already.
    QAction* CommandAction(int32_t id, const QString& text) { return commandAction(id, text); }
    // The command with this id is run as if chosen (menu, toolbar or key).
    void RunCommand(int32_t id);
    // The update pass over every command: enabled, checked, status text.
    void UpdateCommandStates();

    void SetRecentFiles(const std::vector<std::string>& paths, int32_t firstId);
    // The message pane; an empty text shows the idle message.
    void SetMessageText(const QString& text);
    QString MessageText() const;
    QToolBar* toolBar() const { return toolBar_; }

    Document* activeDocument() const { return document_; }
    void SetActiveDocument(Document* document);
    // "Program - document" (the program's title first).
    virtual void OnUpdateFrameTitle();
    void SetAppTitle(const QString& title) { appTitle_ = title; }

    // The window goes without asking about unsaved changes (a start-up that failed); the
    // document is closed.
    void DestroyWindow();
    bool IsDestroyed() const { return destroyed_; }

    // Menus of the menu bar in order (the popups of the top level).
    QList<QMenu*> Popups() const;

protected:
    // Handles a command; false when no handler took it.
    virtual bool OnCommand(int32_t id);
    // Enabled and checked state of a command; the default leaves commands disabled unless
    // HasHandler says the frame handles them.
    virtual void OnUpdateCommand(int32_t id, CommandState& state);
    virtual bool HasHandler(int32_t id) const;
    // The status-line text of a command.
    virtual QString MessageStringFor(int32_t id);
    // A popup is about to open (index of the top-level popup, -1 for sub-popups).
    virtual void OnMenuPopup(QMenu* popup, int index);
    // A command was highlighted in a menu or under the mouse on the toolbar.
    virtual void OnMenuSelect(int32_t id);
    virtual void OnDropFiles(const QStringList& paths);
    // False keeps the window open.
    virtual bool OnCloseFrame();
    // The window goes (after OnCloseFrame agreed).
    virtual void OnDestroyFrame();
    virtual void OnMoveFrame();

    // Shows the window and lets events other than the user's run until its first frame is on
    // the screen (exposed, and so painted), for at most limitMs: what follows can then take
    // its time with the window already there.
    void ShowFirstFrame(int limitMs);

    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void addItems(QMenu* menu, const std::vector<MenuItemSpec>& items);
    QAction* commandAction(int32_t id, const QString& text);
    void updateAction(QAction* action);
    void destroyFrame();
    void updateLockIndicators();

    QHash<int32_t, QAction*> actions_;
    QPointer<QMenu> recentMenu_;
    QPointer<QAction> recentAnchor_; // the separator after the recent-file entries
    std::vector<QAction*> recentActions_;
    QToolBar* toolBar_ = nullptr;
    QLabel* idleLabel_ = nullptr;
    std::vector<QLabel*> indicators_;
    QTimer idleTimer_;
    Document* document_ = nullptr;
    QString appTitle_;
    bool destroyed_ = false;
};

} // namespace ruv::qt
