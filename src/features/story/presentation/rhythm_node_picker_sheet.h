#pragma once
// The sheet in which a bond event picks the act or beat of the rhythm
// outline it belongs to: one card per act with its beats nested below it,
// and the beats that belong to no act last. A tap closes it with the id.

#include "data/database/tables.h"
#include "features/story/data/story_graph_drafts.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <optional>
#include <vector>

namespace quillory::story {

struct RhythmNodePickerGroup {
    // The act, or none for the beats of no act.
    std::optional<database::StoryGraphNode> header;
    std::vector<database::StoryGraphNode> nodes;
};

// Acts in sort order, each with the beats its "major_to_minor" edges lead
// to, then those whose "parentBlockId" names its block; the other beats in
// a last group without a header.
std::vector<RhythmNodePickerGroup> buildRhythmPickerGroups(const StoryGraphBundle& bundle);

// "start-end" of the node's "startChapter" and "endChapter" (fractions cut
// off); none when either is missing or not a number.
std::optional<QString> formatRhythmChapterLabel(const database::StoryGraphNode& node);

// The groups as a tree: a row per group, its beats as children.
class RhythmNodePickerModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role { NodeIdRole = Qt::UserRole + 1, KindLineRole, SelectedRole, HeadingRole };

    RhythmNodePickerModel(std::vector<RhythmNodePickerGroup> groups, std::optional<QString> selectedId,
                          QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<RhythmNodePickerGroup>& groups() const { return groups_; }

private:
    const database::StoryGraphNode* nodeAt(const QModelIndex& index) const;

    std::vector<RhythmNodePickerGroup> groups_;
    std::optional<QString> selectedId_;
};

// A tile: the radio mark, the label and the muted kind line; beats indented
// beside a line, the unplaced group's heading in place of an act.
class RhythmNodePickerTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class RhythmNodePickerSheet final : public QTreeView {
    Q_OBJECT

public:
    static constexpr int kMaxHeight = 520;

    RhythmNodePickerSheet(std::vector<RhythmNodePickerGroup> groups, std::optional<QString> selectedId,
                          std::function<void(const QString& nodeId)> onPick, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Picks the node of the row, when it is a node.
    void pickRow(const QModelIndex& index);

private:
    RhythmNodePickerModel* model_ = nullptr;
    std::function<void(const QString&)> onPick_;
};

// Shows the picker; the chosen node id, or none when dismissed.
QCoro::Task<std::optional<QString>> showRhythmNodePickerSheet(QWidget* context,
                                                              std::vector<RhythmNodePickerGroup> groups,
                                                              std::optional<QString> selectedId);

}  // namespace quillory::story
