// Helpers of the data report shared by its driver and its tables.
#pragma once

namespace ruv {

// The elastic support table and the partial coefficients form (written by the driver itself).
void WriteDaSupports();
void WriteDaPartialCoefficients();

} // namespace ruv
