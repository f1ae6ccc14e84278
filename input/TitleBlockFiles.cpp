// Header tests, record reader and the import and export commands of the title-block heading
// and sheet layout files.
#include "input/TitleBlockFiles.h"

#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/InstallFolders.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/TitleBlock.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

// Imports and exports title-block headings and sheet layouts, both kinds going through the same
// functions with a FileKind that holds their differences. A file is a FileHeader followed by one
// record. An import chooses a file, tests it with checkFile and lets ReadFileICA or readLayout put
// the record into its packet. An export takes the record from the packet first, tests the file it
// would replace and then writes header and record together.
constexpr int32_t HeaderBytes = static_cast<int32_t>(sizeof(FileHeader));
constexpr int32_t HeadingBytes = static_cast<int32_t>(sizeof(TitleBlockHeading));
constexpr int32_t LayoutBytes = static_cast<int32_t>(sizeof(SheetLayout));
constexpr int32_t ReadMode = 1;
constexpr int32_t OverwriteMode = 2;
constexpr int32_t AskBeforeOverwrite = 1;

// What differs between the two kinds of file.
struct FileKind {
    void (*expectedHeader)(FileHeader&);
    void (*checkVersion)(const FileHeader&, const FileHeader&, const char*, int32_t, int32_t&);
    int32_t filterName;
    int32_t filterPattern;
    int32_t openTitle;
    int32_t saveTitle;
    // Names the packet to export and also tells importFile which of the two readers to use.
    int32_t packet;
    // The least packet size an export accepts, and exactly the number of bytes it writes after the
    // header.
    int32_t recordBytes;
};

constexpr FileKind HeadingFile = {
    FileHeaderICA, CheckVersionICA,           17081,       17082, 17083,
    17084,         TitleBlockHeading::Packet, HeadingBytes};
constexpr FileKind LayoutFile = {FileHeaderPCA, CheckVersionPCA,     17085,      17086, 17087,
                                 17088,         SheetLayout::Packet, LayoutBytes};

void checkFile(const FileKind& kind, int32_t handle, const char* fileName, int32_t mode,
               int32_t& refused) {
    if (handle == 0) {
        refused = 1;
        return;
    }
    refused = 0;
    int32_t size = 0;
    GetFileSize(handle, size);
    FileHeader header;
    // A file shorter than a header leaves this at zero, so the test compares defined bytes and not
    // whatever was on the stack.
    std::memset(&header, 0, sizeof header);
    if (size >= HeaderBytes) {
        ReadFile(handle, 1, &header, HeaderBytes);
    }
    FileHeader expected;
    kind.expectedHeader(expected);
    CheckFileHeader(header, expected, fileName, size, mode, refused);
    // The version is compared only once the header has been accepted, so a file of another kind is
    // refused once and not judged twice.
    if (refused == 0) {
        kind.checkVersion(header, expected, fileName, mode, refused);
    }
}

// A layout is read only from a file that is exactly a header and a record.
bool readLayout(int32_t handle) {
    int32_t size = 0;
    GetFileSize(handle, size);
    if (size != HeaderBytes + LayoutBytes) {
        return false;
    }
    std::byte record[LayoutBytes];
    // File positions count from 1: the header starts at 1, so the record starts at HeaderBytes +
    // 1.
    ReadFile(handle, HeaderBytes + 1, record, LayoutBytes);
    BoxPacketPut(record, LayoutBytes, 1, SheetLayout::Packet, 0);
    return true;
}

