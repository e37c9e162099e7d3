#pragma once
// Draws a chapter slot of the planner as its card: the number tile, the
// title and up to three lines of summary, the analysis pill and its advice,
// and the card's icon buttons on the right, each with its tooltip. A click
// on an enabled button is reported with the row.

#include "features/library/presentation/rhythm_tree_planner_slot_model.h"

#include <QStyledItemDelegate>

namespace quillory::library {

class PlannerSlotDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kButtonSide = 32;
    static constexpr int kTileSide = 44;

    explicit PlannerSlotDelegate(PlannerSlotModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The place of the row's button at position within its buttons.
    static QRect buttonRect(const QRect& row, int position, int count);
    static QString tooltip(PlannerSlotAction action);

Q_SIGNALS:
    void actionClicked(int row, quillory::library::PlannerSlotAction action);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int textWidth(int rowWidth, int buttons) const;

    PlannerSlotModel& model_;
};

}  // namespace quillory::library
