/*
 * Stateless helpers that turn sizes, texts and theme values into what a card needs before it is
 * painted; wrapping and width measuring must be given the same font to agree.
 */
#include "shared/tree_canvas/tree_card_text.h"

#include "l10n/app_localizations.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillory::tree_canvas {

QFont treeCardFont(double pixels, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    // Rounded to whole pixels with a floor of 1, since Qt rejects a pixel size of 0 or less: 0.3
    // rounds to 0 and becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(weight);
    return font;
}

QStringList wrapTreeCardText(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        if (lines.size() == maxLines && line.textStart() + line.textLength() < text.size()) {
            // Elides from this line's start through the end of the text, not just the part that
            // fitted, so the ellipsis stands for what was cut.
            lines.back() = QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    return lines;
}

double widestTreeCardLine(const QStringList& lines, const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int treeRootLineCount(double innerHeight, double textScale, double fontSize, double lineHeight) {
    // With the default font values at scale 1 a line is 17.5 high, so an inner height of 40 gives
    // 2 lines.
    const double line = fontSize * lineHeight * textScale;
    if (line <= 0) return 1;
    return std::clamp(int(std::floor(innerHeight / line)), 1, 3);
}

QString treeCardThemeKey(std::initializer_list<QColor> colours, std::initializer_list<QFont> fonts) {
    QStringList parts;
    // HexArgb keeps alpha, so colours differing only in opacity yield different keys.
    for (const QColor& colour : colours) parts << colour.name(QColor::HexArgb);
    for (const QFont& font : fonts) parts << font.key();
    parts << l10n::AppLocalizations::of().languageCode();
    return parts.join(QChar(0x1F));
}

}  // namespace quillory::tree_canvas
