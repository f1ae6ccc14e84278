// The splitter reports a change of its tracking state with the state it had before.
#include "frontend/ZetSplitterWnd.h"

#include "frontend/FrameLogic.h"
#include "frontend/ZetMainFrame.h"

namespace ruv {

namespace {
constexpr int BarWidth = 10;
} // namespace

CZetSplitterWnd::CZetSplitterWnd(CZetMainFrame& frame, QWidget* parent)
    : qt::Splitter(Qt::Horizontal, parent), frame_(frame) {
    setObjectName(QStringLiteral("splitter"));
    setOpaqueResize(true);
    // The CAD windows cover 2 pixels of the bar from each side: it is wide enough to keep a
    // strip that can be grabbed between them.
    setHandleWidth(BarWidth);
}

void CZetSplitterWnd::OnBarMouse() {
    const int32_t tracking = IsTracking() ? 1 : 0;
    if (tracking != trackingWas_) {
        const int32_t before = trackingWas_;
        trackingWas_ = tracking;
        frame_.FrameMessage(framemsg::SplitterTracking, before);
    }
}

} // namespace ruv
