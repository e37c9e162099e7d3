#pragma once
// A QR code of a text as a picture: error correction M, a quiet zone of four
// modules, each module a whole number of pixels, centred on white.
//
//     label->setPixmap(QPixmap::fromImage(qrCodeImage(link, 216)));

#include <QImage>
#include <QString>

namespace quillory::images {

// side × side pixels; a null image when the text does not fit a QR code or side is too small for it.
QImage qrCodeImage(const QString& text, int side);

}  // namespace quillory::images
