#include "runner_space.h"
#include "scoped_language.h"
#include "test_registry.h"

#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/application/whole_book_analysis_preflight_service.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::test;

namespace {

constexpr int kInterruptedChapters = 6;
// Chapter 3, cut off after its first suggestion was decided.
constexpr int kCutChapter = 3;

// What a chapter's adoption adds to a run: everything but the time, the
// tokens and cost of replies (a cut-off reply was paid for and is not asked
// again) and the failed chapters.
QList<qint64> adoptionCounters(const WholeBookAnalysisMetrics& m) {
    return {m.analyzedChapters,  m.charactersCreated,     m.charactersUpdated,   m.eventsCreated,
            m.relationshipsChanged, m.worldFactsCreated,  m.worldFactsUpdated,   m.factionsWritten,
            m.powerStagesWritten, m.foreshadowingsWritten, m.duplicatesSkipped,  m.quotaSkipped,
            m.factsFailed,       m.factsNeedsReview,      m.chapterFactsAdded,   m.chapterFactsChanged,
            m.chapterFactsRemoved, m.unchangedGraphSkipped, m.identityConflicts};
}

QList<qint64> sumOf(const QList<qint64>& a, const QList<qint64>& b) {
    QList<qint64> sum = a;
    for (qsizetype i = 0; i < sum.size(); ++i) sum[i] += b[i];
    return sum;
}

RunnerSpaceShape interruptedShape() { return {.chapters = kInterruptedChapters, .outline = false}; }

// Summaries an earlier analysis wrote, so the new ones are adopted.
void withAiSummaries(RunnerSpace& space) { space.sql(QStringLiteral("UPDATE story_chapters SET summary_source = 'ai'")); }

WholeBookAnalysisMetrics uninterruptedMetrics() {
    RunnerSpace space(interruptedShape());
    withAiSummaries(space);
    auto runner = space.makeRunner();
    return space.runAll(*runner, space.preflightOfAll()).metrics;
}

QList<qint64> uninterruptedCounters() { return adoptionCounters(uninterruptedMetrics()); }

// From the chapter's first decision on, its run items cannot be written:
// with everything refused, as if the process had died there (the run is not
// even marked failed); with only the suggestions' items refused, as a
// database error inside the adoption that the run survives.
enum class Cut { everything, suggestionItems };

void cutChapterAfterFirstDecision(RunnerSpace& space, Cut cut) {
    const QString id = space.work.chapterIds[kCutChapter - 1];
    const QString which = cut == Cut::everything ? QString() : QStringLiteral("AND NEW.suggestion_id IS NOT NULL ");
    space.sql(QStringLiteral("CREATE TEMP TRIGGER cut_chapter BEFORE INSERT ON ai_analysis_run_items "
                             "WHEN NEW.chapter_id = '%1' %2AND (SELECT count(*) FROM ai_analysis_run_items "
                             "WHERE chapter_id = '%1' AND suggestion_id IS NOT NULL) >= 1 "
                             "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                  .arg(id, which));
    if (cut == Cut::everything) {
        space.sql(QStringLiteral("CREATE TEMP TRIGGER cut_run BEFORE UPDATE OF status ON ai_analysis_runs "
                                 "WHEN NEW.status = 'failed' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    }
}

// The run dies once the chapter's adoption has begun and before its
// checkpoint is stored: from its first decision on, the run's record and the
// chapter's failure item cannot be written, as if the process had died.
void cutBeforeCheckpointOf(RunnerSpace& space, int chapterNumber) {
    const QString id = space.work.chapterIds[chapterNumber - 1];
    const QString adopting = QStringLiteral("(SELECT count(*) FROM ai_analysis_run_items WHERE chapter_id = '%1' "
                                            "AND suggestion_id IS NOT NULL) >= 1").arg(id);
    space.sql(QStringLiteral("CREATE TEMP TRIGGER cut_checkpoint BEFORE UPDATE ON ai_analysis_runs WHEN %1 "
                             "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                  .arg(adopting));
    space.sql(QStringLiteral("CREATE TEMP TRIGGER cut_chapter BEFORE INSERT ON ai_analysis_run_items "
                             "WHEN NEW.kind = 'chapter_failure' AND NEW.chapter_id = '%1' "
                             "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                  .arg(id));
}

void healDatabase(RunnerSpace& space) {
    space.sql(QStringLiteral("DROP TRIGGER IF EXISTS cut_chapter"));
    space.sql(QStringLiteral("DROP TRIGGER IF EXISTS cut_checkpoint"));
    space.sql(QStringLiteral("DROP TRIGGER IF EXISTS cut_run"));
}

// No suggestion is applied twice, and none is left without a decision.
void checkEachSuggestionDecidedOnce(RunnerSpace& space) {
    QCOMPARE(run(space.runs.listUndecidedAnalysisSuggestions(space.work.workId)).size(), std::size_t(0));
    const QString id = space.work.chapterIds[kCutChapter - 1];
    QHash<QString, int> decisions;
    int applied = 0;
    for (const database::AiAnalysisRunItem& item : run(space.runs.listSuggestionItemsOfChapter(id))) {
        ++decisions[item.suggestionId.value_or(QString())];
        applied += item.action == u"skip" ? 0 : 1;
    }
    QVERIFY(decisions.size() >= 2);
    for (auto it = decisions.cbegin(); it != decisions.cend(); ++it) QCOMPARE(it.value(), 1);
    QVERIFY(applied > 0);
}

// The story tables, row by row, as a roll-back must leave them: times,
// revisions and statuses move on, the chapter cards stay.
QStringList storyTables(RunnerSpace& space) {
    QStringList listed;
    const QStringList ignored{QStringLiteral("updated_at"), QStringLiteral("summary_updated_at"),
                              QStringLiteral("revision"), QStringLiteral("status"), QStringLiteral("applied_at")};
    for (const char* table : {"story_works", "story_chapters", "story_blocks", "story_graphs", "story_graph_nodes",
                              "story_graph_edges"}) {
        const database::SqlResult result =
            run(space.store.db->select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table))));
        for (const database::SqlRow& row : result.rows) {
            QStringList cells{QLatin1String(table)};
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (ignored.contains(result.columns.at(i))) continue;
                const database::SqlValue& value = row[i];
                if (const QString* text = std::get_if<QString>(&value)) cells << *text;
                else if (const qint64* number = std::get_if<qint64>(&value)) cells << QString::number(*number);
                else if (const double* real = std::get_if<double>(&value)) cells << QString::number(*real);
                else cells << QStringLiteral("null");
            }
            listed << cells.join(u'|');
        }
    }
    return listed;
}

}  // namespace

// A chapter whose adoption was cut off is finished from its stored analysis
// by the continuation or the next run: no second request, nothing applied
// twice, counted once. A run rolled back leaves the story as it found it.
class WholeBookRunRecoveryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aContinuationFinishesTheCutOffChapter() {
        const QList<qint64> expected = uninterruptedCounters();
        RunnerSpace space(interruptedShape());
        withAiSummaries(space);
        cutChapterAfterFirstDecision(space, Cut::everything);
        auto cutOff = space.makeRunner();
        bool failed = false;
        try {
            space.runAll(*cutOff, space.preflightOfAll());
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        healDatabase(space);
        QVERIFY(!run(space.runs.listUndecidedAnalysisSuggestions(space.work.workId)).empty());

        const std::optional<database::AiAnalysisRun> record = run(space.runs.latestResumableRun(space.work.workId));
        QVERIFY(record);
        QCOMPARE(record->lastChapterSortOrder, qint64(kCutChapter - 2));
        WholeBookAnalysisPreflightService preflights(space.store.repository, space.runs);
        const WholeBookAnalysisPreflight preflight = run(preflights.build(space.work.workId));
        QVERIFY(preflight.toAnalyzeChapterIds.contains(space.work.chapterIds[kCutChapter - 1]));
        auto continuing = space.makeRunner();
        const WholeBookAnalysisRunResult result = run(continuing->execute({}, preflight, *record));

        QCOMPARE(result.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(space.analysisRequests(kCutChapter).size(), 1);
        QCOMPARE(adoptionCounters(result.metrics), expected);
        checkEachSuggestionDecidedOnce(space);
        QVERIFY(run(preflights.build(space.work.workId)).toAnalyzeChapterIds.isEmpty());
    }

    // The first chapter dies before the run's first checkpoint; a later one
    // after its early graph feedback was recorded, which is kept single.
    void aChapterAdoptedBeforeItsCheckpointIsCountedOnceAsAnalysed_data() {
        QTest::addColumn<int>("chapterNumber");
        QTest::newRow("first chapter") << 1;
        QTest::newRow("later chapter") << kCutChapter;
    }

    void aChapterAdoptedBeforeItsCheckpointIsCountedOnceAsAnalysed() {
        QFETCH(int, chapterNumber);
        const WholeBookAnalysisMetrics whole = uninterruptedMetrics();
        const QList<qint64> expected = adoptionCounters(whole);
        RunnerSpace space(interruptedShape());
        withAiSummaries(space);
        cutBeforeCheckpointOf(space, chapterNumber);
        auto killed = space.makeRunner();
        bool failed = false;
        try {
            space.runAll(*killed, space.preflightOfAll());
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        healDatabase(space);

        const std::optional<database::AiAnalysisRun> record = run(space.runs.latestResumableRun(space.work.workId));
        QVERIFY(record);
        QCOMPARE(record->lastChapterSortOrder, qint64(chapterNumber - 2));
        const QString cutId = space.work.chapterIds[chapterNumber - 1];
        WholeBookAnalysisPreflightService preflights(space.store.repository, space.runs);
        const WholeBookAnalysisPreflight preflight = run(preflights.build(space.work.workId));
        QVERIFY(!preflight.toAnalyzeChapterIds.contains(cutId));
        auto resumed = space.makeRunner();
        const WholeBookAnalysisRunResult result = run(resumed->execute({}, preflight, *record));

        QCOMPARE(result.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(space.analysisRequests(chapterNumber).size(), 1);
        QCOMPARE(result.metrics.skippedChapters, 0);
        QCOMPARE(result.metrics.failedChapters, 0);
        QCOMPARE(adoptionCounters(result.metrics), expected);
        // The cut chapter's reply was paid for once, before the kill, and still counts.
        QCOMPARE(result.metrics.inputTokens, whole.inputTokens);
        QCOMPARE(result.metrics.outputTokens, whole.outputTokens);
        QCOMPARE(result.metrics.cost.get<double>(), whole.cost.get<double>());
        const std::vector<database::AiAnalysisRunItem> feedback =
            run(space.runs.listItemsOfKind(result.runId, QStringLiteral("early_graph_feedback")));
        QCOMPARE(std::count_if(feedback.begin(), feedback.end(),
                               [&cutId](const auto& item) { return item.chapterId == cutId; }),
                 chapterNumber == 1 ? 0 : 1);
        const database::AiAnalysisRun stored = run(space.runs.getRunOrThrow(result.runId));
        QCOMPARE(stored.completedChapters, qint64(kInterruptedChapters));
    }

    void theNextRunFinishesAChapterADatabaseErrorCutOff() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        const QList<qint64> expected = uninterruptedCounters();
        RunnerSpace space(interruptedShape());
        withAiSummaries(space);
        cutChapterAfterFirstDecision(space, Cut::suggestionItems);
        auto first = space.makeRunner();
        const WholeBookAnalysisRunResult cut = space.runAll(*first, space.preflightOfAll());
        QCOMPARE(cut.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(cut.metrics.failedChapters, 1);
        const QStringList messages = space.messages();
        QVERIFY(std::any_of(messages.begin(), messages.end(), [](const QString& message) {
            return message.contains(QStringLiteral("the next run analyzes it again"));
        }));
        healDatabase(space);

        // The failure text holds: the next run takes the chapter up again.
        WholeBookAnalysisPreflightService preflights(space.store.repository, space.runs);
        const WholeBookAnalysisPreflight preflight = run(preflights.build(space.work.workId));
        QCOMPARE(preflight.toAnalyzeChapterIds, QStringList{space.work.chapterIds[kCutChapter - 1]});
        auto next = space.makeRunner();
        const WholeBookAnalysisRunResult finished = space.runAll(*next, preflight);

        QCOMPARE(finished.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(finished.metrics.analyzedChapters, 1);
        QCOMPARE(space.analysisRequests(kCutChapter).size(), 1);
        QCOMPARE(sumOf(adoptionCounters(cut.metrics), adoptionCounters(finished.metrics)), expected);
        checkEachSuggestionDecidedOnce(space);
        QVERIFY(run(preflights.build(space.work.workId)).toAnalyzeChapterIds.isEmpty());
    }

    // The summary ladder's payload keys on the outline's nodes go with the run.
    void aRolledBackRunWithAnOutlineLeavesTheStoryAsBefore() {
        RunnerSpace space({.chapters = kInterruptedChapters, .outline = true});
        withAiSummaries(space);
        const QStringList before = storyTables(space);
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflightOfAll());
        QVERIFY(result.metrics.beatSummariesWritten > 0);
        const QStringList written = storyTables(space);
        QVERIFY(written.join(u'\n').contains(QStringLiteral("arcTurn")));
        BookAnalysisAutoAdopter adopter(space.store.repository, space.runs);
        const RollbackReport report = run(adopter.rollbackRun(result.runId));
        QCOMPARE(report.failed, 0);
        QCOMPARE(storyTables(space), before);
    }

    // What a rolled-back run analysed is analysed again, not skipped as done.
    void aRolledBackRunsChaptersAreAnalysedAgain() {
        RunnerSpace space({.chapters = kInterruptedChapters});
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflightOfAll());
        WholeBookAnalysisPreflightService preflights(space.store.repository, space.runs);
        QVERIFY(run(preflights.build(space.work.workId)).toAnalyzeChapterIds.isEmpty());
        BookAnalysisAutoAdopter adopter(space.store.repository, space.runs);
        QCOMPARE(run(adopter.rollbackRun(result.runId)).failed, 0);
        const WholeBookAnalysisPreflight again = run(preflights.build(space.work.workId));
        QCOMPARE(again.toAnalyzeChapterIds, space.preflightOfAll().toAnalyzeChapterIds);
    }
};

QUILLORY_TEST_CLASS(WholeBookRunRecoveryTest)
#include "whole_book_run_recovery_test.moc"
