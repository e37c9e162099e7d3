#pragma once
// One section of forum moderation, painted without a widget per row: the
// article's title with its status chip, the author line and, for a pending
// article, the approve, hide and reject buttons. The view is as tall as
// its rows; the page scrolls.

#include <QListView>
#include <QRect>
#include <QStyledItemDelegate>

#include <array>

namespace quillory::community {

struct ForumModerationCardLayout {
    QRect card;
    QRect title;
    QRect chip;
    QRect author;
    // approve, hide, reject; empty for a handled article.
    std::array<QRect, 3> buttons;
    int height = 0;
};

class ForumModerationDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static ForumModerationCardLayout layoutCard(const QRect& rect, const QFont& font,
                                                const QModelIndex& index);
    // "approved", "hidden", "rejected" in button order.
    static QString decisionOf(int button);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class ForumModerationView final : public QListView {
    Q_OBJECT

public:
    explicit ForumModerationView(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The centre of a row's decision button, for a click; an empty point when it has none.
    QPoint buttonCentre(int row, const QString& decision) const;
    // Takes the height of its rows again, after they changed.
    void fitRows();

Q_SIGNALS:
    void decided(const QString& articleId, const QString& decision);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quillory::community
