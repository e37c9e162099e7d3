/*
 * Draws one measured page of a chapter and lets the mouse select text or tap annotations on it.
 * setContent replaces the page state; paintPage derives the geometry and passes the lines to
 * paintLine, which also collects the clickable areas that hitAt searches. The mouse handlers turn
 * points into source offsets through sourceOffsetAt, so a selection is a pair of text positions,
 * not pixels, and painting, copying and the selection signals all read that pair. Drawing and hit
 * testing share readerPageGeometry, which keeps them in step.
 */
#include "features/reader/presentation/reader_page_view.h"

#include "features/reader/domain/reader_copy.h"
#include "features/reader/domain/reader_paragraph_spans.h"
#include "core/spawn_logged.h"
#include "shared/appearance/app_color_scheme.h"
#include "shell/app_clipboard_service.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace quillory::reader {

ReaderPageGeometry readerPageGeometry(const ReaderStyleState& style, const ReaderMeasuredPage& page,
                                      const QSizeF& size) {
    ReaderPageGeometry geometry;
    geometry.topInset = std::max(12.0, style.marginTop);
    // A page that starts in the middle of a paragraph moves up a little: an inset of 12 loses 4.8
    // and becomes 7.2, one of 20 loses the full 6 and becomes 14.
    if (!page.lines.empty() && !page.lines.front().firstLine) {
        geometry.topInset = std::max(0.0, geometry.topInset - std::min(0.4 * geometry.topInset, 6.0));
    }
    geometry.bottomInset = std::max(12.0, style.marginBottom);
    const double left = style.marginLeft;
    const double width = std::max(0.0, size.width() - style.marginLeft - style.marginRight);
    const double headerHeight = readerHeaderBandHeight(style);
    const double footerHeight = readerFooterBandHeight(style);
    geometry.header = QRectF(left, geometry.topInset, width, headerHeight);
    geometry.footer = QRectF(left, size.height() - geometry.bottomInset - footerHeight, width, footerHeight);
    const double bodyTop = geometry.header.bottom();
    geometry.body = QRectF(left, bodyTop, width, std::max(0.0, geometry.footer.top() - bodyTop));

    const double box = buildReaderBodyStrutStyle(style).lineBoxHeight();
    const double spacing = resolveReaderParagraphSpacingPixels(style);
    double y = bodyTop;
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        geometry.lineTops.push_back(y);
        y += box;
        // The gap goes in where the next line belongs to another paragraph, and none follows the
        // last line. With a body top of 40, a box of 30 and a gap of 10, lines of paragraphs 0, 0
        // and 1 start at 40, 70 and 110.
        if (i + 1 < page.lines.size() && page.lines[i + 1].paragraphIndex != page.lines[i].paragraphIndex) {
            y += spacing;
        }
    }
    return geometry;
}