void importFile(const FileKind& kind, int32_t& cancelled) {
    // Stays 1 on every early return and is cleared only after a record has been read.
    cancelled = 1;
    const InterfaceRegion& region = Interface();
    char name[FileNameBytes];
    OpenFileDialog(region.ownerWindow, region.instance, kind.filterName, kind.filterPattern,
                   kind.openTitle, name, FileNameBytes);
    if (name[0] == '\0') {
        return;
    }
    int32_t handle = 0;
    CreateFileHandle(handle, name, file::OpenExisting, file::AccessRead);
    if (handle == 0) {
        return;
    }
    int32_t refused = 1;
    checkFile(kind, handle, name, ReadMode, refused);
    if (refused == 0) {
        // ReadFileICA accepts a short record and reports nothing, so a heading with a good header
        // counts as read. A layout can still fail here on its length.
        if (kind.packet == TitleBlockHeading::Packet) {
            ReadFileICA(handle);
            cancelled = 0;
        } else if (readLayout(handle)) {
            cancelled = 0;
        }
    }
    CloseFile(handle, name, 0);
}

void exportFile(const FileKind& kind) {
    const InterfaceRegion& region = Interface();
    char name[FileNameBytes];
    SaveFileDialog(region.ownerWindow, region.instance, kind.filterName, kind.filterPattern,
                   kind.saveTitle, name, FileNameBytes, AskBeforeOverwrite);
    if (name[0] == '\0') {
        return;
    }
    // Checked before the file is opened, so that a damaged job neither creates nor cuts a
    // file.
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, kind.packet, attribute2);
    if (!data || size < kind.recordBytes) {
        return;
    }
    // A copy of its own, so the record to write doesn't depend on the packet's storage while files
    // are opened and tested.
    const std::vector<std::byte> record(data, data + kind.recordBytes);
    // The file it replaces is checked first; the export then replaces it whole, or not at all.
    int32_t handle = 0;
    if (!OpenReplacedFile(name, handle)) {
        return;
    }
    int32_t refused = 0;
    // A handle of 0 here means there is no old file to test, so refused stays 0 and the export
    // goes on. An open one is closed again before the file is written under the same name.
    if (handle != 0) {
        checkFile(kind, handle, name, OverwriteMode, refused);
        CloseFile(handle, name, 0);
    }
    if (refused == 0) {
        WriteWholeFile(name, [&kind, &record](int32_t target) {
            FileHeader expected;
            kind.expectedHeader(expected);
            WriteFile(target, 1, &expected, HeaderBytes);
            // Position 0 places the record straight after the header just written, where the
            // readers look for it.
            WriteFile(target, 0, record.data(), kind.recordBytes);
        });
    }
}

} // namespace

void CheckFileICA(int32_t handle, const char* fileName, int32_t mode, int32_t& refused) {
    checkFile(HeadingFile, handle, fileName, mode, refused);
}

void CheckFilePCA(int32_t handle, const char* fileName, int32_t mode, int32_t& refused) {
    checkFile(LayoutFile, handle, fileName, mode, refused);
}

void ReadFileICA(int32_t handle) {
    int32_t size = 0;
    GetFileSize(handle, size);
    std::byte record[HeadingBytes] = {};
    // With a 336-byte record, a file holding 100 bytes after the header gives 100 and leaves 236
    // zero. A file shorter than the header would give a negative count and is held at 0; bytes
    // beyond the record are ignored.
    const int32_t count = std::clamp(size - HeaderBytes, 0, HeadingBytes);
    ReadFile(handle, HeaderBytes + 1, record, count);
    constexpr int32_t textBytes = TitleBlockHeading::TextUnits * 2;
    for (int32_t text = 0; text < TitleBlockHeading::TextCount; ++text) {
        // Each text takes 48 bytes, so its last unit is at 46 for the first text and at 6 * 48 +
        // 46 = 334 for the seventh. Without this zero, a text that fills its field would run on
        // into the next one.
        std::memset(record + text * textBytes + textBytes - 2, 0, 2);
    }
    BoxPacketPut(record, HeadingBytes, 1, TitleBlockHeading::Packet, 0);
}

void ImportaICA(int32_t& cancelled) {
    importFile(HeadingFile, cancelled);
}

void ImportaPCA(int32_t& cancelled) {
    importFile(LayoutFile, cancelled);
}

void EsportaICA() {
    exportFile(HeadingFile);
}

void EsportaPCA() {
    exportFile(LayoutFile);
}

} // namespace ruv
