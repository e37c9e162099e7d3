/*
 * Fills and inspects a StoryWorkspace in short calls. Graphs, nodes, edges and blocks are created
 * through the repository from drafts and returned as stored, while suggestions and row counts go
 * directly to the database. A graph comes first, since nodes and edges take its id, and edges take
 * the ids of the nodes they join.
 */
#pragma once
// Helpers of the block, graph, projection and chapter-deletion tests: rows
// written straight into the tables, row counts and JSON literals.

#include "story_repository_fixture.h"

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/story_graph_drafts.h"
#include "core/json.h"

#include <optional>

namespace quillory::story::test {

inline json::Json jsonOf(const char* text) { return json::Json::parse(text); }

// The table and the condition are pasted into the SQL as they stand, while values go through args,
// one for each question mark and in the same order. exists, for example, ends in "WHERE id = ?"
// with one argument. Without a condition the whole table is counted.
inline qint64 countRows(StoryWorkspace& space, const QString& table, const QString& where = QString(),
                        database::SqlArgs args = {}) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + where;
    }
    const database::SqlResult result = run(space.db->select(sql, std::move(args)));
    // COUNT(*) gives one row with one column even for an empty table, so both at(0) calls find
    // something. std::get throws if the value is not held as an integer.
    return std::get<qint64>(result.rows.at(0).at(0));
}

// Needs a table with an id column. An id that is absent gives a count of 0 and so false.
inline bool exists(StoryWorkspace& space, const QString& table, const QString& id) {
    return countRows(space, table, QStringLiteral("id = ?"), database::sqlArgs(id)) == 1;
}

// Defaults describe a proposed suggestion, so a test names only the fields it cares about. workId
// is a fixed "w", not the id of a work made by createWork; set it when the two have to match.
// Optional fields left out are passed on as no value.
struct SuggestionRow {
    QString id;
    std::optional<QString> chapterId;
    std::optional<QString> targetId;
    QString kind = QStringLiteral("ai_analyzeChapter");
    std::optional<QString> contextHash;
    qint64 createdAt = 1000;
    QString status = QStringLiteral("proposed");
    QString workId = QStringLiteral("w");
};

// Bypasses the repository, so a test can choose the status and time itself. The target type is
// always "chapter", and updatedAt takes createdAt, as for a row never changed since.
inline void insertSuggestion(StoryWorkspace& space, const SuggestionRow& row) {
    const database::StorySuggestionsCompanion values{.id = row.id,
                                                     .workId = row.workId,
                                                     .chapterId = row.chapterId,
                                                     .kind = row.kind,
                                                     .targetType = QStringLiteral("chapter"),
                                                     .targetId = row.targetId,
                                                     .status = row.status,
                                                     .contextHash = row.contextHash,
                                                     .createdAt = row.createdAt,
                                                     .updatedAt = row.createdAt};
    run(space.db->insert(values));
}

inline database::StoryGraph addGraph(StoryWorkspace& space, const QString& workId,
                                     const QString& kind = QStringLiteral("bond")) {
    StoryGraphDraft draft{.workId = workId, .kind = kind, .title = QStringLiteral("Graph")};
    return run(space.repository.graphs().createGraph(std::move(draft)));
}

// Without a blockId the node stands alone, with no block behind it. Nodes get order 0 unless told
// otherwise, so a test that depends on their order must pass distinct values.
inline database::StoryGraphNode addNode(StoryWorkspace& space, const QString& graphId, const QString& title,
                                        json::Json payload = json::Json::object(), qint64 order = 0,
                                        std::optional<QString> blockId = std::nullopt,
                                        const QString& nodeType = QStringLiteral("bond_character")) {
    StoryGraphNodeDraft draft{.graphId = graphId,
                              .blockId = std::move(blockId),
                              .nodeType = nodeType,
                              .title = title,
                              .payload = std::move(payload),
                              .order = order};
    return run(space.repository.graphs().createGraphNode(std::move(draft)));
}

// The edge runs from the first id to the second, and swapping them reverses it. Type and label are
// fixed, so tests of other edge types build their own draft.
inline database::StoryGraphEdge addEdge(StoryWorkspace& space, const QString& graphId, const QString& from,
                                        const QString& to) {
    StoryGraphEdgeDraft draft{.graphId = graphId,
                              .fromNodeId = from,
                              .toNodeId = to,
                              .edgeType = QStringLiteral("has_character"),
                              .label = QStringLiteral("core")};
    return run(space.repository.graphs().createGraphEdge(std::move(draft)));
}

// Keeps the order of the blocks and any repeated titles, so a comparison checks the sorting too.
inline QStringList titlesOf(const std::vector<database::StoryBlock>& blocks) {
    QStringList titles;
    for (const database::StoryBlock& block : blocks) {
        titles << block.title;
    }
    return titles;
}

// The summary is derived from the title, "A" giving "Summary of A", so the two can be told apart
// in a check. Without a chapterId the block belongs to the work but to no chapter.
inline database::StoryBlock addBlock(StoryWorkspace& space, const QString& workId, const QString& title,
                                     std::optional<QString> chapterId = std::nullopt,
                                     json::Json payload = json::Json::object(),
                                     const QString& kind = QStringLiteral("character")) {
    StoryBlockDraft draft{.workId = workId,
                          .chapterId = std::move(chapterId),
                          .kind = kind,
                          .title = title,
                          .summary = QStringLiteral("Summary of ") + title,
                          .payload = std::move(payload)};
    return run(space.repository.blocks().createBlock(std::move(draft)));
}

}  // namespace quillory::story::test
