#pragma once
// The bond outline as a panel: a header with the lane count over a tree view
// whose expansion follows the collapsed ids that the map shares. A press on
// a row selects its node, a double click opens its reader, and the row's
// arrow expands or collapses a lane; the protagonist always shows its lanes.

#include "features/story/application/bond_relationship_outline.h"

#include <QSet>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quillory::tree_canvas {
class TreeSelection;
}

namespace quillory::story {

class BondOutlineModel;

struct BondOutlinePanelCallbacks {
    std::function<void(const QString& id)> select;
    std::function<void(const QString& id)> open;
    // The node's row is now expanded (true) or collapsed.
    std::function<void(const QString& id, bool expanded)> toggle;
};

// The row height of a level: 60, 56 or 48, plus 32 for each step of text
// scale above 1 (at most 3 steps).
int bondOutlineRowExtent(BondOutlineLevel level, double textScale);
// The rows' width for a panel width: 22 less, kept within 180 to 420.
int bondOutlineRowWidth(int panelWidth);

class BondOutlineTree final : public QTreeView {
    Q_OBJECT

public:
    static constexpr int kToggleWidth = 40;
    static constexpr int kRowInset = 8;

    using QTreeView::QTreeView;

Q_SIGNALS:
    void arrowTapped(const QModelIndex& index);

protected:
    // The rows draw their own arrows.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    void mousePressEvent(QMouseEvent* event) override;
};

class BondOutlinePanel final : public QWidget {
    Q_OBJECT

public:
    BondOutlinePanel(BondOutlinePanelCallbacks callbacks, tree_canvas::TreeSelection* selection,
                     QWidget* parent = nullptr);

    void setOutline(std::shared_ptr<const BondRelationshipOutline> outline, const QSet<QString>& collapsedIds);
    // The expansion alone, when only the collapsed ids changed (the rows and their scroll stay).
    void setCollapsedIds(const QSet<QString>& collapsedIds);

    QTreeView* tree() const { return tree_; }
    BondOutlineModel* model() const { return model_; }
    QString countText() const;

private:
    void applyExpansion(const QSet<QString>& collapsedIds);

    BondOutlinePanelCallbacks callbacks_;
    BondOutlineModel* model_ = nullptr;
    BondOutlineTree* tree_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace quillory::story
