#pragma once
// Draws a ticket of the feedback centre as a card: its title, a status pill
// with the submission time, the body and the reply in a shaded box. Every
// text is drawn as plain text.

#include <QStyledItemDelegate>

namespace quillory::settings {

class FeedbackTicketDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kCardGap = 12;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The height of the ticket's card at the width, without the gap below it.
    static int cardHeight(const QModelIndex& index, int width, const QFont& base);
};

}  // namespace quillory::settings
