// The association coefficients that turn the load conditions into the loads of the analysis:
// one permanent association common to every load combination and one variable association
// per load combination, with the fixed answers of the uniform-loads mode.
#pragma once

#include <cstdint>

namespace ruv {

// Rows of 8 coefficients, one per load condition 1..8.
constexpr int32_t AssociationCoefficients = 8;
constexpr int32_t MaxVariableAssociations = 16;

// 1 in the uniform-loads mode, else the row count of the permanent or variable associations
// (0 when the packet is absent).
void GetNumCACP(int32_t& count);
void GetNumCACV(int32_t& count);

// row: 8 values, all zeroed first; count as GetNumCACP. Only the first stored row is given:
// the permanent association has one row. Coefficients beyond the stored ones stay 0.
void GetCoefCACP(double* row, int32_t& count);
// rows: 16 rows of 8 values, all zeroed first; count as GetNumCACV but never more than the
// rows the packet's bytes hold, nor more than 16.
void GetCoefCACV(double* rows, int32_t& count);

} // namespace ruv
