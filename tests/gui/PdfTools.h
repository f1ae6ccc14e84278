// What the print tests read back from a PDF file: its page count and its text, through the
// poppler tools.
#pragma once

#include <cstdio>
#include <string>

namespace ruv::test {

inline std::string RunTool(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, got);
        }
        ::pclose(pipe);
    }
    return out;
}

// -1 when pdfinfo cannot tell.
inline int PdfPages(const std::string& pdf) {
    const std::string info = RunTool("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

inline std::string PdfText(const std::string& pdf) {
    return RunTool("pdftotext '" + pdf + "' -");
}

} // namespace ruv::test
