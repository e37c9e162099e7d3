/*
 * Checks that importing chapters as a batch leaves the same rows, files and word totals as adding
 * them one at a time, and that a refused or broken import leaves nothing half done. A generated
 * book is sent down both roads, and each stored chapter is flattened to one string for comparison.
 * Rows come from the story repository and text from the files on disk, so the two are checked
 * together. The other tests cover a repeated preface, a work that takes a single body, and a file
 * operation that fails partway.
 */
#include "test_registry.h"

#include "workspace_fixture.h"

#include "features/story/domain/mixed_language_word_count.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using library::NouvraChapter;

namespace imported_chapters_test {

// A book of `count` chapters of different lengths, in both scripts.
QList<ImportedChapter> importedChaptersBook(int count) {
    // The content depends on the number alone, so two calls with the same count give equal books.
    QList<ImportedChapter> book;
    for (int number = 1; number <= count; ++number) {
        QString text = QStringLiteral("第%1章 山路\n").arg(number);
        // Body lines run from one to seven: chapter 1 gets two, chapter 6 gets seven and chapter 7
        // is back to one. Neighbouring chapters therefore differ in word count and hash, and a
        // mix-up between them would show.
        for (int line = 0; line < number % 7 + 1; ++line) text += QStringLiteral("灯火照着山路 lamp %1。\n").arg(line);
        book.append({QStringLiteral("第%1章").arg(number), text});
    }
    return book;
}

// What of a stored chapter must not depend on the road it came by.
QString importedChaptersRow(const database::StoryChapter& row, const QString& root) {
    // Ids and paths are left out, since they differ between the two works by nature, and the edit
    // time is reduced to whether it is set. A row without a content path opens no file and ends in
    // an empty text field.
    QFile file(root + u'/' + row.contentPath.value_or(QString()));
    file.open(QIODevice::ReadOnly);
    return QStringList{row.title,
                       QString::number(row.sortOrder),
                       row.kind,
                       row.status,
                       QString::number(row.wordCount),
                       row.contentFormat.value_or(QString()),
                       row.contentHash.value_or(QString()),
                       QString::number(row.revision),
                       row.lastEditedAt ? QStringLiteral("edited") : QStringLiteral("never"),
                       QString::fromUtf8(file.readAll())}
        .join(u'|');
}

}  // namespace imported_chapters_test

using namespace imported_chapters_test;

class WorkspaceImportedChaptersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBatchStoresWhatOneByOneStores() {
        WorkspaceSpace space;
        auto workspace = space.open();
        const QList<ImportedChapter> book = importedChaptersBook(50);
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("One by one");
        const library::NouvraWork single = run(workspace->createWork(draft));
        for (const ImportedChapter& chapter : book) {
            const NouvraChapter added = run(workspace->addChapter(chapter.title, single.id));
            // On this road the caller supplies the word count. The batch call is given just titles
            // and texts, so it has to arrive at the same number by itself for the rows to match.
            ChapterMarkdownSave save{.plainText = chapter.text,
                                     .wordCount = qint64(countMixedLanguageWords(chapter.text)),
                                     .workId = single.id};
            run(workspace->saveChapterMarkdownDocument(added.id, chapter.text, save));
        }
        draft.title = QStringLiteral("Batch");
        const library::NouvraWork batch = run(workspace->createWork(draft));
        QStringList progress;
        const std::function<void(int, int)> onProgress = [&progress](int done, int total) {
            progress << QStringLiteral("%1/%2").arg(done).arg(total);
        };
        const std::vector<NouvraChapter> added = run(workspace->addImportedChapters(batch.id, book, onProgress));

        QStringList expectedProgress;
        for (int done = 1; done <= 50; ++done) expectedProgress << QStringLiteral("%1/50").arg(done);
        // Exactly one report per chapter, counting up from 1/50 to 50/50. A report of 0/50 at the
        // start or a skipped step would fail.
        QCOMPARE(progress, expectedProgress);
        QCOMPARE(added.size(), 50u);
        QCOMPARE(added.front().title, QStringLiteral("第1章"));
        // Sort order starts at zero, so the fiftieth chapter has 49.
        QCOMPARE(added.back().sortOrder, 49);

