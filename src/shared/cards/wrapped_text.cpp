/*
 * Shows styled paragraphs in a widget whose height follows its width, keeping the costly text work
 * between calls. Shaping turns the paragraphs into layouts once; breaking lines then reuses those
 * layouts for each new width and records where each paragraph starts. Height questions and
 * painting both go through the line breaking, so they agree at a given width. A font or palette
 * change drops all of it, and the next question or paint rebuilds it.
 */
#include "shared/cards/wrapped_text.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillory::cards {

namespace {

// Without a width of its own the text is measured at about 40 average characters.
constexpr int kHintCharacters = 40;

}  // namespace

WrappedText::WrappedText(std::vector<WrappedTextParagraph> paragraphs, QWidget* parent)
    : QWidget(parent), paragraphs_(std::move(paragraphs)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts read this flag from the size policy; without it the height for a given width would
    // not be asked for.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text());
}

// Defined here, where QTextLayout is a complete type, since the header only declares it and the
// unique pointers must delete it.
WrappedText::~WrappedText() = default;

QString WrappedText::text() const {
    QStringList lines;
    for (const WrappedTextParagraph& paragraph : paragraphs_) {
        QString line;
        for (const WrappedTextRun& run : paragraph.runs) line += run.text;
        lines << line;
    }
    return lines.join(u'\n');
}

void WrappedText::shape() const {
    // Layouts already present are kept whatever the width, because nothing built here depends on
    // it.
    if (!layouts_.empty() || paragraphs_.empty()) return;
    const QFont base = font();
    const QColor textColour = palette().color(QPalette::WindowText);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const WrappedTextParagraph& paragraph : paragraphs_) {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        for (const WrappedTextRun& run : paragraph.runs) {
            QTextLayout::FormatRange range;
            // The run starts where the text gathered so far ends: after a run of 5 characters the
            // next starts at 5. The new line replacement below swaps one character for one, so
            // these ranges still fit.
            range.start = int(text.size());
            range.length = int(run.text.size());
            QFont font = base;
            if (run.pixelSize) font.setPixelSize(*run.pixelSize);
            if (run.weight) font.setWeight(QFont::Weight(*run.weight));
            range.format.setFont(font);
            range.format.setForeground(run.colour.value_or(textColour));
            formats << range;
            text += run.text;
        }
        // The layout breaks lines only at line separators, not at new lines.
        text.replace(u'\n', QChar::LineSeparator);
        auto layout = std::make_unique<QTextLayout>(text, base);
        layout->setTextOption(option);
        layout->setFormats(formats);
        layouts_.push_back(std::move(layout));
    }
}

void WrappedText::layLines(int width) const {
    width = std::max(1, width);
    if (linesWidth_ == width) return;
    shape();
    // The outgoing width and height are saved before they are overwritten. After forgetLayouts the
    // width is -1, so no height from the old font is carried over.
    if (linesWidth_ >= 0) otherHeight_ = std::pair(linesWidth_, height_);
    origins_.clear();
    qreal y = 0;
    for (std::size_t index = 0; index < layouts_.size(); ++index) {
        const WrappedTextParagraph& paragraph = paragraphs_[index];
        QTextLayout& layout = *layouts_[index];
        if (index > 0) y += paragraph.spaceBefore;
        // At width 200 an indent of 12 leaves lines of 188; an indent wider than the widget still
        // leaves 1. The indent goes into the paragraph's origin, so line positions inside the
        // layout start at 0.
        const qreal lineWidth = std::max(1, width - paragraph.indent);
        layout.beginLayout();
        qreal lineY = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            // Line spacing as a rich-text label has it.
            line.setLeadingIncluded(true);
            line.setPosition(QPointF(0, lineY));
            lineY += line.height();
        }
        layout.endLayout();
        origins_.emplace_back(paragraph.indent, y);
        y += lineY;
    }
    // Rounded up so that a fraction of a pixel does not cut the last line: 40.2 gives 41.
    height_ = int(std::ceil(y));
    linesWidth_ = width;
}

void WrappedText::forgetLayouts() {
    layouts_.clear();
    origins_.clear();
    linesWidth_ = -1;
    otherHeight_.reset();
}

int WrappedText::heightForWidth(int width) const {
    // Asked for 300, then 200, then 300 again, the last answer comes from here and the lines stay
    // broken for 200.
    if (width != linesWidth_ && otherHeight_ && otherHeight_->first == width) return otherHeight_->second;
    layLines(width);
    return height_;
}

// The height at a width already laid out, else a line per paragraph: a
// layout asks heightForWidth for the real height at the width it gives, so
// the hint breaks no lines at a width the text will not be shown at.
QSize WrappedText::sizeHint() const {
    if (linesWidth_ >= 0) return {linesWidth_, height_};
    const int lines = std::max<int>(1, int(paragraphs_.size()));
    return {fontMetrics().averageCharWidth() * kHintCharacters, fontMetrics().height() * lines};
}

QSize WrappedText::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void WrappedText::paintEvent(QPaintEvent* event) {
    // The last height question may have left the lines broken for another width than the widget
    // now has.
    layLines(width());
    QPainter painter(this);
    const QRectF exposed = event->rect();
    for (std::size_t index = 0; index < layouts_.size(); ++index) {
        const QTextLayout& layout = *layouts_[index];
        const QRectF bounds = layout.boundingRect().translated(origins_[index]);
        // Paragraphs wholly above or below the exposed part are skipped, which keeps scrolling a
        // long text cheap.
        if (bounds.bottom() < exposed.top() || bounds.top() > exposed.bottom()) continue;
        layout.draw(&painter, origins_[index]);
    }
}

void WrappedText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        // The palette counts too, since shape() writes the text colour into the formats.
        forgetLayouts();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

}  // namespace quillory::cards

#include "moc_wrapped_text.cpp"
