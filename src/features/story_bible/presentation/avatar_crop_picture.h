#pragma once
// A picture picked for cropping, kept encoded and decoded only as far as a
// use needs: whole at the size it is shown, or one region at the output's
// size. A JPEG decodes at 1/2, 1/4 or 1/8 scale straight from its transform
// coefficients, and only the rows and columns of a region, so a large photo
// is never decoded at full size unless a small part of it is cropped. Sizes
// and regions are upright: orientation metadata is applied, as wherever the
// product shows a picture. Copies share the bytes and may be used on another
// thread.

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>

namespace quillory::story_bible {

class AvatarCropPicture {
public:
    AvatarCropPicture() = default;
    // Reads the header only; null when the bytes are not a picture.
    explicit AvatarCropPicture(QByteArray bytes);

    bool isNull() const { return size_.isEmpty(); }
    QSize size() const { return size_; }

    // The whole picture scaled smoothly to size; null when it does not decode.
    QImage shownAt(QSize size) const;
    // The region's pixels at the output size, each output pixel the average
    // of the source pixels it covers; exactly the region's pixels when it
    // measures the output. Null when the bytes do not decode.
    QImage crop(const QRect& region, QSize output) const;

private:
    // The stored (not yet oriented) pixels of area at 1/scale, and the part
    // of the stored picture they show.
    QImage decodeStored(const QRect& area, int scale, QRect* shown) const;
    QRect toStored(const QRect& upright) const;
    QImage upright(const QImage& stored) const;
    bool turned() const { return transformation_.testFlag(QImageIOHandler::TransformationRotate90); }

    QByteArray bytes_;
    QByteArray format_;
    QSize storedSize_;
    QImageIOHandler::Transformations transformation_ = QImageIOHandler::TransformationNone;
    QSize size_;
};

}  // namespace quillory::story_bible
