/*
 * Runs the arc segmentation service over a small test book and checks the suggestions it stores
 * and the notes it returns. ProposalSpace turns a string into chapters and cards, propose() runs
 * the service on them, and the tests read the stored rows back by the returned ids. The outline
 * decides the path: with a book and a stage in place, closed arcs become separate beat
 * suggestions, while without an outline the service makes one suggestion for a whole first
 * outline. A test that needs an outline therefore sets it before it calls propose().
 */
#include "../rhythm/rhythm_space.h"
#include "test_registry.h"
#include "scoped_language.h"

#include "features/ai/application/arc_segmentation_proposal_service.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;

namespace quillory::ai::test {

// Chapters with cards: "r" closes an arc (goal resolved, function
// resolution), "." carries no signal, "-" has no card.
struct ProposalSpace : RhythmSpace {
    explicit ProposalSpace(const QString& cards) {
        // One chapter per character, so cards[i] belongs to chapter i + 1. A "-" matches neither
        // branch below, which leaves its chapter without a card.
        chapters(int(cards.size()));
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards[i] == u'r') card(chapterIds[i], Json{{"goalResolved", true}}, QStringLiteral("resolution"));
            else if (cards[i] == u'.') card(chapterIds[i], Json::object());
        }
    }
    ArcSegmentationProposalResult propose(bool regions = false, const QSet<int>& boundaries = {}) {
        // The service is a temporary that lives to the end of this expression, so run() has to
        // finish the task here; the bare task could not be returned.
        return run(ArcSegmentationProposalService(repository)
                       .propose(chapterIds, regions, boundaries, QStringLiteral("【MVP_ANALYZER:x】 arcs"), kWork));
    }
    QStringList arcTitles(const ArcSegmentationProposalResult& result) {
        QStringList titles;
        for (const QString& id : result.suggestionIds) titles << json::textForm(payloadOf(id)["title"]);
        return titles;
    }
};

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

class ArcSegmentationProposalTest : public QObject {
    Q_OBJECT

    // The notes compared here are the Chinese interface\'s.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

private Q_SLOTS:

    void noChapterIdsGiveTheEmptyResult() {
        ProposalSpace space(QStringLiteral("..."));
        const ArcSegmentationProposalResult result =
            run(ArcSegmentationProposalService(space.repository).propose({}, false, {}, QString(), kWork));
        // The whole result is compared: no chapters means no note either, unlike too few cards in
        // the next test.
        QCOMPARE(result, ArcSegmentationProposalResult{});
    }

    void fewerThanThreeCards() {
        ProposalSpace space(QStringLiteral("r.---"));
        // Two cards are one short of the minimum. The three chapters without a card leave notes of
        // their own, so the refusal is looked for at the end of the list.
        QCOMPARE(space.propose().issues.last(), QStringLiteral("可用章卡不足 3 章，未生成分段建议"));
        QVERIFY(space.propose().suggestionIds.isEmpty());
    }

    // Chapters 6 and 7 without cards split the book into two runs, each
    // segmented on its own; with an outline each closed arc is a new beat.
    void twoRunsWithCardIssues() {
        ProposalSpace space(QStringLiteral("..r..--..r.."));
        space.outline({QStringLiteral("=全书 1-12"), QStringLiteral("+第一卷 1-12")});
        const ArcSegmentationProposalResult result = space.propose();
        QCOMPARE(result.issues, (QStringList{QStringLiteral("第6章缺少最新章卡，未参与分段"),
                                             QStringLiteral("第7章缺少最新章卡，未参与分段")}));
        QCOMPARE(space.arcTitles(result), (QStringList{QStringLiteral("第1-3章"), QStringLiteral("第8-10章")}));
        QCOMPARE(result.proposedArcs, 2);
        // Chapters 4-5 and 11-12 come after the closing card of their run, so they stay open and
        // get no beat.
        QVERIFY(result.skippedOpenArc);
        const database::StorySuggestion beat = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(beat.kind, QStringLiteral("ai_arc_segmentation"));
        QCOMPARE(beat.targetType, QStringLiteral("graph"));
        QCOMPARE(beat.targetId, std::optional<QString>(kWork));
        QCOMPARE(beat.status, QStringLiteral("proposed"));
        // Compared as one string, so key order and spacing count as well.
        QCOMPARE(beat.promptJson, QStringLiteral(R"({"prompt":"【MVP_ANALYZER:x】 arcs","subType":"arc_segmentation"})"));
        const Json payload = space.payloadOf(result.suggestionIds[0]);
        QCOMPARE(json::textForm(payload["mode"]), QStringLiteral("arc_segment_create"));
        QCOMPARE(json::textForm(payload["startChapter"]), QStringLiteral("1"));
        QCOMPARE(json::textForm(payload["endChapter"]), QStringLiteral("3"));
        // The card of chapter 3 gives both signals, goal resolved and function resolution.
        // Together they score 0.6 and yield the two reasons below.
        QCOMPARE(payload["boundaryScore"].get<double>(), 0.6);
        QCOMPARE(json::textForm(payload["reasons"]), QStringLiteral(R"(["阶段目标已解决","章功能为收束"])"));
        // A closed arc has no "open" key at all; the open beat of a first outline carries it as
        // true.
        QVERIFY(!payload.contains("open"));
    }

