// The CAD operations, skipped while no CAD window is known.
#include "frontend/CadLink.h"

#include "platform/posix/Files.h"

#include <algorithm>
#include <cstring>

namespace ruv {

// Packs numbered operations into messages and hands them to the virtual Deliver, with cadWindow_
// as the gate: at 0 nothing is handed over. Answers that carry data are fetched afterwards through
// TakeBlock. Virtual calls made from this destructor reach only the base versions, so a derived
// class with its own transport has to run Teardown in its own destructor; tornDown_ then turns the
// call here into a no-op.
CadLink::~CadLink() {
    Teardown();
}

int32_t CadLink::Send(int32_t op, int32_t lparam) {
    if (!HasWindow()) {
        return 0;
    }
    // Close has its own time limit; the other synchronous operations share CadSendTimeoutMs.
    const int32_t timeout = op == cadop::Close ? CadCloseTimeoutMs : CadSendTimeoutMs;
    return Deliver({op, lparam, {}, false, false, timeout});
}

int32_t CadLink::PutAndSend(int32_t op, int32_t lparam, const void* data, int32_t size) {
    // A null pointer is accepted only with size 0, which still sends a message marked as having a
    // block, an empty one.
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
        // Posted with time-out 0, and the answer of Deliver is dropped, so the caller learns
        // nothing of the outcome.
        Deliver({op, lparam, {}, false, true, 0});
    }
}

bool CadLink::TakeBlock(int32_t id, void* data, int32_t size) {
    return HasWindow() && size > 0 && TakeDeliveredBlock(id, data, size);
}

namespace {
// A name cut to the field, always ended by a zero.
template <std::size_t N> void putName(char (&field)[N], const std::string& name) {
    // The zero fill comes first and at most N - 1 bytes follow, so the last byte stays zero:
    // "ABCDE" in a field of 4 becomes "ABC".
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}
} // namespace

bool CadLink::ExportPage(double& viewX, double& viewY, int32_t slot, const std::string& pictureFile,
                         const PagePrinter& printer, const CadRect& pageMillimetres,
                         const CadRect& pagePixels, double& viewScale, int32_t flags,
                         double* drawnScale) {
    CadPageExportRecord record{};
    // A cut name would make the CAD program write some other file.
    if (pictureFile.size() >= sizeof record.pictureFile ||
        pictureFile.find('\0') != std::string::npos) {
        // Leaves before the wait cursor is shown, so there is nothing to undo. A name exactly as
        // long as the field is refused too, since its closing zero needs one byte.
        return false;
    }
    record.flags = flags;
    record.view[0] = viewX;
    record.view[1] = viewY;
    record.view[2] = viewScale;
    record.pageMillimetres = pageMillimetres;
    record.pagePixels = pagePixels;
    putName(record.pictureFile, pictureFile);
    putName(record.driverName, printer.driver);
    putName(record.deviceName, printer.device);
    putName(record.portName, printer.port);
    // The length is that of the record's field, which must not exceed the 156 bytes PagePrinter
    // holds.
    std::memcpy(record.deviceMode, printer.deviceMode.data(), sizeof record.deviceMode);
    if (showWaitCursor) {
        showWaitCursor();
    }
    PutAndSend(cadop::ExportPage, slot, &record, static_cast<int32_t>(sizeof record));
    // The answer overwrites the record that was sent, so the flags tested next are the answer's
    // once a block has been taken.
    TakeBlock(cadop::ExportPage, &record, static_cast<int32_t>(sizeof record));
    // Bit 0 wins over bit 1: with flags 3 the view comes back and drawnScale is untouched, while
    // flags 2 with a scale of 50 puts 50 into drawnScale.
    if ((record.flags & 1) != 0) {
        viewX = record.view[0];
        viewY = record.view[1];
        viewScale = record.view[2];
    } else if ((record.flags & 2) != 0 && drawnScale != nullptr && record.view[2] > 0.0) {
        *drawnScale = record.view[2];
    }
    if (hideWaitCursor) {
        hideWaitCursor();
    }
    return true;
}

void CadLink::BeginWait() {
    Send(cadop::BusyOn, 0);
    if (showWaitCursor) {
        showWaitCursor();
    }
}

void CadLink::EndWait() {
    // Undoes BeginWait in reverse order: the cursor first, then the CAD program's busy state.
    if (hideWaitCursor) {
        hideWaitCursor();
    }
    Send(cadop::BusyOff, 0);
}

void CadLink::Close() {
    if (HasWindow()) {
        Send(cadop::Close, 0);
    }
    // Cleared only after the send, which would be skipped without a window. tornDown_ stays false,
    // so Teardown can still delete the start-up copy later; it then calls CloseTransport again,
    // which an override must tolerate.
    cadWindow_ = 0;
    CloseTransport();
}

void CadLink::Launch(int32_t, const std::string&, int32_t) {
    // The CAD program is not started here: cadWindow stays 0 and every operation is
    // skipped, as when the CAD program could not be started.
}

void CadLink::BeginLaunch(int32_t, const std::string&, int32_t) {}

void CadLink::Teardown() {
    if (tornDown_) {
        return;
    }
    // Set before the work starts, so a call arriving during it returns at once.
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
