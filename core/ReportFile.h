// The one way a line reaches a report file, for the data side's line routines and the front
// end's report writers alike: Windows-1252 bytes, control characters made blanks (so no job
// text splits a line or breaks a page), CR LF after every line, written at the file's
// current position. A failed write stops the program, so a report is never shown cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruv {

void WriteReportBytes(int32_t reportFile, std::string_view line);

// While one lives, the lines for its file are gathered in memory and written a piece of
// ReportBufferSize() bytes at a time instead of one write per line; lines for any other file
// are written at once. Scopes nest (an inner one writes what the outer holds first). A write
// that fails throws as WriteFile does, from WriteReportBytes, Flush or the destructor; while
// another exception unwinds, the destructor still writes what it holds, so the file ends as
// it would have line by line. Flush before the file is positioned, truncated or closed.
class ReportBuffer {
public:
    explicit ReportBuffer(int32_t reportFile);
    ~ReportBuffer() noexcept(false);
    ReportBuffer(const ReportBuffer&) = delete;
    ReportBuffer& operator=(const ReportBuffer&) = delete;
    void Flush();

private:
    int32_t previousFile_;
    uint64_t previousId_;
    int exceptions_;
};

// The bytes a ReportBuffer gathers before it writes; 0 writes every line as it comes, as
// without a buffer.
std::size_t ReportBufferSize();
void SetReportBufferSize(std::size_t bytes);

// A number that names the ReportBuffer now gathering for reportFile, never the same for two
// of them; 0 when none is. What the report writers tie what they remember within a report to.
uint64_t ReportBufferId(int32_t reportFile);

// The mark of a value too wide for its field, in reports and dialogs alike: a blank and
// width - 1 asterisks.
std::string OverflowMark(int32_t width);

} // namespace ruv
