#pragma once
// The read model of a work's rhythm tree: the book, its stages, their beats
// and the preface and appendix markers, built from rows already loaded (the
// graph bundle, the graph's blocks, the work row and the chapter numbering).
// It never touches storage; screens rebuild it when the rows change. Ranges
// are storage numbers (sort order + 1); labels show display numbers.

#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/domain/chapter_numbering.h"
#include "features/story/domain/rhythm_tree_schema.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {

struct StoryGraphBundle;

// The members of rhythm block payloads that place a node, kept across the
// outline builds of one flow: a payload whose text is unchanged since the
// last build is not scanned again (a book's payloads carry megabytes of
// stored facts).
class RhythmPlacementCache {
public:
    // Each block's placing members, in the blocks' order; keeps only these blocks.
    std::vector<json::Json> decode(const std::vector<database::StoryBlock>& blocks);

private:
    struct Entry {
        QString text;
        json::Json members;
    };
    QHash<QString, Entry> entries_;
};

enum class RhythmTreeOutlineLevel { book, stage, beat, chapter, ancillary };

// book 0, stage and ancillary 1, beat 2, chapter 3.
int rhythmTreeOutlineDepth(RhythmTreeOutlineLevel level);

struct RhythmTreeOutlineNode {
    database::StoryGraphNode graphNode;
    std::optional<QString> blockId;
    RhythmTreeOutlineLevel level = RhythmTreeOutlineLevel::beat;
    QString title;
    QString summary;
    QString content;
    int startChapter = 1;
    int endChapter = 1;
    qint64 plannedWordCount = 0;
    int order = 0;
    std::optional<QString> parentId;
    std::vector<RhythmTreeOutlineNode> children;
    std::optional<QString> syntheticId;
    std::optional<QString> chapterId;
    int chapterNumber = 0;
    std::optional<QString> chapterSummarySource;
    // Shared by every node of one outline; absent: labels show storage numbers.
    std::shared_ptr<const ChapterNumbering> numbering;
    std::optional<QString> ancillaryKind;

    // syntheticId when present, else the graph node's id.
    QString id() const;
    bool isPlaceholder() const { return id() == kRhythmPlaceholderBookNodeId; }
    bool hasChildren() const { return !children.empty(); }
    // A stage with children spans its children; any other node its own range.
    int displayStartChapter() const;
    int displayEndChapter() const;
    // "5" or "5-9": display numbers when the numbering has body chapters in
    // the range, else the storage numbers.
    QString chapterRangeLabel() const;
    RhythmTreeOutlineNode copyWith(const QString& summary,
                                   const std::optional<QString>& title = std::nullopt) const;
};

class RhythmTreeOutline {
public:
    // Fails with StoryPayloadTypeError, naming the key, for a payload value
    // of the wrong JSON type; unreadable payloads count as empty. placements,
    // when given, serves the block payloads already read.
    static RhythmTreeOutline fromData(const std::vector<database::StoryBlock>& blocks,
                                      const StoryGraphBundle& bundle, const database::StoryWork& work,
                                      std::shared_ptr<const ChapterNumbering> numbering = nullptr,
                                      RhythmPlacementCache* placements = nullptr);

    // Derived nodes for preface and appendix chapters not covered yet; the
    // same outline when there is nothing to add.
    RhythmTreeOutline withDerivedAncillary(const std::vector<database::StoryChapter>& chapters) const;

    // Root down to the node, both included; empty for an unknown id.
    std::vector<const RhythmTreeOutlineNode*> pathTo(const QString& nodeId) const;
    // Pre-order; children only below maxDepth and when not collapsed.
    std::vector<const RhythmTreeOutlineNode*> flatten(const QSet<QString>& collapsed, int maxDepth) const;

    const RhythmTreeOutlineNode& root() const { return *root_; }
    // Every node reachable from the root, by id.
    const RhythmTreeOutlineNode* node(const QString& id) const { return nodesById_.value(id); }
    const QHash<QString, const RhythmTreeOutlineNode*>& nodesById() const { return nodesById_; }
    qsizetype nodeCount() const { return nodesById_.size(); }

private:
    std::shared_ptr<const RhythmTreeOutlineNode> root_;
    // Points into root_ (and, after a derivation, the previous root), which the outline keeps.
    QHash<QString, const RhythmTreeOutlineNode*> nodesById_;
    std::vector<std::shared_ptr<const RhythmTreeOutlineNode>> keptRoots_;
};

}  // namespace quillory::story
