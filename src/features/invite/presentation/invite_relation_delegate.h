#pragma once
// One invited person as a card: a round initial, the name, the description
// lines, the status line, and a check or clock mark for whether it took effect.

#include <QStyledItemDelegate>

namespace quillory::invite {

class InviteRelationDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kGap = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace quillory::invite
