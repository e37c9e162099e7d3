/*
 * Converts between model positions, character positions in the text document and pixels, with the
 * mirror linking the first two. The layout works in document pixels, so scrollOffset() is added to
 * points going in and subtracted from rectangles coming out. cursorForPosition and cursorRect
 * already use viewport coordinates and get no such correction.
 */
#include "platform/editor/view/view_selection_geometry.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/view/document_mirror.h"
#include "platform/editor/view/mirror_properties.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextLayout>

namespace quillory::editor {

ViewSelectionGeometry::ViewSelectionGeometry(const QTextEdit& view, const DocumentMirror& mirror,
                                             const EditorState& state)
    : view_(view), mirror_(mirror), state_(state) {}

QPointF ViewSelectionGeometry::scrollOffset() const {
    return QPointF(view_.horizontalScrollBar()->value(), view_.verticalScrollBar()->value());
}

std::optional<Position> ViewSelectionGeometry::positionAt(const QPointF& point) const {
    return mirror_.positionAt(view_.cursorForPosition(point.toPoint()).position());
}

std::optional<Position> ViewSelectionGeometry::hitTest(const QPointF& point) const {
    // An exact hit yields -1 where no text lies under the point, unlike positionAt(), which takes
    // the nearest cursor.
    const int position = view_.document()->documentLayout()->hitTest(point + scrollOffset(), Qt::ExactHit);
    if (position < 0) {
        return std::nullopt;
    }
    return mirror_.positionAt(position);
}

QList<QRectF> ViewSelectionGeometry::selectionRects() const {
    QList<QRectF> rects;
    if (!state_.selection()) {
        return rects;
    }
    const Selection selection = state_.selection()->normalized();
    const int from = mirror_.documentPosition(selection.start);
    const int to = mirror_.documentPosition(selection.end);
    // A negative position means that an end of the selection has no place in the mirror, so no
    // rectangles are given.
    if (from < 0 || to < 0) {
        return rects;
    }
    if (from == to) {
        QTextCursor caret(view_.document());
        caret.setPosition(from);
        rects.append(QRectF(view_.cursorRect(caret)));
        return rects;
    }
    QAbstractTextDocumentLayout* layout = view_.document()->documentLayout();
    const QPointF scroll = scrollOffset();
    // The bound includes a block that starts exactly at the selection's end; the line test below
    // decides whether it gets a rectangle.
    for (QTextBlock block = view_.document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QPointF origin = layout->blockBoundingRect(block).topLeft() - scroll;
        const QTextLayout* text = block.layout();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            // Line offsets count from the start of their block, while from and to count from the
            // start of the document.
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int start = std::max(from, lineStart);
            const int end = std::min(to, lineEnd);
            if (start > end || (start == end && end != lineEnd)) {
                continue;
            }
            const double left = line.cursorToX(start - block.position());
            const double right = line.cursorToX(end - block.position());
            rects.append(QRectF(origin.x() + left, origin.y() + line.y(), std::max(1.0, right - left), line.height()));
        }
    }
    return rects;
}

std::optional<QRectF> ViewSelectionGeometry::nodeRect(const Path& path) const {
    const QTextBlock block = mirror_.blockAt(path);
    if (!block.isValid()) {
        return std::nullopt;
    }
    QAbstractTextDocumentLayout* layout = view_.document()->documentLayout();
    QRectF rect = layout->blockBoundingRect(block);
    if (rect.isNull()) {
        return std::nullopt;
    }
    // Descendants follow the node's block with a greater depth.
    const int depth = block.blockFormat().intProperty(mirror_properties::depth);
    // Blocks are flat and in document order, so the first one that is not deeper ends the subtree:
    // for depths 0, 1, 2, 1, 0, the first node takes the next three.
    for (QTextBlock next = block.next();
         next.isValid() && next.blockFormat().intProperty(mirror_properties::depth) > depth; next = next.next()) {
        rect = rect.united(layout->blockBoundingRect(next));
    }
    return rect.translated(-scrollOffset());
}

}  // namespace quillory::editor
