#pragma once
// A QR code of a text as a picture: error correction M, a quiet zone of four
// modules, each module a whole number of pixels, centred on white.
//
//     label->setPixmap(QPixmap::fromImage(qrCodeImage(link, 216)));

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::images {

// The code's modules, row by row, without the quiet zone; for painting at any scale.
struct QrModules {
    int width = 0;
    std::vector<bool> dark;
    bool isDark(int x, int y) const { return dark[std::size_t(y * width + x)]; }
};

// Error correction M; nothing when the text does not fit a QR code.
std::optional<QrModules> qrCodeModules(const QString& text);

// side × side pixels; a null image when the text does not fit a QR code or side is too small for it.
QImage qrCodeImage(const QString& text, int side);

}  // namespace quillory::images
