#pragma once
// The bond outline as an item model for the outline panel: one row per
// outline node (protagonist, lanes, their events), the title as display
// text and the level's secondary line: the graph title, the lane's event
// count or the event's chapter label.

#include "features/story/application/bond_relationship_outline.h"

#include <QAbstractItemModel>
#include <QHash>

#include <memory>

namespace quillory::story {

class BondOutlineModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        kSecondLineRole = Qt::UserRole + 1,
        kNodeIdRole,
        kLevelRole,
        kHasChildrenRole,
    };

    using QAbstractItemModel::QAbstractItemModel;

    void setOutline(std::shared_ptr<const BondRelationshipOutline> outline);
    const BondRelationshipOutline* outline() const { return outline_.get(); }
    const BondOutlineNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const QString& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // Where a node stands: its parent (null for the root) and its row there.
    struct Place {
        const BondOutlineNode* parent = nullptr;
        int row = 0;
    };
    void place(const BondOutlineNode& node, const BondOutlineNode* parent, int row);

    std::shared_ptr<const BondRelationshipOutline> outline_;
    QHash<const BondOutlineNode*, Place> places_;
};

// The secondary line of a node's outline row; empty when it has none.
QString bondOutlineSecondLine(const BondOutlineNode& node);

}  // namespace quillory::story
