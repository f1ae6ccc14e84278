// Least bodies of the steps whose routines are not in the program yet (see PendingSteps.h).
#include "core/entry/PendingSteps.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"

#include <string>

namespace ruv::pending {

namespace {

// Writes the report heading as Windows-1252 lines, each ended by CR LF, and writes nothing while
// the report file number is 0.
void writeLine(const std::string& bytes) {
    const int32_t file = Interface().ReportFile;
    if (file == 0) {
        return;
    }
    const std::string line = bytes + "\r\n";
    WriteFile(file, 0, line.data(), static_cast<int32_t>(line.size()));
}

} // namespace

void WriteReportHeading(const char16_t* title, int32_t capacity) {
    // A title without a zero within its capacity has length 0, which leaves the title and
    // underline lines empty.
    const int32_t length = LengthUCString(title, capacity);
    const std::string text =
        posix::Utf16ToCp1252(std::u16string_view(title, static_cast<std::size_t>(length)));
    writeLine("");
    writeLine(text);
    // One underscore for each converted byte, so "Beam" gets four.
    writeLine(std::string(text.size(), '_'));
    writeLine("");
}

void WriteDataReport(int32_t) {}

void WriteResultsReport(int32_t) {}

} // namespace ruv::pending
