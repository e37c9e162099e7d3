#include "shared/cards/work_card_list_model.h"

#include <QSet>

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
    // A further page leaves every row before it as it was.
    qsizetype at = 0;
    while (at < rows_.size() && at < rows.size() && rows_[at] == rows[at]) ++at;
    if (at == rows_.size() && at == rows.size()) return;
    if (at == rows_.size()) {
        insert(at, rows, at, rows.size() - at);
        return;
    }
    QSet<QString> kept;
    kept.reserve(rows.size() - at);
    for (qsizetype next = at; next < rows.size(); ++next) kept.insert(rows[next].key);
    QSet<QString> listed;
    listed.reserve(rows_.size() - at);
    for (qsizetype shown = at; shown < rows_.size(); ++shown) listed.insert(rows_[shown].key);
    // Walk both lists: runs of rows gone are removed, runs of new ones
    // inserted, a row of the same card with a changed record changed, so a
    // work leaving a long list moves only the rows after it.
    qsizetype next = at;
    while (at < rows_.size() || next < rows.size()) {
        if (at < rows_.size() && next < rows.size() && rows_[at].key == rows[next].key) {
            qsizetype end = at;
            while (end < rows_.size() && next + (end - at) < rows.size() &&
                   rows_[end].key == rows[next + (end - at)].key && !(rows_[end] == rows[next + (end - at)])) {
                rows_[end] = std::move(rows[next + (end - at)]);
                ++end;
            }
            if (end > at) {
                Q_EMIT dataChanged(index(int(at)), index(int(end - 1)));
                next += end - at;
                at = end;
            } else {
                ++at;
                ++next;
            }
        } else if (at < rows_.size() && !kept.contains(rows_[at].key)) {
            qsizetype end = at + 1;
            while (end < rows_.size() && !kept.contains(rows_[end].key)) ++end;
            beginRemoveRows({}, int(at), int(end - 1));
            rows_.remove(at, end - at);
            endRemoveRows();
        } else if (next < rows.size() && !listed.contains(rows[next].key)) {
            qsizetype end = next + 1;
            while (end < rows.size() && !listed.contains(rows[end].key)) ++end;
            insert(at, rows, next, end - next);
            at += end - next;
            next = end;
        } else {
            // Cards in another order: the rest is replaced.
            if (at < rows_.size()) {
                beginRemoveRows({}, int(at), int(rows_.size() - 1));
                rows_.remove(at, rows_.size() - at);
                endRemoveRows();
            }
            insert(at, rows, next, rows.size() - next);
            return;
        }
    }
}

void WorkCardListModel::insert(qsizetype at, QList<WorkCardRow>& from, qsizetype first, qsizetype count) {
    if (count <= 0) return;
    beginInsertRows({}, int(at), int(at + count - 1));
    rows_.insert(at, count, WorkCardRow{});
    std::move(from.begin() + first, from.begin() + first + count, rows_.begin() + at);
    endInsertRows();
}

void WorkCardListModel::worksChanged(const QSet<QString>& workIds) {
    if (workIds.isEmpty()) return;
    for (int at = 0; at < rows_.size(); ++at) {
        if (workIds.contains(rows_[at].data.id)) {
            Q_EMIT dataChanged(index(at), index(at));
        }
    }
}

}  // namespace quillory::cards

#include "moc_work_card_list_model.cpp"
