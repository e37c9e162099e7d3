#pragma once
// The work's chapters as the rhythm workspace shows them against its
// outline: each body chapter under the first beat (depth first) whose range
// holds its storage number, the others unassigned; the chapter nodes built
// for them; and the outline's expand and collapse rules.

#include "data/database/tables.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/chapter_numbering.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quillory::story {

inline const QString kRhythmUnassignedChaptersId = QStringLiteral("rhythm-unassigned-chapters");
inline constexpr int kRhythmUnassignedChapterLimit = 50;

class RhythmOutlineChapters {
public:
    RhythmOutlineChapters() = default;
    // Every chapter of the work in sort order.
    explicit RhythmOutlineChapters(std::vector<database::StoryChapter> chapters);

    const std::vector<database::StoryChapter>& all() const { return *all_; }
    // Kind "chapter", in the given order.
    const std::vector<database::StoryChapter>& body() const { return *body_; }
    const std::shared_ptr<const ChapterNumbering>& numbering() const { return numbering_; }
    const database::StoryChapter* bodyChapter(const QString& id) const;

    // The leaf of a chapter under its owner (a beat, or the book for an unassigned chapter).
    RhythmTreeOutlineNode chapterNode(const database::StoryChapter& chapter, const RhythmTreeOutlineNode& owner) const;

private:
    // Shared and never changed: the workspace, its map and its outline panel
    // each hold a copy, rebuilt on every edit.
    std::shared_ptr<const std::vector<database::StoryChapter>> all_ =
        std::make_shared<const std::vector<database::StoryChapter>>();
    std::shared_ptr<const std::vector<database::StoryChapter>> body_ = all_;
    std::shared_ptr<const ChapterNumbering> numbering_ = std::make_shared<const ChapterNumbering>();
};

// Which body chapters each beat owns, and which no beat owns, for one outline.
struct RhythmChapterOwnership {
    // Indices into the body chapters, in their order, by beat id.
    QHash<QString, std::vector<int>> byBeat;
    // Indices of the unowned body chapters, by sort order.
    std::vector<int> unassigned;

    static RhythmChapterOwnership of(const RhythmTreeOutline& outline, const RhythmOutlineChapters& chapters);
};

// "Unassigned chapters", or its truncated form above the limit.
QString rhythmUnassignedChaptersTitle(int count);
// The unassigned group: a stage-level node on the book's graph node, with no range.
RhythmTreeOutlineNode rhythmUnassignedGroup(const RhythmTreeOutlineNode& book, int count);

// The stages that have children, depth first: collapsed on a fresh outline.
QStringList rhythmDefaultCollapsedNodeIds(const RhythmTreeOutlineNode& root);
// The collapsed ids after expanding one entry. With single-expand on, a
// stage-level entry (the unassigned group included) collapses every stage of
// the outline.
QStringList rhythmExpandedNodeIds(QStringList collapsed, const RhythmTreeOutlineNode& node, bool singleExpandStage,
                                  const RhythmTreeOutline& outline);
// The outline row's fixed height at a text scale.
int rhythmOutlineRowExtent(RhythmTreeOutlineLevel level, double textScale);

}  // namespace quillory::story