    void outdatedCardIsAnIssue() {
        ProposalSpace space(QStringLiteral("..r..."));
        // The text changes after the card was made, so chapter 2 is treated like a chapter that
        // has no card and gets the same note.
        run(space.repository.saveChapterMarkdown(space.chapterIds[1], QStringLiteral("改过的正文。")));
        QVERIFY(space.propose().issues.contains(QStringLiteral("第2章缺少最新章卡，未参与分段")));
    }

    void firstOutlineOfAFreshBook() {
        ProposalSpace space(QStringLiteral("..r...r..."));
        const ArcSegmentationProposalResult result = space.propose();
        QCOMPARE(result.suggestionIds.size(), 1);
        // The arcs are 1-3, 4-7 and 8-10. The last has no closing card, yet a first outline covers
        // the whole book, so it is counted and stored as a beat although skippedOpenArc is true.
        QCOMPARE(result.proposedArcs, 3);
        QVERIFY(result.skippedOpenArc);
        QVERIFY(result.issues.isEmpty());
        const Json payload = space.payloadOf(result.suggestionIds[0]);
        QCOMPARE(json::textForm(payload["mode"]), QStringLiteral("rhythm_bootstrap_create"));
        QCOMPARE(json::textForm(payload["title"]), QStringLiteral("首次全书大纲"));
        // No arc scores 0.7: one stage.
        QCOMPARE(payload["stages"].size(), std::size_t(1));
        const Json& stage = payload["stages"][0];
        QCOMPARE(json::textForm(stage["title"]), QStringLiteral("第1阶段"));
        QCOMPARE(json::textForm(stage["summary"]), QStringLiteral("从") + space.chapter(space.chapterIds[0]).title +
                                                       QStringLiteral("到") + space.chapter(space.chapterIds[9]).title);
        QCOMPARE(stage["beats"].size(), std::size_t(3));
        QCOMPARE(json::textForm(stage["beats"][2]["open"]), QStringLiteral("true"));
        // Chapter 10 gives no closing signal, so the open beat ends with a score of zero.
        QCOMPARE(stage["beats"][2]["boundaryScore"].get<double>(), 0.0);
        QCOMPARE(payload["chapterHashes"].size(), std::size_t(10));
        // The hashes are keyed by chapter id, one for each of the ten chapters, and tie the
        // proposal to the chapters it was made from.
        QCOMPARE(json::textForm(payload["chapterHashes"][space.chapterIds[3].toStdString()]),
                 space.chapterHash(space.chapterIds[3]));
        const database::StorySuggestion suggestion = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(json::textForm((*json::parse(suggestion.promptJson))["subType"]), QStringLiteral("rhythm_bootstrap"));
        QVERIFY(!suggestion.chapterId);
    }

    void firstOutlineRefusals_data() {
        QTest::addColumn<QString>("cards");
        QTest::addColumn<bool>("pendingFirst");
        QTest::addColumn<QString>("issue");
        const QString incomplete = QStringLiteral("首次构建需要全部章节的最新分析结果，暂不生成不完整的大纲。");
        QTest::newRow("a chapter without card") << "..r..-" << false << incomplete;
        QTest::newRow("two runs") << "..r-..." << false << incomplete;
        QTest::newRow("pending first outline") << "..r..." << true
                                               << QStringLiteral("已有待审核的首次大纲建议，请先处理或重新生成。");
    }
    void firstOutlineRefusals() {
        QFETCH(QString, cards);
        QFETCH(bool, pendingFirst);
        QFETCH(QString, issue);
        ProposalSpace space(cards);
        // The first call leaves a first outline waiting for review; the second call, on the same
        // book, then has to refuse.
        if (pendingFirst) QCOMPARE(space.propose().suggestionIds.size(), 1);
        const ArcSegmentationProposalResult result = space.propose();
        QCOMPARE(result.issues.last(), issue);
        QVERIFY(result.suggestionIds.isEmpty());
        // Chapter 3 closes an arc in each row, but a refused first outline reports neither arcs
        // nor an open arc.
        QCOMPARE(result.proposedArcs, 0);
        QVERIFY(!result.skippedOpenArc);
    }

