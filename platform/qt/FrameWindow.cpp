// The frame's menus, toolbar, accelerators, status bar and command routing.
#include "platform/qt/FrameWindow.h"

#include "platform/posix/WholeFiles.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/Document.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/LockKeys.h"
#include "platform/qt/MessageBoxes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>
#include <QWindow>

#include <iterator>

namespace ruv::qt {

namespace {
// Builds one QAction per command id from menu, key and toolbar tables, so that a menu entry, a
// button and a shortcut share one enabled and checked state. A trigger reaches RunCommand, which
// refreshes that state, refuses a disabled action and passes the id to the virtual OnCommand.
// States come from HasHandler and OnUpdateCommand, asked again on a timer, before a menu opens and
// after a command. The menu should be loaded before the accelerators and the toolbar, because the
// first caller to create an action gives it its text. destroyFrame ends this traffic once and
// releases the document.
constexpr int IdleUpdateMs = 250;
constexpr const char* IdProperty = "ruvCommandId";

// 0 means no command: a null action, or one such as a separator or a submenu entry that never got
// the property.
int32_t idOf(const QAction* action) {
    const QVariant v = action ? action->property(IdProperty) : QVariant();
    return v.isValid() ? static_cast<int32_t>(v.toInt()) : 0;
}

// "&Apri...\tCtrl+A" shows "&Apri..."; the shortcut comes from the accelerator table.
QString menuText(const std::string& text) {
    const QString t = QString::fromUtf8(text.c_str());
    const qsizetype tab = t.indexOf(QLatin1Char('\t'));
    return tab < 0 ? t : t.left(tab);
}

// A tip from a menu text: no mnemonic, no shortcut.
QString plainText(const QString& text) {
    QString t = text;
    const qsizetype tab = t.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        t.truncate(tab);
    }
    // A doubled ampersand is a literal one, so it is parked as \x01 while the mnemonic marks go:
    // "Apri && &Chiudi" becomes "Apri & Chiudi".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

// Recent-file entries show the name, with the folder cut in the middle when long.
QString recentText(int index, const std::string& path) {
    QString shown = FromAnsi(path);
    constexpr qsizetype MaxShown = 48;
    if (shown.size() > MaxShown) {
        const QString name = QFileInfo(shown).fileName();
        // The 4 is the length of ".../". An 11-character name leaves 33 for the folder, 48 in all;
        // a name of 41 characters or more leaves 3 or fewer and is shown alone.
        const qsizetype room = MaxShown - name.size() - 4;
        shown = room > 3 ? shown.left(room) + QStringLiteral(".../") + name : name;
    }
    // Doubled after the cut, so the extra characters do not count towards the limit and no pair is
    // split.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The path goes in last, so a percent sign in it is not taken for a slot.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}
} // namespace

int32_t CommandIdOf(const QAction* action) {
    return idOf(action);
}

FrameWindow::FrameWindow(QWidget* parent) : QMainWindow(parent) {
    setAcceptDrops(false);
    idleTimer_.setInterval(IdleUpdateMs);
    // Nothing has to announce a change of state: the actions catch up at the next tick, at most
    // about a quarter of a second later.
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        UpdateCommandStates();
        updateLockIndicators();
    });
    idleTimer_.start();
}

FrameWindow::~FrameWindow() = default;

QAction* FrameWindow::commandAction(int32_t id, const QString& text) {
    // An existing action keeps its text and the text passed in is ignored, which is why key and
    // toolbar callers can pass an empty one.
    if (QAction* existing = actions_.value(id)) {
        return existing;
    }
    auto* action = new QAction(text, this);
    action->setProperty(IdProperty, id);
    // Stays disabled until updateAction has asked for its state.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    connect(action, &QAction::hovered, this, [this, id] { OnMenuSelect(id); });
    actions_.insert(id, action);
    return action;
}

