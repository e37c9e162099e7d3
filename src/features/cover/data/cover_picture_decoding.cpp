/*
 * Asks the reader for the stored size first, because limit, rotation and scaling must be set
 * before the single read.
 */
#include "features/cover/data/cover_picture_decoding.h"

#include <QBuffer>
#include <QImageReader>

namespace quillory::cover {

QImage decodeOutsideCoverPicture(const QByteArray& bytes, QSize fitWithin) {
    QByteArray source = bytes;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kCoverPictureAllocationLimitMb);
    const QSize stored = reader.size();
    // The default box is invalid and so means full size, as does a format that does not report its
    // size.
    if (fitWithin.isValid() && stored.isValid()) {
        // The scaled size is of the picture as stored, before its rotation.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) fitWithin.transpose();
        // For a stored 4000x3000 picture turned by 90 degrees, a 600x400 box becomes 400x600; it
        // decodes to 400x300 and ends upright as 300x400.
        if (stored.width() > fitWithin.width() || stored.height() > fitWithin.height()) {
            reader.setScaledSize(stored.scaled(fitWithin, Qt::KeepAspectRatio));
        }
    }
    return reader.read();
}

}  // namespace quillory::cover
