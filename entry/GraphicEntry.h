// The entry through which the front end has the drawing file of one graphic written.
#pragma once

#include "drawing/DrawRequest.h"

namespace ruv {

// Writes the drawing file of the request's kind to its file for its sink technology; an
// unknown kind stops the program with "CadFile_Sub".
void DrawGraphic(DrawRequest& request);
// The scale the beam drawing's title block states from now on, 1 : ratio, while a sheet is
// printed at another scale than its own; 0 gives it its own again.
void StatePrintedScale(double ratio);

} // namespace ruv
