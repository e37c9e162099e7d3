/*
 * Wires a repository and a tree mutation service to one temporary database, so a test can seed a
 * rhythm tree, edit it through either of them and compare what was stored. createWork comes first,
 * because the rows from addNode and buildTree refer to its work and its graph "g". Those two
 * insert straight into the database, past the repository, so a seeded range is stored as given,
 * even one that disagrees with its parent. The readers query again on each call and cache nothing.
 * The snapshot and the write faults cover the same five tables, which lets sweepFaults compare
 * rows around each failed write.
 */
#pragma once
// A story repository with the real rhythm range maintenance over a database
// in a temporary folder, with helpers that build a rhythm tree row by row,
// read its ranges back, snapshot every story row and fail the k-th write.

#include "features/story/data/story_json_column.h"
#include "story_repository_fixture.h"
#include "write_fault_sweep.h"

#include "data/database/tables.h"
#include "features/story/data/rhythm_range_maintenance.h"
#include "features/story/data/rhythm_tree_mutation_service.h"

#include <QStringList>

namespace quillory::story::test {

// The callbacks below capture this, so a space must stay at the address where it was built; a
// copied or moved one would leave them pointing at the old object.
struct RhythmSpace {
    // Declared first because root and db take their paths from it. Members are destroyed in
    // reverse order, so the services and the database handle are released before the folder is
    // removed.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The store receives a callback that reads root when it is called, not a copy of the path.
    std::shared_ptr<ChapterDocumentFileStore> store =
        std::make_shared<ChapterDocumentFileStore>([this] { return root; }, std::make_shared<FaultyFileOperations>());
    ManualClock clock;
    int idCount = 0;
    StoryRepository repository{db, store, std::make_shared<RhythmRangeMaintenance>(db, clock), clock,
                               [this] { return QStringLiteral("id-%1").arg(++idCount); }};
    // Shares idCount with the repository, so a number is not used twice even across the two
    // prefixes: "id-3" may be followed by "new-4", not "new-3".
    RhythmTreeMutationService tree{db, repository, clock, [this] { return QStringLiteral("new-%1").arg(++idCount); }};
    int blockCount = 0;

    void sql(const QString& statement, database::SqlArgs args = {}) { run(db->execute(statement, std::move(args))); }

