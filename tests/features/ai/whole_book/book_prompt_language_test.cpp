/*
 * Builds the whole-book prompts and the style rules once for an English book and once for a
 * Chinese one, and checks that each follows the book's language. built() picks the product
 * function for a Builder and feeds it author text in that same language, so a Han character in an
 * English result comes from the prompt's own wording. The main test searches the English text for
 * Han characters and the Chinese text for the fragment from chineseBefore(). Two smaller tests
 * check the unit of length and the pairing of the style rules.
 */
#include "test_registry.h"

#include "features/ai/application/book_region_navigation_service.h"
#include "features/ai/domain/anti_ai_rule.h"
#include "features/ai/domain/summary_ladder_prompt.h"
#include "features/ai/domain/writing_output_language.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillory::ai;

namespace book_prompt_language_test {

// A new value needs a case in built() and in chineseBefore(), and a data row in the main test.
enum class Builder { beatLadder, stageLadder, bookLadder, navigationSystem, navigationUser, styleRules };

// The author's own text, as each language's book would hold it.
struct AuthorText {
    QString title;
    QString summary;
    QString thread;
    QString fact;
};

AuthorText authorText(WritingOutputLanguage language) {
    if (language == WritingOutputLanguage::english) {
        return {u"The Lamp at Dusk"_qs, u"Mara reaches the harbour."_qs, u"the debt"_qs, u"the ship sails"_qs};
    }
    return {u"灯下"_qs, u"玛拉到达港口。"_qs, u"旧债"_qs, u"船起航"_qs};
}

QString ladder(SummaryLadderLevel level, const AuthorText& author, WritingOutputLanguage language) {
    // The first child fills the optional fields, so the wording a prompt puts around them is
    // searched too; the second has a summary alone.
    const std::vector<SummaryChildInput> children{
        {.id = u"c1"_qs, .summary = author.summary, .functionKind = u"setup"_qs,
         .arcOpenThreads = {author.thread}, .facts = {author.fact}},
        {.id = u"c2"_qs, .summary = author.summary}};
    const quillory::story::SummaryAiPrompt prompt = buildSummaryLadderPrompt(children, level, 300, author.title, language);
    // System and user text are joined so that one search covers both.
    return prompt.system + u'\n' + prompt.user;
}

QString navigationUser(const AuthorText& author, WritingOutputLanguage language) {
    // A previous window and its navigation are passed so that the carried-over block is part of
    // the text under test.
    const BookRegionWindow previousWindow{{{u"c1"_qs, 1, author.summary}, {u"c2"_qs, 2, author.summary}}};
    BookRegionNavigation previous;
    previous.summary = author.summary;
    previous.openThreads = {author.thread, author.fact};
    const BookRegionWindow window{{{u"c3"_qs, 3, author.summary}}};
    return BookRegionNavigationService::userPrompt(window, &previousWindow, &previous, language);
}

QString styleRules(WritingOutputLanguage language) {
    QStringList parts{formatAntiAiRules(language)};
    for (const AntiAiRule& rule : antiAiRules(language)) {
        // The raw triggers and instructions are added to the formatted text, so a rule is searched
        // even where the formatting leaves part of it out.
        parts << rule.triggerPhrases << rule.instruction;
    }
    return parts.join(u'\n');
}

QString built(Builder builder, WritingOutputLanguage language) {
    const AuthorText author = authorText(language);
    switch (builder) {
    case Builder::beatLadder: return ladder(SummaryLadderLevel::beat, author, language);
    case Builder::stageLadder: return ladder(SummaryLadderLevel::stage, author, language);
    case Builder::bookLadder: return ladder(SummaryLadderLevel::book, author, language);
    case Builder::navigationSystem: return BookRegionNavigationService::systemPrompt(language);
    case Builder::navigationUser: return navigationUser(author, language);
    case Builder::styleRules: return styleRules(language);
    }
    return {};
}

// What the Chinese book's prompt held before the book's language was asked.
QString chineseBefore(Builder builder) {
    const AuthorText author = authorText(WritingOutputLanguage::chinese);
    switch (builder) {
    case Builder::beatLadder: return u"你是长篇小说小节奏摘要专家。"_qs;
    case Builder::stageLadder: return u"你是长篇小说大节奏摘要专家。"_qs;
    // The 2 is the number of children in ladder() and the title comes from authorText(); a change
    // to either must be made here as well.
    case Builder::bookLadder: return u"请把下面 2 段下级摘要归纳成「灯下」的概要。"_qs;
    case Builder::navigationSystem: return u"你负责长篇小说的临时区域导航"_qs;
    case Builder::navigationUser: return u"技术窗口：第3～3章。\n前一区域："_qs + author.summary;
    case Builder::styleRules: return u"【禁止事项】\n- "_qs;
    }
    return {};
}

const QRegularExpression& hanPattern() {
    // Besides ideographs the class holds CJK punctuation and full-width forms, so a stray 「
    // (U+300C) or ： (U+FF1A) fails an English prompt too.
    static const QRegularExpression han(u"[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"_qs);
    return han;
}

}  // namespace book_prompt_language_test

