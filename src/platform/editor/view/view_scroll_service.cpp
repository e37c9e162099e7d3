/*
 * Treats the vertical scroll bar's value as the document's y offset in pixels and translates
 * between it and top-level blocks. Block rectangles come from the layout in document coordinates,
 * so offset() is subtracted to get viewport ones. Jumps and animation steps all end in the scroll
 * bar's setValue, and its valueChanged is passed on as offsetChanged, so listeners hear the user's
 * scrolling as well.
 */
#include "platform/editor/view/view_scroll_service.h"

#include "platform/editor/view/document_mirror.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextEdit>

namespace quillory::editor {

ViewScrollService::ViewScrollService(QTextEdit& view, const DocumentMirror& mirror) : view_(view), mirror_(mirror) {
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { view_.verticalScrollBar()->setValue(qRound(value.toDouble())); });
    connect(view_.verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { Q_EMIT offsetChanged(value); });
}

double ViewScrollService::viewportHeight() const { return view_.viewport()->height(); }

QRectF ViewScrollService::topLevelRect(int index) const {
    QAbstractTextDocumentLayout* layout = view_.document()->documentLayout();
    const QRectF first = layout->blockBoundingRect(mirror_.firstBlockOf(index));
    const QRectF last = layout->blockBoundingRect(mirror_.lastBlockOf(index));
    return first.united(last);
}

// Two binary searches, which rely on top-level blocks lying one below the other in index order.
// For blocks at 0-100, 100-250 and 250-400, offset 120 and viewport height 200, the visible span
// is 120-320 and the result is (1, 2).
std::optional<std::pair<int, int>> ViewScrollService::visibleRange() const {
    const int count = mirror_.topLevelCount();
    if (count == 0 || viewportHeight() <= 0 || topLevelRect(0).isNull()) {
        return std::nullopt;
    }
    const double top = offset();
    const double bottom = top + viewportHeight();
    // The first block whose bottom passes the top, then the last whose top is above the bottom.
    int low = 0;
    int high = count - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (topLevelRect(middle).bottom() <= top) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const int first = low;
    high = count - 1;
    while (low < high) {
        // Rounds up because low may be set to middle: with high == low + 1, rounding down would
        // pick low again and never finish.
        const int middle = (low + high + 1) / 2;
        if (topLevelRect(middle).top() < bottom) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return std::make_pair(first, std::max(first, low));
}

double ViewScrollService::offset() const { return view_.verticalScrollBar()->value(); }

void ViewScrollService::scrollTo(double target) {
    // Otherwise the next animation step would overwrite the new position.
    animation_.stop();
    view_.verticalScrollBar()->setValue(qRound(target));
}

void ViewScrollService::jumpToBlock(int index, double alignment) {
    const int count = mirror_.topLevelCount();
    if (count == 0) {
        return;
    }
    const QRectF rect = topLevelRect(std::clamp(index, 0, count - 1));
    // Alignment is the fraction of the viewport left above the block: top 500, alignment 0.5 and
    // height 400 scroll to 300. The scroll bar limits results outside its range.
    scrollTo(rect.top() - alignment * viewportHeight());
}

void ViewScrollService::jumpToBottom() { scrollTo(view_.verticalScrollBar()->maximum()); }

std::vector<VisibleItem> ViewScrollService::visibleItems() const {
    std::vector<VisibleItem> items;
    const std::optional<std::pair<int, int>> range = visibleRange();
    if (!range) {
        return items;
    }
    const double top = offset();
    const double height = viewportHeight();
    for (int index = range->first; index <= range->second; ++index) {
        const QRectF rect = topLevelRect(index);
        // Edges are fractions of the viewport height: a block at 100-250 seen from offset 120 with
        // height 200 gives -0.1 and 0.65. visibleRange() has already ruled out a zero height.
        items.push_back(VisibleItem{index, (rect.top() - top) / height, (rect.bottom() - top) / height});
    }
    return items;
}

void ViewScrollService::animateTo(double target, int durationMs) {
    animation_.stop();
    if (durationMs <= 0) {
        scrollTo(target);
        return;
    }
    animation_.setStartValue(offset());
    // Without the clamp, the animation would spend part of its time past the end of the scroll
    // bar, with nothing moving.
    animation_.setEndValue(std::clamp(target, 0.0, static_cast<double>(view_.verticalScrollBar()->maximum())));
    animation_.setDuration(durationMs);
    animation_.start();
}

bool ViewScrollService::bringIntoView(const Path& path, double alignment) {
    const QTextBlock block = mirror_.blockAt(path);
    const QRectF rect = block.isValid() ? view_.document()->documentLayout()->blockBoundingRect(block) : QRectF();
    // An unknown path, or a block with a null layout rectangle, leaves the scroll position and any
    // running animation alone.
    if (rect.isNull()) {
        return false;
    }
    scrollTo(rect.top() - alignment * viewportHeight());
    return true;
}

QMetaObject::Connection ViewScrollService::onOffsetChanged(QObject* context, std::function<void(double)> listener) {
    return connect(this, &ViewScrollService::offsetChanged, context, std::move(listener));
}

}  // namespace quillory::editor

#include "moc_view_scroll_service.cpp"
