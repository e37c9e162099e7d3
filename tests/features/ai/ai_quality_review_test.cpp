/*
 * Checks the verdicts that AiQualityReviewService gives on AI output: a level, a summary, a list
 * of signals and sometimes a retry hint. qualityVerdict flattens a review into one line, so a
 * table row states its full expected outcome, and an extra or missing signal fails it. The
 * expected texts are Chinese, so init and cleanup hold that language around each test.
 */
#include "test_registry.h"
#include "scoped_language.h"

#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_quality_review.h"

#include <QTest>

#include <optional>

namespace quillory::ai::test {

namespace {

// "level|summary|title;title|hint", the hint "-" when there is none.
QString qualityVerdict(const AiQualityReview& review) {
    QStringList titles;
    for (const AiQualitySignal& signal : review.signals) {
        titles << signal.title;
    }
    return QString::number(int(review.level)) + u'|' + review.summary + u'|' + titles.join(u';') + u'|' +
           review.retryHint.value_or(u"-"_qs);
}

}  // namespace

class AiQualityReviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The fixed texts read here are the Chinese ones; the English screens test reads the others.
    void init() { chinese_.emplace(QStringLiteral("zh")); }
    // Qt Test calls this after each data row, even when a check has failed, so the language does
    // not stay set for other tests.
    void cleanup() { chinese_.reset(); }

