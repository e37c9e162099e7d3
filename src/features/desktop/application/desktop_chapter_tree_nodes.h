#pragma once
// The rows of a work's desktop chapter tree, pure: the flat chapter list,
// the story outline built over the work's rhythm tree (book, stages, beats,
// their chapters, and groups for what has no place), the search filter and
// the flattening into visible rows with their depths.

#include "data/database/tables.h"
#include "features/story/domain/nouvra_chapter.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::story {
struct StoryGraphBundle;
}

namespace quillory::desktop {

enum class DesktopChapterTreeView { chapters, outline };

struct DesktopTreeNode {
    QString id;
    QString title;
    // "book", "stage", "beat", "group" or "chapter".
    QString kind;
    QString subtitle;
    std::optional<QString> chapterId;
    // A body chapter's display number; none for prefaces, appendices and other nodes.
    std::optional<int> chapterNumber;
    std::optional<qint64> wordCount;
    std::vector<DesktopTreeNode> children;

    bool isExpandable() const { return !children.empty(); }
    friend bool operator==(const DesktopTreeNode&, const DesktopTreeNode&) = default;
};

struct DesktopVisibleTreeRow {
    const DesktopTreeNode* node = nullptr;
    int depth = 0;
};

// The outline's inputs as one load produced them; bundle absent without a
// rhythm graph or after a failed load.
struct DesktopOutlineInputs {
    const database::StoryWork* work = nullptr;
    const story::StoryGraphBundle* bundle = nullptr;
    const std::vector<database::StoryBlock>* blocks = nullptr;
};

// Every chapter as a numbered top-level row; numbers keep with the chapter whatever the order.
std::vector<DesktopTreeNode> buildDesktopChapterListNodes(const std::vector<library::NouvraChapter>& chapters,
                                                          bool descending, bool english);
// The outline: a single book node. Fails as RhythmTreeOutline::fromData does.
std::vector<DesktopTreeNode> buildDesktopOutlineNodes(const std::vector<library::NouvraChapter>& chapters,
                                                      const DesktopOutlineInputs& outline, bool english);
// Nodes whose title or subtitle holds the trimmed, lower-cased query, with their matching descendants.
std::vector<DesktopTreeNode> filterDesktopTree(const std::vector<DesktopTreeNode>& nodes, const QString& query);
// Depth-first rows; children of collapsed nodes only while searching. The rows point into nodes.
std::vector<DesktopVisibleTreeRow> flattenDesktopTree(const std::vector<DesktopTreeNode>& nodes,
                                                      const QSet<QString>& collapsed, bool searching);
// The same set of rows, whatever their order and repetitions.
template <class Row>
bool desktopGraphSnapshotMatches(const std::vector<Row>& snapshot, const std::vector<Row>& current);
extern template bool desktopGraphSnapshotMatches(const std::vector<database::StoryGraphNode>&,
                                                 const std::vector<database::StoryGraphNode>&);
extern template bool desktopGraphSnapshotMatches(const std::vector<database::StoryGraphEdge>&,
                                                 const std::vector<database::StoryGraphEdge>&);
extern template bool desktopGraphSnapshotMatches(const std::vector<database::StoryBlock>&,
                                                 const std::vector<database::StoryBlock>&);

// Ids of the nodes above the chapter, top-level first, that must be expanded
// to show it; none when no node holds the chapter.
std::optional<std::vector<QString>> desktopActivePath(const std::vector<DesktopTreeNode>& nodes,
                                                      const QString& chapterId);
// Scroll offset of the row at index, computed since rows have fixed heights:
// 33 px a row, the outline's first (book) row taking 39. Not clamped.
int desktopActiveRowOffset(int index, DesktopChapterTreeView view);

}  // namespace quillory::desktop
