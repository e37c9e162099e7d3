#pragma once
// Forum moderation's one scrolling list, painted without a widget per row:
// the article's title with its status chip, the author line and, for a
// pending article, the approve, hide and reject buttons; the first row of
// each section paints the section's header above its card.

#include "shared/controls/decision_cards_view.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStyledItemDelegate>

#include <array>

namespace quillory::community {

struct ForumModerationCardLayout {
    QRect header;  // empty unless the row opens its section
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
    // A row's height follows only its kind (header, place, buttons, author
    // line) and the font, so each kind is laid out once.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable QHash<int, int> heights_;
    mutable QFont heightsFont_;
};

class ForumModerationView final : public controls::DecisionCardsView {
    Q_OBJECT

public:
    explicit ForumModerationView(QWidget* parent = nullptr);

protected:
    QList<controls::DecisionButton> decisionButtons(const QModelIndex& index, const QRect& rect) const override;
};

}  // namespace quillory::community
