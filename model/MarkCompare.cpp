/*
 * Settles unequal, negative and zero lengths before the byte comparison, so memcmp is reached only
 * with a positive length.
 */
#include "model/MarkCompare.h"

#include <cstring>

namespace ruv {

int32_t EqualBytes(const void* a, const void* b, int32_t lengthA, int32_t lengthB) {
    if (lengthA != lengthB || lengthA < 0) {
        return 0;
    }
    if (lengthA == 0) {
        return 1;
    }
    return std::memcmp(a, b, static_cast<std::size_t>(lengthA)) == 0 ? 1 : 0;
}

} // namespace ruv
