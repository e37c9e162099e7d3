// The rhythm hierarchy and book-graph curation at the size of a long book,
// over the real database of bench_rhythm_work.h (2,000 chapters, a 300-node
// tree) with 2,000 chapter cards whose fact snapshots hold 8 facts each:
// the hierarchy's load (LoadHierarchy); candidates collected for every beat
// from its chapters' snapshots and merged per stage and for the book
// (CollectAndMergeCandidates), the snapshots' decoding from the loaded cards
// apart (DecodeCardSnapshots); 1,000 candidates prepared into evolutions
// (PrepareEvolutions); the curation plan of 100 evolutions with 24 evidence
// entries each, every entry verified against the chapters and their facts
// (CurationPlanOf100); scaffold merges planned over 2,000 one-chapter beats
// (PlanScaffoldMerges); proposeBeatMerges on a 300-beat scaffold with
// nothing to merge (ProposeMergesNothingToMerge). Databases go to a
// temporary folder in the working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_rhythm_work.h"
#include "features/ai/application/rhythm_consolidation_service.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/data/book_graph_curation.h"
#include "features/ai/domain/book_entity_evolution.h"
#include "features/ai/domain/book_fact_candidate.h"
#include "features/ai/domain/scaffold_beat_merge.h"
#include "features/story/data/chapter_card_store.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::bench;
using quillory::test::run;
using json::Json;
using story::ChapterFact;
using story::ChapterFactKind;

