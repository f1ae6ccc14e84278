/*
 * Passes the front end's drawing requests and printed scale on to the drawing layer.
 */
#include "entry/GraphicEntry.h"

#include "drawing/BeamDrawing.h"
#include "drawing/GraphicDispatch.h"

namespace ruv {

void DrawGraphic(DrawRequest& request) {
    CadFile_Sub(request);
}

void StatePrintedScale(double ratio) {
    StateSheetScale(ratio);
}

} // namespace ruv
