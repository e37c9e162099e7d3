/*
 * Checks where an annotation made on one text of a chapter ends up once that text has been edited.
 * The annotation is anchored in the original, placed against the edited paragraphs, and then
 * resolved to the words that would be painted, so the tests compare visible text rather than
 * offsets alone. Where the quoted words are no longer found whole, the annotation must be reported
 * as detached and paint nothing. A longer run compares the placement with the full locator repair.
 */
#include "test_registry.h"

#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_annotation_placement.h"
#include "features/reader/domain/reader_positions.h"

#include <QTest>

using namespace quillory::reader;

namespace readerplacementtest {

const QString kPassage = u"苏站在雨里"_qs;
const QStringList kOriginal{u"第一段。"_qs, u"林照推开门，看见苏站在雨里。"_qs, u"雨停了。"_qs};

// Builds a highlight with two sets of offsets. The selection counts within paragraph 1, where the
// passage starts at 8 and, being five characters long, ends at 13, the end not included. The
// locator counts from the start of the chapter's joined source text, so both have to be taken from
// the same original.
ReaderAnnotationSnapshot highlightOfPassage() {
    const QString source = readerChapterSourceText(kOriginal);
    const qint64 start = source.indexOf(kPassage);
    ReaderAnnotationSnapshot annotation;
    annotation.id = u"h"_qs;
    annotation.chapterId = u"c"_qs;
    annotation.type = ReaderAnnotationType::highlight;
    annotation.selectedText = kPassage;
    annotation.anchor.chapterId = u"c"_qs;
    annotation.anchor.paragraphIndex = 1;
    annotation.anchor.selectionStart = kOriginal[1].indexOf(kPassage);
    annotation.anchor.selectionEnd = annotation.anchor.selectionStart + kPassage.size();
    annotation.anchor.locator = buildReaderTextLocator(u"c"_qs, start, start + kPassage.size(), kPassage, source);
    return annotation;
}

// The words the reader paints for the annotation, paragraph by paragraph as
// the page lays them out; empty when it paints nothing.
QString paintedWords(const std::vector<ReaderAnnotationSnapshot>& placed, const QStringList& paragraphs) {
    const ReaderAnnotationMap map = buildAnnotationMap(placed, u"c"_qs);
    const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(paragraphs);
    QString painted;
    for (const auto& [index, annotations] : map) {
        // An index outside the edited page has no paragraph to paint in, and reading it would be
        // out of bounds.
        if (index < 0 || index >= paragraphs.size()) continue;
        const qint64 length = paragraphs[index].size();
        for (const ReaderAnnotationSnapshot& annotation : annotations) {
            // Goes in with the paragraph's bounds in the chapter source and comes back as a range
            // inside the paragraph. For the unchanged text that is 8 to 13, so mid(8, 5) gives the
            // passage.
            const std::optional<ReaderTextRange> range =
                resolveAnnotationEntryRange(annotation, starts[std::size_t(index)], starts[std::size_t(index)] + length, length);
            if (range) painted += paragraphs[index].mid(range->start, range->end - range->start);
        }
    }
    return painted;
}

}  // namespace readerplacementtest

using namespace readerplacementtest;

class ReaderAnnotationPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paintedRangeFollowsThePassage_data() {
        QTest::addColumn<QStringList>("edited");
        QTest::addColumn<bool>("detached");
        QTest::newRow("unchanged") << kOriginal << false;
        // The five characters put in front move the passage from 8 to 13 within its paragraph.
        QTest::newRow("insert in front") << QStringList{u"第一段。"_qs, u"多年以后，林照推开门，看见苏站在雨里。"_qs, u"雨停了。"_qs} << false;
        QTest::newRow("new paragraph before") << QStringList{u"第一段。"_qs, u"新写的一段，很长很长。"_qs, kOriginal[1], u"雨停了。"_qs} << false;
        QTest::newRow("first paragraph rewritten") << QStringList{u"改过的第一段，比原来长了许多字。"_qs, kOriginal[1], u"雨停了。"_qs} << false;
        // The passage is now the whole paragraph and starts at 0, so the words that stood around
        // it are not needed to find it.
        QTest::newRow("text deleted around it") << QStringList{u"第一段。"_qs, kPassage, u"雨停了。"_qs} << false;
        QTest::newRow("paragraph after edited") << QStringList{u"第一段。"_qs, kOriginal[1], u"雨停了，天亮了。"_qs} << false;
        // Two characters inserted after the first one split the passage. The reader must not paint
        // a part of it or a stretched range.
        QTest::newRow("edit inside the passage") << QStringList{u"第一段。"_qs, u"林照推开门，看见苏静静站在雨里。"_qs, u"雨停了。"_qs} << true;
        QTest::newRow("quote deleted") << QStringList{u"第一段。"_qs, u"林照推开门。"_qs, u"雨停了。"_qs} << true;
    }
    void paintedRangeFollowsThePassage() {
        QFETCH(QStringList, edited);
        QFETCH(bool, detached);
        const ReaderPlacedAnnotations placement =
            placeReaderAnnotations({highlightOfPassage()}, u"c"_qs, edited, readerChapterSourceText(edited));
        QCOMPARE(placement.detachedIds.contains(u"h"_qs), detached);
        // Checked apart from the detached id, so that an annotation reported as detached cannot
        // still be painted at its old offsets.
        QCOMPARE(paintedWords(placement.placed, edited), detached ? QString() : kPassage);
    }

    // After one edit near the start every annotation moves by one shift;
    // the windowed search must still pick what the full repair picks,
    // repeated quotes included.
    void placementAgreesWithTheLocatorRepair() {
        QStringList paragraphs;
        // The quote comes twice in each paragraph, so its text alone cannot tell which occurrence
        // an annotation belongs to.
        for (int i = 0; i < 40; ++i) paragraphs << u"第%1段：他说好，她也说好。"_qs.arg(i);
        const QString before = readerChapterSourceText(paragraphs);
        std::vector<ReaderAnnotationSnapshot> annotations;
        qsizetype at = 0;
        for (int i = 0; i < 30; ++i) {
            // Starting one past the last hit walks on to the next occurrence. Thirty annotations
            // at two a paragraph cover paragraphs 0 to 14.
            at = before.indexOf(u"说好"_qs, at + 1);
            ReaderAnnotationSnapshot annotation;
            annotation.id = QString::number(i);
            annotation.chapterId = u"c"_qs;
            annotation.anchor.locator = buildReaderTextLocator(u"c"_qs, at, at + 2, u"说好"_qs, before);
            annotations.push_back(annotation);
        }
        // Five characters at the very start move each later offset by 5.
        paragraphs[0].prepend(u"多年以后，"_qs);
        const QString after = readerChapterSourceText(paragraphs);
        const ReaderPlacedAnnotations placement = placeReaderAnnotations(annotations, u"c"_qs, paragraphs, after);
        // Comes before the loop, which pairs both lists by index and relies on equal size and
        // unchanged order.
        QCOMPARE(placement.placed.size(), annotations.size());
        for (std::size_t i = 0; i < annotations.size(); ++i) {
            const ReaderTextLocator repaired = repairReaderTextLocator(*annotations[i].anchor.locator, after);
            QCOMPARE(placement.placed[i].anchor.locator->startOffset, repaired.startOffset);
            QCOMPARE(placement.placed[i].anchor.locator->endOffset, repaired.endOffset);
        }
    }

    void otherChaptersAndStoredAnchorsStay() {
        ReaderAnnotationSnapshot other = highlightOfPassage();
        other.id = u"o"_qs;
        // Only the annotation's own chapter id is changed; its anchor still names the chapter
        // being placed. It must be left out all the same, so the filter goes by the annotation and
        // not by the anchor.
        other.chapterId = u"d"_qs;
        ReaderAnnotationSnapshot legacy = highlightOfPassage();
        legacy.id = u"l"_qs;
        // Without a locator there is nothing to search with. Such an annotation keeps its stored
        // paragraph offsets and comes back equal to what went in, and it is not counted as
        // detached.
        legacy.anchor.locator.reset();
        const ReaderPlacedAnnotations placement =
            placeReaderAnnotations({other, legacy}, u"c"_qs, kOriginal, readerChapterSourceText(kOriginal));
        QCOMPARE(placement.placed.size(), std::size_t(1));
        QCOMPARE(placement.placed.front(), legacy);
        QVERIFY(placement.detachedIds.isEmpty());
    }
};

QUILLORY_TEST_CLASS(ReaderAnnotationPlacementTest)
#include "reader_annotation_placement_test.moc"
