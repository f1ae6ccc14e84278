// The link to the companion CAD program, which owns the graphic windows laid over the views:
// numbered operations sent or posted to it, with a data block under the operation's code.
// This class carries the operations out only while a CAD window is known; with none (the CAD
// program was not started) every operation is skipped and answers 0, and the program runs
// without graphics. The transport (exchange, message channel, process) is supplied by a
// derived class (RunningCadLink).
#pragma once

#include "cadlink/CadProtocol.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ruv {

// Operations to the CAD program (the lparam is a window slot 1-15, or 0 for all / none).
namespace cadop {
constexpr int32_t Redraw = 2;
constexpr int32_t Place = 3;
constexpr int32_t Close = 4;
constexpr int32_t ModalOn = 6;
constexpr int32_t ModalOff = 7;
constexpr int32_t BusyOn = 8;
constexpr int32_t BusyOff = 9;
constexpr int32_t Host = 10;
constexpr int32_t StylesLoading = 11;
constexpr int32_t LoadDrawing = 20;
constexpr int32_t LoadBeamDrawing = 21;
constexpr int32_t PageView = 22;
constexpr int32_t Activate = 30;
constexpr int32_t Deactivate = 31;
constexpr int32_t WriteDrawingData = 201;
constexpr int32_t ReadDrawingData = 202;
constexpr int32_t ExportPage = 203;
constexpr int32_t ViewReport = 204;
constexpr int32_t ViewRestore = 205;
constexpr int32_t ViewOfPage = 206;
constexpr int32_t PageFlagFirst = 400; // 400 + k before a print page of page flag k is loaded
} // namespace cadop

// The printer a page is exported for: its names (Windows-1252) and the fixed part of its
// device mode.
struct PagePrinter {
    std::string driver;
    std::string device;
    std::string port;
    std::array<unsigned char, 156> deviceMode{};
};

// Notifications from the CAD program to the main frame.
namespace cadnote {
constexpr int32_t Window = 1001;
constexpr int32_t Nothing = 1002;
constexpr int32_t StartupDocument = 1003;
constexpr int32_t RightClick = 1004;
constexpr int32_t Clicked = 1005;
constexpr int32_t ModalEntered = 1006;
constexpr int32_t ModalLeft = 1007;
constexpr int32_t FocusBack = 1008;
} // namespace cadnote

// The time-outs of a synchronous send (CadSendTimeoutMs, CadCloseTimeoutMs) are the link's.

class CadLink {
public:
    CadLink() = default;
    virtual ~CadLink();
    CadLink(const CadLink&) = delete;
    CadLink& operator=(const CadLink&) = delete;

    // The CAD program's main window; 0 until it reports it and after it was told to close.
    int32_t cadWindow() const { return cadWindow_; }
    bool HasWindow() const { return cadWindow_ != 0; }
    // Notification 1001.
    void SetWindow(int32_t window) { cadWindow_ = window; }

    int32_t Send(int32_t op, int32_t lparam);
    // The block is put under the op's code, then the op is sent; answers 0 without sending
    // when the block cannot be put.
    int32_t PutAndSend(int32_t op, int32_t lparam, const void* data, int32_t size);
    void Post(int32_t op, int32_t lparam);
    // A block the CAD program left under id (a right click's point, a view report); false
    // when there is none.
    bool TakeBlock(int32_t id, void* data, int32_t size);

    // The page of window slot is written as a picture into pictureFile (op 203), with the
    // view (x, y, scale) and the page rectangles; when the answer carries the window's view
    // (flags bit 0), it comes back into x, y and scale. false, sending nothing, when the
    // file name does not fit the record. When the answer says the scale the page was drawn
    // at (flags bit 1), it goes into drawnScale, which is left as it is otherwise.
    bool ExportPage(double& viewX, double& viewY, int32_t slot, const std::string& pictureFile,
                    const PagePrinter& printer, const CadRect& pageMillimetres,
                    const CadRect& pagePixels, double& viewScale, int32_t flags,
                    double* drawnScale = nullptr);

    // Busy state and wait cursor of a running command.
    void BeginWait();
    void EndWait();
    // Tells the CAD program to close (waiting at most 20 seconds) and forgets its window.
    void Close();
    // Starts the CAD program for the frame window owner with the start-up document and the
    // number of graphic windows. Here nothing is started: the program runs without graphics.
    virtual void Launch(int32_t owner, const std::string& startupDocument, int32_t windowCount);
    // The first half of Launch, taken earlier so that the CAD program starts while the caller
    // goes on: the process is created and nothing waited for; the Launch that follows (with the
    // same arguments) waits for its window and tells what went wrong. Here nothing is done.
    virtual void BeginLaunch(int32_t owner, const std::string& startupDocument,
                             int32_t windowCount);
    // What the application's destructor runs: close when a window is still known, delete the
    // start-up document's copy, release the transport.
    void Teardown();

    // The wait cursor of BeginWait / EndWait (the front end shows it).
    std::function<void()> showWaitCursor;
    std::function<void()> hideWaitCursor;

    // Name of the temporary copy of the CAD start-up document; empty when none.
    std::string initDocCopy;

protected:
    struct Message {
        int32_t op;
        int32_t lparam;
        std::vector<unsigned char> block; // put under the op's code before it is sent
        bool hasBlock;
        bool posted;
        int32_t timeoutMs;
    };
    // Hands one operation over; only called while a CAD window is known. The base has no
    // transport and answers 0.
    virtual int32_t Deliver(const Message& message);
    virtual bool TakeDeliveredBlock(int32_t id, void* data, int32_t size);
    // Closes the transport (the exchange).
    virtual void CloseTransport() {}

private:
    int32_t cadWindow_ = 0;
    bool tornDown_ = false;
};

} // namespace ruv
