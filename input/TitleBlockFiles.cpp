// Header test and record reader of the title-block heading files.
#include "input/TitleBlockFiles.h"

#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/records/TitleBlock.h"

#include <algorithm>
#include <cstring>

namespace ruv {

namespace {
constexpr int32_t HeaderBytes = static_cast<int32_t>(sizeof(FileHeader));
constexpr int32_t RecordBytes = static_cast<int32_t>(sizeof(TitleBlockHeading));
} // namespace

void CheckFileICA(int32_t handle, const char* fileName, int32_t mode, int32_t& refused) {
    if (handle == 0) {
        refused = 1;
        return;
    }
    refused = 0;
    int32_t size = 0;
    GetFileSize(handle, size);
    FileHeader header;
    std::memset(&header, 0, sizeof header);
    if (size >= HeaderBytes) {
        ReadFile(handle, 1, &header, HeaderBytes);
    }
    FileHeader expected;
    FileHeaderICA(expected);
    CheckFileHeader(header, expected, fileName, size, mode, refused);
    if (refused == 0) {
        CheckVersionICA(header, expected, fileName, mode, refused);
    }
}

void ReadFileICA(int32_t handle) {
    int32_t size = 0;
    GetFileSize(handle, size);
    std::byte record[RecordBytes] = {};
    const int32_t count = std::clamp(size - HeaderBytes, 0, RecordBytes);
    ReadFile(handle, HeaderBytes + 1, record, count);
    constexpr int32_t textBytes = TitleBlockHeading::TextUnits * 2;
    for (int32_t text = 0; text < TitleBlockHeading::TextCount; ++text) {
        std::memset(record + text * textBytes + textBytes - 2, 0, 2);
    }
    BoxPacketPut(record, RecordBytes, 1, TitleBlockHeading::Packet, 0);
}

} // namespace ruv