ReaderPageView::ReaderPageView(QWidget* parent)
    : QWidget(parent), timeSource_([] { return QTime::currentTime(); }) {
    setObjectName(QStringLiteral("reader-page"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    minuteTimer_.setSingleShot(true);
    connect(&minuteTimer_, &QTimer::timeout, this, [this] {
        update();
        scheduleMinuteTick();
    });
}

// Selection offsets belong to one page, so another pages object or index drops them, while new
// colours or highlights on the same page keep them. Pages are compared by pointer, so an equal
// copy counts as different. Clearing comes before the new content is stored.
void ReaderPageView::setContent(ReaderPageContent content) {
    if (!content_.pages || content_.pages != content.pages || content_.pageIndex != content.pageIndex) {
        clearSelection();
    }
    content_ = std::move(content);
    // Without its own background the page lets the layer behind it show.
    setAttribute(Qt::WA_OpaquePaintEvent, content_.drawsBackground);
    scheduleMinuteTick();
    update();
}

// The source must hold a callable, since paintPage calls it unchecked when the footer is shown. It
// sets the drawn time; the repaint timer keeps to the system clock.
void ReaderPageView::setTimeSource(std::function<QTime()> source) {
    timeSource_ = std::move(source);
    update();
}

void ReaderPageView::scheduleMinuteTick() {
    // The footer's clock turns with the minute, not only when the page changes.
    if (!content_.style.showFooter) {
        minuteTimer_.stop();
        return;
    }
    const QTime now = QTime::currentTime();
    // At second 42.300 this gives 17700 ms and the timer gets 17720, so it fires just past the
    // minute. At 59.990 the sum would be 30, which the floor raises to 50.
    const int untilNextMinute = (60 - now.second()) * 1000 - now.msec();
    minuteTimer_.start(std::max(50, untilNextMinute + 20));
}

// Null means no pages or an index outside them, and callers treat it as an empty page. The pointer
// reaches into content_.pages, so don't keep it across setContent.
const ReaderMeasuredPage* ReaderPageView::page() const {
    if (!content_.pages || content_.pageIndex < 0 ||
        static_cast<std::size_t>(content_.pageIndex) >= content_.pages->size()) {
        return nullptr;
    }
    return &(*content_.pages)[static_cast<std::size_t>(content_.pageIndex)];
}

void ReaderPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPage(painter, size());
}

void ReaderPageView::paintPage(QPainter& painter, const QSizeF& size) {
    // The areas describe the page as last drawn; without this they would pile up and hitAt could
    // return one from an earlier page.
    hitAreas_.clear();
    const ReaderStyleState& style = content_.style;
    const ReaderColors& colors = content_.colors;
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    if (content_.drawsBackground) {
        painter.fillRect(QRectF(QPointF(0, 0), size), colors.background);
        ReaderTexturePainter(style.backgroundTexture, style.backgroundOpacity).paint(painter, size);
    }
    static const ReaderMeasuredPage emptyPage;
    const ReaderMeasuredPage& shown = page() ? *page() : emptyPage;
    const ReaderPageGeometry geometry = readerPageGeometry(style, shown, size);
    const int pageCount = content_.pages ? static_cast<int>(content_.pages->size()) : 1;

    if (style.showHeader) {
        paintReaderPageHeader(painter, geometry.header, content_.chapterTitle, content_.battery, colors,
                              style.headerFontSize);
    }
    if (shown.lines.empty()) {
        ReaderBodyTextStyle text = buildReaderBodyTextStyle(colors.secondaryText, style);
        painter.setFont(text.font());
        painter.setPen(colors.secondaryText);
        const double box = buildReaderBodyStrutStyle(style).lineBoxHeight();
        painter.drawText(QRectF(geometry.body.topLeft(), QSizeF(geometry.body.width(), box)),
                         Qt::AlignLeft | Qt::AlignVCenter, ReaderCopy::empty());
    }
    for (std::size_t i = 0; i < shown.lines.size(); ++i) {
        paintLine(painter, shown.lines[i], geometry.lineTops[i], geometry.body.left(), geometry.body.width());
    }
    if (style.showFooter) {
        paintReaderPageFooter(painter, geometry.footer, std::max(0, content_.pageIndex), pageCount, timeSource_(),
                              colors, style.footerFontSize);
    }
    painter.restore();
}

// The order of the steps is the layering: run backgrounds, selection tint, glyphs, then bold
// strokes and underlines. A fill moved behind the draw call would cover the text.
void ReaderPageView::paintLine(QPainter& painter, const ReaderLineEntry& line, double top, double left,
                               double width) {
    const ReaderStyleState& style = content_.style;
    const ReaderColors& colors = content_.colors;
    const double box = buildReaderBodyStrutStyle(style).lineBoxHeight();
    static const std::vector<ReaderAnnotationSnapshot> none;
    const auto found = content_.annotations.find(line.paragraphIndex);
    const std::vector<ReaderAnnotationSnapshot>& annotations =
        found == content_.annotations.end() ? none : found->second;

    ReaderParagraphSpanOptions options;
    options.searchHighlightLocator = content_.searchHighlight;
    options.paragraphOffset = line.sourceStart - line.paragraphSourceStart;
    if (style.ttsHighlightEnabled) {
        options.ttsHighlightColor = colors.accent;
        options.ttsHighlightStart = content_.ttsHighlightStart;
        options.ttsHighlightEnd = content_.ttsHighlightEnd;
    }
    const std::vector<ReaderTextRun> runs =
        buildReaderParagraphSpans(colors.text, annotations, line.sourceEnd, line.sourceStart, line.text.size(), options);

    painter.setPen(colors.text);
    // Without a usable layout the plain text is drawn alone, and the return skips highlights,
    // selection and hit areas, which need the layout's cursor positions.
    if (!line.layout || line.lineNumber < 0 || line.lineNumber >= line.layout->lineCount()) {
        painter.setFont(buildReaderBodyTextStyle(colors.text, style).font());
        painter.drawText(QRectF(left, top, width, box), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         line.text);
        return;
    }
    const QTextLine textLine = line.layout->lineAt(line.lineNumber);
    const QPointF origin(left, top - line.lineNumber * box);
    // Positions count from the start of the line, cursorToX from the start of the layout: with
    // layoutStart 40, position 5 asks for cursor 45.
    const auto xAt = [&](qint64 position) {
        return origin.x() + textLine.cursorToX(static_cast<int>(line.layoutStart + position));
    };
    const double baseline = origin.y() + textLine.y() + textLine.ascent();

    for (const ReaderTextRun& run : runs) {
        if (!run.background) {
            continue;
        }
        const double x1 = xAt(run.start);
        const double x2 = xAt(run.end);
        // In right-to-left text the end can lie left of the start, hence the min and the absolute
        // width.
        painter.fillRect(QRectF(std::min(x1, x2), top, std::abs(x2 - x1), box), *run.background);
    }
    if (selectionAnchor_ && selectionEnd_ && *selectionAnchor_ != *selectionEnd_) {
        // A drag may run backwards, so the ends are ordered first, then cut to this line. An
        // anchor at 120 and an end at 100 on a line from 90 to 110 leave 100 to 110.
        const qint64 from = std::max(std::min(*selectionAnchor_, *selectionEnd_), line.sourceStart);
        const qint64 to = std::min(std::max(*selectionAnchor_, *selectionEnd_), line.sourceEnd);
        if (from < to) {
            const double x1 = xAt(from - line.sourceStart);
            const double x2 = xAt(to - line.sourceStart);
            painter.fillRect(QRectF(std::min(x1, x2), top, std::abs(x2 - x1), box),
                             appearance::withAlpha(colors.accent, 0.32));
        }
    }
    textLine.draw(&painter, origin);
    for (const ReaderTextRun& run : runs) {
        const double x1 = std::min(xAt(run.start), xAt(run.end));
        const double x2 = std::max(xAt(run.start), xAt(run.end));
        if (run.emphasis) {
            // A second stroke a hair to the right makes the run bolder
            // without moving a glyph of the measured line.
            painter.save();
            // The second stroke redraws the whole line, so the clip confines it to the run;
            // intersecting keeps the page's own clip in force.
            painter.setClipRect(QRectF(x1, top, x2 - x1, box), Qt::IntersectClip);
            textLine.draw(&painter, origin + QPointF(std::max(0.6, style.fontSize / 28.0), 0));
            painter.restore();
        }
        if (run.underline) {
            painter.fillRect(QRectF(x1, baseline + 2.0, x2 - x1, run.underlineThickness), *run.underline);
        }
        if (run.annotationIndex && content_.annotationsTappable) {
            // The area holds its own copy of the annotation, because the list it comes from can be
            // replaced by the next setContent.
            hitAreas_.push_back({QRectF(x1, top, x2 - x1, box), annotations[*run.annotationIndex]});
        }
    }
}

const ReaderPageView::HitArea* ReaderPageView::hitAt(const QPointF& point) const {
    for (const HitArea& area : hitAreas_) {
        if (area.rect.contains(point)) {
            return &area;
        }
    }
    return nullptr;
}

// Gives nothing on a page without lines; elsewhere it settles on a line even for points beside the
// text. A point in the gap under a paragraph takes the following line: with tops 40, 70 and 110
// and a box of 30, y 105 finds the third.
std::optional<qint64> ReaderPageView::sourceOffsetAt(const QPointF& point) const {
    const ReaderMeasuredPage* shown = page();
    if (!shown || shown->lines.empty()) return std::nullopt;
    const ReaderPageGeometry geometry = readerPageGeometry(content_.style, *shown, QSizeF(size()));
    const double box = buildReaderBodyStrutStyle(content_.style).lineBoxHeight();
    // Above the first line is its start, below the last its end, between two lines the nearer.
    std::size_t index = 0;
    while (index + 1 < shown->lines.size() && point.y() >= geometry.lineTops[index] + box) ++index;
    const ReaderLineEntry& line = shown->lines[index];
    if (point.y() < geometry.lineTops.front()) return shown->lines.front().sourceStart;
    if (!line.layout || line.lineNumber < 0 || line.lineNumber >= line.layout->lineCount()) return line.sourceStart;
    const QTextLine textLine = line.layout->lineAt(line.lineNumber);
    const int cursor = textLine.xToCursor(point.x() - geometry.body.left());
    // The cursor counts within the layout, so cursor 45 with layoutStart 40 on a line starting at
    // 100 becomes 105. The clamp keeps the result within this line.
    return std::clamp<qint64>(line.sourceStart + cursor - line.layoutStart, line.sourceStart, line.sourceEnd);
}

QString ReaderPageView::selectedText() const {
    const ReaderMeasuredPage* shown = page();
    if (!shown || !selectionAnchor_ || !selectionEnd_ || *selectionAnchor_ == *selectionEnd_) return {};
    const qint64 from = std::min(*selectionAnchor_, *selectionEnd_);
    const qint64 to = std::max(*selectionAnchor_, *selectionEnd_);
    QString text;
    std::optional<qint64> paragraph;
    for (const ReaderLineEntry& line : shown->lines) {
        const qint64 start = std::max(from, line.sourceStart);
        const qint64 end = std::min(to, line.sourceEnd);
        if (start >= end) continue;
        if (paragraph && *paragraph != line.paragraphIndex) text += u'\n';
        paragraph = line.paragraphIndex;
        text += line.text.mid(start - line.sourceStart, end - start);
    }
    return text;
}

std::optional<ReaderPageSelection> ReaderPageView::selection() const {
    const ReaderMeasuredPage* shown = page();
    const QString text = selectedText();
    // Text that isn't empty proves that both ends are set, which the dereferences below rely on.
    if (!shown || text.isEmpty()) return std::nullopt;
    ReaderPageSelection selection;
    selection.text = text;
    selection.sourceStart = std::min(*selectionAnchor_, *selectionEnd_);
    selection.sourceEnd = std::max(*selectionAnchor_, *selectionEnd_);
    const ReaderPageGeometry geometry = readerPageGeometry(content_.style, *shown, QSizeF(size()));
    bool first = true;
    for (std::size_t index = 0; index < shown->lines.size(); ++index) {
        const ReaderLineEntry& line = shown->lines[index];
        const qint64 start = std::max(selection.sourceStart, line.sourceStart);
        const qint64 end = std::min(selection.sourceEnd, line.sourceEnd);
        if (start >= end) continue;
        if (!first) {
            selection.singleParagraph = selection.singleParagraph && line.paragraphIndex == selection.paragraphIndex;
            continue;
        }
        first = false;
        selection.paragraphIndex = line.paragraphIndex;
        double middle = geometry.body.center().x();
        if (line.layout && line.lineNumber >= 0 && line.lineNumber < line.layout->lineCount()) {
            const QTextLine textLine = line.layout->lineAt(line.lineNumber);
            const double x1 = textLine.cursorToX(int(line.layoutStart + start - line.sourceStart));
            const double x2 = textLine.cursorToX(int(line.layoutStart + end - line.sourceStart));
            middle = geometry.body.left() + (x1 + x2) / 2;
        }
        // In screen coordinates, the top of the first selected line, over the middle of its
        // selected part, or of the body when there is no layout.
        selection.anchor = mapToGlobal(QPointF(middle, geometry.lineTops[index]));
    }
    return selection;
}

void ReaderPageView::setClipboard(std::shared_ptr<app::AppClipboardService> clipboard) {
    clipboard_ = std::move(clipboard);
}

void ReaderPageView::copySelectionToClipboard() {
    const QString text = selectedText();
    if (text.isEmpty()) return;
    if (!clipboard_) {
        clipboard_ = app::PlatformAppClipboardService::overSystemClipboard(std::make_shared<app::SystemClipboardChannel>());
    }
    spawnLogged(clipboard_->copyText(text), QStringLiteral("[ReaderPage] copying the selection failed: "));
}

void ReaderPageView::clearSelection() {
    // A plain click sets an anchor too, so clearing it is signalled even when no text was
    // selected. The state is reset before the signal, so slots find no selection.
    const bool had = selectionAnchor_.has_value();
    selectionAnchor_.reset();
    selectionEnd_.reset();
    selecting_ = false;
    update();
    if (had) Q_EMIT selectionCleared();
}

void ReaderPageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (selectionAnchor_) clearSelection();
        selectionAnchor_ = sourceOffsetAt(event->position());
        selectionEnd_ = selectionAnchor_;
        selecting_ = selectionAnchor_.has_value();
        update();
    }
    QWidget::mousePressEvent(event);
}

