// Simple 16-pixel pictograms in the toolbar's usual forms, and the program icon as shipped.
#include "frontend/Icons.h"

#include "frontend/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ruv {

namespace {
// The drawing functions use fixed coordinates made for this size, so changing it crops or pads the
// pictures instead of scaling them.
constexpr int Size = 16;
const QColor Ink(40, 40, 40);
const QColor Paper(255, 255, 255);
const QColor Folder(230, 190, 80);
const QColor Blue(40, 90, 170);

// The fill is needed because a new QPixmap holds undefined pixels. Pixmaps also need a running
// QGuiApplication, so no icon may be drawn before that exists.
QPixmap canvas(int size = Size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Draws a sheet whose top right corner is cut by three pixels, then two lines that show the fold.
// For the rectangle 3.5, 1.5, 9, 13 the right edge is 12.5, so the cut runs from (9.5, 1.5) to
// (12.5, 4.5). The painter keeps the paper brush and ink pen afterwards.
void page(QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(Paper);
    p.setPen(QPen(Ink, 1));
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 3, r.top()), QPointF(r.right() - 3, r.top() + 3));
    p.drawLine(QPointF(r.right() - 3, r.top() + 3), QPointF(r.right(), r.top() + 3));
}

QPixmap newIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    // The half coordinates put a one pixel pen on pixel centres, which keeps the outline one pixel
    // wide.
    page(p, QRectF(3.5, 1.5, 9, 13));
    return pixmap;
}

QPixmap openIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Folder.darker(115));
    // Back and tab come first in the darker shade, because the front leaf drawn last has to cover
    // their lower part.
    p.drawRect(QRectF(1.5, 4.5, 12, 9));
    p.drawRect(QRectF(1.5, 3.5, 5, 1));
    QPolygonF front;
    front << QPointF(1.5, 13.5) << QPointF(4.5, 7.5) << QPointF(15.5, 7.5) << QPointF(12.5, 13.5);
    p.setBrush(Folder);
    p.drawPolygon(front);
    return pixmap;
}

QPixmap saveIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Blue);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Paper);
    p.drawRect(QRectF(3.5, 1.5, 9, 6));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    // fillRect takes no pen, so the slot gets no outline of its own.
    p.fillRect(QRectF(9, 11, 2, 3), Ink);
    return pixmap;
}

QPixmap cutIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.2));
    p.drawLine(QPointF(5, 1), QPointF(10, 10));
    p.drawLine(QPointF(11, 1), QPointF(6, 10));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Blue, 1.4));
    p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
    return pixmap;
}

QPixmap copyIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    page(p, QRectF(1.5, 1.5, 8, 10));
    // Drawn second so that it hides the lower right part of the first sheet.
    page(p, QRectF(6.5, 4.5, 8, 10));
    return pixmap;
}

QPixmap pasteIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(170, 120, 60));
    p.drawRect(QRectF(1.5, 2.5, 10, 12));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4.5, 1.5, 4, 2));
    // page sets its own brush and pen, so the clip's grey does not carry over to the sheet.
    page(p, QRectF(6.5, 6.5, 8, 8));
    return pixmap;
}

QPixmap printIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(QRectF(1.5, 6.5, 13, 6));
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.fillRect(QRectF(11, 8, 2, 1), QColor(60, 160, 60));
    return pixmap;
}

QPixmap aboutIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Blue.darker(120), 1));
    p.setBrush(Blue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font;
    // A size in pixels keeps the sign fitting the disc at any screen resolution; a point size
    // would grow with the DPI.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Paper);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

} // namespace

// Draws the picture anew on each call. An id without a picture gives a null icon, which callers
// can test with isNull.
QIcon ToolBarIcon(int32_t commandId) {
    switch (commandId) {
    case cmd::FileNew:
        return QIcon(newIcon());
    case cmd::FileOpen:
        return QIcon(openIcon());
    case cmd::FileSave:
        return QIcon(saveIcon());
    case cmd::EditCut:
        return QIcon(cutIcon());
    case cmd::EditCopy:
        return QIcon(copyIcon());
    case cmd::EditPaste:
        return QIcon(pasteIcon());
    case cmd::FilePrint:
        return QIcon(printIcon());
    case cmd::AppAbout:
        return QIcon(aboutIcon());
    default:
        return {};
    }
}

QIcon ProgramIcon() {
    // The shipped icon of the menu entry and the file type, compiled in (frontend/CMakeLists).
    static const QIcon icon = [] {
        QIcon shipped;
        for (int size : ProgramIconSizes) {
            // The one argument replaces both %1 marks, so 16 gives
            // :/icons/hicolor/16x16/apps/ruv.png.
            shipped.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/ruv.png").arg(size),
                            QSize(size, size));
        }
        return shipped;
    }();
    // Built on the first call only; later calls return copies that share its data.
    return icon;
}

} // namespace ruv
