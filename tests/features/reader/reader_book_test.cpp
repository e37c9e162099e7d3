/*
 * Checks how a chapter's stored content becomes the paragraphs and blocks the reader shows, and
 * how a book snapshot finds and updates its chapters. Resolution depends on the profile: a novel
 * gives plain paragraphs only, while a document gives paragraphs for reading and blocks for
 * display. The remaining tests cover defaults, the mapping from genre to profile and the choice of
 * a chapter title.
 */
#include "test_registry.h"

#include "features/reader/domain/reader_book.h"

#include <QTest>

using namespace quillory::reader;

namespace readerbooktest {

// A chapter with empty content counts as not loaded, which lets the content test see the flag
// change. Content made only of blanks counts as loaded.
ReaderChapterSnapshot chapterOf(const QString& id, const QString& title, const QString& content) {
    ReaderChapterSnapshot chapter;
    chapter.id = id;
    chapter.title = title;
    chapter.content = content;
    chapter.contentLoaded = !content.isEmpty();
    return chapter;
}

}  // namespace readerbooktest

using readerbooktest::chapterOf;

class ReaderBookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolvesChapterParagraphs_data() {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("paragraphs");
        // The profiles travel through the data table as int and are cast back in the test.
        const int novel = int(ReaderProfile::novel);
        const int document = int(ReaderProfile::document);
        // The line holding only spaces separates paragraphs, while a single line break inside one
        // becomes a space: four text and blank lines give two paragraphs, and the break at the end
        // adds none.
        QTest::newRow("carriage-return paragraphs")
            << novel << u"第一段\r\n  \r\n第二段上\r\n第二段下\r\n"_qs
            << QStringList{u"第一段"_qs, u"第二段上 第二段下"_qs};
        QTest::newRow("empty novel chapter reads as its title") << novel << QString() << QStringList{u"标题"_qs};
        // The ideographic space U+3000 is blank as well, so nothing readable is left and the title
        // steps in.
        QTest::newRow("blank novel chapter reads as its title")
            << novel << u" \n\u3000\n"_qs << QStringList{u"标题"_qs};
        // The document is not empty, so the title does not step in; it has nothing to read, and
        // the list still holds one paragraph, an empty one.
        QTest::newRow("image and divider give one empty paragraph")
            << document << u"![](a.png)\n\n---"_qs << QStringList{QString()};
        QTest::newRow("image alt text is not read") << document << u"![封面](a.png)\n\n正文"_qs << QStringList{u"正文"_qs};
        QTest::newRow("ordered item numbered 3") << document << u"3. 第三项"_qs << QStringList{u"3. 第三项"_qs};
        // An item numbered 0 loses its number, whereas the 3 in the row above is kept as part of
        // the text.
        QTest::newRow("ordered item numbered 0") << document << u"0. 零项"_qs << QStringList{u"零项"_qs};
        QTest::newRow("empty document reads as its title") << document << QString() << QStringList{u"标题"_qs};
    }
    void resolvesChapterParagraphs() {
        QFETCH(int, profile);
        QFETCH(QString, content);
        QFETCH(QStringList, paragraphs);
        const ReaderResolvedChapterContent resolved =
            resolveReaderChapterContent(chapterOf(u"c1"_qs, u"标题"_qs, content), ReaderProfile(profile));
        QCOMPARE(resolved.paragraphs, paragraphs);
        // The source text is the paragraphs joined by a blank line, so each paragraph after the
        // first starts two characters after the end of the one before.
        QCOMPARE(resolved.sourceText, paragraphs.join(u"\n\n"_qs));
    }

    void documentKeepsEveryBlock() {
        const ReaderResolvedChapterContent withPicture = resolveReaderChapterContent(
            chapterOf(u"c1"_qs, u"标题"_qs, u"![](a.png)\n\n---"_qs), ReaderProfile::document);
        // Both blocks survive although the same content reads as a single empty paragraph, so
        // blocks and paragraphs must not be paired by index.
        QCOMPARE(withPicture.blocks.size(), 2);
        QCOMPARE(withPicture.blocks[0].type, ReaderDocumentBlockType::image);
        QCOMPARE(withPicture.blocks[0].url, u"a.png"_qs);
        QCOMPARE(withPicture.blocks[1].type, ReaderDocumentBlockType::divider);

        const ReaderResolvedChapterContent empty =
            resolveReaderChapterContent(chapterOf(u"c1"_qs, u"标题"_qs, QString()), ReaderProfile::document);
        // The title that stands in for missing text also becomes a paragraph block, so the display
        // has something to show.
        QCOMPARE(empty.blocks.size(), 1);
        QCOMPARE(empty.blocks[0].type, ReaderDocumentBlockType::paragraph);
        QCOMPARE(empty.blocks[0].text, u"标题"_qs);

        const ReaderResolvedChapterContent novel =
            resolveReaderChapterContent(chapterOf(u"c1"_qs, u"标题"_qs, u"正文"_qs), ReaderProfile::novel);
        // Novels are shown from their paragraphs, and their block list stays empty.
        QVERIFY(novel.blocks.isEmpty());
    }

    void findsTheInitialChapter() {
        ReaderBookSnapshot book = ReaderBookSnapshot::empty(u"w1"_qs);
        // The index is 0 even when the book has no chapters, so a caller has to check for chapters
        // before using it. An unknown id gives 0 as well.
        QCOMPARE(book.initialChapterIndex(), 0);
        book.chapters = {chapterOf(u"a"_qs, u"A"_qs, {}), chapterOf(u"b"_qs, u"B"_qs, {})};
        book.initialChapterId = u"missing"_qs;
        QCOMPARE(book.initialChapterIndex(), 0);
        book.initialChapterId = u"b"_qs;
        QCOMPARE(book.initialChapterIndex(), 1);
    }

    void withChapterContentChangesOnlyItsChapter() {
        ReaderBookSnapshot book = ReaderBookSnapshot::empty(u"w1"_qs);
        book.title = u"书"_qs;
        book.sourceLabel = u"来源"_qs;
        book.chapters = {chapterOf(u"a"_qs, u"A"_qs, {}), chapterOf(u"b"_qs, u"B"_qs, {})};
        // Returns a changed copy; the last check of this test makes sure the original book still
        // has its chapter unloaded.
        const ReaderBookSnapshot loaded = book.withChapterContent(u"b"_qs, u"正文"_qs);
        QCOMPARE(loaded.chapters[0], book.chapters[0]);
        QCOMPARE(loaded.chapters[1].content, u"正文"_qs);
        QVERIFY(loaded.chapters[1].contentLoaded);
        // Taking over only the one chapter and comparing whole books catches a change to any other
        // compared field, such as the title or the source label.
        ReaderBookSnapshot expected = book;
        expected.chapters[1] = loaded.chapters[1];
        QCOMPARE(loaded, expected);
        QVERIFY(!book.chapters[1].contentLoaded);
    }

    void emptyBookAndProfiles() {
        const ReaderBookSnapshot book = ReaderBookSnapshot::empty(u"w1"_qs);
        QCOMPARE(book.workId, u"w1"_qs);
        QVERIFY(book.title.isEmpty() && book.chapters.empty() && book.initialChapterId.isEmpty());
        QCOMPARE(book.profile, ReaderProfile::novel);
        QCOMPARE(book.accessMode, ReaderAccessMode::authoring);
        QVERIFY(!book.commentTarget && !book.isCollected && !book.isAuthorFollowed && book.favoriteCount == 0);

        QCOMPARE(readerProfileForGenre(u"ebook"_qs), ReaderProfile::document);
        QCOMPARE(readerProfileForGenre(u"article"_qs), ReaderProfile::document);
        QCOMPARE(readerProfileForGenre(u"medium-short"_qs), ReaderProfile::novel);
        // A missing genre falls back to novel rather than being an error.
        QCOMPARE(readerProfileForGenre(QString()), ReaderProfile::novel);
    }

    void displayTitleFallsBackToTitle() {
        ReaderChapterSnapshot chapter = chapterOf(u"a"_qs, u" 原题 "_qs, {});
        QCOMPARE(readerDisplayChapterTitle(chapter), u" 原题 "_qs);
        // A display title of spaces counts as missing. The plain title then comes back with its
        // own spaces, while a display title that is used is trimmed, as the last case shows.
        chapter.displayTitle = u"  "_qs;
        QCOMPARE(readerDisplayChapterTitle(chapter), u" 原题 "_qs);
        chapter.displayTitle = u" 第1章 原题 "_qs;
        QCOMPARE(readerDisplayChapterTitle(chapter), u"第1章 原题"_qs);
    }
};

QUILLORY_TEST_CLASS(ReaderBookTest)
#include "reader_book_test.moc"
