/*
 * Gives each table a list macro that its declaration macro expands into record fields and, for a
 * writable table, companion slots; the same list is expanded again where the functions are
 * defined, so one edited line changes them all together. To read, mapResultColumns() finds each
 * column's place in a result and fromSql() fills the record from those places. To write, a
 * companion is filled slot by slot or by fromRow(), and columnValues() returns just the slots that
 * were set. Nullable columns declare no reference, so a link such as story_blocks.chapter_id shows
 * only in its name.
 */
#pragma once
// The 20 tables of the local database, each declared once as a column list:
// X(field, "sql_name", Type, default literal, references). From that list come
// the row record (a plain struct, fields in column order), the value set for
// writes (a "...Companion" whose slots are absent unless given; build it with
// designated initializers), the table description with its CREATE TABLE
// statement, the row's JSON and text forms and equality.
//
// Conventions every table follows: a NOT NULL column without a default is
// required on insert; ids are TEXT given by the writer; times are INTEGER
// milliseconds since the epoch; "_json" columns hold compact JSON text. The
// only declared cascade, story_chapter_cards.chapter_id, is carried out by
// AppDatabase::deleteWhere (foreign-key enforcement stays off).
// sync_queue_entries and story_published_assets are never written and so
// have no value set.

#include "data/database/table_schema.h"

namespace quillory::database {

// app_settings_entries: primary key key
#define QUILLORY_DB_APP_SETTINGS_ENTRIES_COLUMNS(X)    \
    X(key, "key", Text, nullptr, nullptr)              \
    X(valueJson, "value_json", Text, nullptr, nullptr) \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

// The record's fields are value-initialized: a fresh AppSettingsEntry holds two empty strings and
// 0, not database defaults. Its three columns are NOT NULL without a default, so
// requiredOnInsert() is true for each and an insert has to set every slot. Where a default exists
// the difference matters: story_works.status declares 'draft', with the inner quotes as part of
// the SQL literal, but a fresh StoryWork has an empty status. fromRow() marks that empty text as
// present, so it is written as given; only an absent slot leaves room for 'draft'.
QUILLORY_DB_DECLARE_TABLE(AppSettingsEntry, AppSettingsEntriesCompanion,
                          QUILLORY_DB_APP_SETTINGS_ENTRIES_COLUMNS)

// sync_queue_entries: primary key id
#define QUILLORY_DB_SYNC_QUEUE_ENTRIES_COLUMNS(X)          \
    X(id, "id", Text, nullptr, nullptr)                    \
    X(entityType, "entity_type", Text, nullptr, nullptr)   \
    X(entityId, "entity_id", Text, nullptr, nullptr)       \
    X(action, "action", Text, nullptr, nullptr)            \
    X(payloadJson, "payload_json", Text, nullptr, nullptr) \
    X(createdAt, "created_at", Integer, nullptr, nullptr)  \
    X(processedAt, "processed_at", NullableInteger, nullptr, nullptr)

QUILLORY_DB_DECLARE_READ_ONLY_TABLE(SyncQueueEntry, QUILLORY_DB_SYNC_QUEUE_ENTRIES_COLUMNS)

// story_works: primary key id
#define QUILLORY_DB_STORY_WORKS_COLUMNS(X)                                                    \
    X(id, "id", Text, nullptr, nullptr)                                                       \
    X(title, "title", Text, nullptr, nullptr)                                                 \
    X(author, "author", Text, "''", nullptr)                                                  \
    X(subtitle, "subtitle", Text, "''", nullptr)                                              \
    X(summary, "summary", Text, "''", nullptr)                                                \
    X(coverUri, "cover_uri", NullableText, nullptr, nullptr)                                  \
    X(status, "status", Text, "'draft'", nullptr)                                             \
    X(primaryGenre, "primary_genre", Text, "''", nullptr)                                     \
    X(tagsJson, "tags_json", Text, "'[]'", nullptr)                                           \
    X(wordCount, "word_count", Integer, "0", nullptr)                                         \
    X(chapterCount, "chapter_count", Integer, "0", nullptr)                                   \
    X(plannedWordCount, "planned_word_count", NullableInteger, nullptr, nullptr)              \
    X(plannedWordsPerChapter, "planned_words_per_chapter", NullableInteger, nullptr, nullptr) \
    X(plannedChapterCount, "planned_chapter_count", NullableInteger, nullptr, nullptr)        \
    X(revision, "revision", Integer, "1", nullptr)                                            \
    X(lastOpenedAt, "last_opened_at", NullableInteger, nullptr, nullptr)                      \
    X(sourceType, "source_type", Text, "'user'", nullptr)                                     \
    X(createdAt, "created_at", Integer, nullptr, nullptr)                                     \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryWork, StoryWorksCompanion, QUILLORY_DB_STORY_WORKS_COLUMNS)

