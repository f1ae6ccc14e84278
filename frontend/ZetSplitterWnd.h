// The splitter of the two-pane layout: the start and end of a drag of its bar reach the frame
// as frame message 9, so that the CAD windows leave the panes while the bar moves.
#pragma once

#include "platform/qt/Splitter.h"

#include <cstdint>

namespace ruv {

class CZetMainFrame;

class CZetSplitterWnd : public qt::Splitter {
public:
    CZetSplitterWnd(CZetMainFrame& frame, QWidget* parent);
    int32_t trackingWas() const { return trackingWas_; }

protected:
    void OnBarMouse() override;

private:
    CZetMainFrame& frame_;
    int32_t trackingWas_ = 0;
};

} // namespace ruv