    void aWritingResultIsJudgedByItsRules_data() {
        // The enum travels through the table as an int and is cast back at the call.
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<bool>("context");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("verdict");
        // The candidates differ only in outer spaces, so they count as duplicates. The
        // 40-character text keeps the short-result signal out of this row.
        QTest::newRow("two equal polish candidates")
            << int(AiFunctionType::polish) << QStringList{u" 雨夜 "_qs, u"雨夜"_qs} << true << QString(40, u'字')
            << u"2|当前结果可信度偏低，建议补充约束后重试。|多候选实质重复|强调候选之间要明显分叉，不要只换字面表达"_qs;
        // A single candidate gives level 1 and a signal, but no retry hint.
        QTest::newRow("one long continuation")
            << int(AiFunctionType::continueWriting) << QStringList{QString(200, u'续')} << true
            << QString(200, u'续') << u"1|当前结果可用，但建议带着警惕感审核。|候选分歧不足|-"_qs;
        // Two problems at once: both signals are listed, and their hints are joined with a
        // full-width semicolon. Ten characters are too short for nextHint, while 36 are enough for
        // expand and 16 for condense in the rows below.
        QTest::newRow("a short hint without context")
            << int(AiFunctionType::nextHint) << QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs} << false
            << QString(10, u'句')
            << u"2|当前结果可信度偏低，建议补充约束后重试。|上下文资料偏少;结果偏短|"
               u"优先补充更明确的正文上下文、角色状态或节奏约束；明确要求输出更完整的下一句结果，不要只给一句概括"_qs;
        // An empty list gets its own signal and not also the one about too little variety.
        QTest::newRow("no candidates") << int(AiFunctionType::expand) << QStringList{} << true << QString(36, u'扩')
                                       << u"2|当前结果可信度偏低，建议补充约束后重试。|没有可用候选|-"_qs;
        QTest::newRow("two distinct candidates") << int(AiFunctionType::condense) << QStringList{u"甲"_qs, u"乙"_qs}
                                                 << true << QString(16, u'缩')
                                                 << u"0|当前结果可直接进入人工审核。||-"_qs;
    }
    void aWritingResultIsJudgedByItsRules() {
        QFETCH(int, action);
        QFETCH(QStringList, candidates);
        QFETCH(bool, context);
        QFETCH(QString, whole);
        QFETCH(QString, verdict);
        const AiQualityReview review =
            AiQualityReviewService::instance().reviewWriting(candidates, context, whole, AiFunctionType(action));
        QCOMPARE(qualityVerdict(review), verdict);
    }

    void theShortResultNamesItsAction() {
        const AiQualityReview review = AiQualityReviewService::instance().reviewWriting(
            {u"甲"_qs, u"乙"_qs}, true, u"短"_qs, AiFunctionType::expand);
        // With context and two distinct candidates given, the one-character text is what is left
        // to object to, so its signal comes first.
        QCOMPARE(review.signals.front().message, u"当前输出长度不足，难以稳定承担“扩写”动作。"_qs);
        QCOMPARE(review.signals.front().level, AiQualityLevel::retryRecommended);
    }

    void aChapterAnalysisIsJudgedByItsStructure_data() {
        QTest::addColumn<bool>("context");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("verdict");
        // World elements alone do not count as structure, and an empty rhythm object adds nothing,
        // so the result is judged empty. Beside a purpose, one world element is enough for level
        // 0, as a later row shows.
        QTest::newRow("only world elements and an empty rhythm")
            << true << uR"({"chapter":{"summary":"概要","purposes":[],"tones":[]},"worldElements":[{}],"rhythmAssessment":{}})"_qs
            << u"2|当前章分析可信度偏低，建议补充正文或约束后重试。|结构字段整体偏空|-"_qs;
        QTest::newRow("purposes only") << true << uR"({"chapter":{"summary":"概要","purposes":["推进"]}})"_qs
                                       << u"1|当前章分析可用，但结构覆盖略窄。|结构覆盖偏窄|-"_qs;
        QTest::newRow("one character more")
            << true << uR"({"chapter":{"summary":"概要","purposes":["推进"]},"characters":[{"name":"林舟"}]})"_qs
            << u"0|当前章分析结构完整度正常，可进入审核。||-"_qs;
        QTest::newRow("one world element more")
            << true << uR"({"chapter":{"summary":"概要","purposes":["推进"]},"worldElements":[{}]})"_qs
            << u"0|当前章分析结构完整度正常，可进入审核。||-"_qs;
        // A blank summary counts as missing, and the number 3 is not a character, so the tones
        // stand alone as structure. The summary hint comes before the one about context, the
        // reverse of the signal order.
        QTest::newRow("no context, no summary")
            << false << uR"({"chapter":{"summary":" ","tones":["紧张"]},"characters":[3]})"_qs
            << u"2|当前章分析可信度偏低，建议补充正文或约束后重试。|输入资料不足;缺少章节总述;结构覆盖偏窄|"
               u"提醒模型必须先给出章节摘要，再补人物和节奏字段；先补正文到足够字数，或补齐当前章相关图谱资料"_qs;
    }
    void aChapterAnalysisIsJudgedByItsStructure() {
        QFETCH(bool, context);
        QFETCH(QString, payload);
        QFETCH(QString, verdict);
        const AiQualityReview review =
            AiQualityReviewService::instance().reviewChapterAnalysis(context, *json::parse(payload));
        QCOMPARE(qualityVerdict(review), verdict);
    }

    // A summary of the wrong type throws, whereas a blank one is merely reported as missing.
    void aSummaryThatIsNotTextFailsTheReview() {
        QVERIFY_THROWS_EXCEPTION(AiValueTypeError, AiQualityReviewService::instance().reviewChapterAnalysis(
                                                       true, *json::parse(uR"({"chapter":{"summary":3}})"_qs)));
    }

    void aChapterSummaryIsAlwaysGood() {
        QCOMPARE(qualityVerdict(AiQualityReviewService::instance().reviewChapterSummary()),
                 u"0|当前结果可进入审核。||-"_qs);
    }

private:
    // Optional, so that the language is held from init to cleanup and not for the life of the test
    // object.
    std::optional<quillory::test::ScopedLanguage> chinese_;
};

QUILLORY_TEST_CLASS(AiQualityReviewTest)

}  // namespace quillory::ai::test

#include "ai_quality_review_test.moc"
