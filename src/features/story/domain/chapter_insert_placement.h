#pragma once
// Where a new chapter goes in its work: a preface before every chapter, an
// appendix after every chapter, a body chapter before the first appendix or
// last. A work keeps at most one preface and one appendix.

#include "features/story/domain/nouvra_chapter_kind.h"

#include <vector>

namespace quillory::story {

struct ChapterPlacementRow {
    qint64 sortOrder = 0;
    // Read from the stored kind text once; one that is not known counts as a body chapter.
    library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter;
};

enum class RhythmRangeFollowUp { None, Insert, Append };

struct ChapterInsertPlacement {
    qint64 sortOrder = 0;
    // Chapters at or after sortOrder exist and move up by one first (never
    // for an appendix, which goes after all of them).
    bool shiftsLaterChapters = false;
    // What the rhythm tree's ranges need afterwards (body chapters only).
    RhythmRangeFollowUp rhythm = RhythmRangeFollowUp::None;

    // The rhythm tree counts chapters by storage number.
    qint64 storageNumber() const { return sortOrder + 1; }
};

// `rows` are the work's chapters ordered by sort order ascending. A second
// preface or appendix: StateError "duplicate_preface_chapter" or
// "duplicate_appendix_chapter".
ChapterInsertPlacement placeNewChapter(const std::vector<ChapterPlacementRow>& rows, library::NouvraChapterKind kind);

}  // namespace quillory::story
