// The kinds of graphic that the windows show, the print list prints and the exports write.
#pragma once

#include <cstdint>

namespace ruv {

namespace graphickind {
constexpr int32_t Material = 101;
constexpr int32_t GeometricSection = 102;
constexpr int32_t SectionWithBars = 103;
constexpr int32_t Structure = 116;
constexpr int32_t DeformedEnvelope = 120;
constexpr int32_t ShearEnvelope = 121;
constexpr int32_t MomentEnvelope = 123;
constexpr int32_t BeamDrawing = 200;
constexpr int32_t BeamSheetLast = 203;
// 204 on: the further sheets of the beam drawing on sheets, by their number (kind - 200).
constexpr int32_t BeamFurtherSheetLast = 299;
constexpr int32_t DeformedCombination = 200200;
constexpr int32_t ShearCombination = 200300;
constexpr int32_t MomentCombination = 200500;
} // namespace graphickind

} // namespace ruv
