// The units section of the document and units files: written from the records in their
// packed form, read back into a copy first so that a damaged section changes nothing.
#include "core/UnitsFile.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/Units.h"

#include <array>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t LargestUnitRecord = 120;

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
        const auto offset = static_cast<std::size_t>(target - region.unitRecords.data());
        std::memcpy(records.data() + offset, record.data(), static_cast<std::size_t>(recordSize));
    }
    region.unitRecords = records;
    return true;
}

} // namespace ruv
