/*
 * Checks how run records and their items are stored, updated, ordered and looked up, using a real
 * SQLite file and a clock that moves only when told to. A test creates a run through
 * RunRecordsSpace, changes it by status, progress or items, and reads the row back to compare it
 * field by field or as a whole. Because time stands still between steps, expected timestamps are
 * exact and rows can be given equal times on purpose. The last cases cover work inside a caller's
 * transaction and the decoding of stored JSON.
 */
#include "task_runner.h"
#include "test_registry.h"
#include "whole_book_metatypes.h"

#include "core/clock.h"
#include "data/database/app_database.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/whole_book_analysis_options.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <stdexcept>

using namespace quillory;
using namespace quillory::ai;
using database::AiAnalysisRun;
using database::AiAnalysisRunItem;
using quillory::test::run;

namespace quillory::ai::test {

class RunRecordsClock final : public Clock {
public:
    // Time advances only when a test adds to now, so two writes without a step between them carry
    // the same timestamp.
    qint64 nowMs() const override { return now; }
    qint64 now = 1'700'000'000'000;
};

// A run records repository over a real database file.
struct RunRecordsSpace {
    // The folder is declared first and so destroyed last, after the destructor has closed the
    // database file inside it. The clock likewise has to precede the repository that is built with
    // it.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(QStringLiteral("runs.sqlite")));
    RunRecordsClock clock;
    WholeBookAnalysisRepository runs{db, clock};

    ~RunRecordsSpace() { db->close(); }

    // The work id goes both into the preflight and in as the run's own work. The run is left in
    // the running status; tests move it on with markStatus().
    QString startRun(const QString& workId = QStringLiteral("work-1")) {
        const WholeBookAnalysisPreflight preflight{.workId = workId, .totalChapters = 12};
        return run(runs.createRun(preflight, workId)).id;
    }
    QString startNodeRun(const QString& workId = QStringLiteral("work-1")) {
        return run(runs.createNodeRun(QStringLiteral("stage"), QStringLiteral("node-1"), json::Json::object(),
                                      json::Json::object(), workId))
            .id;
    }
    // The action is also stored as "n" in the after document. Listed by runItemActions(), such an
    // item reads "create:create", which shows that the document came back with the right row.
    void add(const QString& runId, const QString& action, const QString& kind = QStringLiteral("character")) {
        run(runs.addItem({.runId = runId,
                          .chapterId = QStringLiteral("ch-1"),
                          .kind = kind,
                          .action = action,
                          .after = json::Json{{"n", action.toStdString()}}}));
    }
    AiAnalysisRun row(const QString& runId) { return run(runs.getRunOrThrow(runId)); }
};

QStringList runItemActions(const std::vector<AiAnalysisRunItem>& items) {
    QStringList actions;
    for (const AiAnalysisRunItem& item : items) {
        // decodeJson() gives an object even for unreadable text, so value() can be called on it
        // directly. An item without "n" yields just its action and a colon.
        actions << item.action + u':' +
                       json::toQString(
                           WholeBookAnalysisRepository::decodeJson(item.afterJson).value("n", std::string()));
    }
    return actions;
}

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

// Qt Test calls each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot it is named after. Tests that need the database build their own
// RunRecordsSpace, so no run or clock step carries over from one to the next.
class WholeBookAnalysisRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createsAWholeBookRun() {
        RunRecordsSpace space;
        const WholeBookAnalysisPreflight preflight{.workId = QStringLiteral("work-1"),
                                                   .workTitle = QStringLiteral("长夜"),
                                                   .totalChapters = 40,
                                                   .estimatedCalls = 40};
        const AiAnalysisRun created = run(space.runs.createRun(preflight, QStringLiteral("work-1")));
        // 32 hex digits and four hyphens make 36 characters; the form with braces would have 38.
        QCOMPARE(created.id.size(), 36);
        QCOMPARE(QUuid::fromString(created.id).version(), QUuid::Random);
        QCOMPARE(created.workId, QStringLiteral("work-1"));
        QCOMPARE(created.mode, QStringLiteral("incremental_over_all"));
        QCOMPARE(created.status, QStringLiteral("running"));
        QCOMPARE(created.totalChapters, qint64{40});
        QCOMPARE(created.completedChapters, qint64{0});
        QCOMPARE(created.failedChapters, qint64{0});
        // The cursor starts at -1 and not at 0, so a new run cannot be mistaken for one whose
        // checkpoint was stored at sort order 0.
        QCOMPARE(created.lastChapterSortOrder, qint64{-1});
        QCOMPARE(created.progressJson, QStringLiteral("{}"));
        QCOMPARE(created.metricsJson, QStringLiteral("{}"));
        QCOMPARE(created.lastStateJson, QStringLiteral("{}"));
        // Documents are compared as text, so a change in key order or spacing fails here as well
        // as a change in a value.
        QCOMPARE(created.preflightJson, json::dumpCompactText(preflight.toJson()));
        QCOMPARE(created.optionsJson, json::dumpCompactText(WholeBookAnalysisOptions::standard().toJson()));
        QCOMPARE(created.startedAt, space.clock.now);
        QCOMPARE(created.finishedAt, std::nullopt);
        QCOMPARE(created.pausedAt, std::nullopt);
        QCOMPARE(created.error, std::nullopt);
        // The record returned by createRun() has to equal the row read back, so callers can use it
        // without a second read.
        QCOMPARE(space.row(created.id), created);
    }

