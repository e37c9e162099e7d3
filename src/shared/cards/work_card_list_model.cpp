/*
 * Lets views read a card's title and key by role and has them repaint the rows of given works; the
 * delegate takes the whole record through row() instead.
 */
#include "shared/cards/work_card_list_model.h"

namespace quillory::cards {

QVariant WorkCardListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const WorkCardRow& card = row(index.row());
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

void WorkCardListModel::worksChanged(const QSet<QString>& workIds) {
    if (workIds.isEmpty()) return;
    // Keys are unique but work ids need not be, so the loop goes on past a match.
    for (int at = 0; at < rowCount(); ++at) {
        if (workIds.contains(row(at).data.id)) {
            Q_EMIT dataChanged(index(at), index(at));
        }
    }
}

}  // namespace quillory::cards

#include "moc_work_card_list_model.cpp"
