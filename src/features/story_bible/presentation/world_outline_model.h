#pragma once
// The world tree as an item model for the outline panel: one row per tree
// node, the title as display text and, as the second line, the root's
// totals, a collection's count or an entry's text.

#include "features/story_bible/application/world_tree.h"

#include <QAbstractItemModel>

#include <memory>

namespace quillory::story_bible {

class WorldOutlineModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        kSecondLineRole = Qt::UserRole + 1,
        kNodeIdRole,
        kLevelRole,
        // "world-outline-root", "world-outline-category-<name>", "world-outline-entry-<id>".
        kRowKeyRole,
        kHasChildrenRole,
    };

    using QAbstractItemModel::QAbstractItemModel;

    // The tree and its total entry count (the root's second line).
    void setTree(WorldOutlineNode root, int totalEntries);
    const WorldOutlineNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const QString& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        const WorldOutlineNode* node = nullptr;
        const Row* parent = nullptr;
        int position = 0;
        std::vector<std::unique_ptr<Row>> children;
    };
    void addRows(Row& row);
    QModelIndex indexOfRow(const Row* row) const;

    std::unique_ptr<WorldOutlineNode> root_;
    std::unique_ptr<Row> top_;
    int totalEntries_ = 0;
};

}  // namespace quillory::story_bible
