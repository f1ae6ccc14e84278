// The states of the lock keys (Caps Lock, Num Lock, Scroll Lock) for the status bar's
// indicators. Only the X server tells them; elsewhere they are unknown.
#pragma once

namespace ruv::qt {

struct LockKeyStates {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// False when the platform gives no way to know them.
bool QueryLockKeys(LockKeyStates& states);

} // namespace ruv::qt
