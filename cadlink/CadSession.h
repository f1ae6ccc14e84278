// The running link to the CAD program without any widget: where its executable is found
// ("Ruv.CAD"), its launch with the start-up record, the wait for its window, and the sends and
// posts of operations afterwards. The front end's CadLink wraps it and shows the messages.
#pragma once

#include "cadlink/CadExchange.h"
#include "cadlink/CadProtocol.h"
#include "platform/posix/ChildProcess.h"
#include "platform/posix/MessageChannel.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ruv {

// The CAD executable below the program folder when "Ruv.Cad" names none: that of the build
// tree, else that of an installation (setup and cmake --install put it there).
constexpr const char* DefaultCadRelativePath = "lineo";
constexpr const char* InstalledCadRelativePath = "../../Vettra/" RUV_CAD_NAME;

struct CadLaunchResult {
    enum class Outcome {
        Running,        // the CAD program reported its window
        Started,        // Start: the process was created, FinishLaunch waits for its window
        AlreadyRunning, // nothing was done
        NotStarted,     // exchange or start-up record failed: no message
        StartFailed,    // the process could not be created: show message 20248
        NoWindow,       // the process ended (or hung up) before reporting its window
        StartupRefused, // it could not open the start-up document: message 20247, then end
    };
    Outcome outcome = Outcome::NotStarted;
    int error = 0;           // StartFailed: the system's error number
    std::string executable;  // the path started (UTF-8)
    std::string commandLine; // "-XXX=<mapping> 16000"
};

// Message 20248 from its text and the failure; %08X takes the error, the two %s the path and
// the command line. A reason line ("Causa: %s."), when given, follows with the error in words.
std::string FormatCadStartFailure(const std::string& text, const CadLaunchResult& failure,
                                  const std::string& reasonLine = {});
// Message 20247 from its text and the start-up document's path.
std::string FormatCadStartupRefused(const std::string& text, const std::string& documentPath);

class CadSession {
public:
    // Every notification of the CAD program, after the session has taken what it needs
    // (its window from 1001). The answer goes back to a notification that was sent.
    using NotificationHandler = std::function<int64_t(CadNotification code, int64_t lparam)>;

    // programFolder: where "Ruv.CAD" is kept and the default executable lies (UTF-8).
    explicit CadSession(std::string programFolder);
    // Tells a running CAD program to close, removes the start-up copy, closes the exchange.
    ~CadSession();
    CadSession(const CadSession&) = delete;
    CadSession& operator=(const CadSession&) = delete;

    void setNotificationHandler(NotificationHandler handler) { handler_ = std::move(handler); }

    // The content of "Ruv.Cad" (its name matched ignoring ASCII case) up to a zero byte or a
    // trailing line end; empty when there is no such file.
    std::string ReadCadPath() const;
    // Writes path without a terminator into the program folder's "Ruv.Cad" (the existing
    // file of any case, else a new one). False when it cannot be written.
    bool WriteCadPath(const std::string& path) const;
    // ReadCadPath, or the default executable when it gives nothing, written back where the
    // program folder can be written; notWritten (when given) tells that it could not be.
    std::string ResolveCadPath(bool* notWritten = nullptr) const;
    // The path file: the one there, whatever its case, else where it would be made.
    std::string CadPathFile() const;
    // The CAD executable taken when the path file names none: the build tree's when it is
    // there, else the installation's when that is, else the build tree's.
    std::string DefaultCadPath() const;
    // "%08X" of the tick count, increased while an exchange (or its mutex) of that name exists.
    static std::string NewMappingName();
    // The same from a given number.
    static std::string NewMappingNameFrom(uint32_t number);

    // Starts the CAD program at executable and waits until it reports its window, answering
    // its sends meanwhile. documentPath: the start-up document, copied for the CAD program.
    CadLaunchResult Launch(const std::string& executable, const CadRect& frameRect,
                           int32_t frameWindow, const std::string& documentPath,
                           int32_t windowCount);
    // Launch in two halves, so that the caller can go on with its own start while the CAD
    // program starts: Start creates the process (outcome Started; any other outcome is final),
    // FinishLaunch waits for its window as Launch does.
    CadLaunchResult Start(const std::string& executable, const CadRect& frameRect,
                          int32_t frameWindow, const std::string& documentPath,
                          int32_t windowCount);
    CadLaunchResult FinishLaunch(CadLaunchResult started);

    // Whether the CAD program reported its window and is still there.
    bool IsRunning() const;
    int64_t CadWindow() const { return cadWindow_; }

    // The synchronous send; 0 when skipped (no CAD program) or not answered in time.
    int64_t Send(CadOp op, int64_t lparam);
    int64_t Send(int32_t op, int64_t lparam);
    // Puts the block under op and sends; nothing is sent (answer 0) when it cannot be put.
    int64_t PutAndSend(CadOp op, int64_t lparam, const void* data, int32_t n);
    // Queues the op at the CAD program; false when skipped.
    bool Post(CadOp op, int64_t lparam);
    // Op 4 with its time-out when the CAD program runs; the window is forgotten and the
    // exchange closed. Closing twice does nothing.
    void Close();

    // For the event loop: the descriptor to watch, and the handling of what has arrived
    // (notifications sent or posted). A refused start-up document closes the link there.
    int Descriptor() const { return channel_.descriptor(); }
    void Pump(int timeoutMs);
    // True once after the CAD program refused its start-up document (and the link was closed),
    // so that the caller shows 20247 and ends the program.
    bool TakeStartupRefusal();

    CCADExchange& Exchange() { return exchange_; }
    posix::ChildProcess& Child() { return child_; }
    const std::string& StartupCopy() const { return initDocCopy_; }
    // For tests: the close's time-out.
    void setCloseTimeoutMs(int ms) { closeTimeoutMs_ = ms; }

private:
    int64_t notify(int64_t code, int64_t lparam);
    void dispatchPosts();
    std::string findCadFile() const;
    std::string readCadPath(bool& unreadable) const;
    void abandon();

    std::string programFolder_;
    int64_t cadWindow_ = 0;
    CCADExchange exchange_;
    std::string initDocCopy_;
    posix::MessageChannel channel_;
    posix::ChildProcess child_;
    NotificationHandler handler_;
    bool startupRefused_ = false;
    bool refusalReported_ = false;
    int closeTimeoutMs_ = CadCloseTimeoutMs;
};

} // namespace ruv
