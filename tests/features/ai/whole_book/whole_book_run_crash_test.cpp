/*
 * Kills a child process in the middle of a book analysis and checks that the parent can finish the
 * run from what was left on disk. One folder and one fake server join the two: the parent opens
 * the database only while no child is running, and the server records the requests of both. A run
 * without a kill first gives the expected counters. Each round then holds the reply for one
 * chapter, kills the child around that point, resumes the stored run and compares requests,
 * counters and the chapters still open.
 */
#include "test_locations.h"
#include "runner_space.h"
#include "test_registry.h"

#include "features/ai/application/whole_book_analysis_preflight_service.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::test;

namespace {

// The finished chapter is drawn from 1 to 4, which leaves a next chapter to hold and at least one
// more behind it.
constexpr int kCrashChapters = 6;
constexpr int kCrashRoundsPerMoment = 2;

// whileRequestHeld kills with the next chapter's request waiting at the server. afterCheckpoint
// kills once the child has printed the finished chapter's checkpoint, whether or not the next
// request has arrived. afterReplyReleased lets the reply go and kills a few milliseconds later.
enum class KillMoment { whileRequestHeld, afterCheckpoint, afterReplyReleased };

// The work's folder as the child and the parent open it in turn.
struct CrashLibrary {
    explicit CrashLibrary(const QString& folder)
        : db(std::make_shared<database::AppDatabase>(QDir(folder).filePath(database::AppDatabase::fileName()))),
          store(std::make_shared<story::ChapterDocumentFileStore>(
              [root = QDir(folder).filePath(QStringLiteral("nouvra_workspace"))] { return root; })),
          repository(db, store) {}
    ~CrashLibrary() { db->close(); }

    // Declaration order matters: repository, runs and settings are all built from db, so db has to
    // be initialised before them, and store before repository.
    std::shared_ptr<database::AppDatabase> db;
    std::shared_ptr<story::ChapterDocumentFileStore> store;
    story::StoryRepository repository;
    WholeBookAnalysisRepository runs{db, SystemClock::instance()};
    AiPromptConfigStore settings{db};
};

quillory::test::GeneratedWork crashWork(story::StoryRepository& repository) {
    quillory::test::GeneratedWorkShape shape;
    shape.chapters = kCrashChapters;
    shape.chapterChars = 160;
    shape.characters = 4;
    shape.worldEntries = 2;
    shape.writingNorms = 0;
    shape.factions = 0;
    shape.bondCharacters = 0;
    shape.bondEvents = 0;
    shape.rhythmStages = 0;
    shape.outlineSuggestions = 0;
    shape.foreshadowings = 0;
    quillory::test::GeneratedWork work = quillory::test::generateStoryWork(repository, shape);
    // No rhythm tree: the ladder has nothing to do.
    const QString graph = work.workId + QStringLiteral("-rhythm");
    run(repository.database().execute(QStringLiteral("DELETE FROM story_graph_nodes WHERE graph_id = ?"), {graph}));
    run(repository.database().execute(QStringLiteral("DELETE FROM story_graphs WHERE id = ?"), {graph}));
    return work;
}

// A gateway fake answering as RunnerSpace's does.
struct CrashGateway {
    explicit CrashGateway(QStringList names) {
        // The handler holds its own reference to the script, so answers added or taken after
        // construction still change what the server replies.
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           [script = script, names](const FakeQuilloryServer::Request& request, int) {
                               return RunnerSpace::answer(*script, names, request);
                           });
    }
    // Counts requests since the gateway was built, from the child and the parent alike, since both
    // talk to this one server.
    int analysisRequests(int chapterNumber) const {
        int count = 0;
        for (const auto& request : rig.requestsTo(QStringLiteral("/ai/text/json"))) {
            if (runnerSpaceAction(request.body) == QStringLiteral("analyzeChapter") &&
                runnerSpaceChapter(request.body) == chapterNumber) {
                ++count;
            }
        }
        return count;
    }
    std::shared_ptr<ChapterScript> script = std::make_shared<ChapterScript>();
    GatewayRig rig;
};

