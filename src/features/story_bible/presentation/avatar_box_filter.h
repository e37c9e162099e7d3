#pragma once
// The avatar crop's resize: each output pixel is the average of the source
// pixels it covers, partly covered pixels weighted by the part covered.

#include <QImage>
#include <QRectF>
#include <QSize>

namespace quillory::story_bible {

// region is in the source's pixels and may be fractional; what lies outside
// the source is left out of the averages. Reads the source in place when it
// is 32-bit RGB or ARGB. Gives an ARGB32 image.
QImage boxResize(const QImage& source, const QRectF& region, QSize output);

inline QImage boxResize(const QImage& source, QSize output) {
    return boxResize(source, QRectF(source.rect()), output);
}

}  // namespace quillory::story_bible
