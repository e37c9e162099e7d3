#pragma once
// One chapter analysis being mapped: the document, the chapter version it
// was checked against, the lock guard and the transaction every read and
// write of the section rules joins, and the ids created so far. Story lists
// that rules compare against are read once per mapping, since the mapping
// writes none of them.

#include "core/json.h"
#include "data/database/tables.h"
#include "features/ai/application/rhythm_beat_anchor.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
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

private:
    ChapterEvidenceCache& evidence_;
    std::optional<std::vector<database::StoryBlock>> characterBlocks_;
};

}  // namespace quillory::ai
