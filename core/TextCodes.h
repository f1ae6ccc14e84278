// The text and caption codes that core itself needs: a blank text, a text that is nothing but
// its value, and the two load-page captions whose columns print through a code table.
// model/TextByCode.h and model/CaptionCodes.h add the rest to these namespaces.
#pragma once

#include <cstdint>

namespace ruv {

namespace textcode {
constexpr int32_t Blank = 18100; // " ": a blank caption, help line or title
constexpr int32_t Value = 18201; // "[§V]": the value alone
} // namespace textcode

namespace captioncode {
constexpr int32_t LoadType = 12171;      // "Tipo"
constexpr int32_t LoadDirection = 12172; // "Dire-[§n]zione"
} // namespace captioncode

} // namespace ruv
