/*
 * Expands each column list of tables.h into the function bodies its declarations promise, then
 * gathers the table descriptions in one registry. Reading runs from a result row through
 * readColumn() into a record; writing runs from a record or companion through toSql() into SQL
 * values, and the JSON and log forms are built from those same values. Each description is a
 * function-local static, built on the first call of its table() and shared from then on. Column
 * order ties this together, since values, slots and descriptions are matched by position.
 */
#include "data/database/tables.h"

#include <nlohmann/json.hpp>

namespace quillory::database {

// The string before the column list is the primary key's SQL name, not its field name:
// StoryWorkCover passes "work_id", whose field is workId. The index in columnValues() also
// advances past absent slots, so a companion with only valueJson set yields a single pair with
// index 1, still the column's place in the description.
QUILLORY_DB_DEFINE_TABLE(AppSettingsEntry, AppSettingsEntriesCompanion, "app_settings_entries", "key",
                         QUILLORY_DB_APP_SETTINGS_ENTRIES_COLUMNS)
QUILLORY_DB_DEFINE_READ_ONLY_TABLE(SyncQueueEntry, "sync_queue_entries", "id",
                                   QUILLORY_DB_SYNC_QUEUE_ENTRIES_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryWork, StoryWorksCompanion, "story_works", "id", QUILLORY_DB_STORY_WORKS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryWorkCover, StoryWorkCoversCompanion, "story_work_covers", "work_id",
                         QUILLORY_DB_STORY_WORK_COVERS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryChapter, StoryChaptersCompanion, "story_chapters", "id",
                         QUILLORY_DB_STORY_CHAPTERS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryChapterCard, StoryChapterCardsCompanion, "story_chapter_cards", "chapter_id",
                         QUILLORY_DB_STORY_CHAPTER_CARDS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryBlock, StoryBlocksCompanion, "story_blocks", "id",
                         QUILLORY_DB_STORY_BLOCKS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryGraph, StoryGraphsCompanion, "story_graphs", "id",
                         QUILLORY_DB_STORY_GRAPHS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryGraphNode, StoryGraphNodesCompanion, "story_graph_nodes", "id",
                         QUILLORY_DB_STORY_GRAPH_NODES_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryGraphEdge, StoryGraphEdgesCompanion, "story_graph_edges", "id",
                         QUILLORY_DB_STORY_GRAPH_EDGES_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryProjection, StoryProjectionsCompanion, "story_projections", "id",
                         QUILLORY_DB_STORY_PROJECTIONS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StorySuggestion, StorySuggestionsCompanion, "story_suggestions", "id",
                         QUILLORY_DB_STORY_SUGGESTIONS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(AiAnalysisRun, AiAnalysisRunsCompanion, "ai_analysis_runs", "id",
                         QUILLORY_DB_AI_ANALYSIS_RUNS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(AiAnalysisRunItem, AiAnalysisRunItemsCompanion, "ai_analysis_run_items", "id",
                         QUILLORY_DB_AI_ANALYSIS_RUN_ITEMS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryContentSnapshot, StoryContentSnapshotsCompanion, "story_content_snapshots",
                         "id", QUILLORY_DB_STORY_CONTENT_SNAPSHOTS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryPublishedWork, StoryPublishedWorksCompanion, "story_published_works", "id",
                         QUILLORY_DB_STORY_PUBLISHED_WORKS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryPublishedRevision, StoryPublishedRevisionsCompanion,
                         "story_published_revisions", "id", QUILLORY_DB_STORY_PUBLISHED_REVISIONS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(StoryPublishedUnit, StoryPublishedUnitsCompanion, "story_published_units", "id",
                         QUILLORY_DB_STORY_PUBLISHED_UNITS_COLUMNS)
QUILLORY_DB_DEFINE_READ_ONLY_TABLE(StoryPublishedAsset, "story_published_assets", "id",
                                   QUILLORY_DB_STORY_PUBLISHED_ASSETS_COLUMNS)
QUILLORY_DB_DEFINE_TABLE(ReaderAnnotationRow, ReaderAnnotationRowsCompanion, "reader_annotations", "key",
                         QUILLORY_DB_READER_ANNOTATIONS_COLUMNS)

const std::vector<const TableInfo*>& allTables() {
    // Referenced tables stand before those that refer to them, such as story_works before
    // story_chapters and story_graph_nodes before story_graph_edges; a new table has to be placed
    // by the same rule. The pointers stay valid for the whole run because each table() returns a
    // reference to a static. The list is kept by hand: a table defined above but not entered here
    // still compiles and is simply absent from it.
    static const std::vector<const TableInfo*> tables{
        &AppSettingsEntry::table(),
        &SyncQueueEntry::table(),
        &StoryWork::table(),
        &StoryWorkCover::table(),
        &StoryChapter::table(),
        &StoryChapterCard::table(),
        &StoryBlock::table(),
        &StoryGraph::table(),
        &StoryGraphNode::table(),
        &StoryGraphEdge::table(),
        &StoryProjection::table(),
        &StorySuggestion::table(),
        &AiAnalysisRun::table(),
        &AiAnalysisRunItem::table(),
        &StoryContentSnapshot::table(),
        &StoryPublishedWork::table(),
        &StoryPublishedRevision::table(),
        &StoryPublishedUnit::table(),
        &StoryPublishedAsset::table(),
        &ReaderAnnotationRow::table(),
    };
    return tables;
}

}  // namespace quillory::database
