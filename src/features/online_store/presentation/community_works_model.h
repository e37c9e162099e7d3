#pragma once
// The works an academy's works page shows under its filter, one row each.

#include "features/online_store/domain/online_store_work_item.h"

#include <QAbstractListModel>
#include <QList>

namespace quillory::online_store {

class CommunityWorksModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // The row's key (storeIdentity) under kWorkRole; the title under Qt::DisplayRole.
    static constexpr int kWorkRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    void setWorks(QList<OnlineStoreWorkItem> works);
    const QList<OnlineStoreWorkItem>& works() const { return works_; }
    const OnlineStoreWorkItem* workAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<OnlineStoreWorkItem> works_;
};

}  // namespace quillory::online_store
