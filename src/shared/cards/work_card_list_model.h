#pragma once
// The works a card list shows, one row a card: what the delegate paints and
// the name each card answers to. Handed a new list, it tells its views only
// what changed: a further page is rows inserted at the end, a changed record
// that row changed, so nothing already shown is laid out again.

#include "shared/cards/work_card_data.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStringList>

namespace quillory::cards {

struct WorkCardRow {
    WorkCardData data;
    // The card's object name, e.g. "shared-work-list-w1"; unique in the list.
    QString key;
    // The short text beside the author line; empty for none.
    QString trailingText;
    // A grid card's subtitle and meta text as its screen gave them; empty for none.
    QString subtitleText;
    QString metaText;
    // The library look's pills, in place of the chapter tag when any.
    QStringList tags;
    QList<WorkCardButton> buttons;
    // A grid card's badge over its cover; empty for none.
    QString badge;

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
    // Tells the views the rows removed, inserted and changed, matched by key;
    // cards in another order replace the rows from the first moved one on.
    void setRows(QList<WorkCardRow> rows);
    // The rows of these works are drawn again: their cover came.
    void worksChanged(const QSet<QString>& workIds);

private:
    void insert(qsizetype at, QList<WorkCardRow>& from, qsizetype first, qsizetype count);

    QList<WorkCardRow> rows_;
};

}  // namespace quillory::cards
