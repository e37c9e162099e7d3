#pragma once
// Decoding of pictures that come from outside (picked files, downloads,
// gateway answers) with an allocation limit, so a small file that claims a
// huge canvas fails to decode instead of taking the memory.

#include "core/app_error.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace quillory::cover {

// A picture the cover actions could not take; the texts are for logs, not the author.
class CoverPictureError : public AppError {
public:
    explicit CoverPictureError(QString message) : AppError(QStringLiteral("cover_picture"), std::move(message)) {}
};

// The decoder's limit, in megabytes of decoded pixels.
inline constexpr int kCoverPictureAllocationLimitMb = 256;

// A null image when the bytes are no picture or too large to decode. With a
// box, a larger picture is decoded already scaled to fit in it (keeping its
// shape): a JPEG then decodes at a fraction of its size, several times faster.
QImage decodeOutsideCoverPicture(const QByteArray& bytes, QSize fitWithin = {});

}  // namespace quillory::cover
