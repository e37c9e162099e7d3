/*
 * Copies database rows into domain records and back, field by field. Each function expands its
 * table's column list with the macro below, which relies on the locals being called from and to
 * and on both types using the same field names. A column added to a list is therefore copied here
 * without an edit to these functions.
 */
#include "features/story/data/story_record_mapping.h"

// One assignment per column of the table's column list.
#define QUILLORY_STORY_COPY_COLUMN(field, sql, Type, def, refs) to.field = from.field;

namespace quillory::story {

// The expansion ends each assignment with its own semicolon, so the macro line has none. For a
// column named title it produces "to.title = from.title;".
StoryWorkRecord toRecord(const database::StoryWork& from) {
    StoryWorkRecord to;
    QUILLORY_DB_STORY_WORKS_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

StoryChapterRecord toRecord(const database::StoryChapter& from) {
    StoryChapterRecord to;
    QUILLORY_DB_STORY_CHAPTERS_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

StoryChapterCardRecord toRecord(const database::StoryChapterCard& from) {
    StoryChapterCardRecord to;
    QUILLORY_DB_STORY_CHAPTER_CARDS_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

StoryBlockRecord toRecord(const database::StoryBlock& from) {
    StoryBlockRecord to;
    QUILLORY_DB_STORY_BLOCKS_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

StoryGraphNodeRecord toRecord(const database::StoryGraphNode& from) {
    StoryGraphNodeRecord to;
    QUILLORY_DB_STORY_GRAPH_NODES_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

StoryPublishedRevisionRecord toRecord(const database::StoryPublishedRevision& from) {
    StoryPublishedRevisionRecord to;
    QUILLORY_DB_STORY_PUBLISHED_REVISIONS_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

StoryPublishedUnitRecord toRecord(const database::StoryPublishedUnit& from) {
    StoryPublishedUnitRecord to;
    QUILLORY_DB_STORY_PUBLISHED_UNITS_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

// The way back uses the same column list as toRecord, so a chapter taken to a record and back
// keeps each listed column.
database::StoryChapter toRow(const StoryChapterRecord& from) {
    database::StoryChapter to;
    QUILLORY_DB_STORY_CHAPTERS_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

database::StoryBlock toRow(const StoryBlockRecord& from) {
    database::StoryBlock to;
    QUILLORY_DB_STORY_BLOCKS_COLUMNS(QUILLORY_STORY_COPY_COLUMN)
    return to;
}

}  // namespace quillory::story

// The unity build compiles later files in the same unit.
#undef QUILLORY_STORY_COPY_COLUMN
