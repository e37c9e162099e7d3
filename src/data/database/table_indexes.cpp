#include "data/database/table_indexes.h"

#include "data/database/table_schema.h"

namespace quillory::database {
namespace {

// Every table here is read by its run, work, chapter or graph, never whole;
// the trailing columns are the orders those reads ask for.
constexpr TableIndex kSecondaryIndexes[] = {
    // A run's items are read by run, oldest or newest first: a rollback, the
    // runner's resumption and the history each ask for one run among many.
    {"ai_analysis_run_items_by_run", "ai_analysis_run_items", "\"run_id\", \"created_at\""},
    // The runner also reads one kind of a run's items (its chapter summaries),
    // a tenth of them or fewer, without reading the rest.
    {"ai_analysis_run_items_by_run_kind", "ai_analysis_run_items", "\"run_id\", \"kind\", \"created_at\""},
    // The chapters of a work in order, its totals and the shift of an insertion.
    {"story_chapters_by_work", "story_chapters", "\"work_id\", \"sort_order\""},
    // A work's blocks of one kind (characters, world rules, foreshadowing), oldest first.
    {"story_blocks_by_work", "story_blocks", "\"work_id\", \"kind\", \"created_at\""},
    // The blocks a chapter owns, read by its projection and its deletion.
    {"story_blocks_by_chapter", "story_blocks", "\"chapter_id\""},
    {"story_graphs_by_work", "story_graphs", "\"work_id\", \"created_at\""},
    {"story_graph_nodes_by_graph", "story_graph_nodes", "\"graph_id\", \"sort_order\", \"created_at\""},
    // The node that shows a block, found when the block changes or goes.
    {"story_graph_nodes_by_block", "story_graph_nodes", "\"block_id\""},
    {"story_graph_edges_by_graph", "story_graph_edges", "\"graph_id\", \"created_at\""},
    // A work's suggestions, newest first.
    {"story_suggestions_by_work", "story_suggestions", "\"work_id\", \"updated_at\""},
    // A chapter's suggestions, and those made from one text of it: an
    // analysis looks for its earlier results by the text's hash.
    {"story_suggestions_by_chapter", "story_suggestions", "\"chapter_id\", \"context_hash\""},
    // A chapter's history, newest first.
    {"story_content_snapshots_by_chapter", "story_content_snapshots", "\"chapter_id\", \"created_at\""},
    // A work's reader annotations, newest updated first.
    {"reader_annotations_by_work", "reader_annotations", "\"work_id\", \"updated_at\""},
};

}  // namespace

QString TableIndex::createSql() const {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(quotedIdentifier(name), quotedIdentifier(table), QString::fromLatin1(columns));
}

std::span<const TableIndex> allIndexes() { return kSecondaryIndexes; }

}  // namespace quillory::database
