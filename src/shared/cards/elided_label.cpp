/*
 * Cuts text into at most a given number of lines and draws it, with an ellipsis where something is
 * left out. Cutting is done by a free function that paint, height and line queries of the label
 * share, so what is measured is also what is drawn. The label caches its size hint, its height for
 * one width and its lines for one width; a new text or font must clear all three before the next
 * layout or paint. With an action set, the label takes left clicks itself instead of leaving them
 * to its parent.
 */
#include "shared/cards/elided_label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quillory::cards {

// A maxLines of 0 or less becomes 1 here; the cutting functions count on at least 1 and do not
// check it themselves.
ElidedLabel::ElidedLabel(QString text, int maxLines, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), maxLines_(std::max(1, maxLines)) {
    // Ignored lets a layout squeeze the label below its text's width, which is when the ellipsis
    // appears. Wrapping labels also need the height-for-width flag, or a layout would not ask
    // heightForWidth.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (maxLines_ > 1) {
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
}

// The caches go first, so that the layout pass asked for by updateGeometry measures the new text.
void ElidedLabel::setText(QString text) {
    text_ = std::move(text);
    forgetMeasures();
    updateGeometry();
    update();
}

void ElidedLabel::setColour(const QColor& colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

// An empty function takes the action away: the arrow cursor returns and clicks pass to the parent
// again.
void ElidedLabel::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QStringList elidedLines(const QString& text, const QFont& font, int maxLines, int width) {
    QStringList lines;
    if (text.isEmpty() || width <= 0) {
        return lines;
    }
    const QFontMetrics metrics(font);
    if (maxLines == 1) {
        QString single = text;
        single.replace(u'\n', u' ');
        lines << metrics.elidedText(single, Qt::ElideRight, width);
        return lines;
    }
    // The layout breaks lines only at line separators, not at new lines.
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not only what the layout put on it,
        // so elidedText can see that something is cut. With two wide lines, "one\ntwo\nthree"
        // gives "one" and "two…", while "one\ntwo\n" gives a plain "two", since only blank text
        // follows the break.
        if (lines.size() == maxLines - 1) {
            QString rest = laidOut.mid(line.textStart());
            const qsizetype hardBreak = rest.indexOf(QChar::LineSeparator);
            if (hardBreak >= 0 && !rest.mid(hardBreak + 1).trimmed().isEmpty()) {
                // More lines follow, so the last one shown ends in an ellipsis even when it fits.
                lines << metrics.elidedText(rest.left(hardBreak).trimmed() + QChar(0x2026), Qt::ElideRight, width);
            } else {
                rest.replace(QChar::LineSeparator, u' ');
                lines << metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
            }
            break;
        }
        // Trimming drops the space or line separator the line was broken at, which would otherwise
        // shift centred or right-aligned text.
        lines << laidOut.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int elidedLineCount(const QString& text, const QFont& font, int maxLines, int width, const QFontMetrics* metrics) {
    if (text.isEmpty() || width <= 0) return 0;
    if (maxLines == 1) return 1;
    // A text that fits its width whole is one line: told by its advance
    // alone, kept clear of the rounding at the edge.
    const int advance = metrics != nullptr ? metrics->horizontalAdvance(text) : QFontMetrics(font).horizontalAdvance(text);
    // A new line rules out the shortcut: "a\nb" is narrow but takes two lines.
    if (!text.contains(u'\n') && advance < width - 1) return 1;
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    layout.beginLayout();
    int lines = 0;
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QStringList ElidedLabel::linesFor(int width) const { return elidedLines(text_, font(), maxLines_, width); }

QStringList ElidedLabel::visibleLines() const {
    if (!lines_ || lines_->first != width()) lines_ = std::pair(width(), linesFor(width()));
    return lines_->second;
}

void ElidedLabel::forgetMeasures() {
    sizeHint_.reset();
    heightForWidth_.reset();
    lines_.reset();
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) forgetMeasures();
    QWidget::changeEvent(event);
}

QSize ElidedLabel::sizeHint() const {
    if (!sizeHint_) {
        // The advance rounded up: a width rounded down makes the text elide itself.
        const QFontMetricsF metrics(font());
        sizeHint_ = QSize(int(std::ceil(metrics.horizontalAdvance(text_))), QFontMetrics(font()).height());
    }
    return *sizeHint_;
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

// An empty text or a width of 0 gives no lines but still one row of height, so the label does not
// collapse in a layout. Three lines in a font 18 high give 54.
int ElidedLabel::heightForWidth(int width) const {
    if (!heightForWidth_ || heightForWidth_->first != width) {
        const auto lines = static_cast<int>(linesFor(width).size());
        heightForWidth_ = std::pair(width, QFontMetrics(font()).height() * std::max(1, lines));
    }
    return heightForWidth_->second;
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const QStringList lines = visibleLines();
    int y = 0;
    if (maxLines_ == 1) {
        // value(0) gives an empty string when there are no lines, where an index would be out of
        // range.
        painter.drawText(rect(), static_cast<int>(alignment_), lines.value(0));
        return;
    }
    for (const QString& line : lines) {
        painter.drawText(QRect(0, y, width(), metrics.height()),
                         static_cast<int>((alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), line);
        y += metrics.height();
    }
}

void ElidedLabel::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes this widget receive the release too, and keeps the press from the
    // parent.
    if (onTap_ && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ElidedLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (onTap_ && event->button() == Qt::LeftButton) {
        event->accept();
        // A release outside the label cancels the tap, though the event still counts as handled.
        if (rect().contains(event->position().toPoint())) {
            onTap_();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace quillory::cards

#include "moc_elided_label.cpp"
