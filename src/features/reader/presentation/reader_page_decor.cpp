/*
 * Draws what surrounds a reading page's text: a background texture, a header with title and
 * battery glyph, and a footer with clock and page number. The texture is regenerated from a seeded
 * random sequence on each paint, so no picture has to be stored. The battery glyph is first
 * computed as plain geometry, and the header uses that to reserve its space before drawing title
 * and glyph. Header and footer place themselves inside a band given by the caller, and the
 * painter's state is saved before drawing and restored afterwards.
 */
#include "features/reader/presentation/reader_page_decor.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillory::reader {

namespace {

// splitmix64: the same numbers on every platform for the same seed.
class TextureRandom {
public:
    explicit TextureRandom(std::uint64_t seed) : state_(seed) {}
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
    // result is at least 0 and below 1.
    double next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
    }
    // Gives 0 to bound - 1; bound must be at least 1, since 0 would yield -1.
    int below(int bound) { return std::min(bound - 1, static_cast<int>(next() * bound)); }

private:
    std::uint64_t state_;
};

// Scatters about one dot per area square units: 400 x 800 with area 800 gives 400 dots, and a
// fractional count rounds up. Alpha stays below alphaBound, out of 255.
int drawTextureDots(QPainter& painter, TextureRandom& random, const QSizeF& size, double area, const QColor& base,
                    int alphaBound, double radiusBase, double radiusSpread) {
    const double count = size.width() * size.height() / area;
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        QColor color = base;
        color.setAlpha(random.below(alphaBound));
        // The draws are separate statements because argument evaluation order is unspecified in
        // C++; alpha, x, y, radius must stay in this order to keep the pattern.
        const double x = random.next() * size.width();
        const double y = random.next() * size.height();
        // Without a spread no number is drawn, so each dot uses three numbers instead of four.
        const double radius = radiusSpread > 0 ? radiusBase + radiusSpread * random.next() : radiusBase;
        painter.setBrush(color);
        painter.drawEllipse(QPointF(x, y), radius, radius);
        ++drawn;
    }
    return drawn;
}

