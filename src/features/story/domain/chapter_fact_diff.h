#pragma once
// What changed between the facts of two analysed versions of one chapter.
// Facts are grouped per entity (kind and canonical name) and compared by
// meaning: statement, certainty and importance signals, in any order.

#include "features/story/domain/chapter_fact_snapshot.h"

#include <QStringView>

#include <vector>

namespace quillory::story {

struct ChapterFactDiff {
    std::vector<ChapterFact> added;
    std::vector<ChapterFact> removed;
    std::vector<ChapterFact> changed;

    // False for a blank name and for an entity of that kind in any list.
    bool isEntityUnchanged(QStringView name, ChapterFactKind kind) const;
};

// Previous snapshot first. Snapshots of two chapters: StoryArgumentError
// "Cannot diff snapshots from different chapters.".
ChapterFactDiff diffChapterFacts(const ChapterFactSnapshot& previous, const ChapterFactSnapshot& current);

}  // namespace quillory::story
