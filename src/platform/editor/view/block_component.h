#pragma once
// The hook that block kinds plug into, keyed by node type. A component says
// how its block looks: the block format (insets, alignment, first-line
// indent), character formats over the block's text that live only in the
// layout (no document change, no undo), click ranges, a placeholder for an
// empty text block, and an opacity the view animates to. It asks for its
// blocks to be decorated again by emitting redecorationRequested.

#include "platform/editor/node.h"
#include "platform/editor/selection.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <functional>
#include <vector>

class QPainter;

namespace quillory::editor {

struct EditorStyle;

// What a component sees of the block it decorates.
struct BlockContext {
    const Node& node;
    const Path& path;
    const EditorStyle& style;
    // Whether the caret (a collapsed selection) is in this block.
    bool hasCaret = false;
};

struct LayoutFormatRange {
    int from = 0;
    int length = 0;
    QTextCharFormat format;
};

// A click inside [from, to) of the block's text runs the action instead of
// moving the caret.
struct ClickRange {
    int from = 0;
    int to = 0;
    std::function<void()> action;
};

// A press inside rect (in the block rectangle's coordinates, origin at its
// top left) runs the action instead of moving the caret: a list's check box.
struct BlockHitArea {
    QRectF rect;
    std::function<void()> action;
};

struct BlockDecoration {
    QTextBlockFormat blockFormat;
    std::vector<LayoutFormatRange> formats;
    std::vector<ClickRange> clickRanges;
    std::vector<BlockHitArea> hitAreas;
    // Drawn by the view after the text, over the block's rectangle in the
    // viewport's coordinates (list markers, check boxes, pictures). Blocks
    // make room for what they draw with their block format's margins.
    std::function<void(QPainter& painter, const QRectF& blockRect)> paint;
    // Painted in an empty text block; never part of the document.
    QString placeholder;
    double opacity = 1.0;
};

// Layout formats components commonly use.
namespace layout_formats {
// Text that takes (almost) no room and cannot be seen.
QTextCharFormat hidden();
QTextCharFormat dottedUnderline(const QColor& color);
QTextCharFormat background(const QColor& color);
}  // namespace layout_formats

class BlockComponent : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The format of text with these inline attributes, as the document stores it.
    virtual QTextCharFormat characterFormat(const Attributes& attributes, const EditorStyle& style) const = 0;
    virtual BlockDecoration decorate(const BlockContext& context) const = 0;

Q_SIGNALS:
    // Asks the view to decorate the block of the node again; key 0 asks for
    // every block this component draws.
    void redecorationRequested(quint64 nodeKey);
};

}  // namespace quillory::editor
