#pragma once
// What the editing view provides to the model and to commands that need the
// screen: scrolling, the geometry of the selection, and the text-input
// interceptors that watch (or consume) what the platform input sends. The
// model holds these as interfaces; the view implements them.

#include "platform/editor/selection.h"

#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace quillory::editor {

// Where a top-level block sits on screen: its edges as fractions of the
// viewport height (0 the top, 1 the bottom; beyond for parts off screen).
struct VisibleItem {
    int index = 0;
    double leading = 0;
    double trailing = 0;

    friend bool operator==(const VisibleItem&, const VisibleItem&) = default;
};

class ScrollService {
public:
    virtual ~ScrollService() = default;
    // First and last index of the top-level blocks on screen; nothing when
    // the view is not laid out.
    virtual std::optional<std::pair<int, int>> visibleRange() const = 0;
    // Scroll offset in pixels.
    virtual double offset() const = 0;
    virtual void scrollTo(double offset) = 0;
    // Brings a top-level block to the top; alignment is where its top edge
    // sits, as a fraction of the viewport height.
    virtual void jumpToBlock(int index, double alignment = 0) = 0;
    virtual void jumpToBottom() = 0;
    // The top-level blocks on screen, in order.
    virtual std::vector<VisibleItem> visibleItems() const = 0;
    // Scrolls to an offset over the duration with an ease-out cubic curve.
    virtual void animateTo(double offset, int durationMs) = 0;
    // Scrolls so that the node's top edge sits at the fraction of the
    // viewport height; false when the node is not laid out.
    virtual bool bringIntoView(const Path& path, double alignment) = 0;
    // Calls the listener with the new offset whenever it changes, while the
    // context lives.
    virtual QMetaObject::Connection onOffsetChanged(QObject* context, std::function<void(double)> listener) = 0;
};

class SelectionGeometryService {
public:
    virtual ~SelectionGeometryService() = default;
    // The text position nearest to a point in the view, when there is one.
    virtual std::optional<Position> positionAt(const QPointF& point) const = 0;
    // The text position exactly under a point; empty space hits nothing.
    virtual std::optional<Position> hitTest(const QPointF& point) const = 0;
    // Rectangles covering the current selection (the caret for a collapsed one).
    virtual QList<QRectF> selectionRects() const = 0;
    // The on-screen rectangle of a node, when it is laid out.
    virtual std::optional<QRectF> nodeRect(const Path& path) const = 0;
};

// One change the platform text input reports.
struct TextInputDelta {
    enum class Kind { Insert, Replace, Delete, NonText };
    Kind kind = Kind::Insert;
    // The whole text of the input value before the change.
    QString oldText;
    // The inserted or replacing text.
    QString text;
    // The range replaced or deleted in oldText.
    int rangeStart = 0;
    int rangeEnd = 0;
    // The composing range of an input method, -1 when none.
    int composingStart = -1;
    int composingEnd = -1;

    bool isComposing() const { return composingStart >= 0 && composingEnd >= 0 && composingStart != composingEnd; }
};

class TextInputInterceptor {
public:
    virtual ~TextInputInterceptor() = default;
    // Each answers true when it consumed the change; the view then does not
    // apply it.
    virtual bool interceptInsert(const TextInputDelta& delta) = 0;
    virtual bool interceptReplace(const TextInputDelta& delta) = 0;
    virtual bool interceptDelete(const TextInputDelta& delta) = 0;
    virtual bool interceptNonTextUpdate(const TextInputDelta& delta) = 0;
};

}  // namespace quillory::editor
