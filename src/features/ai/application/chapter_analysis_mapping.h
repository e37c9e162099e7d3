#pragma once
// One chapter analysis being mapped: the document, the chapter version it
// was checked against, the lock guard and the transaction every read and
// write of the section rules joins, and the ids created so far. Story lists
// that rules compare against are read once per mapping, since the mapping
// writes none of them.

#include "core/json.h"
#include "data/database/tables.h"
#include "features/ai/application/rhythm_beat_anchor.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/chapter_fact_snapshot.h"
#include "features/story/domain/foreshadowing_entry.h"
#include "features/story/domain/world_entry_category.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace quillory::database {
class Transaction;
}

namespace quillory::story {
class ChapterSourceLockGuard;
class StoryRepository;
}  // namespace quillory::story

namespace quillory::ai {

class ChapterEvidenceCache;

class ChapterAnalysisMapping {
public:
    ChapterAnalysisMapping(story::StoryRepository& repository, const story::ChapterSourceLockGuard& guard,
                           database::Transaction& tx, ChapterEvidenceCache& evidence,
                           const json::Json& document);

    story::StoryRepository& repository;
    const story::ChapterSourceLockGuard& guard;
    database::Transaction& tx;
    const json::Json& document;
    QString workId;
    QString chapterId;
    QString prompt;
    // The chapter's trimmed content hash and stored text.
    QString sourceHash;
    QString chapterText;
    std::optional<RhythmBeatAnchor> anchor;
    // In creation order.
    QStringList suggestionIds;

    // The quote located in the chapter, or nothing.
    std::optional<story::StoryEvidenceRef> findEvidence(const QString& quote) const;
    // The facts of the whole document for this chapter version.
    story::ChapterFactSnapshot collectFacts() const;
    // {"prompt": the prompt text, "subType": subType}.
    json::Json promptMap(const char* subType) const;
    // Stores one proposed suggestion of this chapter version and records its id.
    QCoro::Task<void> propose(QString kind, QString targetType, std::optional<QString> targetId,
                              json::Json prompt, json::Json payload);
    // The work's character blocks.
    QCoro::Task<const std::vector<database::StoryBlock>*> characterBlocks();
    // The work's one graph of kind "bond" with its nodes; nullptr with none
    // or several.
    QCoro::Task<const story::StoryGraphBundle*> bondGraph();
    // The work's blocks of the kind, oldest first.
    QCoro::Task<const std::vector<database::StoryBlock>*> worldRuleBlocks();
    QCoro::Task<const std::vector<database::StoryBlock>*> foreshadowingBlocks();
    // The foreshadowing blocks read as entries, in the same order.
    QCoro::Task<const std::vector<story::ForeshadowingEntry>*> foreshadowingEntries();
    // The graph nodes linked to the chapter.
    QCoro::Task<const std::vector<database::StoryGraphNode>*> linkedNodes();
    // The trimmed labels of the "world_rule" nodes of the category in the
    // work's world graphs. A node payload that is not JSON fails.
    QCoro::Task<const std::set<QString>*> worldEntryLabels(story::WorldEntryCategory category);

private:
    QCoro::Task<const std::vector<database::StoryBlock>*> blocksOfKind(
        std::optional<std::vector<database::StoryBlock>>& cache, QString kind);

    ChapterEvidenceCache& evidence_;
    std::optional<std::vector<database::StoryBlock>> characterBlocks_;
    std::optional<std::optional<story::StoryGraphBundle>> bondGraph_;
    std::optional<std::vector<database::StoryBlock>> worldRuleBlocks_;
    std::optional<std::vector<database::StoryBlock>> foreshadowingBlocks_;
    std::optional<std::vector<story::ForeshadowingEntry>> foreshadowingEntries_;
    std::optional<std::vector<database::StoryGraphNode>> linkedNodes_;
    // The "world_rule" nodes of every world graph, with their categories.
    std::optional<std::vector<std::pair<story::WorldEntryCategory, QString>>> worldEntries_;
    std::map<story::WorldEntryCategory, std::set<QString>> worldEntryLabels_;
};

}  // namespace quillory::ai
