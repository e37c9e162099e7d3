#pragma once
// The payoff picker's rows as a list model over the planted threads: each row
// shows the thread's title and, below it, its thread or, without one, its
// summary. The delegate draws every row as a rounded box; no row is a widget.

#include "features/story/domain/foreshadowing_entry.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::chapter_page {

class ForeshadowingPayoffListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // Qt::DisplayRole is the title.
    static constexpr int kThreadLineRole = Qt::UserRole + 1;

    explicit ForeshadowingPayoffListModel(std::vector<story::ForeshadowingEntry> entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<story::ForeshadowingEntry> entries_;
};

// Title in one line and the thread in at most two, elided, on a box in the
// palette's mid colour; the hovered row takes the highlight's tint.
class ForeshadowingPayoffRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowGap = 8;

    // Rows are rowWidth wide, the list's fixed width.
    explicit ForeshadowingPayoffRowDelegate(int rowWidth, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), rowWidth_(rowWidth) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowWidth_;
};

}  // namespace quillory::chapter_page
