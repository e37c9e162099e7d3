#include "features/cover/data/cover_picture_decoding.h"

#include <QBuffer>
#include <QImageReader>

namespace quillory::cover {

QImage decodeOutsideCoverPicture(const QByteArray& bytes) {
    QByteArray source = bytes;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kCoverPictureAllocationLimitMb);
    return reader.read();
}

}  // namespace quillory::cover
