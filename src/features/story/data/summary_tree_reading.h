#pragma once
// How the summary operations read a rhythm node's backing block: its chapter
// range and its parent, both forgiving of a payload that is not JSON.

#include "features/story/data/rhythm_chapter_allocation.h"

#include <QString>

#include <optional>

namespace quillory::database {
struct StoryBlock;
}

namespace quillory::story {

// Whole numbers "startChapter" >= 1 and "endChapter" >= start; anything else covers no chapter.
std::optional<RhythmTreeChapterRange> summaryBeatRange(const database::StoryBlock& block);
// "parentBlockId" when it is text; nothing for any other value.
std::optional<QString> summaryParentBlockId(const database::StoryBlock& block);

}  // namespace quillory::story
