/*
 * Runs the chapter step against a fake gateway server, with a real repository, mapper and adopter
 * behind it. Most tests build a ChapterStepSpace, queue server replies, await analyzeWithRetry,
 * then check the returned counts, the requests the server saw, the recorded retry waits or the
 * stored rows. Replies have to be queued before the step runs, since its requests use them up in
 * order. An extra good reply is sometimes left in the queue to expose an unwanted retry.
 */
#include "../ai_gateway_test_rig.h"
#include "../suggestion_mapper_fixture.h"
#include "ai_gateway_events.h"
#include "test_registry.h"
#include "scoped_language.h"

#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/application/whole_book_chapter_step.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QTest>
#include <QTimer>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;
namespace aigateway = quillory::test::aigateway;

namespace quillory::ai::test {

// Retry waits that pass at once, recorded.
class InstantRetryTimer final : public SingleShotTimer {
public:
    // Zero delay still goes through the event loop, so the callback runs after this call has
    // returned, as with a real wait. Qt drops it if the context object is destroyed first.
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override {
        delays.push_back(delay);
        QTimer::singleShot(0, context, std::move(callback));
    }
    // The waits as the step asked for them, in call order, not the zero delay really used.
    std::vector<std::chrono::milliseconds> delays;
};

// The analysed fixture chapter in a run, with the real mapper and adopter
// and the chapter step against the gateway fake.
struct ChapterStepSpace : MapperSpace {
    // Declaration order matters from here down: the adopter takes the runs, the step takes nearly
    // everything above it, and runId is created through runs. A member moved above one it uses
    // would be initialised too early.
    WholeBookAnalysisRepository runs{db, clock};
    BookAnalysisAutoAdopter adopter{repository, runs};
    AiPromptConfigStore settings{db};
    GatewayRig gateway;
    std::shared_ptr<InstantRetryTimer> retryTimer = std::make_shared<InstantRetryTimer>();
    WholeBookChapterStep step{repository, runs, settings, *gateway.service, retryTimer, mapper, adopter};
    // The run row exists before the step starts, and summaryItems reads back by the same id.
    QString runId = run(runs.createRun({.workId = story::test::kWork, .totalChapters = 1}, story::test::kWork)).id;
    QStringList retryReports;
    // Read through the request's stopRequested callback when the step asks, not copied when the
    // request is built.
    bool stop = false;

    // The word count is overwritten on a copy, so the stored chapter keeps its own. Position 2
    // counts from zero and shows as chapter 3 in the retry messages. Both callbacks capture this
    // space, which must therefore outlive the running task.
    WholeBookChapterRequest request(const QString& previous = QString()) {
        database::StoryChapter listed = chapter(chapterId);
        listed.wordCount = 2'000;
        return {.chapter = listed,
                .position = 2,
                .previousSummary = previous,
                .qualityTier = QStringLiteral("premium"),
                .runId = runId,
                .workId = story::test::kWork,
                .reportRetry = [this](const QString& message) { retryReports << message; },
                .stopRequested = [this] { return stop; }};
    }
    // One call covers one attempt: three attempts need three queued replies.
    void answer(FakeQuilloryServer::Reply reply) {
        gateway.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), std::move(reply));
    }
    // Without usage, both the billing and the usage block are left out of the reply, while the
    // analysis data stays the same.
    FakeQuilloryServer::Reply analysis(bool withUsage = true) {
        const json::Json data = *json::parse(mapperFixture(QStringLiteral("full_analysis.json")));
        return aigateway::jsonAnswer(data, withUsage ? std::optional(aigateway::billing(1.5, 10)) : std::nullopt,
                                     withUsage ? std::optional(aigateway::usage(900, 300)) : std::nullopt);
    }
    int requests() const { return int(gateway.requestsTo(QStringLiteral("/ai/text/json")).size()); }
    // Turns the outcome into text, so a table row can expect an error code or a success in one
    // column. Handlers are tried in order, so std::exception has to stay last. Its prefix marks
    // errors that are none of the three gateway types.
    QString failureCode(WholeBookChapterRequest given) {
        try {
            run(step.analyzeWithRetry(std::move(given)));
        } catch (const AiGatewayException& error) {
            return error.code();
        } catch (const AiInsufficientPointsException&) {
            return QStringLiteral("insufficient_credits");
        } catch (const AiAuthRequiredException&) {
            return QStringLiteral("unauthorized");
        } catch (const std::exception& error) {
            return QStringLiteral("other: ") + QString::fromUtf8(error.what());
        }
        return QStringLiteral("(analysed)");
    }
    // An empty list means the run recorded no summary change.
    std::vector<database::AiAnalysisRunItem> summaryItems() {
        return run(runs.listItemsOfKind(runId, QStringLiteral("chapter_summary")));
    }
};

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

