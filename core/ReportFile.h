// The one way a line reaches a report file, for the data side's line routines and the front
// end's report writers alike: Windows-1252 bytes, control characters made blanks (so no job
// text splits a line or breaks a page), CR LF after every line, written at the file's
// current position. A failed write stops the program, so a report is never shown cut short.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruv {

void WriteReportBytes(int32_t reportFile, std::string_view line);

// The mark of a value too wide for its field, in reports and dialogs alike: a blank and
// width - 1 asterisks.
std::string OverflowMark(int32_t width);

} // namespace ruv
