// The view of one pane. The CAD program's graphic window lies over it, so it draws nothing
// of the job: only a caption strip at its top (the pane's graphic caption, active or not);
// it tells the frame when it is painted, resized or clicked.
#pragma once

#include "platform/qt/View.h"

#include <cstdint>

namespace ruv {

class CZetMainFrame;

class CZetView : public qt::View {
public:
    CZetView(CZetMainFrame& frame, QWidget* parent = nullptr);

    void SetCaptionActive(int32_t active);
    void SetCaptionHidden(int32_t hidden);
    void SetCaptionId(int32_t id);
    int32_t isActivePane() const { return isActivePane_; }
    int32_t captionHidden() const { return captionHidden_; }
    int32_t captionId() const { return captionId_; }
    // Height of the caption strip (the system caption height).
    int32_t CaptionHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CZetMainFrame& frame_;
    int32_t isActivePane_ = 0;
    int32_t captionHidden_ = 0;
    int32_t captionId_ = 0;
};

} // namespace ruv
