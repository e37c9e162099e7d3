/*
 * Feeds the card views: academies become rows with a key built from their id, and a cover that
 * arrives later is announced for its rows only.
 */
#include "shared/cards/alliance_card_list_model.h"

namespace quillory::cards {

QString AllianceCardListModel::keyOf(const AllianceCardData& data) { return QStringLiteral("alliance-card-") + data.id; }

QVariant AllianceCardListModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or one with a parent, gets an empty value and never reaches the row
    // lookup.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const AllianceCardRow& card = row(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return card.data.name;
        case KeyRole:
            return card.key;
        default:
            return {};
    }
}

void AllianceCardListModel::setAcademies(const QList<AllianceCardData>& academies) {
    QList<AllianceCardRow> rows;
    rows.reserve(academies.size());
    // The key derives from the id alone, so two academies with equal ids would break its
    // uniqueness.
    for (const AllianceCardData& data : academies) rows.append({data, keyOf(data)});
    setRows(std::move(rows));
}

void AllianceCardListModel::academiesChanged(const QSet<QString>& academyIds) {
    if (academyIds.isEmpty()) return;
    for (int at = 0; at < rowCount(); ++at) {
        // The row's data is not touched; the signal, sent without a role list, makes the views
        // draw the row again.
        if (academyIds.contains(row(at).data.id)) Q_EMIT dataChanged(index(at), index(at));
    }
}

}  // namespace quillory::cards

#include "moc_alliance_card_list_model.cpp"
