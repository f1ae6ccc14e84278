// A splitter whose bars report when the user starts and ends dragging them, so that the
// frame can take its overlaid windows away during a drag.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>

namespace ruv::qt {

class Splitter : public QSplitter {
public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // True while a bar is being dragged.
    bool IsTracking() const { return tracking_; }

protected:
    QSplitterHandle* createHandle() override;
    // After every press, move and release of the mouse on a bar.
    virtual void OnBarMouse() {}

private:
    friend class SplitterBar;
    bool tracking_ = false;
};

} // namespace ruv::qt
