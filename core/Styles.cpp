// Work file, styles files and the styles start-up file.
#include "core/Styles.h"

#include "core/DocumentSteps.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/InstallFolders.h"
#include "core/Regions.h"
#include "core/UnitsFile.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"
#include "platform/posix/TempFolder.h"

#include <cstring>

namespace ruv {

namespace {

constexpr int32_t ReadMode = 1;
constexpr int32_t OverwriteMode = 2;
constexpr int32_t HeaderBytes = static_cast<int32_t>(sizeof(FileHeader));

// The file's first 24 bytes when it has them, else a zero header; the file is then at
// position 25 (or where it was).
void readHeader(int32_t handle, int32_t size, FileHeader& header) {
    std::memset(&header, 0, sizeof header);
    if (size >= HeaderBytes) {
        ReadFile(handle, 1, &header, HeaderBytes);
    }
}

// Copies a styles file's drawing data over the work file's content; false when the file
// does not open or is refused (the work file is then untouched).
bool copyStyles(const std::string& fileName, int32_t workFile) {
    int32_t styles = 0;
    CreateFileHandle(styles, fileName.c_str(), file::OpenExisting, file::AccessRead);
    if (styles == 0) {
        return false;
    }
    int32_t refused = 1;
    CheckFileSTI(styles, fileName.c_str(), ReadMode, refused);
    if (refused == 0) {
        int32_t size = 0;
        int32_t position = 0;
        GetFileSize(styles, size);
        LoadFilePointer(styles, position);
        SetFilePointer(workFile, 1);
        CopyFileData(workFile, styles, size - position + 1);
        TruncateFile(workFile, 0);
    }
    CloseFile(styles, fileName.c_str(), 0);
    return refused == 0;
}

} // namespace

bool MakeWorkFile(WorkFile& work) {
    work = WorkFile{};
    const std::string path = posix::CreateTempFile("~$", ".TMP");
    if (path.empty()) {
        return false;
    }
    const std::string name = posix::Utf8ToCp1252(path);
    CreateFileHandle(work.handle, name.c_str(), file::OpenExisting, file::AccessReadWrite);
    if (work.handle == 0) {
        posix::RemoveFile(name);
        return false;
    }
    work.name = name;
    return true;
}

void DiscardWorkFile(WorkFile& work) {
    if (work.handle != 0) {
        CloseFile(work.handle, work.name.c_str(), 1);
    }
    work = WorkFile{};
}

void InitWorkFile(int32_t workFile) {
    const int32_t empty[2] = {0, 0};
    WriteFile(workFile, 0, empty, sizeof empty);
}

void CheckFileSTI(int32_t handle, const char* fileName, int32_t mode, int32_t& refused) {
    refused = 1;
    if (handle == 0) {
        return;
    }
    int32_t size = 0;
    GetFileSize(handle, size);
    FileHeader header;
    readHeader(handle, size, header);
    FileHeader expected;
    FileHeaderSTI(expected);
    CheckFileHeader(header, expected, fileName, size, mode, refused);
    if (refused == 0) {
        CheckVersionSTI(header, expected, fileName, mode, refused);
    }
}

void LoadDefaultStyles(int32_t workFile, int32_t& refused) {
    char name[FileNameBytes];
    GetFileCName(name, Interface().InstallRoot, cname::DefaultStyles);
    refused = copyStyles(ExistingName(name), workFile) ? 0 : 1;
    if (refused == 0) {
        Document().cleanFlag = 0;
    }
}

void AutoLoadStyles(const char* fileName, int32_t workFile) {
    copyStyles(ExistingName(InstallFolder() + "/" + fileName), workFile);
}

void AutoLoadUnits(const char* fileName) {
    const std::string name = ExistingName(InstallFolder() + "/" + fileName);
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
    if (handle == 0) {
        return;
    }
    LoadUdMFile(handle, name.c_str());
    CloseFile(handle, name.c_str(), 0);
}

void AutoLoadTitleBlock(const char* fileName) {
    const std::string name = ExistingName(InstallFolder() + "/" + fileName);
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
    if (handle == 0) {
        return;
    }
    InstalledDocumentSteps().readTitleBlockFile(handle, name.c_str());
    CloseFile(handle, name.c_str(), 0);
}

void SaveStyles(int32_t workFile) {
    const InterfaceRegion& region = Interface();
    char name[FileNameBytes];
    SaveFileDialog(region.ownerWindow, region.instance, 17071, 17072, 17074, name, FileNameBytes,
                   1);
    if (name[0] == '\0') {
        return;
    }
    // The file it replaces is checked first; the styles then replace it whole, or not at all.
    int32_t existing = 0;
    if (!OpenReplacedFile(name, existing)) {
        return;
    }
    int32_t size = 0;
    FileHeader header{};
    if (existing != 0) {
        GetFileSize(existing, size);
        readHeader(existing, size, header);
    }
    FileHeader expected;
    FileHeaderSTI(expected);
    int32_t refused = 1;
    CheckFileHeader(header, expected, name, size, OverwriteMode, refused);
    if (refused == 0) {
        CheckVersionSTI(header, expected, name, OverwriteMode, refused);
    }
    if (existing != 0) {
        CloseFile(existing, name, 0);
    }
    if (refused == 0) {
        int32_t workSize = 0;
        GetFileSize(workFile, workSize);
        WriteWholeFile(name, [&](int32_t target) {
            WriteFile(target, 1, &expected, HeaderBytes);
            SetFilePointer(workFile, 1);
            CopyFileData(target, workFile, workSize);
        });
    }
}

void LoadStyles(int32_t workFile, int32_t& notLoaded) {
    const InterfaceRegion& region = Interface();
    char name[FileNameBytes];
    OpenFileDialog(region.ownerWindow, region.instance, 17071, 17072, 17073, name, FileNameBytes);
    notLoaded = 1;
    if (name[0] == '\0') {
        return;
    }
    // A file that exists but cannot be opened (held by another program) loads nothing: the
    // CAD program is not handed empty drawing data in place of its own.
    if (copyStyles(name, workFile)) {
        notLoaded = 0;
        Document().cleanFlag = 0;
    }
}

} // namespace ruv