        const std::vector<database::StoryChapter> one = run(space.story->listChapters(single.id));
        const std::vector<database::StoryChapter> many = run(space.story->listChapters(batch.id));
        // Must come before the loop: QCOMPARE leaves the test on a mismatch, which keeps the index
        // into many within bounds.
        QCOMPARE(many.size(), one.size());
        for (std::size_t index = 0; index < one.size(); ++index) {
            QCOMPARE(importedChaptersRow(many[index], space.root), importedChaptersRow(one[index], space.root));
        }
        const std::optional<library::NouvraWork> singleWork = run(workspace->getWork(single.id));
        const std::optional<library::NouvraWork> batchWork = run(workspace->getWork(batch.id));
        QCOMPARE(batchWork->wordCount, singleWork->wordCount);
        QCOMPARE(batchWork->chapterCount, 50);
        // Typed text is today's writing; imported text was written before.
        const QStringList words = space.bookedToday(u"word_count");
        // Both works hold the same text, yet one scope has words booked for today, and the next
        // check shows that it is the typed one.
        QCOMPARE(words.size(), 1);
        // The space after the id keeps s-1 from also matching an entry for s-10.
        QVERIFY(words.front().startsWith(single.id + u' '));
        const QStringList created = space.bookedToday(u"chapters_created");
        QCOMPARE(created.size(), 2);
        // Entries read "<scope> +<sum>", so the part after the first space is the sum. Both works
        // must have booked the same number of new chapters, whichever road they took.
        QCOMPARE(created.at(0).section(u' ', 1), created.at(1).section(u' ', 1));
    }

    void aPrefaceComesInAsThePrefaceOnce() {
        WorkspaceSpace space;
        auto workspace = space.open();
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("Prefaced");
        const library::NouvraWork work = run(workspace->createWork(draft));
        QList<ImportedChapter> book = importedChaptersBook(2);
        // The preface comes without a title; the name chapterKindPreface in the expected rows is
        // what the import puts in its place.
        book.prepend({QString(), QStringLiteral("写在前面"), library::NouvraChapterKind::Preface});
        run(workspace->addImportedChapters(work.id, book, {}));
        // A second preface would be refused: its text comes in as a chapter instead.
        run(workspace->addImportedChapters(work.id, book, {}));
        QStringList rows;
        for (const database::StoryChapter& row : run(space.story->listChapters(work.id))) {
            rows << row.kind + u' ' + row.title;
        }
        // The second import is appended after the first, with no matching of equal chapters: six
        // rows, of which the fourth is the repeated preface, now of kind chapter.
        QCOMPARE(rows, (QStringList{QStringLiteral("preface chapterKindPreface"), QStringLiteral("chapter 第1章"),
                                    QStringLiteral("chapter 第2章"), QStringLiteral("chapter chapterKindPreface"),
                                    QStringLiteral("chapter 第1章"), QStringLiteral("chapter 第2章")}));
    }

    void aSingleBodyWorkTakesNoSecondChapter() {
        WorkspaceSpace space;
        auto workspace = space.open();
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("Short");
        draft.genre = library::NouvraGenre::MediumShort;
        const library::NouvraWork work = run(workspace->createWork(draft));
        bool refused = false;
        try {
            run(workspace->addImportedChapters(work.id, importedChaptersBook(2), {}));
        } catch (const StateError&) {
            refused = true;
        }
        // The flag is checked outside the try block, so a call that wrongly succeeds fails here.
        // An exception other than StateError is not caught at all.
        QVERIFY(refused);
        // Rows and files are counted separately, so neither a stray row nor a stray file from the
        // refused batch could go unnoticed.
        QCOMPARE(run(workspace->listChapters(work.id)).size(), 1u);
        QCOMPARE(QDir(space.chaptersFolder(work.id)).entryList({QStringLiteral("*.md")}).size(), 1);
    }

    void aFailedFileLeavesNoRowAndNoFile() {
        WorkspaceSpace space;
        auto workspace = space.open();
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("Broken");
        const library::NouvraWork work = run(workspace->createWork(draft));
        // Renames made so far are added in, so that those from opening the space and creating the
        // work do not shift the target. With 2 earlier calls, the failing one would be the sixth,
        // the fourth counted from here.
        space.files->failOn(QStringLiteral("rename"), space.files->calls(QStringLiteral("rename")) + 4);
        bool failed = false;
        try {
            run(workspace->addImportedChapters(work.id, importedChaptersBook(6), {}));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(run(workspace->listChapters(work.id)).empty());
        // The count on the work is read apart from the chapter list, so a total raised before the
        // failure and never taken back would show here.
        QCOMPARE(run(workspace->getWork(work.id))->chapterCount, 0);
        QVERIFY(QDir(space.chaptersFolder(work.id)).entryList({QStringLiteral("*.md")}).isEmpty());
        QVERIFY(space.bookedToday(u"word_count").isEmpty());
    }
};

QUILLORY_TEST_CLASS(WorkspaceImportedChaptersTest)
#include "workspace_imported_chapters_test.moc"
