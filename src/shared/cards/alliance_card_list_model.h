#pragma once
// The academies a card list shows, one row a card, each known by its card's
// name "alliance-card-<id>". Handed a new list, it tells its views only
// what changed (KeyedCardListModel).

#include "shared/cards/alliance_card_data.h"
#include "shared/cards/keyed_card_list_model.h"

#include <QSet>

namespace quillory::cards {

struct AllianceCardRow {
    AllianceCardData data;
    // The card's name; unique in the list.
    QString key;

    bool operator==(const AllianceCardRow&) const = default;
};

class AllianceCardListModel final : public KeyedCardListModel<AllianceCardRow> {
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1 };

    using KeyedCardListModel::KeyedCardListModel;

    static QString keyOf(const AllianceCardData& data);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setAcademies(const QList<AllianceCardData>& academies);
    // The rows of these academies are drawn again: their cover came.
    void academiesChanged(const QSet<QString>& academyIds);
};

}  // namespace quillory::cards
