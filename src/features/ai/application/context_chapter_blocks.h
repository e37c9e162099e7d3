#pragma once
// The texts of the blocks about the work and the chapter's surroundings,
// built from records already read: the work, the current chapter and its
// text, the chapters before it, the next chapter, the outline constraints,
// and in analysis mode the linked outline nodes and open foreshadowing.
// Chapter numbers are sort order + 1.

#include "data/database/tables.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/domain/writing_output_language.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::story {
struct ForeshadowingEntry;
}

namespace quillory::ai {

// Each block's frame words are in `language`, the book's.
ContextBlock workInfoBlock(const database::StoryWork& work,
                           WritingOutputLanguage language = WritingOutputLanguage::chinese);
ContextBlock currentChapterBlock(const database::StoryChapter& chapter,
                                 WritingOutputLanguage language = WritingOutputLanguage::chinese);
// The cleaned text cut at 12,000; "（本章正文为空）" when it is blank.
ContextBlock currentChapterFulltextBlock(const database::StoryChapter& chapter,
                                         const std::optional<QString>& markdown, int count,
                                         WritingOutputLanguage language = WritingOutputLanguage::chinese);

// An outline beat linked to the chapter, with its block.
struct OutlineTargetLine {
    QString nodeId;
    QString blockId;
    qint64 revision = 0;
    QString label;
    QString summary;
};
ContextBlock outlineTargetsBlock(const std::vector<OutlineTargetLine>& targets,
                                 WritingOutputLanguage language = WritingOutputLanguage::chinese);

// The first 12 planted entries of the work's entries (newest first).
ContextBlock unresolvedForeshadowingBlock(const std::vector<story::ForeshadowingEntry>& entries,
                                          WritingOutputLanguage language = WritingOutputLanguage::chinese);

// At most `count` of the chapters that stand before the current one in the
// work's list, the nearest ones, oldest first; none when it is not listed.
std::vector<database::StoryChapter> previousChapters(const std::vector<database::StoryChapter>& chapters,
                                                     const QString& chapterId, int count);
ContextBlock chapterSummariesBlock(const std::vector<database::StoryChapter>& previous,
                                   WritingOutputLanguage language = WritingOutputLanguage::chinese);

struct ChapterCleanedText {
    database::StoryChapter chapter;
    QString cleanedText;
};
ContextBlock chapterFulltextBlock(const std::vector<ChapterCleanedText>& previous,
                                  WritingOutputLanguage language = WritingOutputLanguage::chinese);

// The chapter of the same kind with the greatest sort order below the
// current one's (direction -1) or the smallest above it (+1); null when none.
const database::StoryChapter* sameKindNeighbour(const std::vector<database::StoryChapter>& chapters,
                                                const database::StoryChapter& current, int direction);
// The last 1,500 characters of the trimmed, cleaned text; the empty block
// when that is empty.
ContextBlock prevChapterTailBlock(const database::StoryChapter& previous,
                                  const std::optional<QString>& markdown,
                                  WritingOutputLanguage language = WritingOutputLanguage::chinese);
// The empty block when the trimmed summary is empty.
ContextBlock nextChapterSummaryBlock(const database::StoryChapter& next,
                                     WritingOutputLanguage language = WritingOutputLanguage::chinese);

// From the chapter's outline suggestions, newest first: those not rejected,
// made for the chapter's content hash (any, when it has none), with a
// prompt and a node id; at most `count`, written oldest first.
ContextBlock chapterPromptBlock(const std::optional<QString>& contentHash,
                                const std::vector<database::StorySuggestion>& outlineSuggestions, int count,
                                WritingOutputLanguage language = WritingOutputLanguage::chinese);

}  // namespace quillory::ai
