#include "shared/cards/work_card_list_model.h"

#include "core/text.h"

#include <algorithm>

namespace quillory::cards {

int WorkCardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant WorkCardListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const WorkCardRow& card = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return card.data.title;
        case KeyRole:
            return card.key;
        default:
            return {};
    }
}

void WorkCardListModel::setRows(QList<WorkCardRow> rows) {
    const qsizetype shorter = std::min(rows_.size(), rows.size());
    qsizetype front = 0;
    while (front < shorter && rows_[front] == rows[front]) ++front;
    qsizetype back = 0;
    while (back < shorter - front && rows_[rows_.size() - 1 - back] == rows[rows.size() - 1 - back]) ++back;
    const int first = static_cast<int>(front);
    const qsizetype oldMiddle = rows_.size() - front - back;
    const qsizetype newMiddle = rows.size() - front - back;
    if (oldMiddle == 0 && newMiddle == 0) return;
    if (oldMiddle == newMiddle) {
        // One change signal a run of changed rows: a flag flipped on many
        // cards is a few runs, not a reset.
        for (qsizetype at = front; at < front + oldMiddle; ++at) {
            if (rows_[at] == rows[at]) continue;
            qsizetype end = at;
            while (end + 1 < front + oldMiddle && !(rows_[end + 1] == rows[end + 1])) ++end;
            for (qsizetype changed = at; changed <= end; ++changed) rows_[changed] = std::move(rows[changed]);
            Q_EMIT dataChanged(index(static_cast<int>(at)), index(static_cast<int>(end)));
            at = end;
        }
        return;
    }
    if (oldMiddle > 0) {
        beginRemoveRows({}, first, static_cast<int>(front + oldMiddle - 1));
        rows_.remove(front, oldMiddle);
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows({}, first, static_cast<int>(front + newMiddle - 1));
        rows_.insert(front, newMiddle, WorkCardRow{});
        std::move(rows.begin() + front, rows.begin() + front + newMiddle, rows_.begin() + front);
        endInsertRows();
    }
}

void WorkCardListModel::coverChanged(const QString& address) {
    for (int at = 0; at < rows_.size(); ++at) {
        if (text::trimmed(rows_[at].data.coverUrl.value_or(QString())) == address) {
            Q_EMIT dataChanged(index(at), index(at));
        }
    }
}

}  // namespace quillory::cards

#include "moc_work_card_list_model.cpp"
