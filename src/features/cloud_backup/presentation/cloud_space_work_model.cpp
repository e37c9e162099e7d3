/*
 * Holds the rows for the view and turns each new load into the smallest set of notices it can:
 * removals first, then insertions and changes. When the surviving rows come in a different order,
 * it falls back to a full reset. Work ids decide which old and new rows are the same.
 */
#include "features/cloud_backup/presentation/cloud_space_work_model.h"

#include <QSet>

namespace quillory::cloud_backup {
namespace {

QStringList idsOf(const std::vector<CloudSpaceWorkRow>& rows) {
    QStringList ids;
    ids.reserve(qsizetype(rows.size()));
    for (const CloudSpaceWorkRow& row : rows) ids.append(row.workId);
    return ids;
}

}  // namespace

CloudSpaceWorkModel::CloudSpaceWorkModel(QObject* parent) : QAbstractListModel(parent) {}

int CloudSpaceWorkModel::rowCount(const QModelIndex& parent) const {
    // A flat list: items have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CloudSpaceWorkModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const CloudSpaceWorkRow& row = rows_[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.displayName();
    if (role == Qt::UserRole) return row.workId;
    return {};
}

void CloudSpaceWorkModel::setRows(std::vector<CloudSpaceWorkRow> rows) {
    const QStringList newIds = idsOf(rows);
    const QSet<QString> newSet(newIds.cbegin(), newIds.cend());
    // Rows that go, from the bottom so the indexes stay right.
    for (int at = int(rows_.size()) - 1; at >= 0; --at) {
        if (newSet.contains(rows_[std::size_t(at)].workId)) continue;
        beginRemoveRows({}, at, at);
        rows_.erase(rows_.begin() + at);
        endRemoveRows();
    }
    const QStringList keptIds = idsOf(rows_);
    QStringList keptInNewOrder;
    for (const QString& id : newIds) {
        if (keptIds.contains(id)) keptInNewOrder.append(id);
    }
    // With old rows A, B and new rows B, A the kept ids differ in order, which single inserts
    // cannot express.
    if (keptInNewOrder != keptIds) {
        // A new order: moving each row is no cheaper for the view than this.
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    // Rows before this position already equal the new ones, and the survivors are in the right
    // order, so a mismatch can only mean a new row. Old A, B, C and new A, X, C: B was removed
    // above, A matches, X is inserted at 1 before C, and C then matches at 2.
    for (int at = 0; at < int(rows.size()); ++at) {
        CloudSpaceWorkRow& next = rows[std::size_t(at)];
        if (at < int(rows_.size()) && rows_[std::size_t(at)].workId == next.workId) {
            // An unchanged row sends no notice, which spares the view a relayout.
            if (!(rows_[std::size_t(at)] == next)) {
                rows_[std::size_t(at)] = std::move(next);
                Q_EMIT dataChanged(index(at), index(at));
            }
            continue;
        }
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, std::move(next));
        endInsertRows();
    }
}

}  // namespace quillory::cloud_backup

#include "moc_cloud_space_work_model.cpp"
