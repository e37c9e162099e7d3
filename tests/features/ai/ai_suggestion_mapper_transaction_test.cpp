/*
 * Checks that turning an AI chapter analysis into stored suggestions behaves as one transaction.
 * numberedAnalysis builds a chapter and a matching analysis of a chosen size, which the first test
 * maps while database writes are made to fail. The second test queues a save behind a mapping on
 * an occupied database worker to pin their order. The third carries an analysis from a fake
 * gateway through mapping, accepting and applying to the stored chapter. Each test makes its own
 * MapperSpace, so no story data passes between them.
 */
#include "../story/busy_worker.h"
#include "ai_gateway_test_rig.h"
#include "suggestion_mapper_fixture.h"
#include "test_registry.h"

#include <QTest>

namespace quillory::ai::test {

using json::Json;

// A chapter of numbered paragraphs with one character and one event
// quoted from each.
struct NumberedAnalysis {
    QString chapter;
    QString document;
};

NumberedAnalysis numberedAnalysis(int items) {
    QStringList paragraphs;
    Json characters = Json::array();
    Json events = Json::array();
    for (int i = 1; i <= items; ++i) {
        // The bold marks fall inside the quoted words: the text holds 角色1走进**第1间**屋子 while the
        // evidence reads 角色1走进第1间屋子. A quote is therefore never a literal substring of the
        // Markdown, and the mapper has to find it across the marks.
        paragraphs << QStringLiteral("第%1段：角色%1走进**第%1间**屋子，点亮了灯。").arg(i);
        characters.push_back({{"name", json::toUtf8(QStringLiteral("角色%1").arg(i))},
                              {"evidence", json::toUtf8(QStringLiteral("角色%1走进第%1间屋子").arg(i))}});
        events.push_back({{"title", json::toUtf8(QStringLiteral("点灯%1").arg(i))},
                          {"summary", "屋里亮了"},
                          {"evidence", json::toUtf8(QStringLiteral("第%1间屋子，点亮了灯").arg(i))}});
    }
    Json document = Json::object();
    document["chapter"] = {{"summary", "众人点灯。"}, {"function", "setup"}};
    document["characters"] = characters;
    document["events"] = events;
    return {paragraphs.join(QStringLiteral("\n\n")), json::dumpCompactText(document)};
}

class AiSuggestionMapperTransactionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFailedWriteLeavesTheStoryAsItWas() {
        MapperSpace space;
        const NumberedAnalysis analysis = numberedAnalysis(15);
        space.chapterId = space.chapterWithText(analysis.chapter);
        bool idsWithError = false;
        auto mapping = [&]() -> QCoro::Task<void> {
            const SuggestionResult result = co_await space.mapper.createProposedSuggestions(
                analysis.document, space.chapterId, QStringLiteral("分析"), AiFunctionType::analyzeChapter,
                story::test::kWork);
            if (result.error) {
                // Gathered outside the lambda with an or, so one failed run that still returned
                // ids is remembered after later runs succeed.
                idsWithError = idsWithError || !result.suggestionIds.isEmpty();
                // The mapper reports failure as a value in its result. Throwing it lets whoever
                // awaits the lambda see the run as failed.
                throw StateError(*result.error);
            }
            // 15 characters and 15 events make 30. The chapter summary adds no suggestion here,
            // because it goes straight to the chapter, as the summary check below shows.
            if (result.suggestionIds.size() != 30) {
                throw std::logic_error("expected 30 suggestions");
            }
        };
        // The summary row, the card, the work's totals, 30 suggestions and the snapshot.
        const int writes = story::test::sweepSuggestionFaults(space, mapping);
        QVERIFY2(writes >= 33, qPrintable(QString::number(writes)));
        QVERIFY(!idsWithError);
        QCOMPARE(space.suggestionCount(), 30);
        QCOMPARE(space.chapter(space.chapterId).summary, QStringLiteral("众人点灯。"));
        QVERIFY(space.facts().has_value());
        QCOMPARE(space.facts()->facts.size(), std::size_t(30));
    }

    void aSaveStartedDuringAMappingWaitsForIt() {
        MapperSpace space;
        QStringList finished;
        QStringList ids;
        auto mapping = [&]() -> QCoro::Task<void> {
            const SuggestionResult result = co_await space.mapper.createProposedSuggestions(
                mapperFixture(QStringLiteral("full_analysis.json")), space.chapterId, QStringLiteral("分析"),
                AiFunctionType::analyzeChapter, story::test::kWork);
            ids = result.suggestionIds;
            finished << QStringLiteral("mapping");
        };
        auto saving = [&]() -> QCoro::Task<void> {
            co_await space.repository.saveChapterMarkdown(space.chapterId, QStringLiteral("改写后的正文。"));
            finished << QStringLiteral("save");
        };
        // QCoro tasks start running when called, so these three calls set the order: the worker is
        // held first, then the mapping and the save are both pending at once. The lambdas are
        // named locals because a coroutine reads its captures through the closure, which must
        // outlive it.
        QCoro::Task<database::SqlResult> busy = story::test::occupyWorker(*space.db);
        QCoro::Task<void> mapped = mapping();
        QCoro::Task<void> saved = saving();
        run(std::move(busy));
        run(std::move(mapped));
        run(std::move(saved));
        QCOMPARE(finished, (QStringList{QStringLiteral("mapping"), QStringLiteral("save")}));
        QCOMPARE(ids.size(), 4);
        // The save changed the text after the suggestions were made from it, so accepting them
        // must fail as stale.
        for (const QString& id : ids) {
            QCOMPARE(story::test::stateErrorOf([&] { run(space.suggestions().acceptSuggestion(id)); }),
                     story::StorySuggestionStore::kStaleMessage);
        }
    }

    void aGatewayAnalysisIsMappedAcceptedAndApplied() {
        MapperSpace space;
        // With a summary by the author in place, the analysed one becomes a suggestion of its own,
        // giving five ids where the same fixture gave four above.
        space.setSummary(QStringLiteral("作者写的概要"));
        GatewayRig rig;
        Json reply = Json::object();
        reply["ok"] = true;
        reply["data"] = Json::parse(mapperFixture(QStringLiteral("full_analysis.json")).toStdString());
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           quillory::test::FakeQuilloryServer::answerJson(200, reply));
        const AiJsonResult analysis =
            run(rig.service->analyzeJsonWithOptions(QStringLiteral("analyzeChapter"), gatewayRigMessages()));
        const SuggestionResult result = space.map(json::dumpCompactText(analysis.data));
        QCOMPARE(result.error, std::nullopt);
        // chapter_meta, two characters, two events.
        QCOMPARE(result.suggestionIds.size(), 5);
        for (const QString& id : result.suggestionIds) {
            run(space.suggestions().acceptSuggestion(id));
            // The author reviews each, as the review dialog does.
            QCOMPARE(space.applyError(id, true), QString());
            QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        }
        // Applying the chapter_meta suggestion has replaced the author's summary with the analysed
        // one.
        QCOMPARE(space.chapter(space.chapterId).summary,
                 QStringLiteral("林舟雨夜与苏晚会合，击退黑衣人后凭青铜令牌出城。"));
        QCOMPARE(run(space.repository.characters().listCharacterBlocks(story::test::kWork)).size(),
                 std::size_t(2));
    }
};

QUILLORY_TEST_CLASS(AiSuggestionMapperTransactionTest)

}  // namespace quillory::ai::test

#include "ai_suggestion_mapper_transaction_test.moc"
