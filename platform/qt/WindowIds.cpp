// Window ids kept in a small table, so that an id the data layer hands back finds its widget.
#include "platform/qt/WindowIds.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>

namespace ruv::qt {

namespace {
struct Table {
    // QPointer becomes null when its widget is destroyed, so an old id gives nullptr, not a
    // dangling pointer.
    QHash<int32_t, QPointer<QWidget>> widgets;
    int32_t nextSynthetic = 1;
};

Table& table() {
    static Table t;
    return t;
}
} // namespace

int32_t WindowIdOf(QWidget* widget) {
    if (!widget) {
        return 0;
    }
    // Child widgets share the id of their top-level window.
    QWidget* window = widget->window();
    Table& t = table();
    for (auto it = t.widgets.cbegin(); it != t.widgets.cend(); ++it) {
        if (it.value() == window) {
            return it.key();
        }
    }
    int32_t id = 0;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const WId native = window->winId();
        // A native id that does not fit in a positive int32_t falls through to a synthetic one.
        if (native > 0 && native <= static_cast<WId>(INT32_MAX)) {
            id = static_cast<int32_t>(native);
        }
    }
    if (id == 0) {
        // Native and synthetic ids share one key space, so numbers already taken are skipped.
        while (t.widgets.contains(t.nextSynthetic)) {
            ++t.nextSynthetic;
        }
        id = t.nextSynthetic++;
    }
    t.widgets.insert(id, window);
    return id;
}

QWidget* WidgetOfWindowId(int32_t id) {
    if (id == 0) {
        return nullptr;
    }
    auto it = table().widgets.constFind(id);
    return it == table().widgets.cend() ? nullptr : it.value().data();
}

} // namespace ruv::qt
