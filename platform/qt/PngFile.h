// A picture written as a PNG file, whole or not at all, with the cause of a refusal in the
// user's words. Header only: the render tool links no more of Qt than the Gui module.
#pragma once

#include "platform/posix/WholeFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <string>

namespace ruv::qt {

// Empty when the picture is in the file at path; else why not (UTF-8, Italian).
inline std::string WritePng(const QImage& image, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        return "l'immagine non si pu\u00f2 comporre in PNG";
    }
    const int error = posix::ReplaceWhole(QFile::encodeName(path).toStdString(), bytes.constData(),
                                          static_cast<std::size_t>(bytes.size()));
    return error == 0 ? std::string() : posix::ErrorReason(error);
}

} // namespace ruv::qt
