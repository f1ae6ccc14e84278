// The words of the print selection, as the selection pages store them and the print list and
// the reports read them.
#pragma once

#include <cstdint>

namespace ruv {

// Words of PrintSelection by their 0-based index; the selection pages number them from 1.
namespace printword {
constexpr int32_t BeamData = 0;
constexpr int32_t BarsData = 1;
constexpr int32_t StructureData = 2;
constexpr int32_t StructureResults = 3;
constexpr int32_t CheckResults = 4;
constexpr int32_t BeamDrawing = 5;
constexpr int32_t MomentEnvelope = 6;
constexpr int32_t ShearEnvelope = 7;
constexpr int32_t DeformationEnvelope = 8;
constexpr int32_t Structure = 9;
constexpr int32_t Deformation = 10;
constexpr int32_t Shear = 11;
constexpr int32_t Moment = 12;
constexpr int32_t Combination = 13;
constexpr int32_t Material = 14;
constexpr int32_t Section = 15;
constexpr int32_t SectionWithBars = 16;
constexpr int32_t Count = 17;
} // namespace printword

} // namespace ruv