class WholeBookChapterStepTest : public QObject {
    Q_OBJECT

    // The notes compared here are the Chinese interface\'s.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

private Q_SLOTS:
    void analysesAndAdoptsAChapter() {
        ChapterStepSpace space;
        space.answer(space.analysis());
        const WholeBookChapterWriteResult result = run(space.step.analyzeWithRetry(space.request()));
        // A good first reply must end the loop, leaving no second request.
        QCOMPARE(space.requests(), 1);
        const json::Json body =
            *json::parse(QByteArrayView(space.gateway.requestsTo(QStringLiteral("/ai/text/json"))[0].body));
        QCOMPARE(json::textForm(body["action"]), QStringLiteral("analyzeChapter"));
        QCOMPARE(json::textForm(body["qualityTier"]), QStringLiteral("premium"));
        QCOMPARE(body["temperature"].get<double>(), 0.2);
        // The whole object is compared as text, so an additional limit would fail here too.
        QCOMPARE(json::textForm(body["limits"]), QStringLiteral(R"({"maxOutputTokens":0})"));
        QVERIFY(!body.contains("reasoning"));
        QCOMPARE(result.inputTokens, 900);
        QCOMPARE(result.outputTokens, 300);
        QCOMPARE(result.cost, 1.5);
        QVERIFY(result.charactersCreated + result.eventsCreated > 0);
        QVERIFY(space.retryReports.isEmpty());
        // Every suggestion carries the current analyser's label.
        for (const database::StorySuggestion& suggestion : run(space.suggestions().listStorySuggestions(story::test::kWork))) {
            // The number comes from the chapter's stored sortOrder plus one, not from the
            // request's position.
            QVERIFY(suggestion.promptJson.contains(QStringLiteral("整书增量分析：第%1章；无前章摘要")
                                                       .arg(space.chapter(space.chapterId).sortOrder + 1)));
            QVERIFY(isCurrentWholeBookAnalysisPrompt(suggestion.promptJson));
        }
        // The analysis filled the empty summary: one reversible item.
        const auto items = space.summaryItems();
        // A failed QCOMPARE returns from the test, so items[0] below is not reached on an empty
        // list.
        QCOMPARE(items.size(), std::size_t(1));
        QVERIFY(items[0].beforeJson.contains(QStringLiteral(R"("summary":"")")));
    }

    void promptLabel_data() {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("ending");
        QTest::newRow("spaces") << "   " << "无前章摘要";
        QTest::newRow("empty") << "" << "无前章摘要";
        QTest::newRow("a summary") << " 上一章 " << "已带前章摘要";
    }
    void promptLabel() {
        QFETCH(QString, previous);
        QFETCH(QString, ending);
        // Index 4 is labelled chapter 5. A previous summary of blanks counts as none, just like an
        // empty one.
        QCOMPARE(WholeBookChapterStep::promptLabel(4, previous),
                 wholeBookAnalyzerMarker() + QStringLiteral("\n整书增量分析：第5章；") + ending);
    }

    void withoutUsageAndBillingCountsZero() {
        ChapterStepSpace space;
        space.answer(space.analysis(false));
        const WholeBookChapterWriteResult result = run(space.step.analyzeWithRetry(space.request()));
        QCOMPARE(result.inputTokens, 0);
        QCOMPARE(result.outputTokens, 0);
        QCOMPARE(result.cost, 0.0);
    }

    // The counterpart of the first test: here the chapter already has the author's summary before
    // the analysis, so the run has no summary change to record.
    void anUnchangedSummaryWritesNoItem() {
        ChapterStepSpace space;
        run(space.repository.updateChapterOutline(space.chapterId, QStringLiteral("作者写的摘要"),
                                                  space.chapter(space.chapterId).title));
        space.answer(space.analysis());
        run(space.step.analyzeWithRetry(space.request()));
        QVERIFY(space.summaryItems().empty());
    }

    void retriesTransientFailures() {
        ChapterStepSpace space;
        space.answer(aigateway::refusal(504, QStringLiteral("upstream_timeout")));
        space.answer(aigateway::refusal(504, QStringLiteral("upstream_timeout")));
        space.answer(space.analysis());
        run(space.step.analyzeWithRetry(space.request()));
        QCOMPARE(space.requests(), 3);
        // Two retries follow the first attempt, making three requests. The message is reported
        // before the wait and names the coming retry: 1/2 after 2 s, then 2/2 after 6 s.
        QCOMPARE(space.retryReports,
                 (QStringList{QStringLiteral("第 3 章失败（upstream_timeout），1/2 次重试将于 2s 后开始"),
                              QStringLiteral("第 3 章失败（upstream_timeout），2/2 次重试将于 6s 后开始")}));
        QCOMPARE(space.retryTimer->delays,
                 (std::vector<std::chrono::milliseconds>{std::chrono::seconds(2), std::chrono::seconds(6)}));
    }

