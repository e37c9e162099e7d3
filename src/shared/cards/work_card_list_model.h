#pragma once
// The works a card list shows, one row a card: what the delegate paints and
// the name each card answers to. Handed a new list, it tells its views only
// what changed: a further page is rows inserted at the end, a changed record
// that row changed, so nothing already shown is laid out again.

#include "shared/cards/work_card_data.h"

#include <QAbstractListModel>
#include <QList>

namespace quillory::cards {

struct WorkCardRow {
    WorkCardData data;
    // The card's object name, e.g. "shared-work-list-w1"; unique in the list.
    QString key;
    // The short text beside the author line; empty for none.
    QString trailingText;

    bool operator==(const WorkCardRow&) const = default;
};

class WorkCardListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QList<WorkCardRow>& rows() const { return rows_; }
    const WorkCardRow& row(int at) const { return rows_[at]; }
    // Keeps the rows both lists start and end with; the rows between are
    // changed in place when the counts agree, else removed and inserted.
    void setRows(QList<WorkCardRow> rows);
    // The rows whose cover is at address are drawn again: its picture came.
    void coverChanged(const QString& address);

private:
    QList<WorkCardRow> rows_;
};

}  // namespace quillory::cards
