// The options page: its descriptor and row, the exchange with SetupState, and the checks.
#include "setup/SetupOptions.h"

#include "core/WideText.h"
#include "platform/posix/Cp1252.h"
#include "report/TextHelpers.h"
#include "setup/SetupServices.h"
#include "setup/SetupState.h"
#include "setup/Shortcuts.h"

#include <algorithm>
#include <cstring>

namespace ruv::setup {

namespace {

// Codes of the setup's own string table: the program's ids of the same numbers mean other texts.
constexpr int32_t TitleText = 10101;
constexpr int32_t SingleFolderCaption = 10210;
constexpr int32_t OkCancelButtons = 3;
constexpr int32_t TextUnits = 256;
// Room the installed tree needs below the installation folder.
constexpr std::size_t TreeRoom = 80;
constexpr int32_t ReservedCharacterMessage = 10414;

// Items of the page (1-based, as the descriptor counts them).
constexpr int32_t FoldersCaptionItem = 10;
constexpr int32_t ProgramFolderItem = 11;
constexpr int32_t DataFolderItem = 12;

// The order is part of the code: FoldersCaptionItem, ProgramFolderItem and DataFolderItem are the
// 10th, 11th and 12th entries. An item inserted before them shifts all three constants.
const ItemSpec pageItems[] = {
    {10204, 10304, 0, CellType::Text16, 0, 0, 0},
    {10205, 10305, 0, CellType::Bool32, 4, 0, 511},
    {10206, 10306, 0, CellType::Bool32, 4, 0, 512},
    {10211, 10311, 0, CellType::Bool32, 4, 0, 501},
    {10212, 10312, 0, CellType::Bool32, 4, 0, 501},
    {10200, 10101, 0, CellType::Text16, 0, 0, 0},
    {10208, 10308, 0, CellType::Text16, 0, 0, 0},
    {10201, 10301, 40, CellType::Text8, 260, 0, 199},
    {10200, 10101, 0, CellType::Text16, 0, 0, 0},
    {10209, 10309, 0, CellType::Text16, 0, 0, 0},
    {10202, 10302, 80, CellType::Text8, 260, 0, 200},
    {10203, 10303, 80, CellType::Text8, 260, 0, 200},
    {10200, 10101, 0, CellType::Text16, 0, 0, 0},
};

OptionsRow readRow(const InputDescriptor& descriptor) {
    return ReadPageRow<OptionsRow>(descriptor);
}

template <std::size_t N> std::string cellText(const char (&cell)[N]) {
    return FieldText(cell);
}

std::string nameOfFolder() {
    const std::string folder = FieldText(Setup().folderName);
    // The first character is the slash stored before the name, so "/Ruv" gives "Ruv". The empty
    // case is kept apart because substr(1) throws on an empty string.
    return folder.empty() ? folder : folder.substr(1);
}

bool blank(const std::string& text) {
    // An empty text also counts as blank, since all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

// The name must be a single path component. An empty name passes here; InputControl refuses it
// with its test for blank names.
bool IsValidFolderName(const std::string& name) {
    if (name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        // Where char is signed, an accented letter such as 0xE0 would be negative and fall below
        // 0x20. Converted to 224 it is accepted.
        const auto byte = static_cast<unsigned char>(c);
        // These five bytes have no character assigned in Windows-1252, the encoding of the paths.
        const bool undefined =
            byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        if (c == '/' || c == '\\' || c == '?' || byte < 0x20 || byte == 0x7F || undefined) {
            return false;
        }
    }
    return true;
}

void BuildOptionsPage(InputDescriptor& descriptor) {
    descriptor.fill(0);
    const SetupState& state = Setup();
    descriptor[inputword::CaptionId] = OptionsPage;
    descriptor[inputword::TitleIds] = TitleText;
    descriptor[inputword::TitleCount] = 0;
    descriptor[inputword::MaskFlags] = 0;
    descriptor[inputword::RowCount] = 1;
    descriptor[inputword::RowSize] = static_cast<int32_t>(sizeof(OptionsRow));
    descriptor[inputword::ItemCount] = static_cast<int32_t>(std::size(pageItems));
    int32_t item = 1;
    // Each entry is copied, so the changes below apply to this page only and the shared table
    // keeps its values for the next one.
    for (ItemSpec spec : pageItems) {
        // Expert mode gives the two folder items control 0; only in that mode does
        // ExchangeOptionsRow read the folders back from the page.
        if (state.expertMode == 1 && (item == ProgramFolderItem || item == DataFolderItem)) {
            spec.control = 0;
        }
        if (state.sameBase == 1 && item == FoldersCaptionItem) {
            spec.caption = SingleFolderCaption;
        }
        // This comes after the expert test and overrides it: with both settings on, the data
        // folder goes from 80 to 0 to 300, and ExchangeOptionsRow then fills it from the program
        // folder.
        if (state.sameBase == 1 && item == DataFolderItem) {
            spec.control = 300;
        }
        SetItem(descriptor, item++, spec);
    }
}

void ExchangeOptionsRow(InputDescriptor& descriptor, int32_t mode) {
    SetupState& state = Setup();
    // Mode 1 writes the state into the page's row; any other value reads the row back into the
    // state. The descriptor must already have its row buffer.
    if (mode == 1) {
        OptionsRow row = readRow(descriptor);
        // The two flags come from one number: mode 1 gives 1 and 0, mode 2 gives 0 and 1, and any
        // other value leaves both at 0.
        row.newInstallation = state.installMode == 1 ? 1 : 0;
        row.modifyInstallation = state.installMode == 2 ? 1 : 0;
        row.desktopIcon = state.desktopIcon;
        row.startMenuIcon = state.startMenuIcon;
        SetField(row.folderName, nameOfFolder());
        if (state.expertMode == 1) {
            SetField(row.programFolder, FieldText(state.programBase));
            SetField(row.dataFolder, FieldText(state.dataBase));
        } else {
            // Built as a text of its own and cut to the field: a long name typed on the page
            // must never run past the 260 bytes.
            const std::string folder = FieldText(state.folderName);
            // Base and name are joined for display only: "/opt/A" and "/Ruv" show as "/opt/A/Ruv",
            // while programBase stays "/opt/A".
            SetField(row.programFolder, FieldText(state.programBase) + folder);
            SetField(row.dataFolder, FieldText(state.dataBase) + folder);
        }
        WritePageRow(descriptor, row);
        return;
    }
    const OptionsRow row = readRow(descriptor);
    // If both flags are set the new installation wins; if neither is, installMode keeps its
    // earlier value.
    if (row.newInstallation == 1) {
        state.installMode = 1;
    } else if (row.modifyInstallation == 1) {
        state.installMode = 2;
    }
    state.desktopIcon = row.desktopIcon == 1 ? 1 : 0;
    state.startMenuIcon = row.startMenuIcon == 1 ? 1 : 0;
    SetField(state.folderName, SlashAnd(cellText(row.folderName)));
    // Outside expert mode the row holds base and name together, so reading it back would add the
    // name again at each exchange: "/opt/A/Ruv", then "/opt/A/Ruv/Ruv".
    if (state.expertMode == 1) {
        SetField(state.programBase, cellText(row.programFolder));
        SetField(state.dataBase, cellText(row.dataFolder));
        if (state.sameBase == 1) {
            // This must follow the reading of the data folder, which would otherwise overwrite the
            // copy.
            std::memcpy(state.dataBase, state.programBase, sizeof state.dataBase);
        }
    }
}

int32_t InputDati() {
    InputDescriptor descriptor{};
    BuildOptionsPage(descriptor);
    int32_t block = 0;
    Allocate(block, static_cast<int32_t>(sizeof(OptionsRow)));
    // The row buffer must be set before the first exchange, and that exchange must fill it before
    // the dialog opens. The last exchange still reads the block, so it is released only
    // afterwards.
    descriptor[inputword::RowBuffer] = block;
    ExchangeOptionsRow(descriptor, 1);
    int32_t result = 0;
    RunParameterDialog(descriptor, OkCancelButtons, result);
    // Cancelled or not, the page keeps what was shown on it.
    ExchangeOptionsRow(descriptor, 2);
    Deallocate(block);
    // Ok answers 1 and Cancel 0; any other result ends the program.
    if (result != dialogresult::Ok && result != dialogresult::Cancel) {
        FatalStop("InputDati");
    }
    return result == dialogresult::Ok ? 1 : 0;
}

void InputCellControl(InputDescriptor& descriptor, int32_t, int32_t, int32_t& result) {
    result = 0;
    if (descriptor[inputword::CaptionId] == OptionsPage) {
        // The folders shown follow the name while it is typed.
        ExchangeOptionsRow(descriptor, 2);
        ExchangeOptionsRow(descriptor, 1);
    }
}

void InputCellColor(const InputDescriptor&, int32_t, int32_t, int32_t& colour) {
    colour = 0;
}

void InputControl(InputDescriptor& descriptor, int32_t& error) {
    if (descriptor[inputword::CaptionId] != OptionsPage) {
        FatalStop("InputControl");
    }
    error = 0;
    // The checks work on the state, so the page is read into it first. The tests then form one
    // chain, and the user is told only the first failure.
    ExchangeOptionsRow(descriptor, 2);
    const SetupState& state = Setup();
    const std::string name = nameOfFolder();
    // A name starting with these six characters leaves with error 0 before any folder test, so
    // error 0 alone does not mean that the folders passed.
    if (name.compare(0, 6, ExpertPrefix) == 0) {
        return;
    }
    const std::size_t n = FieldText(state.folderName).size();
    const std::size_t p = FieldText(state.programBase).size();
    const std::size_t d = FieldText(state.dataBase).size();
    if (!IsValidFolderName(name)) {
        SetupMessageBox(10413, 1);
        // The longer base decides, and n includes the slash. With "/Ruv" (4), bases of 20 and 24
        // bytes and TreeRoom 80, the sum is 4 + 24 + 80 = 108, which must not exceed PathBytes.
        error = 1;
    } else if (blank(name) || p == 0 || d == 0 || n + std::max(p, d) + TreeRoom > PathBytes) {
        // A blank name would install into the maker folder itself.
        SetupMessageBox(10403, 1);
        error = 1;
    } else if (QuotedInExec(FieldText(state.programBase) + FieldText(state.folderName))) {
        // The menu entries name the program by its path, which must need no quotes.
        SetupMessageBox(ReservedCharacterMessage, 1);
        error = 1;
    } else if (state.programBase[0] != '/' || !System().isFixedDisk(FieldText(state.programBase))) {
        // A relative base names no disk at all.
        SetupMessageBox(10401, 1);
        error = 1;
    } else if (state.installMode != 1 && state.installMode != 2) {
        SetupMessageBox(10409, 1);
        error = 1;
    }
}

void GetTextByCode(int32_t code, char16_t* text, int32_t capacity) {
    // A negative code loads the text of its absolute value. The comparison with OptionsPage below
    // uses the code as given, sign included.
    LoadUCString(code < 0 ? -code : code, text, capacity);
    if (code == OptionsPage) {
        const std::u16string tag = posix::Cp1252ToUtf16(FieldText(Setup().productTag));
        // The length passed counts the terminating zero, so a tag of three characters is passed as
        // 4.
        InsertUCStringToUCString(text, capacity, tag.c_str(), static_cast<int32_t>(tag.size()) + 1);
    }
}

std::string SetupPageText(int32_t code) {
    char16_t text[TextUnits] = {};
    GetTextByCode(code, text, TextUnits);
    std::string ansi;
    TextFromWide(ansi, TextUnits, text);
    ReplaceUnitToken(ansi);
    return ansi;
}

const pagerules::PageCallbacks& SetupPageCallbacks() {
    // The callbacks are built once and returned by reference. Both lambdas start from 0 and turn
    // the reference parameter of the page functions into a return value.
    static const pagerules::PageCallbacks callbacks{
        [](InputDescriptor& descriptor, int32_t row, int32_t item) {
            int32_t result = 0;
            InputCellControl(descriptor, row, item, result);
            return result;
        },
        [](InputDescriptor& descriptor) {
            int32_t error = 0;
            InputControl(descriptor, error);
            return error;
        }};
    return callbacks;
}

} // namespace ruv::setup
