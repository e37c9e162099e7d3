/*
 * Drives the reader's local store through its public calls and compares the results with short
 * text forms. The database-backed store runs over a fresh database, with rows planted directly
 * where a case needs text the store would not write itself; the in-memory store gets the same
 * changes where the two can be compared. Small helpers turn "id:time:text" entries into snapshots
 * and back, so a whole list fits in one table string. Store calls are coroutine tasks, which `run`
 * drives to their result, and a hand-set clock makes the times of writes known.
 */
#include "test_registry.h"

#include "core/clock.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/database_error.h"
#include "data/database/tables.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "historical_schema.h"
#include "task_runner.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillory::reader;
namespace database = quillory::database;
using quillory::test::run;

namespace readerstoretest {

// Time stands still unless a test moves `now`, so a row's updatedAt tells which call wrote it.
class ManualClock final : public quillory::Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'700'000'000'000;
};

// A store over a real database in a temporary folder.
struct StoreFixture {
    // Must stay ahead of `db`, whose initialiser takes its path from here. Members are destroyed
    // in reverse order, so the folder is removed after the store and the database pointer are
    // gone.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The store has to see later changes of `now`, not the value at construction: the removal test
    // moves the clock afterwards and expects the new time in the row.
    ManualClock clock;
    std::shared_ptr<DatabaseReaderLocalStateRepository> store =
        std::make_shared<DatabaseReaderLocalStateRepository>(db, clock);

    // Plants a settings row past the store, so a case can hold malformed text. The updatedAt of 1
    // is far from the clock's time and cannot be mistaken for a write by the store.
    void put(const QString& key, const QString& valueJson) {
        const database::AppSettingsEntriesCompanion values{
            .key = key, .valueJson = valueJson, .updatedAt = 1};
        run(db->insertOrReplace(values));
    }

    std::optional<database::AppSettingsEntry> row(const QString& key) {
        return run(db->selectFirst<database::AppSettingsEntry>(QStringLiteral("WHERE key = ?"),
                                                               database::sqlArgs(key)));
    }

    // A missing row reads as the text of a default entry, so a comparison fails with a visible
    // difference instead of dereferencing an empty optional.
    QString text(const QString& key) { return row(key).value_or(database::AppSettingsEntry{}).valueJson; }

    // Each element of a JSON list as one annotation row of work w1; text
    // that is no list as one row of its own.
    void putAnnotationRows(const QString& listJson) {
        // The tables write annotations as a list, like bookmarks, and it is split here: `[A,B]`
        // gives row 0 with A and row 1 with B. Broken text such as `[{` does not parse and becomes
        // a single row, so the store still meets it.
        const std::optional<quillory::json::Json> list = quillory::json::parse(listJson);
        QStringList elements;
        if (list && list->is_array()) {
            for (const quillory::json::Json& element : *list) {
                elements << quillory::json::dumpCompactText(element);
            }
        } else {
            elements << listJson;
        }
        for (qsizetype i = 0; i < elements.size(); ++i) {
            // Key and annotationId use the index, not the id inside the JSON. The load tests
            // expect ids such as a2, so the id they see comes from the JSON. The `\x1F` escape
            // ends at `%` because that is no hex digit; a digit or a letter up to f there would be
            // taken into it.
            const database::ReaderAnnotationRowsCompanion values{.key = QStringLiteral("w1\x1F%1").arg(i),
                                                                 .workId = u"w1"_qs,
                                                                 .annotationId = QString::number(i),
                                                                 .annotationJson = elements[i],
                                                                 .updatedAt = 1};
            run(db->insertOrReplace(values));
        }
    }

    // An absent row gives an empty string, which the removal test reads as deleted.
    QString annotationRowText(const QString& id) {
        const std::optional<database::ReaderAnnotationRow> stored = run(db->selectFirst<database::ReaderAnnotationRow>(
            QStringLiteral("WHERE key = ?"), database::sqlArgs(readerAnnotationRowKey(u"w1"_qs, id))));
        return stored ? stored->annotationJson : QString();
    }
};

// Shows the start offset and the quote, as in `4+雨`. The end offset and the other members do not
// appear, so comparisons through this text do not cover them.
QString describe(const std::optional<ReaderTextLocator>& locator) {
    return locator ? QStringLiteral("%1+%2").arg(locator->startOffset).arg(locator->quote)
                   : QStringLiteral("-");
}

// QString::number drops a trailing `.0`, so 120.0 shows as `120`. A test that must tell a real
// from an integer has to look at the stored JSON.
QString describe(const std::optional<ReaderProgressSnapshot>& progress) {
    if (!progress) {
        return QStringLiteral("none");
    }
    return QStringList{progress->workId, progress->chapterId, QString::number(progress->scrollOffset),
                       QString::number(progress->updatedAt), describe(progress->locator)}
        .join(u'|');
}