    void outlineWithoutItsBookIsRefused() {
        ProposalSpace space(QStringLiteral("..r..."));
        // A stage without a book above it. An outline exists, so the first-outline path is closed,
        // and a beat has no complete structure to go into.
        space.outline({QStringLiteral("+第一卷 1-6")});
        const ArcSegmentationProposalResult result = space.propose();
        QCOMPARE(result.issues, QStringList{QStringLiteral(
                                    "已有不完整故事大纲，需先由作者补齐书与大节奏结构，暂不生成无法落位的分段建议。")});
        QVERIFY(result.suggestionIds.isEmpty());
    }

    // A beat of the arc's title and range exists already; a beat of that
    // title over chapters 12-50 does not match the arc 1-5, nor one over 1-3.
    void existingBeats_data() {
        QTest::addColumn<QString>("beat");
        QTest::addColumn<int>("created");
        QTest::newRow("same title and range") << "-第1-5章 1-5" << 0;
        QTest::newRow("same title, chapters 12-50") << "-第1-5章 12-50" << 1;
        QTest::newRow("same title, chapters 1-50") << "-第1-5章 1-50" << 1;
        QTest::newRow("other title") << "-开端 1-5" << 1;
    }
    void existingBeats() {
        QFETCH(QString, beat);
        QFETCH(int, created);
        // The fifth card closes arc 1-5 and chapters 6-8 stay open, so this arc is the one
        // candidate to hold against the existing beat.
        ProposalSpace space(QStringLiteral("....r..."));
        space.outline({QStringLiteral("=全书 1-50"), QStringLiteral("+第一卷 1-50"), beat});
        const ArcSegmentationProposalResult result = space.propose();
        // An arc that already has its beat is not counted as proposed, so the count falls to 0
        // with the list.
        QCOMPARE(result.proposedArcs, created);
        QCOMPARE(space.arcTitles(result), created == 1 ? QStringList{QStringLiteral("第1-5章")} : QStringList{});
    }

    // The k-th write failing, for each k: the call fails and every row is as
    // before, none of the earlier beats kept; three beats take three writes.
    void aFailedWriteLeavesNoBeat() {
        ProposalSpace space(QStringLiteral("..r..r..r..."));
        space.outline({QStringLiteral("=全书 1-12"), QStringLiteral("+第一卷 1-12")});
        // Named here because the lambda returns a task that has not finished; the service must
        // outlive each task the sweep runs.
        ArcSegmentationProposalService service(space.repository);
        auto propose = [&] {
            return service.propose(space.chapterIds, false, {}, QStringLiteral("arcs"), kWork);
        };
        QCOMPARE(story::test::sweepSuggestionFaults(space, propose), 3);
        // Three rows are one full set of beats, so the failed attempts added nothing to it.
        QCOMPARE(run(space.suggestions().listStorySuggestions(kWork)).size(), std::size_t(3));
    }

    // With region boundaries the largest arc is 24 chapters.
    void regionBoundariesWidenTheLargestArc() {
        ProposalSpace space(QString(20, u'.'));
        space.outline({QStringLiteral("=全书 1-20"), QStringLiteral("+第一卷 1-20")});
        // No card gives a signal, so the arc closes at chapter 12 by length alone and chapters
        // 13-20 stay open.
        QCOMPARE(space.arcTitles(space.propose()), QStringList{QStringLiteral("第1-12章")});
        // Twenty chapters do not reach 24, so the whole book is now one open arc and nothing is
        // proposed.
        const ArcSegmentationProposalResult wide = space.propose(true);
        QVERIFY(wide.suggestionIds.isEmpty());
        QVERIFY(wide.skippedOpenArc);
    }
};

QUILLORY_TEST_CLASS(ArcSegmentationProposalTest)
#include "arc_segmentation_proposal_test.moc"
