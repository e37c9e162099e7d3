#pragma once
// The open entries of the moderation queue as a list model, with the ids
// whose decision is on its way (their buttons are disabled).

#include "features/community/domain/moderation_item.h"

#include <QAbstractListModel>
#include <QSet>

namespace quillory::community {

class ModerationQueueModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,  // the label, else the kind
        RiskRole,                      // the level as sent
        LineRole,                      // "source · codes"
        IdRole,
        BusyRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItems(QList<ModerationItem> items);
    const QList<ModerationItem>& items() const { return items_; }
    void setBusy(const QString& id, bool busy);
    bool isBusy(const QString& id) const { return busy_.contains(id); }

    static QString titleOf(const ModerationItem& item);
    static QString lineOf(const ModerationItem& item);

private:
    QList<ModerationItem> items_;
    QSet<QString> busy_;
};

}  // namespace quillory::community
