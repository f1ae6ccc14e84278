// Report lines through the file primitive of the data layer.
#include "core/ReportFile.h"

#include "core/FileMemory.h"

#include <string>

namespace ruv {

void WriteReportBytes(int32_t reportFile, std::string_view line) {
    std::string bytes;
    bytes.reserve(line.size() + 2);
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        bytes.push_back(b < 0x20 || b == 0x7F ? ' ' : c);
    }
    bytes += "\r\n";
    WriteFile(reportFile, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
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
