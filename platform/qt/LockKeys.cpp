// The keyboard's indicator lamps as the X server keeps them: bit 0 Caps Lock, bit 1 Num Lock,
// bit 2 Scroll Lock, the order of the keyboard's own lamps.
#include "platform/qt/LockKeys.h"

#include <QGuiApplication>

#include <cstdlib>

#if defined(RUV_WITH_XCB)
#include <xcb/xcb.h>
#endif

namespace ruv::qt {

bool QueryLockKeys(LockKeyStates& states) {
#if defined(RUV_WITH_XCB)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    xcb_get_keyboard_control_reply_t* control =
        xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr);
    if (control == nullptr) {
        return false;
    }
    states.caps = (control->led_mask & 1u) != 0;
    states.num = (control->led_mask & 2u) != 0;
    states.scroll = (control->led_mask & 4u) != 0;
    std::free(control);
    return true;
#else
    (void)states;
    return false;
#endif
}

} // namespace ruv::qt
