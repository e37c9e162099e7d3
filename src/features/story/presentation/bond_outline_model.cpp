/*
 * Presents the outline tree to Qt views as a one-column model without copying its nodes. Each
 * index carries a pointer to its node, and a side table built by setOutline supplies the parent
 * and row that index and parent lookups need. Those pointers stay usable because the model shares
 * ownership of the outline, so outline and table must be replaced together inside one model reset.
 */
#include "features/story/presentation/bond_outline_model.h"

#include "features/story/application/bond_workspace_text.h"

namespace quillory::story {

QString bondOutlineSecondLine(const BondOutlineNode& node) {
    switch (node.level) {
    case BondOutlineLevel::protagonist:
        return node.subtitle.trimmed();
    case BondOutlineLevel::relationship:
        // A count of zero gets its own sentence instead of "0 events".
        if (node.eventCount > 0) {
            return bondWorkspaceText(QStringLiteral("bondMvp.eventCount"),
                                     QStringLiteral("{count, plural, one {# event} other {# events}}"),
                                     QStringLiteral("{count} 事件"),
                                     {{QStringLiteral("count"), QString::number(node.eventCount)}});
        }
        return bondWorkspaceText(QStringLiteral("bondPreviewNoEvents"), QStringLiteral("No events yet"),
                                 QStringLiteral("该关系还没有事件"));
    case BondOutlineLevel::event:
        break;
    }
    return node.chapterLabel.trimmed();
}

// The reset brackets the swap because views must drop their indexes: these point into the old
// outline, which may be freed by the assignment. The table is cleared for the same reason. A null
// outline leaves the model with no rows.
void BondOutlineModel::setOutline(std::shared_ptr<const BondRelationshipOutline> outline) {
    beginResetModel();
    outline_ = std::move(outline);
    places_.clear();
    if (outline_) place(outline_->root(), nullptr, 0);
    endResetModel();
}

// Records the node before going down to its children. The second event of a lane, for example, is
// stored with that lane as parent and row 1.
void BondOutlineModel::place(const BondOutlineNode& node, const BondOutlineNode* parent, int row) {
    places_.insert(&node, {parent, row});
    int position = 0;
    for (const BondOutlineNode& child : node.children) place(child, &node, position++);
}

// Trusts the internal pointer, so the index must come from this model and from after the latest
// reset.
const BondOutlineNode* BondOutlineModel::nodeAt(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    return static_cast<const BondOutlineNode*>(index.internalPointer());
}

// Gives an invalid index for an unknown id or when no outline is set, so callers should test the
// result.
QModelIndex BondOutlineModel::indexOf(const QString& id) const {
    const BondOutlineNode* node = outline_ ? outline_->node(id) : nullptr;
    if (!node || !places_.contains(node)) return {};
    return createIndex(places_.value(node).row, 0, node);
}

QModelIndex BondOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (!outline_ || column != 0 || row < 0) return {};
    // The invalid parent stands for the space above the tree, which holds exactly one row, the
    // root.
    if (!parent.isValid()) return row == 0 ? createIndex(0, 0, &outline_->root()) : QModelIndex();
    const BondOutlineNode* holder = nodeAt(parent);
    if (row >= int(holder->children.size())) return {};
    return createIndex(row, 0, &holder->children[std::size_t(row)]);
}

QModelIndex BondOutlineModel::parent(const QModelIndex& child) const {
    const BondOutlineNode* node = nodeAt(child);
    if (!node) return {};
    // The root is stored with a null parent and so yields an invalid index. Otherwise the row is
    // the parent's own place among its siblings: for an event at row 2 under a lane at row 1, the
    // result has row 1.
    const BondOutlineNode* above = places_.value(node).parent;
    if (!above) return {};
    return createIndex(places_.value(above).row, 0, above);
}

int BondOutlineModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children. An invalid parent has column -1 and passes on
    // to the next line.
    if (!outline_ || parent.column() > 0) return 0;
    if (!parent.isValid()) return 1;
    return int(nodeAt(parent)->children.size());
}

int BondOutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant BondOutlineModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes and those of other models before the node pointer is dereferenced.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const BondOutlineNode& node = *nodeAt(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return node.title;
    case kSecondLineRole:
        return bondOutlineSecondLine(node);
    case kNodeIdRole:
        return node.id;
    case kLevelRole:
        return int(node.level);
    case kHasChildrenRole:
        return !node.children.empty();
    default:
        return {};
    }
}

}  // namespace quillory::story

#include "moc_bond_outline_model.cpp"