// The counters a chapter adds, all but the time and the ladder's.
QList<qint64> chapterCounters(const WholeBookAnalysisMetrics& m) {
    // QCOMPARE needs whole numbers here, so the cost goes in as hundredths: 1.25 becomes 125.
    return {m.analyzedChapters,     m.charactersCreated, m.charactersUpdated,  m.eventsCreated,
            m.relationshipsChanged, m.worldFactsCreated, m.worldFactsUpdated,  m.factsNeedsReview,
            m.duplicatesSkipped,    m.quotaSkipped,      m.inputTokens,        m.outputTokens,
            m.chapterFactsAdded,    m.identityConflicts, qint64(m.cost.get<double>() * 100)};
}

// A killed child returns no result object, so its counters can only be read from the JSON stored
// with the run.
WholeBookAnalysisMetrics metricsOf(const database::AiAnalysisRun& record) {
    return WholeBookAnalysisMetrics::fromJson(WholeBookAnalysisRepository::decodeJson(record.metricsJson));
}

}  // namespace

// A child process analysing a book is killed at three kinds of moment; the
// parent continues the run and finds nothing finished lost or asked again.
class WholeBookRunCrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKilledRunContinuesWithoutLosingFinishedChapters() {
        const QList<qint64> expected = uninterruptedCounters();
        const quint32 seed = QRandomGenerator::global()->generate();
        // The seed decides both the chapters and the waits, so the log has to name it for a
        // failing round to be traced.
        qInfo("crash rounds seeded with %u", seed);
        QRandomGenerator random(seed);
        for (KillMoment moment :
             {KillMoment::whileRequestHeld, KillMoment::afterCheckpoint, KillMoment::afterReplyReleased}) {
            for (int round = 0; round < kCrashRoundsPerMoment; ++round) {
                const int finished = random.bounded(1, kCrashChapters - 1);  // chapter numbers 1..N-2
                crashRound(moment, finished, random, expected);
                // A failed check inside crashRound returns from that function only; without this
                // test the loop would go on with further rounds.
                if (QTest::currentTestFailed()) {
                    qWarning("failed at moment %d, round %d, chapter %d", int(moment), round, finished);
                    return;
                }
            }
        }
    }

