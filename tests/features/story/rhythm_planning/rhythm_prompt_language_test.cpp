/*
 * Builds each rhythm and outline prompt in both languages from the same English inputs, and parses
 * replies written with full-width and ASCII bars. With no Han in the inputs, a Han character in an
 * English prompt must come from the builder's own text. The prompt rows select a builder through
 * an enum and one switch, while the reply rows call the parsers directly and compare the typed
 * results.
 */
#include "test_registry.h"

#include "features/story/domain/rhythm_generation_prompts.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillory::story;

namespace rhythm_prompt_language_test {

// One value per prompt to check. The last three go to the same builder with a different proposal
// kind. A new value needs a case in built() and a row in the data table.
enum class Builder { children, chapterPlan, chapterSummaries, optimize, stageBeats, nextBeats };

// Chapter 7 has a title, so the replies further down must repeat The Old Road exactly, apart from
// outer blanks, or the parser refuses them.
const std::vector<RhythmChapterGenerationTarget> kPlanTargets{{6, std::nullopt}, {7, u"The Old Road"_qs}};

SummaryAiPrompt built(Builder builder, RhythmPromptLanguage language) {
    const QString reference = u"Mara left the harbour."_qs;
    const QString summary = u"The lamp goes out."_qs;
    const QString title = u"The Lamp at Dusk"_qs;
    switch (builder) {
    // The name for the children is supplied by the caller and goes into the prompt, so it has to
    // be English here as well; a Chinese name would fail the Han check.
    case Builder::children: return buildRhythmAiChildBatchPrompt(3, u"stage"_qs, summary, title, reference, language);
    case Builder::chapterPlan: return buildRhythmChapterGenerationPrompt(reference, summary, title, kPlanTargets, language);
    case Builder::chapterSummaries:
        return buildRhythmChapterOutlinePrompt(reference, summary, title, {{3, u"Harbour"_qs}}, language);
    case Builder::optimize: return buildRhythmAiProposalPrompt(RhythmAiProposalKind::optimize, summary, title, reference, language);
    case Builder::stageBeats: return buildRhythmAiProposalPrompt(RhythmAiProposalKind::stageBeats, summary, title, reference, language);
    case Builder::nextBeats: return buildRhythmAiProposalPrompt(RhythmAiProposalKind::nextBeats, summary, title, reference, language);
    }
    // Reached just for a value without a case. The empty prompt then fails the test, as it lacks
    // the language line.
    return {};
}

// Besides the ideographs of the main block and Extension A, the ranges take in CJK punctuation and
// full-width forms, so a stray 《 or ｜ in an English prompt is found too. The static is compiled
// once and the reference stays valid.
const QRegularExpression& hanPattern() {
    static const QRegularExpression han(
        u"[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"_qs);
    return han;
}

}  // namespace rhythm_prompt_language_test

// QTest columns and QFETCH need Builder as a metatype. The macro has to stand at global scope,
// after the enum and before its first use in addColumn.
Q_DECLARE_METATYPE(rhythm_prompt_language_test::Builder)

using namespace rhythm_prompt_language_test;

