/*
 * Picks the sort order for a new chapter and tells the caller what must follow: whether existing
 * rows have to move up, and how the rhythm ranges are affected. It only computes; the rows are not
 * altered. The duplicate check runs first, so a refused kind throws before any place is worked
 * out.
 */
#include "features/story/domain/chapter_insert_placement.h"

#include "core/app_error.h"

#include <algorithm>

namespace quillory::story {
namespace {

using library::NouvraChapterKind;

void refuseDuplicate(const std::vector<ChapterPlacementRow>& rows, NouvraChapterKind kind) {
    if (kind == NouvraChapterKind::Chapter) {
        return;
    }
    const bool taken =
        std::ranges::any_of(rows, [kind](const ChapterPlacementRow& row) { return row.kind == kind; });
    if (taken) {
        throw StateError(kind == NouvraChapterKind::Preface ? QStringLiteral("duplicate_preface_chapter")
                                                            : QStringLiteral("duplicate_appendix_chapter"));
    }
}

// Needs at least one row, since it may read the last one; placeNewChapter handles the empty list
// before calling. With body rows at 0 and 1 and an appendix at 2 it gives 2, the appendix's own
// place; without the appendix it gives 2 as one past the end.
qint64 bodyInsertSortOrder(const std::vector<ChapterPlacementRow>& rows) {
    const auto appendix = std::ranges::find_if(
        rows, [](const ChapterPlacementRow& row) { return row.kind == NouvraChapterKind::Appendix; });
    return appendix != rows.end() ? appendix->sortOrder : rows.back().sortOrder + 1;
}

}  // namespace

ChapterInsertPlacement placeNewChapter(const std::vector<ChapterPlacementRow>& rows, NouvraChapterKind kind) {
    refuseDuplicate(rows, kind);
    ChapterInsertPlacement placement;
    if (rows.empty()) {
        placement.sortOrder = 0;
    } else if (kind == NouvraChapterKind::Appendix) {
        placement.sortOrder = rows.back().sortOrder + 1;
    } else if (kind == NouvraChapterKind::Preface) {
        // Takes over the first row's place, so the shift flag below always comes out true for a
        // preface in a work with chapters.
        placement.sortOrder = rows.front().sortOrder;
    } else {
        placement.sortOrder = bodyInsertSortOrder(rows);
    }
    // The rows are in order, so the last one has the highest place.
    placement.shiftsLaterChapters = !rows.empty() && rows.back().sortOrder >= placement.sortOrder;
    if (kind == NouvraChapterKind::Chapter) {
        placement.rhythm =
            placement.shiftsLaterChapters ? RhythmRangeFollowUp::Insert : RhythmRangeFollowUp::Append;
    }
    return placement;
}

}  // namespace quillory::story