// Keeps the list's order, so a comparison also checks the sorting. An empty list gives an empty
// string, which is what an expected `QString()` means in the tables.
QString describe(const std::vector<ReaderBookmarkSnapshot>& bookmarks) {
    QStringList parts;
    for (const ReaderBookmarkSnapshot& bookmark : bookmarks) {
        parts << QStringList{bookmark.id,
                             bookmark.workId,
                             bookmark.chapterTitle,
                             QString::number(bookmark.scrollOffset),
                             QString::number(bookmark.createdAt),
                             describe(bookmark.locator)}
                     .join(u'|');
    }
    return parts.join(u',');
}

// The part `p2:1..3` is paragraph 2 with a selection from 1 to 3, and a missing colour shows as
// `-`. Body, selected text and textOffset are left out.
QString describe(const std::vector<ReaderAnnotationSnapshot>& annotations) {
    QStringList parts;
    for (const ReaderAnnotationSnapshot& annotation : annotations) {
        const ReaderAnchor& anchor = annotation.anchor;
        parts << QStringList{annotation.id,
                             readerAnnotationTypeName(annotation.type),
                             anchor.chapterId,
                             QStringLiteral("p%1:%2..%3")
                                 .arg(anchor.paragraphIndex)
                                 .arg(anchor.selectionStart)
                                 .arg(anchor.selectionEnd),
                             annotation.highlightColor.value_or(QStringLiteral("-")),
                             QString::number(annotation.updatedAt)}
                     .join(u'|');
    }
    return parts.join(u',');
}

// Any kind but progress gets the bookmarks key, so annotations, which have rows of their own, must
// not come through here.
QString keyFor(const QString& kind, const QString& workId) {
    return kind == u"progress"_qs ? readerProgressKey(workId) : readerBookmarksKey(workId);
}

// Brings three loads with different result types to one string, so a single table can cover them.
// A kind that is neither progress nor bookmarks loads annotations.
QString load(ReaderLocalStateRepository& store, const QString& kind, const QString& workId) {
    if (kind == u"progress"_qs) {
        return describe(run(store.loadProgress(workId)));
    }
    if (kind == u"bookmarks"_qs) {
        return describe(run(store.loadBookmarks(workId)));
    }
    return describe(run(store.loadAnnotations(workId)));
}

// "id:time" entries: the time is a bookmark's creation, an annotation's update.
ReaderBookmarkSnapshot bookmarkFrom(const QString& entry) {
    // `x:2:new` gives id x, createdAt 2 and chapterTitle new. Without a third part the title is
    // empty, and a time that is no number becomes 0.
    ReaderBookmarkSnapshot bookmark;
    bookmark.id = entry.section(u':', 0, 0);
    bookmark.workId = u"w1"_qs;
    bookmark.chapterId = u"c1"_qs;
    bookmark.chapterTitle = entry.section(u':', 2, 2);
    bookmark.createdAt = entry.section(u':', 1, 1).toLongLong();
    return bookmark;
}

ReaderAnnotationSnapshot annotationFrom(const QString& entry) {
    ReaderAnnotationSnapshot annotation;
    annotation.id = entry.section(u':', 0, 0);
    annotation.workId = u"w1"_qs;
    annotation.chapterId = u"c1"_qs;
    annotation.anchor.chapterId = u"c1"_qs;
    // The third part goes to the body here, so a replaced annotation can be told from the one it
    // replaced.
    annotation.body = entry.section(u':', 2, 2);
    annotation.updatedAt = entry.section(u':', 1, 1).toLongLong();
    return annotation;
}

// Undoes bookmarkFrom: `x:1:` goes in and comes out the same, trailing colon included.
QString entries(const std::vector<ReaderBookmarkSnapshot>& bookmarks) {
    QStringList parts;
    for (const ReaderBookmarkSnapshot& bookmark : bookmarks) {
        parts
            << QStringLiteral("%1:%2:%3").arg(bookmark.id).arg(bookmark.createdAt).arg(bookmark.chapterTitle);
    }
    return parts.join(u',');
}

QString entries(const std::vector<ReaderAnnotationSnapshot>& annotations) {
    QStringList parts;
    for (const ReaderAnnotationSnapshot& annotation : annotations) {
        parts << QStringLiteral("%1:%2:%3").arg(annotation.id).arg(annotation.updatedAt).arg(annotation.body);
    }
    return parts.join(u',');
}

// Splitting an empty string would give one empty entry, which upsertAll would then store under an
// empty id.
QStringList listOf(const QString& text) { return text.isEmpty() ? QStringList() : text.split(u','); }

// Upserts each entry in turn, then gives the work's list as entries.
QString upsertAll(ReaderLocalStateRepository& store, const QString& kind, const QStringList& upserts) {
    // Each upsert is finished before the next begins, so the list's order is the order of the
    // changes. An empty list writes nothing and just reads, which the removal test relies on.
    for (const QString& entry : upserts) {
        if (kind == u"bookmarks"_qs) {
            run(store.upsertBookmark(bookmarkFrom(entry)));
        } else {
            run(store.upsertAnnotation(annotationFrom(entry)));
        }
    }
    return kind == u"bookmarks"_qs ? entries(run(store.loadBookmarks(u"w1"_qs)))
                                   : entries(run(store.loadAnnotations(u"w1"_qs)));
}

}  // namespace readerstoretest

using namespace readerstoretest;

class ReaderLocalStateRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs the slot of the same name without `_data` once per row. The expected texts are
    // in the form of the describe functions.
    void readsStoredValues_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // A locator whose quote has the wrong type shows how far one bad field reaches: it voids
        // the progress and the whole bookmark list, but costs the annotations just the one row.
        const QString locator5 = u"{\"startOffset\":1,\"endOffset\":2,\"quote\":5}"_qs;
        // The places take raw JSON, so the caller brings the quotes itself, as in `"far"`, and can
        // put a wrong type in a field. Passing all values in one `arg` call fills the places in a
        // single pass, so a percent sign inside a value is not taken for a place.
        const QString bookmark =
            u"{\"id\":\"%1\",\"chapterId\":\"c1\",\"chapterTitle\":\"第一章\",\"scrollOffset\":%2,"
            "\"createdAt\":%3,\"locator\":%4}"_qs;
        const QString annotation =
            u"{\"id\":\"%1\",\"chapterId\":\"c1\",\"chapterTitle\":\"t\",\"selectedText\":\"s\",\"body\":"
            u"\"b\","
            "\"type\":%2,\"highlightColor\":%3,\"createdAt\":1,\"updatedAt\":%4,\"anchor\":%5}"_qs;
        // Has no chapterId, so the `c1` in the expected texts comes from the annotation around it.
        const QString anchor =
            u"{\"paragraphIndex\":2,\"textOffset\":4,\"selectionStart\":1,\"selectionEnd\":3}"_qs;

        QTest::newRow("progress") << u"progress"_qs
                                  << u"{\"chapterId\":\"c1\",\"scrollOffset\":12.5,\"updatedAt\":1700,"
                                     "\"locator\":{\"startOffset\":4,\"endOffset\":5,\"quote\":\"雨\"}}"_qs
                                  << u"w1|c1|12.5|1700|4+雨"_qs;
        // The time must be a JSON integer. 1.7e12 is a whole number but is written as a real, and
        // without a usable time the value counts as no progress.
        QTest::newRow("progress: a real updatedAt is no progress")
            << u"progress"_qs << u"{\"chapterId\":\"c1\",\"scrollOffset\":1.0,\"updatedAt\":1.7e12}"_qs
            << u"none"_qs;
        QTest::newRow("progress: no updatedAt")
            << u"progress"_qs << u"{\"chapterId\":\"c1\"}"_qs << u"none"_qs;
        QTest::newRow("progress: chapterId not text")
            << u"progress"_qs << u"{\"chapterId\":3,\"updatedAt\":1}"_qs << u"none"_qs;
        // The scroll offset is looser than the time: an integer is taken as well as a real.
        QTest::newRow("progress: an integer scrollOffset 120 reads 120.0")
            << u"progress"_qs << u"{\"chapterId\":\"c1\",\"scrollOffset\":120,\"updatedAt\":1}"_qs
            << u"w1|c1|120|1|-"_qs;
        // A locator that is no object is dropped and the progress stays, whereas an object with an
        // unreadable quote, as in the next case, voids it.
        QTest::newRow("progress: no scrollOffset reads 0")
            << u"progress"_qs << u"{\"chapterId\":\"c1\",\"updatedAt\":1,\"locator\":\"x\"}"_qs
            << u"w1|c1|0|1|-"_qs;
        QTest::newRow("progress: a locator quote of 5")
            << u"progress"_qs << u"{\"chapterId\":\"c1\",\"updatedAt\":1,\"locator\":"_qs + locator5 + u'}'
            << u"none"_qs;
        QTest::newRow("progress: not an object") << u"progress"_qs << u"[1]"_qs << u"none"_qs;
        QTest::newRow("progress: not JSON") << u"progress"_qs << u"{\"chapterId\":"_qs << u"none"_qs;

        // b2 would lead with its time of 30 but has no title and is skipped, so b3 (20) comes
        // before b1 (10). The offset "far" reads as 0, and b3's locator is taken without an
        // endOffset.
        QTest::newRow("bookmarks newest created first, one without chapterTitle skipped")
            << u"bookmarks"_qs
            << u"["_qs + bookmark.arg(u"b1"_qs, u"1.5"_qs, u"10"_qs, u"null"_qs) + u',' +
                   u"{\"id\":\"b2\",\"chapterId\":\"c1\",\"scrollOffset\":1,\"createdAt\":30}"_qs + u',' +
                   bookmark.arg(u"b3"_qs, u"\"far\""_qs, u"20"_qs,
                                u"{\"startOffset\":7,\"quote\":\"q\"}"_qs) +
                   u']'
            << u"b3|w1|第一章|0|20|7+q,b1|w1|第一章|1.5|10|-"_qs;
        QTest::newRow("bookmarks: a real createdAt or a non-object is skipped")
            << u"bookmarks"_qs << u"[3,"_qs + bookmark.arg(u"b1"_qs, u"1"_qs, u"1.0"_qs, u"null"_qs) + u']'
            << QString();
        // A work's bookmarks share one stored value, so b2's locator takes the readable b1 down
        // with it. A missing title, as above, costs just its own entry.
        QTest::newRow("bookmarks: a locator quote of 5 empties the list")
            << u"bookmarks"_qs
            << u"["_qs + bookmark.arg(u"b1"_qs, u"1"_qs, u"1"_qs, u"null"_qs) + u',' +
                   bookmark.arg(u"b2"_qs, u"1"_qs, u"2"_qs, locator5) + u']'
            << QString();
        QTest::newRow("bookmarks: not an array") << u"bookmarks"_qs << u"{}"_qs << QString();

        QTest::newRow("annotations newest updated first")
            << u"annotations"_qs
            << u"["_qs + annotation.arg(u"a1"_qs, u"\"thought\""_qs, u"null"_qs, u"5"_qs, anchor) + u',' +
                   annotation.arg(u"a2"_qs, u"\"highlight\""_qs, u"\"#FFF1A8\""_qs, u"9"_qs, anchor) + u']'
            << u"a2|highlight|c1|p2:1..3|#FFF1A8|9,a1|thought|c1|p2:1..3|-|5"_qs;
        // The stored word `comment` is still understood and becomes note; a type that is not text
        // at all drops the annotation, as in the next case.
        QTest::newRow("annotations: type comment reads as note")
            << u"annotations"_qs
            << u"["_qs + annotation.arg(u"a1"_qs, u"\"comment\""_qs, u"null"_qs, u"5"_qs, anchor) + u']'
            << u"a1|note|c1|p2:1..3|-|5"_qs;
        QTest::newRow("annotations: a type of 1 is skipped")
            << u"annotations"_qs
            << u"["_qs + annotation.arg(u"a1"_qs, u"1"_qs, u"null"_qs, u"5"_qs, anchor) + u',' +
                   annotation.arg(u"a2"_qs, u"\"underline\""_qs, u"null"_qs, u"4"_qs, anchor) + u']'
            << u"a2|underline|c1|p2:1..3|-|4"_qs;
        // With a textOffset of 7 and no selection, start and end both become 7. The anchor's own
        // c9 wins over the annotation's c1.
        QTest::newRow("annotations: missing selection bounds take textOffset")
            << u"annotations"_qs
            << u"["_qs +
                   annotation.arg(u"a1"_qs, u"\"note\""_qs, u"null"_qs, u"5"_qs,
                                  u"{\"chapterId\":\"c9\",\"paragraphIndex\":2,\"textOffset\":7}"_qs) +
                   u']'
            << u"a1|note|c9|p2:7..7|-|5"_qs;
        // The paragraph index and textOffset take integers alone: 1.0 and 7.5 both read 0, and the
        // missing bounds then follow that 0. The null chapterId falls back to the annotation's c1,
        // and the annotation is kept.
        QTest::newRow("annotations: a real textOffset and a missing chapter")
            << u"annotations"_qs
            << u"["_qs +
                   annotation.arg(u"a1"_qs, u"\"note\""_qs, u"null"_qs, u"5"_qs,
                                  u"{\"chapterId\":null,\"paragraphIndex\":1.0,\"textOffset\":7.5}"_qs) +
                   u']'
            << u"a1|note|c1|p0:0..0|-|5"_qs;
        // The anchor itself has to be an object, even though its chapterId and its selection
        // bounds may be missing.
        QTest::newRow("annotations: an anchor that is not an object is skipped")
            << u"annotations"_qs
            << u"["_qs + annotation.arg(u"a1"_qs, u"\"note\""_qs, u"null"_qs, u"5"_qs, u"[]"_qs) + u']'
            << QString();
        // One row each: an unreadable one is skipped alone.
        QTest::newRow("annotations: a highlight colour of 5 skips that one")
            << u"annotations"_qs
            << u"["_qs + annotation.arg(u"a1"_qs, u"\"note\""_qs, u"null"_qs, u"5"_qs, anchor) + u',' +
                   annotation.arg(u"a2"_qs, u"\"highlight\""_qs, u"5"_qs, u"4"_qs, anchor) + u']'
            << u"a1|note|c1|p2:1..3|-|5"_qs;
        QTest::newRow("annotations: an anchor's locator quote of 5 skips that one")
            << u"annotations"_qs
            << u"["_qs +
                   annotation.arg(u"a1"_qs, u"\"note\""_qs, u"null"_qs, u"5"_qs,
                                  u"{\"locator\":"_qs + locator5 + u'}') +
                   u']'
            << QString();
        QTest::newRow("annotations: not JSON") << u"annotations"_qs << u"[{"_qs << QString();
    }
    void readsStoredValues() {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        StoreFixture fixture;
        QCOMPARE(load(*fixture.store, kind, u"w1"_qs), kind == u"progress"_qs ? u"none"_qs : QString());
        // Annotations go into their own table, the other kinds into the settings table under the
        // work's key.
        if (kind == u"annotations"_qs) {
            fixture.putAnnotationRows(stored);
        } else {
            fixture.put(keyFor(kind, u"w1"_qs), stored);
        }
        QCOMPARE(load(*fixture.store, kind, u"w1"_qs), expected);
        // Another work's key is another value.
        QCOMPARE(load(*fixture.store, kind, u"w2"_qs), kind == u"progress"_qs ? u"none"_qs : QString());
    }

    // Pins the exact stored text: member order, no spaces, non-ASCII characters unescaped and
    // nulls written out. A change in any of these fails here even if saving and loading still
    // agree with each other.
    void writesCompactJsonInMemberOrder() {
        StoreFixture fixture;
        ReaderTextLocator locator;
        locator.chapterId = u"c1"_qs;
        locator.startOffset = 4;
        locator.endOffset = 5;
        locator.quote = u"雨"_qs;

        ReaderProgressSnapshot progress{u"w1"_qs, u"c1"_qs, 120.0, 1700, locator};
        run(fixture.store->saveProgress(progress));
        // 120.0 keeps its decimal point and so stays a real. The JSON has no workId, yet the
        // loaded snapshot must equal the saved one, so loading has to fill it in from the work
        // asked for.
        QCOMPARE(
            fixture.text(u"reader.progress.w1"_qs),
            u"{\"chapterId\":\"c1\",\"scrollOffset\":120.0,\"updatedAt\":1700,\"locator\":{\"chapterId\":"
            "\"c1\",\"startOffset\":4,\"endOffset\":5,\"quote\":\"雨\",\"prefix\":\"\",\"suffix\":\"\","
            "\"contentHash\":\"\",\"version\":1}}"_qs);
        // Two times are in play: the snapshot's 1700 inside the JSON, and the row's own updatedAt,
        // which comes from the clock.
        QCOMPARE(fixture.row(u"reader.progress.w1"_qs)->updatedAt, fixture.clock.now);
        QCOMPARE(run(fixture.store->loadProgress(u"w1"_qs)), std::optional(progress));

        ReaderBookmarkSnapshot bookmark{u"b1"_qs, u"w1"_qs, u"c1"_qs, u"第一章"_qs, 3.0, 10, std::nullopt};
        run(fixture.store->upsertBookmark(bookmark));
        QCOMPARE(fixture.text(u"reader.bookmarks.w1"_qs),
                 u"[{\"id\":\"b1\",\"chapterId\":\"c1\",\"chapterTitle\":\"第一章\",\"scrollOffset\":3.0,"
                 "\"createdAt\":10,\"locator\":null}]"_qs);

        ReaderAnnotationSnapshot annotation;
        annotation.id = u"a1"_qs;
        annotation.workId = u"w1"_qs;
        annotation.chapterId = u"c1"_qs;
        annotation.chapterTitle = u"第一章"_qs;
        // The members run chapterId, paragraphIndex, selectionStart, selectionEnd, textOffset, so
        // this is paragraph 2, selection 1 to 3, textOffset 1. The JSON below puts textOffset
        // before the bounds.
        annotation.anchor = ReaderAnchor{u"c1"_qs, 2, 1, 3, 1, std::nullopt};
        annotation.selectedText = u"“雨”"_qs;
        // JSON forbids a raw line break inside a string, so this must be stored as a backslash and
        // an n, and come back as a line break.
        annotation.body = u"line\nbreak"_qs;
        annotation.type = ReaderAnnotationType::underline;
        annotation.highlightColor = u"#4F8F6F"_qs;
        annotation.createdAt = 5;
        annotation.updatedAt = 6;
        run(fixture.store->upsertAnnotation(annotation));
        QCOMPARE(
            fixture.annotationRowText(u"a1"_qs),
            u"{\"id\":\"a1\",\"chapterId\":\"c1\",\"chapterTitle\":\"第一章\",\"selectedText\":\"“雨”\","
            "\"body\":\"line\\nbreak\",\"type\":\"underline\",\"highlightColor\":\"#4F8F6F\",\"createdAt\":5,"
            "\"updatedAt\":6,\"anchor\":{\"chapterId\":\"c1\",\"paragraphIndex\":2,\"textOffset\":1,"
            "\"selectionStart\":1,\"selectionEnd\":3,\"locator\":null}}"_qs);
        const std::vector<ReaderAnnotationSnapshot> loaded = run(fixture.store->loadAnnotations(u"w1"_qs));
        QCOMPARE(loaded.size(), std::size_t(1));
        QVERIFY(loaded.front() == annotation);
    }

    // The two stores order their lists by different rules. The database store sorts by time,
    // newest first; the memory store puts the last upserted first, whatever its time. For x:1,
    // y:3, z:2 that gives y, z, x against z, y, x.
    void upsertOrdering_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("upserts");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("memory");
        // Both kinds run the same cases, so the kind goes into the row name to keep the names
        // apart.
        for (const QString& kind : {u"bookmarks"_qs, u"annotations"_qs}) {
            const QByteArray k = kind.toUtf8();
            QTest::newRow((k + ": newest first").constData())
                << kind << u"x:1:,y:3:,z:2:"_qs << u"y:3:,z:2:,x:1:"_qs << u"z:2:,y:3:,x:1:"_qs;
            // The second x has the id of the first and replaces it, so two entries are left, not
            // three. Its time of 2 puts it behind y:3 in the database store, while the memory
            // store moves it to the front.
            QTest::newRow((k + ": an existing id is replaced in its place by time").constData())
                << kind << u"x:1:,y:3:,x:2:new"_qs << u"y:3:,x:2:new"_qs << u"x:2:new,y:3:"_qs;
            QTest::newRow((k + ": an older entry goes behind the newer").constData())
                << kind << u"y:3:,z:2:,x:1:"_qs << u"y:3:,z:2:,x:1:"_qs << u"x:1:,z:2:,y:3:"_qs;
            // Time alone does not decide between x:5 and y:5. The later upsert must come first, so
            // a change to the sorting has to keep a new entry ahead of its equals.
            QTest::newRow((k + ": equal times keep the upserted first").constData())
                << kind << u"x:5:,y:5:"_qs << u"y:5:,x:5:"_qs << u"y:5:,x:5:"_qs;
        }
    }
    void upsertOrdering() {
        QFETCH(QString, kind);
        QFETCH(QString, upserts);
        QFETCH(QString, database);
        QFETCH(QString, memory);
        StoreFixture fixture;
        QCOMPARE(upsertAll(*fixture.store, kind, listOf(upserts)), database);
        MemoryReaderLocalStateRepository kept;
        QCOMPARE(upsertAll(kept, kind, listOf(upserts)), memory);
    }

    void removingWritesTheListBackOrDeletesTheRow_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("left");
        for (const QString& kind : {u"bookmarks"_qs, u"annotations"_qs}) {
            const QByteArray k = kind.toUtf8();
            // Taking y out of y:3, z:2, x:1 leaves the others in their order. The id q was never
            // stored; removing it must raise nothing and leave all three.
            QTest::newRow((k + ": a stored id").constData()) << kind << u"y"_qs << u"z:2:,x:1:"_qs;
            QTest::newRow((k + ": an unknown id").constData()) << kind << u"q"_qs << u"y:3:,z:2:,x:1:"_qs;
        }
    }
    void removingWritesTheListBackOrDeletesTheRow() {
        QFETCH(QString, kind);
        QFETCH(QString, removed);
        QFETCH(QString, left);
        StoreFixture fixture;
        upsertAll(*fixture.store, kind, listOf(u"x:1:,y:3:,z:2:"_qs));
        // The upserts above carry the old time, so the row can have the new one only if the
        // removal itself wrote it.
        fixture.clock.now += 1000;
        if (kind == u"bookmarks"_qs) {
            run(fixture.store->removeBookmark(removed, u"w1"_qs));
        } else {
            run(fixture.store->removeAnnotation(removed, u"w1"_qs));
        }
        QCOMPARE(upsertAll(*fixture.store, kind, {}), left);
        if (kind == u"bookmarks"_qs) {
            // The list is written even when nothing went.
            QCOMPARE(fixture.row(keyFor(kind, u"w1"_qs))->updatedAt, fixture.clock.now);
        } else {
            // An annotation is removed by deleting its row, with no list to write back. For q
            // there was no row to begin with, and the check holds as well.
            QCOMPARE(fixture.annotationRowText(removed), QString());
        }

        MemoryReaderLocalStateRepository kept;
        upsertAll(kept, kind, listOf(u"x:1:,y:3:,z:2:"_qs));
        if (kind == u"bookmarks"_qs) {
            run(kept.removeBookmark(removed, u"w1"_qs));
        } else {
            run(kept.removeAnnotation(removed, u"w1"_qs));
        }
        // The memory store keeps a different order, so the numbers of entries are compared, not
        // the texts: 2 after removing y, 3 after q.
        QCOMPARE(upsertAll(kept, kind, {}).split(u',').size(), left.split(u',').size());
    }

    // Changes of one work that overlap wait their turn: none is lost.
    void overlappingChangesOfOneWorkAllSurvive() {
        StoreFixture fixture;
        // All four tasks exist before the first is waited for. A bookmark change has to read the
        // work's list, alter it and write it back; if two read before either wrote, the later
        // write would drop the other's entry.
        QCoro::Task<void> first = fixture.store->upsertBookmark(bookmarkFrom(u"x:1:"_qs));
        QCoro::Task<void> second = fixture.store->upsertBookmark(bookmarkFrom(u"y:2:"_qs));
        QCoro::Task<void> third = fixture.store->upsertBookmark(bookmarkFrom(u"z:3:"_qs));
        // This checks the order of the changes too: if it ran before the upsert of y, it would
        // find nothing to remove and y would stay in the result.
        QCoro::Task<void> removal = fixture.store->removeBookmark(u"y"_qs, u"w1"_qs);
        // A QCoro task can be moved but not copied, hence the std::move into `run`.
        run(std::move(first));
        run(std::move(second));
        run(std::move(third));
        run(std::move(removal));
        QCOMPARE(entries(run(fixture.store->loadBookmarks(u"w1"_qs))), u"z:3:,x:1:"_qs);

        // Annotations have a row each instead of a shared list, but overlapping upserts are held
        // to the same result.
        QCoro::Task<void> one = fixture.store->upsertAnnotation(annotationFrom(u"a:1:"_qs));
        QCoro::Task<void> two = fixture.store->upsertAnnotation(annotationFrom(u"b:2:"_qs));
        run(std::move(one));
        run(std::move(two));
        QCOMPARE(entries(run(fixture.store->loadAnnotations(u"w1"_qs))), u"b:2:,a:1:"_qs);
    }

    // A file of the version before the annotation rows: its lists move on
    // the first open and read as they did.
    void annotationListsOfAnOlderFileReadAsBefore() {
        // StoreFixture does not fit here: it builds its AppDatabase at once, while this test must
        // first fill a file that has the old layout.
        QTemporaryDir dir;
        const QString path = dir.filePath(database::AppDatabase::fileName());
        database::test::createDatabaseAtVersion(path, 17);
        ReaderAnnotationSnapshot older = annotationFrom(u"a1:5:old"_qs);
        ReaderAnnotationSnapshot newer = annotationFrom(u"a2:9:new"_qs);
        newer.chapterTitle = u"第一章"_qs;
        // The title and the locator show that nested and non-ASCII values survive the move, not
        // just the id and the time.
        newer.anchor.locator = ReaderTextLocator{u"c1"_qs, 4, 5, u"雨"_qs, {}, {}, {}, 1};
        {
            // The connection has a block of its own, so it is gone before AppDatabase is built on
            // the same file.
            database::SqlConnection connection(path);
            connection.open();
            // In this layout a work's annotations are one JSON list in the settings table. The
            // list is bound as a parameter, so quotes inside it need no SQL escaping.
            connection.execute(QStringLiteral("INSERT INTO app_settings_entries VALUES ('reader.annotations.w1', ?, 1)"),
                               {quillory::json::dumpCompactText(readerAnnotationsToJson({newer, older}))});
        }
        const auto db = std::make_shared<database::AppDatabase>(path);
        DatabaseReaderLocalStateRepository store(db);
        const std::vector<ReaderAnnotationSnapshot> loaded = run(store.loadAnnotations(u"w1"_qs));
        QCOMPARE(loaded.size(), std::size_t(2));
        QVERIFY(loaded[0] == newer);
        QVERIFY(loaded[1] == older);
        // The upsert must find the moved row by its id. a1 goes from time 5 to 10 and so passes a2
        // at 9; if the move had stored it under another key, a1 would be listed twice.
        run(store.upsertAnnotation(annotationFrom(u"a1:10:edited"_qs)));
        QCOMPARE(entries(run(store.loadAnnotations(u"w1"_qs))), u"a1:10:edited,a2:9:new"_qs);
    }

    void anUnreadableListIsReplacedByTheUpsert() {
        StoreFixture fixture;
        // This parses as JSON but is an object where a list belongs. The upsert starts from an
        // empty list and writes over the old text, rather than failing.
        fixture.put(readerBookmarksKey(u"w1"_qs), u"{\"not\":\"a list\"}"_qs);
        run(fixture.store->upsertBookmark(bookmarkFrom(u"x:1:"_qs)));
        QCOMPARE(entries(run(fixture.store->loadBookmarks(u"w1"_qs))), u"x:1:"_qs);
    }

    void theMarkerIsWrittenOnce() {
        StoreFixture fixture;
        QVERIFY(!fixture.row(kReaderRemoteStoreMigrationKey.toString()));
        run(fixture.store->migrateObsoleteRemoteStoreKeys());
        const qint64 first = fixture.clock.now;
        // The second run comes at a later time and must leave the row alone; a repeated write
        // would show as `first` plus 5000.
        fixture.clock.now += 5000;
        run(fixture.store->migrateObsoleteRemoteStoreKeys());
        const std::optional<database::AppSettingsEntry> marker =
            fixture.row(kReaderRemoteStoreMigrationKey.toString());
        QCOMPARE(marker->valueJson, u"true"_qs);
        QCOMPARE(marker->updatedAt, first);
        // Nothing else is read, moved or written.
        QCOMPARE(run(fixture.db->selectRows<database::AppSettingsEntry>()).size(), std::size_t(1));
    }

    // The first three texts give no style, so one unreadable field such as a textAlign of 3 voids
    // the whole. An empty object does give a style, so its members may be missing.
    void styleRoundTripsAndUnreadableStylesAreNone_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readable");
        QTest::newRow("not JSON") << u"{\"themePreset\""_qs << false;
        QTest::newRow("not an object") << u"\"dark\""_qs << false;
        QTest::newRow("textAlign 3") << u"{\"textAlign\":3}"_qs << false;
        QTest::newRow("empty object") << u"{}"_qs << true;
    }
    void styleRoundTripsAndUnreadableStylesAreNone() {
        QFETCH(QString, stored);
        QFETCH(bool, readable);
        StoreFixture fixture;
        // Nothing stored and something unreadable both load as no value, so a caller cannot tell
        // them apart from the result.
        QVERIFY(!run(fixture.store->loadStyle()));
        fixture.put(kReaderStyleKey.toString(), stored);
        QCOMPARE(run(fixture.store->loadStyle()).has_value(), readable);

        ReaderStyleState style;
        style.themePreset = ReaderThemePreset::skyNote;
        style.fontSize = 20.0;
        style.ttsVoiceName = u"narrator"_qs;
        // Each row ends with a save over the planted text, so an unreadable style must not stand
        // in the way of a new one.
        run(fixture.store->saveStyle(style));
        QCOMPARE(run(fixture.store->loadStyle()), std::optional(style));
    }

    void databaseErrorsReachTheCaller() {
        StoreFixture fixture;
        // The store shares this database object, so closing it here makes the store's own calls
        // fail.
        fixture.db->close();
        // Unreadable text gives an empty result, but a failing database must throw. Otherwise a
        // caller could take a failed read for an empty list and go on from there.
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError, run(fixture.store->loadBookmarks(u"w1"_qs)));
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError, run(fixture.store->loadStyle()));
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError,
                                 run(fixture.store->upsertAnnotation(annotationFrom(u"x:1:"_qs))));
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError,
                                 run(fixture.store->migrateObsoleteRemoteStoreKeys()));
    }

    void memoryStoreKeepsCopiesPerWork() {
        MemoryReaderLocalStateRepository store;
        QVERIFY(!run(store.loadStyle()));
        QVERIFY(!run(store.loadProgress(u"w1"_qs)));
        QVERIFY(run(store.loadBookmarks(u"w1"_qs)).empty());

        ReaderStyleState style;
        style.fontSize = 30.0;
        run(store.saveStyle(style));
        QCOMPARE(run(store.loadStyle()), std::optional(style));

        run(store.saveProgress(ReaderProgressSnapshot{u"w1"_qs, u"c1"_qs, 1.0, 1, std::nullopt}));
        // Progress is one value per work, so the second save replaces the first and c2 is what
        // loads.
        run(store.saveProgress(ReaderProgressSnapshot{u"w1"_qs, u"c2"_qs, 2.0, 2, std::nullopt}));
        QCOMPARE(describe(run(store.loadProgress(u"w1"_qs))), u"w1|c2|2|2|-"_qs);
        QVERIFY(!run(store.loadProgress(u"w2"_qs)));

        run(store.upsertBookmark(bookmarkFrom(u"x:1:"_qs)));
        std::vector<ReaderBookmarkSnapshot> copy = run(store.loadBookmarks(u"w1"_qs));
        // The loaded list belongs to the caller: emptying it must not change what the next load
        // gives.
        copy.clear();
        QCOMPARE(entries(run(store.loadBookmarks(u"w1"_qs))), u"x:1:"_qs);
        QVERIFY(run(store.loadBookmarks(u"w2"_qs)).empty());
        // Nothing was ever stored for w3; removing from such a work must pass quietly and leave
        // its list empty.
        run(store.removeAnnotation(u"x"_qs, u"w3"_qs));
        QVERIFY(run(store.loadAnnotations(u"w3"_qs)).empty());
    }

    void theStoryViewGivesTheConvertedList() {
        StoreFixture fixture;
        ReaderAnnotationSnapshot older = annotationFrom(u"a1:1:body one"_qs);
        older.type = ReaderAnnotationType::underline;
        older.selectedText = u"伏笔"_qs;
        // Paragraph 3 and selection 2 to 6 are all different numbers, so fields swapped in the
        // conversion would show in the checks below.
        older.anchor = ReaderAnchor{u"c1"_qs, 3, 2, 6, 9, std::nullopt};
        ReaderAnnotationSnapshot newer = annotationFrom(u"a2:2:body two"_qs);
        // The anchor still says c1. The c2 expected below therefore has to come from the
        // annotation's own chapterId.
        newer.chapterId = u"c2"_qs;
        newer.type = ReaderAnnotationType::thought;
        run(fixture.store->upsertAnnotation(older));
        run(fixture.store->upsertAnnotation(newer));

        ReaderStoryAnnotationStore view(fixture.store);
        // The view keeps the store's order, newest update first, so a2 with time 2 is at index 0.
        const std::vector<quillory::story::ReaderAnnotationSnapshot> seen =
            run(view.loadAnnotations(u"w1"_qs));
        QCOMPARE(seen.size(), std::size_t(2));
        QCOMPARE(seen[0].chapterId, u"c2"_qs);
        QCOMPARE(seen[0].type, quillory::story::ReaderAnnotationType::Thought);
        QCOMPARE(seen[0].body, u"body two"_qs);
        QCOMPARE(seen[1].chapterId, u"c1"_qs);
        QCOMPARE(seen[1].type, quillory::story::ReaderAnnotationType::Underline);
        QCOMPARE(seen[1].selectedText, u"伏笔"_qs);
        QCOMPARE(seen[1].anchor.paragraphIndex, qint64(3));
        QCOMPARE(seen[1].anchor.selectionStart, qint64(2));
        QCOMPARE(seen[1].anchor.selectionEnd, qint64(6));
        QVERIFY(run(view.loadAnnotations(u"w2"_qs)).empty());
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class; without
// it the class has no meta-object and QtTest cannot find its slots.
QUILLORY_TEST_CLASS(ReaderLocalStateRepositoryTest)
#include "reader_local_state_repository_test.moc"
