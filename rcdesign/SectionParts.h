// What the section analysis and its strain domain both use: a count held within a list's
// size, and a failure shown as an error box.
#pragma once

#include "core/Messages.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace ruv::sectionparts {

inline int32_t countWithin(int32_t count, std::size_t size) {
    return std::clamp(count, 0, static_cast<int32_t>(std::min<std::size_t>(size, INT32_MAX)));
}

inline void failWith(int32_t textId, int32_t& error) {
    constexpr int32_t ErrorBox = 1; // MessageBoxText kind of an "Errore" box
    MessageBoxText(textId, ErrorBox);
    error = 1;
}

} // namespace ruv::sectionparts
