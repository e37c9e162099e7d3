#pragma once
// The rows of the rhythm workspace's outline: the book, its stages and
// ancillary entries, each stage's beats with the beat's chapters directly
// after it as siblings, and the unassigned chapters (at most 50) in a group
// at the end. Expansion belongs to the view; the model gives each row what
// the view and its delegate need.

#include "features/story/application/rhythm_outline_chapters.h"
#include "features/story/application/rhythm_tree_outline.h"

#include <QAbstractItemModel>

#include <deque>
#include <memory>
#include <vector>

namespace quillory::story {

class RhythmOutlineModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        NodeIdRole = Qt::UserRole + 1,
        // The node's RhythmTreeOutlineLevel, as an int.
        LevelRole,
        // "rhythm-outline-chapter-<id>" on chapter rows, else "rhythm-outline-toggle-<id>".
        ControlKeyRole,
        // A chapter's display number; 0 on other rows.
        DisplayNumberRole,
        // "Ch. {range}" for stages and beats; empty for the book, ancillary entries, chapters and the group.
        RangeLineRole,
        // A chapter whose summary the author did not write.
        GeneratedSummaryRole,
        IsUnassignedGroupRole,
    };

    explicit RhythmOutlineModel(QObject* parent = nullptr);
    ~RhythmOutlineModel() override;

    // New rows for a new outline or new chapters; the view reapplies expansion
    // and selection. Rows that keep their places are changed, not reset.
    void setOutline(std::shared_ptr<const RhythmTreeOutline> outline, RhythmOutlineChapters chapters);

    const RhythmTreeOutline* outline() const { return outline_.get(); }
    const RhythmOutlineChapters& chapters() const { return chapters_; }
    // The node of a row; null for an invalid index.
    const RhythmTreeOutlineNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOfNode(const QString& nodeId) const;
    // The unassigned chapters of the outline, all of them (the group shows at most 50).
    int unassignedCount() const { return unassignedCount_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry {
        const RhythmTreeOutlineNode* node = nullptr;
        int parent = -1;
        int row = 0;
        std::vector<int> children;
    };
    // A beat's chapter rows as one build made them, kept while the chapters,
    // the beat's graph node and the chapters it owns stay the same.
    struct BeatChapters {
        database::StoryGraphNode owner;
        std::vector<int> owned;
        std::shared_ptr<const std::vector<RhythmTreeOutlineNode>> nodes;
    };
    struct Rows {
        std::vector<Entry> entries;
        std::deque<RhythmTreeOutlineNode> built;
        QHash<QString, BeatChapters> beatChapters;
        QHash<QString, int> entryById;
        int unassignedCount = 0;
    };
    // previous: the beats' chapter rows of the last build over the same chapters, or null.
    static Rows buildRows(const std::shared_ptr<const RhythmTreeOutline>& outline, const RhythmOutlineChapters& chapters,
                          const QHash<QString, BeatChapters>* previous);
    static int addEntry(Rows& rows, const RhythmTreeOutlineNode* node, int parent);
    static void addChildren(Rows& rows, const RhythmOutlineChapters& chapters, int entry, int maxDepth,
                            const RhythmChapterOwnership& ownership, const QHash<QString, BeatChapters>* previous);
    void takeRows(std::shared_ptr<const RhythmTreeOutline> outline, RhythmOutlineChapters chapters, Rows rows);
    const Entry* entryAt(const QModelIndex& index) const;

    std::shared_ptr<const RhythmTreeOutline> outline_;
    RhythmOutlineChapters chapters_;
    std::vector<Entry> entries_;
    // The chapter leaves and the group, which the outline does not hold.
    std::deque<RhythmTreeOutlineNode> built_;
    QHash<QString, BeatChapters> beatChapters_;
    QHash<QString, int> entryById_;
    int unassignedCount_ = 0;
};

}  // namespace quillory::story
