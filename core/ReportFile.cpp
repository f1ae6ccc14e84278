// Report lines through the file primitive of the data layer, gathered per thread.
#include "core/ReportFile.h"

#include "core/FileMemory.h"
#include "platform/posix/Files.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <string>

namespace ruv {

namespace {
constexpr std::size_t DefaultBufferSize = 64 * 1024;

std::atomic<std::size_t> bufferSize{DefaultBufferSize};
std::atomic<uint64_t> lastId{0};

struct Gathering {
    int32_t file = 0;
    uint64_t id = 0;
    std::string bytes;
    // A program that stops on a fault while a report is gathered (exit runs this for its
    // own thread) still leaves every line in the file; nothing here may stop it again.
    ~Gathering() {
        if (id != 0 && !bytes.empty()) {
            (void)posix::WriteFully(file, bytes.data(), bytes.size());
        }
    }
};

thread_local Gathering gathering;

bool isControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}

// Not zero when one of the eight bytes of word is below 0x20 or is 0x7F (a byte below 0x20,
// and a zero byte of word ^ 0x7F...7F, leave their high bit set; a borrow can mark a byte
// above such a one too, never a word without one).
uint64_t controlBytes(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    const uint64_t deleted = word ^ (ones * 0x7F);
    return (((word - ones * 0x20) & ~word) | ((deleted - ones) & ~deleted)) & highs;
}

void appendLine(std::string& bytes, std::string_view line) {
    const std::size_t at = bytes.size();
    bytes.append(line);
    char* const text = bytes.data() + at;
    // A report's lines seldom hold a control character: they are looked for eight at a time.
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text + i, 8);
        if (controlBytes(word) != 0) {
            for (std::size_t j = i; j < i + 8; ++j) {
                text[j] = isControl(static_cast<unsigned char>(text[j])) ? ' ' : text[j];
            }
        }
    }
    for (; i < line.size(); ++i) {
        text[i] = isControl(static_cast<unsigned char>(text[i])) ? ' ' : text[i];
    }
    bytes += "\r\n";
}

// Taken out before the write, so a failed write is never written again.
void writePending() {
    if (gathering.bytes.empty()) {
        return;
    }
    std::string bytes;
    bytes.swap(gathering.bytes);
    WriteFile(gathering.file, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
    bytes.clear();
    if (gathering.bytes.empty()) {
        gathering.bytes.swap(bytes); // keeps the capacity for the next piece
    }
}
} // namespace

void WriteReportBytes(int32_t reportFile, std::string_view line) {
    if (gathering.id != 0 && gathering.file == reportFile) {
        appendLine(gathering.bytes, line);
        if (gathering.bytes.size() >= bufferSize.load(std::memory_order_relaxed)) {
            writePending();
        }
        return;
    }
    std::string bytes;
    appendLine(bytes, line);
    WriteFile(reportFile, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
}

ReportBuffer::ReportBuffer(int32_t reportFile)
    : previousFile_(gathering.file), previousId_(gathering.id),
      exceptions_(std::uncaught_exceptions()) {
    writePending();
    gathering.file = reportFile;
    gathering.id = ++lastId;
}

ReportBuffer::~ReportBuffer() noexcept(false) {
    std::string bytes;
    bytes.swap(gathering.bytes);
    const int32_t file = gathering.file;
    gathering.file = previousFile_;
    gathering.id = previousId_;
    if (bytes.empty()) {
        return;
    }
    if (std::uncaught_exceptions() > exceptions_) {
        try {
            WriteFile(file, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
        } catch (...) {
            // the exception already unwinding is the one the command reports
        }
        return;
    }
    WriteFile(file, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
}

void ReportBuffer::Flush() {
    writePending();
}

std::size_t ReportBufferSize() {
    return bufferSize.load(std::memory_order_relaxed);
}

void SetReportBufferSize(std::size_t bytes) {
    bufferSize.store(bytes, std::memory_order_relaxed);
}

uint64_t ReportBufferId(int32_t reportFile) {
    return gathering.file == reportFile ? gathering.id : 0;
}

std::string OverflowMark(int32_t width) {
    std::string mark;
    if (width > 0) {
        mark.push_back(' ');
        mark.append(static_cast<std::size_t>(width - 1), '*');
    }
    return mark;
}

} // namespace ruv
