// Page pictures read back for printing.
#include "platform/qt/MetafilePlayer.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPicture>

#include <algorithm>

namespace ruv::qt {

namespace {

constexpr quint32 CommentRecord = 70;
constexpr int CommentHead = 12;

quint32 little32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int k = 3; k >= 0; --k) {
        value = (value << 8) | static_cast<quint8>(bytes[at + k]);
    }
    return value;
}

} // namespace

bool HasPictureSignature(const QByteArray& bytes) {
    return bytes.size() >= PictureHeaderBytes &&
           little32(bytes, PictureSignatureOffset) == PictureSignature;
}

QByteArray PictureOfMetafile(const QByteArray& bytes) {
    if (!HasPictureSignature(bytes)) {
        return {};
    }
    // The header tells its own size; every length read is kept inside the file.
    qsizetype at = little32(bytes, 4);
    while (at >= PictureHeaderBytes && at + 8 <= bytes.size()) {
        const quint32 type = little32(bytes, at);
        const quint32 size = little32(bytes, at + 4);
        if (size < 8 || size > static_cast<quint64>(bytes.size() - at)) {
            return {};
        }
        if (type == CommentRecord && size >= CommentHead) {
            const quint32 count = little32(bytes, at + 8);
            if (count > size - CommentHead) {
                return {};
            }
            return bytes.mid(at + CommentHead, count);
        }
        at += size;
    }
    return {};
}

double FitOfFrame(const QSize& frame, const QRect& target, bool turned) {
    const QSize shown = turned ? frame.transposed() : frame;
    if (shown.width() <= 0 || shown.height() <= 0 || target.isEmpty()) {
        return 0.0;
    }
    return std::min(static_cast<double>(target.width()) / shown.width(),
                    static_cast<double>(target.height()) / shown.height());
}

bool PlayPagePicture(QPainter& painter, const QString& fileName, const QRect& target, bool turned) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(PictureHeaderBytes);
    if (!HasPictureSignature(head)) {
        return false;
    }
    file.seek(0);
    QByteArray data = PictureOfMetafile(file.readAll());
    QBuffer buffer(&data);
    QPicture picture;
    if (data.isEmpty() || !buffer.open(QIODevice::ReadOnly) || !picture.load(&buffer)) {
        return false;
    }
    // The header's frame in pixels is the page the picture was drawn on.
    const auto frameWidth = static_cast<qint32>(little32(head, 16) - little32(head, 8));
    const auto frameHeight = static_cast<qint32>(little32(head, 20) - little32(head, 12));
    // The frame fills target as far as it can without being distorted, centred in it.
    const double fit = FitOfFrame(QSize(frameWidth, frameHeight), target, turned);
    if (fit <= 0.0) {
        return false;
    }
    // Qt plays a picture magnified by the device's resolution over the picture's own; that is
    // undone, so that the frame alone decides the size.
    const QPaintDevice* device = painter.device();
    const double undoX = device != nullptr && device->logicalDpiX() > 0
                             ? static_cast<double>(picture.logicalDpiX()) / device->logicalDpiX()
                             : 1.0;
    const double undoY = device != nullptr && device->logicalDpiY() > 0
                             ? static_cast<double>(picture.logicalDpiY()) / device->logicalDpiY()
                             : 1.0;
    painter.save();
    painter.translate(QRectF(target).center());
    if (turned) {
        painter.rotate(-90.0);
    }
    painter.scale(fit * undoX, fit * undoY);
    // The frame's centre at target's: in the units the play magnifies.
    painter.drawPicture(
        QPointF(-(static_cast<qint32>(little32(head, 8)) + frameWidth / 2.0) / undoX,
                -(static_cast<qint32>(little32(head, 12)) + frameHeight / 2.0) / undoY),
        picture);
    painter.restore();
    return true;
}

} // namespace ruv::qt
