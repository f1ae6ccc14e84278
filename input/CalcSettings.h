// The calculation settings of the settings block, edited on parameter pages: the settings
// wizard (method, analysis, combinations and options, shear check, moment coefficients, unit
// weight), the stress-strain laws, the display options, the uniform loads and the beam type.
// Each family has its builder, its copy between page and settings block, and its check.
#pragma once

#include "core/Messages.h"
#include "model/InputDescriptor.h"

#include <cstdint>

namespace ruv {

// The pages of the wizard after its first (tableid::CalcSettings); the other pages of these
// families have their ids in model/TableIds.h.
namespace settingspage {
constexpr int32_t ShearCheck = 10431;   // "VERIFICA A FLESSIONE E TAGLIO"
constexpr int32_t Coefficients = 11006; // "Coefficienti momenti"
constexpr int32_t UnitWeight = 11022;
} // namespace settingspage

void InputICTRAVE_Mask(InputDescriptor& descriptor, int32_t page);
void InputICTRAVE_Copy(InputDescriptor& descriptor, int32_t mode);
void InputICTRAVE(int32_t& answer);
// page 0: the four pages of the wizard in turn; page 10011 alone also warns (11038) when the
// uniform loads were turned on in this run.
void ControlICTRAVE(MessageList& list, int32_t page);

void InputCurMat_Mask(InputDescriptor& descriptor);
void InputCurMat_Copy(InputDescriptor& descriptor, int32_t mode);
void InputCurMat(int32_t& answer);
void ControlCurMat(MessageList& list);
// The laws and, before an analysis, the material coefficients and the bar cover of the
// settings block.
void ControlMaterialSettings(MessageList& list);

void InputCUD_Mask(InputDescriptor& descriptor);
void InputCUD_Copy(InputDescriptor& descriptor, int32_t mode);
void InputCUD(int32_t& answer);
void ControlCUD(MessageList& list);

void InputTipTra_Mask(InputDescriptor& descriptor);
void InputTipTra_Copy(InputDescriptor& descriptor, int32_t mode);
void InputTipTra(int32_t& answer);
void ControlTipTra(MessageList& list);

// page 10072 to 10075.
void InputOPZ_Mask(InputDescriptor& descriptor, int32_t page);
void InputOPZ_Copy(InputDescriptor& descriptor, int32_t mode);
void InputOPZ(int32_t page, int32_t& answer);
// page 0: 10072, 10073, 10075, 10074 in that order, each page's findings under its title.
void ControlOPZ(MessageList& list, int32_t page);

// The families and the checks before an analysis.
void InstallCalcSettings();

} // namespace ruv
