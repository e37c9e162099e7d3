#pragma once
// PNG bytes of one colour, for covers and pictures a test stores or serves.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace quillory::test {

inline QByteArray solidPng(const QColor& colour, QSize size = QSize(64, 96)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace quillory::test
