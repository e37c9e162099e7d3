#pragma once
// The works a card list shows, one row a card: what the delegate paints and
// the name each card answers to. Handed a new list, it tells its views only
// what changed (KeyedCardListModel).

#include "shared/cards/keyed_card_list_model.h"
#include "shared/cards/work_card_data.h"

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

class WorkCardListModel final : public KeyedCardListModel<WorkCardRow> {
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1 };

    using KeyedCardListModel::KeyedCardListModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The rows of these works are drawn again: their cover came.
    void worksChanged(const QSet<QString>& workIds);
};

}  // namespace quillory::cards
