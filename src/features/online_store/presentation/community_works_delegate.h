#pragma once
// Paints a work of the academy works page: in the grid a card (the cover
// with its status badge, title, author, and the rating and readers), in the
// list a row (a 52 × 68 cover, title, author with the status, readers).
// A cover without a picture is a block with the title's first character.

#include <QPointer>
#include <QStyledItemDelegate>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

struct OnlineStoreWorkItem;

// The first grapheme of the title, or "书" when it is empty.
QString communityMiniCoverText(const QString& title);
// The status label: completed, else ongoing (also for no status).
QString communityWorkStatusLabel(const OnlineStoreWorkItem& work);
// The grid card's meta line: the rating first when above 0, then the compact readers and the unit.
QString communityWorkGridMeta(const OnlineStoreWorkItem& work);
// The list row's: the compact readers and the unit.
QString communityWorkListMeta(const OnlineStoreWorkItem& work);

class CommunityWorksDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kListCoverWidth = 52;
    static constexpr int kListCoverHeight = 68;

    CommunityWorksDelegate(images::ImageLoader* loader, QObject* parent = nullptr);

    void setGrid(bool grid) { grid_ = grid; }
    bool isGrid() const { return grid_; }
    // The grid tile's size; rows take the view's width.
    void setTileSize(QSize size) { tile_ = size; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    // A cover picture arrived; the view repaints.
    void coverArrived();

private:
    void paintCover(QPainter* painter, const QRect& area, const OnlineStoreWorkItem& work) const;
    void paintCard(QPainter* painter, const QRect& area, const OnlineStoreWorkItem& work) const;
    void paintRow(QPainter* painter, const QRect& area, const OnlineStoreWorkItem& work) const;

    QPointer<images::ImageLoader> loader_;
    bool grid_ = true;
    QSize tile_ = {160, 224};
};

}  // namespace quillory::online_store
