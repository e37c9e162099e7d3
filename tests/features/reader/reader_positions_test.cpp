/*
 * Checks the arithmetic that ties reader positions and annotations to chapter text: building
 * locators, repairing them after an edit, clipping them to displayed entries, indexing annotations
 * and finding where to navigate. Offsets are UTF-16 units into the chapter source, which is the
 * trimmed paragraphs joined by a blank line, and ranges are half-open. The helpers build
 * annotations and locators with only the fields a test needs, and the tables pair edge cases with
 * exact results. Nothing here needs a widget or an event loop.
 */
#include "test_registry.h"

#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_positions.h"

#include <QTest>

using namespace quillory::reader;

namespace readerpositionstest {

// One character outside the basic plane, hence two UTF-16 units. The tables use it to show that no
// cut splits a surrogate pair.
const QString kEmoji = u"\U0001F600"_qs;

// The chapter id goes into both the annotation and its anchor. The locator and selection offsets
// keep their defaults until a test sets them, and updatedAt is a fixed 10 so that the signature
// test can change it to 11.
ReaderAnnotationSnapshot annotationOf(const QString& id, const QString& chapterId, qint64 paragraph) {
    ReaderAnnotationSnapshot annotation;
    annotation.id = id;
    annotation.workId = u"w"_qs;
    annotation.chapterId = chapterId;
    annotation.anchor.chapterId = chapterId;
    annotation.anchor.paragraphIndex = paragraph;
    annotation.selectedText = u"选中"_qs;
    annotation.updatedAt = 10;
    return annotation;
}

// Holds offsets but no quote, context or hash, so it suits the range functions, which work by
// position, and not repair, which has to search for a quote.
ReaderTextLocator locatorAt(qint64 start, qint64 end) {
    ReaderTextLocator locator;
    locator.chapterId = u"c"_qs;
    locator.startOffset = start;
    locator.endOffset = end;
    return locator;
}

}  // namespace readerpositionstest

// Lets the optional range serve as a test column. The macro has to stand outside any namespace and
// before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::optional<quillory::reader::ReaderTextRange>)

using namespace readerpositionstest;

class ReaderPositionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildsSelectionLocators_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("wantStart");
        QTest::addColumn<qint64>("wantEnd");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        // Two different halves make a context taken from the wrong place visible. Up to 32 units
        // are kept on each side, and fewer where the text ends.
        const QString hundred = QString(50, u'a') + QString(50, u'b');
        QTest::newRow("selection at 10") << hundred << qint64(10) << qint64(15) << qint64(10) << qint64(15)
                                         << QString(10, u'a') << hundred.mid(15, 32);
        // An end before the start is raised to the start, giving the empty range 20 to 20 instead
        // of swapping the two.
        QTest::newRow("end before start collapses") << hundred << qint64(20) << qint64(5) << qint64(20) << qint64(20)
                                                    << QString(20, u'a') << hundred.mid(20, 32);
        // Both offsets are clamped to the length of 100, so the prefix is the last 32 units and
        // nothing is left for the suffix.
        QTest::newRow("offsets past the text") << hundred << qint64(150) << qint64(300) << qint64(100)
                                               << qint64(100) << hundred.right(32) << QString();
        QTest::newRow("near the end") << hundred << qint64(90) << qint64(95) << qint64(90) << qint64(95)
                                      << hundred.mid(58, 32) << QString(5, u'b');
        // The 32-unit cut would fall inside the pair on either side: it moves inward.
        const QString pairs = u"x"_qs + kEmoji + QString(62, u'c') + kEmoji + u"y"_qs;
        // The pairs sit at 1 to 2 and 65 to 66. From 34, the prefix would begin at 2, inside the
        // first pair, so it begins at 3; the suffix would end at 66, inside the second, so it ends
        // at 65. Both keep 31 units.
        QTest::newRow("surrogate-pair cut") << pairs << qint64(34) << qint64(34) << qint64(34) << qint64(34)
                                            << pairs.mid(3, 31) << pairs.mid(34, 31);
    }
    void buildsSelectionLocators() {
        QFETCH(QString, text);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, wantStart);
        QFETCH(qint64, wantEnd);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        const ReaderTextLocator locator = buildReaderTextLocator(u"c"_qs, start, end, u"引"_qs, text);
        QCOMPARE(locator.chapterId, u"c"_qs);
        QCOMPARE(locator.startOffset, wantStart);
        QCOMPARE(locator.endOffset, wantEnd);
        // The quote is stored as passed in. It does not occur in the text at all, so it cannot
        // have been cut from there.
        QCOMPARE(locator.quote, u"引"_qs);
        QCOMPARE(locator.prefix, prefix);
        QCOMPARE(locator.suffix, suffix);
        // The hash covers the whole chapter text, not just the selection, so a change anywhere in
        // the chapter shows up.
        QCOMPARE(locator.contentHash, readerSourceTextHash(text));
        QCOMPARE(locator.version, 1);
    }

    // A position is stored as the one character at the offset, with up to 12 units of context on
    // each side. At 20 the range is 20 to 21, with the prefix from 8 and the suffix from 21.
    void buildsPositionLocators_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("wantStart");
        QTest::addColumn<qint64>("wantEnd");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        const QString text = u"0123456789abcdefghijklmnopqrstuvwxyz"_qs;
        QTest::newRow("middle") << text << qint64(20) << qint64(20) << qint64(21) << text.mid(8, 12)
                                << text.mid(21, 12);
        // The text has 36 units, so offset 36 has no character of its own. It falls back to 35 to
        // 36, and the prefix covers 23 to 34.
        QTest::newRow("at the very end is the last character")
            << text << qint64(text.size()) << qint64(text.size() - 1) << qint64(text.size()) << text.mid(23, 12)
            << QString();
        QTest::newRow("before the start") << text << qint64(-5) << qint64(0) << qint64(1) << QString()
                                          << text.mid(1, 12);
        const QString ending = u"ab"_qs + kEmoji;
        // Stepping back from 4 gives 3, the second half of the emoji. The start moves on to 2 so
        // that the quote holds the whole pair.
        QTest::newRow("a whole character at the end") << ending << qint64(4) << qint64(2) << qint64(4) << u"ab"_qs
                                                      << QString();
    }
    void buildsPositionLocators() {
        QFETCH(QString, text);
        QFETCH(qint64, offset);
        QFETCH(qint64, wantStart);
        QFETCH(qint64, wantEnd);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        const std::optional<ReaderTextLocator> locator = buildChapterPositionLocator(u"c"_qs, text, offset);
        QVERIFY(locator);
        QCOMPARE(locator->startOffset, wantStart);
        QCOMPARE(locator->endOffset, wantEnd);
        QCOMPARE(locator->quote, text.mid(wantStart, wantEnd - wantStart));
        QCOMPARE(locator->prefix, prefix);
        QCOMPARE(locator->suffix, suffix);
        // An empty text has no character to point at, so the result is empty whatever the offset.
        QVERIFY(!buildChapterPositionLocator(u"c"_qs, QString(), 3));
    }

    void repairsMovedLocators() {
        const QString before = u"开头。他推开门，走进雨里。结尾。"_qs;
        const qint64 start = before.indexOf(u"走进雨里"_qs);
        const ReaderTextLocator stored = buildReaderTextLocator(u"c"_qs, start, start + 4, u"走进雨里"_qs, before);
        // When the text is unchanged, repair returns an equal locator.
        QCOMPARE(repairReaderTextLocator(stored, before), stored);

        // The new opening adds five characters and two line breaks, so the quote moves from 8 to
        // 15.
        const QString after = u"新的一段。\n\n开头。他推开门，走进雨里。结尾。"_qs;
        const ReaderTextLocator repaired = repairReaderTextLocator(stored, after);
        QCOMPARE(repaired.startOffset, after.indexOf(u"走进雨里"_qs));
        QCOMPARE(repaired.endOffset, repaired.startOffset + 4);
        QCOMPARE(repaired.quote, u"走进雨里"_qs);
        // The stored context is kept, not taken afresh. A new prefix at 15 would have 15 units,
        // while the stored one has 8. Only the offsets and the hash follow the new text.
        QCOMPARE(repaired.prefix, stored.prefix);
        QCOMPARE(repaired.suffix, stored.suffix);
        QCOMPARE(repaired.contentHash, readerSourceTextHash(after));
        QVERIFY(repaired.contentHash != stored.contentHash);

        // A quote that is gone leaves the locator as it was.
        QCOMPARE(repairReaderTextLocator(stored, u"别的文字"_qs), stored);
    }

    // Starts are counted in trimmed text: one unit for the first paragraph plus two line breaks
    // gives 3, and two units plus two more gives 7. The ideographic space U+3000 is trimmed like
    // an ordinary blank.
    void mapsParagraphsToSourceOffsets() {
        const QStringList paragraphs{u"  a  "_qs, u"bc"_qs, u"\u3000d"_qs};
        QCOMPARE(resolveReaderParagraphSourceStarts(paragraphs), (std::vector<qint64>{0, 3, 7}));
        QCOMPARE(readerChapterSourceText(paragraphs), u"a\n\nbc\n\nd"_qs);
        QVERIFY(resolveReaderParagraphSourceStarts({}).empty());
    }

    // The overlap is taken in chapter offsets and then shifted by the entry's start: 5 to 15 meets
    // 10 to 20 in 10 to 15, which becomes 0 to 5.
    void resolvesRangesInsideEntries_data() {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("entryStart");
        QTest::addColumn<qint64>("entryEnd");
        QTest::addColumn<qint64>("entryLength");
        QTest::addColumn<std::optional<ReaderTextRange>>("expected");
        QTest::newRow("overlaps the entry's start") << qint64(5) << qint64(15) << qint64(10) << qint64(20)
                                                   << qint64(10) << std::optional(ReaderTextRange{0, 5});
        // Touching is not overlapping: the locator's end of 15 is already outside it.
        QTest::newRow("ends where the entry starts") << qint64(5) << qint64(15) << qint64(15) << qint64(25)
                                                    << qint64(10) << std::optional<ReaderTextRange>();
        QTest::newRow("inside the entry") << qint64(12) << qint64(14) << qint64(10) << qint64(20) << qint64(10)
                                          << std::optional(ReaderTextRange{2, 4});
        // An entry's text can be shorter than the source it covers. Here 0 to 20 is cut to the 8
        // units there are to mark.
        QTest::newRow("cut to a shorter entry text") << qint64(10) << qint64(30) << qint64(10) << qint64(30)
                                                    << qint64(8) << std::optional(ReaderTextRange{0, 8});
        // Shifted, the range is 9 to 10, beyond a text of 8 units, so nothing remains instead of
        // an empty range.
        QTest::newRow("starts past the entry text") << qint64(19) << qint64(20) << qint64(10) << qint64(20)
                                                   << qint64(8) << std::optional<ReaderTextRange>();
    }
    void resolvesRangesInsideEntries() {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, entryStart);
        QFETCH(qint64, entryEnd);
        QFETCH(qint64, entryLength);
        QFETCH(std::optional<ReaderTextRange>, expected);
        QCOMPARE(resolveReaderLocatorEntryRange(locatorAt(start, end), entryStart, entryEnd, entryLength), expected);
        QVERIFY(!resolveReaderLocatorEntryRange(std::nullopt, entryStart, entryEnd, entryLength));
    }

    // Locators count from the start of the chapter, plain selections from the start of the piece.
    // That is why 2 to 6 stays 2 to 6 in a piece starting at 100, while a locator of 15 to 25
    // gives 5 to 10 in one piece and 0 to 5 in the next.
    void resolvesAnnotationRanges_data() {
        QTest::addColumn<bool>("withLocator");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("pieceStart");
        QTest::addColumn<qint64>("pieceEnd");
        QTest::addColumn<qint64>("pieceLength");
        QTest::addColumn<std::optional<ReaderTextRange>>("expected");
        QTest::newRow("locator wholly before the piece") << true << qint64(0) << qint64(10) << qint64(10)
                                                        << qint64(20) << qint64(10) << std::optional<ReaderTextRange>();
        QTest::newRow("locator wholly after the piece") << true << qint64(20) << qint64(25) << qint64(10)
                                                       << qint64(20) << qint64(10) << std::optional<ReaderTextRange>();
        QTest::newRow("straddling: first piece") << true << qint64(15) << qint64(25) << qint64(10) << qint64(20)
                                                 << qint64(10) << std::optional(ReaderTextRange{5, 10});
        QTest::newRow("straddling: second piece") << true << qint64(15) << qint64(25) << qint64(20) << qint64(30)
                                                  << qint64(10) << std::optional(ReaderTextRange{0, 5});
        QTest::newRow("selection inside the piece") << false << qint64(2) << qint64(6) << qint64(100)
                                                    << qint64(110) << qint64(10) << std::optional(ReaderTextRange{2, 6});
        // Both ends are clamped: -3 rises to 0 and 40 drops to the length of 10.
        QTest::newRow("selection cut to the piece") << false << qint64(-3) << qint64(40) << qint64(0) << qint64(10)
                                                    << qint64(10) << std::optional(ReaderTextRange{0, 10});
        QTest::newRow("selection at the piece's length") << false << qint64(10) << qint64(12) << qint64(0)
                                                         << qint64(10) << qint64(10)
                                                         << std::optional<ReaderTextRange>();
        QTest::newRow("empty selection") << false << qint64(4) << qint64(4) << qint64(0) << qint64(10) << qint64(10)
                                         << std::optional<ReaderTextRange>();
    }
    void resolvesAnnotationRanges() {
        QFETCH(bool, withLocator);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, pieceStart);
        QFETCH(qint64, pieceEnd);
        QFETCH(qint64, pieceLength);
        QFETCH(std::optional<ReaderTextRange>, expected);
        ReaderAnnotationSnapshot annotation = annotationOf(u"a"_qs, u"c"_qs, 0);
        if (withLocator) {
            annotation.anchor.locator = locatorAt(start, end);
        } else {
            // With no locator set, the range has to come from the selection offsets.
            annotation.anchor.selectionStart = start;
            annotation.anchor.selectionEnd = end;
        }
        QCOMPARE(resolveAnnotationEntryRange(annotation, pieceStart, pieceEnd, pieceLength), expected);
    }

    // The map is keyed by paragraph index and holds one chapter only. Annotations sharing a
    // paragraph keep their input order, so a stays before d, and paragraphs without annotations
    // get no key.
    void indexesAChaptersAnnotations() {
        const std::vector<ReaderAnnotationSnapshot> annotations{
            annotationOf(u"a"_qs, u"c1"_qs, 2), annotationOf(u"b"_qs, u"c2"_qs, 2), annotationOf(u"c"_qs, u"c1"_qs, 0),
            annotationOf(u"d"_qs, u"c1"_qs, 2)};
        const ReaderAnnotationMap map = buildAnnotationMap(annotations, u"c1"_qs);
        QCOMPARE(map.size(), std::size_t(2));
        QCOMPARE(map.at(0).size(), std::size_t(1));
        QCOMPARE(map.at(0)[0].id, u"c"_qs);
        QCOMPARE(map.at(2).size(), std::size_t(2));
        QCOMPARE(map.at(2)[0].id, u"a"_qs);
        QCOMPARE(map.at(2)[1].id, u"d"_qs);
        QVERIFY(buildAnnotationMap(annotations, u"c9"_qs).empty());
    }

    void signatureFollowsTheChaptersAnnotations() {
        const std::vector<ReaderAnnotationSnapshot> base{annotationOf(u"a"_qs, u"c1"_qs, 0),
                                                         annotationOf(u"b"_qs, u"c1"_qs, 1),
                                                         annotationOf(u"x"_qs, u"c2"_qs, 0)};
        const std::size_t signature = buildAnnotationSignature(base, u"c1"_qs);
        QCOMPARE(buildAnnotationSignature(base, u"c1"_qs), signature);

        // Each edit works on a fresh copy of base, so a difference comes from that edit alone and
        // not from earlier ones.
        const auto changed = [&](auto edit) {
            std::vector<ReaderAnnotationSnapshot> copy = base;
            edit(copy);
            return buildAnnotationSignature(copy, u"c1"_qs) != signature;
        };
        QVERIFY(changed([](auto& list) { list[0].body = u"新批注"_qs; }));
        QVERIFY(changed([](auto& list) { list[0].updatedAt = 11; }));
        QVERIFY(changed([](auto& list) { list[1].type = ReaderAnnotationType::highlight; }));
        QVERIFY(changed([](auto& list) { list[1].highlightColor = u"#FF0000"_qs; }));
        QVERIFY(changed([](auto& list) { list[1].selectedText = u"别处"_qs; }));
        QVERIFY(changed([](auto& list) { list[1].id = u"b2"_qs; }));
        // Order counts as well as content: swapping two annotations changes the signature.
        QVERIFY(changed([](auto& list) { std::swap(list[0], list[1]); }));
        QVERIFY(changed([](auto& list) { list.erase(list.begin()); }));
        // The third annotation belongs to c2 and does not enter the signature of c1.
        QVERIFY(!changed([](auto& list) { list[2].body = u"别的章节"_qs; }));
        // Selection offsets are left out, so moving an anchor shows in the signature only if
        // another covered field, such as updatedAt, changes too.
        QVERIFY(!changed([](auto& list) { list[0].anchor.selectionEnd = 99; }));
    }

    void resolvesNavigationOffsets_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<qint64>("paragraph");
        QTest::addColumn<qint64>("selectionStart");
        QTest::addColumn<std::optional<qint64>>("expected");
        // Paragraph starts: 0, 8 and 16.
        QTest::newRow("unique quote anywhere") << u"雨夜"_qs << qint64(5) << qint64(0) << std::optional<qint64>(18);
        // The quote stands at 4, 8, 11 and 13. The search begins at 8 + 3 = 11 and finds it right
        // there.
        QTest::newRow("repeated quote searched from the selection")
            << u"门"_qs << qint64(1) << qint64(3) << std::optional<qint64>(11);
        // Beginning at 8 + 6 = 14, the paragraph has no further match, so its first one, 8, is
        // taken rather than the nearer 13 or the chapter's first at 4.
        QTest::newRow("repeated quote found before the selection")
            << u"门"_qs << qint64(1) << qint64(6) << std::optional<qint64>(8);
        QTest::newRow("quote gone: the selection start") << u"不在"_qs << qint64(1) << qint64(2)
                                                         << std::optional<qint64>(10);
        // Blanks are no quote to search for. The selection start of 99 is cut to the paragraph's
        // five units.
        QTest::newRow("blank quote: the clamped selection start")
            << u"  "_qs << qint64(2) << qint64(99) << std::optional<qint64>(16 + 5);
        // A repeated quote needs a valid paragraph to choose between its matches; without one
        // there is no offset.
        QTest::newRow("paragraph out of range") << u"门"_qs << qint64(3) << qint64(0) << std::optional<qint64>();
        QTest::newRow("negative paragraph") << u"门"_qs << qint64(-1) << qint64(0) << std::optional<qint64>();
    }
    void resolvesNavigationOffsets() {
        QFETCH(QString, selected);
        QFETCH(qint64, paragraph);
        QFETCH(qint64, selectionStart);
        QFETCH(std::optional<qint64>, expected);
        const QStringList paragraphs{u"他推开了门。"_qs, u" 门外有门，门"_qs, u"又是雨夜啊"_qs};
        const QString source = readerChapterSourceText(paragraphs);
        ReaderAnnotationSnapshot annotation = annotationOf(u"a"_qs, u"c"_qs, paragraph);
        annotation.selectedText = selected;
        annotation.anchor.selectionStart = selectionStart;
        QCOMPARE(resolveAnnotationNavigationSourceOffset(annotation, paragraphs, source), expected);
    }

    // The sample's selected text is absent from the source, so the stored locator must lead the
    // way. The added paragraph pushes the old one to 8, and the locator's quote is found again at
    // 9.
    void navigationFollowsARepairedLocator() {
        const QStringList paragraphs{u"新加的开头。"_qs, u"他推开了门。"_qs};
        const QString source = readerChapterSourceText(paragraphs);
        ReaderAnnotationSnapshot annotation = annotationOf(u"a"_qs, u"c"_qs, 0);
        annotation.anchor.locator = buildReaderTextLocator(u"c"_qs, 2, 4, u"推开"_qs, u"他推开了门。"_qs);
        QCOMPARE(resolveAnnotationNavigationSourceOffset(annotation, paragraphs, source),
                 std::optional<qint64>(source.indexOf(u"推开"_qs)));
    }
};

QUILLORY_TEST_CLASS(ReaderPositionsTest)
#include "reader_positions_test.moc"
