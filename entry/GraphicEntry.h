// The entry through which the front end has the drawing file of one graphic written.
#pragma once

#include "drawing/DrawRequest.h"

namespace ruv {

// Writes the drawing file of the request's kind to its file for its sink technology; an
// unknown kind stops the program with "CadFile_Sub".
void DrawGraphic(DrawRequest& request);

} // namespace ruv
