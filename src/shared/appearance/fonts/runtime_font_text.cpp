/*
 * Paints a label in the font the loader knows for its id, or in the fallback family. The first
 * show subscribes to the loader and requests the font; when the loader reports a change the widget
 * repaints, and drawingFont looks the family up afresh. No family is cached here, so painting and
 * measuring follow the loader's current state.
 */
#include "shared/appearance/fonts/runtime_font_text.h"

#include "shared/appearance/fonts/runtime_font_loader.h"

#include <QPainter>
#include <QTextLayout>

namespace quillory::appearance {

RuntimeFontText::RuntimeFontText(RuntimeFontLoader& loader, RuntimeFontTextOptions options, QWidget* parent)
    : QWidget(parent), loader_(loader), options_(std::move(options)) {}

void RuntimeFontText::setFontId(std::optional<QString> fontId) {
    if (fontId == options_.fontId) {
        return;
    }
    options_.fontId = std::move(fontId);
    // Before the first show nothing is requested; showEvent then asks for whichever id is set by
    // that time.
    if (subscribed_) {
        requestFont();
    }
    update();
}

void RuntimeFontText::setText(const QString& text) {
    options_.text = text;
    updateGeometry();
    update();
}

std::optional<QString> RuntimeFontText::currentFamily() const {
    if (std::optional<QString> family = loader_.familyFor(options_.fontId)) {
        return family;
    }
    return options_.fallbackFamily;
}

QFont RuntimeFontText::drawingFont() const {
    QFont font = options_.style;
    if (const std::optional<QString> family = currentFamily()) {
        font.setFamilies({*family});
    }
    return font;
}

QSize RuntimeFontText::sizeHint() const {
    const QFontMetrics metrics(drawingFont());
    // Asks for the width of the whole text on one line and the height of maxLines lines, even if
    // the text needs fewer. A maxLines of 0 or less counts as 1.
    return {metrics.horizontalAdvance(options_.text), metrics.height() * std::max(1, options_.maxLines)};
}

void RuntimeFontText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown many times; the flag keeps it to one connection and one request from
    // here.
    if (!subscribed_) {
        subscribed_ = true;
        connect(&loader_, &RuntimeFontLoader::changed, this, qOverload<>(&QWidget::update));
        requestFont();
    }
}

void RuntimeFontText::setColor(const QColor& color) {
    color_ = color;
    update();
}

void RuntimeFontText::requestFont() {
    // Not awaited: the change signal repaints when the font arrives.
    loader_.ensureFamily(options_.fontId);
}

void RuntimeFontText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_.value_or(palette().color(foregroundRole())));
    const QFont font = drawingFont();
    const QFontMetricsF metrics(font);
    const qreal width = std::max<qreal>(1, this->width());

    // Break into at most maxLines lines; the last one ends in an ellipsis when text remains.
    QTextLayout layout(options_.text, font);
    QStringList lines;
    layout.beginLayout();
    const int maxLines = std::max(1, options_.maxLines);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what fits, so that
        // elidedText can tell whether to cut it. With maxLines 2, the first pass appends its own
        // piece (0 + 1 is not 2) and the second elides everything from its start onwards.
        if (lines.size() + 1 == maxLines) {
            lines.append(metrics.elidedText(options_.text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(options_.text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();

    const qreal lineHeight = metrics.height();
    const qreal blockHeight = lineHeight * qreal(lines.size());
    qreal top = 0;
    if (options_.alignment & Qt::AlignVCenter) {
        // Centres the block: 40 high with two lines of 14 gives a top of 6. Top alignment keeps 0.
        top = (height() - blockHeight) / 2;
    } else if (options_.alignment & Qt::AlignBottom) {
        top = height() - blockHeight;
    }
    painter.setFont(font);
    for (const QString& line : lines) {
        const QRectF box(0, top, width, lineHeight);
        // Trimming drops the space left at a line break, which would push centred text off centre.
        painter.drawText(box, int(options_.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line.trimmed());
        top += lineHeight;
    }
}

}  // namespace quillory::appearance

#include "moc_runtime_font_text.cpp"
