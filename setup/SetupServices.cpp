// Message boxes, the parameter-dialog runner and the progress shorthand of the setup program.
#include "setup/SetupServices.h"

#include "core/WideText.h"
#include "model/InputDescriptor.h"
#include "platform/posix/Cp1252.h"
#include "report/TextHelpers.h"
#include "setup/SetupState.h"

namespace ruv::setup {

namespace {

constexpr int32_t TextUnits = 256;
constexpr uint32_t OkCancel = 0x1;
// Codes of the setup's own string table, not the program's.
constexpr int32_t InstallingText = 10111; // "Installazione"
constexpr int32_t CopyingText = 10112;    // "Copia files"
constexpr int32_t BlankText = 18100;

// Loaded units as the boxes and the progress window show them, in the code page.
std::string ansiOf(const char16_t* text) {
    return posix::Utf16ToCp1252(
        std::u16string_view(text, static_cast<std::size_t>(LengthUCString(text, TextUnits))));
}

std::string loadText(int32_t id) {
    char16_t text[TextUnits] = {};
    LoadUCString(id, text, TextUnits);
    return ansiOf(text);
}

int32_t showBox(int32_t textId, int32_t kind, const char16_t* value, int32_t valueUnits,
                uint32_t valueButtons) {
    char16_t title[TextUnits] = {};
    char16_t text[TextUnits] = {};
    uint32_t type = mb::Ok | mb::IconError;
    int32_t titleId = ErrorTitle;
    if (kind == 2) {
        titleId = WarningTitle;
        type = (value ? valueButtons : mb::Ok) | mb::IconWarning;
    } else if (kind == 5 && !value) {
        titleId = WarningTitle;
        type = OkCancel | mb::IconWarning;
    }
    LoadUCString(titleId, title, TextUnits);
    LoadUCString(textId, text, TextUnits);
    if (value) {
        InsertUCStringToUCString(text, TextUnits, value, valueUnits);
    }
    return Dialogs().ShowMessageBox(Setup().ownerWindow, ansiOf(text), ansiOf(title), type);
}

// The value's bytes up to its first zero, at most capacity of them.
std::u16string wideValue(const char* value, int32_t capacity) {
    std::string bytes;
    for (int32_t i = 0; i < capacity && value[i] != '\0'; ++i) {
        bytes += value[i];
    }
    return posix::Cp1252ToUtf16(bytes);
}

} // namespace

void SetupMessageBox(int32_t textId, int32_t kind) {
    showBox(textId, kind, nullptr, 0, 0);
}

int32_t SetupMessageBoxQuery(int32_t textId, int32_t kind) {
    const int32_t pressed = showBox(textId, kind, nullptr, 0, 0);
    return kind == 5 && pressed == mb::IdCancel ? 1 : 0;
}

void SetupMessageBoxValue(int32_t textId, int32_t kind, const char* value, int32_t capacity,
                          int32_t& answer) {
    // An answer that no Yes or No sets is 0, never what the caller's variable held.
    answer = 0;
    const std::u16string wide = wideValue(value, capacity);
    const int32_t pressed =
        showBox(textId, kind, wide.c_str(), static_cast<int32_t>(wide.size()) + 1, mb::YesNo);
    if (kind == 2 && (pressed == mb::IdYes || pressed == mb::IdNo)) {
        answer = pressed == mb::IdNo ? 1 : 0;
    }
}

void SetupWarningBoxValue(int32_t textId, const char* value, int32_t capacity) {
    const std::u16string wide = wideValue(value, capacity);
    showBox(textId, 2, wide.c_str(), static_cast<int32_t>(wide.size()) + 1, mb::Ok);
}

void RunParameterDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) {
    // Print modes (bits 5 and 6) do not exist in the setup program.
    Dialogs().ShowInputDialog(descriptor, flags & 0x1F, result);
}

int32_t ReplaceUnitToken(std::string& text) {
    return ReplaceToken(text, "[\xA7UDM]", "", 1);
}

void ProgressStep(int32_t kind, int32_t value) {
    int32_t mode = 0;
    int32_t textId = 0;
    switch (kind) {
    case 1:
        textId = InstallingText;
        break;
    case 2:
        mode = 2;
        textId = CopyingText;
        break;
    case 3:
        mode = 3;
        textId = BlankText;
        break;
    default:
        FatalStop("*");
    }
    int32_t cancelled = 0;
    System().showProgress(loadText(textId), value, mode, cancelled);
}

} // namespace ruv::setup
