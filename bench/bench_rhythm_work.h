/*
 * Builds the work once, in the constructor of RrbWork, and leaves it open for a benchmark to act
 * on. build() creates the work through the repository, inserts the chapters and the graph straight
 * into the tables, then lets addNode() collect the tree as rows in three vectors that go in as
 * bulk inserts. The repository and the tree service share one database, so what one writes the
 * other reads. Chapter ids count from 0, while the chapter ranges in the tree count from 1.
 */
#pragma once
// A work of 2,000 chapters over the real database whose rhythm tree holds
// one book, 20 stages of 100 chapters and 279 beats (300 nodes; stage s5 has
// 40 beats, s9 15): blocks "book", "s<n>" and "s<n>b<m>", their nodes "n-"
// and the block id, in graph "g" of work "w". An RrbShape gives another
// tree over the same chapters.

#include "bench_support.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/rhythm_range_maintenance.h"
#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace quillory::bench {

inline constexpr int kRrbChapters = 2000;
inline constexpr int kRrbStages = 20;
inline constexpr int kRrbChaptersPerStage = kRrbChapters / kRrbStages;
inline const QString kRrbWork = QStringLiteral("w");
inline const QString kRrbGraph = QStringLiteral("g");

// Beats per stage: 279 in all, stage 5 with 40 and stage 9 with 15.
inline int rrbBeatsOf(int stage) {
    if (stage == 5) return 40;
    if (stage == 9) return 15;
    // Stages count from 0: the eight other stages below 10 give 8 * 13 = 104 beats and the last
    // ten give 10 * 12 = 120, so 104 + 120 + 40 + 15 = 279.
    return stage < 10 ? 13 : 12;
}

inline QString rrbStageId(int stage) { return QStringLiteral("s%1").arg(stage); }

// Another tree over the same chapters: stages of equal size, each with the same number of beats.
struct RrbShape {
    // At least 1, and a divisor of kRrbChapters if the stages are to cover the whole book: with 30
    // stages each gets 2000 / 30 = 66 chapters, and the last 20 chapters lie in no stage.
    int stages = kRrbStages;
    // 0: the beats of rrbBeatsOf.
    int beatsPerStage = 0;
};

// Members are initialised in the order they are declared and destroyed in reverse, so the folder
// exists before the database file is opened in it and is removed after the members that use it.
struct RrbWork {
    explicit RrbWork(const QString& folder = QStringLiteral("rhythm-range-bench"), RrbShape shape = {})
        : dir(benchFolder(folder)), shape(shape) {
        build();
    }

    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda keeps this and asks for the path at each call, so the object must stay at its
    // address, and a copy of the pointer to the store must not be used after the work is gone.
    std::shared_ptr<story::ChapterDocumentFileStore> store = std::make_shared<story::ChapterDocumentFileStore>(
        [this] { return dir.filePath(QStringLiteral("nouvra_workspace")); });
    story::StoryRepository repository{db, store, std::make_shared<story::RhythmRangeMaintenance>(db)};
    story::RhythmTreeMutationService tree{db, repository};
    RrbShape shape;
    int inserted = 0;

    // Filled by addNode() and handed over with std::move at the end of build(), so their contents
    // are not to be relied on once the constructor is done.
    std::vector<database::StoryBlocksCompanion> blocks;
    std::vector<database::StoryGraphNodesCompanion> nodes;
    std::vector<database::StoryGraphEdgesCompanion> edges;

