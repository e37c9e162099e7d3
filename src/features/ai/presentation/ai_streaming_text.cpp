/*
 * Shows growing text in one of two forms: a custom-painted view with a blinking cursor while it
 * streams, and a selectable QLabel once it is done. AiStreamingText holds the text and swaps the
 * two forms in build(). In the cursor view, setText stores the text and starts a single-shot
 * timer, whose timeout runs relayout; that updates pieces_, from which painting, the cursor and
 * the current height are read. Heights for other widths come from measureHeight, which keeps its
 * own small cache. Text positions are offsets into the full text, and both incremental paths
 * resume at the start of the last line.
 */
#include "features/ai/presentation/ai_streaming_text.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quillory::ai {

AiStreamingTextStyle AiStreamingTextStyle::bodyMedium() {
    const appearance::AppTextStyle& body = cards::cardTheme().textStyles().bodyMedium;
    return {.fontSize = double(body.pixelSize), .weight = body.weight, .lineHeight = body.lineHeight, .colour = body.color};
}

AiStreamingCursorText::AiStreamingCursorText(QString text, AiStreamingTextStyle style, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(std::move(style)),
      frame_(new QTimer(this)),
      blink_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("aiStreamingCursorText"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFont(textFont());
    frame_->setSingleShot(true);
    frame_->setTimerType(Qt::PreciseTimer);
    connect(frame_, &QTimer::timeout, this, &AiStreamingCursorText::relayout);

    // Fades in over one period and out over the next, for as long as the view lives.
    blink_->setStartValue(0.0);
    blink_->setEndValue(1.0);
    blink_->setDuration(kBlinkMilliseconds);
    // A pending layout repaints the last line, the cursor with it, within the
    // frame: a paint of its own would be a second pass over the frame.
    connect(blink_, &QVariantAnimation::valueChanged, this, [this] {
        if (!isLayoutPending()) update(cursorRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    });
    // Turning the direction round and starting again makes an endless fade of 500 ms in and 500 ms
    // out. A backward start begins at the end value, so the opacity does not jump.
    connect(blink_, &QVariantAnimation::finished, this, [this] {
        blink_->setDirection(blink_->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                 : QAbstractAnimation::Forward);
        blink_->start();
    });
    blink_->start();
    scheduleLayout();
}

// Stopped while the members its valueChanged handler reads still exist; the animation object
// itself, a child, is deleted only later by the QObject destructor.
AiStreamingCursorText::~AiStreamingCursorText() { blink_->stop(); }

QFont AiStreamingCursorText::textFont() const {
    QFont font = this->font();
    // Rounds to whole pixels, 14.5 becoming 15, and keeps at least 1, because QFont refuses a
    // pixel size of zero or less.
    if (style_.fontSize) font.setPixelSize(std::max(1, int(std::lround(*style_.fontSize))));
    font.setWeight(QFont::Weight(style_.weight));
    return font;
}

void AiStreamingCursorText::setText(const QString& text) {
    if (text == text_) return;
    if (text.startsWith(text_)) {
        // Measures of a text this one extends carry on from their last line.
        // Only the new end is copied: a caller's growing text stays its own,
        // so neither side copies the whole text for a chunk.
        text_.append(QStringView(text).sliced(text_.size()));
    } else {
        // The cached measures describe a prefix that no longer holds, and measureHeight detects
        // staleness only by length, so they must go. The pieces can stay: relayout compares the
        // new text with laid_ itself.
        measures_.clear();
        text_ = text;
    }
    scheduleLayout();
}

bool AiStreamingCursorText::isLayoutPending() const { return frame_->isActive(); }

void AiStreamingCursorText::flushLayout() {
    if (isLayoutPending()) relayout();
}

void AiStreamingCursorText::scheduleLayout() {
    // A running timer is left alone. Restarting it on each change would let a steady stream of
    // chunks put the layout off again and again.
    if (frame_->isActive()) return;
    // Waits out the rest of the frame since the last pass: 5 ms after it the timer gets 11 ms, 40
    // ms after it gets 0. Before the first pass the elapsed time counts as a full frame, so that
    // one runs as soon as the event loop is reached.
    const qint64 since = sinceLayout_.isValid() ? sinceLayout_.elapsed() : kFrameMilliseconds;
    frame_->start(int(std::max<qint64>(0, kFrameMilliseconds - since)));
}

// Keeps room at the right for the cursor and a one-pixel gap, so a width of 320 lays text in 317.
// sizeHint adds the same amount back.
int AiStreamingCursorText::layoutWidthFor(int width) const { return std::max(1, width - kCursorWidth - 1); }

// The style can only widen the spacing: size 14 with a line height of 1.5 asks for 21, which
// replaces a natural 17 but not a natural 24. Without a font size the line height is ignored.
double AiStreamingCursorText::lineAdvance(double naturalHeight) const {
    if (style_.lineHeight > 0 && style_.fontSize) return std::max(naturalHeight, *style_.fontSize * style_.lineHeight);
    return naturalHeight;
}

double AiStreamingCursorText::layOut(QTextLayout& layout, int width, double top) const {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double y = top;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const double advance = lineAdvance(line.height());
        // Centres the line in its advance: a natural height of 17 in an advance of 21 moves it
        // down by 2. relayout and measureHeight undo this same shift to find where a line's slot
        // begins, so the three must agree.
        line.setPosition(QPointF(0, y + (advance - line.height()) / 2));
        y += advance;
    }
    layout.endLayout();
    return y - top;
}

void AiStreamingCursorText::relayout() {
    // resizeEvent and flushLayout call this directly, and a timer still pending would only repeat
    // the pass.
    frame_->stop();
    sinceLayout_.start();
    ++layoutCount_;
    const int width = layoutWidthFor(this->width());
    const QFont font = textFont();
    double repaintTop = 0;
    if (width == laidWidth_ && !pieces_.empty() && text_.startsWith(laid_)) {
        // Only the open piece's last line can change with appended text.
        Piece& open = pieces_.back();
        if (open.lineCount > 1) {
            // Drops the last line from the piece by count alone; its QTextLayout still holds it.
            // The height shrinks to the top of that line's slot, and openStart_ moves to its first
            // character, since textStart() is relative to the piece.
            const QTextLine last = open.layout->lineAt(open.lineCount - 1);
            open.lineCount -= 1;
            open.height = last.y() - (lineAdvance(last.height()) - last.height()) / 2;
            openStart_ += last.textStart();
        } else {
            // A piece of one line has nothing to keep. openStart_ already points at its start, so
            // the loop below lays it again from there.
            pieces_.pop_back();
        }
        repaintTop = pieces_.empty() ? 0 : pieces_.back().top + pieces_.back().height;
    } else {
        pieces_.clear();
        openStart_ = 0;
    }
    double top = repaintTop;
    // QTextLayout handles one paragraph, so each newline ends a piece and belongs to none. "a\nb"
    // gives the pieces "a" and "b" with openStart_ at 2. A trailing newline gives an empty last
    // piece that still has one line, which is where the cursor then stands.
    for (int start = openStart_;;) {
        const qsizetype newline = text_.indexOf(u'\n', start);
        const qsizetype end = newline < 0 ? text_.size() : newline;
        Piece piece;
        piece.layout = std::make_unique<QTextLayout>(text_.mid(start, end - start), font);
        piece.top = top;
        piece.height = layOut(*piece.layout, width, 0);
        piece.lineCount = piece.layout->lineCount();
        top += piece.height;
        pieces_.push_back(std::move(piece));
        if (newline < 0) break;
        start = int(newline) + 1;
        openStart_ = start;
    }
    laid_ = text_;
    laidWidth_ = width;
    // True for a smaller height as well as a larger one; parent layouts are bothered only when the
    // whole-pixel height changes.
    const bool grew = std::ceil(top) != std::ceil(height_);
    height_ = top;
    // Repaints from the first re-laid line down. Taking the larger of the widget's height and the
    // text's also clears what a longer earlier text left below.
    update(QRect(0, int(repaintTop), this->width(), std::max(height(), int(std::ceil(top))) - int(repaintTop) + 1));
    if (grew) updateGeometry();
}

int AiStreamingCursorText::measureHeight(int width) const {
    // Takes the entry for this width out of the cache and puts it back in front further down, so
    // the least recently used width is the one that falls off.
    auto kept = std::find_if(measures_.begin(), measures_.end(), [width](const Measure& m) { return m.width == width; });
    Measure measure = kept != measures_.end() ? *kept : Measure{.width = width};
    if (kept != measures_.end()) measures_.erase(kept);
    if (measure.measuredLength != text_.size()) {
        const QFont font = textFont();
        for (int start = measure.openStart;;) {
            const qsizetype newline = text_.indexOf(u'\n', start);
            const qsizetype end = newline < 0 ? text_.size() : newline;
            QTextLayout layout(text_.mid(start, end - start), font);
            const double height = layOut(layout, width, 0);
            if (newline < 0) {
                const QTextLine last = layout.lineAt(layout.lineCount() - 1);
                // The total has to be computed before frozen moves on. With three new lines of 21
                // and frozen at 0, total becomes 63 and frozen 42; the next append lays only from
                // the third line and adds its height to 42.
                measure.total = measure.frozen + height;
                measure.frozen += last.y() - (lineAdvance(last.height()) - last.height()) / 2;
                measure.openStart = start + last.textStart();
                break;
            }
            measure.frozen += height;
            start = int(newline) + 1;
            measure.openStart = start;
        }
        measure.measuredLength = text_.size();
    }
    measures_.insert(measures_.begin(), measure);
    if (measures_.size() > kKeptMeasures) measures_.pop_back();
    return int(std::ceil(measure.total));
}

int AiStreamingCursorText::heightForWidth(int width) const {
    const int laidOut = layoutWidthFor(width);
    // Answers from the kept layout, which may trail the text until the pending pass runs; that
    // pass calls updateGeometry if the height changes.
    if (laidOut == laidWidth_) return int(std::ceil(height_));
    return measureHeight(laidOut);
}

QSize AiStreamingCursorText::sizeHint() const {
    const int width = laidWidth_ > 0 ? laidWidth_ + kCursorWidth + 1 : 320;
    return {width, heightForWidth(width)};
}

QSize AiStreamingCursorText::minimumSizeHint() const { return {kCursorWidth + 2, int(std::ceil(cursorHeight()))}; }

void AiStreamingCursorText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width re-lays everything at once, so the next paint matches it.
    if (layoutWidthFor(width()) != laidWidth_) relayout();
}

