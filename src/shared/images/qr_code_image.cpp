/*
 * Encodes the UTF-8 bytes of a text with libqrencode and copies the modules into a QrModules,
 * which qrCodeImage then paints as black squares on white.
 */
#include "shared/images/qr_code_image.h"

#include <qrencode.h>

#include <QPainter>

#include <memory>

namespace quillory::images {

namespace {

constexpr int kQuietModules = 4;

struct QrCodeRelease {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::optional<QrModules> qrCodeModules(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest code that holds the bytes.
    const std::unique_ptr<QRcode, QrCodeRelease> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_M));
    if (!code) return std::nullopt;
    QrModules modules;
    modules.width = code->width;
    modules.dark.resize(std::size_t(code->width) * std::size_t(code->width));
    // The low bit of each module says dark.
    for (std::size_t at = 0; at < modules.dark.size(); ++at) modules.dark[at] = (code->data[at] & 1) != 0;
    return modules;
}

QImage qrCodeImage(const QString& text, int side) {
    const std::optional<QrModules> code = qrCodeModules(text);
    if (!code) return {};
    const int modules = code->width + 2 * kQuietModules;
    // Rounded down to keep modules whole. With side 216 and a code 25 wide, 33 modules get 6
    // pixels each and fill 198; the offset is 9 for centring plus 24 for the quiet zone, 33 in
    // all.
    const int scale = side / modules;
    if (scale < 1) return {};
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int offset = (side - modules * scale) / 2 + kQuietModules * scale;
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->isDark(x, y)) painter.fillRect(offset + x * scale, offset + y * scale, scale, scale, Qt::black);
        }
    }
    return image;
}

}  // namespace quillory::images