    void createsANodeRunWithItsOwnLevelAndNode() {
        RunRecordsSpace space;
        // The options already carry a level and a nodeId, to show that the arguments win over them
        // while the unrelated "keep" survives.
        const json::Json options = {{"level", "old"}, {"keep", 1}, {"nodeId", "old-node"}};
        const json::Json preflight = {{"chapters", 3}};
        const AiAnalysisRun created =
            run(space.runs.createNodeRun(QStringLiteral("chapter_ancestors"), QStringLiteral("node-7"),
                                         options, preflight, QStringLiteral("work-1")));
        QCOMPARE(created.mode, QStringLiteral("node_summary"));
        QCOMPARE(created.status, QStringLiteral("running"));
        QCOMPARE(created.totalChapters, qint64{0});
        // Replaced keys hold their old places: "level" stays first and "nodeId" last, as in the
        // options passed in.
        QCOMPARE(created.optionsJson,
                 QStringLiteral(R"({"level":"chapter_ancestors","keep":1,"nodeId":"node-7"})"));
        QCOMPARE(created.preflightJson, QStringLiteral(R"({"chapters":3})"));
        const AiAnalysisRun fresh =
            run(space.runs.createNodeRun(QStringLiteral("beat"), QStringLiteral("n"), json::Json::object(),
                                         json::Json::object(), QStringLiteral("work-1")));
        // With empty options both keys are new and appear in the order they are added, nodeId
        // before level.
        QCOMPARE(fresh.optionsJson, QStringLiteral(R"({"nodeId":"n","level":"beat"})"));
    }

