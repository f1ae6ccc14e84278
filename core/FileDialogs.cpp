// The open and save file dialogs of the data layer: the filter and title come from the string
// table as 8-bit texts, the front end runs the dialog, and the chosen path is left in the
// caller's zero-filled buffer.
#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/WideText.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ruv {

namespace {

constexpr std::size_t TextRoom = 260;
constexpr int32_t AllFilesNameId = 17089;    // "Tutti i file (*.*)"
constexpr int32_t AllFilesPatternId = 17090; // "*.*"

// "name\0pattern\0all files\0*.*\0\0", each text given only the room left in 260 bytes.
std::string assembleFilter(int32_t filterNameId, int32_t filterPatternId) {
    std::array<char, TextRoom> buffer{};
    std::size_t used = 0;
    for (int32_t id : {filterNameId, filterPatternId, AllFilesNameId, AllFilesPatternId}) {
        if (used >= TextRoom) {
            break;
        }
        const std::string text = LoadAnsiString(id);
        const std::size_t length = std::min(text.size(), TextRoom - used - 1);
        std::memcpy(buffer.data() + used, text.data(), length);
        used += length + 1; // the zero byte behind it, already there
    }
    // The list ends with a second zero byte, added past the buffer when it is full.
    std::string filter(buffer.data(), std::min(used + 1, TextRoom));
    if (used >= TextRoom) {
        filter += '\0';
    }
    return filter;
}

// The extension of the caller's own pattern ("*.STI" gives "STI"), so that a name typed
// without one gets it; empty when the pattern names none ("*.*").
std::string defaultExtension(int32_t filterPatternId) {
    std::string pattern = LoadAnsiString(filterPatternId).substr(0, TextRoom - 1);
    pattern = pattern.substr(0, pattern.find(';'));
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = pattern.substr(dot + 1);
    if (extension.find_first_of("*?") != std::string::npos) {
        return {};
    }
    return extension;
}

std::string title(int32_t titleId) {
    return LoadAnsiString(titleId).substr(0, TextRoom - 1);
}

// A path that does not fit the buffer with its zero byte is refused: the buffer stays zero,
// as after a cancelled dialog, rather than holding a cut name of another file.
void copyAnswer(const std::string& path, char* fileName, int32_t bufferLength) {
    if (!path.empty() && path.size() < static_cast<std::size_t>(bufferLength)) {
        std::memcpy(fileName, path.data(), path.size());
    }
}

void clear(char* fileName, int32_t bufferLength) {
    if (bufferLength > 0) {
        std::memset(fileName, 0, static_cast<std::size_t>(bufferLength));
    }
}

} // namespace

void OpenFileDialog(int32_t owner, int32_t /*instance*/, int32_t filterNameId,
                    int32_t filterPatternId, int32_t titleId, char* fileName,
                    int32_t bufferLength) {
    clear(fileName, bufferLength);
    const std::string path =
        Dialogs().OpenFileDialog(owner, assembleFilter(filterNameId, filterPatternId),
                                 title(titleId), defaultExtension(filterPatternId));
    copyAnswer(path, fileName, bufferLength);
}

void SaveFileDialog(int32_t owner, int32_t /*instance*/, int32_t filterNameId,
                    int32_t filterPatternId, int32_t titleId, char* fileName, int32_t bufferLength,
                    int32_t flags) {
    clear(fileName, bufferLength);
    const std::string path = Dialogs().SaveFileDialog(
        owner, assembleFilter(filterNameId, filterPatternId), title(titleId),
        defaultExtension(filterPatternId), (flags & 1) != 0);
    copyAnswer(path, fileName, bufferLength);
}

} // namespace ruv