void ReaderPageView::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking delivers moves with no button down, so this flag tells a drag from hovering.
    if (selecting_) {
        // A mouse drag selects text; it never turns the page.
        if (const std::optional<qint64> offset = sourceOffsetAt(event->position())) selectionEnd_ = offset;
        update();
    }
    if (hitAt(event->position())) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void ReaderPageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        selecting_ = false;
        // The text decides, not the distance moved: a drag that ends where it began counts as a
        // click and can tap an annotation.
        const bool selected = !selectedText().isEmpty();
        if (!selected) clearSelection();
        if (selected) {
            if (const std::optional<ReaderPageSelection> made = selection()) Q_EMIT selectionFinished(*made);
        } else if (const HitArea* area = hitAt(event->position())) {
            // Copied first, because a slot may repaint the page and so empty hitAreas_ while the
            // signal is still running.
            const ReaderAnnotationSnapshot annotation = area->annotation;
            Q_EMIT annotationTapped(annotation);
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

// Keys handled here stop here. Copy without selected text, or Escape without an anchor, goes on to
// the base class.
void ReaderPageView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
        copySelectionToClipboard();
        return;
    }
    if (event->key() == Qt::Key_Escape && selectionAnchor_) {
        clearSelection();
        return;
    }
    QWidget::keyPressEvent(event);
}

// mousePressEvent leaves the selection alone on a right click, so it is still there for the menu.
// The action reads it again when triggered.
void ReaderPageView::contextMenuEvent(QContextMenuEvent* event) {
    const QString text = selectedText();
    if (text.isEmpty()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("reader-selection-menu"));
    QAction* copy = menu.addAction(ReaderCopy::copySelection());
    connect(copy, &QAction::triggered, this, [this] { copySelectionToClipboard(); });
    menu.exec(event->globalPos());
}

}  // namespace quillory::reader

#include "moc_reader_page_view.cpp"
