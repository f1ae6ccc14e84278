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

bool PlayPagePicture(QPainter& painter, const QString& fileName, const QRect& target) {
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
    if (frameWidth <= 0 || frameHeight <= 0 || target.isEmpty()) {
        return false;
    }
    // The frame fills target as far as it can without being distorted, centred in it.
    const double fit = std::min(static_cast<double>(target.width()) / frameWidth,
                                static_cast<double>(target.height()) / frameHeight);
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
    painter.translate(target.left() + (target.width() - fit * frameWidth) / 2.0,
                      target.top() + (target.height() - fit * frameHeight) / 2.0);
    painter.scale(fit * undoX, fit * undoY);
    // The frame's corner at target's: in the units the play magnifies.
    painter.drawPicture(QPointF(-static_cast<qint32>(little32(head, 8)) / undoX,
                                -static_cast<qint32>(little32(head, 12)) / undoY),
                        picture);
    painter.restore();
    return true;
}

} // namespace ruv::qt
