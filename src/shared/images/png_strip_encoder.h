#pragma once
// PNG encoding of large pictures on several cores: the rows are cut into
// strips that are filtered and deflated at once and joined into the one zlib
// stream a PNG holds, so a 3200 x 2000 capture is not bound to one thread.

#include <QByteArray>

class QImage;

namespace quillory::images {

// A whole PNG file of the picture at deflate level 1: RGB when the picture is
// opaque, RGBA otherwise. A null picture gives an empty array.
QByteArray encodePngInStrips(const QImage& picture);

}  // namespace quillory::images
