// Accessors of the load model that the analysis reads: how many separate load conditions
// the job has (two fixed ones in the uniform-loads mode).
#pragma once

#include <cstdint>

namespace ruv {

// 2 in the uniform-loads mode, else the row count of the load-condition table (0 if absent).
void GetNumDCCS(int32_t& count);

} // namespace ruv
