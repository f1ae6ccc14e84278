// The view's caption strip and the events it forwards to the frame.
#include "frontend/ZetView.h"

#include "frontend/FrameLogic.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"
#include "platform/qt/AnsiText.h"
#include "report/TextHelpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace ruv {

CZetView::CZetView(CZetMainFrame& frame, QWidget* parent) : qt::View(parent), frame_(frame) {
    setObjectName(QStringLiteral("view"));
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent decides by itself whether to fill the background, so Qt's automatic fill stays
    // off.
    setAutoFillBackground(false);
    setMinimumSize(40, 40);
}

// Takes the larger of the style's title bar and the font height plus 6: with 24 and 20 the strip
// is 26 pixels high. Painting and the partial updates both use this value, so they cover the same
// area.
int32_t CZetView::CaptionHeight() const {
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return std::max(titleBar, fontMetrics().height() + 6);
}

void CZetView::SetCaptionActive(int32_t active) {
    isActivePane_ = active;
    update(0, 0, width(), CaptionHeight());
}

void CZetView::SetCaptionHidden(int32_t hidden) {
    captionHidden_ = hidden;
    // The whole view is repainted, not just the strip, because the area below the caption changes
    // role too.
    update();
}

void CZetView::SetCaptionId(int32_t id) {
    captionId_ = id;
    update(0, 0, width(), CaptionHeight());
}

void CZetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool cadWindow = TheApp() && TheApp()->cadLink().HasWindow();
    if (!cadWindow) {
        painter.fillRect(rect(), palette().color(QPalette::Base));
    }
    if (captionHidden_ == 0) {
        const QRect strip(0, 0, width(), CaptionHeight());
        // Only 1 paints as active, while mousePressEvent reports clicks only at 0, so callers
        // should keep to these two values.
        const bool active = isActivePane_ == 1;
        const QPalette& p = palette();
        painter.fillRect(strip, active ? p.color(QPalette::Active, QPalette::Highlight)
                                       : p.color(QPalette::Active, QPalette::Mid));
        painter.setPen(active ? p.color(QPalette::Active, QPalette::HighlightedText)
                              : p.color(QPalette::Active, QPalette::Light));
        QFont caption = font();
        caption.setBold(true);
        painter.setFont(caption);
        painter.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         qt::FromAnsi(LoadTextByCode(captionId_)));
    }
    // Painting on this widget ends before the frame is told, so its handler never runs while the
    // painter is still open.
    painter.end();
    frame_.FrameMessageView(framemsg::ViewPainted, this);
}

void CZetView::resizeEvent(QResizeEvent* event) {
    qt::View::resizeEvent(event);
    frame_.FrameMessageView(framemsg::Reposition, this);
}

void CZetView::mousePressEvent(QMouseEvent* event) {
    qt::View::mousePressEvent(event);
    // A click in the pane already active is not reported to the frame.
    if (isActivePane_ == 0) {
        frame_.FrameMessageView(framemsg::ViewClicked, this);
    }
}

// The empty override leaves the event accepted, so a right click does not pass on to the parent
// widget.
void CZetView::contextMenuEvent(QContextMenuEvent*) {}

} // namespace ruv
