// Header builders and header checks. Documents are compared by their format word rather
// than by the program version, so that every program version reads every document of its
// format; the small files are compared by their own version word.
#include "core/FileHeaders.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "platform/posix/Files.h"

#include <cstring>
#include <limits>

namespace ruv {

namespace {

constexpr int32_t HeaderBytes = static_cast<int32_t>(sizeof(FileHeader));
constexpr int32_t FileNameBytes = 260;

constexpr int32_t OlderRefused = 18512;
constexpr int32_t Newer = 18514;
constexpr int32_t OverwriteQuestion = 18515;
constexpr int32_t OlderDocumentNotice = 18502;

constexpr int32_t ReadMode = 1;
constexpr int32_t OverwriteMode = 2;
constexpr int32_t ExchangeMode = 3;

FileHeader smallFileHeader(int32_t kind, int32_t version) {
    FileHeader header{};
    std::memcpy(header.magic, FileHeaderMagic, sizeof header.magic);
    const int32_t tag = GetExeName(ProductCode);
    std::memcpy(header.tag, &tag, sizeof header.tag);
    header.kind = kind;
    header.version = version;
    header.format = 0;
    header.tailFlag = 0;
    return header;
}

int32_t nameLength(const char* fileName) {
    int32_t n = 0;
    while (fileName != nullptr && n < FileNameBytes && fileName[n] != 0) {
        ++n;
    }
    return n;
}

void showError(int32_t textId, const char* fileName) {
    MessageBoxString(textId, 1, fileName, nameLength(fileName));
}

bool askOverwrite(const char* fileName) {
    char16_t wide[FileNameBytes + 1] = {};
    const int32_t length = nameLength(fileName);
    MultiByteToUCString(fileName, wide, length);
    return MessageBoxQuestion(OverwriteQuestion, msg::KindQuestion, wide, length + 1) == mb::IdYes;
}

bool sameKind(const FileHeader& a, const FileHeader& b) {
    const int32_t kindA = a.kind;
    const int32_t kindB = b.kind;
    return std::memcmp(a.magic, b.magic, sizeof a.magic) == 0 &&
           std::memcmp(a.tag, b.tag, sizeof a.tag) == 0 && kindA == kindB;
}

// An older small file can be overwritten but not read.
void checkSmallFileVersion(const FileHeader& fileHeader, const FileHeader& expected,
                           const char* fileName, int32_t mode, int32_t& refused) {
    const int32_t version = fileHeader.version;
    const int32_t expectedVersion = expected.version;
    if (mode == ReadMode && version < expectedVersion) {
        showError(OlderRefused, fileName);
        refused = 1;
    }
}

bool beginsWithMarker(const uint8_t* bytes) {
    return std::memcmp(bytes, ExchangeFileMarker, sizeof ExchangeFileMarker) == 0;
}

} // namespace

void FileHeaderDocument(FileHeader& header) {
    const InterfaceRegion& region = Interface();
    header = smallFileHeader(DocumentFileKind, region.programVersion);
    header.format = region.documentFormat;
    header.tailFlag = region.fileVersion;
}

void FileHeaderSTI(FileHeader& header) {
    header = smallFileHeader(FileKindSTI, Interface().fileVersion);
}

void FileHeaderUdM(FileHeader& header) {
    header = smallFileHeader(FileKindUdM, SmallFileVersion);
}

void FileHeaderICA(FileHeader& header) {
    header = smallFileHeader(FileKindICA, SmallFileVersion);
}

void FileHeaderPCA(FileHeader& header) {
    header = smallFileHeader(FileKindPCA, SmallFileVersion);
}

// The other codes of the numbering name other programs, whose tags this program has no
// business writing into a file; asking for one is a fault like a code outside the range.
int32_t GetExeName(int32_t productCode) {
    if (productCode != ProductCode) {
        FatalStop("GetExeName");
    }
    char tag[4];
    std::memcpy(tag, ProductTag, sizeof tag);
    for (int32_t i = 1; i <= 2; ++i) {
        if (tag[i] == ' ') {
            tag[i] = '\0';
        }
    }
    int32_t value = 0;
    std::memcpy(&value, tag, sizeof value);
    return value;
}

void CheckFileHeader(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t fileSize, int32_t mode, int32_t& refused) {
    refused = 0;
    if (mode != ReadMode && mode != OverwriteMode) {
        return;
    }
    if (mode == OverwriteMode && fileSize == 0) {
        return; // an empty file, as created for writing
    }
    const int32_t version = fileHeader.version;
    const int32_t expectedVersion = expected.version;
    if (fileSize < HeaderBytes || !sameKind(fileHeader, expected)) {
        showError(msg::IncompatibleFile, fileName);
        refused = 1;
    } else if (version > expectedVersion) {
        showError(Newer, fileName);
        refused = 1;
    } else if (mode == OverwriteMode && version < expectedVersion && !askOverwrite(fileName)) {
        refused = 1;
    }
}

void CheckVersionSTI(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t mode, int32_t& refused) {
    checkSmallFileVersion(fileHeader, expected, fileName, mode, refused);
}

void CheckVersionUdM(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t mode, int32_t& refused) {
    checkSmallFileVersion(fileHeader, expected, fileName, mode, refused);
}

void CheckVersionICA(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t mode, int32_t& refused) {
    checkSmallFileVersion(fileHeader, expected, fileName, mode, refused);
}

void CheckVersionPCA(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t mode, int32_t& refused) {
    checkSmallFileVersion(fileHeader, expected, fileName, mode, refused);
}

// An older document stays accepted: the reader converts it.
void CheckVersionDocument(const FileHeader& fileHeader, const FileHeader& expected, const char*,
                          int32_t mode, int32_t&) {
    const int32_t version = fileHeader.version;
    const int32_t expectedVersion = expected.version;
    if (mode == ReadMode && version < expectedVersion) {
        MessageBoxText(OlderDocumentNotice, msg::BoxWarning);
    }
}

void CheckDocumentFile(int32_t handle, const char* fileName, int32_t mode, int32_t& refused) {
    if (handle == 0) {
        refused = 1;
        return;
    }
    refused = 0;
    InterfaceRegion& region = Interface();
    if (mode == 0) {
        region.FileState = filestate::NewFile;
        return;
    }
    if (mode < ReadMode || mode > ExchangeMode) {
        region.FileState = filestate::Refused;
        refused = 1;
        return;
    }

    // No document comes near 2 GiB: a larger file is refused as one that is not a document,
    // before any size of it has to fit 32 bits.
    const int64_t length = posix::FileLength(handle);
    if (length > std::numeric_limits<int32_t>::max()) {
        showError(msg::IncompatibleFile, fileName);
        region.FileState = filestate::Refused;
        refused = 1;
        return;
    }
    int32_t size = 0;
    GetFileSize(handle, size);
    // Up to the first 24 bytes; a shorter file leaves the rest zero, and the checks refuse
    // any file too short to hold a header before they look at its words.
    uint8_t first[HeaderBytes] = {};
    const int32_t read = size < HeaderBytes ? size : HeaderBytes;
    if (read > 0) {
        ReadFile(handle, 1, first, read);
    }
    FileHeader fileHeader{};
    std::memcpy(&fileHeader, first, sizeof fileHeader);
    FileHeader expected{};
    FileHeaderDocument(expected);
    // Documents are compared by their format, not by the program version that wrote them.
    fileHeader.version = fileHeader.format;
    expected.version = expected.format;

    if (mode == ReadMode) {
        if (size >= HeaderBytes && beginsWithMarker(first)) {
            region.FileState = filestate::Exchange;
            return;
        }
        CheckFileHeader(fileHeader, expected, fileName, size, ReadMode, refused);
        if (refused == 0) {
            CheckVersionDocument(fileHeader, expected, fileName, ReadMode, refused);
        }
    } else if (mode == OverwriteMode) {
        CheckFileHeader(fileHeader, expected, fileName, size, OverwriteMode, refused);
        if (refused == 0) {
            CheckVersionDocument(fileHeader, expected, fileName, OverwriteMode, refused);
        }
    } else {
        if (size >= static_cast<int32_t>(sizeof ExchangeFileMarker) && beginsWithMarker(first)) {
            region.FileState = filestate::Exchange;
            return;
        }
        if (size > 0) {
            showError(msg::IncompatibleFile, fileName);
        }
        refused = 1;
    }

    if (refused != 0) {
        region.FileState = filestate::Refused;
        refused = 1;
    } else {
        region.FileState = filestate::Document;
    }
}

} // namespace ruv
