/*
 * Checks the search for a phrase through all chapters of a work, and the helpers that build a
 * hit's locator, preview and emphasis. The search tests store chapters in an EditorSpace, fill a
 * request with the work, the open chapter and optional callbacks, run searchChapterWork and
 * compare the hits as short "chapter@offset" strings. Offsets count UTF-16 units in the chapter's
 * text as written, even where lower-casing changes its length. The helpers are also called
 * directly with plain strings, where their limits are easier to pin down.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "core/fnv_hash.h"
#include "features/chapter_page/application/chapter_work_search.h"
#include "features/story/domain/chapter_title_formatter.h"
#include "features/story/data/chapter_document_errors.h"

#include <QDirIterator>
#include <QFile>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterWorkSearchOutcome;
using chapter_page::ChapterWorkSearchRequest;

namespace chapter_work_search_test {

// A stored chapter without any document.
const QString kNoDocument = QStringLiteral("<no document>");

// count copies of word, each followed by a space.
QString repeatedWord(const QString& word, int count) {
    // Copies start word.size() + 1 units apart, which is the stride to give hitsEvery: 2 for "x",
    // 3 for "ab".
    QString text;
    for (int index = 0; index < count; ++index) text += word + u' ';
    return text;
}

// "chapter@offset" for hits stride units apart from each chapter's start.
QStringList hitsEvery(const QList<int>& perChapter, int stride) {
    // The position in perChapter is the chapter index and the value its number of hits. For
    // example, {12} with stride 2 gives 0@0, 0@2 and so on up to 0@22.
    QStringList hits;
    for (int chapter = 0; chapter < perChapter.size(); ++chapter) {
        for (int index = 0; index < perChapter[chapter]; ++index) {
            hits << QStringLiteral("%1@%2").arg(chapter).arg(index * stride);
        }
    }
    return hits;
}

// Keeps the order of the outcome, so comparing with hitsEvery also checks that hits come by
// chapter and then by offset. An id that is not in chapterIds shows up as chapter -1 and fails the
// comparison.
QStringList hitsOf(const ChapterWorkSearchOutcome& outcome, const QStringList& chapterIds) {
    QStringList hits;
    for (const chapter_page::ChapterWorkSearchHit& hit : outcome.hits) {
        hits << QStringLiteral("%1@%2").arg(chapterIds.indexOf(hit.chapterId)).arg(hit.offset);
    }
    return hits;
}

// The ids come back in the order of the texts, so an index into one list fits the other. Titles
// count from 1 while the hit strings count chapters from 0.
QStringList addChapters(EditorSpace& space, const QStringList& texts) {
    QStringList ids;
    for (int index = 0; index < texts.size(); ++index) {
        const QString title = QStringLiteral("Chapter title %1").arg(index + 1);
        // The marker is compared by content and selects the overload call without text, which is
        // different from storing an empty document.
        ids << (texts[index] == kNoDocument ? space.addChapter(title) : space.addChapter(title, texts[index]));
    }
    return ids;
}

// An empty openChapterId means that no chapter is open. The callbacks liveSourceText and isCurrent
// stay unset here; the search also runs without them, and tests that need one assign it
// afterwards.
ChapterWorkSearchRequest requestFor(EditorSpace& space, const QString& openChapterId) {
    return {.repository = space.workspace, .workId = QStringLiteral("w"), .openChapterId = openChapterId,
            .languageCode = QStringLiteral("en")};
}

// Bytes the strict decoder refuses, in place of the chapter's stored file.
bool corruptChapterFile(EditorSpace& space, const QString& chapterId) {
    // The file is looked up by name instead of through the repository: any .md file below the root
    // whose name starts with the chapter id. The first match is overwritten, and false comes back
    // if there is none, so the caller can tell that nothing was damaged.
    QDirIterator files(space.root, {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!QFileInfo(path).fileName().startsWith(chapterId)) continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        // The QFile is closed when it goes out of scope, so the bytes are on disk before the
        // search reads them.
        return file.write(QByteArray("bad \xff\xfe bytes")) > 0;
    }
    return false;
}

}  // namespace chapter_work_search_test

using namespace chapter_work_search_test;

// Each test that needs storage builds its own EditorSpace, so chapters and damaged files do not
// carry over between tests or between data rows.
class ChapterWorkSearchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In each row, open is an index into chapters, with -1 for no open chapter, and openHits
    // counts only the hits in that chapter.
    void findsHitsAcrossTheWork_data() {
        QTest::addColumn<QStringList>("chapters");
        QTest::addColumn<int>("open");
        // Null: the open chapter has no live editor text.
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("hits");
        QTest::addColumn<int>("openHits");
        QTest::addColumn<bool>("truncated");

        QTest::newRow("mixed case") << QStringList{QStringLiteral("The Snow fell. snow! SNOW")} << -1 << QString()
                                    << QStringLiteral("sNoW") << QStringList{"0@4", "0@15", "0@21"} << 0 << false;
        // The search goes on after the end of a hit. After the match at 0 it resumes at 2, where
        // one unit is too short for the query.
        QTest::newRow("hits do not overlap") << QStringList{QStringLiteral("aaa")} << -1 << QString()
                                             << QStringLiteral("aa") << QStringList{"0@0"} << 0 << false;
        // A chapter gives at most 12 hits. Reaching 12 already sets truncated, even though there
        // is no thirteenth here, and the search still moves on to the next chapter.
        QTest::newRow("exactly 12 in a chapter, then the next")
            << QStringList{repeatedWord(QStringLiteral("x"), 12), QStringLiteral("x")} << -1 << QString()
            << QStringLiteral("x") << (hitsEvery({12}, 2) << "1@0") << 0 << true;
        QTest::newRow("11 in a chapter is not truncated")
            << QStringList{repeatedWord(QStringLiteral("x"), 11)} << -1 << QString() << QStringLiteral("x")
            << hitsEvery({11}, 2) << 0 << false;
        // Besides the 12 for a chapter there is a limit of 80 for the whole work: six chapters
        // give 72, the seventh adds 8, and the last three are left out.
        QTest::newRow("20 in each of 10 chapters")
            << QStringList(10, repeatedWord(QStringLiteral("ab"), 20)) << -1 << QString() << QStringLiteral("AB")
            << hitsEvery({12, 12, 12, 12, 12, 12, 8}, 3) << 0 << true;
        // The stored text of chapter 1 does not hold the query, so its hit can only come from the
        // editor text. "the " and "unsaved " take 4 + 8 units, which puts the hit at 12.
        QTest::newRow("the open chapter's unsaved text")
            << QStringList{QStringLiteral("lantern"), QStringLiteral("stored words")} << 1
            << QStringLiteral("the unsaved lantern") << QStringLiteral("lantern") << QStringList{"0@0", "1@12"} << 1
            << false;
        // Without live text the open chapter falls back to its stored text, and its hits still
        // count as those of the open chapter.
        QTest::newRow("the open chapter without an editor, stored")
            << QStringList{QStringLiteral("one"), QStringLiteral("stored lantern")} << 1 << QString()
            << QStringLiteral("lantern") << QStringList{"1@7"} << 1 << false;
        // A missing document is passed over without an error and the next chapter is still
        // searched, unlike a document that exists but cannot be decoded.
        QTest::newRow("a chapter without a document")
            << QStringList{kNoDocument, QStringLiteral("x")} << -1 << QString() << QStringLiteral("x")
            << QStringList{"1@0"} << 0 << false;
        QTest::newRow("no match") << QStringList{QStringLiteral("nothing here")} << -1 << QString()
                                  << QStringLiteral("lantern") << QStringList{} << 0 << false;
        QTest::newRow("an empty query") << QStringList{QStringLiteral("nothing here")} << -1 << QString() << QString()
                                        << QStringList{} << 0 << false;
        // The dotted capital I lower-cases to two units, so the lower-cased
        // text's offsets run ahead of the chapter's.
        QTest::newRow("lower-casing shifted the text") << QStringList{QStringLiteral("\u0130\u0130 snow")} << -1
                                                       << QString() << QStringLiteral("snow") << QStringList{"0@3"}
                                                       << 0 << false;
        // The query grows from 8 to 9 units when lower-cased, and the hit, at 7 in the lower-cased
        // text, has to be reported at 5. The second chapter starts its words with a dotless and a
        // plain i, and neither may match the dotted capital.
        QTest::newRow("a query that lower-cases longer")
            << QStringList{QStringLiteral("x \u0130\u0130 \u0130stanbul"), QStringLiteral("\u0131stanbul istanbul")}
            << -1 << QString() << QStringLiteral("\u0130stanbul") << QStringList{"0@5"} << 0 << false;
        // Each capital takes two units once lower-cased, so the matches at 2, 4 and 7 there map
        // back to 2, 3 and 5.
        QTest::newRow("the dotted capital I alone")
            << QStringList{QStringLiteral("x \u0130\u0130 \u0130stanbul")} << -1 << QString()
            << QStringLiteral("\u0130") << QStringList{"0@2", "0@3", "0@5"} << 0 << false;
    }
    void findsHitsAcrossTheWork() {
        QFETCH(QStringList, chapters);
        QFETCH(int, open);
        QFETCH(QString, live);
        QFETCH(QString, query);
        QFETCH(QStringList, hits);
        QFETCH(int, openHits);
        QFETCH(bool, truncated);
        EditorSpace space;
        const QStringList ids = addChapters(space, chapters);
        ChapterWorkSearchRequest request = requestFor(space, open >= 0 ? ids[open] : QString());
        // Null and empty differ here: a null string becomes nullopt, meaning no editor, while an
        // empty one would be passed on as the editor's text.
        request.liveSourceText = [live]() -> std::optional<QString> {
            if (live.isNull()) return std::nullopt;
            return live;
        };
        const ChapterWorkSearchOutcome outcome = run(chapter_page::searchChapterWork(request, query));
        QCOMPARE(hitsOf(outcome, ids), hits);
        QCOMPARE(outcome.openChapterHitCount, openHits);
        QCOMPARE(outcome.truncated, truncated);
        // Stopped is separate from truncated: a search cut short by the hit limits still counts as
        // having finished.
        QVERIFY(!outcome.stopped);
        for (const chapter_page::ChapterWorkSearchHit& hit : outcome.hits) {
            // The hit carries the query as it was typed, not its lower-cased form.
            QCOMPARE(hit.searchText, query);
            QCOMPARE(hit.locator.startOffset, hit.offset);
            // The quote keeps the casing of the chapter, so both sides are lower-cased before they
            // are compared.
            QCOMPARE(hit.locator.quote.toLower(), query.toLower());
            // The end offset is exclusive, and the range is as long as the quote taken from the
            // chapter's text.
            QCOMPARE(hit.locator.endOffset - hit.locator.startOffset, hit.locator.quote.size());
        }
    }

    // The text must run past 69 units (17 + 4 + 48), or the preview would not show where it is cut
    // after the hit.
    void aHitCarriesItsTitlePreviewAndLocator() {
        EditorSpace space;
        const QString text = QStringLiteral("Line one\nand the Snow fell on the roofs of the town until morning came "
                                            "and nobody went out at all that day.");
        const QStringList ids = addChapters(space, {QStringLiteral("first"), text});
        ChapterWorkSearchRequest request = requestFor(space, ids[0]);
        // With numbering on, the title is built from the chapter's place in the work. It is 2 here
        // although the first chapter has no hit.
        request.autoChapterNumbering = true;
        const ChapterWorkSearchOutcome outcome = run(chapter_page::searchChapterWork(request, QStringLiteral("snow")));
        QCOMPARE(int(outcome.hits.size()), 1);
        const chapter_page::ChapterWorkSearchHit& hit = outcome.hits.front();
        QCOMPARE(hit.chapterId, ids[1]);
        QCOMPARE(hit.chapterTitle,
                 library::formatChapterTitle(true, 2, library::NouvraChapterKind::Chapter, u"en",
                                             library::ChapterNumberStyle::ChapterArabic, u"Chapter title 2"));
        QCOMPARE(hit.offset, 17);
        // 17 units before (the chapter's start), the hit and 48 after; the line feed as a space.
        QCOMPARE(hit.preview, text.left(17 + 4 + 48).replace(u'\n', u' '));
        // The search has to give the same locator as a direct call with the same chapter, offset,
        // query and full text.
        QCOMPARE(hit.locator, chapter_page::buildReaderEditorSearchLocator(ids[1], 17, QStringLiteral("snow"), text).value());
        QCOMPARE(hit.locator.quote, QStringLiteral("Snow"));
    }

    void aStaleRunStopsAtTheNextChapter() {
        EditorSpace space;
        const QStringList ids = addChapters(space, {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")});
        ChapterWorkSearchRequest request = requestFor(space, QString());
        // Captured by reference, so the count can be read after the run.
        int asked = 0;
        // Current for the first chapter only.
        request.isCurrent = [&asked] { return ++asked == 1; };
        const ChapterWorkSearchOutcome outcome = run(chapter_page::searchChapterWork(request, QStringLiteral("x")));
        // The hit found before the run became stale is kept in the outcome.
        QCOMPARE(hitsOf(outcome, ids), QStringList{"0@0"});
        QVERIFY(outcome.stopped);
        // Asked once before each chapter: true lets the first one through, false ends the run
        // before the second, and the third is never asked about.
        QCOMPARE(asked, 2);
    }

    void aChapterThatCannotBeReadEndsTheSearch() {
        EditorSpace space;
        const QStringList ids = addChapters(space, {QStringLiteral("x"), QStringLiteral("x")});
        // Checked first, because with an undamaged file the search would simply succeed.
        QVERIFY(corruptChapterFile(space, ids[1]));
        // The first chapter has a hit, but the exception takes the place of a partial outcome.
        QVERIFY_THROWS_EXCEPTION(story::ChapterContentFileReadException,
                                 run(chapter_page::searchChapterWork(requestFor(space, QString()), QStringLiteral("x"))));
    }

    void theSourceOfAChapter_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("expected");
        QTest::newRow("open with an editor") << true << QStringLiteral("live") << QStringLiteral("live");
        // An editor that has been emptied still wins over the stored text, so hits in deleted text
        // are not reported.
        QTest::newRow("open with an empty editor") << true << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("open without an editor") << true << QString() << QStringLiteral("stored");
        // The live text belongs to the open chapter only; any other chapter is read from storage
        // even when an editor is present.
        QTest::newRow("another chapter") << false << QStringLiteral("live") << QStringLiteral("stored");
    }
    void theSourceOfAChapter() {
        QFETCH(bool, open);
        QFETCH(QString, live);
        QFETCH(QString, expected);
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("one"), QStringLiteral("stored"));
        ChapterWorkSearchRequest request = requestFor(space, open ? id : QStringLiteral("elsewhere"));
        request.liveSourceText = [live]() -> std::optional<QString> {
            if (live.isNull()) return std::nullopt;
            return live;
        };
        QCOMPARE(run(chapter_page::sourceTextForChapter(request, id)), expected);
    }

    // Where found is false, the columns after it are fillers that the test never reads.
    void theLocatorOfAHit_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        // With 26 letters and 4 digits this is 30 units, so the match lies at 30 to 34 and both
        // sides have more than the 24 units that are kept.
        const QString long30 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
        const QString text = long30 + QStringLiteral("Snow") + long30;
        QTest::newRow("a match keeps 24 units each side")
            << qint64(30) << QStringLiteral("snow") << text << true << qint64(30) << qint64(34) << QStringLiteral("Snow")
            << long30.right(24) << long30.left(24);
        // The context is shortened at the edges of the text and not padded: two units are left on
        // either side.
        QTest::newRow("near the start and the end") << qint64(2) << QStringLiteral("X") << QStringLiteral("abXcd")
                                                    << true << qint64(2) << qint64(3) << QStringLiteral("X")
                                                    << QStringLiteral("ab") << QStringLiteral("cd");
        // One unit before the match. The text must match exactly at the offset; no nearby match is
        // looked for.
        QTest::newRow("a mismatch") << qint64(29) << QStringLiteral("snow") << text << false << qint64(0) << qint64(0)
                                    << QString() << QString() << QString();
        QTest::newRow("a negative offset") << qint64(-1) << QStringLiteral("a") << QStringLiteral("aaa") << false
                                           << qint64(0) << qint64(0) << QString() << QString() << QString();
        QTest::newRow("past the end") << qint64(3) << QStringLiteral("a") << QStringLiteral("aaa") << false
                                      << qint64(0) << qint64(0) << QString() << QString() << QString();
        // The query would need units 2 and 3, but the text ends after unit 2, so a partial match
        // is refused.
        QTest::newRow("cut by the end") << qint64(2) << QStringLiteral("aa") << QStringLiteral("aaa") << false
                                        << qint64(0) << qint64(0) << QString() << QString() << QString();
        QTest::newRow("an empty query") << qint64(0) << QString() << QStringLiteral("aaa") << false << qint64(0)
                                        << qint64(0) << QString() << QString() << QString();
        QTest::newRow("an empty text") << qint64(0) << QStringLiteral("a") << QString() << false << qint64(0)
                                       << qint64(0) << QString() << QString() << QString();
    }
    void theLocatorOfAHit() {
        QFETCH(qint64, offset);
        QFETCH(QString, query);
        QFETCH(QString, source);
        QFETCH(bool, found);
        const std::optional<reader::ReaderTextLocator> locator =
            chapter_page::buildReaderEditorSearchLocator(QStringLiteral("c"), offset, query, source);
        QCOMPARE(locator.has_value(), found);
        // The locator is empty for these rows, so it must not be dereferenced below.
        if (!found) return;
        QTEST(locator->startOffset, "start");
        QTEST(locator->endOffset, "end");
        QTEST(locator->quote, "quote");
        QTEST(locator->prefix, "prefix");
        QTEST(locator->suffix, "suffix");
        QCOMPARE(locator->chapterId, QStringLiteral("c"));
        QCOMPARE(locator->version, 1);
        // The hash covers the entire source text, not just the quote.
        QCOMPARE(locator->contentHash, QString::number(fnv::hash32Utf16(source)));
    }

    void theContentHashIsWrittenInDecimal() {
        // FNV-1a 32 of "a": 0xe40c292c.
        const std::optional<reader::ReaderTextLocator> locator =
            chapter_page::buildReaderEditorSearchLocator(QStringLiteral("c"), 0, QStringLiteral("a"), QStringLiteral("a"));
        // The fixed number also pins down the hash function itself, which the locator test above
        // uses on both sides. It is larger than 2147483647, so a conversion through a signed
        // 32-bit integer would come out negative.
        QVERIFY(locator.has_value());
        QCOMPARE(locator->contentHash, QStringLiteral("3826002220"));
    }

    // A preview takes up to 28 units before the hit, the hit itself and up to 48 units after it.
    void thePreviewOfAHit_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("preview");
        const QString digits = QStringLiteral("0123456789");
        const QString hundred = digits.repeated(10);
        QTest::newRow("10 units from the start") << hundred << qint64(10) << 2 << hundred.left(10 + 2 + 48);
        // Starts at 40 - 28 = 12 and runs for 28 + 2 + 48 = 78 units.
        QTest::newRow("in the middle") << hundred << qint64(40) << 2 << hundred.mid(12, 28 + 2 + 48);
        // Starts at 90 - 28 = 62. Only 8 units follow the hit, so the preview simply runs to the
        // end of the text.
        QTest::newRow("near the end") << hundred << qint64(90) << 2 << hundred.mid(62);
        // Each line feed becomes one space and runs are not merged, so the blank line leaves two
        // spaces and the length stays the same.
        QTest::newRow("line feeds as spaces") << QStringLiteral("one\ntwo\n\nthree") << qint64(4) << 3
                                              << QStringLiteral("one two  three");
    }
    void thePreviewOfAHit() {
        QFETCH(QString, source);
        QFETCH(qint64, offset);
        QFETCH(int, length);
        QTEST(chapter_page::buildChapterWorkSearchPreview(source, offset, length), "preview");
    }

    // A start of -1 marks rows that expect no emphasis.
    void theEmphasisOfAPreview_data() {
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // Case is ignored and only the first match is emphasised, although the second one is also
        // there.
        QTest::newRow("the first of two") << QStringLiteral("a snow and a Snow") << QStringLiteral("SNOW") << 2 << 4;
        QTest::newRow("absent") << QStringLiteral("rain") << QStringLiteral("snow") << -1 << 0;
        // An empty search text gives no emphasis, not one of length 0 at the start.
        QTest::newRow("empty") << QStringLiteral("rain") << QString() << -1 << 0;
    }
    void theEmphasisOfAPreview() {
        QFETCH(QString, preview);
        QFETCH(QString, searchText);
        QFETCH(int, start);
        QFETCH(int, length);
        const std::optional<chapter_page::ChapterWorkSearchEmphasis> emphasis =
            chapter_page::chapterWorkSearchEmphasis(preview, searchText);
        QCOMPARE(emphasis.has_value(), start >= 0);
        // Both start and length are compared, but only if there is an emphasis to read.
        if (emphasis) QCOMPARE(*emphasis, (chapter_page::ChapterWorkSearchEmphasis{start, length}));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included after the class
// definition.
QUILLORY_TEST_CLASS(ChapterWorkSearchTest)
#include "chapter_work_search_test.moc"
