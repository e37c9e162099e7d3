#pragma once
// An academy's store works under operation, listed ones first, as one list
// model: each section of the page filters it by ListedRole. An operation
// replaces only the work it returned, so only that row changes (and moves).

#include "features/online_store/domain/online_store_work_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSortFilterProxyModel>

#include <functional>

namespace quillory::online_store {

class StoreOperationModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        AuthorRole,
        SummaryRole,
        CoverUrlRole,
        CoverRole,   // QImage, null until the picture at the cover address arrives
        GenreRole,   // the genre's persisted name: the library genre of that name
        ListedRole,  // the status is exactly "listed"
        BadgesRole,  // QStringList in display order
        DailyPickRole,
        PinnedRole,
        IdRole,
        BusyRole,  // an operation runs: every row's buttons are off
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setWorks(QList<OnlineStoreWorkItem> works);
    const QList<OnlineStoreWorkItem>& works() const { return works_; }
    const OnlineStoreWorkItem* find(const QString& id) const;
    // Every work with the returned one's id becomes it.
    void replace(const OnlineStoreWorkItem& work);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // Asked once per cover address, when a tile first paints it.
    void setCoverRequest(std::function<void(const QString& address)> request) {
        request_ = std::move(request);
    }
    void setCover(const QString& address, const QImage& picture);

private:
    QList<OnlineStoreWorkItem> works_;
    bool busy_ = false;
    QHash<QString, QImage> covers_;
    mutable QSet<QString> requested_;
    std::function<void(const QString& address)> request_;
};

// One section: the listed works, or all the others.
class StoreOperationSection final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    StoreOperationSection(bool listed, QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool listed_;
};

}  // namespace quillory::online_store
