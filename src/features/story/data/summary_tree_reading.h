#pragma once
// How the summary operations read a rhythm node's backing block: its chapter
// range and its parent, both forgiving of a payload that is not JSON; and the
// check that a graph is the work's rhythm tree.

#include "features/story/data/rhythm_chapter_allocation.h"

#include <QString>

#include <optional>

namespace quillory::database {
struct StoryBlock;
struct StoryGraph;
}

namespace quillory::story {

// Whole numbers "startChapter" >= 1 and "endChapter" >= start; anything else covers no chapter.
std::optional<RhythmTreeChapterRange> summaryBeatRange(const database::StoryBlock& block);
// "parentBlockId" when it is text; nothing for any other value.
std::optional<QString> summaryParentBlockId(const database::StoryBlock& block);
// Throws StateError(kSummaryForeignTreeMessage) unless graph is a rhythm tree of workId.
void summaryRequireRhythmTree(const database::StoryGraph& graph, const QString& workId);

}  // namespace quillory::story
