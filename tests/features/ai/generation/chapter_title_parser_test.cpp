/*
 * Checks the parts of title generation that need no server or database: reading a model reply into
 * styled candidates, cleaning a single title, choosing the length band, and building the prompt.
 * Replies pass through ChapterTitleCandidateParser, which cleans, filters by length, drops repeats
 * and then hands out styles, so the expected rows show the combined effect of these steps. Chinese
 * titles are measured in characters and English ones in words, with separate limits held in the
 * same preferences. Prompts are compared as whole texts with golden files, so any change of
 * wording shows up there.
 */
#include "test_registry.h"

#include "golden_file.h"

#include "features/ai/domain/chapter_title_candidate_parser.h"
#include "features/ai/domain/chapter_title_generation.h"

#include <QTest>

namespace quillory::ai::test {
namespace {

// "title/style" per candidate, in result order.
QStringList parsed(const QString& raw, int minLength = 2, int maxLength = 12) {
    // Sets only the character limits; the word limits keep their defaults, and no language is
    // passed to the parser.
    ChapterTitleGenerationPreferences preferences;
    preferences.minLength = minLength;
    preferences.maxLength = maxLength;
    QStringList rows;
    for (const ChapterTitleCandidate& candidate : ChapterTitleCandidateParser::parse(raw, preferences)) {
        // A reason, when there is one, follows as a third part, so rows without it also show that
        // none was made up.
        rows.append(candidate.title + u'/' + candidate.style + (candidate.reason.isEmpty() ? QString() : u'/' + candidate.reason));
    }
    return rows;
}

// Fills only key, title and content; all other block fields keep their defaults.
ContextBlock titleBlock(const QString& key, const QString& title, const QString& content) {
    ContextBlock block;
    block.key = key;
    block.title = title;
    block.content = content;
    return block;
}

}  // namespace

class ChapterTitleParserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Plain titles receive styles by position: balanced, poetic, plain, suspense. Positions are
    // counted among the titles that survive, not among those in the reply.
    void readsTheReply_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("titles by position") << uR"({"titles":["甲乙","丙丁"]})"_qs << 2
                                            << QStringList{u"甲乙/balanced"_qs, u"丙丁/poetic"_qs};
        // Both candidates claim the same style, one of them in capitals. The first keeps it and
        // the second takes the first free style, balanced; rows come out in style order, so the
        // second candidate is listed first.
        QTest::newRow("two poetic")
            << uR"({"candidates":[{"style":"poetic","title":"风起","reason":"意象"},{"style":"POETIC","title":"夜雨"}]})"_qs
            << 2 << QStringList{u"夜雨/balanced"_qs, u"风起/poetic/意象"_qs};
        // A reply that is not JSON is read line by line, with list marks, book-title marks, quotes
        // and chapter numbers removed. The last line equals the first once its inner space is
        // ignored, so it counts as a repeat.
        QTest::newRow("cleaned, repeat dropped") << u"1. 《风起》\n- 第三章 夜雨\r\n“长夜”\n风 起"_qs << 2
                                                 << QStringList{u"风起/balanced"_qs, u"夜雨/poetic"_qs, u"长夜/plain"_qs};
        // Titles of two characters and one are dropped, and the survivor is styled balanced
        // although it was second in the reply.
        QTest::newRow("min length 3") << uR"(["风起","长夜未央","雨"])"_qs << 3 << QStringList{u"长夜未央/balanced"_qs};
        // Each of these characters takes two UTF-16 units. Counting units would let the single
        // character pass a minimum of two, so length has to be counted in whole characters.
        QTest::newRow("beyond the basic plane") << uR"(["𠀀𠀁","𠀀"])"_qs << 2 << QStringList{u"𠀀𠀁/balanced"_qs};
        QTest::newRow("fence with json") << u"```json\n{\"titles\":[\"风起\"]}\n```"_qs << 2
                                         << QStringList{u"风起/balanced"_qs};
        QTest::newRow("fence without json") << u"  ```\n[\"风起\"]\n```  "_qs << 2 << QStringList{u"风起/balanced"_qs};
        // Four is the most that is returned, one for each style; the fifth usable title is
        // dropped.
        QTest::newRow("five give four") << uR"(["一一","二二","三三","四四","五五"])"_qs << 2
                                        << QStringList{u"一一/balanced"_qs, u"二二/poetic"_qs, u"三三/plain"_qs,
                                                       u"四四/suspense"_qs};
        // A number in place of a title must give an empty result, not an error. Even taken as one
        // line, the raw text has 28 characters, over the maximum of 12.
        QTest::newRow("non-text title reads as a line") << uR"({"candidates":[{"title":3}]})"_qs << 2 << QStringList{};
    }
    void readsTheReply() {
        QFETCH(QString, raw);
        QFETCH(int, minLength);
        QFETCH(QStringList, rows);
        QCOMPARE(parsed(raw, minLength), rows);
    }

    // The last title of the first row has ten words against a limit of eight and is dropped, while
    // one word is enough for the minimum.
    void readsAnEnglishReplyByWords_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("minWords");
        QTest::addColumn<int>("maxWords");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("titles of up to eight words")
            << uR"({"titles":["The Lamp at Dusk","Dusk","Where the Bells Ring for No One at All Tonight"]})"_qs << 1 << 8
            << QStringList{u"The Lamp at Dusk/balanced"_qs, u"Dusk/poetic"_qs};
        // Repeats are found without regard to case, so the fourth line goes. "Chapter and Verse"
        // stays whole because no number follows its first word.
        QTest::newRow("chapter numbers and quotes cleaned, repeats by case dropped")
            << u"1. \"The Ferryman\"\nChapter 12: Bells Over Water\nChapter and Verse\nthe ferryman"_qs << 1 << 8
            << QStringList{u"The Ferryman/balanced"_qs, u"Bells Over Water/poetic"_qs, u"Chapter and Verse/plain"_qs};
        QTest::newRow("at least two words") << uR"(["Dusk","Lamp Light"])"_qs << 2 << 8
                                            << QStringList{u"Lamp Light/balanced"_qs};
        // Five words fit the band of 1-8, but the title runs to 75 characters, so the separate
        // limit of sixty rejects it.
        QTest::newRow("no more than sixty characters")
            << uR"(["Extraordinarily Uncharacteristically Incomprehensible Circumstances Tonight"])"_qs << 1 << 8
            << QStringList{};
    }
    void readsAnEnglishReplyByWords() {
        QFETCH(QString, raw);
        QFETCH(int, minWords);
        QFETCH(int, maxWords);
        QFETCH(QStringList, rows);
        ChapterTitleGenerationPreferences preferences;
        preferences.minWords = minWords;
        preferences.maxWords = maxWords;
        QStringList actual;
        for (const ChapterTitleCandidate& candidate :
             ChapterTitleCandidateParser::parse(raw, preferences, WritingOutputLanguage::english)) {
            actual.append(candidate.title + u'/' + candidate.style);
        }
        QCOMPARE(actual, rows);
    }

    // A number after the word "chapter" may be followed directly by the title, but a bare Roman
    // numeral counts as a number only with a separator behind it. Otherwise real titles that open
    // with "I" or "MIX" would lose their first word.
    void cleansALeadingChapterNumber_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("chapter and digits") << u"Chapter 12: Bells Over Water"_qs << u"Bells Over Water"_qs;
        QTest::newRow("chapter and digits, no separator") << u"chapter 3 The Ferry"_qs << u"The Ferry"_qs;
        QTest::newRow("capital chapter and numeral") << u"CHAPTER XII The Storm"_qs << u"The Storm"_qs;
        QTest::newRow("chapter, numeral and dash") << u"Chapter IV — Lanterns"_qs << u"Lanterns"_qs;
        QTest::newRow("bare numeral and full stop") << u"XII. The Storm"_qs << u"The Storm"_qs;
        QTest::newRow("bare numeral and colon") << u"IX: Nine Lanterns"_qs << u"Nine Lanterns"_qs;
        // The hyphen separates here because spaces surround it; in "MIX-Up" below it joins two
        // parts of a word, and the title is left alone.
        QTest::newRow("bare numeral and hyphen") << u"IV - The Ferry"_qs << u"The Ferry"_qs;
        QTest::newRow("the word I") << u"I Remember the Sea"_qs << u"I Remember the Sea"_qs;
        QTest::newRow("the word I in quotes") << u"\"I Remember the Sea\""_qs << u"I Remember the Sea"_qs;
        QTest::newRow("a capital word of numeral letters") << u"MIX Tape Summer"_qs << u"MIX Tape Summer"_qs;
        QTest::newRow("a hyphenated word of numeral letters") << u"MIX-Up at Dawn"_qs << u"MIX-Up at Dawn"_qs;
        QTest::newRow("chapter and a word") << u"Chapter and Verse"_qs << u"Chapter and Verse"_qs;
        // M, I, L and D are all numeral letters, but in this order they form no valid Roman
        // numeral, so the word stays.
        QTest::newRow("chapter and a word of numeral letters") << u"CHAPTER MILD RAIN"_qs << u"CHAPTER MILD RAIN"_qs;
        // After "Chapter", a lone "I" can be a number or the pronoun. Before an ordinary word it
        // is read as the pronoun and nothing is removed; a colon, a following article or the end
        // of the text makes it a number, as the next rows show.
        QTest::newRow("chapter and the word I")
            << u"Chapter I Remember the Sea"_qs << u"Chapter I Remember the Sea"_qs;
        QTest::newRow("chapter, I and a colon")
            << u"Chapter I: Remember the Sea"_qs << u"Remember the Sea"_qs;
        QTest::newRow("chapter, I and an article") << u"Chapter I The Lamp"_qs << u"The Lamp"_qs;
        // With nothing after the number, the cleaned title is empty.
        QTest::newRow("chapter and I alone") << u"Chapter I"_qs << QString();
        QTest::newRow("chapter and a numeral alone") << u"Chapter IV"_qs << QString();
        QTest::newRow("chapter, IV and a colon") << u"Chapter IV: Lanterns"_qs << u"Lanterns"_qs;
        // Unlike "I", "II" cannot be a word, so it is removed even before an ordinary word without
        // a separator.
        QTest::newRow("chapter, II and a word") << u"Chapter II Remember"_qs << u"Remember"_qs;
        QTest::newRow("a Chinese chapter") << u"第三章 夜雨"_qs << u"夜雨"_qs;
    }
    void cleansALeadingChapterNumber() {
        QFETCH(QString, raw);
        QFETCH(QString, cleaned);
        // No language is passed, so the same call has to recognise the English and the Chinese
        // forms.
        QCOMPARE(ChapterTitleCandidateParser::cleanTitle(raw), cleaned);
    }

    // One title tells the bands apart: "The Lamp at Dusk" has 16 characters, over the Chinese
    // maximum of 12, but only four words, inside the English 1-8.
    void theLengthBandFollowsTheBooksLanguage() {
        ChapterTitleGenerationPreferences preferences;
        const ChapterTitleLengthBand chinese = preferences.lengthBand(WritingOutputLanguage::chinese);
        QCOMPARE(std::make_pair(chinese.min, chinese.max), std::make_pair(2, 12));
        QVERIFY(!chinese.countsWords);
        QVERIFY(!chinese.admits(u"The Lamp at Dusk"_qs));
        const ChapterTitleLengthBand english = preferences.lengthBand(WritingOutputLanguage::english);
        QCOMPARE(std::make_pair(english.min, english.max), std::make_pair(1, 8));
        QVERIFY(english.countsWords);
        QVERIFY(english.admits(u"The Lamp at Dusk"_qs));
        const ChapterTitleGenerationPreferences narrowed =
            preferences.withLengthBand(WritingOutputLanguage::english, 2, 5);
        QCOMPARE(std::make_pair(narrowed.minWords, narrowed.maxWords), std::make_pair(2, 5));
        // Narrowing the English band must leave the character limits at 2 and 12, so a change made
        // for one language does not leak into the other.
        QCOMPARE(std::make_pair(narrowed.minLength, narrowed.maxLength), std::make_pair(2, 12));
    }

    // Each row pairs a set of options with its golden file; the spoiler level, the keyword option,
    // the previous titles and the language all shape the text.
    void promptGoldens_data() {
        QTest::addColumn<QString>("spoiler");
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<bool>("english");
        QTest::newRow("low, keeping keywords")
            << u"low"_qs << true << false << u"ai/chapter_title/low_keywords.txt"_qs << false;
        QTest::newRow("medium with previous titles")
            << u"medium"_qs << false << true << u"ai/chapter_title/medium_previous.txt"_qs << false;
        QTest::newRow("high") << u"high"_qs << false << false << u"ai/chapter_title/high.txt"_qs << false;
        QTest::newRow("an English book, medium with previous titles")
            << u"medium"_qs << true << true << u"ai/chapter_title/english_medium_previous.txt"_qs << true;
    }
    void promptGoldens() {
        QFETCH(QString, spoiler);
        QFETCH(bool, keywords);
        QFETCH(bool, previous);
        QFETCH(QString, golden);
        QFETCH(bool, english);
        ChapterTitleGenerationPreferences preferences;
        // Both bands are set away from their defaults in every row, so the golden text shows which
        // one the prompt used and that it did not fall back to 2-12 or 1-8.
        preferences.minLength = 4;
        preferences.maxLength = 8;
        preferences.spoilerLevel = spoiler;
        preferences.keepOriginalKeywords = keywords;
        preferences.minWords = 2;
        preferences.maxWords = 6;
        std::vector<ContextBlock> blocks;
        if (english) {
            blocks = {titleBlock(u"originalTitle"_qs, u"Current title"_qs, u"The Ferry"_qs),
                      titleBlock(u"chapterSummary"_qs, u"Chapter summary"_qs, u"Mara leaves the city."_qs),
                      titleBlock(u"previousChapterTitles"_qs, u"Earlier titles, for style"_qs, u"Rising Wind / Night Rain"_qs)};
        } else {
            blocks = {titleBlock(u"originalTitle"_qs, u"当前标题"_qs, u"第十二回 雨夜"_qs),
                      titleBlock(u"chapterSummary"_qs, u"本章概要"_qs, u"林舟出城。"_qs)};
            if (previous) blocks.push_back(titleBlock(u"previousChapterTitles"_qs, u"参考标题样式"_qs, u"风起 / 夜雨"_qs));
        }
        // A hint is passed only together with previous titles, so the other rows cover the prompt
        // without one. The blanks around it are part of the input.
        const QString hint = previous ? (english ? u" keep it short "_qs : u" 要短 "_qs) : QString();
        const QList<ChatMessage> messages = buildChapterTitlePrompt(
            blocks, preferences, hint, english ? WritingOutputLanguage::english : WritingOutputLanguage::chinese);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).role, u"system"_qs);
        QCOMPARE(messages.at(1).role, u"user"_qs);
        // Joins both messages with a divider so that a single file covers the system and the user
        // text.
        const QString actual = messages.at(0).content + u"\n=====\n"_qs + messages.at(1).content;
        // An empty mismatch means the texts agree; otherwise the returned description appears in
        // the failure output.
        QCOMPARE(quillory::test::goldenMismatch(quillory::test::readGoldenFile(golden), actual), QString());
    }
};

QUILLORY_TEST_CLASS(ChapterTitleParserTest)

}  // namespace quillory::ai::test

#include "chapter_title_parser_test.moc"