// Qt Test stores data columns as QVariant, so the enum must be a known metatype before the class
// below uses it in addColumn and QFETCH.
Q_DECLARE_METATYPE(book_prompt_language_test::Builder)

using namespace book_prompt_language_test;

// The prompts of a whole-book run and the style rules ask in the book's
// language: an English book's hold no Han character, and state English as
// the output language where they ask for prose; a Chinese book's are as before.
class BookPromptLanguageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPromptIsInItsBooksLanguage_data() {
        QTest::addColumn<Builder>("builder");
        QTest::addColumn<bool>("asksForProse");
        QTest::newRow("beat summary") << Builder::beatLadder << true;
        QTest::newRow("stage summary") << Builder::stageLadder << true;
        QTest::newRow("book summary") << Builder::bookLadder << true;
        QTest::newRow("region navigation, system") << Builder::navigationSystem << true;
        QTest::newRow("region navigation, user") << Builder::navigationUser << false;
        QTest::newRow("style rules") << Builder::styleRules << false;
    }

    void aPromptIsInItsBooksLanguage() {
        QFETCH(Builder, builder);
        QFETCH(bool, asksForProse);
        const QString english = built(builder, WritingOutputLanguage::english);
        const QRegularExpressionMatch han = hanPattern().match(english);
        // On failure the message shows up to 40 characters from the first Han one, enough to find
        // the sentence in the prompt.
        QVERIFY2(!han.hasMatch(), qPrintable(u"Han in the English prompt at: "_qs + english.mid(han.capturedStart(), 40)));
        // Compared with the flag and not just verified, so a prompt that asks for no prose must
        // lack the line.
        QCOMPARE(english.contains(u"[Output language] Write in English."_qs), asksForProse);

        const QString chinese = built(builder, WritingOutputLanguage::chinese);
        QVERIFY2(chinese.contains(chineseBefore(builder)), qPrintable(chinese.left(200)));
        QVERIFY(!chinese.contains(u"[Output language]"_qs));
    }

    // The ladder's target is counted in the book's unit.
    void theLadderTargetIsInTheBooksUnit() {
        // Both prompts come from the same target of 300 in ladder(): the English one states it as
        // 200 words, the Chinese one as 300 characters.
        QVERIFY(built(Builder::beatLadder, WritingOutputLanguage::english).contains(u"about 200 words"_qs));
        QVERIFY(built(Builder::beatLadder, WritingOutputLanguage::chinese).contains(u"目标约 300 字"_qs));
    }

    // English trigger phrases stand beside English instructions, rule by rule.
    void theStyleRulesTriggersFollowTheLanguage() {
        const std::vector<AntiAiRule>& english = antiAiRules(WritingOutputLanguage::english);
        const std::vector<AntiAiRule>& chinese = antiAiRules(WritingOutputLanguage::chinese);
        // Checked before the loop because a failed QCOMPARE leaves the function, so the index
        // below stays valid for both lists.
        QCOMPARE(english.size(), chinese.size());
        for (std::size_t i = 0; i < english.size(); ++i) {
            QCOMPARE(english[i].id, chinese[i].id);
            // The phrases differ between languages, so what is compared is whether a rule has
            // triggers at all.
            QCOMPARE(english[i].triggerPhrases.isEmpty(), chinese[i].triggerPhrases.isEmpty());
        }
        QVERIFY(english[0].triggerPhrases.contains(u"he felt"_qs));
    }
};

QUILLORY_TEST_CLASS(BookPromptLanguageTest)
#include "book_prompt_language_test.moc"
