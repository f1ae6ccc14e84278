// The splitter's bars: the press starts tracking, the release ends it.
#include "platform/qt/Splitter.h"

#include <QMouseEvent>

namespace ruv::qt {

class SplitterBar : public QSplitterHandle {
public:
    SplitterBar(Qt::Orientation orientation, Splitter* owner)
        : QSplitterHandle(orientation, owner), owner_(owner) {}

protected:
    // The flag changes before OnBarMouse, so an override that asks IsTracking sees the new state.
    void mousePressEvent(QMouseEvent* event) override {
        QSplitterHandle::mousePressEvent(event);
        if (event->button() == Qt::LeftButton) {
            owner_->tracking_ = true;
        }
        owner_->OnBarMouse();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        QSplitterHandle::mouseMoveEvent(event);
        owner_->OnBarMouse();
    }
    // Releasing another button leaves the drag running.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QSplitterHandle::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton) {
            owner_->tracking_ = false;
        }
        owner_->OnBarMouse();
    }

private:
    // Not owned: the splitter is the bar's parent. Kept in its own type to reach tracking_ as a
    // friend.
    Splitter* owner_;
};

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    // Dragging a bar cannot shrink a pane to nothing.
    setChildrenCollapsible(false);
}

QSplitterHandle* Splitter::createHandle() {
    return new SplitterBar(orientation(), this);
}

} // namespace ruv::qt
