/*
 * Puts an item model over a world tree it owns, by building a parallel tree of Row objects that
 * add the parent and position Qt asks for. A valid index carries its Row as internal pointer, so
 * lookups go from index to Row to node without a search; indexOf() alone has to walk the rows.
 * setTree() replaces both trees inside a model reset, which ends the life of earlier node pointers
 * and indexes. Before the first setTree() the model is empty.
 */
#include "features/story_bible/presentation/world_outline_model.h"

#include "features/story_bible/presentation/world_workspace_texts.h"

#include <functional>

namespace quillory::story_bible {

void WorldOutlineModel::setTree(WorldOutlineNode root, int totalEntries) {
    beginResetModel();
    // The tree must reach its final place before any Row is made, since the rows store addresses
    // of nodes inside it.
    root_ = std::make_unique<WorldOutlineNode>(std::move(root));
    totalEntries_ = totalEntries;
    // An invisible row above the root, so the root is row 0 of the top level.
    top_ = std::make_unique<Row>();
    auto first = std::make_unique<Row>();
    first->node = root_.get();
    first->parent = top_.get();
    addRows(*first);
    top_->children.push_back(std::move(first));
    endResetModel();
}

void WorldOutlineModel::addRows(Row& row) {
    int position = 0;
    for (const WorldOutlineNode& child : row.node->children) {
        auto made = std::make_unique<Row>();
        made->node = &child;
        made->parent = &row;
        // Equals the row's place in its parent's children, so indexOfRow() can make an index
        // without searching: the third child has position 2.
        made->position = position++;
        addRows(*made);
        // Moving the unique_ptr leaves the Row where it is, so the parent pointers its children
        // already hold stay valid.
        row.children.push_back(std::move(made));
    }
}

const WorldOutlineNode* WorldOutlineModel::nodeAt(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    return static_cast<const Row*>(index.internalPointer())->node;
}

// Null (nothing found) and the invisible top row both become the invalid index, which Qt reads as
// the top level. This is how parent() answers for the root.
QModelIndex WorldOutlineModel::indexOfRow(const Row* row) const {
    if (row == nullptr || row == top_.get()) return {};
    return createIndex(row->position, 0, row);
}

QModelIndex WorldOutlineModel::indexOf(const QString& id) const {
    if (!top_) return {};
    // Searches depth first, so the first of a repeated id wins. The top row has no node, hence the
    // null test.
    const std::function<const Row*(const Row&)> find = [&](const Row& row) -> const Row* {
        if (row.node != nullptr && row.node->id == id) return &row;
        for (const std::unique_ptr<Row>& child : row.children) {
            if (const Row* found = find(*child)) return found;
        }
        return nullptr;
    };
    return indexOfRow(find(*top_));
}

QModelIndex WorldOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (!top_ || column != 0 || row < 0) return {};
    const Row* holder = parent.isValid() ? static_cast<const Row*>(parent.internalPointer()) : top_.get();
    if (row >= int(holder->children.size())) return {};
    return createIndex(row, 0, holder->children[std::size_t(row)].get());
}

QModelIndex WorldOutlineModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return indexOfRow(static_cast<const Row*>(child.internalPointer())->parent);
}

int WorldOutlineModel::rowCount(const QModelIndex& parent) const {
    if (!top_) return 0;
    // By Qt's convention children hang on column 0.
    if (parent.column() > 0) return 0;
    const Row* holder = parent.isValid() ? static_cast<const Row*>(parent.internalPointer()) : top_.get();
    return int(holder->children.size());
}

int WorldOutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant WorldOutlineModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, so the node can be dereferenced below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const WorldOutlineNode& node = *nodeAt(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return node.title;
    case kSecondLineRole:
        // The root counts its direct children but takes the entry total given to setTree().
        if (node.level == WorldNodeLevel::root) return worldSummaryInline(int(node.children.size()), totalEntries_);
        if (node.level == WorldNodeLevel::category || node.isGroup) return worldEntryBadgeLabel(node.entryCount());
        return node.entry ? worldEntryContent(*node.entry) : QString();
    case kNodeIdRole:
        return node.id;
    case kLevelRole:
        return int(node.level);
    case kRowKeyRole:
        if (node.level == WorldNodeLevel::root) return QStringLiteral("world-outline-root");
        // A category node without a category value falls through to the entry key built from its
        // id, as groups do.
        if (node.level == WorldNodeLevel::category && node.category) {
            return QStringLiteral("world-outline-category-") + story::worldEntryCategoryName(*node.category);
        }
        return QStringLiteral("world-outline-entry-") + node.id;
    case kHasChildrenRole:
        return !node.children.empty();
    default:
        return {};
    }
}

}  // namespace quillory::story_bible

#include "moc_world_outline_model.cpp"
