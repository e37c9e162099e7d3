/*
 * Paints a substitute book cover from text alone: the first few characters of the title stacked
 * one per line, with the author's name in small type at the foot. The constructor prepares both
 * texts, and painting measures and draws them. The result is kept in a pixmap under a key of size,
 * pixel ratio, colours and font, and is redrawn when that key changes. The title's box is derived
 * from the author's box, so a change to the foot also moves and may rescale the title.
 */
#include "shared/cards/cover_text_fallback.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "core/text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTextBoundaryFinder>

namespace quillory::cards {

namespace {

constexpr int kTitleCharacters = 5;
constexpr int kTitleFontSize = 18;
constexpr double kTitleLineHeight = 1.25;

}  // namespace

// Splits by grapheme cluster, so an accented letter or a joined emoji stays whole. "Moonlight"
// gives M, o, o, n, l. A space inside the title takes a line of its own, and a blank title gives
// an empty list.
QStringList coverTitleLines(QStringView title) {
    const QString visible = text::trimmed(title);
    QStringList lines;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, visible);
    qsizetype start = 0;
    while (lines.size() < kTitleCharacters && start < visible.size()) {
        const qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when there is no further boundary; stopping here keeps the loop
        // from running on without progress.
        if (end <= start) {
            break;
        }
        lines << visible.mid(start, end - start);
        start = end;
    }
    return lines;
}

CoverTextFallback::CoverTextFallback(const QString& title, const QString& authorName, QWidget* parent)
    : QWidget(parent), titleLines_(coverTitleLines(title)), authorLine_(text::trimmed(authorName)) {}

void CoverTextFallback::paintEvent(QPaintEvent*) {
    const auto& scheme = cardTheme().scheme();
    // Ground and ink fall back separately when the theme leaves a container colour unset.
    const QColor ground = scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
    const QColor ink = scheme.onPrimaryContainer.isValid() ? scheme.onPrimaryContainer : scheme.onPrimary;
    const qreal ratio = devicePixelRatioF();
    // Holds what the drawing depends on apart from the two texts, which are set at construction.
    // Anything new that affects the look, including a text that can change later, must join this
    // key, or the old picture stays on screen.
    const QString key = QStringLiteral("%1x%2@%3 %4 %5 %6")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(ground.rgba())
                            .arg(ink.rgba())
                            .arg(font().key());
    // A window repaint and a grab draw the same cover: shape its texts once.
    if (key != renderedKey_) {
        // Sized in device pixels, so 78 by 104 at ratio 2 becomes 156 by 208; with the ratio set
        // on the pixmap, paintCover still works in widget coordinates.
        rendered_ = QPixmap(size() * ratio);
        rendered_.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, which would show through the gradient's translucent
        // end.
        rendered_.fill(Qt::transparent);
        QPainter painter(&rendered_);
        paintCover(painter, ground, ink);
        renderedKey_ = key;
    }
    QPainter(this).drawPixmap(0, 0, rendered_);
}

void CoverTextFallback::paintCover(QPainter& painter, const QColor& ground, const QColor& ink) const {
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, ground);
    gradient.setColorAt(1, appearance::withAlpha(ground, 0.72));
    painter.fillRect(rect(), gradient);
    painter.fillRect(QRectF(5, 0, 2, height()), appearance::withAlpha(ink, 0.16));

    const QRect foot = authorArea();
    const QRect titleBox = titleArea();
    const double titleHeight = titleBox.height();

    if (!titleLines_.isEmpty()) {
        QFont font = this->font();
        font.setPixelSize(kTitleFontSize);
        font.setBold(true);
        const QFontMetricsF metrics(font);
        const double lineHeight = kTitleFontSize * kTitleLineHeight;
        double blockWidth = 0;
        for (const QString& line : titleLines_) {
            blockWidth = std::max(blockWidth, metrics.horizontalAdvance(line));
        }
        // Five lines of 22.5 make 112.5; in a title box 82 high the scale is about 0.73, unless
        // the width asks for less.
        const double blockHeight = lineHeight * static_cast<double>(titleLines_.size());
        // Scaled down as a whole when it does not fit, never up.
        const double scale = std::min({1.0, blockWidth > 0 ? width() / blockWidth : 1.0,
                                       blockHeight > 0 ? titleHeight / blockHeight : 1.0});
        painter.save();
        painter.translate(width() / 2.0, titleHeight / 2.0);
        painter.scale(scale, scale);
        painter.setFont(font);
        painter.setPen(ink);
        double y = -blockHeight / 2;
        for (const QString& line : titleLines_) {
            // Twice the block's width around the centre, so each line is centred and the widest is
            // not clipped.
            painter.drawText(QRectF(-blockWidth, y, blockWidth * 2, lineHeight), Qt::AlignCenter, line);
            y += lineHeight;
        }
        // Undoes the shift and scale, as the author's box is in widget coordinates.
        painter.restore();
    }

    const QFont small = authorFont();
    painter.setFont(small);
    painter.setPen(appearance::withAlpha(ink, 0.72));
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(small).elidedText(authorLine_, Qt::ElideRight, foot.width()));
}

QFont CoverTextFallback::authorFont() const {
    QFont small = font();
    small.setPixelSize(8);
    return small;
}

QRect CoverTextFallback::authorArea() const {
    const int line = QFontMetrics(authorFont()).height();
    // Leaves 10 pixels at the left and 8 at the right and bottom. The width stops at 0 on very
    // narrow covers.
    return {10, height() - 8 - line, std::max(0, width() - 18), line};
}

QRect CoverTextFallback::titleArea() const {
    // Above the author's line, so the two never overlap.
    if (authorLine_.isEmpty()) return rect();
    // With a cover 104 high and an author line of 10, the foot starts at 86 and the title gets 82.
    // A cover too short for both gives height 0, not a negative one.
    return {0, 0, width(), std::max(0, authorArea().top() - 4)};
}

}  // namespace quillory::cards

#include "moc_cover_text_fallback.cpp"