void FrameWindow::addItems(QMenu* menu, const std::vector<MenuItemSpec>& items) {
    for (const MenuItemSpec& item : items) {
        switch (item.kind) {
        case MenuItemSpec::Kind::Command: {
            QAction* action = commandAction(item.id, menuText(item.text));
            menu->addAction(action);
            break;
        }
        case MenuItemSpec::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItemSpec::Kind::Popup: {
            QMenu* sub = menu->addMenu(menuText(item.text));
            addItems(sub, item.items);
            connect(sub, &QMenu::aboutToShow, this, [this, sub] {
                // Called before the loop, so that entries an override adds or changes are
                // refreshed too. The -1 tells a submenu from a popup of the bar, which passes its
                // position from 0.
                OnMenuPopup(sub, -1);
                for (QAction* a : sub->actions()) {
                    updateAction(a);
                }
            });
            break;
        }
        case MenuItemSpec::Kind::RecentFiles:
            recentMenu_ = menu;
            // An invisible marker that stays in the menu: recent files are inserted before it, so
            // they keep their place however often the list is replaced.
            recentAnchor_ = new QAction(this);
            recentAnchor_->setVisible(false);
            menu->addAction(recentAnchor_);
            // Puts in the placeholder, whose id is where later calls that pass firstId 0 find the
            // first one.
            SetRecentFiles({}, item.id);
            break;
        }
    }
}

void FrameWindow::LoadMenu(const std::vector<MenuItemSpec>& bar) {
    QMenuBar* menus = menuBar();
    int index = 0;
    for (const MenuItemSpec& popup : bar) {
        QMenu* menu = menus->addMenu(menuText(popup.text));
        addItems(menu, popup.items);
        // index is captured by value, so each menu keeps its own position while the counter goes
        // on.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, index] {
            OnMenuPopup(menu, index);
            for (QAction* a : menu->actions()) {
                updateAction(a);
            }
        });
        ++index;
    }
}

QList<QMenu*> FrameWindow::Popups() const {
    QList<QMenu*> popups;
    for (QAction* action : menuBar()->actions()) {
        if (action->menu()) {
            popups << action->menu();
        }
    }
    return popups;
}

void FrameWindow::LoadAccelerators(const std::vector<AcceleratorSpec>& accelerators) {
    // setShortcuts replaces an action's whole list, so the keys of one id are gathered first: two
    // rows for the same command give it both shortcuts. The separate order list keeps the table's
    // sequence, which a hash does not.
    QHash<int32_t, QList<QKeySequence>> keys;
    QList<int32_t> order;
    for (const AcceleratorSpec& a : accelerators) {
        if (!keys.contains(a.id)) {
            order << a.id;
        }
        // Portable text reads key names such as "Ctrl" the same way in any language.
        keys[a.id] << QKeySequence(QString::fromUtf8(a.keys.c_str()), QKeySequence::PortableText);
    }
    for (int32_t id : order) {
        QAction* action = actions_.value(id);
        if (!action) {
            // A command reached only by keys (next and previous pane).
            action = commandAction(id, QString());
            // A shortcut works only when its action belongs to a widget; with no menu or toolbar
            // to hold it, the window does.
            addAction(action);
        }
        action->setShortcuts(keys.value(id));
        action->setShortcutContext(Qt::WindowShortcut);
    }
}

QToolBar* FrameWindow::CreateToolBar(const std::vector<int32_t>& ids,
                                     const std::function<QIcon(int32_t)>& iconOf) {
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (int32_t id : ids) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = commandAction(id, QString());
        if (iconOf) {
            action->setIcon(iconOf(id));
        }
        // The tip is taken from the text given by the menu; an action first created here has no
        // text and so no tip.
        action->setToolTip(plainText(action->text()));
        toolBar_->addAction(action);
    }
    return toolBar_;
}

void FrameWindow::CreateStatusBar(const QStringList& indicators) {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    // An ordinary widget, which the status bar hides while a message is shown; the indicators are
    // permanent and stay visible.
    idleLabel_ = new QLabel(QString::fromUtf8(texts::Ready), bar);
    bar->addWidget(idleLabel_, 1);
    for (const QString& indicator : indicators) {
        auto* label = new QLabel(indicator, bar);
        label->setObjectName(QStringLiteral("indicator") + indicator);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(indicator) + 12);
        label->setEnabled(false);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(label);
        indicators_.push_back(label);
    }
    updateLockIndicators();
}

