/*
 * Pins down how a stored annotation's JSON is read: which members are required, which fall back to
 * a default, and which input refuses the whole annotation. Each row's JSON goes through both
 * overloads of the reader, UTF-16 text and UTF-8 bytes, and describe() flattens the result to one
 * line, so a failure shows exactly which member differs. Most rows start from one plain
 * annotation, with storedWith() adding members to it and the expected line edited from kPlain. A
 * round-trip test then writes annotations and reads them back through a shared buffer.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/reader/domain/stored_reader_annotation.h"

#include <QTest>

using namespace quillory::reader;
namespace json = quillory::json;

namespace storedannotationtest {

// A missing locator gives "-", which keeps it apart from one that is present with only defaults:
// that reads "/0/0/////1", with empty texts, zero offsets and version 1.
QString describeLocator(const std::optional<ReaderTextLocator>& locator) {
    if (!locator) return QStringLiteral("-");
    return QStringList{locator->chapterId, QString::number(locator->startOffset), QString::number(locator->endOffset),
                       locator->quote, locator->prefix, locator->suffix, locator->contentHash,
                       QString::number(locator->version)}
        .join(u'/');
}

// Every member of what was read, "none" when nothing was.
QString describe(const std::optional<ReaderAnnotationSnapshot>& annotation) {
    // "none" stands for a refused annotation, so rows for bad input use the same comparison as the
    // others.
    if (!annotation) return QStringLiteral("none");
    const ReaderAnchor& anchor = annotation->anchor;
    return QStringList{annotation->id,
                       annotation->workId,
                       annotation->chapterId,
                       annotation->chapterTitle,
                       annotation->selectedText,
                       annotation->body,
                       readerAnnotationTypeName(annotation->type),
                       annotation->highlightColor.value_or(QStringLiteral("-")),
                       QString::number(annotation->createdAt),
                       QString::number(annotation->updatedAt),
                       QStringLiteral("%1:p%2:%3:%4..%5")
                           .arg(anchor.chapterId)
                           .arg(anchor.paragraphIndex)
                           .arg(anchor.textOffset)
                           .arg(anchor.selectionStart)
                           .arg(anchor.selectionEnd),
                       describeLocator(anchor.locator)}
        .join(u'|');
}

// The work's id isn't part of the stored text; the caller supplies it. Buffer and shared texts end
// with this call, so the returned snapshot has to own its strings, and nothing passes from one row
// to the next.
std::optional<ReaderAnnotationSnapshot> read(const QString& stored) {
    json::Utf8Buffer buffer;
    json::RecentTexts texts;
    return readStoredReaderAnnotation(stored, u"w1"_qs, buffer, texts);
}

// A stored annotation whose members %1 (before the anchor), %2 (in the
// anchor) and %3 (at the end) are filled in by each row.
QString storedWith(const QString& before, const QString& inAnchor = {}, const QString& after = {}) {
    // Each added part brings its own leading comma. What goes in at %1 stands after the plain
    // members but before the anchor, so a repeated body there is the later one, while a repeated
    // anchor must go in at %3 to be the last. The three texts are put in by one arg() call, so a
    // percent sign in one of them isn't taken for a place marker.
    return u"{\"id\":\"a1\",\"chapterId\":\"c1\",\"chapterTitle\":\"第一章\",\"selectedText\":\"雨\","
           "\"body\":\"b\",\"type\":\"note\",\"createdAt\":1,\"updatedAt\":2%1,"
           "\"anchor\":{\"paragraphIndex\":3,\"textOffset\":4%2}%3}"_qs.arg(before, inAnchor, after);
}

// Shows two fallbacks: the plain anchor names no chapter and no selection, so it takes the
// annotation's c1, and both ends of the selection take the text offset 4.
const QString kPlain = u"a1|w1|c1|第一章|雨|b|note|-|1|2|c1:p3:4:4..4|-"_qs;

// Values are chosen so that a mix-up shows: the anchor's chapter differs from the annotation's,
// the offsets 30, 31 and 40 all differ, so do the two times, and both times are too large for 32
// bits. The texts hold a quote, a tab, a backslash, a slash, a line break and a control character,
// each of which tests the writer's escaping.
ReaderAnnotationSnapshot fullAnnotation() {
    ReaderAnnotationSnapshot annotation;
    annotation.id = u"a-7"_qs;
    annotation.workId = u"w1"_qs;
    annotation.chapterId = u"ch-3"_qs;
    annotation.chapterTitle = u"第三章 \"夜\""_qs;
    annotation.anchor = ReaderAnchor{u"ch-4"_qs, 12, 30, 31, 40, std::nullopt};
    annotation.anchor.locator = ReaderTextLocator{u"ch-4"_qs, 31, 40, u"夜色\t如水"_qs, u"前\\"_qs, u"后/"_qs,
                                                  u"hash"_qs, 2};
    annotation.selectedText = u"夜色\t如水"_qs;
    annotation.body = u"line\nbreak \x01 é"_qs;
    annotation.type = ReaderAnnotationType::highlight;
    annotation.highlightColor = u"#FFF1A8"_qs;
    annotation.createdAt = 1'600'000'000'000;
    annotation.updatedAt = 1'600'000'000'009;
    return annotation;
}

}  // namespace storedannotationtest

using namespace storedannotationtest;

class StoredReaderAnnotationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheStoredForm_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << storedWith({}) << kPlain;
        QTest::newRow("spaces between the tokens")
            << u" {\n \"id\" : \"a1\" , \"chapterId\":\"c1\",\"chapterTitle\":\"第一章\",\"selectedText\":\"雨\","
               "\"body\":\"b\",\"type\":\"note\",\"createdAt\":1,\"updatedAt\":2,"
               "\"anchor\" :\t{ \"paragraphIndex\" : 3 , \"textOffset\" : 4 } }\r\n"_qs
            << kPlain;
        // The skipped values hold names such as body, anchor and chapterId at deeper levels; a
        // reader that matched names without minding the depth would pick them up.
        QTest::newRow("members read elsewhere are passed over")
            << storedWith(u",\"extra\":{\"body\":5,\"anchor\":[{\"id\":1}]},\"more\":[\"x\",{\"y\":null}]"_qs,
                          u",\"extra\":{\"chapterId\":7},\"list\":[[1.5]]"_qs)
            << kPlain;
        QTest::newRow("an escaped member name is the same name")
            << storedWith(u",\"b\\u006fdy\":\"escaped\""_qs) << QString(kPlain).replace(u"|b|"_qs, u"|escaped|"_qs);
        QTest::newRow("escapes and surrogate pairs in texts")
            << storedWith(u",\"body\":\"\\\"q\\\" \\u00e9 \\ud83d\\ude00 😀\\n\""_qs)
            << QString(kPlain).replace(u"|b|"_qs, u"|\"q\" é 😀 😀\n|"_qs);
        // The last anchor replaces the earlier ones whole instead of being merged with them:
        // paragraph 9 comes from it, the offset falls to 0 rather than staying 4, and the chapter
        // is c1, not the x of the first.
        QTest::newRow("the last of repeated members counts")
            << storedWith(u",\"body\":\"second\",\"anchor\":{\"chapterId\":\"x\"}"_qs, {},
                          u",\"anchor\":{\"paragraphIndex\":9}"_qs)
            << QString(kPlain).replace(u"|b|"_qs, u"|second|"_qs).replace(u"c1:p3:4:4..4"_qs, u"c1:p9:0:0..0"_qs);
        // The earlier valid body doesn't save the annotation, because the later one counts even
        // when it is of the wrong kind.
        QTest::newRow("a repeated body that is no text") << storedWith(u",\"body\":5"_qs) << u"none"_qs;
        QTest::newRow("a repeated anchor that is no object") << storedWith({}, {}, u",\"anchor\":null"_qs)
                                                             << u"none"_qs;
        // The reverse case: a wrong kind does no lasting harm if a later member of the same name
        // is good. A reader that stopped at the first bad colour would fail here.
        QTest::newRow("a refused colour given again as text")
            << storedWith(u",\"highlightColor\":5,\"highlightColor\":\"#4F8F6F\""_qs)
            << QString(kPlain).replace(u"|-|1|"_qs, u"|#4F8F6F|1|"_qs);
        QTest::newRow("a colour given again as a number") << storedWith(u",\"highlightColor\":\"#4F8F6F\","
                                                                        "\"highlightColor\":[]"_qs)
                                                          << u"none"_qs;
        // Null is allowed for the colour only because the colour is optional; a null body, below,
        // counts as missing and refuses the annotation.
        QTest::newRow("a null colour is none") << storedWith(u",\"highlightColor\":null"_qs) << kPlain;
        QTest::newRow("the type is any text") << storedWith(u",\"type\":\"thought\""_qs)
                                              << QString(kPlain).replace(u"|note|"_qs, u"|thought|"_qs);
        QTest::newRow("a null body is missing") << storedWith(u",\"body\":null"_qs) << u"none"_qs;
        QTest::newRow("a body that is an object") << storedWith(u",\"body\":{\"id\":\"x\"}"_qs) << u"none"_qs;
        // A time must be written as an integer. 1.0 has the same value but is refused.
        QTest::newRow("a fraction time is missing") << storedWith(u",\"createdAt\":1.0"_qs) << u"none"_qs;
        QTest::newRow("a text time is missing") << storedWith(u",\"updatedAt\":\"2\""_qs) << u"none"_qs;
        QTest::newRow("a negative time") << storedWith(u",\"createdAt\":-5"_qs)
                                         << QString(kPlain).replace(u"|1|2|"_qs, u"|-5|2|"_qs);
        // 2^64 - 1 still fits an unsigned 64-bit number and is cut to the largest signed one, 2^63
        // - 1. One more, in the next row, no longer fits, counts as a fraction, and is refused
        // like 1.0.
        QTest::newRow("a time past 64 bits signed is clamped")
            << storedWith(u",\"updatedAt\":18446744073709551615"_qs)
            << QString(kPlain).replace(u"|1|2|"_qs, u"|1|9223372036854775807|"_qs);
        QTest::newRow("a time past 64 bits is a fraction") << storedWith(u",\"updatedAt\":18446744073709551616"_qs)
                                                           << u"none"_qs;
        // The locator's own chapter stays empty rather than taking the anchor's c9, and its
        // missing end stays 0 although the selection ends at 8.
        QTest::newRow("anchor: bounds, chapter and a locator with defaults")
            << storedWith({}, u",\"chapterId\":\"c9\",\"selectionStart\":5,\"selectionEnd\":8,"
                              "\"locator\":{\"quote\":\"雨\",\"startOffset\":5,\"extra\":[1]}"_qs)
            << QString(kPlain).replace(u"c1:p3:4:4..4|-"_qs, u"c9:p3:4:5..8|/5/0/雨////1"_qs);
        // Unlike the times, numbers in the anchor are forgiving. The paragraph 1.0 and the offset
        // true both become 0, overriding the plain 3 and 4, and the two selection ends then follow
        // the offset to 0. The locator's version falls back to 1.
        QTest::newRow("anchor: numbers of another kind fall back")
            << storedWith({}, u",\"paragraphIndex\":1.0,\"textOffset\":true,\"selectionEnd\":\"9\","
                              "\"locator\":{\"version\":2.0,\"endOffset\":null}"_qs)
            << QString(kPlain).replace(u"c1:p3:4:4..4|-"_qs, u"c1:p0:0:0..0|/0/0/////1"_qs);
        QTest::newRow("anchor: a null chapter is the annotation's") << storedWith({}, u",\"chapterId\":null"_qs)
                                                                     << kPlain;
        // Null falls back to the annotation's chapter, but any other kind that isn't text refuses
        // the whole annotation.
        QTest::newRow("anchor: a chapter of 5") << storedWith({}, u",\"chapterId\":5"_qs) << u"none"_qs;
        // Something that isn't an object counts as no locator, and the quote inside the array
        // isn't looked at. An object with a bad text, as in the next row, is different: it refuses
        // the annotation.
        QTest::newRow("anchor: a locator that is no object is none")
            << storedWith({}, u",\"locator\":\"x\",\"locator\":[{\"quote\":5}]"_qs) << kPlain;
        QTest::newRow("anchor: a locator quote of 5") << storedWith({}, u",\"locator\":{\"quote\":5}"_qs)
                                                      << u"none"_qs;
        // Two bad locators come before the good one, so the refusal has to be forgotten each time
        // a new locator begins.
        QTest::newRow("anchor: a refused locator given again")
            << storedWith({}, u",\"locator\":{\"quote\":5},\"locator\":{\"quote\":\"q\",\"prefix\":{}},"
                              "\"locator\":{\"quote\":\"q\"}"_qs)
            << u"a1|w1|c1|第一章|雨|b|note|-|1|2|c1:p3:4:4..4|/0/0/q////1"_qs;
        QTest::newRow("anchor: a locator member given again as text")
            << storedWith({}, u",\"locator\":{\"suffix\":false,\"suffix\":\"s\"}"_qs)
            << QString(kPlain).replace(u"4..4|-"_qs, u"4..4|/0/0///s//1"_qs);
        QTest::newRow("no anchor") << u"{\"id\":\"a1\",\"chapterId\":\"c1\",\"chapterTitle\":\"t\","
                                      "\"selectedText\":\"s\",\"body\":\"b\",\"type\":\"note\",\"createdAt\":1,"
                                      "\"updatedAt\":2}"_qs
                                   << u"none"_qs;
        QTest::newRow("an array") << u"["_qs + storedWith({}) + u']' << u"none"_qs;
        QTest::newRow("a number") << u"5"_qs << u"none"_qs;
        QTest::newRow("a text") << u"\"a\""_qs << u"none"_qs;
        QTest::newRow("empty") << QString() << u"none"_qs;
        // Takes off the closing brace, so every member has been read by the time the input turns
        // out to be incomplete.
        QTest::newRow("cut short") << storedWith({}).chopped(1) << u"none"_qs;
        QTest::newRow("something after the object") << storedWith({}) + u"x"_qs << u"none"_qs;
        // Passing over a member doesn't excuse its contents: the skipped text is still checked,
        // and a bad escape refuses everything.
        QTest::newRow("a bad escape in a member passed over") << storedWith(u",\"x\":\"\\q\""_qs) << u"none"_qs;
        // The lone half of a pair has no UTF-8 form, so it comes out as "?" and the annotation is
        // kept.
        QTest::newRow("a lone surrogate reads as the document parser had it")
            << storedWith(u",\"body\":\""_qs + QChar(0xD800) + u"\""_qs)
            << QString(kPlain).replace(u"|b|"_qs, u"|?|"_qs);
    }
    void readsTheStoredForm() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(describe(read(stored)), expected);
        // The same row again through the overload for bytes, which takes no buffer. Both overloads
        // must agree on each case.
        const QByteArray utf8 = stored.toUtf8();
        json::RecentTexts texts;
        QCOMPARE(describe(readStoredReaderAnnotation(QByteArrayView(utf8), u"w1"_qs, json::Utf8Origin::outside, texts)),
                 expected);
    }

    // What the store writes reads back whole, also one row after another
    // through the same buffer and shared texts.
    void readsBackWhatIsWritten() {
        ReaderAnnotationSnapshot full = fullAnnotation();
        ReaderAnnotationSnapshot plain = full;
        plain.id = u"a-8"_qs;
        plain.chapterId = u"ch-5"_qs;
        plain.chapterTitle = u"第五章"_qs;
        // No locator and all numbers zero, so anything left over from the full annotation read
        // just before would show.
        plain.anchor = ReaderAnchor{u"ch-5"_qs, 0, 0, 0, 0, std::nullopt};
        plain.body = u"😀 a body longer than the first one, so the buffer grows 雨雨雨雨雨雨雨雨雨雨"_qs;
        plain.highlightColor = std::nullopt;
        plain.type = ReaderAnnotationType::note;
        ReaderAnnotationSnapshot empty = plain;
        empty.id = u"a-9"_qs;
        empty.body.clear();
        empty.selectedText.clear();
        empty.chapterTitle.clear();
        json::Utf8Buffer buffer;
        json::RecentTexts texts;
        // The order matters for the shared buffer: plain's long body makes it grow, empty then
        // reads with little in it, and the full one returns at the end to show that neither reuse
        // nor the shared texts have spoilt anything.
        for (const ReaderAnnotationSnapshot& written : {full, plain, empty, full}) {
            const QString stored = json::dumpCompactText(readerAnnotationToJson(written));
            const std::optional<ReaderAnnotationSnapshot> back =
                readStoredReaderAnnotation(stored, u"w1"_qs, buffer, texts);
            // Compared as text first for a readable failure. This also catches an unread
            // annotation, "none", before the next line dereferences it; the equality there covers
            // the members themselves.
            QCOMPARE(describe(back), describe(written));
            QVERIFY(*back == written);
        }
    }
};

QUILLORY_TEST_CLASS(StoredReaderAnnotationTest)
#include "stored_reader_annotation_test.moc"