namespace {

// With 2,000 chapters, 8 facts each make 16,000 facts, 4,000 of them about characters. The entity
// count sets both the number of character blocks stored by rhbWork and the modulus in rhbSnapshot,
// so each character a fact names has its block.
constexpr int kRhbFactsPerChapter = 8;
constexpr int kRhbEntities = 100;
// The snapshots' sourceHash, the cards' contentHash and the map from rhbHashes all take this one
// value, so whichever two of them are compared agree. Change it here and all three follow; a
// separate value for one of them would set the facts at odds with the hashes they are checked
// against.
const QString kRhbHash = QStringLiteral("811c9dc5");

// Facts 0 and 1 of a chapter name two of the 100 character blocks ("e0" ..),
// so each is stated in 40 chapters; the other six are name-based entries.
story::ChapterFactSnapshot rhbSnapshot(int chapter) {
    story::ChapterFactSnapshot snapshot{.chapterId = QStringLiteral("c%1").arg(chapter), .sourceHash = kRhbHash};
    for (int f = 0; f < kRhbFactsPerChapter; ++f) {
        const bool character = f < 2;
        // Adding 50 for the second fact keeps the two characters of a chapter apart: chapter 7
        // names 7 and 57, chapter 57 names 57 and 7. Each remainder comes up 20 times in 2,000
        // chapters for either fact, which gives the 40 chapters per character.
        const int entity = (chapter + f * 50) % kRhbEntities;
        // A world entry's name repeats every 300 chapters: 地点5-2 stands in chapters 5, 305 and so
        // on up to 1805, seven in all. That gives 300 * 6 = 1,800 different names. Their
        // statements hold the chapter number and so differ between repeats, while a character's
        // statement is the same text in all its chapters.
        ChapterFact fact{.localKey = QStringLiteral("f%1").arg(f),
                         .kind = character ? ChapterFactKind::Character : ChapterFactKind::WorldEntry,
                         .canonicalName = character ? QStringLiteral("人物%1").arg(entity)
                                                    : QStringLiteral("地点%1-%2").arg(chapter % 300).arg(f),
                         .statement = character ? QStringLiteral("人物%1仍在青云城").arg(entity)
                                                : QStringLiteral("第%1章的地点记录").arg(chapter),
                         .quote = QStringLiteral("原文片段")};
        // The id must match the "e%1" ids of the blocks that rhbWork inserts. World entries leave
        // entityId unset and can be told apart by name alone.
        if (character) fact.entityId = QStringLiteral("e%1").arg(entity);
        fact.importanceSignals = character ? QStringList{QStringLiteral("core"), QStringLiteral("arc")}
                                           : QStringList{QStringLiteral("setting")};
        snapshot.facts.push_back(std::move(fact));
    }
    return snapshot;
}

// The database is built on the first call and then shared by the benchmarks that load the
// hierarchy. Google Benchmark may call a benchmark function several times to settle its iteration
// count, so filling the rows there would repeat the inserts with the same ids.
RrbWork& rhbWork() {
    static RrbWork work(QStringLiteral("rhythm-hierarchy-bench"));
    // The bool carries no information; as a static it makes the lambda run exactly once. It must
    // come after work, which the lambda uses.
    static const bool filled = [] {
        std::vector<database::StoryChapterCardsCompanion> cards;
        for (int i = 0; i < kRrbChapters; ++i) {
            Json signalValues = Json::object();
            // The snapshot travels inside the card's signals as JSON text, under the key the
            // chapter card store reads. That is why rhbDecode has real parsing to do after the
            // hierarchy is loaded.
            signalValues[story::kChapterFactsSignalKey] = rhbSnapshot(i).toJson();
            cards.push_back({.chapterId = QStringLiteral("c%1").arg(i),
                             .workId = kRrbWork,
                             .functionKind = QStringLiteral("escalation"),
                             .signalsJson = json::dumpCompactText(signalValues),
                             .contentHash = kRhbHash,
                             .updatedAt = 1000});
        }
        run(work.db->insertAll(std::move(cards)));
        std::vector<database::StoryBlocksCompanion> blocks;
        for (int e = 0; e < kRhbEntities; ++e) {
            blocks.push_back({.id = QStringLiteral("e%1").arg(e), .workId = kRrbWork,
                              .kind = QStringLiteral("character"), .title = QStringLiteral("人物%1").arg(e),
                              .summary = QStringLiteral("短"), .sourceType = QStringLiteral("accepted_suggestion"),
                              .createdAt = 1000, .updatedAt = 1000});
        }
        run(work.db->insertAll(std::move(blocks)));
        return true;
    }();
    (void)filled;
    return work;
}

// Each call loads from the database again and hands back its own copy. The benchmarks other than
// LoadHierarchy call it before their loop, so the load stays out of their times.
RhythmHierarchy rhbHierarchy() { return run(RhythmHierarchyReader(rhbWork().repository).load(kRrbWork)); }

// The result follows the order of hierarchy.chapters. rhbGroup finds snapshots by position, so it
// needs one for every chapter: a single chapter left out here would move all later ones into the
// wrong place.
std::vector<story::ChapterFactSnapshot> rhbDecode(const RhythmHierarchy& hierarchy) {
    std::vector<story::ChapterFactSnapshot> snapshots;
    snapshots.reserve(hierarchy.chapters.size());
    for (const database::StoryChapter& chapter : hierarchy.chapters) {
        const auto card = hierarchy.chapterCards.constFind(chapter.id);
        // A chapter without a card is passed on as nullopt instead of dereferencing the end
        // iterator. Whatever gives no snapshot is skipped.
        std::optional<story::ChapterFactSnapshot> snapshot = story::freshChapterFactSnapshotOfRows(
            chapter, card != hierarchy.chapterCards.constEnd() ? std::optional(*card) : std::nullopt);
        if (snapshot) snapshots.push_back(std::move(*snapshot));
    }
    return snapshots;
}

// The snapshots of each beat's chapters, per stage, in outline order.
using RhbStageSnapshots = std::vector<std::vector<std::vector<story::ChapterFactSnapshot>>>;

// Needs a hierarchy with an outline, since the pointer is dereferenced unchecked, and snapshots in
// chapter order without gaps. The stages are the root's children and the beats are theirs, so
// deeper nodes would not be visited.
RhbStageSnapshots rhbGroup(const RhythmHierarchy& hierarchy, const std::vector<story::ChapterFactSnapshot>& snapshots) {
    RhbStageSnapshots stages;
    for (const story::RhythmTreeOutlineNode& stage : hierarchy.outline->root().children) {
        // The reference stays valid through the inner loop because stages grows only at the start
        // of the next round.
        std::vector<std::vector<story::ChapterFactSnapshot>>& beats = stages.emplace_back();
        for (const story::RhythmTreeOutlineNode& beat : stage.children) {
            // Chapter numbers count from 1 and include the end, iterators count from 0 and exclude
            // it, so only the start is lowered. A beat over chapters 8 to 14 copies the positions
            // 7 to 13, seven snapshots.
            beats.emplace_back(snapshots.begin() + (beat.startChapter - 1), snapshots.begin() + beat.endChapter);
        }
    }
    return stages;
}

// Beats collect from their chapters, stages merge their beats, the book its stages.
std::vector<BookFactCandidate> rhbBookCandidates(const RhbStageSnapshots& grouped,
                                                 const QHash<QString, QString>& hashes) {
    // Merging in two steps keeps the last merge small: it receives what is left of each stage, not
    // every candidate of every beat. The grouped snapshots are only read, so the same input serves
    // each iteration.
    std::vector<BookFactCandidate> stages;
    for (const auto& beatSnapshots : grouped) {
        std::vector<BookFactCandidate> beats;
        for (const std::vector<story::ChapterFactSnapshot>& covered : beatSnapshots) {
            std::vector<BookFactCandidate> collected = collectBookFactCandidates(covered, hashes);
            // The move iterators take the strings and evidence over instead of copying them, which
            // would otherwise count in the measured time. collected is left with emptied elements
            // and is not read again.
            beats.insert(beats.end(), std::make_move_iterator(collected.begin()), std::make_move_iterator(collected.end()));
        }
        std::vector<BookFactCandidate> merged = mergeBookFactCandidates(std::move(beats));
        stages.insert(stages.end(), std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
    }
    return mergeBookFactCandidates(std::move(stages));
}

// Maps each chapter to the shared constant, not to the hash in its row, so the lookup agrees with
// the sourceHash that rhbSnapshot wrote.
QHash<QString, QString> rhbHashes(const RhythmHierarchy& hierarchy) {
    QHash<QString, QString> hashes;
    for (const database::StoryChapter& chapter : hierarchy.chapters) hashes.insert(chapter.id, kRhbHash);
    return hashes;
}

// sortOrder counts from 0 and chapter numbers from 1, so the chapter with sortOrder 0 gets number
// 1.
QHash<QString, int> rhbNumbers(const RhythmHierarchy& hierarchy) {
    QHash<QString, int> numbers;
    for (const database::StoryChapter& chapter : hierarchy.chapters) numbers.insert(chapter.id, int(chapter.sortOrder + 1));
    return numbers;
}

void LoadHierarchy(benchmark::State& state) {
    // The target is printed as a counter beside the measured time. It neither ends nor fails the
    // run.
    state.counters["target_time_ms"] = 60;
    // Called for its side effect: without it the first timed iteration would also create and fill
    // the database.
    rhbWork();
    for (auto _ : state) {
        RhythmHierarchy hierarchy = rhbHierarchy();
        benchmark::DoNotOptimize(hierarchy.beatCount());
    }
}
// At a target of 60 ms an iteration, two seconds give about 33 iterations, enough to even out
// single slow reads.
BENCHMARK(LoadHierarchy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DecodeCardSnapshots(benchmark::State& state) {
    const RhythmHierarchy hierarchy = rhbHierarchy();
    // Passing the size to DoNotOptimize keeps the decoding from being dropped as unused. Freeing
    // the decoded snapshots falls inside the timed loop too.
    for (auto _ : state) benchmark::DoNotOptimize(rhbDecode(hierarchy).size());
}
BENCHMARK(DecodeCardSnapshots)->Unit(benchmark::kMillisecond);

void CollectAndMergeCandidates(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    const RhythmHierarchy hierarchy = rhbHierarchy();
    // Decoding and grouping are done once, ahead of the loop, so the time covers collecting and
    // merging alone. DecodeCardSnapshots measures the decoding.
    const RhbStageSnapshots grouped = rhbGroup(hierarchy, rhbDecode(hierarchy));
    const QHash<QString, QString> hashes = rhbHashes(hierarchy);
    std::size_t book = 0;
    for (auto _ : state) book = rhbBookCandidates(grouped, hashes).size();
    state.counters["book_candidates"] = double(book);
}
BENCHMARK(CollectAndMergeCandidates)->Unit(benchmark::kMillisecond);

void PrepareEvolutions(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const RhythmHierarchy hierarchy = rhbHierarchy();
    std::vector<BookFactCandidate> candidates = rhbBookCandidates(rhbGroup(hierarchy, rhbDecode(hierarchy)), rhbHashes(hierarchy));
    // The min means resize can only shorten the list, never pad it with empty candidates. With
    // fewer than 1,000 the list stays as it is, and the candidates counter shows the size really
    // used.
    candidates.resize(std::min<std::size_t>(candidates.size(), 1000));
    const QHash<QString, int> numbers = rhbNumbers(hierarchy);
    for (auto _ : state) benchmark::DoNotOptimize(prepareBookEntityEvolutions(candidates, numbers).size());
    state.counters["candidates"] = double(candidates.size());
}
BENCHMARK(PrepareEvolutions)->Unit(benchmark::kMillisecond);

void CurationPlanOf100(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    const RhythmHierarchy hierarchy = rhbHierarchy();
    // The list is not cut to 100 here; its size follows from the facts that rhbSnapshot spreads
    // over the characters. The counters below show what was really measured: 100 evolutions of 24
    // entries report an evidence of 2,400.
    const std::vector<BookEntityEvolution> evolutions = prepareBookEntityEvolutions(
        rhbBookCandidates(rhbGroup(hierarchy, rhbDecode(hierarchy)), rhbHashes(hierarchy)), rhbNumbers(hierarchy));
    std::size_t evidence = 0;
    for (const BookEntityEvolution& evolution : evolutions) evidence += evolution.candidate.evidence.size();
    int updatable = 0;
    for (auto _ : state) {
        const std::vector<BookGraphPlanEntry> plan =
            run(buildBookGraphCurationPlan(evolutions, rhbWork().repository, kRrbWork));
        // Counts the entries planned as updates of blocks already stored, which shows that the
        // plan found matches in the database. The count is taken inside the timed loop but is one
        // pass over the plan.
        updatable = int(std::count_if(plan.begin(), plan.end(), [](const BookGraphPlanEntry& entry) {
            return entry.action == BookGraphPlanAction::updateExisting;
        }));
    }
    state.counters["evolutions"] = double(evolutions.size());
    state.counters["evidence"] = double(evidence);
    state.counters["updatable"] = updatable;
}
BENCHMARK(CurationPlanOf100)->Unit(benchmark::kMillisecond);

// Works on values in memory without a database. The beats are built in chapter order, one per
// chapter, and stay unchanged across the iterations.
void PlanScaffoldMerges(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    std::vector<ScaffoldBeat> beats;
    QHash<int, ChapterArcSignal> signalsByChapter;
    for (int n = 1; n <= 2000; ++n) {
        beats.push_back({.blockId = QStringLiteral("b%1").arg(n), .nodeId = QStringLiteral("n%1").arg(n),
                         .sourceChapterId = QStringLiteral("c%1").arg(n), .chapter = n,
                         .title = QStringLiteral("第%1章").arg(n), .summary = QStringLiteral("本章摘要")});
        // Every seventh chapter, 7 to 1995, gets a climax with its goal resolved, 285 signals in
        // all. The other chapters have no entry in the map, so the planner also meets beats
        // without a signal.
        if (n % 7 == 0) {
            signalsByChapter.insert(n, {.chapterId = QStringLiteral("c%1").arg(n), .chapterNumber = n,
                                        .functionKind = QStringLiteral("climax"), .goalResolved = true});
        }
    }
    std::size_t merges = 0;
    for (auto _ : state) merges = planScaffoldBeatMerges(beats, signalsByChapter).size();
    state.counters["merges"] = double(merges);
}
BENCHMARK(PlanScaffoldMerges)->Unit(benchmark::kMillisecond);

// 600 chapters with an automatic beat on every other one: runs of one beat.
struct RhbScaffold {
    // The members are ready before this body runs, so it can use the repository at once. Rows are
    // written after those they refer to: the work, its chapters, the graph, then blocks, nodes and
    // edges.
    RhbScaffold() : dir(benchFolder(QStringLiteral("rhythm-scaffold-bench"))) {
        application();
        story::StoryWorkDraft draft{.id = kRrbWork, .title = QStringLiteral("Serial")};
        run(repository.createWork(std::move(draft)));
        std::vector<database::StoryChaptersCompanion> chapters;
        for (int i = 0; i < 600; ++i) {
            chapters.push_back({.id = QStringLiteral("c%1").arg(i), .workId = kRrbWork, .kind = QStringLiteral("chapter"),
                                .title = QStringLiteral("Chapter %1").arg(i + 1), .sortOrder = i,
                                .contentHash = kRhbHash, .createdAt = 1000, .updatedAt = 1000});
        }
        run(db->insertAll(std::move(chapters)));
        run(db->insert(database::StoryGraphsCompanion{.id = kRrbGraph, .workId = kRrbWork,
                                                      .kind = QStringLiteral("rhythm_tree"),
                                                      .title = QStringLiteral("大纲"), .createdAt = 1000,
                                                      .updatedAt = 1000}));
        add(QStringLiteral("book"), QStringLiteral("rhythm_book"), {}, 1, 600, Json::object());
        add(QStringLiteral("stage"), QStringLiteral("rhythm_major"), QStringLiteral("book"), 1, 600, Json::object());
        for (int b = 0; b < 300; ++b) {
            // Beat 0 covers chapter 1, beat 1 chapter 3 and beat 299 chapter 599, so an uncovered
            // chapter lies between any two beats. Chapter ids count from 0, hence n - 1: beat 1
            // names c2 as its source.
            const int n = 2 * b + 1;
            add(QStringLiteral("beat%1").arg(b), QStringLiteral("rhythm_minor"), QStringLiteral("stage"), n, n,
                Json{{"sourceChapterId", json::toUtf8(QStringLiteral("c%1").arg(n - 1))}});
        }
        // add only gathers rows in the three vectors, and they reach the database here in one
        // insert per table. A node added after this point would not be stored.
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
        run(db->insertAll(std::move(edges)));
    }
    // Turns one tree node into a block, a graph node and, below the root, an edge. The parent is
    // given as a block id; the "n-" prefix makes it a node id for the edge.
    void add(const QString& id, const QString& kind, const QString& parent, int start, int end, Json payload) {
        payload["graphId"] = "g";
        if (!parent.isEmpty()) payload["parentBlockId"] = json::toUtf8(parent);
        payload["startChapter"] = start;
        payload["endChapter"] = end;
        const QString title = kind == QStringLiteral("rhythm_major") ? QStringLiteral("已写章节") : id;
        // The size is read before the row is appended, so the book gets 1000, the stage 1001 and
        // the first beat 1002. Distinct times give the blocks a definite order of creation.
        blocks.push_back({.id = id, .workId = kRrbWork, .kind = kind, .title = title,
                          .payloadJson = json::dumpCompactText(payload), .sourceType = QStringLiteral("accepted_suggestion"),
                          .createdAt = 1000 + qint64(blocks.size()), .updatedAt = 1000});
        nodes.push_back({.id = QStringLiteral("n-") + id, .graphId = kRrbGraph, .blockId = id, .nodeType = kind,
                         .label = title, .sortOrder = qint64(nodes.size()),
                         .createdAt = 1000, .updatedAt = 1000});
        // The book has no parent, so it gets neither a parentBlockId nor an edge.
        if (parent.isEmpty()) return;
        edges.push_back({.id = QStringLiteral("e-") + id, .graphId = kRrbGraph,
                         .fromNodeId = QStringLiteral("n-") + parent, .toNodeId = QStringLiteral("n-") + id,
                         .edgeType = kind == QStringLiteral("rhythm_major") ? QStringLiteral("book_to_major")
                                                                            : QStringLiteral("major_to_minor"),
                         .createdAt = 1000, .updatedAt = 1000});
    }

    // Must stay the first member: the database path and the store's folder come from it. Members
    // are destroyed in reverse order, so the database and the repository are gone before the
    // folder is removed.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The folder is looked up through this when the store asks for it, so the object must stay
    // where it was built. The static in the benchmark keeps it in place.
    std::shared_ptr<story::ChapterDocumentFileStore> store = std::make_shared<story::ChapterDocumentFileStore>(
        [this] { return dir.filePath(QStringLiteral("nouvra_workspace")); });
    story::StoryRepository repository{db, store, std::make_shared<story::RhythmRangeMaintenance>(db)};
    std::vector<database::StoryBlocksCompanion> blocks;
    std::vector<database::StoryGraphNodesCompanion> nodes;
    std::vector<database::StoryGraphEdgesCompanion> edges;
};

void ProposeMergesNothingToMerge(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    // Built once, even when the benchmark function is called again with more iterations. The tree
    // offers nothing to merge, so repeated runs start from the same state.
    static RhbScaffold scaffold;
    RhythmConsolidationService service(scaffold.repository);
    QString message;
    for (auto _ : state) {
        const RhythmConsolidationResult result = run(service.proposeBeatMerges(kRrbWork));
        message = result.messages.value(0);
    }
    // Guards against a fast but empty measurement: the first message must report all 300 automatic
    // beats. Without any message value(0) gives an empty string, which fails the check as well.
    if (!message.startsWith(QStringLiteral("自动小节奏 300 条"))) state.SkipWithError("the scaffold was not read");
}
BENCHMARK(ProposeMergesNothingToMerge)->Unit(benchmark::kMillisecond);

}  // namespace
