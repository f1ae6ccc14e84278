// What a drawing is asked for with: the file it goes to, the graphic kind and the sink. Apart
// from the dispatch, so that the front end, which asks through entry/, sees no more of it.
#pragma once

#include <cstdint>

namespace ruv {

// Seven words in this order; only the first three are read.
struct DrawRequest {
    int32_t fileHandle = 0;
    int32_t graphicKind = 0;
    int32_t technology = 0; // 0 intermediate file (text), > 0 binary drawing file, < 0 nothing
    int32_t width = 0;      // client area of the target, pixels
    int32_t height = 0;
    int32_t dpiX = 0;
    int32_t dpiY = 0;
};
static_assert(sizeof(DrawRequest) == 28);

} // namespace ruv
