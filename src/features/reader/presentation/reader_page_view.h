#pragma once
// One measured page of a chapter, drawn from the very QTextLayouts that
// measured it: the header band, the lines stacked with the paragraph spacing
// between paragraphs, the annotations, the search hit and the passage read
// aloud over them, and the footer band.

#include "features/reader/application/reader_line_pagination.h"
#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/presentation/reader_colors.h"
#include "features/reader/presentation/reader_page_decor.h"
#include "features/reader/presentation/reader_page_selection.h"

#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::app {
class AppClipboardService;
}

namespace quillory::reader {

struct ReaderPageContent {
    QString chapterTitle;
    std::shared_ptr<const ReaderMeasuredPages> pages;
    int pageIndex = 0;
    ReaderColors colors;
    ReaderStyleState style;
    std::optional<ReaderBatterySnapshot> battery;
    ReaderAnnotationMap annotations;
    std::optional<ReaderTextLocator> searchHighlight;
    std::optional<qint64> ttsHighlightStart;
    std::optional<qint64> ttsHighlightEnd;
    // Annotated runs react to a click and show the pointing hand.
    bool annotationsTappable = false;
    // The page colour and texture behind the text; off where a background
    // layer of the screen lies behind the page.
    bool drawsBackground = true;
};

// Where the parts of a page lie in a page of the given size.
struct ReaderPageGeometry {
    double topInset = 0.0;
    double bottomInset = 0.0;
    QRectF header;
    QRectF body;
    QRectF footer;
    // The top of each line box of the page, in page coordinates.
    std::vector<double> lineTops;
};

ReaderPageGeometry readerPageGeometry(const ReaderStyleState& style, const ReaderMeasuredPage& page,
                                      const QSizeF& size);

class ReaderPageView : public QWidget {
    Q_OBJECT

public:
    explicit ReaderPageView(QWidget* parent = nullptr);

    void setContent(ReaderPageContent content);
    const ReaderPageContent& content() const { return content_; }
    // The footer's clock; the local time unless set.
    void setTimeSource(std::function<QTime()> source);

    // Draws the page into a painter of the given size (also for pictures).
    void paintPage(QPainter& painter, const QSizeF& size);

    // The text a drag of the mouse selected on this page, paragraphs on
    // lines of their own; empty without a selection.
    QString selectedText() const;
    std::optional<ReaderPageSelection> selection() const;
    // Copies go through it; the system clipboard unless set.
    void setClipboard(std::shared_ptr<app::AppClipboardService> clipboard);
    // The source offset under a point of the page, none off the lines.
    std::optional<qint64> sourceOffsetAt(const QPointF& point) const;
    void clearSelection();
    void copySelectionToClipboard();

Q_SIGNALS:
    void annotationTapped(const quillory::reader::ReaderAnnotationSnapshot& annotation);
    // A drag ended on selected text; a click elsewhere or Escape clears it.
    void selectionFinished(const quillory::reader::ReaderPageSelection& selection);
    void selectionCleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct HitArea {
        QRectF rect;
        ReaderAnnotationSnapshot annotation;
    };

    void paintLine(QPainter& painter, const ReaderLineEntry& line, double top, double left, double width);
    const ReaderMeasuredPage* page() const;
    void scheduleMinuteTick();
    const HitArea* hitAt(const QPointF& point) const;

    ReaderPageContent content_;
    std::function<QTime()> timeSource_;
    QTimer minuteTimer_;
    std::vector<HitArea> hitAreas_;
    // The selection runs from where the drag began to where it is.
    std::optional<qint64> selectionAnchor_;
    std::optional<qint64> selectionEnd_;
    bool selecting_ = false;
    std::shared_ptr<app::AppClipboardService> clipboard_;
};

}  // namespace quillory::reader