    void failures_data() {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("raised");
        // The fourth reply is a good one that must stay unused: a further retry would give
        // "(analysed)" and four requests.
        QTest::newRow("third upstream_error") << QList<int>{500, 500, 500, 200}
                                              << QStringList{"upstream_error", "upstream_error", "upstream_error", ""}
                                              << 3 << "upstream_error";
        // This row and the next two are refusals that a repeat would not cure, so one request is
        // the limit.
        QTest::newRow("insufficient_credits") << QList<int>{402} << QStringList{"insufficient_credits"} << 1
                                              << "insufficient_credits";
        QTest::newRow("unauthorized") << QList<int>{401} << QStringList{"unauthorized"} << 1 << "unauthorized";
        QTest::newRow("ai_request_failed") << QList<int>{422} << QStringList{"ai_request_failed"} << 1
                                           << "ai_request_failed";
        // A dropped connection is retried like a server error, and the third attempt can still
        // succeed.
        QTest::newRow("dropped twice, then analysed") << QList<int>{0, 0, 200} << QStringList{"", "", ""} << 3
                                                      << "(analysed)";
        QTest::newRow("dropped three times") << QList<int>{0, 0, 0} << QStringList{"", "", ""} << 3
                                             << "ai_network_error";
    }
    void failures() {
        QFETCH(QList<int>, statuses);
        QFETCH(QStringList, codes);
        QFETCH(int, requests);
        QFETCH(QString, raised);
        ChapterStepSpace space;
        // Status 0 stands for a dropped connection and 200 for a full analysis; other values
        // become refusals with the code at the same index, so both lists need equal length.
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            if (statuses[i] == 0) space.answer(FakeQuilloryServer::dropped());
            else if (statuses[i] == 200) space.answer(space.analysis());
            else space.answer(aigateway::refusal(statuses[i], codes[i]));
        }
        QCOMPARE(space.failureCode(space.request()), raised);
        QCOMPARE(space.requests(), requests);
    }

    void aCutOffReplyIsNotRetried() {
        ChapterStepSpace space;
        space.answer(aigateway::brokenJsonAnswer());
        space.answer(space.analysis());
        // The broken reply surfaces outside the typed gateway errors. The good reply queued behind
        // it would be reached if the step tried again.
        QVERIFY(space.failureCode(space.request()).startsWith(QStringLiteral("other: ")));
        QCOMPARE(space.requests(), 1);
    }

    void aStopRequestEndsTheRetries() {
        ChapterStepSpace space;
        // Set before the call, yet the first request still goes out. The flag stops the retry that
        // a 500 would otherwise get, and the original error is passed on.
        space.stop = true;
        space.answer(aigateway::refusal(500, QStringLiteral("upstream_error")));
        space.answer(space.analysis());
        QCOMPARE(space.failureCode(space.request()), QStringLiteral("upstream_error"));
        QCOMPARE(space.requests(), 1);
    }

    // A silent gateway: each attempt ends at the time limit.
    void aSilentGatewayTimesOut() {
        ChapterStepSpace space;
        for (int i = 0; i < 3; ++i) space.answer(FakeQuilloryServer::neverAnswered());
        QString code;
        // Held rather than awaited, because the loop below has to fire the timeouts while the task
        // is under way.
        QCoro::Task<WholeBookChapterWriteResult> analysing = space.step.analyzeWithRetry(space.request());
        // Wait for the nth request, then for its timer, then fire: firing before the timer is
        // pending would leave that attempt hanging. The retry waits use retryTimer, so the single
        // pending entry is the request limit of 300,000 ms, five minutes.
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(space.gateway.server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), n));
            QTRY_COMPARE(space.gateway.timers->pending.size(), std::size_t(1));
            QCOMPARE(space.gateway.timers->pending.front().delay, std::chrono::milliseconds(300'000));
            space.gateway.timers->fireAll();
        }
        try {
            run(std::move(analysing));
        } catch (const AiGatewayException& error) {
            // If nothing is thrown, code stays empty and the comparison below fails.
            code = error.code();
        }
        QCOMPARE(code, QStringLiteral("upstream_timeout"));
        QCOMPARE(space.requests(), 3);
    }
};

QUILLORY_TEST_CLASS(WholeBookChapterStepTest)
#include "whole_book_chapter_step_test.moc"
