// The 24-byte header that opens every file the program writes: magic, product tag, kind of
// file and its version words. Kept apart so that every file format can include it alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
struct FileHeader {
    uint8_t magic[4]; // 03 04 05 06
    char tag[4];      // product tag, "Ruv "
    int32_t kind;     // FileKind
    int32_t version;
    int32_t format;   // documents only, else 0
    int32_t tailFlag; // 100 when the CAD drawing data follow a document's packets, else 0
};
#pragma pack(pop)

static_assert(sizeof(FileHeader) == 24);
static_assert(offsetof(FileHeader, magic) == 0);
static_assert(offsetof(FileHeader, tag) == 4);
static_assert(offsetof(FileHeader, kind) == 8);
static_assert(offsetof(FileHeader, version) == 12);
static_assert(offsetof(FileHeader, format) == 16);
static_assert(offsetof(FileHeader, tailFlag) == 20);

constexpr uint8_t FileHeaderMagic[4] = {0x03, 0x04, 0x05, 0x06};
constexpr int32_t DocumentFileKind = 300001;

} // namespace ruv
