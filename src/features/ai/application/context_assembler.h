#pragma once
// The context blocks of one AI request about a chapter: built from the story
// data in a fixed order under the action's block configuration, placeholders
// removed in analysis mode, ordered by priority and cut to the token budget
// by dropping whole optional blocks. Stateless; each call reads afresh and
// stores one new chapter projection.
//
//     ContextAssembler assembler(repository);
//     const AssembledContext context = co_await assembler.assembleWithReport(workId, chapterId, config);

#include "features/ai/domain/context_block.h"
#include "features/ai/domain/continue_prompt_config.h"
#include "features/ai/domain/writing_output_language.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::database {
struct StoryBlock;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

struct FilteredContext;
struct RhythmNeighbourEntry;

class ContextAssembler {
public:
    // The blocks' frame words are written in `language`, the book's.
    explicit ContextAssembler(story::StoryRepository& repository,
                              WritingOutputLanguage language = WritingOutputLanguage::chinese)
        : repository_(repository), language_(language) {}

    // Fails with the error of the character filter, the world flags, the
    // outline targets, the relationship graph, the profile read for marked
    // names or a malformed projection node list; the other builders turn
    // their failures into empty or failure blocks.
    QCoro::Task<AssembledContext> assembleWithReport(QString workId, QString chapterId, ContinuePromptConfig config,
                                                     bool analysisMode = false);

    // The chapter's first 12 linked outline beats with their blocks.
    QCoro::Task<ContextBlock> existingOutlineTargets(QString chapterId);

private:
    struct ChapterMarks;

    QCoro::Task<std::optional<nlohmann::ordered_json>> chapterProjection(QString chapterId);
    QCoro::Task<ChapterMarks> chapterMarks(QString chapterId);
    QCoro::Task<nlohmann::ordered_json> worldCategoryFlags(QString workId);

    QCoro::Task<ContextBlock> workInfo(QString workId);
    QCoro::Task<ContextBlock> currentChapter(QString chapterId);
    QCoro::Task<ContextBlock> currentChapterFulltext(QString chapterId, ContextBlockConfig config);
    QCoro::Task<ContextBlock> unresolvedForeshadowing(QString workId);
    QCoro::Task<ContextBlock> chapterSummaries(QString workId, QString chapterId, ContextBlockConfig config);
    QCoro::Task<ContextBlock> chapterFulltext(QString workId, QString chapterId, ContextBlockConfig config);
    QCoro::Task<ContextBlock> prevChapterTail(QString workId, QString chapterId);
    QCoro::Task<ContextBlock> nextChapterSummary(QString workId, QString chapterId);
    QCoro::Task<ContextBlock> chapterPrompt(QString chapterId, ContextBlockConfig config);
    QCoro::Task<ContextBlock> characters(QString workId, const FilteredContext& filtered, ContextBlockConfig config,
                                         QStringList markedNames);
    QCoro::Task<ContextBlock> rhythm(QString chapterId, const nlohmann::ordered_json& projection,
                                     ContextBlockConfig config, bool withNeighbours);
    // The trimmed summaries of the blocks of the chapter's linked nodes, by
    // node id; a failing read ends the collection.
    QCoro::Task<QHash<QString, QString>> rhythmSummaries(QString chapterId);
    // The beats of the chapters just before and after, none of `excluded`;
    // a failing read ends the search.
    QCoro::Task<std::vector<RhythmNeighbourEntry>> neighborRhythmEntries(QString chapterId, QSet<QString> excluded);
    QCoro::Task<ContextBlock> bondForChapter(QString workId, QString chapterId, ContextBlockConfig config);
    QCoro::Task<ContextBlock> faction(QString workId, const FilteredContext& filtered, ContextBlockConfig config);
    QCoro::Task<ContextBlock> worldRule(QString workId, QString chapterId, std::optional<QString> cleanedText,
                                        QString contextText, ContextBlockConfig config, bool analysisMode,
                                        QStringList tags);
    QCoro::Task<ContextBlock> writingNorms(QString workId, ContextBlockConfig config);
    // The work's story blocks of the kinds of `clauses`, oldest first.
    QCoro::Task<std::vector<database::StoryBlock>> storyBlocks(const QString& clauses, QString workId);

    story::StoryRepository& repository_;
    WritingOutputLanguage language_;
};

}  // namespace quillory::ai
