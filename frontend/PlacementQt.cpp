// Placement of a top-level widget: show state and its normal geometry.
#include "frontend/PlacementQt.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace ruv {

namespace {
constexpr int32_t ShowNormal = 1;
constexpr int32_t ShowMinimized = 2;
constexpr int32_t ShowMaximized = 3;
} // namespace

WindowPlacement PlacementOf(const QWidget& window) {
    WindowPlacement p;
    // Minimized is tested first, so a window that is both minimized and maximized is recorded as
    // minimized.
    p.showCmd = window.isMinimized()   ? ShowMinimized
                : window.isMaximized() ? ShowMaximized
                                       : ShowNormal;
    const QRect r = window.isWindow() && (window.isMinimized() || window.isMaximized())
                        ? window.normalGeometry()
                        : window.geometry();
    // Right and bottom are exclusive, unlike QRect::right(): left 100 and width 800 give 900, from
    // which ApplyPlacement gets 800 back.
    p.rcNormalPosition = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return p;
}

void ApplyPlacement(QWidget& window, const WindowPlacement& p) {
    const PlacementRect& r = p.rcNormalPosition;
    // An empty or inverted rectangle leaves the window's geometry alone.
    if (r.right > r.left && r.bottom > r.top) {
        window.setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // Set after the geometry, which stays the size to return to. A minimized record is not
    // reapplied: the window state is left as it is.
    if (p.showCmd == ShowMaximized) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
}

void PlaceOverOwner(QWidget& window, double share) {
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : window.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect over = owner && owner->isVisible() ? owner->geometry() : available;
    // An owner 1000 by 800 with share 0.8 asks for 800 by 640; a window already wider or higher
    // keeps that dimension.
    QSize size(std::max(window.width(), static_cast<int>(over.width() * share)),
               std::max(window.height(), static_cast<int>(over.height() * share)));
    // Without this cap the edge shifts below could not bring both opposite edges onto the screen.
    size = size.boundedTo(available.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(over.center());
    // Wholly on the screen, its top-left corner first.
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    window.setGeometry(placed);
}

void RestorePlacement(QWidget& window, std::string_view section) {
    // The present placement goes in as the default for the load.
    WindowPlacement placement = PlacementOf(window);
    QSize screen(1024, 768);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        // The virtual size spans the whole virtual desktop, not the primary screen alone.
        screen = s->virtualSize();
    }
    LoadWindowPlacement(placement, section, screen.width(), screen.height());
    ApplyPlacement(window, placement);
}

} // namespace ruv