QFont decorFont(double size) {
    QFont font;
    // Qt accepts only pixel sizes above zero, hence the floor of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

// Returns the number of dots or lines drawn, 0 for no texture or an empty size.
int ReaderTexturePainter::paint(QPainter& painter, const QSizeF& size) const {
    if (texture_ == ReaderBackgroundTexture::none || size.isEmpty()) {
        return 0;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Seeding with the texture's enum value repeats the same pattern on every repaint at one size;
    // renumbering the enum would change the patterns.
    TextureRandom random(static_cast<std::uint64_t>(texture_));
    int drawn = 0;
    switch (texture_) {
    case ReaderBackgroundTexture::paper:
        drawn = drawTextureDots(painter, random, size, 800, Qt::black, 40, 0.5, 1.0);
        break;
    case ReaderBackgroundTexture::parchment:
        drawn = drawTextureDots(painter, random, size, 2000, QColor(0x8B, 0x73, 0x55), 20, 1.0, 3.0);
        break;
    case ReaderBackgroundTexture::linen: {
        // Lines need a pen again, as it was switched off above for the dots. Their gaps vary from
        // 3 to just under 5.
        painter.setPen(QPen(QColor(0, 0, 0, 10), 0.5));
        for (double y = 0; y < size.height(); y += 3 + 2 * random.next()) {
            painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
            ++drawn;
        }
        break;
    }
    case ReaderBackgroundTexture::sand:
        drawn = drawTextureDots(painter, random, size, 400, Qt::black, 30, 0.8, 0.0);
        break;
    case ReaderBackgroundTexture::concrete:
        drawn = drawTextureDots(painter, random, size, 4000, QColor(0x88, 0x88, 0x88), 15, 2.0, 8.0);
        break;
    case ReaderBackgroundTexture::none:
        break;
    }
    painter.restore();
    return drawn;
}

bool ReaderTexturePainter::shouldRepaint(const ReaderTexturePainter& previous) const {
    return previous.texture_ != texture_ || previous.opacity_ != opacity_;
}

// Lays the glyph out from the origin. Size 10 gives a 13.2 x 6.2 body with an 11 x 4 interior, so
// level 50 fills 5.5; the cap starts at 14.7 and the box is 16.1 wide.
ReaderBatteryGlyphGeometry readerBatteryGlyphGeometry(std::optional<int> level, bool charging, const QColor& color,
                                                      double size) {
    ReaderBatteryGlyphGeometry geometry;
    // An unknown level is shown as full and in the normal colour.
    const int shown = std::clamp(level.value_or(100), 0, 100);
    geometry.fillColor = !charging && level.value_or(100) <= 15 ? QColor(0xC6, 0x5A, 0x4B) : color;
    const double bodyWidth = size * 1.32;
    const double bodyHeight = size * 0.62;
    geometry.body = QRectF(0, 0, bodyWidth, bodyHeight);
    geometry.bodyRadius = 0.24 * bodyHeight;
    const QRectF inner = geometry.body.adjusted(1.1, 1.1, -1.1, -1.1);
    // An empty battery still shows a sliver of 6 percent.
    const double fraction = shown == 0 ? 0.06 : shown / 100.0;
    geometry.fill = QRectF(inner.left(), inner.top(), inner.width() * fraction, inner.height());
    geometry.fillRadius = 0.16 * bodyHeight;
    const double capHeight = 0.4 * bodyHeight;
    geometry.cap = QRectF(bodyWidth + 1.5, (bodyHeight - capHeight) / 2, size * 0.14, capHeight);
    geometry.capRadius = 0.12 * bodyHeight;
    geometry.box = QSizeF(bodyWidth + 1.5 + geometry.cap.width(), bodyHeight);
    return geometry;
}

void paintReaderBatteryGlyph(QPainter& painter, const QPointF& topLeft, const ReaderBatteryGlyphGeometry& geometry,
                             const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    // A stroke is centred on its path, so insetting by half the border keeps the outline within
    // the body.
    const double half = geometry.borderWidth / 2;
    painter.setPen(QPen(color, geometry.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(geometry.body.adjusted(half, half, -half, -half), geometry.bodyRadius, geometry.bodyRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(geometry.fillColor);
    painter.drawRoundedRect(geometry.fill, geometry.fillRadius, geometry.fillRadius);
    painter.setBrush(color);
    painter.drawRoundedRect(geometry.cap, geometry.capRadius, geometry.capRadius);
    painter.restore();
}

void paintReaderPageHeader(QPainter& painter, const QRectF& band, const QString& title,
                           const std::optional<ReaderBatterySnapshot>& battery, const ReaderColors& colors,
                           double fontSize) {
    painter.save();
    const QFont font = decorFont(fontSize);
    const QFontMetricsF metrics(font);
    const ReaderBatteryGlyphGeometry glyph =
        readerBatteryGlyphGeometry(battery ? std::optional<int>(battery->level) : std::nullopt,
                                   battery && battery->charging, colors.secondaryText, fontSize + 2.5);
    const QRectF row(band.left(), band.top() + 10, band.width(), metrics.height());
    // Leaves a gap of 16 before the glyph. At font size 12 the glyph box is 22.67 wide, so a 300
    // wide band leaves 261.33 for the title; a very narrow band leaves 0, not a negative width.
    const double titleWidth = std::max(0.0, row.width() - 16 - glyph.box.width());
    painter.setFont(font);
    painter.setPen(colors.secondaryText);
    painter.drawText(QRectF(row.left(), row.top(), titleWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(title, Qt::ElideRight, titleWidth));
    paintReaderBatteryGlyph(painter,
                            QPointF(row.right() - glyph.box.width(), row.center().y() - glyph.box.height() / 2),
                            glyph, colors.secondaryText);
    painter.restore();
}

// The index counts from 0: index 0 of 12 pages reads "1 / 12". Neither number is clamped.
QString readerPageFooterText(int pageIndex, int pageCount) {
    return QStringLiteral("%1 / %2").arg(pageIndex + 1).arg(pageCount);
}

void paintReaderPageFooter(QPainter& painter, const QRectF& band, int pageIndex, int pageCount, const QTime& time,
                           const ReaderColors& colors, double fontSize) {
    painter.save();
    const QFont font = decorFont(fontSize);
    const QFontMetricsF metrics(font);
    // Measured up from the bottom edge, so a larger font grows the row upwards while the margin of
    // 10 stays. Clock and page number share this row at opposite ends.
    const QRectF row(band.left(), band.bottom() - 10 - metrics.height(), band.width(), metrics.height());
    painter.setFont(font);
    painter.setPen(colors.secondaryText);
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, QLocale().toString(time, QStringLiteral("HH:mm")));
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, readerPageFooterText(pageIndex, pageCount));
    painter.restore();
}

}  // namespace quillory::reader