double AiStreamingCursorText::cursorHeight() const {
    return kCursorHeightFactor * style_.fontSize.value_or(kFallbackFontSize);
}

double AiStreamingCursorText::cursorOpacity() const { return blink_->currentValue().toDouble(); }

QRectF AiStreamingCursorText::cursorRect() const {
    const double height = cursorHeight();
    // Before the first layout there is no line to follow, so the cursor stands at the top left.
    if (pieces_.empty()) return {0, 0, double(kCursorWidth), height};
    const Piece& open = pieces_.back();
    const QTextLine line = open.layout->lineAt(open.layout->lineCount() - 1);
    const double x = line.cursorToX(line.textStart() + line.textLength());
    const double middle = open.top + line.y() + line.height() / 2;
    // Sits one pixel after the last character, held inside the right edge and centred on the line,
    // as its height (16.8 at size 14) can differ from the line's.
    return {std::min(x + 1, double(width() - kCursorWidth)), middle - height / 2, double(kCursorWidth), height};
}

void AiStreamingCursorText::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    const appearance::AppTheme& theme = cards::cardTheme();
    painter.setPen(style_.colour.isValid() ? style_.colour : theme.scheme().onSurface);
    for (const Piece& piece : pieces_) {
        if (piece.top > dirty.bottom() + 1) break;
        // The bounding rectangle still includes a last line dropped by count, so this coarse test
        // may let a piece through; the test per line below decides.
        if (piece.top + piece.layout->boundingRect().bottom() < dirty.top()) continue;
        // Bounded by the piece's own count, not the layout's: a dropped last line is drawn by the
        // following piece and would otherwise be painted twice.
        for (int i = 0; i < piece.lineCount; ++i) {
            const QTextLine line = piece.layout->lineAt(i);
            const double lineTop = piece.top + line.y();
            if (lineTop > dirty.bottom() + 1) break;
            if (lineTop + line.height() < dirty.top()) continue;
            line.draw(&painter, QPointF(0, piece.top));
        }
    }
    // Set after the text is drawn, so that only the cursor fades.
    painter.setOpacity(cursorOpacity());
    painter.fillRect(cursorRect(), theme.scheme().primary);
}

