/*
 * Checks the pure text and numbering rules of the story feature: two ways of measuring text, the
 * prompt cut, chapter display numbers, draft cleaning and merging, and tag decoding. Most slots
 * take their input from a table that states the expected result, while numbering and merging use
 * fixed values in the slot itself. The word counter is also compared with a slow
 * regular-expression counter on random text, so the two must change together. The slots share no
 * fields and need no order among themselves.
 */
#include "test_registry.h"

#include "story_metatypes.h"

#include "features/story/domain/chapter_draft.h"
#include "features/story/domain/chapter_numbering.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "features/story/domain/story_text_length.h"
#include "features/story/domain/work_tags.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace {

// The counter as its two patterns state it, one anchored match at a time.
int referenceWordCount(const QString& text) {
    // A joiner counts only between two alphanumeric characters, because each repetition of the
    // group must end in a run. So "a.b.c" is one match, while "a--b" stops after "a". The hyphen
    // stands last in the class to be literal rather than a range.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z0-9]+(?:[._'\\x{2019}-][A-Za-z0-9]+)*"));
    // The first two ranges leave out U+4DC0 to U+4DFF, which is why a hexagram adds nothing here.
    static const QRegularExpression cjk(QStringLiteral(
        "[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{3040}-\\x{30FF}\\x{AC00}-\\x{D7AF}]"));
    const QString body = text.trimmed();
    int count = 0;
    qsizetype i = 0;
    while (i < body.size()) {
        // Anchoring makes the match start exactly at i. Without it, a search from 0 in "中文abc"
        // would find "abc", jump to its end and lose both hanzi.
        const QRegularExpressionMatch match =
            latin.match(body, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch()) {
            ++count;
            // The pattern needs at least one character, so the captured end lies beyond i and the
            // loop moves on.
            i = match.capturedEnd();
            continue;
        }
        // One UTF-16 unit is tested at a time. Characters outside the basic plane arrive as
        // surrogate halves, which lie in none of the ranges, so they add nothing.
        if (cjk.match(QString(body[i])).hasMatch()) {
            ++count;
        }
        ++i;
    }
    return count;
}

// Builds a text of 0 to 59 characters. The alphabet mixes joiners, blanks and characters at or
// just outside the range limits, so that short texts often hit token boundaries. The generator
// comes by reference so that successive calls continue one sequence instead of repeating a text.
QString randomMixedText(QRandomGenerator& random) {
    static const QString alphabet = QStringLiteral(
        "abcXYZ019._'\u2019- \t\n中文字汉語한국あア\u4DC0\u4DBF\u3400\uF900\u00E9\uFF21\u3000,!");
    QString text;
    const int length = random.bounded(0, 60);
    for (int i = 0; i < length; ++i) {
        text.append(alphabet[random.bounded(int(alphabet.size()))]);
    }
    return text;
}

}  // namespace

