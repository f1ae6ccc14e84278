// Console stand-ins of the front end's dialogs for the analysis tool.
#include "tools/analyse/ConsoleDialogs.h"

#include "core/FileMemory.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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

void ConsoleDialogs::FatalStop(std::string_view routine) {
    printLine("Arresto del programma: " + posix::Cp1252ToUtf8(routine));
    posix::RemoveTempFolder();
    std::_Exit(1);
}

int32_t ConsoleDialogs::ShowMessageBox(int32_t, std::string_view text, std::string_view caption,
                                       uint32_t type) {
    const std::string title = posix::Cp1252ToUtf8(caption);
    printLine((title.empty() || title == " " ? std::string() : title + ": ") +
              posix::Cp1252ToUtf8(text));
    return (type & mb::YesNo) != 0 ? mb::IdNo : mb::IdOk;
}

void ConsoleDialogs::ShowErrorReport(int32_t fileHandle, int32_t captionId) {
    printLine(captionText(captionId));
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
