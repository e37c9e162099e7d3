#pragma once
// The loaded invitations in the server's order, showing those the filter
// keeps. Appending a page inserts its kept rows; a filter change resets.

#include "features/invite/domain/invite_relation_texts.h"

#include <QAbstractListModel>

#include <vector>

namespace quillory::invite {

class InviteRelationsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DescriptionRole,
        StatusRole,
        EffectiveRole,
        InviteeIdRole,
        RelationIdRole,
    };

    explicit InviteRelationsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void replaceAll(QList<InviteRelationItem> items);
    void append(const QList<InviteRelationItem>& items);
    void setFilter(InviteRelationFilter filter);
    // Chooses the built-in texts; the rows change when it does.
    void setChinese(bool chinese);

    InviteRelationFilter filter() const { return filter_; }
    int loadedCount() const { return static_cast<int>(items_.size()); }
    const InviteRelationItem& shown(int row) const { return items_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])]; }

private:
    void refilter();

    std::vector<InviteRelationItem> items_;
    std::vector<int> shown_;
    InviteRelationFilter filter_ = InviteRelationFilter::all;
    bool chinese_ = false;
};

}  // namespace quillory::invite
