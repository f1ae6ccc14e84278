// The units section of the document and units files: written from the records in their
// packed form, read back into a copy first so that a damaged section changes nothing.
#include "core/UnitsFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "core/Units.h"

#include <array>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t LargestUnitRecord = 120;
constexpr int32_t FileNameBytes = 260;
constexpr int32_t ErrorBox = 1; // severity of an error box (2 would be a warning)
constexpr int32_t ReadMode = 1;
constexpr int32_t OverwriteMode = 2;
constexpr int32_t SectionPosition = 25; // right after the 24-byte header

using FileNameBuffer = std::array<char, FileNameBytes>;

// At most 259 characters of the caller's name and a zero byte.
FileNameBuffer nameBuffer(const char* fileName) {
    FileNameBuffer name{};
    for (int32_t i = 0; fileName != nullptr && i < FileNameBytes - 1 && fileName[i] != 0; ++i) {
        name[static_cast<std::size_t>(i)] = fileName[i];
    }
    return name;
}

void checkHeader(int32_t handle, const FileNameBuffer& name, int32_t mode, int32_t& refused) {
    int32_t size = 0;
    GetFileSize(handle, size);
    FileHeader file{};
    if (size > 23) {
        ReadFile(handle, 1, &file, sizeof file);
    }
    FileHeader expected{};
    FileHeaderUdM(expected);
    CheckFileHeader(file, expected, name.data(), size, mode, refused);
    if (refused == 0) {
        CheckVersionUdM(file, expected, name.data(), mode, refused);
    }
}

void putInt32(std::vector<std::byte>& out, int32_t value) {
    std::byte bytes[4];
    std::memcpy(bytes, &value, sizeof value); // little-endian, as the platform is
    out.insert(out.end(), bytes, bytes + 4);
}

int32_t readInt32(int32_t handle) {
    int32_t value = 0;
    ReadFile(handle, 0, &value, sizeof value);
    return value;
}

// Bytes of the file after the current position.
int64_t remainingBytes(int32_t handle) {
    int32_t size = 0;
    int32_t position = 0;
    GetFileSize(handle, size);
    LoadFilePointer(handle, position);
    return int64_t{size} - (int64_t{position} - 1);
}

} // namespace

void WriteUnitsSection(int32_t handle) {
    int32_t count = 0;
    for (int32_t code = 0;;) {
        NextCodeUdM(code);
        if (code == 0) {
            break;
        }
        ++count;
    }
    std::vector<std::byte> section;
    putInt32(section, count);
    for (int32_t code = 0;;) {
        NextCodeUdM(code);
        if (code == 0) {
            break;
        }
        // The records in memory keep their unpacked form: a copy is packed.
        std::array<std::byte, LargestUnitRecord> packed{};
        std::memcpy(packed.data(), UnitRecordBytes(code),
                    static_cast<std::size_t>(UnitRecordSize(code)));
        int32_t packedSize = 0;
        UdM(packed.data(), code, packedSize, -1);
        putInt32(section, code);
        putInt32(section, packedSize);
        section.insert(section.end(), packed.begin(), packed.begin() + packedSize);
    }
    WriteFile(handle, 0, section.data(), static_cast<int32_t>(section.size()));
}

bool ReadUnitsSection(int32_t handle) {
    InterfaceRegion& region = Interface();
    auto records = region.unitRecords; // applied only when the whole section is sound
    int64_t remaining = remainingBytes(handle);
    if (remaining < 4) {
        return false;
    }
    const int32_t count = readInt32(handle);
    remaining -= 4;
    if (count < 0 || int64_t{count} * 8 > remaining) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (remaining < 8) {
            return false;
        }
        const int32_t code = readInt32(handle);
        const int32_t size = readInt32(handle);
        remaining -= 8;
        if (size < 0 || size > remaining) {
            return false;
        }
        remaining -= size;
        const std::byte* target = UnitRecordBytes(code);
        if (target == nullptr) {
            MoveFilePointer(handle, size);
            continue;
        }
        // The packed size must be what the record's own lengths give, within the record.
        const int32_t header = UnitHeaderSize(code);
        const int32_t recordSize = UnitRecordSize(code);
        if (size < header || size > recordSize) {
            return false;
        }
        std::array<std::byte, LargestUnitRecord> record{};
        ReadFile(handle, 0, record.data(), size);
        const auto symbolLength = static_cast<int32_t>(record[header - 2]);
        const auto nameLength = static_cast<int32_t>(record[header - 1]);
        if (symbolLength > UnitSymbolUnits || nameLength > UnitNameUnits ||
            size != header + 2 * (symbolLength + nameLength)) {
            return false;
        }
        int32_t packedSize = 0;
        UdM(record.data(), code, packedSize, 1);
        // A factor no unit has would show every value as 0, infinite or not a number.
        if (!UnitFactorsFit(DecodeUnitRecord(record.data(), code), code)) {
            return false;
        }
        const auto offset = static_cast<std::size_t>(target - region.unitRecords.data());
        std::memcpy(records.data() + offset, record.data(), static_cast<std::size_t>(recordSize));
    }
    region.unitRecords = records;
    return true;
}

void CheckUdMFile(int32_t handle, const char* fileName, int32_t mode, int32_t& refused) {
    refused = 1;
    if (handle == 0) {
        return;
    }
    checkHeader(handle, nameBuffer(fileName), mode, refused);
}

namespace {
// The units replace the named file whole, or the file stays as it was; existing (0 for a
// file not there yet) is only looked at, for the header checks.
void saveUnits(int32_t existing, const FileNameBuffer& name) {
    if (existing != 0) {
        int32_t refused = 0;
        checkHeader(existing, name, OverwriteMode, refused);
        if (refused != 0) {
            return;
        }
    }
    WriteWholeFile(name.data(), [](int32_t target) {
        FileHeader header{};
        FileHeaderUdM(header);
        WriteFile(target, 1, &header, sizeof header);
        WriteUnitsSection(target);
    });
}
} // namespace

void SaveUdMFile(int32_t handle, const char* fileName) {
    if (handle != 0) {
        saveUnits(handle, nameBuffer(fileName));
    }
}

void SaveUnitsFile(const char* fileName) {
    int32_t handle = 0;
    if (!OpenReplacedFile(fileName, handle)) {
        return;
    }
    saveUnits(handle, nameBuffer(fileName));
    if (handle != 0) {
        CloseFile(handle, fileName, 0);
    }
}

void LoadUdMFile(int32_t handle, const char* fileName) {
    const FileNameBuffer name = nameBuffer(fileName);
    if (handle == 0) {
        return;
    }
    int32_t refused = 0;
    checkHeader(handle, name, ReadMode, refused);
    if (refused != 0) {
        return;
    }
    SetFilePointer(handle, SectionPosition);
    if (!ReadUnitsSection(handle)) {
        MessageBoxString(msg::IncompatibleFile, ErrorBox, name.data(), FileNameBytes);
        return;
    }
    Document().cleanFlag = 0;
}

} // namespace ruv