// story_work_covers: primary key work_id
#define QUILLORY_DB_STORY_WORK_COVERS_COLUMNS(X)                       \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)") \
    X(coverId, "cover_id", Text, nullptr, nullptr)                     \
    X(designPath, "design_path", NullableText, nullptr, nullptr)       \
    X(imagePath, "image_path", NullableText, nullptr, nullptr)         \
    X(thumbnailPath, "thumbnail_path", NullableText, nullptr, nullptr) \
    X(storageType, "storage_type", Text, "'local'", nullptr)           \
    X(metadataJson, "metadata_json", Text, "'{}'", nullptr)            \
    X(createdAt, "created_at", Integer, nullptr, nullptr)              \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryWorkCover, StoryWorkCoversCompanion, QUILLORY_DB_STORY_WORK_COVERS_COLUMNS)

// story_chapters: primary key id
#define QUILLORY_DB_STORY_CHAPTERS_COLUMNS(X)                                    \
    X(id, "id", Text, nullptr, nullptr)                                          \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)")           \
    X(parentId, "parent_id", NullableText, nullptr, nullptr)                     \
    X(kind, "kind", Text, "'chapter'", nullptr)                                  \
    X(title, "title", Text, nullptr, nullptr)                                    \
    X(sortOrder, "sort_order", Integer, nullptr, nullptr)                        \
    X(status, "status", Text, "'draft'", nullptr)                                \
    X(contentPath, "content_path", NullableText, nullptr, nullptr)               \
    X(contentFormat, "content_format", NullableText, nullptr, nullptr)           \
    X(contentHash, "content_hash", NullableText, nullptr, nullptr)               \
    X(wordCount, "word_count", Integer, "0", nullptr)                            \
    X(summary, "summary", Text, "''", nullptr)                                   \
    X(summarySource, "summary_source", Text, "'manual'", nullptr)                \
    X(summaryUpdatedAt, "summary_updated_at", NullableInteger, nullptr, nullptr) \
    X(revision, "revision", Integer, "1", nullptr)                               \
    X(lastEditedAt, "last_edited_at", NullableInteger, nullptr, nullptr)         \
    X(createdAt, "created_at", Integer, nullptr, nullptr)                        \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryChapter, StoryChaptersCompanion, QUILLORY_DB_STORY_CHAPTERS_COLUMNS)

// story_chapter_cards: primary key chapter_id
#define QUILLORY_DB_STORY_CHAPTER_CARDS_COLUMNS(X)                                                \
    X(chapterId, "chapter_id", Text, nullptr, "REFERENCES story_chapters (id) ON DELETE CASCADE") \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)")                            \
    X(functionKind, "function_kind", Text, "''", nullptr)                                         \
    X(signalsJson, "signals_json", Text, "'{}'", nullptr)                                         \
    X(openThreadsJson, "open_threads_json", Text, "'[]'", nullptr)                                \
    X(contentHash, "content_hash", Text, "''", nullptr)                                           \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryChapterCard, StoryChapterCardsCompanion,
                          QUILLORY_DB_STORY_CHAPTER_CARDS_COLUMNS)

// story_blocks: primary key id
#define QUILLORY_DB_STORY_BLOCKS_COLUMNS(X)                            \
    X(id, "id", Text, nullptr, nullptr)                                \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)") \
    X(chapterId, "chapter_id", NullableText, nullptr, nullptr)         \
    X(kind, "kind", Text, nullptr, nullptr)                            \
    X(title, "title", Text, "''", nullptr)                             \
    X(summary, "summary", Text, "''", nullptr)                         \
    X(payloadJson, "payload_json", Text, "'{}'", nullptr)              \
    X(sourceType, "source_type", Text, "'manual'", nullptr)            \
    X(sourceRefJson, "source_ref_json", Text, "'[]'", nullptr)         \
    X(sourceHash, "source_hash", NullableText, nullptr, nullptr)       \
    X(confidence, "confidence", NullableReal, nullptr, nullptr)        \
    X(revision, "revision", Integer, "1", nullptr)                     \
    X(createdAt, "created_at", Integer, nullptr, nullptr)              \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryBlock, StoryBlocksCompanion, QUILLORY_DB_STORY_BLOCKS_COLUMNS)

