/*
 * Keeps every loaded item in items_ and exposes to views only the rows listed in shown_, which
 * holds ascending positions in items_. Replacing the items or changing the filter rebuilds shown_
 * in a model reset, while appending adds to its end. Because shown_ holds positions and not
 * pointers, items_ may reallocate as it grows.
 */
#include "features/invite/presentation/invite_relations_model.h"

namespace quillory::invite {

InviteRelationsModel::InviteRelationsModel(QObject* parent) : QAbstractListModel(parent) {}

int InviteRelationsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant InviteRelationsModel::data(const QModelIndex& index, int role) const {
    // shown() does no bounds check, so invalid or out-of-range indexes must be turned away here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const InviteRelationItem& item = shown(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return inviteeDisplayName(item);
        case DescriptionRole:
            return inviteRelationDescription(item, chinese_);
        case StatusRole:
            return inviteRelationStatusLabel(item, chinese_);
        case EffectiveRole:
            return isEffectiveInvite(item);
        case InviteeIdRole:
            return item.inviteeUserId;
        case RelationIdRole:
            return item.id;
        default:
            return {};
    }
}

QHash<int, QByteArray> InviteRelationsModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(NameRole, "name");
    names.insert(DescriptionRole, "description");
    names.insert(StatusRole, "status");
    names.insert(EffectiveRole, "effective");
    names.insert(InviteeIdRole, "inviteeUserId");
    names.insert(RelationIdRole, "relationId");
    return names;
}

void InviteRelationsModel::replaceAll(QList<InviteRelationItem> items) {
    // The non-const begin() detaches a shared list first, so the moves empty only this function's
    // own copy.
    items_.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    refilter();
}

void InviteRelationsModel::append(const QList<InviteRelationItem>& items) {
    std::vector<int> added;
    for (const InviteRelationItem& item : items) {
        items_.push_back(item);
        if (inviteRelationPasses(item, filter_)) added.push_back(static_cast<int>(items_.size()) - 1);
    }
    // beginInsertRows() needs at least one row. Items the filter drops are still stored, so
    // loadedCount() can grow without any row signal.
    if (added.empty()) return;
    const int first = static_cast<int>(shown_.size());
    // With 5 rows shown and 3 kept items, the new rows are 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    shown_.insert(shown_.end(), added.begin(), added.end());
    endInsertRows();
}

void InviteRelationsModel::setFilter(InviteRelationFilter filter) {
    // Choosing the current filter again must not reset the model, which would cost the view its
    // selection and current row.
    if (filter == filter_) return;
    filter_ = filter;
    refilter();
}

void InviteRelationsModel::setChinese(bool chinese) {
    if (chinese == chinese_) return;
    chinese_ = chinese;
    // Names do not depend on the language, so only two roles are announced. An empty model has no
    // first or last index to give.
    if (!shown_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {DescriptionRole, StatusRole});
}

void InviteRelationsModel::refilter() {
    beginResetModel();
    shown_.clear();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        if (inviteRelationPasses(items_[static_cast<std::size_t>(i)], filter_)) shown_.push_back(i);
    }
    endResetModel();
}

}  // namespace quillory::invite

#include "moc_invite_relations_model.cpp"