private:
    QList<qint64> uninterruptedCounters() {
        // Declared before the library so that it is destroyed after it: the database is closed
        // before its folder is removed.
        QTemporaryDir dir;
        CrashLibrary library(dir.path());
        const quillory::test::GeneratedWork work = crashWork(library.repository);
        CrashGateway gateway(work.characterNames);
        WholeBookAnalysisRunner runner(library.repository, library.runs, library.settings, *gateway.rig.service,
                                       SystemClock::instance());
        const WholeBookAnalysisPreflight preflight{.workId = work.workId, .toAnalyzeChapterIds = work.chapterIds};
        return chapterCounters(run(runner.run({}, preflight)).metrics);
    }

    void crashRound(KillMoment moment, int finished, QRandomGenerator& random, const QList<qint64>& expected) {
        QTemporaryDir dir;
        quillory::test::GeneratedWork work;
        {
            // The inner scope closes the database before the child opens the same folder.
            CrashLibrary library(dir.path());
            work = crashWork(library.repository);
        }
        CrashGateway gateway(work.characterNames);
        const int next = finished + 1;
        // The hold stops the child at the chapter after the finished one, so it cannot run on to
        // the end of the book before the kill. With finished = 3 it is chapter 4 that waits.
        gateway.script->add(next, FakeQuilloryServer::held(RunnerSpace::analysisOf(next, work.characterNames)));

        QProcess child;
        // The child gets the folder, the work's id and the address of the parent's fake server. If
        // a check below returns early, the QProcess destructor kills the child.
        child.start(quillory::test::buildPath(QStringLiteral("tests/whole_book_run_child")),
                    {dir.path(), work.workId, gateway.rig.server.apiBaseUrl()});
        QVERIFY2(child.waitForStarted(10'000), qPrintable(child.errorString()));
        if (moment == KillMoment::afterCheckpoint) {
            // Chapter `finished` sits at position finished - 1.
            const QByteArray line = QByteArrayLiteral("checkpoint ") + QByteArray::number(finished - 1);
            QByteArray output;
            // Output arrives in arbitrary pieces, so it is collected until the whole line is
            // there. The newline belongs to the match: without it "checkpoint 1" would also be
            // found in "checkpoint 10".
            while (!output.contains(line + '\n')) {
                QVERIFY2(child.waitForReadyRead(30'000), qPrintable(child.readAllStandardError()));
                output += child.readAllStandardOutput();
            }
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(gateway.rig.server.heldCount(), 1, 30'000);
            if (moment == KillMoment::afterReplyReleased) {
                // A hold the child never asked for would stop the continuation.
        gateway.script->take(next);
        gateway.rig.server.releaseHeld();
                // A wait of 0 to 7 ms lets the kill fall at different points of the child's work
                // on the reply.
                QTest::qSleep(random.bounded(0, 8));
            }
        }
        child.kill();
        // The child has to be gone before the parent opens the database below.
        QVERIFY(child.waitForFinished(10'000));
        // A hold the child never asked for would stop the continuation.
        gateway.script->take(next);
        gateway.rig.server.releaseHeld();

        CrashLibrary library(dir.path());
        const std::optional<database::AiAnalysisRun> record = run(library.runs.latestResumableRun(work.workId));
        QVERIFY(record);
        // Sort orders count from 0: with finished = 3 the checkpoint is 2, and chapters 1 to 3 are
        // done.
        const qint64 checkpoint = record->lastChapterSortOrder;
        const QList<qint64> atKill = chapterCounters(metricsOf(*record));
        // With the reply held, the child cannot pass the finished chapter. Once it is released,
        // the next chapter may reach its own checkpoint before the kill, so no exact value is
        // expected then.
        if (moment != KillMoment::afterReplyReleased) QCOMPARE(checkpoint, qint64(finished - 1));
        // Taken before the continuation starts, as the parent's requests add to the same counts.
        // Chapter n is at index n - 1.
        QList<int> requestsAtKill;
        for (int n = 1; n <= kCrashChapters; ++n) requestsAtKill << gateway.analysisRequests(n);

        WholeBookAnalysisPreflightService preflights(library.repository, library.runs);
        const WholeBookAnalysisPreflight preflight = run(preflights.build(work.workId));
        WholeBookAnalysisRunner runner(library.repository, library.runs, library.settings, *gateway.rig.service,
                                       SystemClock::instance());
        // Passing the stored record continues that run, so its counters start from those saved at
        // the kill and not from zero.
        const WholeBookAnalysisRunResult result = run(runner.execute({}, preflight, *record));
        QCOMPARE(result.status, WholeBookAnalysisRunStatus::completed);

        // Chapters up to the checkpoint must not be asked for again. The one after it may be,
        // since its reply can have been lost with the child.
        for (int n = 1; n <= checkpoint + 1; ++n) {
            QCOMPARE(gateway.analysisRequests(n), requestsAtKill[n - 1]);
        }
        const QList<qint64> final = chapterCounters(result.metrics);
        // Holds for all three moments: continuing may add to a counter but never lower it.
        for (qsizetype i = 0; i < final.size(); ++i) QVERIFY(final[i] >= atKill[i]);
        // A chapter cut off after its reply may have stored its analysis
        // and is then up to date without being counted again.
        if (moment != KillMoment::afterReplyReleased) QCOMPARE(final, expected);

        QStringList failed;
        for (const auto& item : run(library.runs.listItemsOfKind(result.runId, QStringLiteral("chapter_failure")))) {
            failed << item.chapterId.value_or(QString());
        }
        // A fresh preflight lists what still needs analysis. After a completed run, a chapter may
        // remain there only if the run recorded a failure for it.
        for (const QString& id : run(preflights.build(work.workId)).toAnalyzeChapterIds) {
            QVERIFY2(failed.contains(id), qPrintable(id + QStringLiteral(" neither analysed nor failed")));
        }
        // SQLite answers with a single row "ok" when it finds no damage, which shows that the kill
        // left the database file intact.
        const database::SqlResult check = run(library.db->select(QStringLiteral("PRAGMA integrity_check")));
        QCOMPARE(std::get<QString>(check.rows.at(0).at(0)), QStringLiteral("ok"));
    }
};

QUILLORY_TEST_CLASS(WholeBookRunCrashTest)
#include "whole_book_run_crash_test.moc"