    void createWork(int chapters) {
        StoryWorkDraft draft{.id = kWork, .title = QStringLiteral("Work")};
        run(repository.createWork(std::move(draft)));
        // Titles count from 1, so three chapters are c1, c2 and c3, which chapterOrder can later
        // show in a new order.
        for (int i = 0; i < chapters; ++i) {
            StoryChapterDraft chapter{.title = QStringLiteral("c%1").arg(i + 1)};
            run(repository.addChapter(std::move(chapter), kWork));
        }
        // The graph is a plain insert with the fixed id "g", the id that addNode writes into each
        // payload, node and edge.
        const database::StoryGraphsCompanion graph{
            .id = QStringLiteral("g"), .workId = kWork, .kind = QStringLiteral("rhythm_tree"),
            .title = QStringLiteral("Rhythm"), .createdAt = 1000, .updatedAt = 1000};
        run(db->insert(graph));
    }
    // A block and its node "n-<id>", with an edge from the parent's node.
    void addNode(const QString& id, const QString& kind, const QString& parent, int start, int end, int order,
                 bool withEnd = true) {
        json::Json payload = json::Json::object();
        // A kind other than book or major is stored as level "minor".
        payload["level"] = kind == QStringLiteral("rhythm_book")    ? "book"
                           : kind == QStringLiteral("rhythm_major") ? "major"
                                                                    : "minor";
        payload["graphId"] = "g";
        if (!parent.isEmpty()) payload["parentBlockId"] = json::toUtf8(parent);
        payload["startChapter"] = start;
        // Without withEnd the key is left out entirely, while chapterCount is still worked out
        // from the end argument.
        if (withEnd) payload["endChapter"] = end;
        // Both ends are inclusive: 11-15 gives 15 - 11 + 1 = 5 chapters.
        payload["chapterCount"] = end - start + 1;
        payload["order"] = order;
        // Each block gets a later createdAt than the one before (1001, 1002, ...), which is what
        // lets ranges and revisions list seeded blocks in the order they were added.
        const database::StoryBlocksCompanion block{.id = id, .workId = kWork, .kind = kind, .title = id,
                                                   .payloadJson = json::dumpCompactText(payload),
                                                   .createdAt = 1000 + ++blockCount, .updatedAt = 1000};
        run(db->insert(block));
        // The book sorts at 0, stages from 1 and beats from 1000. The order restarts under each
        // parent, so the first beats of two stages both get 1000.
        const qint64 sortOrder = kind == QStringLiteral("rhythm_book") ? 0 : kind == QStringLiteral("rhythm_major") ? order + 1 : order + 1000;
        const database::StoryGraphNodesCompanion node{.id = QStringLiteral("n-") + id, .graphId = QStringLiteral("g"),
                                                      .blockId = id, .nodeType = kind, .label = id,
                                                      .payloadJson = QStringLiteral("{}"), .sortOrder = sortOrder,
                                                      .createdAt = 1000 + blockCount, .updatedAt = 1000};
        run(db->insert(node));
        // The edge names the parent's node by its derived id, so add the parent before its
        // children.
        if (!parent.isEmpty()) {
            const database::StoryGraphEdgesCompanion edge{
                .id = QStringLiteral("e-") + id, .graphId = QStringLiteral("g"), .fromNodeId = QStringLiteral("n-") + parent,
                .toNodeId = QStringLiteral("n-") + id,
                .edgeType = kind == QStringLiteral("rhythm_major") ? QStringLiteral("book_to_major") : QStringLiteral("major_to_minor"),
                .createdAt = 1000, .updatedAt = 1000};
            run(db->insert(edge));
        }
    }
    // "book:1-30 | s1:1-15 a:1-10 b:11-15 | s2:16-30 c:16-30": a book, then
    // each stage with its beats.
    void buildTree(const QString& spec) {
        // The spec needs a book group at the front. Empty groups between bars are skipped.
        const QStringList groups = spec.split(u'|', Qt::SkipEmptyParts);
        // Cuts "s1:1-15" into s1, 1 and 15. A part that is missing or not a number becomes 0, so
        // "s1:7" gives the range 7 to 0.
        const auto parse = [](const QString& item, QString& id, int& start, int& end) {
            id = item.section(u':', 0, 0);
            const QString range = item.section(u':', 1);
            start = range.section(u'-', 0, 0).toInt();
            end = range.section(u'-', 1).toInt();
        };
        QString bookId;
        int start = 0;
        int end = 0;
        // Trimming keeps a blank before the book out of its id; the later groups lose theirs when
        // split on spaces.
        parse(groups.front().trimmed(), bookId, start, end);
        addNode(bookId, QStringLiteral("rhythm_book"), {}, start, end, 0);
        for (int g = 1; g < groups.size(); ++g) {
            const QStringList items = groups.at(g).split(u' ', Qt::SkipEmptyParts);
            QString stageId;
            parse(items.front(), stageId, start, end);
            // Orders are zero-based within the parent: in the example s1 gets 0 and s2 gets 1,
            // while a, b and c get 0, 1 and 0.
            addNode(stageId, QStringLiteral("rhythm_major"), bookId, start, end, g - 1);
            for (int b = 1; b < items.size(); ++b) {
                QString beatId;
                parse(items.at(b), beatId, start, end);
                addNode(beatId, QStringLiteral("rhythm_minor"), stageId, start, end, b - 1);
            }
        }
    }
    // "id=[s,e]" of every rhythm block, by creation.
    QStringList ranges() {
        QStringList texts;
        for (const database::StoryBlock& block : run(db->selectRows<database::StoryBlock>(
                 QStringLiteral("WHERE kind LIKE 'rhythm_%' ORDER BY created_at, id")))) {
            // A missing bound reads as 0, so a block added without its end from chapter 4 shows as
            // [4,0]; use payloadOf to tell a missing key from a stored 0.
            const json::Json payload = decodeStoredObject(block.payloadJson);
            texts << QStringLiteral("%1=[%2,%3]").arg(block.id).arg(payload.value("startChapter", 0)).arg(payload.value("endChapter", 0));
        }
        return texts;
    }
    json::Json payloadOf(const QString& blockId) {
        return decodeStoredObject(run(db->selectSingle<database::StoryBlock>(QStringLiteral("WHERE id = ?"),
                                                                             database::sqlArgs(blockId)))
                                      .payloadJson);
    }
    // Uses the same filter and order as ranges, so with no write in between, entry i of both lists
    // describes the same block.
    QList<qint64> revisions() {
        QList<qint64> list;
        for (const database::StoryBlock& block :
             run(db->selectRows<database::StoryBlock>(QStringLiteral("WHERE kind LIKE 'rhythm_%' ORDER BY created_at, id")))) {
            list << block.revision;
        }
        return list;
    }
    // Chapter titles by sort order.
    QStringList chapterOrder() {
        QStringList titles;
        for (const database::StoryChapter& chapter : run(repository.listChapters(kWork))) titles << chapter.title;
        return titles;
    }
    // Every story row that an edit of the tree may touch, as text.
    QStringList snapshot() {
        QStringList rows;
        for (const QString& table : {QStringLiteral("story_works"), QStringLiteral("story_chapters"), QStringLiteral("story_blocks"),
                                     QStringLiteral("story_graph_nodes"), QStringLiteral("story_graph_edges")}) {
            // Selecting all columns makes a change in any of them visible, and ordering by id
            // keeps two snapshots comparable line by line.
            const database::SqlResult result = run(db->select(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table)));
            for (const database::SqlRow& row : result.rows) {
                // The table name leads each line, so equal ids in different tables stay distinct.
                QStringList cells{table};
                for (const database::SqlValue& value : row) {
                    if (const QString* text = std::get_if<QString>(&value)) cells << *text;
                    else if (const qint64* number = std::get_if<qint64>(&value)) cells << QString::number(*number);
                    else if (const double* real = std::get_if<double>(&value)) cells << QString::number(*real);
                    else cells << QStringLiteral("null");
                }
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
    // Every row written to those tables counts; the k-th one fails.
    void installFaults() {
        // Keep this list in step with the one in snapshot: a table missing there could change
        // after a failure without being noticed.
        writefaults::installWriteFaults(*this, {QStringLiteral("story_works"), QStringLiteral("story_chapters"),
                                                QStringLiteral("story_blocks"), QStringLiteral("story_graph_nodes"),
                                                QStringLiteral("story_graph_edges")});
    }
    void failWrite(int k) { writefaults::failWrite(*this, k); }
};

// Fails the k-th write for k = 1, 2, ... until the operation succeeds; after
// each failure every row equals its state before. Yields the writes needed,
// or -1 when a failure left a row changed.
template <class Operation>
int sweepFaults(RhythmSpace& space, Operation operation) {
    // The operation runs once for each k, so it must be repeatable and must not use up what it
    // captured.
    return writefaults::sweepWriteFaults(space, std::move(operation), 5000);
}

}  // namespace quillory::story::test
