#pragma once
// Draws the rows of a CommentThreadModel: a comment's tile (avatar, author,
// floor, time, content, quoted passage, like, reply and menu), a reply's
// tile in a tinted box indented under its comment, and the view/collapse
// text. Every text is drawn as plain text. The same layout answers which
// part of a tile a point hits, so the view needs no widget per row.

#include "features/comments/domain/comment_entry.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

namespace quillory::comments {

class CommentThreadModel;

// What a tile offers, asked of the source per entry.
struct CommentTileRights {
    bool canLike = false;
    bool canReply = false;
    bool canEdit = false;
    bool canDelete = false;
    bool canReport = false;
    bool jumpsToSource = false;
    bool hasMenu() const { return canEdit || canDelete || canReport; }
};

class CommentTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Area { none, tile, author, like, reply, menu, toggle };

    // rights answers for one entry; headerHeight the header row's height for a width.
    CommentTileDelegate(const CommentThreadModel& model, std::function<CommentTileRights(const CommentEntry&)> rights,
                        std::function<int(int width)> headerHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The part of the row at rect that point falls on.
    Area areaAt(const QRect& rect, const QModelIndex& index, const QPoint& point) const;
    // Where one part of the row at rect lies; empty when the row has none.
    QRect rectOf(const QRect& rect, const QModelIndex& index, Area area) const;
    void setWidth(int width);
    // Forgets the measured heights: the entries, the rights or the texts changed.
    void clearHeights() { heights_.clear(); }

private:
    struct Layout;
    Layout layoutFor(const QRect& rect, const QModelIndex& index) const;

    const CommentThreadModel& model_;
    std::function<CommentTileRights(const CommentEntry&)> rights_;
    std::function<int(int)> headerHeight_;
    int width_ = 360;
    // Row heights at width_, by row kind and entry (a thread's toggle by its thread).
    mutable QHash<QString, int> heights_;
};

// "MM-dd HH:mm" of the time as the entry holds it.
QString commentTimeLabel(const QDateTime& time);
// The floor label: communityCommentFloor with the number, or the number and " 楼".
QString commentFloorLabel(int floor);

}  // namespace quillory::comments
