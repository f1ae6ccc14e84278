// Word indices of the InputDescriptor (176 words, core/DialogServices.h). Core reads a few of
// them itself (the per-row units); every other reader takes them with the item codes and
// accessors of model/InputDescriptor.h.
#pragma once

#include <cstdint>

namespace ruv {

// Word indices (0-based). Per-item arrays start at the named word; item k (1-based) is at
// base + k - 1.
namespace inputword {
constexpr int32_t CaptionId = 0;
constexpr int32_t TitleIds = 1;
constexpr int32_t ItemCaptionIds = 21;
constexpr int32_t ItemHelpIds = 41;
constexpr int32_t TitleCount = 61;
constexpr int32_t PageId = 62;
constexpr int32_t MaskFlags = 63;
constexpr int32_t RowBuffer = 64; // a block id of Allocate, never an address
constexpr int32_t RowCount = 65;
constexpr int32_t MaxRows = 66;
constexpr int32_t RowSize = 67;
constexpr int32_t ItemCount = 68;
constexpr int32_t ItemWidths = 69;
constexpr int32_t ItemTypes = 89;
constexpr int32_t ItemSizes = 109;
constexpr int32_t ItemUnits = 129;
constexpr int32_t ItemControls = 149;
constexpr int32_t ButtonCaptions = 169; // six words
constexpr int32_t EndButton = 175;
constexpr int32_t MaxItems = 20;
constexpr int32_t MaxTitles = 20;
} // namespace inputword

} // namespace ruv
