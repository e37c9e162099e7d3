#pragma once
// The world tree as an outline: a header with the total entry count over a
// tree view whose expansion follows the collapsed ids that the map shares.
// A click selects a node, a double click opens its reader, and expanding or
// collapsing a node asks the owner to flip its id.

#include "features/story_bible/application/world_tree.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTreeView;

namespace quillory::story_bible {

class WorldOutlineModel;

struct WorldOutlinePanelCallbacks {
    std::function<void(const QString& id)> select;
    std::function<void(const QString& id)> open;
    std::function<void(const QString& id)> toggleCollapse;
};

class WorldOutlinePanel final : public QWidget {
    Q_OBJECT

public:
    explicit WorldOutlinePanel(WorldOutlinePanelCallbacks callbacks, QWidget* parent = nullptr);

    // The tree with the ids whose children are hidden (the root always shows its children).
    void setTree(WorldOutlineNode root, int totalEntries, const QSet<QString>& collapsedIds);
    // The expansion alone, when only the collapsed ids changed (the rows and their scroll stay).
    void setCollapsedIds(const QSet<QString>& collapsedIds);
    void setFocusedId(const std::optional<QString>& id);

    QTreeView* tree() const { return tree_; }
    WorldOutlineModel* model() const { return model_; }
    QString countText() const;

private:
    void applyExpansion(const QSet<QString>& collapsedIds);

    WorldOutlinePanelCallbacks callbacks_;
    WorldOutlineModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLabel* count_ = nullptr;
    bool applying_ = false;
};

}  // namespace quillory::story_bible