// story_graphs: primary key id
#define QUILLORY_DB_STORY_GRAPHS_COLUMNS(X)                                   \
    X(id, "id", Text, nullptr, nullptr)                                       \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)")        \
    X(kind, "kind", Text, nullptr, nullptr)                                   \
    X(title, "title", Text, nullptr, nullptr)                                 \
    X(status, "status", Text, "'draft'", nullptr)                             \
    X(revision, "revision", Integer, "1", nullptr)                            \
    X(activeSnapshotId, "active_snapshot_id", NullableText, nullptr, nullptr) \
    X(payloadJson, "payload_json", Text, "'{}'", nullptr)                     \
    X(createdAt, "created_at", Integer, nullptr, nullptr)                     \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryGraph, StoryGraphsCompanion, QUILLORY_DB_STORY_GRAPHS_COLUMNS)

// story_graph_nodes: primary key id
#define QUILLORY_DB_STORY_GRAPH_NODES_COLUMNS(X)                          \
    X(id, "id", Text, nullptr, nullptr)                                   \
    X(graphId, "graph_id", Text, nullptr, "REFERENCES story_graphs (id)") \
    X(blockId, "block_id", NullableText, nullptr, nullptr)                \
    X(nodeType, "node_type", Text, nullptr, nullptr)                      \
    X(label, "label", Text, nullptr, nullptr)                             \
    X(payloadJson, "payload_json", Text, "'{}'", nullptr)                 \
    X(sortOrder, "sort_order", Integer, "0", nullptr)                     \
    X(createdAt, "created_at", Integer, nullptr, nullptr)                 \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryGraphNode, StoryGraphNodesCompanion, QUILLORY_DB_STORY_GRAPH_NODES_COLUMNS)

// story_graph_edges: primary key id
#define QUILLORY_DB_STORY_GRAPH_EDGES_COLUMNS(X)                                      \
    X(id, "id", Text, nullptr, nullptr)                                               \
    X(graphId, "graph_id", Text, nullptr, "REFERENCES story_graphs (id)")             \
    X(fromNodeId, "from_node_id", Text, nullptr, "REFERENCES story_graph_nodes (id)") \
    X(toNodeId, "to_node_id", Text, nullptr, "REFERENCES story_graph_nodes (id)")     \
    X(edgeType, "edge_type", Text, nullptr, nullptr)                                  \
    X(label, "label", Text, "''", nullptr)                                            \
    X(payloadJson, "payload_json", Text, "'{}'", nullptr)                             \
    X(createdAt, "created_at", Integer, nullptr, nullptr)                             \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryGraphEdge, StoryGraphEdgesCompanion, QUILLORY_DB_STORY_GRAPH_EDGES_COLUMNS)

// story_projections: primary key id
#define QUILLORY_DB_STORY_PROJECTIONS_COLUMNS(X)                       \
    X(id, "id", Text, nullptr, nullptr)                                \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)") \
    X(chapterId, "chapter_id", NullableText, nullptr, nullptr)         \
    X(kind, "kind", Text, nullptr, nullptr)                            \
    X(inputHash, "input_hash", Text, nullptr, nullptr)                 \
    X(payloadJson, "payload_json", Text, "'{}'", nullptr)              \
    X(generatedAt, "generated_at", Integer, nullptr, nullptr)          \
    X(expiresAt, "expires_at", NullableInteger, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryProjection, StoryProjectionsCompanion, QUILLORY_DB_STORY_PROJECTIONS_COLUMNS)

