// Console stand-ins of the front end's dialogs for the analysis tool.
#include "tools/analyse/ConsoleDialogs.h"

#include "core/FileMemory.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ruv::tool {

namespace {

void printLine(const std::string& utf8) {
    std::fprintf(stderr, "%s\n", utf8.c_str());
}

std::string captionText(int32_t captionId) {
    char16_t text[256] = {};
    const int32_t length = LoadUCString(captionId, text, 256);
    return posix::Utf16ToUtf8(std::u16string_view(text, static_cast<std::size_t>(length)));
}

} // namespace

// A message of the data side as one line, said as the tool's other messages (its name first):
// a line that ends a sentence is followed by a blank, one that names something (a file) by
// ": ", as "ruv_analyse: job.ruv: File incompatibile.".
void ConsoleDialogs::sayAsOneLine(const std::string& text) const {
    std::string line = program_.empty() ? std::string() : program_ + ":";
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end;
        std::string part = text.substr(from, end - from);
        std::erase(part, '\r');
        const std::size_t start = part.find_first_not_of(" \t");
        const std::size_t last = part.find_last_not_of(" \t");
        if (start != std::string::npos) {
            part = part.substr(start, last - start + 1);
            if (!line.empty()) {
                const bool sentence =
                    std::string_view(".:;!?").find(line.back()) != std::string_view::npos;
                line += sentence ? " " : ": ";
            }
            line += part;
        }
        from = end + 1;
    }
    printLine(line);
}

void ConsoleDialogs::FatalStop(std::string_view routine) {
    printLine("Arresto del programma: " + posix::Cp1252ToUtf8(routine));
    posix::RemoveTempFolder();
    std::_Exit(1);
}

// The box's title ("Errore", "Attenzione") is left out, as in the tool's other lines.
int32_t ConsoleDialogs::ShowMessageBox(int32_t, std::string_view text, std::string_view,
                                       uint32_t type) {
    sayAsOneLine(posix::Cp1252ToUtf8(text));
    return (type & mb::YesNo) != 0 ? mb::IdNo : mb::IdOk;
}

void ConsoleDialogs::ShowErrorReport(int32_t fileHandle, int32_t captionId) {
    sayAsOneLine(captionText(captionId));
    int32_t size = 0, position = 0;
    GetFileSize(fileHandle, size);
    LoadFilePointer(fileHandle, position);
    if (position < 1 || size < position) {
        return;
    }
    std::string bytes(static_cast<std::size_t>(size - position + 1), '\0');
    ReadFile(fileHandle, position, bytes.data(), static_cast<int32_t>(bytes.size()));
    std::string text = posix::Cp1252ToUtf8(bytes);
    std::erase(text, '\r');
    std::fprintf(stderr, "%s", text.c_str());
}

} // namespace ruv::tool
