// The launch follows the order the CAD program relies on: exchange, start-up record, process,
// first frame, window. Every wait ends when the CAD program ends, so a broken or missing CAD
// program leaves the main program running without graphics, never hanging.
#include "cadlink/CadSession.h"

#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"
#include "platform/posix/SharedMemory.h"
#include "platform/posix/TempFolder.h"
#include "platform/posix/WholeFiles.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace ruv {

namespace {

// Spelled as the installation writes it; an existing file is found ignoring case.
constexpr const char* CadFileName = "Ruv.Cad";
constexpr int CloseExitWaitMs = 2000;
// Bounds the renames in Start after a lost race for a name: the creation runs at most 17 times,
// once with the first name and 16 times with later ones.
constexpr int MappingNameAttempts = 16;

// Folds A-Z alone and ignores the locale, so bytes outside ASCII have to match exactly.
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Replaces the first "%08X" and then each "%s" in order; the texts are the program's own.
std::string Substitute(const std::string& text, const std::string* hex,
                       std::initializer_list<std::string> values) {
    // The result is built apart from the text, so an inserted value is not scanned again: a path
    // that itself contains "%s" comes through unchanged. A "%s" left over once the values are used
    // up is copied as it stands.
    std::string out;
    auto next = values.begin();
    // Without a hex text the number counts as done, and a "%08X" in the text is copied literally.
    bool hexDone = hex == nullptr;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!hexDone && text.compare(i, 4, "%08X") == 0) {
            out += *hex;
            hexDone = true;
            // Three here and one from the loop step over the four characters of "%08X".
            i += 3;
        } else if (text.compare(i, 2, "%s") == 0 && next != values.end()) {
            out += *next++;
            i += 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The start-up document is read by every start of the program at once, so it is shared with
// other readers: an exclusive open would refuse all but one of them.
bool CopyFile(const std::string& from, const std::string& to) {
    const int32_t in = posix::OpenPathForSharedRead(from);
    if (in == 0) {
        return false;
    }
    const int32_t out = posix::OpenPath(to, 2, 2);
    if (out == 0) {
        posix::CloseDescriptor(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(65536);
    for (;;) {
        const int64_t n = posix::ReadFully(in, buffer.data(), buffer.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        if (!posix::WriteFully(out, buffer.data(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
        // A short block marks the end of the file. 70000 bytes arrive as 65536 and 4464 and need
        // no third read; a file of exactly 65536 bytes ends on the next read, which gives 0.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            break;
        }
    }
    posix::CloseDescriptor(in);
    // The close stands before ok in the condition so that it runs after a failed copy too. A close
    // that fails makes the copy count as failed.
    return posix::CloseDescriptor(out) && ok;
}

} // namespace

std::string FormatCadStartFailure(const std::string& text, const CadLaunchResult& failure,
                                  const std::string& reasonLine) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(failure.error));
    const std::string number = hex;
    std::string message = Substitute(text, &number, {failure.executable, failure.commandLine});
    // The number alone tells the user nothing.
    if (!reasonLine.empty() && failure.error != 0) {
        message += "\n" + Substitute(reasonLine, nullptr, {posix::ErrorReason(failure.error)});
    }
    return message;
}

std::string FormatCadStartupRefused(const std::string& text, const std::string& documentPath) {
    return Substitute(text, nullptr, {documentPath});
}

CadSession::CadSession(std::string programFolder) : programFolder_(std::move(programFolder)) {
    // The folder is later joined with "/" and a file name, so "/opt/ruv//" is cut to "/opt/ruv";
    // the size test keeps the root "/" from becoming empty.
    while (programFolder_.size() > 1 && programFolder_.back() == '/') {
        programFolder_.pop_back();
    }
}

CadSession::~CadSession() {
    // The CAD program is told to end, and waited for briefly, before its start-up document is
    // removed.
    Close();
    if (!initDocCopy_.empty()) {
        ::unlink(initDocCopy_.c_str());
    }
}

std::string CadSession::findCadFile() const {
    DIR* dir = ::opendir(programFolder_.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string found;
    // The folder is scanned because a direct open would miss other spellings on a case-sensitive
    // file system. If several spellings exist, the first one the system lists is taken.
    while (dirent* entry = ::readdir(dir)) {
        if (SameIgnoringAsciiCase(entry->d_name, CadFileName)) {
            found = programFolder_ + "/" + entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string CadSession::ReadCadPath() const {
    // A missing, an empty and an unreadable file look alike to this caller; ResolveCadPath uses
    // the private form to tell the unreadable one apart.
    bool unreadable = false;
    return readCadPath(unreadable);
}

std::string CadSession::readCadPath(bool& unreadable) const {
    unreadable = false;
    const std::string file = findCadFile();
    if (file.empty()) {
        return {};
    }
    // Shared with other starts of the program reading it at the same moment.
    const int32_t fd = posix::OpenPathForSharedRead(file);
    if (fd == 0) {
        unreadable = true;
        return {};
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const int64_t n = posix::ReadFully(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The size limit is tested after appending, so a long file stops at the 17th full block:
        // 16 blocks make 65536, which is not above the limit, and the next makes 69632.
        if (static_cast<std::size_t>(n) < sizeof buffer || text.size() > 65536) {
            break;
        }
    }
    posix::CloseDescriptor(fd);
    // The cut at the zero byte comes before the trimming, so that a line end standing just before
    // the zero is removed as well.
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    // A file written with an editor ends in a line end that no path carries.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return posix::Cp1252ToUtf8(text);
}

std::string CadSession::CadPathFile() const {
    const std::string file = findCadFile();
    // Reusing the spelling found keeps a second file, differing in case alone, from appearing
    // beside the first.
    return file.empty() ? programFolder_ + "/" + CadFileName : file;
}

bool CadSession::WriteCadPath(const std::string& path) const {
    const std::string file = CadPathFile();
    const int32_t fd = posix::OpenPath(file, 2, 2);
    if (fd == 0) {
        return false;
    }
    const std::string bytes = posix::Utf8ToCp1252(path);
    const bool written = posix::WriteFully(fd, bytes.data(), bytes.size());
    return posix::CloseDescriptor(fd) && written;
}

std::string CadSession::DefaultCadPath() const {
    // The build tree keeps the CAD program beside the program; an installation keeps it in a
    // folder of its own beside the program's.
    const std::string built = programFolder_ + "/" + DefaultCadRelativePath;
    if (::access(built.c_str(), X_OK) == 0) {
        return built;
    }
    // The ".." parts are resolved on the text alone, without following links: from "/opt/a/b" the
    // path leads into "/opt/Vettra".
    const std::filesystem::path installed =
        (std::filesystem::path(programFolder_) / InstalledCadRelativePath).lexically_normal();
    // With neither executable present the build tree's path is still returned, so a result does
    // not prove that the file exists.
    return ::access(installed.c_str(), X_OK) == 0 ? installed.string() : built;
}

std::string CadSession::ResolveCadPath(bool* notWritten) const {
    bool unreadable = false;
    std::string path = readCadPath(unreadable);
    // Stays true when nothing had to be written, which includes the unreadable file; notWritten
    // therefore reports just a write that was due and did not happen.
    bool written = true;
    if (path.empty()) {
        path = DefaultCadPath();
        // A file that could not be read now (another start is writing it) keeps its path; an
        // installed program folder belongs to the administrator: nothing is made in it
        // unless it can be written.
        if (!unreadable) {
            written = ::access(programFolder_.c_str(), W_OK) == 0 && WriteCadPath(path);
        }
    }
    if (notWritten) {
        *notWritten = !written;
    }
    return path;
}

std::string CadSession::NewMappingName() {
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // The cast keeps the low 32 bits, which wrap after about 49.7 days. That does no harm, since
    // the number is merely where the search for a free name begins.
    return NewMappingNameFrom(static_cast<uint32_t>(ticks));
}

std::string CadSession::NewMappingNameFrom(uint32_t number) {
    for (;;) {
        char name[16];
        std::snprintf(name, sizeof name, "%08X", number);
        if (!posix::SharedObjectExists(name) &&
            !posix::SharedObjectExists(std::string(name) + "MUX")) {
            return name;
        }
        ++number;
    }
}

// Drops the link but leaves child_ alone: ending or reaping the process is up to the caller. With
// the window at 0, IsRunning is false from here on.
void CadSession::abandon() {
    cadWindow_ = 0;
    channel_.close();
    exchange_.Close();
}

CadLaunchResult CadSession::Launch(const std::string& executable, const CadRect& frameRect,
                                   int32_t frameWindow, const std::string& documentPath,
                                   int32_t windowCount) {
    return FinishLaunch(Start(executable, frameRect, frameWindow, documentPath, windowCount));
}

CadLaunchResult CadSession::Start(const std::string& executable, const CadRect& frameRect,
                                  int32_t frameWindow, const std::string& documentPath,
                                  int32_t windowCount) {
    // The outcome begins as NotStarted, so the returns below that do not set it report a failed
    // exchange, record or channel.
    CadLaunchResult result;
    result.executable = executable;
    if (IsRunning()) {
        result.outcome = CadLaunchResult::Outcome::AlreadyRunning;
        return result;
    }
    // Another process may take the free name between the look-up and the creation: the
    // search then goes on past it.
    std::string name = NewMappingName();
    for (int attempt = 0; !exchange_.Create(name, CadExchangeSize); ++attempt) {
        // A creation that fails although the name is still free has some other cause, and another
        // name would not help.
        if (attempt == MappingNameAttempts || !posix::SharedObjectExists(name)) {
            return result;
        }
        // The name is read back as hexadecimal and raised by one: after "0000FFFF" the search goes
        // on from "00010000".
        name = NewMappingNameFrom(static_cast<uint32_t>(std::stoul(name, nullptr, 16)) + 1u);
    }

    // Zeroed so that documentPath is an empty, terminated text when no copy could be made or its
    // path does not fit.
    CadStartupRecord record{};
    if (!initDocCopy_.empty()) {
        ::unlink(initDocCopy_.c_str());
    }
    initDocCopy_ = posix::CreateTempFile("~$", ".TMP");
    if (!initDocCopy_.empty() && !CopyFile(documentPath, initDocCopy_)) {
        ::unlink(initDocCopy_.c_str());
        initDocCopy_.clear();
    }
    const std::string ansiCopy = posix::Utf8ToCp1252(initDocCopy_);
    // Paths of up to 259 bytes are taken, which leaves the terminating zero in place; a longer one
    // is left out whole rather than cut into a wrong path.
    if (ansiCopy.size() < sizeof record.documentPath - 1) {
        std::memcpy(record.documentPath, ansiCopy.data(), ansiCopy.size());
    }
    record.frameWindow = frameWindow;
    record.frameRect = frameRect;
    record.windowCount = windowCount;
    if (!exchange_.Put(CadStartupBlockId, &record, sizeof record)) {
        exchange_.Close();
        return result;
    }

    const std::string size = std::to_string(CadExchangeSize);
    // This joined text is for the failure message; the process itself receives the two parts as
    // separate arguments.
    result.commandLine = "-XXX=" + name + " " + size;
    int childEnd = -1;
    if (!channel_.openPair(childEnd)) {
        exchange_.Close();
        return result;
    }
    // Set before the process starts, so that its first notification already finds a handler.
    // Posted messages reach the same notify through dispatchPosts.
    channel_.setHandler([this](const posix::ChannelMessage& message) -> int64_t {
        if (message.message != CadLinkMessage) {
            return 0;
        }
        return notify(message.wparam, message.lparam);
    });
    // Cleared before the start, or a refusal from an earlier run would be taken for one of this
    // run.
    startupRefused_ = false;
    refusalReported_ = false;
    const int rc = child_.start(executable, {"-XXX=" + name, size}, childEnd);
    ::close(childEnd);
    if (rc != 0) {
        result.outcome = CadLaunchResult::Outcome::StartFailed;
        result.error = rc;
        abandon();
        return result;
    }
    channel_.watchPeerExit(child_.exitDescriptor());
    result.outcome = CadLaunchResult::Outcome::Started;
    return result;
}

CadLaunchResult CadSession::FinishLaunch(CadLaunchResult result) {
    if (result.outcome != CadLaunchResult::Outcome::Started) {
        return result;
    }
    if (!posix::WaitForInputIdle(child_, channel_, -1)) {
        child_.kill();
        result.outcome = CadLaunchResult::Outcome::NoWindow;
        abandon();
        return result;
    }
    // No time limit: only the window, or the CAD program's end, ends the wait.
    while (cadWindow_ == 0 && !channel_.peerGone()) {
        // The window may have been reported during the wait above and be queued already, so the
        // posts are taken before pumping; otherwise the loop could sit out up to 100 ms for
        // nothing.
        dispatchPosts();
        if (cadWindow_ == 0) {
            channel_.pump(100);
        }
    }
    // The loop also ends when the CAD program is gone, and a refusal posted just before its end
    // may still be queued.
    dispatchPosts();
    if (startupRefused_) {
        Close();
        // The outcome already tells the caller, so TakeStartupRefusal must not report the same
        // refusal again.
        refusalReported_ = true;
        result.outcome = CadLaunchResult::Outcome::StartupRefused;
        return result;
    }
    if (cadWindow_ == 0 || channel_.peerGone()) {
        result.outcome = CadLaunchResult::Outcome::NoWindow;
        abandon();
        return result;
    }
    result.outcome = CadLaunchResult::Outcome::Running;
    return result;
}

int64_t CadSession::notify(int64_t code, int64_t lparam) {
    // The session's own state is updated before the handler is called, so a handler that reacts to
    // 1001 already finds the window set.
    if (code == static_cast<int64_t>(CadNotification::MainWindow) && lparam != 0) {
        cadWindow_ = lparam;
    } else if (code == static_cast<int64_t>(CadNotification::StartupDocument) && lparam == 0) {
        startupRefused_ = true;
    }
    // The range is that of the enumerators, so the cast yields a named code; other codes are
    // answered with 0.
    if (handler_ && code >= 1001 && code <= 1008) {
        return handler_(static_cast<CadNotification>(code), lparam);
    }
    return 0;
}

void CadSession::dispatchPosts() {
    posix::ChannelMessage message;
    while (channel_.takePost(message)) {
        if (message.message == CadLinkMessage) {
            notify(message.wparam, message.lparam);
        }
    }
}

bool CadSession::IsRunning() const {
    return cadWindow_ != 0 && !channel_.peerGone();
}

// The plain number admits codes without an enumerator, such as 402 for BeforePrintPage with page
// flag 2. An answer of 0 cannot be told from a skipped or unanswered send.
int64_t CadSession::Send(int32_t op, int64_t lparam) {
    if (!IsRunning()) {
        return 0;
    }
    int64_t result = 0;
    const int timeout =
        op == static_cast<int32_t>(CadOp::Close) ? closeTimeoutMs_ : CadSendTimeoutMs;
    if (channel_.send(CadLinkMessage, op, lparam, result, timeout) != posix::SendStatus::Answered) {
        return 0;
    }
    return result;
}

int64_t CadSession::Send(CadOp op, int64_t lparam) {
    return Send(static_cast<int32_t>(op), lparam);
}

int64_t CadSession::PutAndSend(CadOp op, int64_t lparam, const void* data, int32_t n) {
    // The block's id is the op code itself, 205 for SetView, and it must be in the exchange before
    // the message that makes the receiver look for it.
    if (!IsRunning() || !exchange_.Put(static_cast<int32_t>(op), data, n)) {
        return 0;
    }
    return Send(op, lparam);
}

bool CadSession::Post(CadOp op, int64_t lparam) {
    if (!IsRunning()) {
        return false;
    }
    return channel_.post(CadLinkMessage, static_cast<int32_t>(op), lparam);
}

void CadSession::Close() {
    bool answered = false;
    if (IsRunning()) {
        int64_t result = 0;
        // Sent directly rather than through Send, whose 0 would not show whether the CAD program
        // answered.
        answered = channel_.send(CadLinkMessage, static_cast<int32_t>(CadOp::Close), 0, result,
                                 closeTimeoutMs_) == posix::SendStatus::Answered;
    }
    // Read before abandon closes the channel. It is also true for a process that never reported
    // its window, which is then terminated; on a second call it is false and nothing happens.
    const bool wasStarted = channel_.isOpen();
    abandon();
    // A CAD program that agreed to close is given a moment to end, so that it is reaped; one
    // that did not answer in time is ended, so that it is not left running without us.
    if (answered) {
        child_.waitForExit(CloseExitWaitMs);
    } else if (wasStarted) {
        child_.terminate(CloseExitWaitMs);
    }
}

void CadSession::Pump(int timeoutMs) {
    if (!channel_.isOpen()) {
        return;
    }
    channel_.pump(timeoutMs);
    dispatchPosts();
    // The link is closed here and not in notify, which can run inside the channel's own pump and
    // would close the channel under it. startupRefused_ stays set for TakeStartupRefusal.
    if (startupRefused_ && channel_.isOpen()) {
        Close();
    } else if (channel_.peerGone()) {
        abandon();
    }
}

bool CadSession::TakeStartupRefusal() {
    if (!startupRefused_ || refusalReported_ || channel_.isOpen()) {
        return false;
    }
    refusalReported_ = true;
    return true;
}

} // namespace ruv