// An English book's rhythm and outline prompts ask in English for ASCII
// bars, and the parsers read a reply in either bar to the same result.
class RhythmPromptLanguageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEnglishBooksPromptHoldsNoChinese_data() {
        QTest::addColumn<Builder>("builder");
        QTest::newRow("children") << Builder::children;
        QTest::newRow("chapter plan") << Builder::chapterPlan;
        QTest::newRow("chapter summaries") << Builder::chapterSummaries;
        QTest::newRow("optimize") << Builder::optimize;
        QTest::newRow("stage beats") << Builder::stageBeats;
        QTest::newRow("next beats") << Builder::nextBeats;
    }

    void anEnglishBooksPromptHoldsNoChinese() {
        QFETCH(Builder, builder);
        const SummaryAiPrompt english = built(builder, RhythmPromptLanguage::english);
        const QString sent = english.system + u'\n' + english.user;
        const QRegularExpressionMatch han = hanPattern().match(sent);
        // On failure the message quotes 40 units from the first hit, which locates the
        // untranslated text.
        QVERIFY2(!han.hasMatch(), qPrintable(u"Han in the English prompt at: "_qs + sent.mid(han.capturedStart(), 40)));
        QVERIFY(english.system.contains(u"[Output language] Write in English."_qs));
        QVERIFY(english.user.contains(u"The Lamp at Dusk"_qs));

        // The Chinese prompt is the counter-check: it must lack the language line, and its system
        // text must match the pattern. A pattern that matched nothing would let the English check
        // pass unnoticed.
        const SummaryAiPrompt chinese = built(builder, RhythmPromptLanguage::chinese);
        QVERIFY(!(chinese.system + chinese.user).contains(u"[Output language]"_qs));
        QVERIFY(hanPattern().match(chinese.system).hasMatch());
    }

    void aReplyInEitherBarParsesAlike_data() {
        QTest::addColumn<QString>("chineseReply");
        QTest::addColumn<QString>("englishReply");
        // The English reply has one bar with blanks around it and one without, and both must give
        // trimmed fields.
        QTest::newRow("children") << u"入港｜玛拉到达。\n离港｜船起航。"_qs << u"Arrival | Mara lands.\nDeparture|The ship sails."_qs;
        QTest::newRow("children, carriage returns") << u"入港｜玛拉到达。\r\n离港｜船起航。"_qs << u"Arrival|Mara lands.\r\nDeparture|The ship sails."_qs;
    }

    void aReplyInEitherBarParsesAlike() {
        QFETCH(QString, chineseReply);
        QFETCH(QString, englishReply);
        const auto chinese = parseRhythmAiChildBatchCandidates(chineseReply, 2);
        const auto english = parseRhythmAiChildBatchCandidates(englishReply, 2);
        QCOMPARE(english.size(), chinese.size());
        QCOMPARE(english.at(0).title, u"Arrival"_qs);
        QCOMPARE(english.at(1).summary, u"The ship sails."_qs);
    }

    void chapterRepliesInEitherBarParseAlike_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("full-width bars") << u"6｜Landfall｜Mara lands.\n7｜The Old Road｜She walks inland."_qs;
        QTest::newRow("ascii bars") << u"6|Landfall|Mara lands.\n7 | The Old Road | She walks inland."_qs;
        // The bar is chosen line by line, so one reply may mix both kinds.
        QTest::newRow("one line each") << u"6|Landfall|Mara lands.\n7｜The Old Road｜She walks inland."_qs;
    }

    void chapterRepliesInEitherBarParseAlike() {
        QFETCH(QString, reply);
        const std::vector<RhythmChapterGenerationCandidate> expected{
            {6, u"Landfall"_qs, u"Mara lands."_qs}, {7, u"The Old Road"_qs, u"She walks inland."_qs}};
        QCOMPARE(parseRhythmChapterGenerationCandidates(reply, kPlanTargets), expected);
    }

    void summaryRepliesInEitherBarParseAlike_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("full-width bar") << u"3｜Mara lands.\n4｜She walks inland."_qs;
        QTest::newRow("ascii bar") << u"3|Mara lands.\n4 |She walks inland."_qs;
    }

    void summaryRepliesInEitherBarParseAlike() {
        QFETCH(QString, reply);
        const std::vector<RhythmChapterOutlineCandidate> expected{{3, u"Mara lands."_qs}, {4, u"She walks inland."_qs}};
        QCOMPARE(parseRhythmChapterOutlineCandidates(reply, {3, 4}), expected);
    }

    // A Chinese line holding the full-width bar is split on it alone, so an
    // ASCII bar in its text stays text as before.
    void aFullWidthLineKeepsItsAsciiBars() {
        // Were both bars dividers, this line would have two and be refused as having more than
        // one. The full-width bar takes precedence, and the title is A|B.
        const auto children = parseRhythmAiChildBatchCandidates(u"A|B｜概要"_qs, 1);
        QCOMPARE(children.at(0).title, u"A|B"_qs);
        QCOMPARE(parseRhythmChapterOutlineCandidates(u"3｜a|b"_qs, {3}).at(0).summary, u"a|b"_qs);
    }
};

QUILLORY_TEST_CLASS(RhythmPromptLanguageTest)
#include "rhythm_prompt_language_test.moc"