void FrameWindow::updateLockIndicators() {
    // Where the platform does not tell the lock keys' states, the indicators are left out
    // rather than shown as if the keys were off.
    LockKeyStates states;
    const bool known = QueryLockKeys(states);
    // Matched to the labels by position, so CreateStatusBar must be given caps, num and scroll in
    // this order; a further label stays greyed.
    const bool on[] = {states.caps, states.num, states.scroll};
    for (std::size_t i = 0; i < indicators_.size(); ++i) {
        indicators_[i]->setVisible(known);
        indicators_[i]->setEnabled(known && i < std::size(on) && on[i]);
    }
}

void FrameWindow::SetMessageText(const QString& text) {
    if (text.isEmpty()) {
        statusBar()->clearMessage();
    } else {
        statusBar()->showMessage(text);
    }
}

QString FrameWindow::MessageText() const {
    const QString shown = statusBar()->currentMessage();
    // With no message set the bar shows the idle label, so its text is the answer.
    return shown.isEmpty() && idleLabel_ ? idleLabel_->text() : shown;
}

QAction* FrameWindow::Action(int32_t id) const {
    return actions_.value(id);
}

void FrameWindow::RunCommand(int32_t id) {
    // An id without an action skips the state check and goes straight to OnCommand.
    QAction* action = actions_.value(id);
    if (action) {
        // The shown state may be as old as the last timer tick, so it is asked again before it
        // decides whether the command runs.
        updateAction(action);
        if (!action->isEnabled()) {
            return;
        }
    }
    try {
        OnCommand(id);
    } catch (const posix::WriteError& failure) {
        // Never let a refused write through the event loop: the command ends, the user told.
        const QString text =
            QString::fromUtf8(texts::CannotSave)
                .arg(QString::fromStdString(failure.path()), FailureReason(failure.error()));
        RunMessageBox(this, text, QString(), IconExclamation);
    }
    // Runs on the next pass of the event loop, after the trigger has been dealt with; tied to
    // this, it is dropped if the frame is deleted first.
    QTimer::singleShot(0, this, [this] { UpdateCommandStates(); });
}

void FrameWindow::updateAction(QAction* action) {
    const int32_t id = idOf(action);
    // An update still queued when the frame is destroyed must not ask handlers about a document
    // that has been released.
    if (id == 0 || destroyed_) {
        return;
    }
    CommandState state;
    // Having a handler is only the starting value; OnUpdateCommand has the last word.
    state.enabled = HasHandler(id);
    OnUpdateCommand(id, state);
    action->setEnabled(state.enabled);
    if (state.checked != action->isChecked()) {
        // Qt ignores setChecked on an action that is not checkable, so this comes first. An action
        // never reported as checked stays a plain one, and one that has been checked remains
        // checkable.
        action->setCheckable(state.checked || action->isCheckable());
        action->setChecked(state.checked);
    }
    const QString tip = MessageStringFor(id);
    if (action->statusTip() != tip) {
        action->setStatusTip(tip);
    }
}

void FrameWindow::UpdateCommandStates() {
    // The hash itself is walked, not a copy, so an OnUpdateCommand override must not create or
    // remove actions.
    for (QAction* action : std::as_const(actions_)) {
        updateAction(action);
    }
}

void FrameWindow::SetRecentFiles(const std::vector<std::string>& paths, int32_t firstId) {
    if (!recentMenu_ || !recentAnchor_) {
        return;
    }
    if (firstId == 0) {
        // Read before the old entries are removed below, since their first id is the only record
        // of where the range starts.
        firstId = recentActions_.empty() ? 0 : idOf(recentActions_.front());
    }
    for (QAction* old : recentActions_) {
        // Without this, commandAction would find the old action under the id and return it, old
        // text and all, just before it is deleted.
        actions_.remove(idOf(old));
        recentMenu_->removeAction(old);
        // Deferred because this call may come from the triggered signal of the very action being
        // removed.
        old->deleteLater();
    }
    recentActions_.clear();
    if (firstId == 0) {
        return;
    }
    if (paths.empty()) {
        QAction* placeholder = commandAction(firstId, QString::fromUtf8(texts::RecentFile));
        recentMenu_->insertAction(recentAnchor_, placeholder);
        recentActions_.push_back(placeholder);
        return;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Ids run on from the first: with 100 and three paths they are 100, 101 and 102. Other
        // commands must stay out of that range, or commandAction would return their action
        // instead.
        const int32_t id = firstId + static_cast<int32_t>(i);
        QAction* action = commandAction(id, recentText(static_cast<int>(i), paths[i]));
        recentMenu_->insertAction(recentAnchor_, action);
        recentActions_.push_back(action);
    }
}

