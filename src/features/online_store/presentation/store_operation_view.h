#pragma once
// One section of store operation, painted without a widget per row: the
// managed work tile (cover, title, author, summary, badges) with its
// outlined operation buttons. The view is as tall as its rows; the page
// scrolls.

#include <QListView>
#include <QRect>
#include <QStyledItemDelegate>

namespace quillory::online_store {

struct StoreOperationTileLayout {
    QRect card;
    QRect cover;
    QRect title;
    QRect author;
    QRect summary;
    QList<QRect> badges;
    // In the row's action order (StoreOperationDelegate::actionsOf).
    QList<QRect> buttons;
    int height = 0;
};

class StoreOperationDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // "daily-pick", "pin", "delist" for a listed work; "relist" otherwise.
    static QStringList actionsOf(const QModelIndex& index);
    static QString actionText(const QModelIndex& index, const QString& action);
    static StoreOperationTileLayout layoutTile(const QRect& rect, const QFont& font,
                                               const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class StoreOperationView final : public QListView {
    Q_OBJECT

public:
    explicit StoreOperationView(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The centre of a row's button, for a click; an empty point when it has none.
    QPoint buttonCentre(int row, const QString& action) const;
    // Takes the height of its rows again, after they changed.
    void fitRows();

Q_SIGNALS:
    void operated(const QString& workId, const QString& action);
    // A listed work's tile was tapped outside its buttons.
    void opened(const QString& workId);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quillory::online_store
