// The load conditions of the job as their masks edit them: the list of conditions with the
// renumbering of their load packets, the six load tables of condition k, the association
// coefficients and the partial coefficients of the actions.
#pragma once

#include "model/TableIds.h"

#include <cstdint>

namespace ruv {

// The load pages are the load tables' pages: their caption ids are the table ids.
namespace loadpage {
using namespace tableid;
constexpr int32_t Conditions = tableid::LoadConditions;
} // namespace loadpage

// Each answers 1 when confirmed, 0 when cancelled; a dialog result other than OK and Annulla
// stops the program with the routine's name.
// The list of conditions. A deletion of a condition that still has loads is refused with
// its message: the answer is then 0 and the job is unchanged.
void InputDCCS(int32_t& answer);
// The load tables of condition k (1..8); the acceleration ratios and the member loads are
// read-only views in the uniform-loads mode.
void InputRA(int32_t& answer, int32_t k);
void InputQN(int32_t& answer, int32_t k);
void InputQ2(int32_t& answer, int32_t k);
void InputQAN(int32_t& answer, int32_t k);
void InputQA0(int32_t& answer, int32_t k);
void InputQA2(int32_t& answer, int32_t k);
// The association coefficients and the partial coefficients.
void InputCACP(int32_t& answer);
void InputCACV(int32_t& answer);
void InputCPAU(int32_t& answer);

} // namespace ruv
