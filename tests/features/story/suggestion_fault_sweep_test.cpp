/*
 * Applies accepted suggestions while one of their writes is made to fail, and checks that the
 * story tables and chapter files then equal their state before. prepareMode turns a fixture name
 * into the id of an accepted suggestion, together with the rows it targets. The table sweep
 * repeats the apply with a later write failing each time and returns the number of writes, which
 * the data rows pin for each mode. Failing file operations have a test of their own, and the last
 * test hands the sweep an operation with split writes and expects -1.
 */
#include "test_registry.h"

#include "suggestion_fixture.h"

#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using json::Json;

namespace {

// An accepted suggestion of the fixture's mode, with the rows it works on.
QString prepareMode(SuggestionSpace& space, const QString& fixture) {
    // Needed by each mode, also those aimed at a block or node: the draft helpers take this
    // chapter's current content hash as the draft's source hash.
    const QString chapter = space.chapterWithText(QStringLiteral("Lin walks to the harbor."));
    const auto analysis = [&](const char* payload, const QString& targetType = QStringLiteral("block"),
                              const std::optional<QString>& targetId = std::nullopt) {
        StorySuggestionDraft draft = space.analysisDraft(chapter, Json::parse(payload), targetType);
        draft.targetId = targetId;
        return space.accepted(draft);
    };
    const auto block = [&](const QString& kind) {
        // "Old" and "old" differ from the "New" and "new" in the payloads below, so an update
        // really changes the row.
        StoryBlockDraft draft{.workId = kWork, .kind = kind, .title = QStringLiteral("Old"), .summary = QStringLiteral("old"),
                              .sourceType = QStringLiteral("accepted_suggestion")};
        return run(space.repository.blocks().createBlock(std::move(draft))).id;
    };
    // Puts the block on a new graph of its own and returns the node's id, not the graph's or the
    // block's.
    const auto nodeOf = [&](const QString& blockId, const QString& type) {
        StoryGraphDraft graph{.workId = kWork, .kind = QStringLiteral("world"), .title = QStringLiteral("World")};
        const QString graphId = run(space.repository.graphs().createGraph(std::move(graph))).id;
        StoryGraphNodeDraft node{.graphId = graphId, .blockId = blockId, .nodeType = type, .title = QStringLiteral("Old")};
        return run(space.repository.graphs().createGraphNode(std::move(node))).id;
    };
    // The payload carries no mode here because patchDraft sets it.
    if (fixture == QStringLiteral("chapter_patch")) {
        Json payload = Json::object();
        payload["text"] = "More.";
        return space.accepted(space.patchDraft(chapter, payload));
    }
    if (fixture == QStringLiteral("chapter_meta")) {
        return analysis(R"({"mode":"chapter_meta","summary":"s","function":"f","openThreads":["t"]})",
                        QStringLiteral("chapter"));
    }
    if (fixture == QStringLiteral("work_meta")) return analysis(R"({"mode":"work_meta","summary":"s","genres":["g"]})");
    if (fixture == QStringLiteral("read-only")) return analysis(R"({"mode":"book_rhythm"})");
    if (fixture == QStringLiteral("foreshadowing")) {
        return analysis(R"({"mode":"block_create","blockKind":"foreshadowing","title":"Ring","summary":"the ring"})");
    }
    if (fixture == QStringLiteral("world rule")) {
        return analysis(R"({"mode":"block_create","blockKind":"world_rule","title":"Tides","summary":"Twice a day"})");
    }
    if (fixture == QStringLiteral("character create")) {
        return analysis(R"({"mode":"character_block_create","blockKind":"character","title":"Lin",
                            "payload":{"job":"smith"}})",
                        QStringLiteral("character"));
    }
    if (fixture == QStringLiteral("character update")) {
        const QString lin = block(QStringLiteral("character"));
        // The node id is dropped, as the suggestion targets the block. With a node in place the
        // sweep expects 3 writes, against 2 for block_patch, whose block has none.
        nodeOf(lin, QStringLiteral("character"));
        return analysis(R"({"mode":"character_block_update","blockKind":"character","summary":"new",
                            "payload":{"home":"harbor"}})",
                        QStringLiteral("character"), lin);
    }
    if (fixture == QStringLiteral("world rule update")) {
        const QString rule = block(QStringLiteral("world_rule"));
        nodeOf(rule, QStringLiteral("world_rule"));
        return analysis(R"({"mode":"block_update","title":"New","summary":"new"})", QStringLiteral("block"), rule);
    }
    if (fixture == QStringLiteral("block_patch")) {
        return analysis(R"({"mode":"block_patch","title":"New"})", QStringLiteral("block"), block(QStringLiteral("event")));
    }
    // A name matched by no branch above ends here, even a misspelled one, so a new data row needs
    // its own branch.
    const QString node = nodeOf(block(QStringLiteral("event")), QStringLiteral("event"));
    return analysis(R"({"mode":"graph_patch","label":"New","summary":"new"})", QStringLiteral("graph"), node);
}

}  // namespace

class SuggestionFaultSweepTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failing write anywhere in the apply leaves every row and chapter
    // file as before and the suggestion accepted.
    void everyFailedWriteLeavesTheStoryAsBefore_data() {
        QTest::addColumn<QString>("fixture");
        // The value the sweep must return. For 3 writes the runs with k = 1, 2 and 3 fail and the
        // run with k = 4 goes through.
        QTest::addColumn<int>("writes");
        QTest::newRow("chapter_patch") << "chapter_patch" << 3;
        QTest::newRow("chapter_meta") << "chapter_meta" << 4;
        QTest::newRow("work_meta") << "work_meta" << 3;
        // Even a mode that changes no story content costs one write: the suggestion's own row
        // turning to "applied".
        QTest::newRow("read-only") << "read-only" << 1;
        QTest::newRow("foreshadowing") << "foreshadowing" << 2;
        QTest::newRow("world rule") << "world rule" << 4;
        QTest::newRow("character create") << "character create" << 2;
        QTest::newRow("character update") << "character update" << 3;
        QTest::newRow("world rule update") << "world rule update" << 3;
        QTest::newRow("block_patch") << "block_patch" << 2;
        QTest::newRow("graph_patch") << "graph_patch" << 2;
    }
    void everyFailedWriteLeavesTheStoryAsBefore() {
        QFETCH(QString, fixture);
        QFETCH(int, writes);
        SuggestionSpace space;
        const QString id = prepareMode(space, fixture);
        // Moves time past the preparation, so a timestamp left behind by a failed apply would show
        // as a difference.
        space.clock.now += 1000;
        // Fails on -1 and on any other count too, so an apply that gains or loses a row write
        // needs its number in the table changed.
        QCOMPARE(sweepSuggestionFaults(space, [&] { return space.suggestions().applySuggestion(id); }), writes);
        // The sweep ends with a run that succeeds, so the same suggestion must now be applied.
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
    }

    void failedChapterFileWriteLeavesTheStoryAsBefore_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("create") << "create";
        QTest::newRow("rename") << "rename";
    }
    void failedChapterFileWriteLeavesTheStoryAsBefore() {
        QFETCH(QString, step);
        SuggestionSpace space;
        const QString id = prepareMode(space, QStringLiteral("chapter_patch"));
        const QStringList before = space.snapshot();
        // Counts from the calls made so far, since saving the chapter text in prepareMode may
        // already have used this step. If calls(step) is 1, the second call fails, which is the
        // first one of the apply.
        space.operations->failOn(step, space.operations->calls(step) + 1);
        QVERIFY_THROWS_EXCEPTION(std::exception, run(space.suggestions().applySuggestion(id)));
        // The snapshot holds the bytes of the chapter files as well as the rows, so both halves of
        // the apply are compared.
        QCOMPARE(space.snapshot(), before);
        QCOMPARE(space.suggestion(id).status, QStringLiteral("accepted"));
    }

    // The sweep itself notices a mark written outside the apply's transaction.
    void sweepNoticesAMarkOutsideTheTransaction() {
        SuggestionSpace space;
        const QString marked = prepareMode(space, QStringLiteral("read-only"));
        const QString applied = prepareMode(space, QStringLiteral("chapter_meta"));
        auto splitApply = [&]() -> QCoro::Task<void> {
            // The mark has to come first. If it fails itself, nothing has changed yet; if a later
            // write fails, the mark stays while the second apply is undone, and that difference
            // makes the sweep yield -1.
            co_await space.suggestions().markSuggestionApplied(marked);
            co_await space.suggestions().applySuggestion(applied);
        };
        QCOMPARE(sweepSuggestionFaults(space, splitApply), -1);
    }
};

QUILLORY_TEST_CLASS(SuggestionFaultSweepTest)

#include "suggestion_fault_sweep_test.moc"
