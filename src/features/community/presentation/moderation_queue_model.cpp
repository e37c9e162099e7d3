/*
 * Holds the queue's entries and, apart from them, the ids with a decision under way. setItems
 * replaces the entries as a whole through a model reset, while setBusy only flips one id and
 * announces the changed role, so the list keeps its place. data() joins the two by id when a view
 * asks.
 */
#include "features/community/presentation/moderation_queue_model.h"

namespace quillory::community {

QString ModerationQueueModel::titleOf(const ModerationItem& item) {
    return item.label.isEmpty() ? item.kind : item.label;
}

// Source "user" with codes "spam" and "abuse" gives "user · spam, abuse".
QString ModerationQueueModel::lineOf(const ModerationItem& item) {
    // The separator stays when either side is empty.
    return item.source + QStringLiteral(" · ") + item.reasonCodes.join(QStringLiteral(", "));
}

int ModerationQueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ModerationQueueModel::data(const QModelIndex& index, int role) const {
    // Keeps an index of another model or a row out of range from reaching items_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ModerationItem& item = items_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return titleOf(item);
        case RiskRole:
            return item.riskLevel;
        case LineRole:
            return lineOf(item);
        case IdRole:
            return item.id;
        case BusyRole:
            return busy_.contains(item.id);
        default:
            return {};
    }
}

QHash<int, QByteArray> ModerationQueueModel::roleNames() const {
    return {{TitleRole, "title"}, {RiskRole, "risk"}, {LineRole, "line"}, {IdRole, "id"}, {BusyRole, "busy"}};
}

// busy_ is kept on purpose of the join by id: an entry read again while its decision runs still
// shows as busy.
void ModerationQueueModel::setItems(QList<ModerationItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void ModerationQueueModel::setBusy(const QString& id, bool busy) {
    // A repeated call with the same state emits nothing.
    if (busy ? busy_.contains(id) : !busy_.contains(id)) return;
    if (busy) {
        busy_.insert(id);
    } else {
        busy_.remove(id);
    }
    for (int row = 0; row < items_.size(); ++row) {
        // The loop doesn't stop at the first match, so entries sharing an id are all repainted. An
        // id with no row is still remembered.
        if (items_[row].id == id) Q_EMIT dataChanged(index(row), index(row), {BusyRole});
    }
}

}  // namespace quillory::community

#include "moc_moderation_queue_model.cpp"