void FrameWindow::SetActiveDocument(Document* document) {
    document_ = document;
    if (document_) {
        // The callback holds a bare pointer to this frame, which is why destroyFrame has to clear
        // it.
        document_->titleChanged = [this] { OnUpdateFrameTitle(); };
    }
    OnUpdateFrameTitle();
}

void FrameWindow::OnUpdateFrameTitle() {
    if (document_) {
        setWindowTitle(appTitle_ + QStringLiteral(" - ") + document_->GetTitle());
    } else {
        setWindowTitle(appTitle_);
    }
}

bool FrameWindow::OnCommand(int32_t) {
    return false;
}

void FrameWindow::OnUpdateCommand(int32_t, CommandState&) {}

// Without an override, actions stay disabled unless OnUpdateCommand enables them, and RunCommand
// refuses them.
bool FrameWindow::HasHandler(int32_t) const {
    return false;
}

QString FrameWindow::MessageStringFor(int32_t) {
    return {};
}

void FrameWindow::OnMenuPopup(QMenu*, int) {}

void FrameWindow::OnMenuSelect(int32_t) {}

void FrameWindow::OnDropFiles(const QStringList&) {}

bool FrameWindow::OnCloseFrame() {
    return true;
}

void FrameWindow::OnDestroyFrame() {}

void FrameWindow::OnMoveFrame() {}

void FrameWindow::closeEvent(QCloseEvent* event) {
    // The document has already been released, so a later close passes without asking OnCloseFrame
    // again.
    if (destroyed_) {
        event->accept();
        return;
    }
    if (!OnCloseFrame()) {
        event->ignore();
        return;
    }
    destroyFrame();
    event->accept();
}

void FrameWindow::destroyFrame() {
    if (destroyed_) {
        return;
    }
    // Set before the hooks run, so a close triggered from OnDestroyFrame or OnCloseDocument
    // returns at once instead of starting over.
    destroyed_ = true;
    idleTimer_.stop();
    OnDestroyFrame();
    if (document_) {
        // Unhooked first, so a title change while the document closes does not reach this frame.
        document_->titleChanged = nullptr;
        document_->OnCloseDocument();
    }
}

// Skips the question in OnCloseFrame, so the caller must already have settled unsaved changes. The
// window is only hidden; the object lives on.
void FrameWindow::DestroyWindow() {
    destroyFrame();
    hide();
}

void FrameWindow::ShowFirstFrame(int limitMs) {
    show();
    QWindow* handle = windowHandle();
    if (handle == nullptr) {
        return;
    }
    // The window is painted as it is first exposed; the timer wakes the wait when the window
    // manager takes longer than the limit to map it.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(limitMs);
    // Ends when the window is exposed, when the time is up, or when an event handled inside the
    // loop has destroyed the frame.
    while (!handle->isExposed() && limit.isActive() && !destroyed_) {
        // Clicks and keys stay queued until the wait is over, so no command starts from a
        // half-shown window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
}

void FrameWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    OnMoveFrame();
}

void FrameWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void FrameWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    // Links that are not local files were left out above; a drop with nothing else is not
    // accepted, and OnDropFiles is never called with an empty list.
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        // Brought forward first, so that a question raised by OnDropFiles does not open behind the
        // window the files came from.
        activateWindow();
        raise();
        OnDropFiles(paths);
    }
}

} // namespace ruv::qt
