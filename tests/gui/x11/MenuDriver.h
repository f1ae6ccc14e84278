// Driving the main window as a user does, on a real X server: the menu bar and its popups by
// mouse clicks and by keys (QTest events through Qt's own menus, shortcuts included). Waits are
// for a state to come about, never for a time to pass.
#pragma once

#include "RealCadFixture.h"

#include "frontend/ProceduralMenus.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>

namespace ruv::test {

class MenuDriverFixture : public RealCadFixture {
protected:
    void SetUp() override {
        RealCadFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        }
        // The program with the stand-in CAD program, its main window up and active.
        useLineo();
        ASSERT_TRUE(startReal());
        ASSERT_TRUE(app->cadLink().HasWindow());
        showFrame();
    }
    void TearDown() override {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        RealCadFixture::TearDown();
    }
    // Until done answers true, at most about limitMs; answers done's last answer.
    static bool waitFor(const std::function<bool()>& done, int limitMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limitMs) {
                return false;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    void showFrame() {
        frame()->show();
        frame()->raise();
        frame()->activateWindow();
        waitFor([this] { return frame()->isActiveWindow(); });
        settle(300);
    }
    static QAction* find(const QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    static QMenu* shownPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    // A click on the menu bar's popup at index; the popup once it shows.
    QMenu* clickTop(uint32_t index) {
        QMenuBar* bar = frame()->menuBar();
        QMenu* popup = frame()->Popups()[static_cast<int>(index)];
        const QPoint at = bar->actionGeometry(popup->menuAction()).center();
        QTest::mouseMove(bar, at);
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        return waitFor([popup] { return popup->isVisible(); }) ? popup : nullptr;
    }
    // The pointer onto the item of that text and a click: its sub-menu once it shows.
    QMenu* clickSub(QMenu* menu, const QString& text) {
        QAction* action = menu ? find(menu, text) : nullptr;
        if (!action || !action->menu()) {
            return nullptr;
        }
        QMenu* sub = action->menu();
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        return waitFor([sub] { return sub->isVisible(); }) ? sub : nullptr;
    }
    // The pointer onto a command item and a click: the command runs.
    void clickItem(QMenu* menu, const QString& text) {
        QAction* action = menu ? find(menu, text) : nullptr;
        ASSERT_NE(action, nullptr) << text.toStdString();
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        waitFor([menu, action] { return menu->activeAction() == action; });
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        settle(100);
    }
    // File > Stampa... through the menu bar.
    void printFromTheMenu() {
        QMenu* file = clickTop(0);
        ASSERT_NE(file, nullptr);
        for (QAction* action : file->actions()) {
            if (QString(action->text()).remove(u'&').startsWith(QStringLiteral("Stampa..."))) {
                MenuDriverFixture::clickItem(file, action->text());
                return;
            }
        }
        ADD_FAILURE() << "no Stampa... in the File menu";
    }
    // Alt and the popup's letter; the popup once it shows.
    QMenu* keyTop(Qt::Key letter) {
        QTest::keyClick(frame(), letter, Qt::AltModifier);
        return waitFor([] { return shownPopup() != nullptr; }) ? shownPopup() : nullptr;
    }
    // In the popup shown, the Down key until the item of that text is highlighted; then Right
    // opens its sub-menu, or for a command Return runs it when run is set.
    bool keyTo(const QString& text, bool run = false) {
        QMenu* menu = shownPopup();
        if (!menu || !find(menu, text)) {
            return false;
        }
        for (int presses = 0; presses <= menu->actions().size(); ++presses) {
            QAction* active = menu->activeAction();
            if (active && active->text() == text) {
                if (QMenu* sub = active->menu()) {
                    QTest::keyClick(menu, Qt::Key_Right);
                    return waitFor([sub] { return sub->isVisible() && shownPopup() == sub; });
                }
                if (run) {
                    QTest::keyClick(menu, Qt::Key_Return);
                    settle(100);
                }
                return true;
            }
            QTest::keyClick(menu, Qt::Key_Down);
        }
        return false;
    }
};

} // namespace ruv::test