// story_suggestions: primary key id
#define QUILLORY_DB_STORY_SUGGESTIONS_COLUMNS(X)                       \
    X(id, "id", Text, nullptr, nullptr)                                \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)") \
    X(chapterId, "chapter_id", NullableText, nullptr, nullptr)         \
    X(kind, "kind", Text, nullptr, nullptr)                            \
    X(targetType, "target_type", Text, nullptr, nullptr)               \
    X(targetId, "target_id", NullableText, nullptr, nullptr)           \
    X(status, "status", Text, "'proposed'", nullptr)                   \
    X(promptJson, "prompt_json", Text, "'{}'", nullptr)                \
    X(payloadJson, "payload_json", Text, "'{}'", nullptr)              \
    X(contextHash, "context_hash", NullableText, nullptr, nullptr)     \
    X(createdAt, "created_at", Integer, nullptr, nullptr)              \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)              \
    X(appliedAt, "applied_at", NullableInteger, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StorySuggestion, StorySuggestionsCompanion, QUILLORY_DB_STORY_SUGGESTIONS_COLUMNS)

// ai_analysis_runs: primary key id
#define QUILLORY_DB_AI_ANALYSIS_RUNS_COLUMNS(X)                                \
    X(id, "id", Text, nullptr, nullptr)                                        \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)")         \
    X(mode, "mode", Text, nullptr, nullptr)                                    \
    X(status, "status", Text, nullptr, nullptr)                                \
    X(totalChapters, "total_chapters", Integer, "0", nullptr)                  \
    X(completedChapters, "completed_chapters", Integer, "0", nullptr)          \
    X(failedChapters, "failed_chapters", Integer, "0", nullptr)                \
    X(lastChapterSortOrder, "last_chapter_sort_order", Integer, "-1", nullptr) \
    X(lastStateJson, "last_state_json", Text, "'{}'", nullptr)                 \
    X(preflightJson, "preflight_json", Text, "'{}'", nullptr)                  \
    X(progressJson, "progress_json", Text, "'{}'", nullptr)                    \
    X(optionsJson, "options_json", Text, "'{}'", nullptr)                      \
    X(metricsJson, "metrics_json", Text, "'{}'", nullptr)                      \
    X(startedAt, "started_at", Integer, nullptr, nullptr)                      \
    X(finishedAt, "finished_at", NullableInteger, nullptr, nullptr)            \
    X(pausedAt, "paused_at", NullableInteger, nullptr, nullptr)                \
    X(error, "error", NullableText, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(AiAnalysisRun, AiAnalysisRunsCompanion, QUILLORY_DB_AI_ANALYSIS_RUNS_COLUMNS)

// ai_analysis_run_items: primary key id
#define QUILLORY_DB_AI_ANALYSIS_RUN_ITEMS_COLUMNS(X)                      \
    X(id, "id", Text, nullptr, nullptr)                                   \
    X(runId, "run_id", Text, nullptr, "REFERENCES ai_analysis_runs (id)") \
    X(chapterId, "chapter_id", NullableText, nullptr, nullptr)            \
    X(kind, "kind", Text, nullptr, nullptr)                               \
    X(targetId, "target_id", NullableText, nullptr, nullptr)              \
    X(action, "action", Text, nullptr, nullptr)                           \
    X(suggestionId, "suggestion_id", NullableText, nullptr, nullptr)      \
    X(beforeJson, "before_json", Text, "'{}'", nullptr)                   \
    X(afterJson, "after_json", Text, "'{}'", nullptr)                     \
    X(evidenceJson, "evidence_json", Text, "'{}'", nullptr)               \
    X(confidence, "confidence", NullableReal, nullptr, nullptr)           \
    X(createdAt, "created_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(AiAnalysisRunItem, AiAnalysisRunItemsCompanion,
                          QUILLORY_DB_AI_ANALYSIS_RUN_ITEMS_COLUMNS)

// story_content_snapshots: primary key id
#define QUILLORY_DB_STORY_CONTENT_SNAPSHOTS_COLUMNS(X)                          \
    X(id, "id", Text, nullptr, nullptr)                                         \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)")          \
    X(chapterId, "chapter_id", Text, nullptr, "REFERENCES story_chapters (id)") \
    X(snapshotPath, "snapshot_path", Text, nullptr, nullptr)                    \
    X(contentHash, "content_hash", Text, nullptr, nullptr)                      \
    X(reason, "reason", Text, "'autosave'", nullptr)                            \
    X(createdAt, "created_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryContentSnapshot, StoryContentSnapshotsCompanion,
                          QUILLORY_DB_STORY_CONTENT_SNAPSHOTS_COLUMNS)

