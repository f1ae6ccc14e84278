// The one entry point of every graphic: shown in a CAD window, printed or exported, a drawing
// is made by CadFile_Sub from the request's file, kind and sink technology.
#pragma once

#include "core/GraphicKinds.h"
#include "drawing/DrawRequest.h"

#include <cstdint>

namespace ruv {

// True for the kinds CadFile_Sub draws.
bool IsDrawnGraphicKind(int32_t graphicKind);

// Draws the kind into the file. Technology > 0: the whole binary drawing file from its start
// (header with the entity count, records, the file cut after them). Technology 0: the entity
// records of an intermediate file at the current position, only while the sink selector is
// 1. An unknown kind stops the program with "CadFile_Sub".
void CadFile_Sub(DrawRequest& request);

} // namespace ruv
