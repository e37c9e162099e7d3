#pragma once
// The list of one relationship lane's events: a model over the lane's event
// nodes and BondEventCard, the delegate that paints one card per row (the
// title with its origin badge, then the change and description line).

#include "data/database/tables.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::story_bible {

// The events of the lane among the nodes: type "bond_event" with the lane in
// "characterGraphNodeId", by sort order (equal ones keep their order).
std::vector<database::StoryGraphNode> bondLaneEvents(const std::vector<database::StoryGraphNode>& nodes,
                                                     const QString& laneId);

class LibraryBondEventListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // Qt::DisplayRole is the node's title. An empty detail is not shown.
    enum Role {
        kDetailRole = Qt::UserRole + 1,
        kIsAiRole,
        kNodeIdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setEvents(std::vector<database::StoryGraphNode> events);
    const database::StoryGraphNode* eventAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<database::StoryGraphNode> events_;
};

class BondEventCard final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The list's viewport width, which the cards fill.
    void setRowWidth(int width) { rowWidth_ = width; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowWidth_ = 400;
};

}  // namespace quillory::story_bible
