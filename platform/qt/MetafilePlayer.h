// The player of a page picture: a 108-byte header with " EMF" at offset 40, a comment record
// carrying a Qt picture of the page, and the end record. The picture's frame (the header's
// bounds, in the picture's own units) is scaled into the target rectangle, undistorted and
// centred, whatever the device's resolution; a file that is missing, unsigned or damaged
// plays nothing.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

class QPainter;

namespace ruv::qt {

constexpr int PictureHeaderBytes = 108;
constexpr int PictureSignatureOffset = 40;
constexpr quint32 PictureSignature = 0x464D4520; // " EMF"

bool HasPictureSignature(const QByteArray& bytes);
// The Qt picture inside the file's bytes; empty when the records do not hold one.
QByteArray PictureOfMetafile(const QByteArray& bytes);
// The factor a frame of that size is scaled by to fill target, undistorted; turned: the frame
// is turned a quarter first (a landscape page on portrait paper). 0 for an empty frame.
double FitOfFrame(const QSize& frame, const QRect& target, bool turned);
// Plays the picture file into target, turned a quarter anticlockwise when turned is set; false
// (nothing drawn) when it cannot.
bool PlayPagePicture(QPainter& painter, const QString& fileName, const QRect& target,
                     bool turned = false);

} // namespace ruv::qt
