/*
 * Holds the calls in a flat list and announces each change through the notifications attached
 * views rely on. Views get the title and the id through data(), while code needing a whole call
 * reads it by row.
 */
#include "features/call_for_works/presentation/call_list_model.h"

namespace quillory::calls {

CallListModel::CallListModel(QObject* parent) : QAbstractListModel(parent) {}

// A valid parent is a row, and rows of a flat list have no children.
int CallListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(calls_.size()); }

QVariant CallListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const CallItem& item = calls_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return item.title;
        case IdRole:
            return item.id;
        default:
            return {};
    }
}

void CallListModel::setCalls(QList<CallItem> calls) {
    beginResetModel();
    calls_ = std::move(calls);
    endResetModel();
}

void CallListModel::appendCalls(const QList<CallItem>& calls) {
    // With nothing to add, the last row passed below would lie before the first, which
    // beginInsertRows() does not allow.
    if (calls.isEmpty()) return;
    // The range is inclusive: adding 5 calls to 20 announces rows 20 to 24.
    beginInsertRows(QModelIndex(), int(calls_.size()), int(calls_.size() + calls.size() - 1));
    calls_.append(calls);
    endInsertRows();
}

bool CallListModel::replaceCall(const CallItem& item) {
    for (qsizetype row = 0; row < calls_.size(); ++row) {
        if (calls_[row].id != item.id) continue;
        calls_[row] = item;
        const QModelIndex changed = index(int(row));
        // No roles are named, so views treat all data of the row as changed.
        Q_EMIT dataChanged(changed, changed);
        return true;
    }
    return false;
}

}  // namespace quillory::calls

#include "moc_call_list_model.cpp"
