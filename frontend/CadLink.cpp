// The CAD operations, skipped while no CAD window is known.
#include "frontend/CadLink.h"

#include "platform/posix/Files.h"

#include <cstring>

namespace ruv {

CadLink::~CadLink() {
    Teardown();
}

int32_t CadLink::Send(int32_t op, int32_t lparam) {
    if (!HasWindow()) {
        return 0;
    }
    const int32_t timeout = op == cadop::Close ? CadCloseTimeoutMs : CadSendTimeoutMs;
    return Deliver({op, lparam, {}, false, false, timeout});
}

int32_t CadLink::PutAndSend(int32_t op, int32_t lparam, const void* data, int32_t size) {
    if (!HasWindow() || size < 0 || (size > 0 && !data)) {
        return 0;
    }
    Message message{op, lparam, {}, true, false, CadSendTimeoutMs};
    message.block.resize(static_cast<std::size_t>(size));
    if (size > 0) {
        std::memcpy(message.block.data(), data, static_cast<std::size_t>(size));
    }
    return Deliver(message);
}

void CadLink::Post(int32_t op, int32_t lparam) {
    if (HasWindow()) {
        Deliver({op, lparam, {}, false, true, 0});
    }
}

bool CadLink::TakeBlock(int32_t id, void* data, int32_t size) {
    return HasWindow() && size > 0 && TakeDeliveredBlock(id, data, size);
}

void CadLink::BeginWait() {
    Send(cadop::BusyOn, 0);
    if (showWaitCursor) {
        showWaitCursor();
    }
}

void CadLink::EndWait() {
    if (hideWaitCursor) {
        hideWaitCursor();
    }
    Send(cadop::BusyOff, 0);
}

void CadLink::Close() {
    if (HasWindow()) {
        Send(cadop::Close, 0);
    }
    cadWindow_ = 0;
    CloseTransport();
}

void CadLink::Launch(int32_t, const std::string&, int32_t) {
    // The CAD program is not started here: cadWindow stays 0 and every operation is
    // skipped, as when the CAD program could not be started.
}

void CadLink::Teardown() {
    if (tornDown_) {
        return;
    }
    tornDown_ = true;
    if (HasWindow()) {
        Send(cadop::Close, 0);
        cadWindow_ = 0;
    }
    if (!initDocCopy.empty()) {
        posix::RemoveFile(initDocCopy);
        initDocCopy.clear();
    }
    CloseTransport();
}

int32_t CadLink::Deliver(const Message&) {
    return 0;
}

bool CadLink::TakeDeliveredBlock(int32_t, void*, int32_t) {
    return false;
}

} // namespace ruv
