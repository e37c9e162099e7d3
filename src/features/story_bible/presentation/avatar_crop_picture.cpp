#include "features/story_bible/presentation/avatar_crop_picture.h"

#include "features/story_bible/presentation/avatar_box_filter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

#include <algorithm>

namespace quillory::story_bible {

namespace {

// The reductions a JPEG decoder makes from its coefficients, largest first.
constexpr int kJpegScales[] = {8, 4, 2};

bool isJpeg(const QByteArray& format) {
    return format == "jpeg" || format == "jpg";
}

// Decoded pixels per output pixel, at least, along each side. A reduced
// decode averages whole blocks, so an edge inside a block is placed only to
// the block; with two or more per output pixel the output still differs from
// averaging the full-size pixels by less than half an output pixel at edges.
constexpr int kDecodedPerOutputPixel = 2;

// The largest scale that leaves enough decoded pixels.
int reductionFor(const QByteArray& format, QSize area, QSize output) {
    if (!isJpeg(format)) return 1;
    for (const int scale : kJpegScales) {
        const int needed = scale * kDecodedPerOutputPixel;
        if (area.width() >= output.width() * needed && area.height() >= output.height() * needed) return scale;
    }
    return 1;
}

int roundUpTo(int value, int step) {
    return (value + step - 1) / step * step;
}

}  // namespace

AvatarCropPicture::AvatarCropPicture(QByteArray bytes) : bytes_(std::move(bytes)) {
    QByteArray reading = bytes_;
    QBuffer buffer(&reading);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) return;
    format_ = reader.format();
    transformation_ = reader.transformation();
    storedSize_ = reader.size();
    if (storedSize_.isEmpty()) {
        // A format that tells its size only by decoding.
        reader.setAutoTransform(false);
        storedSize_ = reader.read().size();
    }
    if (storedSize_.isEmpty()) return;
    size_ = turned() ? storedSize_.transposed() : storedSize_;
}

QImage AvatarCropPicture::shownAt(QSize size) const {
    if (isNull() || size.isEmpty()) return QImage();
    QByteArray reading = bytes_;
    QBuffer buffer(&reading);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format_);
    reader.setAutoTransform(true);
    // The scaled size is the stored picture's; the turn comes after.
    reader.setScaledSize(turned() ? size.transposed() : size);
    return reader.read();
}

QImage AvatarCropPicture::crop(const QRect& wanted, QSize output) const {
    const QRect region = wanted.intersected(QRect(QPoint(0, 0), size_));
    if (region.isEmpty() || output.isEmpty()) return QImage();
    const QRect stored = toStored(region);
    const QSize storedOutput = turned() ? output.transposed() : output;
    const bool exact = region.size() == output;
    const int scale = exact ? 1 : reductionFor(format_, stored.size(), storedOutput);
    QRect shown;
    const QImage decoded = decodeStored(stored, scale, &shown);
    if (decoded.isNull()) return QImage();
    const double perPixelX = double(decoded.width()) / shown.width();
    const double perPixelY = double(decoded.height()) / shown.height();
    if (exact && perPixelX == 1.0 && perPixelY == 1.0) {
        return upright(decoded.copy(stored.translated(-shown.topLeft())));
    }
    const QRectF within((stored.x() - shown.x()) * perPixelX, (stored.y() - shown.y()) * perPixelY,
                        stored.width() * perPixelX, stored.height() * perPixelY);
    return upright(boxResize(decoded, within, storedOutput));
}

QImage AvatarCropPicture::decodeStored(const QRect& area, int scale, QRect* shown) const {
    QByteArray reading = bytes_;
    QBuffer buffer(&reading);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format_);
    reader.setAutoTransform(false);
    *shown = QRect(QPoint(0, 0), storedSize_);
    if (isJpeg(format_)) {
        // Whole blocks of the scale inside the picture, so that the decoder
        // clips and scales exactly; a picture's last partial block (fewer
        // than scale pixels) is left out.
        const int right = storedSize_.width() - storedSize_.width() % scale;
        const int bottom = storedSize_.height() - storedSize_.height() % scale;
        const int left = std::min(area.x() / scale * scale, right - scale);
        const int top = std::min(area.y() / scale * scale, bottom - scale);
        *shown = QRect(left, top, std::min(right, roundUpTo(area.x() + area.width(), scale)) - left,
                       std::min(bottom, roundUpTo(area.y() + area.height(), scale)) - top);
        reader.setClipRect(*shown);
        if (scale > 1) reader.setScaledSize(shown->size() / scale);
    }
    return reader.read();
}

QRect AvatarCropPicture::toStored(const QRect& region) const {
    QRect stored = region;
    if (turned()) {
        stored = QRect(region.y(), storedSize_.height() - region.x() - region.width(), region.height(), region.width());
    }
    if (transformation_.testFlag(QImageIOHandler::TransformationMirror)) {
        stored.moveLeft(storedSize_.width() - stored.x() - stored.width());
    }
    if (transformation_.testFlag(QImageIOHandler::TransformationFlip)) {
        stored.moveTop(storedSize_.height() - stored.y() - stored.height());
    }
    return stored;
}

// Mirror and flip first, then the quarter turn clockwise, as the metadata means.
QImage AvatarCropPicture::upright(const QImage& stored) const {
    QImage image = stored.mirrored(transformation_.testFlag(QImageIOHandler::TransformationMirror),
                                   transformation_.testFlag(QImageIOHandler::TransformationFlip));
    if (turned()) image = image.transformed(QTransform().rotate(90));
    return image;
}

}  // namespace quillory::story_bible