// story_published_works: primary key id
#define QUILLORY_DB_STORY_PUBLISHED_WORKS_COLUMNS(X)                            \
    X(id, "id", Text, nullptr, nullptr)                                         \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)")          \
    X(title, "title", Text, nullptr, nullptr)                                   \
    X(status, "status", Text, "'draft'", nullptr)                               \
    X(currentRevisionId, "current_revision_id", NullableText, nullptr, nullptr) \
    X(createdAt, "created_at", Integer, nullptr, nullptr)                       \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryPublishedWork, StoryPublishedWorksCompanion,
                          QUILLORY_DB_STORY_PUBLISHED_WORKS_COLUMNS)

// story_published_revisions: primary key id
#define QUILLORY_DB_STORY_PUBLISHED_REVISIONS_COLUMNS(X)                                            \
    X(id, "id", Text, nullptr, nullptr)                                                             \
    X(publishedWorkId, "published_work_id", Text, nullptr, "REFERENCES story_published_works (id)") \
    X(workId, "work_id", Text, nullptr, "REFERENCES story_works (id)")                              \
    X(revisionNumber, "revision_number", Integer, nullptr, nullptr)                                 \
    X(title, "title", Text, nullptr, nullptr)                                                       \
    X(snapshotJson, "snapshot_json", Text, "'{}'", nullptr)                                         \
    X(status, "status", Text, "'ready'", nullptr)                                                   \
    X(createdAt, "created_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryPublishedRevision, StoryPublishedRevisionsCompanion,
                          QUILLORY_DB_STORY_PUBLISHED_REVISIONS_COLUMNS)

// story_published_units: primary key id
#define QUILLORY_DB_STORY_PUBLISHED_UNITS_COLUMNS(X)                                         \
    X(id, "id", Text, nullptr, nullptr)                                                      \
    X(revisionId, "revision_id", Text, nullptr, "REFERENCES story_published_revisions (id)") \
    X(chapterId, "chapter_id", NullableText, nullptr, nullptr)                               \
    X(kind, "kind", Text, "'chapter'", nullptr)                                              \
    X(title, "title", Text, nullptr, nullptr)                                                \
    X(sortOrder, "sort_order", Integer, nullptr, nullptr)                                    \
    X(contentMarkdown, "content_markdown", Text, "''", nullptr)                              \
    X(wordCount, "word_count", Integer, "0", nullptr)                                        \
    X(createdAt, "created_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(StoryPublishedUnit, StoryPublishedUnitsCompanion,
                          QUILLORY_DB_STORY_PUBLISHED_UNITS_COLUMNS)

// story_published_assets: primary key id
#define QUILLORY_DB_STORY_PUBLISHED_ASSETS_COLUMNS(X)                                        \
    X(id, "id", Text, nullptr, nullptr)                                                      \
    X(revisionId, "revision_id", Text, nullptr, "REFERENCES story_published_revisions (id)") \
    X(assetType, "asset_type", Text, nullptr, nullptr)                                       \
    X(assetUri, "asset_uri", Text, nullptr, nullptr)                                         \
    X(metadataJson, "metadata_json", Text, "'{}'", nullptr)                                  \
    X(createdAt, "created_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_READ_ONLY_TABLE(StoryPublishedAsset, QUILLORY_DB_STORY_PUBLISHED_ASSETS_COLUMNS)

// reader_annotations: primary key key, the work id, U+001F and the
// annotation id (ids are unique within their work only; no work id holds
// U+001F). One row per annotation, its stored JSON form in annotation_json.
#define QUILLORY_DB_READER_ANNOTATIONS_COLUMNS(X)                   \
    X(key, "key", Text, nullptr, nullptr)                           \
    X(workId, "work_id", Text, nullptr, nullptr)                    \
    X(annotationId, "annotation_id", Text, nullptr, nullptr)        \
    X(chapterId, "chapter_id", Text, "''", nullptr)                 \
    X(annotationJson, "annotation_json", Text, nullptr, nullptr)    \
    X(updatedAt, "updated_at", Integer, nullptr, nullptr)

QUILLORY_DB_DECLARE_TABLE(ReaderAnnotationRow, ReaderAnnotationRowsCompanion,
                          QUILLORY_DB_READER_ANNOTATIONS_COLUMNS)

// The tables in creation order.
const std::vector<const TableInfo*>& allTables();

}  // namespace quillory::database
