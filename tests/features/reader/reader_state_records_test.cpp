/*
 * Checks how stored reader positions and annotations come back as text ranges, work ids, JSON and
 * drawing styles. Each slot ending in _data fills a table, and QTest runs the slot of the same
 * name once per row of it. Results that may be absent or fail are flattened to text such as
 * "2..3", "none" or "unreadable", so one expected column covers both success and failure. The rows
 * do not depend on each other, so one can be added or removed alone.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/reader/domain/reader_annotation_visuals.h"
#include "features/reader/domain/reader_state_records.h"

#include <QTest>

using namespace quillory::reader;
namespace json = quillory::json;

namespace {

// Gives an absent range a text of its own, so a row that expects no match compares through the
// same column as one that expects "2..3".
QString recordsRangeText(const std::optional<ReaderTextRange>& range) {
    return range ? QStringLiteral("%1..%2").arg(range->start).arg(range->end) : QStringLiteral("none");
}

// Table cells: "-" stands for none.
std::optional<QString> recordsOptionalCell(const QString& cell) {
    // A QString column cannot hold an absent value, hence the marker. An empty cell stays a
    // present but empty string, which the work id rows test separately from "-".
    return cell == u"-"_qs ? std::nullopt : std::optional<QString>(cell);
}

}  // namespace

// Q_OBJECT in a source file needs the generated moc code in the same translation unit, which is
// why the .moc include closes the file.
class ReaderStateRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Start and end are qint64 columns, and QTest checks each cell's type against its column, so
    // the offsets need the ll suffix; a plain int would stop the run.
    void resolvesTheQuote_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("expected");
        // Offsets count from 0 and the end is exclusive: in this text the quote sits at index 2,
        // so 2..3 covers that one character.
        QTest::newRow("offsets still hold the quote")
            << u"晴天雨天"_qs << u"雨"_qs << QString() << QString() << 2ll << 3ll << u"2..3"_qs;
        // The text has length 3, so an end of 99 becomes 3 and the piece 2..3 still equals the
        // quote. No search is needed.
        QTest::newRow("end clamped to the text still holds")
            << u"ab雨"_qs << u"雨"_qs << QString() << QString() << 2ll << 99ll << u"2..3"_qs;
        // Overlapping matches would find "aa" at 1, nearer than 0 and 2.
        QTest::newRow("aa in aaaa: 0 and 2 only, tie to the earlier")
            << u"aaaa"_qs << u"aa"_qs << QString() << QString() << 1ll << 2ll << u"0..2"_qs;
        // The stored start 10 lies past the end of the text. Its distance to the match at 0 is 10
        // and to the match at 2 is 8, so 2 wins.
        QTest::newRow("aa in aaaa: the nearer of 0 and 2")
            << u"aaaa"_qs << u"aa"_qs << QString() << QString() << 10ll << 12ll << u"2..4"_qs;
        // The match at 0 has only the suffix beside it, while the one at 7 has both prefix and
        // suffix. Context outranks distance: 7 wins although it is 6 away from the stored start 1
        // and the other is 1 away.
        QTest::newRow("score 4 over a nearer score 2")
            << u"雨后xxxx前雨后"_qs << u"雨"_qs << u"前"_qs << u"后"_qs << 1ll << 2ll << u"7..8"_qs;
        // Without prefix and suffix the matches at 0 and 6 score alike, so distance from the
        // stored start 5 decides: 5 against 1.
        QTest::newRow("equal scores, the nearer")
            << u"雨xxxxx雨"_qs << u"雨"_qs << QString() << QString() << 5ll << 6ll << u"6..7"_qs;
        QTest::newRow("equal scores and distances, the earlier")
            << u"雨x雨"_qs << u"雨"_qs << QString() << QString() << 1ll << 2ll << u"0..1"_qs;
        // The lone match at 2 has neither the prefix nor the suffix next to it. Context ranks
        // candidates but does not rule them out.
        QTest::newRow("a score of 0 is accepted")
            << u"xx雨"_qs << u"雨"_qs << u"前"_qs << u"后"_qs << 0ll << 1ll << u"2..3"_qs;
        // The quote does occur in this text, so the result shows that an empty stored range ends
        // the lookup before any search by quote.
        QTest::newRow("start equal to end never resolves")
            << u"雨"_qs << u"雨"_qs << QString() << QString() << 0ll << 0ll << u"none"_qs;
        // Reversed offsets are refused in the same way, even though the quote occurs twice.
        QTest::newRow("start after end")
            << u"雨雨"_qs << u"雨"_qs << QString() << QString() << 2ll << 1ll << u"none"_qs;
        QTest::newRow("empty quote") << u"雨"_qs << QString() << QString() << QString() << 0ll << 1ll
                                     << u"none"_qs;
        QTest::newRow("empty text") << QString() << u"雨"_qs << QString() << QString() << 0ll << 1ll
                                    << u"none"_qs;
        QTest::newRow("no occurrence")
            << u"晴天"_qs << u"雨"_qs << QString() << QString() << 0ll << 1ll << u"none"_qs;
    }
    void resolvesTheQuote() {
        QFETCH(QString, text);
        QFETCH(QString, quote);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, expected);
        // Chapter id, content hash and version keep their defaults, so a row's result comes from
        // offsets, quote and context alone.
        ReaderTextLocator locator;
        locator.startOffset = start;
        locator.endOffset = end;
        locator.quote = quote;
        locator.prefix = prefix;
        locator.suffix = suffix;
        QCOMPARE(recordsRangeText(locator.resolveRangeIn(text)), expected);
    }

    // The id is built as remote-store, item, account, joined by colons. An absent, empty or blank
    // account becomes "anonymous", so these three share one id.
    void remoteStoreWorkId_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no account") << u"-"_qs << u"s1"_qs << u"remote-store:s1:anonymous"_qs;
        QTest::newRow("empty") << QString() << u"s1"_qs << u"remote-store:s1:anonymous"_qs;
        QTest::newRow("two spaces") << u"  "_qs << u"s1"_qs << u"remote-store:s1:anonymous"_qs;
        // The trailing U+3000 is the ideographic space; it is trimmed like the ASCII space in
        // front.
        QTest::newRow("account trimmed") << u" u7\u3000"_qs << u"s1"_qs << u"remote-store:s1:u7"_qs;
        // Unlike the account, the item keeps its leading space, so callers that pass padded and
        // unpadded items get different ids.
        QTest::newRow("item used unchanged") << u"u7"_qs << u" s1"_qs << u"remote-store: s1:u7"_qs;
    }
    void remoteStoreWorkId() {
        QFETCH(QString, account);
        QFETCH(QString, item);
        QFETCH(QString, expected);
        QCOMPARE(remoteStoreReaderStateWorkId(recordsOptionalCell(account), item), expected);
    }

    // Compares the whole text, which pins key order and the lack of spaces as well as the values.
    // The version is not set here, so the 1 in the output is the default.
    void locatorJsonIsCompactAndOrdered() {
        ReaderTextLocator locator;
        locator.chapterId = u"c1"_qs;
        locator.startOffset = 3;
        locator.endOffset = 4;
        locator.quote = u"雨"_qs;
        locator.prefix = u"下"_qs;
        locator.suffix = u"了"_qs;
        locator.contentHash = u"123"_qs;
        QCOMPARE(
            json::dumpCompactText(locator.toJson()),
            u"{\"chapterId\":\"c1\",\"startOffset\":3,\"endOffset\":4,\"quote\":\"雨\",\"prefix\":\"下\","
            "\"suffix\":\"了\",\"contentHash\":\"123\",\"version\":1}"_qs);
        // Writing and reading back must lose nothing, including the version that was left at its
        // default.
        QCOMPARE(ReaderTextLocator::fromJson(locator.toJson()), locator);
    }

    // The expected text joins eight fields with bars: chapter id, start, end, quote, prefix,
    // suffix, content hash, version. So "|1|2|q||||1" has an empty chapter id, offsets 1 and 2,
    // quote "q", three empty texts and version 1.
    void locatorReadingRules_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("texts null or missing are empty")
            << u"{\"chapterId\":null,\"startOffset\":1,\"endOffset\":2,\"quote\":\"q\"}"_qs
            << u"|1|2|q||||1"_qs;
        // 3.0 is a JSON real and is not converted to 3; the offset falls back to 0, while the
        // integer 4 beside it is kept.
        QTest::newRow("a real offset reads 0")
            << u"{\"startOffset\":3.0,\"endOffset\":4}"_qs << u"|0|4|||||1"_qs;
        // A version of the wrong type falls back to 1 without an error, unlike the text fields
        // below, where a wrong type makes the whole locator unreadable.
        QTest::newRow("version only as an integer") << u"{\"version\":\"2\"}"_qs << u"|0|0|||||1"_qs;
        QTest::newRow("version 2") << u"{\"version\":2,\"contentHash\":\"9\"}"_qs << u"|0|0||||9|2"_qs;
        QTest::newRow("a quote of 5 is unreadable") << u"{\"quote\":5}"_qs << u"unreadable"_qs;
        QTest::newRow("a chapter id of true is unreadable") << u"{\"chapterId\":true}"_qs << u"unreadable"_qs;
        QTest::newRow("not an object") << u"[]"_qs << u"unreadable"_qs;
    }
    void locatorReadingRules() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QString seen;
        try {
            // The parse result is dereferenced directly, so a row must hold well-formed JSON; the
            // unreadable cases are about its shape, not its syntax.
            const ReaderTextLocator locator = ReaderTextLocator::fromJson(*json::parse(stored));
            seen = QStringList{locator.chapterId,
                               QString::number(locator.startOffset),
                               QString::number(locator.endOffset),
                               locator.quote,
                               locator.prefix,
                               locator.suffix,
                               locator.contentHash,
                               QString::number(locator.version)}
                       .join(u'|');
        } catch (const ReaderStateDecodeError&) {
            seen = u"unreadable"_qs;
        }
        QCOMPARE(seen, expected);
    }

    // Unknown names read as note, so the last column tells whether writing the type gives the same
    // name again. "comment" reads as note and is written as "note", hence false.
    void annotationTypeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("roundTrips");
        QTest::newRow("note") << u"note"_qs << int(ReaderAnnotationType::note) << true;
        QTest::newRow("thought") << u"thought"_qs << int(ReaderAnnotationType::thought) << true;
        QTest::newRow("highlight") << u"highlight"_qs << int(ReaderAnnotationType::highlight) << true;
        QTest::newRow("underline") << u"underline"_qs << int(ReaderAnnotationType::underline) << true;
        QTest::newRow("comment reads as note") << u"comment"_qs << int(ReaderAnnotationType::note) << false;
        QTest::newRow("names are exact") << u"Thought"_qs << int(ReaderAnnotationType::note) << false;
    }
    void annotationTypeNames() {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(bool, roundTrips);
        QCOMPARE(int(readerAnnotationTypeByName(name)), type);
        QCOMPARE(readerAnnotationTypeName(ReaderAnnotationType(type)) == name, roundTrips);
    }

    void annotationVisuals_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("color");
        QTest::addColumn<int>("backgroundAlpha");
        QTest::addColumn<bool>("underlined");
        // QColor::name() returns lower-case digits, so the expected colour is lower case whatever
        // the case of the stored one.
        QTest::newRow("underline in its stored green")
            << u"underline"_qs << u"#4F8F6F"_qs << u"#4f8f6f"_qs << 31 << true;
        QTest::newRow("a note ignores its stored colour")
            << u"note"_qs << u"#4F8F6F"_qs << u"#d97745"_qs << 31 << true;
        QTest::newRow("thought") << u"thought"_qs << u"-"_qs << u"#4f8f6f"_qs << 31 << true;
        QTest::newRow("highlight of its type") << u"highlight"_qs << u"-"_qs << u"#f0c94a"_qs << 82 << false;
        QTest::newRow("highlight stored") << u"highlight"_qs << u"#fff1a8"_qs << u"#fff1a8"_qs << 82 << false;
        QTest::newRow("underline of its type") << u"underline"_qs << u"-"_qs << u"#8b6ad9"_qs << 31 << true;
        // QColor itself knows "red", so this row shows that a stored colour must be in hexadecimal
        // form before it replaces the type's own.
        QTest::newRow("a colour name counts as none")
            << u"underline"_qs << u"red"_qs << u"#8b6ad9"_qs << 31 << true;
        QTest::newRow("not six hexadecimal digits")
            << u"highlight"_qs << u"#12345G"_qs << u"#f0c94a"_qs << 82 << false;
    }
    void annotationVisuals() {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QString, color);
        QFETCH(int, backgroundAlpha);
        QFETCH(bool, underlined);
        // An unknown name would silently become a note here, so the spelling in the type column
        // matters.
        const ReaderAnnotationType kind = readerAnnotationTypeByName(type);
        const std::optional<QString> highlightColor = recordsOptionalCell(stored);
        const QColor drawn = readerAnnotationColor(kind, highlightColor);
        QCOMPARE(drawn.name(), color);
        // The annotation colour itself is opaque; transparency enters only with the merged
        // background below.
        QCOMPARE(drawn.alpha(), 255);

        ReaderAnnotationTextStyle base;
        base.color = QColor(Qt::black);
        base.decoration.lineThrough = true;
        const ReaderAnnotationTextStyle merged = mergeReaderAnnotationTextStyle(base, kind, highlightColor);
        QCOMPARE(merged.color, base.color);
        // name() leaves out the alpha value, so alpha needs the separate check that follows.
        QCOMPARE(merged.backgroundColor->name(), color);
        QCOMPARE(merged.backgroundColor->alpha(), backgroundAlpha);
        QCOMPARE(merged.decoration.underline, underlined);
        // The run's own lines stay.
        QVERIFY(merged.decoration.lineThrough);
        // Decoration colour and thickness come with the underline. A highlight sets no decoration
        // colour, and its thickness, if absent, reads as 0.0 here.
        QCOMPARE(merged.decorationColor.has_value(), underlined);
        QCOMPARE(merged.decorationThickness.value_or(0.0), underlined ? 2.0 : 0.0);

        // With no base style the result holds just what the annotation adds: no strike-through and
        // no text colour.
        const ReaderAnnotationTextStyle plain =
            mergeReaderAnnotationTextStyle(std::nullopt, kind, highlightColor);
        QCOMPARE(plain.decoration.underline, underlined);
        QVERIFY(!plain.decoration.lineThrough);
        QVERIFY(!plain.color);
    }
};

QUILLORY_TEST_CLASS(ReaderStateRecordsTest)
#include "reader_state_records_test.moc"