    void pausingAndResumingKeepsThePauseTime() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        space.clock.now += 1000;
        run(space.runs.markStatus(id, WholeBookAnalysisRunStatus::paused, QStringLiteral("用户暂停")));
        const qint64 pausedAt = space.clock.now;
        space.clock.now += 1000;
        // No error is passed here, which leaves the stored one alone instead of clearing it. The
        // resume comes 2000 ms after the start, yet pausedAt must still show the pause at 1000 ms.
        run(space.runs.markStatus(id, WholeBookAnalysisRunStatus::running));
        const AiAnalysisRun resumed = space.row(id);
        QCOMPARE(resumed.status, QStringLiteral("running"));
        QCOMPARE(resumed.pausedAt, std::optional<qint64>(pausedAt));
        QCOMPARE(resumed.finishedAt, std::nullopt);
        QCOMPARE(resumed.error, std::optional<QString>(QStringLiteral("用户暂停")));
    }

    void aLaterFinishRenewsTheTimeAndKeepsTheError() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        space.clock.now += 1000;
        run(space.runs.markStatus(id, WholeBookAnalysisRunStatus::failed, QStringLiteral("network_error")));
        QCOMPARE(space.row(id).finishedAt, std::optional<qint64>(space.clock.now));
        space.clock.now += 5000;
        // The failure was stamped 1000 ms after the start and the cancel comes at 6000 ms.
        // finishedAt has to move to the later time, while the error from the failure stays, since
        // none is given now.
        run(space.runs.markStatus(id, WholeBookAnalysisRunStatus::cancelled));
        const AiAnalysisRun cancelled = space.row(id);
        QCOMPARE(cancelled.status, QStringLiteral("cancelled"));
        QCOMPARE(cancelled.finishedAt, std::optional<qint64>(space.clock.now));
        QCOMPARE(cancelled.error, std::optional<QString>(QStringLiteral("network_error")));
        // Only a pause sets pausedAt; the two finishing states leave it empty.
        QCOMPARE(cancelled.pausedAt, std::nullopt);
    }

    void metricsAreWrittenOnlyWhenGiven() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        WholeBookAnalysisMetrics metrics;
        metrics.analyzedChapters = 7;
        metrics.cost = 0.5;
        run(space.runs.markStatus(id, WholeBookAnalysisRunStatus::paused, std::nullopt, metrics));
        const QString stored = space.row(id).metricsJson;
        QCOMPARE(stored, json::dumpCompactText(metrics.toJson()));
        // Leaving the metrics out means "keep what is stored". If it meant "none", completing a
        // run would wipe the figures saved at its last pause.
        run(space.runs.markStatus(id, WholeBookAnalysisRunStatus::completed));
        QCOMPARE(space.row(id).metricsJson, stored);
        // Reading the stored text back through fromJson() must give equal metrics, which ties the
        // written and the parsed form together.
        QCOMPARE(WholeBookAnalysisMetrics::fromJson(WholeBookAnalysisRepository::decodeJson(stored)),
                 metrics);
    }

    void progressIsTheRunnersCheckpoint() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        const AiAnalysisRun before = space.row(id);
        const WholeBookAnalysisProgress progress{.phase = WholeBookAnalysisPhase::chapterAnalysis,
                                                 .currentIndex = 4,
                                                 .totalChapters = 12,
                                                 .completedChapters = 4};
        // The clock moves before the update so that a timestamp touched by mistake would show up
        // in the comparison of whole records below.
        space.clock.now += 1000;
        // The three numbers are completed chapters, failed chapters and the sort order reached;
        // giving them distinct values (4, 1 and 5) exposes a mix-up between columns.
        run(space.runs.updateProgress(id, progress, 4, 1, 5, QStringLiteral(R"({"cursor":5})")));
        AiAnalysisRun after = space.row(id);
        QCOMPARE(after.progressJson, json::dumpCompactText(progress.toJson()));
        QCOMPARE(after.completedChapters, qint64{4});
        QCOMPARE(after.failedChapters, qint64{1});
        QCOMPARE(after.lastChapterSortOrder, qint64{5});
        QCOMPARE(after.lastStateJson, QStringLiteral(R"({"cursor":5})"));
        QCOMPARE(after.metricsJson, QStringLiteral("{}"));
        // Nothing else moves.
        after.progressJson = before.progressJson;
        // The five fields a progress update may write are set back to their earlier values, so
        // that comparing whole records catches a change in any other field.
        after.completedChapters = before.completedChapters;
        after.failedChapters = before.failedChapters;
        after.lastChapterSortOrder = before.lastChapterSortOrder;
        after.lastStateJson = before.lastStateJson;
        QCOMPARE(after, before);

        WholeBookAnalysisMetrics metrics;
        metrics.modelCalls = 6;
        // A missing state keeps the earlier cursor document although the sort order goes on to 6.
        // Metrics follow the same rule: the first update left them at "{}", and this one writes
        // them because they are given.
        run(space.runs.updateProgress(id, progress, 5, 1, 6, std::nullopt, metrics));
        const AiAnalysisRun checkpoint = space.row(id);
        QCOMPARE(checkpoint.lastStateJson, QStringLiteral(R"({"cursor":5})"));
        QCOMPARE(checkpoint.metricsJson, json::dumpCompactText(metrics.toJson()));
        QCOMPARE(checkpoint.lastChapterSortOrder, qint64{6});
    }

    void anUnknownRunChangesNothing() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        const AiAnalysisRun before = space.row(id);
        // Writes to an id that does not exist pass quietly and must neither touch another run nor
        // insert a row. Only the read by id reports the missing run, by throwing.
        run(space.runs.markStatus(QStringLiteral("missing"), WholeBookAnalysisRunStatus::failed,
                                  QStringLiteral("x")));
        run(space.runs.updateProgress(QStringLiteral("missing"), WholeBookAnalysisProgress{}, 1, 1, 1));
        QCOMPARE(space.row(id), before);
        QCOMPARE(run(space.runs.listRuns(QStringLiteral("work-1"))).size(), std::size_t{1});
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.runs.getRunOrThrow(QStringLiteral("missing"))));
    }

    void storesAnItemAsGiven() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        // An empty chapter id is given on purpose, to be told apart from the last item, which
        // gives none. The first must come back as an empty string and the other as no value, so
        // the two may not be merged in storage.
        run(space.runs.addItem({.runId = id,
                                .chapterId = QString(),
                                .kind = QStringLiteral("region_navigation"),
                                .action = QStringLiteral("summarize"),
                                .after = json::Json{{"regions", json::Json::array()}}}));
        run(space.runs.addItem({.runId = id,
                                .chapterId = QStringLiteral("ch-2"),
                                .kind = QStringLiteral("character"),
                                .action = QStringLiteral("update"),
                                .after = json::Json{{"name", "林"}},
                                .before = json::Json{{"name", "木"}},
                                .evidence = json::Json{{"quote", "…"}},
                                .targetId = QStringLiteral("block-1"),
                                .suggestionId = QStringLiteral("s-1")}));
        run(space.runs.addItem(
            {.runId = id, .kind = QStringLiteral("skip"), .action = QStringLiteral("skip")}));
        // All three items share one timestamp, since the clock never moves here, so these indexes
        // rely on the list keeping the order of insertion.
        const std::vector<AiAnalysisRunItem> items = run(space.runs.listItems(id));
        QCOMPARE(items.size(), std::size_t{3});
        const AiAnalysisRunItem& runLevel = items[0];
        QCOMPARE(runLevel.chapterId, std::optional<QString>(QString()));
        // Documents that were not given are stored as "{}" and not as null, so readers can decode
        // them without a separate check.
        QCOMPARE(runLevel.beforeJson, QStringLiteral("{}"));
        QCOMPARE(runLevel.evidenceJson, QStringLiteral("{}"));
        QCOMPARE(runLevel.afterJson, QStringLiteral(R"({"regions":[]})"));
        QCOMPARE(runLevel.targetId, std::nullopt);
        QCOMPARE(runLevel.confidence, std::nullopt);
        QCOMPARE(runLevel.createdAt, space.clock.now);
        const AiAnalysisRunItem& change = items[1];
        QCOMPARE(change.runId, id);
        QCOMPARE(change.chapterId, std::optional<QString>(QStringLiteral("ch-2")));
        QCOMPARE(change.beforeJson, QStringLiteral(R"({"name":"木"})"));
        QCOMPARE(change.evidenceJson, QStringLiteral(R"({"quote":"…"})"));
        QCOMPARE(change.targetId, std::optional<QString>(QStringLiteral("block-1")));
        QCOMPARE(change.suggestionId, std::optional<QString>(QStringLiteral("s-1")));
        QVERIFY(change.id != runLevel.id);
        QCOMPARE(items[2].chapterId, std::nullopt);
        QCOMPARE(items[2].afterJson, QStringLiteral("{}"));
    }

    void rollbackOrderLeavesSkipsOut() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        const QString other = space.startRun();
        const QStringList actions = {QStringLiteral("create"),   QStringLiteral("skip"),
                                     QStringLiteral("update"),   QStringLiteral("propose"),
                                     QStringLiteral("snapshot"), QStringLiteral("summarize"),
                                     QStringLiteral("skip")};
        // Each item gets its own time, 10 ms apart, so this case tests ordering by time; equal
        // times have a case of their own.
        for (const QString& action : actions) {
            space.clock.now += 10;
            space.add(id, action);
        }
        // An item of a second run in the same work, which must not turn up in the first run's
        // rollback.
        space.add(other, QStringLiteral("create"));
        // Newest first, so that later changes are undone before those they build on. Of the seven
        // items the two skips are missing, as they changed nothing; listItems() still returns all
        // seven.
        QCOMPARE(runItemActions(run(space.runs.listReversibleItems(id))),
                 (QStringList{QStringLiteral("summarize:summarize"), QStringLiteral("snapshot:snapshot"),
                              QStringLiteral("propose:propose"), QStringLiteral("update:update"),
                              QStringLiteral("create:create")}));
        QCOMPARE(run(space.runs.listItems(id)).size(), std::size_t{7});
    }

    // One chapter's adoption often writes a create and its update in one
    // millisecond; the rollback must still undo the update first.
    void itemsOfOneMillisecondKeepTheirOrder() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        QStringList added;
        for (int i = 0; i < 10; ++i) {
            // The clock stays put, so all ten items have the same time and only the order of
            // insertion can separate them. Even numbers create and odd ones update: the list must
            // run from "create:0" to "update:9", and the rollback must start at "update:9".
            const QString action = i % 2 == 0 ? QStringLiteral("create") : QStringLiteral("update");
            run(space.runs.addItem({.runId = id,
                                    .chapterId = QStringLiteral("ch"),
                                    .kind = QStringLiteral("character"),
                                    .action = action,
                                    .after = json::Json{{"n", std::to_string(i)}}}));
            added << action + u':' + QString::number(i);
        }
        QCOMPARE(runItemActions(run(space.runs.listItems(id))), added);
        QStringList reversed(added.crbegin(), added.crend());
        QCOMPARE(runItemActions(run(space.runs.listReversibleItems(id))), reversed);
    }

    void listsItemsOfOneKind() {
        RunRecordsSpace space;
        const QString id = space.startRun();
        space.add(id, QStringLiteral("update"), QStringLiteral("chapter_summary"));
        space.clock.now += 1;
        space.add(id, QStringLiteral("create"), QStringLiteral("character"));
        space.clock.now += 1;
        space.add(id, QStringLiteral("skip"), QStringLiteral("chapter_summary"));
        // Filtering by kind keeps skips, unlike the rollback list, and returns the oldest first. A
        // kind without items gives an empty list, not an error.
        QCOMPARE(runItemActions(run(space.runs.listItemsOfKind(id, QStringLiteral("chapter_summary")))),
                 (QStringList{QStringLiteral("update:update"), QStringLiteral("skip:skip")}));
        QCOMPARE(run(space.runs.listItemsOfKind(id, QStringLiteral("faction"))).size(), std::size_t{0});
    }

    void findsTheRunToResume() {
        RunRecordsSpace space;
        QCOMPARE(run(space.runs.latestResumableRun(QStringLiteral("work-1"))), std::nullopt);
        const QString earlier = space.startRun();
        // Two paused runs of the work, 1000 ms apart; the later start has to win.
        run(space.runs.markStatus(earlier, WholeBookAnalysisRunStatus::paused));
        space.clock.now += 1000;
        const QString later = space.startRun();
        run(space.runs.markStatus(later, WholeBookAnalysisRunStatus::paused));
        space.clock.now += 1000;
        // A node run that is newer and still running must not be offered, and neither may the
        // completed run after it or the running one of another work. Each of the three would be
        // picked if its check were dropped.
        space.startNodeRun();
        const QString finished = space.startRun();
        run(space.runs.markStatus(finished, WholeBookAnalysisRunStatus::completed));
        space.clock.now += 1000;
        space.startRun(QStringLiteral("work-2"));
        const std::optional<AiAnalysisRun> resumable =
            run(space.runs.latestResumableRun(QStringLiteral("work-1")));
        QVERIFY(resumable);
        QCOMPARE(resumable->id, later);
        // The listing is wider than the search: it counts the node run and the completed one as
        // well, which makes four for this work.
        QCOMPARE(run(space.runs.listRuns(QStringLiteral("work-1"))).size(), std::size_t{4});
        // The listing is newest first. The last two runs of this work began 2000 ms after the
        // first, and the clock now stands at 3000, hence the 1000 taken off.
        QCOMPARE(run(space.runs.listRuns(QStringLiteral("work-1"))).front().startedAt,
                 space.clock.now - 1000);
    }

    void theLatestCompletedRunFinishedLast() {
        RunRecordsSpace space;
        const QString startedFirst = space.startRun();
        space.clock.now += 1000;
        const QString startedSecond = space.startRun();
        space.clock.now += 1000;
        // The run that started second finishes first, at 2000 ms, and the one that started first
        // finishes at 3000 ms. Ordering by start time would therefore pick the wrong run.
        run(space.runs.markStatus(startedSecond, WholeBookAnalysisRunStatus::completed));
        space.clock.now += 1000;
        run(space.runs.markStatus(startedFirst, WholeBookAnalysisRunStatus::completed));
        space.clock.now += 1000;
        const QString node = space.startNodeRun();
        // Both the node run and the cancelled run finish later still, at 4000 ms, so they would
        // win if mode or status were not checked.
        run(space.runs.markStatus(node, WholeBookAnalysisRunStatus::completed));
        const QString cancelled = space.startRun();
        run(space.runs.markStatus(cancelled, WholeBookAnalysisRunStatus::cancelled));
        const std::optional<AiAnalysisRun> latest =
            run(space.runs.latestCompletedRun(QStringLiteral("work-1")));
        QVERIFY(latest);
        QCOMPARE(latest->id, startedFirst);
        QCOMPARE(run(space.runs.latestCompletedRun(QStringLiteral("work-2"))), std::nullopt);
    }

    void operationsJoinTheCallersTransaction_data() {
        QTest::addColumn<bool>("commit");
        // One body runs under both outcomes: the rolled back row proves that the writes belong to
        // the caller's transaction, the committed row that they are kept.
        QTest::newRow("rolled back") << false;
        QTest::newRow("committed") << true;
    }
    void operationsJoinTheCallersTransaction() {
        QFETCH(bool, commit);
        RunRecordsSpace space;
        const QString id = space.startRun();
        WholeBookAnalysisRepository& runs = space.runs;
        std::size_t seenInside = 0;
        QString statusInside;
        // The coroutine reaches its captures through this closure, so the closure is a named local
        // that lives until run() has returned.
        auto body = [&](database::Transaction& tx) -> QCoro::Task<void> {
            const AnalysisRunItemDraft item{.runId = id,
                                            .chapterId = QStringLiteral("ch"),
                                            .kind = QStringLiteral("character"),
                                            .action = QStringLiteral("update")};
            co_await runs.addItem(item, &tx);
            co_await runs.markStatus(id, WholeBookAnalysisRunStatus::cancelled, std::nullopt, std::nullopt,
                                     &tx);
            // Reading with the same transaction has to show the item and the status just written,
            // before anything is committed.
            const std::vector<AiAnalysisRunItem> items = co_await runs.listReversibleItems(id, &tx);
            seenInside = items.size();
            const AiAnalysisRun row = co_await runs.getRunOrThrow(id, &tx);
            statusInside = row.status;
            // The exception leaves through transaction(), which rolls back; the catch below
            // expects it, and the checks after it decide the result.
            if (!commit) {
                throw std::runtime_error("roll back");
            }
        };
        try {
            run(space.db->transaction(body));
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(seenInside, std::size_t{1});
        QCOMPARE(statusInside, QStringLiteral("cancelled"));
        // These reads are made outside the transaction. After a rollback the item is gone, the
        // status is running again and finishedAt is empty, so no part of the work was written
        // separately.
        QCOMPARE(run(runs.listItems(id)).size(), commit ? std::size_t{1} : std::size_t{0});
        QCOMPARE(space.row(id).status, commit ? QStringLiteral("cancelled") : QStringLiteral("running"));
        QCOMPARE(space.row(id).finishedAt.has_value(), commit);
    }

    void decodesStoredDocuments_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("decoded");
        // The keys are deliberately out of alphabetical order, to show that decoding keeps them as
        // stored.
        QTest::newRow("object") << QStringLiteral(R"({"b":1,"a":[2]})")
                                << QStringLiteral(R"({"b":1,"a":[2]})");
        // Valid JSON that is not an object is treated like empty or broken text: each gives "{}",
        // so that callers can look up keys without checking the type first.
        QTest::newRow("array") << QStringLiteral("[1,2]") << QStringLiteral("{}");
        QTest::newRow("number") << QStringLiteral("3") << QStringLiteral("{}");
        QTest::newRow("text") << QStringLiteral(R"("x")") << QStringLiteral("{}");
        QTest::newRow("null") << QStringLiteral("null") << QStringLiteral("{}");
        QTest::newRow("empty") << QString() << QStringLiteral("{}");
        QTest::newRow("not JSON") << QStringLiteral("{oops") << QStringLiteral("{}");
    }
    void decodesStoredDocuments() {
        QFETCH(QString, stored);
        QFETCH(QString, decoded);
        QCOMPARE(json::dumpCompactText(WholeBookAnalysisRepository::decodeJson(stored)), decoded);
    }
};

// The include that follows brings in the moc code for a Q_OBJECT class declared in a .cpp file;
// without it the class would not link.
QUILLORY_TEST_CLASS(WholeBookAnalysisRepositoryTest)
#include "whole_book_analysis_repository_test.moc"