AiStreamingText::AiStreamingText(const QString& text, bool streaming, AiStreamingTextStyle style, QWidget* parent)
    : QWidget(parent), text_(text), style_(std::move(style)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    build(streaming);
}

AiStreamingText* AiStreamingText::completed(const QString& text, AiStreamingTextStyle style, QWidget* parent) {
    return new AiStreamingText(text, false, std::move(style), parent);
}

void AiStreamingText::setText(const QString& text) {
    text_ = text;
    if (cursor_ != nullptr) cursor_->setText(text);
    if (selectable_ != nullptr) selectable_->setText(text);
}

void AiStreamingText::setStreaming(bool streaming) {
    // Does nothing when the form already matches, which keeps the current widget and any selection
    // in it.
    if (streaming != isStreaming()) build(streaming);
}

void AiStreamingText::build(bool streaming) {
    // Deleting a widget also takes it out of the column. The pointers are cleared because
    // isStreaming() and setText test them, and the new form starts from text_, so a switch in
    // mid-stream loses no text.
    delete cursor_;
    delete selectable_;
    cursor_ = nullptr;
    selectable_ = nullptr;
    if (streaming) {
        cursor_ = new AiStreamingCursorText(text_, style_, this);
        layout()->addWidget(cursor_);
        return;
    }
    selectable_ = new QLabel(text_, this);
    selectable_->setObjectName(QStringLiteral("aiStreamingSelectableText"));
    selectable_->setTextFormat(Qt::PlainText);
    selectable_->setWordWrap(true);
    // Mouse and keyboard selection; its context menu offers copy and select all.
    selectable_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    selectable_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = selectable_->font();
    if (style_.fontSize) font.setPixelSize(std::max(1, int(std::lround(*style_.fontSize))));
    font.setWeight(QFont::Weight(style_.weight));
    selectable_->setFont(font);
    if (style_.colour.isValid()) {
        QPalette palette = selectable_->palette();
        palette.setColor(QPalette::WindowText, style_.colour);
        selectable_->setPalette(palette);
    }
    layout()->addWidget(selectable_);
}

}  // namespace quillory::ai

#include "moc_ai_streaming_text.cpp"