// Qt Test runs each slot that has a partner named with "_data" once per row of that partner's
// table. The names and types in QFETCH must match the columns added there.
class StoryTextMeasuresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wordCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blank") << QStringLiteral(" \t\u3000\u00A0\n") << 0;
        // Each hanzi counts alone and the Latin run counts once: 你, 好 and "world" make 3.
        QTest::newRow("chinese and a word") << QStringLiteral("你好 world") << 3;
        QTest::newRow("apostrophe") << QStringLiteral("don't") << 1;
        QTest::newRow("right single quote") << QStringLiteral("don\u2019t") << 1;
        QTest::newRow("hyphen") << QStringLiteral("e-mail") << 1;
        QTest::newRow("decimal") << QStringLiteral("3.14") << 1;
        QTest::newRow("dotted") << QStringLiteral("a.b.c") << 1;
        QTest::newRow("two words") << QStringLiteral("don't stop") << 2;
        QTest::newRow("cjk latin cjk") << QStringLiteral("中文abc中文") << 5;
        QTest::newRow("emoji") << QStringLiteral("\U0001F600\U0001F389") << 0;
        QTest::newRow("full-width latin") << QStringLiteral("\uFF21\uFF22\uFF23") << 0;
        // "caf" is the token; é matches neither pattern, and nothing follows it to start another.
        QTest::newRow("diacritic ends the token") << QStringLiteral("café") << 1;
        QTest::newRow("double joiner splits") << QStringLiteral("a--b") << 2;
        QTest::newRow("trailing joiner") << QStringLiteral("end. -start") << 2;
        // U+4DC0 is one past the end of the first range and U+4DBF is its last member, so only the
        // second counts.
        QTest::newRow("hexagram excluded") << QStringLiteral("\u4DC0\u4DBF") << 1;
        QTest::newRow("kana and hangul") << QStringLiteral("あア한") << 3;
        QTest::newRow("extension B never counts") << QStringLiteral("\U00020000") << 0;
    }
    void wordCount() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(countMixedLanguageWords(text), expected);
    }

    void wordCountAgreesWithThePatterns() {
        // The fixed seed gives the same 5000 texts on every run, so a mismatch can be reproduced;
        // the failing text is printed.
        QRandomGenerator random(20261215);
        for (int round = 0; round < 5000; ++round) {
            const QString text = randomMixedText(random);
            QVERIFY2(countMixedLanguageWords(text) == referenceWordCount(text), qPrintable(text));
        }
    }

    // This measure differs from the word count on purpose-built rows: "don't" is 2 here but 1
    // there, and the hexagram U+4DC0 counts here but not there.
    void writingUnits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("apostrophe separates") << QStringLiteral("don't") << 2;
        QTest::newRow("latin-1 letter") << QStringLiteral("café") << 1;
        QTest::newRow("two hanzi") << QStringLiteral("中文") << 2;
        QTest::newRow("hangul syllables") << QStringLiteral("한국어") << 3;
        QTest::newRow("punctuation and space") << QStringLiteral(",.!? \u3000\u3002") << 0;
        QTest::newRow("runs and hanzi") << QStringLiteral("abc中def 12") << 4;
        QTest::newRow("hexagram is cjk-like here") << QStringLiteral("\u4DC0") << 1;
        // The emoji adds no unit itself but ends the run, leaving "a" and "b" as two.
        QTest::newRow("surrogate pair is one code point") << QStringLiteral("a\U0001F600b") << 2;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << 1;
    }
    void writingUnits() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(StoryTextLength::count(text), expected);
    }

    // Two limits apply together: the number of writing units and a cap of 500 code points. A limit
    // of zero or below gives an empty text, and trailing blanks are dropped even when the text
    // fits.
    void promptCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxUnits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one unit") << QStringLiteral("abc def") << 1 << QStringLiteral("abc");
        QTest::newRow("zero") << QStringLiteral("abc def") << 0 << QString();
        QTest::newRow("negative") << QStringLiteral("abc") << -3 << QString();
        QTest::newRow("within the limit") << QStringLiteral("中文 abc \n\u3000") << 200
                                          << QStringLiteral("中文 abc");
        QTest::newRow("cut after hanzi") << QStringLiteral("中文 abc") << 2 << QStringLiteral("中文");
        QTest::newRow("cap of 500 code points") << QString(600, QChar(u'中')) << 1000 << QString(500, QChar(u'中'));
        // The emoji uses up no unit, so the cut comes after the first hanzi, and both halves of
        // the pair are kept.
        QTest::newRow("pairs stay whole") << QStringLiteral("\U0001F600中文") << 1
                                          << QStringLiteral("\U0001F600中");
    }
    void promptCut() {
        QFETCH(QString, text);
        QFETCH(int, maxUnits);
        QFETCH(QString, expected);
        QCOMPARE(StoryTextLength::forPrompt(text, maxUnits), expected);
    }

    void promptCutCapCountsCodePoints() {
        QString emoji;
        for (int i = 0; i < 600; ++i) {
            emoji.append(QStringLiteral("\U0001F600"));
        }
        // Emoji add no units, so the limit of 5 is never reached and the code point cap decides:
        // 500 emoji at two UTF-16 units each give a size of 1000.
        QCOMPARE(StoryTextLength::forPrompt(emoji, 5).size(), 1000);
        QCOMPARE(StoryTextLength::forPrompt(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    // Storage numbers are the sort order plus one, while display numbers count chapters only. Thus
    // c1 with sort order 1 has storage number 2 and display number 1.
    void numberingSkipsPrefaceAndAppendix() {
        const ChapterNumbering numbering = ChapterNumbering::fromRows({
            {QStringLiteral("p"), 0, QStringLiteral("preface")},
            {QStringLiteral("c1"), 1, QStringLiteral("chapter")},
            {QStringLiteral("c2"), 2, QStringLiteral("chapter")},
            {QStringLiteral("a"), 3, QStringLiteral("appendix")},
        });
        QCOMPARE(numbering.displayNumberOfStorage(2), 1);
        QCOMPARE(numbering.displayNumberOfStorage(3), 2);
        QCOMPARE(numbering.displayNumberOfStorage(1), 0);
        QCOMPARE(numbering.displayNumberOfId(QStringLiteral("c2")), std::optional<int>(2));
        QCOMPARE(numbering.displayNumberOfId(QStringLiteral("p")), std::optional<int>());
        QCOMPARE(numbering.displayNumberOfId(QStringLiteral("a")), std::optional<int>());
        // An unknown id gives 0, whereas a known row that is not a chapter gives no value; callers
        // can tell the two apart.
        QCOMPARE(numbering.displayNumberOfId(QStringLiteral("elsewhere")), std::optional<int>(0));
        // Storage numbers 1 to 4 span all four rows, and the range shrinks to the chapters inside
        // it, 1 to 2.
        QCOMPARE(numbering.displayRangeOfStorage(1, 4), std::optional<ChapterDisplayRange>({1, 2}));
        QCOMPARE(numbering.displayRangeOfStorage(3, 3), std::optional<ChapterDisplayRange>({2, 2}));
        QCOMPARE(numbering.displayRangeOfStorage(4, 4), std::optional<ChapterDisplayRange>());
    }

    // The sort orders 0, 2 and 5 become storage numbers 1, 3 and 6. The kind is compared with
    // case, so "Chapter" gets no display number and c2 is still the second chapter.
    void numberingIgnoresSortOrderGapsAndOtherKindSpellings() {
        const ChapterNumbering numbering = ChapterNumbering::fromRows({
            {QStringLiteral("c1"), 0, QStringLiteral("chapter")},
            {QStringLiteral("x"), 2, QStringLiteral("Chapter")},
            {QStringLiteral("c2"), 5, QStringLiteral("chapter")},
        });
        QCOMPARE(numbering.displayNumberOfStorage(1), 1);
        QCOMPARE(numbering.displayNumberOfStorage(6), 2);
        QCOMPARE(numbering.displayNumberOfId(QStringLiteral("x")), std::optional<int>());
        // Only x, with storage number 3, lies between 2 and 5, so there is no chapter to show.
        QCOMPARE(numbering.displayRangeOfStorage(2, 5), std::optional<ChapterDisplayRange>());
        // Reversed ends give no range, although the chapter with storage number 1 lies between
        // them.
        QCOMPARE(numbering.displayRangeOfStorage(5, 1), std::optional<ChapterDisplayRange>());
    }

    void draftCleaning_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fenced markdown") << QStringLiteral("  ```markdown\n第一段\n\n第二段\n```  ")
                                         << QStringLiteral("第一段\n\n第二段");
        // A longer run of line feeds shrinks to two, which leaves one blank line.
        QTest::newRow("five line feeds") << QStringLiteral("a\n\n\n\n\nb") << QStringLiteral("a\n\nb");
        QTest::newRow("fence without end") << QStringLiteral("```\ncode") << QStringLiteral("code");
        QTest::newRow("end fence only counts after an opening one") << QStringLiteral("text```")
                                                                    << QStringLiteral("text```");
        // The carriage returns keep the line feeds from being adjacent, so this is not treated as
        // a run to shrink.
        QTest::newRow("carriage returns kept") << QStringLiteral("a\r\n\r\n\r\nb")
                                               << QStringLiteral("a\r\n\r\n\r\nb");
        QTest::newRow("blank lines inside the fence") << QStringLiteral("```md\n\n\n\nx\n```")
                                                      << QStringLiteral("x");
    }
    void draftCleaning() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(normalizeChapterDraftText(text), expected);
    }

    // The draft is cleaned before it is merged, so the fence never reaches the chapter in either
    // mode.
    void draftMerging() {
        const QString draft = QStringLiteral("```\nNew part\n```");
        // Existing text of blanks only counts as empty, so no separator is put before the draft.
        QCOMPARE(mergeChapterDraft(draft, QStringLiteral(" \n\u3000"), ChapterDraftWriteMode::Append),
                 QStringLiteral("New part"));
        // Trailing blanks of the existing text go first, so exactly one blank line separates the
        // parts.
        QCOMPARE(mergeChapterDraft(draft, QStringLiteral("Old part \n"), ChapterDraftWriteMode::Append),
                 QStringLiteral("Old part\n\nNew part"));
        QCOMPARE(mergeChapterDraft(draft, QStringLiteral("Old part"), ChapterDraftWriteMode::Replace),
                 QStringLiteral("New part"));
        QCOMPARE(textForm(ChapterDraftWriteMode::Append), QStringLiteral("ChapterDraftWriteMode.append"));
        QCOMPARE(textForm(ChapterDraftWriteMode::Replace), QStringLiteral("ChapterDraftWriteMode.replace"));
    }

    void workTagsDecode_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("expected");
        // Elements that are not strings are dropped, and a nested array is not flattened, so " c"
        // does not appear.
        QTest::newRow("strings kept in order") << QStringLiteral(R"(["a",1,"b",null,[" c"]])")
                                               << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("object") << QStringLiteral(R"({"a":"b"})") << QStringList{};
        QTest::newRow("not json") << QStringLiteral("type:fantasy") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        // Decoding keeps the spaces; trimming happens only when a tagged value is extracted.
        QTest::newRow("untrimmed") << QStringLiteral(R"([" type: x "])") << QStringList{QStringLiteral(" type: x ")};
    }
    void workTagsDecode() {
        QFETCH(QString, json);
        QFETCH(QStringList, expected);
        QCOMPARE(decodeWorkTags(json), expected);
    }

    void taggedValue_data() {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<std::optional<QString>>("expected");
        // A value that is blank after trimming does not end the search; the next tag with the
        // prefix supplies the result, itself trimmed.
        QTest::newRow("blank first tag skipped")
            << QStringList{QStringLiteral("type:   "), QStringLiteral("type:  玄幻  ")} << QStringLiteral("type:")
            << std::optional<QString>(QStringLiteral("玄幻"));
        // "typed:x" has a "d" where the prefix needs its colon, so it is no match, and no match
        // gives no value rather than an empty string.
        QTest::newRow("absent") << QStringList{QStringLiteral("typed:x"), QStringLiteral("config:auto_chapter_numbering")}
                                << QStringLiteral("type:") << std::optional<QString>();
        QTest::newRow("style") << QStringList{QStringLiteral("config:chapter_number_style:chinese")}
                               << QString(kChapterNumberStyleTagPrefix.toString())
                               << std::optional<QString>(QStringLiteral("chinese"));
    }
    void taggedValue() {
        QFETCH(QStringList, tags);
        QFETCH(QString, prefix);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(extractTaggedValue(tags, prefix), expected);
    }
};

QUILLORY_TEST_CLASS(StoryTextMeasuresTest)

#include "story_text_measures_test.moc"
