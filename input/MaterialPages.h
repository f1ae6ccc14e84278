// The concrete and the steel of the job as the two-page materials wizard edits them (the
// layout by the calculation method, the class list and the derivation of values), and the
// checks of a material record: run when a page is confirmed and, on the stored records,
// before an analysis.
#pragma once

#include "core/Messages.h"
#include "core/records/MaterialRecord.h"
#include "model/InputDescriptor.h"

#include <cstdint>

namespace ruv {

// The wizard: answer 1 after Fine, 0 after Annulla (both packets as they were, a packet that
// was absent stays absent).
void InputMAT(int32_t& answer);
// Builders (page 0 rebuilds the page in place) and copies between the rows and the current
// material record, each by CalcMethod.
void InputMAT_Cls_Mask(InputDescriptor& descriptor, int32_t page);
void InputMAT_Arm_Mask(InputDescriptor& descriptor, int32_t page);
void InputMAT_Cls_Copy(InputDescriptor& descriptor, int32_t mode);
void InputMAT_Arm_Copy(InputDescriptor& descriptor, int32_t mode);

// The record the open page edits, and the two page flags shared by both pages: the class
// selection (1 while the box is ticked) and the derivation ("AUTO SET DATI": 0 off, 1 just
// ticked, 2 values derived). Reset with every document.
MaterialRecord& CurrentMaterialRecord();
int32_t& MaterialClassFlag();
int32_t& MaterialDerivationFlag();
void ResetMaterialPages();

// Errors of a concrete or a steel record by CalcMethod (1 allowable stresses, 2 limit
// states; another method checks nothing). A value that is not a number fails its rule.
void ControlClsMAT(MessageList& list, const MaterialRecord& material);
void ControlArmMAT(MessageList& list, const MaterialRecord& material);

} // namespace ruv
