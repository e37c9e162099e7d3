#pragma once
// What a reader page draws around its text: the background texture, the
// battery glyph of the header band, and the header and footer bands.

#include "features/reader/domain/reader_battery_snapshot.h"
#include "features/reader/domain/reader_style_state.h"
#include "features/reader/presentation/reader_colors.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTime>

#include <optional>

class QPainter;

namespace quillory::reader {

// The six textures drawn in the same pattern every time: the generator is
// seeded by the texture's position in the list.
class ReaderTexturePainter {
public:
    ReaderTexturePainter(ReaderBackgroundTexture texture, double opacity) : texture_(texture), opacity_(opacity) {}

    // Returns the number of shapes drawn.
    int paint(QPainter& painter, const QSizeF& size) const;
    bool shouldRepaint(const ReaderTexturePainter& previous) const;

private:
    ReaderBackgroundTexture texture_;
    double opacity_;
};

struct ReaderBatteryGlyphGeometry {
    QSizeF box;
    QRectF body;
    QRectF fill;
    QRectF cap;
    double borderWidth = 0.95;
    double bodyRadius = 0.0;
    double fillRadius = 0.0;
    double capRadius = 0.0;
    QColor fillColor;
};

inline constexpr const char* kReaderBatteryGlyphName = "reader-battery-glyph";

// Level absent counts as full; at 15 % or less and not charging it fills red.
ReaderBatteryGlyphGeometry readerBatteryGlyphGeometry(std::optional<int> level, bool charging, const QColor& color,
                                                      double size);
void paintReaderBatteryGlyph(QPainter& painter, const QPointF& topLeft, const ReaderBatteryGlyphGeometry& geometry,
                             const QColor& color);

// The chapter title (cut with an ellipsis) and the battery, 10 px below the band's top.
void paintReaderPageHeader(QPainter& painter, const QRectF& band, const QString& title,
                           const std::optional<ReaderBatterySnapshot>& battery, const ReaderColors& colors,
                           double fontSize);
// "page / count" as the footer shows it; the page is zero-based.
QString readerPageFooterText(int pageIndex, int pageCount);
// The clock at the left and the page at the right, 10 px above the band's bottom.
void paintReaderPageFooter(QPainter& painter, const QRectF& band, int pageIndex, int pageCount, const QTime& time,
                           const ReaderColors& colors, double fontSize);

}  // namespace quillory::reader
