/*
 * Checks how foreshadowing threads become underline marks for one chapter, and how the ids and
 * range keys of such marks look. Table rows build threads with at() and marksThread(), send them
 * through buildForeshadowingMarks together with stored annotations, and compare the result as text
 * lines from described(). What those lines leave out is compared as a full record in markRecord.
 * The rows establish that a mark needs a complete, non-empty range in the chapter asked for, that
 * a range gets one mark with the first in order winning, and that a stored annotation on the same
 * range hides it.
 */
#include "test_registry.h"

#include "features/chapter_page/domain/foreshadowing_marks.h"

#include <QTest>

#include <optional>
#include <vector>

using namespace quillory;
using chapter_page::buildForeshadowingMarks;
using reader::ReaderAnnotationSnapshot;
using story::ForeshadowingAnchor;
using story::ForeshadowingEntry;

namespace foreshadowing_marks_test {

// The chapter that the marks are built for; kOtherChapter supplies anchors and annotations that
// must not count for it.
const QString kChapter = QStringLiteral("chapter-7");
const QString kOtherChapter = QStringLiteral("chapter-8");

// The three positions are optional, so a row can leave one out and show that the anchor then gives
// no mark.
ForeshadowingAnchor at(const QString& chapter, std::optional<qint64> paragraph, std::optional<qint64> start,
                       std::optional<qint64> end, const QString& excerpt = QStringLiteral("excerpt")) {
    return {.chapterId = chapter,
            .paragraphIndex = paragraph,
            .startOffset = start,
            .endOffset = end,
            .excerpt = excerpt};
}

// The title comes from the id, so the mark of thread a has a body ending in T-a and can be traced
// to its thread.
ForeshadowingEntry marksThread(const QString& id, std::optional<ForeshadowingAnchor> plant,
                               std::optional<ForeshadowingAnchor> payoff = std::nullopt) {
    ForeshadowingEntry entry;
    entry.id = id;
    entry.workId = QStringLiteral("work-1");
    entry.title = QStringLiteral("T-") + id;
    entry.plant = std::move(plant);
    entry.payoff = std::move(payoff);
    return entry;
}

// Fills the id, the chapter and the range; the other fields keep their defaults. The chapter is
// set on the annotation and on its anchor alike.
ReaderAnnotationSnapshot stored(const QString& chapter, qint64 paragraph, qint64 start, qint64 end) {
    ReaderAnnotationSnapshot annotation;
    annotation.id = QStringLiteral("editor-annotation-1");
    annotation.chapterId = chapter;
    annotation.anchor = {
        .chapterId = chapter, .paragraphIndex = paragraph, .selectionStart = start, .selectionEnd = end};
    return annotation;
}

// Joins both inputs in one type, so a table row can hold them in a single column.
struct MarksCase {
    std::vector<ForeshadowingEntry> entries;
    std::vector<ReaderAnnotationSnapshot> existing;
};

// One line per mark: id, colour, body and range key.
QStringList described(const std::vector<ReaderAnnotationSnapshot>& marks) {
    QStringList lines;
    for (const ReaderAnnotationSnapshot& mark : marks) {
        // A missing colour gets a placeholder, so it cannot pass for an empty one. A plant of
        // thread a in paragraph 3 from 10 to 24 ends in the key 3:10:24. That key comes from the
        // function which rangeKeys checks separately.
        lines << QStringList{mark.id, mark.highlightColor.value_or(QStringLiteral("<none>")), mark.body,
                             chapter_page::foreshadowingRangeKey(mark.anchor.paragraphIndex,
                                                            mark.anchor.selectionStart,
                                                            mark.anchor.selectionEnd)}
                     .join(u'|');
    }
    return lines;
}

}  // namespace foreshadowing_marks_test

// Lets a test table hold a MarksCase; the macro has to stand outside the namespace and before the
// type's first use in a column.
Q_DECLARE_METATYPE(foreshadowing_marks_test::MarksCase)

using namespace foreshadowing_marks_test;

class ForeshadowingMarksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void markIds_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("mark");
        QTest::newRow("plant") << "foreshadowing:plant:f1" << true;
        QTest::newRow("payoff") << "foreshadowing:payoff:f1" << true;
        // The prefix is enough: nothing has to follow it for the id to count as a mark.
        QTest::newRow("plant prefix alone") << "foreshadowing:plant:" << true;
        // The closing colon belongs to the prefix, so the same text without it is refused.
        QTest::newRow("without the colon") << "foreshadowing:plant" << false;
        QTest::newRow("other kind") << "foreshadowing:thread:f1" << false;
        // The comparison depends on case, and as the next row shows, the prefix has to stand at
        // the very start.
        QTest::newRow("other case") << "Foreshadowing:plant:f1" << false;
        QTest::newRow("not at the start") << "x-foreshadowing:plant:f1" << false;
        QTest::newRow("stored annotation") << "editor-annotation-c1-1700000000000" << false;
        QTest::newRow("empty") << "" << false;
    }
    void markIds() {
        QFETCH(QString, id);
        QFETCH(bool, mark);
        QCOMPARE(chapter_page::isForeshadowingMarkId(id), mark);
    }

    void rangeKeys_data() {
        QTest::addColumn<qint64>("paragraph");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("key");
        QTest::newRow("3:10:24") << qint64(3) << qint64(10) << qint64(24) << "3:10:24";
        QTest::newRow("zeros") << qint64(0) << qint64(0) << qint64(0) << "0:0:0";
        // Large offsets appear as plain digits, without group separators or an exponent.
        QTest::newRow("large") << qint64(12) << qint64(100000) << qint64(100032) << "12:100000:100032";
    }
    void rangeKeys() {
        QFETCH(qint64, paragraph);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, key);
        QCOMPARE(chapter_page::foreshadowingRangeKey(paragraph, start, end), key);
    }

    void marks_data() {
        QTest::addColumn<MarksCase>("input");
        QTest::addColumn<QStringList>("marks");
        // These strings are the part of a line before the range key, so a row adds its key: plantA
        // with 3:10:24 gives the full line.
        const QString plantA = QStringLiteral("foreshadowing:plant:a|#B07A2A|伏笔：T-a|");
        const QString payoffA = QStringLiteral("foreshadowing:payoff:a|#2E9E7A|回收：T-a|");
        const QString plantB = QStringLiteral("foreshadowing:plant:b|#B07A2A|伏笔：T-b|");

        QTest::newRow("plant in the chapter")
            << MarksCase{{marksThread("a", at(kChapter, 3, 10, 24))}, {}} << QStringList{plantA + "3:10:24"};
        QTest::newRow("payoff only") << MarksCase{{marksThread("a", std::nullopt, at(kChapter, 5, 0, 4))}, {}}
                                     << QStringList{payoffA + "5:0:4"};
        // The plant sits in paragraph 9 and the payoff in paragraph 2, yet the plant comes first:
        // the order inside a thread does not follow the position in the text.
        QTest::newRow("plant before payoff")
            << MarksCase{{marksThread("a", at(kChapter, 9, 1, 2), at(kChapter, 2, 3, 8))}, {}}
            << QStringList{plantA + "9:1:2", payoffA + "2:3:8"};
        // Thread b is listed first and stays first, although thread a has the smaller id and
        // starts earlier, in paragraph 1. Both marks of a then stand together.
        QTest::newRow("threads in order")
            << MarksCase{{marksThread("b", at(kChapter, 4, 0, 6)),
                          marksThread("a", at(kChapter, 1, 0, 6), at(kChapter, 8, 2, 3))},
                         {}}
            << QStringList{plantB + "4:0:6", plantA + "1:0:6", payoffA + "8:2:3"};
        // Paragraph 0 and start 0 are real positions and must not be taken for missing values.
        QTest::newRow("zero paragraph and start count")
            << MarksCase{{marksThread("a", at(kChapter, 0, 0, 1))}, {}} << QStringList{plantA + "0:0:1"};
        // The plant takes the range 3:10:24 first, so the payoff on the same key is dropped.
        QTest::newRow("plant and payoff on one range give the plant")
            << MarksCase{{marksThread("a", at(kChapter, 3, 10, 24), at(kChapter, 3, 10, 24))}, {}}
            << QStringList{plantA + "3:10:24"};
        // The plant has the same numbers but lies in another chapter, so it must not take the
        // range away from the payoff.
        QTest::newRow("payoff elsewhere, plant in another chapter")
            << MarksCase{{marksThread("a", at(kOtherChapter, 3, 10, 24), at(kChapter, 3, 10, 24))}, {}}
            << QStringList{payoffA + "3:10:24"};
        // List order decides and not the id: b comes before a, so b keeps the range.
        QTest::newRow("two threads on one range: the first listed")
            << MarksCase{{marksThread("b", at(kChapter, 3, 10, 24)),
                          marksThread("a", at(kChapter, 3, 10, 24))},
                         {}}
            << QStringList{plantB + "3:10:24"};
        QTest::newRow("another chapter")
            << MarksCase{{marksThread("a", at(kOtherChapter, 3, 10, 24))}, {}} << QStringList{};
        QTest::newRow("no paragraph")
            << MarksCase{{marksThread("a", at(kChapter, std::nullopt, 10, 24))}, {}} << QStringList{};
        QTest::newRow("no start") << MarksCase{{marksThread("a", at(kChapter, 3, std::nullopt, 24))}, {}}
                                  << QStringList{};
        QTest::newRow("no end") << MarksCase{{marksThread("a", at(kChapter, 3, 10, std::nullopt))}, {}}
                                << QStringList{};
        // Start and end are both 10, so there is no text to underline.
        QTest::newRow("empty range") << MarksCase{{marksThread("a", at(kChapter, 3, 10, 10))}, {}}
                                     << QStringList{};
        // A range from 24 to 10 is dropped and not turned round into 10 to 24.
        QTest::newRow("reversed range")
            << MarksCase{{marksThread("a", at(kChapter, 3, 24, 10))}, {}} << QStringList{};
        QTest::newRow("no anchors") << MarksCase{{marksThread("a", std::nullopt)}, {}} << QStringList{};
        // Stored annotations do not come back in the result; they just decide which marks are left
        // out.
        QTest::newRow("no threads") << MarksCase{{}, {stored(kChapter, 3, 10, 24)}} << QStringList{};
        // Hiding works on single marks and not on whole threads: the plant on 3:10:24 goes, while
        // the payoff on 4:0:2 stays.
        QTest::newRow("stored annotation on the same range hides it")
            << MarksCase{{marksThread("a", at(kChapter, 3, 10, 24), at(kChapter, 4, 0, 2))},
                         {stored(kChapter, 3, 10, 24)}}
            << QStringList{payoffA + "4:0:2"};
        // The stored ranges 10 to 23 and 11 to 24 differ from the mark's by one offset at one end,
        // so a near match is not enough.
        QTest::newRow("overlapping range does not hide it")
            << MarksCase{{marksThread("a", at(kChapter, 3, 10, 24))},
                         {stored(kChapter, 3, 10, 23), stored(kChapter, 3, 11, 24)}}
            << QStringList{plantA + "3:10:24"};
        // Paragraph 2 makes the key 2:10:24, which differs from 3:10:24 although the offsets
        // agree.
        QTest::newRow("same offsets in another paragraph do not hide it")
            << MarksCase{{marksThread("a", at(kChapter, 3, 10, 24))}, {stored(kChapter, 2, 10, 24)}}
            << QStringList{plantA + "3:10:24"};
        // The range key holds no chapter and would be 3:10:24 on both sides, so the annotation's
        // chapter has to be compared as well.
        QTest::newRow("annotation anchored in another chapter does not hide it")
            << MarksCase{{marksThread("a", at(kChapter, 3, 10, 24))}, {stored(kOtherChapter, 3, 10, 24)}}
            << QStringList{plantA + "3:10:24"};
    }
    void marks() {
        QFETCH(MarksCase, input);
        QFETCH(QStringList, marks);
        // The chapter title and the work id do not show up in the described lines; markRecord
        // covers them.
        QCOMPARE(described(buildForeshadowingMarks(kChapter, QStringLiteral("第七章 灯塔"), input.entries,
                                                   input.existing, QStringLiteral("work-1"))),
                 marks);
    }

    void markRecord_data() {
        QTest::addColumn<bool>("plant");
        QTest::newRow("plant") << true;
        QTest::newRow("payoff") << false;
    }
    // Everything a mark carries besides what the table shows.
    void markRecord() {
        QFETCH(bool, plant);
        const ForeshadowingAnchor anchor = at(kChapter, 3, 10, 24, QStringLiteral("the lamp was lit"));
        // The same anchor serves once as plant and once as payoff, so the rows differ in id, body
        // and colour alone.
        const ForeshadowingEntry entry =
            plant ? marksThread("a", anchor) : marksThread("a", std::nullopt, anchor);
        const std::vector<ReaderAnnotationSnapshot> marks = buildForeshadowingMarks(
            kChapter, QStringLiteral("第七章 灯塔"), {entry}, {}, QStringLiteral("work-9"));
        QCOMPARE(marks.size(), std::size_t(1));
        ReaderAnnotationSnapshot expected;
        expected.id =
            plant ? QStringLiteral("foreshadowing:plant:a") : QStringLiteral("foreshadowing:payoff:a");
        // The mark takes the work id passed to the builder, work-9, and not the work-1 that
        // marksThread puts into the entry.
        expected.workId = QStringLiteral("work-9");
        expected.chapterId = kChapter;
        expected.chapterTitle = QStringLiteral("第七章 灯塔");
        // The anchor's start and end offsets become the selection bounds; the text offset stays 0
        // and no locator is set.
        expected.anchor = {.chapterId = kChapter,
                           .paragraphIndex = 3,
                           .selectionStart = 10,
                           .selectionEnd = 24,
                           .textOffset = 0,
                           .locator = std::nullopt};
        // The excerpt kept in the anchor becomes the selected text, so the builder needs no
        // chapter text for it.
        expected.selectedText = QStringLiteral("the lamp was lit");
        expected.body = plant ? QStringLiteral("伏笔：T-a") : QStringLiteral("回收：T-a");
        expected.type = reader::ReaderAnnotationType::underline;
        expected.highlightColor = plant ? QStringLiteral("#B07A2A") : QStringLiteral("#2E9E7A");
        // Both times are 0, so building marks twice from equal input gives equal records.
        expected.createdAt = 0;
        expected.updatedAt = 0;
        // Compares whole records, so a field not set above is expected to hold its default.
        QVERIFY(marks.front() == expected);
        // Ties the two functions together: an id made by the builder has to be recognised as a
        // mark id.
        QVERIFY(chapter_page::isForeshadowingMarkId(marks.front().id));
    }
};

QUILLORY_TEST_CLASS(ForeshadowingMarksTest)
#include "foreshadowing_marks_test.moc"
