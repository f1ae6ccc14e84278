// A string made of its parts, appended in one buffer.
//
// The folders the build passes in are literals whose length GCC 12 knows; at -O2 it then warns,
// falsely and depending on that length, on the move inside `std::string(folder) + "/" + name`
// (-Warray-bounds). Appending moves nothing, so a test passes on any clone's path.
#pragma once

#include <string>
#include <string_view>

namespace ruv::test {

template <typename... Parts> std::string Joined(const Parts&... parts) {
    std::string text;
    text.reserve((std::string_view(parts).size() + ...));
    (text.append(std::string_view(parts)), ...);
    return text;
}

} // namespace ruv::test
