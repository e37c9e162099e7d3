/*
 * Tests the search for a quoted passage in chapter text and the cache that keeps the search
 * indexes. EvidenceTextIndex reduces both source and quote to a normal form, looks there for the
 * quote or its beginning, and gives back offsets into the source as it was written. The first two
 * tables cover full and partial matches. ChapterEvidenceCache holds indexes by content hash and
 * turns a hit into an evidence reference.
 */
#include "test_registry.h"

#include "features/ai/domain/chapter_evidence_cache.h"
#include "features/ai/domain/evidence_text_index.h"

#include <QTest>

namespace quillory::ai::test {

class EvidenceTextIndexTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Quotation marks, corner brackets, asterisks, backticks and @ vanish from the normal form,
    // fullwidth marks meet their ASCII forms, and a run of blanks becomes one space. The span
    // takes in ignored marks inside the passage but none at its outer edge: the corner bracket row
    // ends at 令, before 』.
    void findsQuotesThatDifferInMarksOnly_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("passage");
        QTest::newRow("straight quotes") << u"他说：\"走吧\"，转身离开。"_qs << u"他说：走吧，转身离开"_qs
                                         << u"他说：\"走吧\"，转身离开"_qs;
        QTest::newRow("curly quotes")
            << u"她低声道：“别回头”，然后笑了。"_qs << u"她低声道：\"别回头\"，然后笑了"_qs
            << u"她低声道：“别回头”，然后笑了"_qs;
        QTest::newRow("single quotes")
            << u"It‘s the 'old' road home."_qs << u"Its the old road"_qs << u"It‘s the 'old' road"_qs;
        QTest::newRow("corner brackets")
            << u"守卫喊道「今夜封城」与『禁令』。"_qs << u"守卫喊道今夜封城与禁令"_qs
            << u"守卫喊道「今夜封城」与『禁令"_qs;
        QTest::newRow("markdown markers")
            << u"# 序章\n**林舟**推开`门`，@苏晚 站在雨里。"_qs << u"林舟推开门，苏晚 站在雨里"_qs
            << u"林舟**推开`门`，@苏晚 站在雨里"_qs;
        QTest::newRow("fullwidth punctuation")
            << u"他问：你来了吗？我点头。"_qs << u"他问:你来了吗?我点头"_qs << u"他问：你来了吗？我点头"_qs;
        QTest::newRow("ascii against fullwidth")
            << u"Wait, what? Run!"_qs << u"Wait， what？ Run！"_qs << u"Wait, what? Run!"_qs;
        QTest::newRow("ideographic full stop")
            << u"雨停了。风也停了。"_qs << u"雨停了.风也停了"_qs << u"雨停了。风也停了"_qs;
        QTest::newRow("enumeration comma")
            << u"刀、剑、枪都在墙上。"_qs << u"刀,剑,枪都在墙上"_qs << u"刀、剑、枪都在墙上"_qs;
        QTest::newRow("line breaks against spaces")
            << u"第一行\r\n\n  第二行\t第三行"_qs << u"第一行 第二行 第三行"_qs
            << u"第一行\r\n\n  第二行\t第三行"_qs;
        QTest::newRow("spaces against line breaks")
            << u"alpha beta gamma delta"_qs << u"alpha\nbeta\u3000gamma"_qs << u"alpha beta gamma"_qs;
    }

    void findsQuotesThatDifferInMarksOnly() {
        QFETCH(QString, source);
        QFETCH(QString, quote);
        QFETCH(QString, passage);
        const EvidenceTextIndex index(source);
        const std::optional<EvidenceSpan> span = index.find(quote);
        QVERIFY(span.has_value());
        QVERIFY(span->exact);
        QCOMPARE(source.mid(span->start, span->end - span->start), passage);
        // The passage normalises to what the quote normalises to.
        QCOMPARE(EvidenceTextIndex::normalize(passage).trimmed(),
                 EvidenceTextIndex::normalize(quote).trimmed());
    }

    // An exact match has no minimum length, as the row with three characters shows. Otherwise at
    // least six units from the start of the quote must be found: 天色渐渐暗了 has six and gives 2 to 8,
    // while 天色渐渐暗 has five and gives nothing. A start of -1 means no match.
    void findsBeginningsOfAtLeastSixUnits_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("exact");
        QTest::newRow("seven with the last changed")
            << u"前文天色渐渐暗了下来后文"_qs << u"天色渐渐暗了上"_qs << 2 << 8 << false;
        QTest::newRow("six with the last changed")
            << u"前文天色渐渐暗了下来后文"_qs << u"天色渐渐暗上"_qs << -1 << -1 << false;
        // After a partial match a following ！ or ? is taken into the span, so six matched units
        // end at 7 here. A full stop is not taken, and an exact match leaves the mark alone.
        QTest::newRow("partial takes a following mark")
            << u"他大喊快跑啊！众人四散"_qs << u"他大喊快跑啊，别停"_qs << 0 << 7 << false;
        QTest::newRow("partial takes an ascii mark")
            << u"abcdefg? rest"_qs << u"abcdefgXYZ"_qs << 0 << 8 << false;
        QTest::newRow("partial leaves a full stop")
            << u"abcdefg. rest"_qs << u"abcdefgXYZ"_qs << 0 << 7 << false;
        QTest::newRow("exact leaves the mark")
            << u"他大喊快跑啊！众人四散"_qs << u"他大喊快跑啊"_qs << 0 << 6 << true;
        QTest::newRow("first of two") << u"甲乙丙，甲乙丙。"_qs << u"甲乙丙"_qs << 0 << 3 << true;
        // The emoji takes two UTF-16 units, so the common beginning has seven. Stopping at six
        // would cut the pair in half.
        QTest::newRow("prefix never splits a pair") << u"abcde😀fgh"_qs << u"abcde😀xyz"_qs << 0 << 7 << false;
        QTest::newRow("pair cut off is passed over") << u"abcdefX"_qs << u"abcdef😀"_qs << 0 << 6 << false;
        QTest::newRow("ignored marks only") << u"**\"\"** # @"_qs << u" ** \" 「」 "_qs << -1 << -1 << false;
        QTest::newRow("empty quote") << u"abc"_qs << u"   "_qs << -1 << -1 << false;
    }

    void findsBeginningsOfAtLeastSixUnits() {
        QFETCH(QString, source);
        QFETCH(QString, quote);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, exact);
        const std::optional<EvidenceSpan> span = EvidenceTextIndex(source).find(quote);
        if (start < 0) {
            QVERIFY(!span.has_value());
            return;
        }
        QVERIFY(span.has_value());
        QCOMPARE(span->start, start);
        QCOMPARE(span->end, end);
        QCOMPARE(span->exact, exact);
    }

    // Leading blanks leave nothing, the asterisks vanish, and the blanks between the characters
    // shrink to one, but the final line break stays as a space.
    void normalisedTextKeepsOneEntryPerUnit() {
        const EvidenceTextIndex index(u"  *甲*  乙\n"_qs);
        QCOMPARE(index.normalizedText(), u"甲 乙 "_qs);
    }

    void theCacheEmptiesOnTheSixthHash() {
        ChapterEvidenceCache cache;
        for (int i = 1; i <= 5; ++i) {
            cache.indexFor(QStringLiteral("h%1").arg(i), QStringLiteral("text"));
        }
        QCOMPARE(cache.size(), 5);
        // The sixth hash empties the whole cache and not just its oldest entry, so only h6 is
        // left.
        cache.indexFor(QStringLiteral("h6"), QStringLiteral("other"));
        QCOMPARE(cache.size(), 1);
        QVERIFY(cache.contains(QStringLiteral("h6")));
    }

    // Without a hash, or with a blank quote, there is no reference, even if the text holds the
    // words. The quote is trimmed before the search: its five characters give offsets 0 to 5,
    // which leaves the full stop outside.
    void evidenceNeedsAHashAndAQuote() {
        ChapterEvidenceCache cache;
        const QString text = u"林舟推开门。"_qs;
        QVERIFY(!cache.find(u"c"_qs, u"林舟推开门"_qs, QString(), text).has_value());
        QVERIFY(!cache.find(u"c"_qs, u"  "_qs, u"h"_qs, text).has_value());
        const std::optional<story::StoryEvidenceRef> found =
            cache.find(u"c"_qs, u" 林舟推开门 "_qs, u"h"_qs, text);
        QVERIFY(found.has_value());
        QCOMPARE(json::dumpCompactText(found->toJson()),
                 u"{\"kind\":\"chapterRange\",\"sourceId\":\"c\",\"sourceVersion\":\"h\",\"startOffset\":0,"
                 u"\"endOffset\":5,\"excerptSummary\":\"林舟推开门\"}"_qs);
    }
};

QUILLORY_TEST_CLASS(EvidenceTextIndexTest)

}  // namespace quillory::ai::test

#include "evidence_text_index_test.moc"
