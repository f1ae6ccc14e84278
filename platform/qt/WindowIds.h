// 32-bit window ids for the windows the data layer and the CAD link name (the owner of a
// message box, the main frame): the X11 window id on the xcb platform, a small synthetic id
// elsewhere (offscreen, Wayland). 0 means no window.
#pragma once

#include <QWidget>

#include <cstdint>

namespace ruv::qt {

// Gives the widget's top-level window an id (made on first use) and remembers it.
int32_t WindowIdOf(QWidget* widget);
// The widget of an id handed out before; nullptr when unknown or destroyed.
QWidget* WidgetOfWindowId(int32_t id);

} // namespace ruv::qt
