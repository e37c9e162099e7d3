/*
 * Checks where a new preface, chapter or appendix is placed among a work's existing rows, and that
 * a second preface or appendix is refused. Rows are written as short strings of letters, turned
 * into placement rows by a helper and handed to placeNewChapter. Each case compares the chosen
 * place, whether later rows must move up to make room, and what has to follow for the rhythm
 * ranges.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "features/story/domain/chapter_insert_placement.h"
#include "story_metatypes.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using library::NouvraChapterKind;

namespace chapter_placement_test {

// "p" preface, "c" chapter, "a" appendix, one letter per row; the rows take
// the places given, or 0, 1, 2, ... without them.
std::vector<ChapterPlacementRow> placementRowsOf(const QString& kinds, const QList<qint64>& places = {}) {
    // A given list of places must be at least as long as the letters, since it is read by the same
    // index. "cac" with 0, 5, 9 gives a chapter at 0, an appendix at 5 and a chapter at 9. A
    // letter other than "p" or "a" counts as a chapter.
    std::vector<ChapterPlacementRow> rows;
    for (qsizetype index = 0; index < kinds.size(); ++index) {
        const QChar letter = kinds.at(index);
        const NouvraChapterKind kind = letter == u'p'   ? NouvraChapterKind::Preface
                                       : letter == u'a' ? NouvraChapterKind::Appendix
                                                        : NouvraChapterKind::Chapter;
        rows.push_back({places.isEmpty() ? index : places.at(index), kind});
    }
    return rows;
}

}  // namespace chapter_placement_test

using namespace chapter_placement_test;

class ChapterInsertPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The column names and types have to match the QFETCH lines in placesByKind, which looks them
    // up by name at run time.
    void placesByKind_data() {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QList<qint64>>("places");
        QTest::addColumn<NouvraChapterKind>("kind");
        QTest::addColumn<qint64>("sortOrder");
        QTest::addColumn<bool>("shifts");
        QTest::addColumn<RhythmRangeFollowUp>("rhythm");
        // An empty list makes placementRowsOf number the rows from 0, so "pcc" takes the places 0,
        // 1 and 2.
        const QList<qint64> none;
        QTest::newRow("first chapter") << QString() << none << NouvraChapterKind::Chapter << qint64(0)
                                       << false << RhythmRangeFollowUp::Append;
        QTest::newRow("chapter after chapters") << QStringLiteral("pcc") << none << NouvraChapterKind::Chapter
                                                << qint64(3) << false << RhythmRangeFollowUp::Append;
        QTest::newRow("chapter before the appendix")
            << QStringLiteral("cca") << none << NouvraChapterKind::Chapter << qint64(2) << true
            << RhythmRangeFollowUp::Insert;
        // The new chapter takes the first appendix's own place, 5, not the number of rows before
        // it, 1. The appendix and the chapter at 9 then have to shift.
        QTest::newRow("chapter before the first appendix of gapped places")
            << QStringLiteral("cac") << QList<qint64>{0, 5, 9} << NouvraChapterKind::Chapter << qint64(5)
            << true << RhythmRangeFollowUp::Insert;
        // Without an appendix the place is the highest one plus one, 8 + 1 = 9. Counting the rows
        // would give 2, which lies before both of them.
        QTest::newRow("chapter after gapped places")
            << QStringLiteral("pc") << QList<qint64>{3, 8} << NouvraChapterKind::Chapter << qint64(9) << false
            << RhythmRangeFollowUp::Append;
        QTest::newRow("preface before everything")
            << QStringLiteral("cca") << none << NouvraChapterKind::Preface << qint64(0) << true
            << RhythmRangeFollowUp::None;
        // With no rows there is nothing to move, so the preface takes 0 without a shift, unlike
        // the case above where 0 is already taken.
        QTest::newRow("preface of an empty work") << QString() << none << NouvraChapterKind::Preface
                                                  << qint64(0) << false << RhythmRangeFollowUp::None;
        QTest::newRow("appendix after everything")
            << QStringLiteral("pcc") << QList<qint64>{2, 4, 7} << NouvraChapterKind::Appendix << qint64(8)
            << false << RhythmRangeFollowUp::None;
        // Two rows on place 4 still lead to 5, because the result follows from the highest place
        // and not from how many rows share it.
        QTest::newRow("places shared by two rows")
            << QStringLiteral("cc") << QList<qint64>{4, 4} << NouvraChapterKind::Chapter << qint64(5) << false
            << RhythmRangeFollowUp::Append;
    }
    void placesByKind() {
        QFETCH(QString, kinds);
        QFETCH(QList<qint64>, places);
        QFETCH(NouvraChapterKind, kind);
        QFETCH(qint64, sortOrder);
        QFETCH(bool, shifts);
        QFETCH(RhythmRangeFollowUp, rhythm);
        const ChapterInsertPlacement placement = placeNewChapter(placementRowsOf(kinds, places), kind);
        QCOMPARE(placement.sortOrder, sortOrder);
        QCOMPARE(placement.shiftsLaterChapters, shifts);
        QCOMPARE(placement.rhythm, rhythm);
    }

    void aSecondPrefaceOrAppendixIsRefused_data() {
        QTest::addColumn<NouvraChapterKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("preface") << NouvraChapterKind::Preface << QStringLiteral("duplicate_preface_chapter");
        QTest::newRow("appendix") << NouvraChapterKind::Appendix
                                  << QStringLiteral("duplicate_appendix_chapter");
    }
    void aSecondPrefaceOrAppendixIsRefused() {
        QFETCH(NouvraChapterKind, kind);
        QFETCH(QString, message);
        try {
            // "pcca" already holds one preface and one appendix, so the same rows serve both
            // cases. Reaching the next line means nothing was thrown, and QFAIL ends the test
            // there.
            placeNewChapter(placementRowsOf(QStringLiteral("pcca")), kind);
            QFAIL("placed a second one");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

QUILLORY_TEST_CLASS(ChapterInsertPlacementTest)
#include "chapter_insert_placement_test.moc"