    void build() {
        // The application has to exist before the first run(), because the database calls need its
        // event loop.
        application();
        story::StoryWorkDraft draft{.id = kRrbWork, .title = QStringLiteral("Long book")};
        quillory::test::run(repository.createWork(std::move(draft)));
        std::vector<database::StoryChaptersCompanion> chapters;
        // The rows go in as one bulk insert instead of 2,000 repository calls. Chapter c0 has sort
        // order 0 and the title "Chapter 1". No file is written at contentPath here.
        for (int i = 0; i < kRrbChapters; ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            chapters.push_back({.id = id,
                                .workId = kRrbWork,
                                .kind = QStringLiteral("chapter"),
                                .title = QStringLiteral("Chapter %1").arg(i + 1),
                                .sortOrder = i,
                                .contentPath = QStringLiteral("works/w/chapters/%1.md").arg(id),
                                .contentFormat = QStringLiteral("markdown"),
                                .contentHash = QStringLiteral("811c9dc5"),
                                .wordCount = 3000,
                                .createdAt = 1000,
                                .updatedAt = 1000});
        }
        quillory::test::run(db->insertAll(std::move(chapters)));
        const database::StoryGraphsCompanion graph{.id = kRrbGraph, .workId = kRrbWork,
                                                   .kind = QStringLiteral("rhythm_tree"),
                                                   .title = QStringLiteral("Rhythm"), .createdAt = 1000,
                                                   .updatedAt = 1000};
        quillory::test::run(db->insert(graph));
        addNode(QStringLiteral("book"), QStringLiteral("rhythm_book"), {}, 1, kRrbChapters, 0);
        const int perStage = kRrbChapters / shape.stages;
        for (int s = 0; s < shape.stages; ++s) {
            // First chapter of the stage, counted from 1: with 100 chapters per stage, s5 covers
            // 501 to 600.
            const int first = s * perStage + 1;
            addNode(rrbStageId(s), QStringLiteral("rhythm_major"), QStringLiteral("book"), first,
                    first + perStage - 1, s);
            const int beats = shape.beatsPerStage > 0 ? shape.beatsPerStage : rrbBeatsOf(s);
            int start = first;
            for (int b = 0; b < beats; ++b) {
                // The difference of two rounded-down running totals, so the sizes add up to
                // perStage exactly and the last beat ends where its stage ends. With 100 chapters
                // and 13 beats the totals run 7, 15, 23, 30 and the sizes 7, 8, 8, 7. More beats
                // than chapters would give some beats a size of 0 and an end before their start.
                const int size = (perStage * (b + 1)) / beats - (perStage * b) / beats;
                addNode(QStringLiteral("%1b%2").arg(rrbStageId(s)).arg(b), QStringLiteral("rhythm_minor"),
                        rrbStageId(s), start, start + size - 1, b);
                start += size;
            }
        }
        // Blocks first, then the nodes that name them, then the edges that name the nodes, so a
        // row's targets are in the table before it.
        quillory::test::run(db->insertAll(std::move(blocks)));
        quillory::test::run(db->insertAll(std::move(nodes)));
        quillory::test::run(db->insertAll(std::move(edges)));
    }

    // Queues one block, its node and, unless it is the root, the edge from its parent. Nothing
    // reaches the database until build() inserts the vectors.
    void addNode(const QString& id, const QString& kind, const QString& parent, int start, int end, int order) {
        json::Json payload = json::Json::object();
        // Drops the seven characters of "rhythm_", which leaves "book", "major" or "minor".
        payload["level"] = json::toUtf8(kind.mid(7));
        payload["graphId"] = "g";
        if (!parent.isEmpty()) payload["parentBlockId"] = json::toUtf8(parent);
        payload["startChapter"] = start;
        payload["endChapter"] = end;
        payload["chapterCount"] = end - start + 1;
        payload["order"] = order;
        // Read before the push, so creation times rise by one in the order of the calls: book
        // 1000, s0 1001, s0b0 1002.
        const qint64 created = 1000 + qint64(blocks.size());
        blocks.push_back({.id = id, .workId = kRrbWork, .kind = kind, .title = id,
                          .payloadJson = json::dumpCompactText(payload), .createdAt = created, .updatedAt = 1000});
        // The book gets 0, the default stages 1 to 20 and the beats 1000 upwards. Beat orders
        // start again in each stage, so s0b3 and s7b3 both get 1003 and only the edge tells their
        // stages apart.
        const qint64 sortOrder = kind == QStringLiteral("rhythm_book")    ? 0
                                 : kind == QStringLiteral("rhythm_major") ? order + 1
                                                                          : order + 1000;
        nodes.push_back({.id = QStringLiteral("n-") + id, .graphId = kRrbGraph, .blockId = id, .nodeType = kind,
                         .label = id, .payloadJson = QStringLiteral("{}"), .sortOrder = sortOrder,
                         .createdAt = created, .updatedAt = 1000});
        if (parent.isEmpty()) return;
        // The id comes from the child alone, which is enough to be unique because a node has at
        // most one parent.
        edges.push_back({.id = QStringLiteral("e-") + id, .graphId = kRrbGraph,
                         .fromNodeId = QStringLiteral("n-") + parent, .toNodeId = QStringLiteral("n-") + id,
                         .edgeType = kind == QStringLiteral("rhythm_major") ? QStringLiteral("book_to_major")
                                                                            : QStringLiteral("major_to_minor"),
                         .createdAt = 1000, .updatedAt = 1000});
    }
};

}  // namespace quillory::bench
