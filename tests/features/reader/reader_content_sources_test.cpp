/*
 * Runs the two reader content sources over a real database and real chapter files in a temporary
 * folder. A test creates a work and its chapters through ReaderWorkspace, builds a source on it
 * and checks the book snapshot that loadBook returns. StoryReaderContentSource reads the working
 * copy and loads text only for the requested chapter, while PublishedRevisionReaderContentSource
 * reads the units of one published revision. The run helper waits for each asynchronous call, so
 * the steps of a test happen strictly in order.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "data/database/app_database.h"
#include "data/database/sql_value.h"
#include "features/story/domain/chapter_title_formatter.h"
#include "features/reader/application/published_revision_reader_content_source.h"
#include "features/reader/application/story_reader_content_source.h"
#include "features/reader/domain/reader_copy.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/preferences/preference_store.h"
#include "scoped_language.h"
#include "task_runner.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

namespace readersourcestest {

// A workspace over a real database and chapter files in a temporary folder.
struct ReaderWorkspace {
    // The members below are already built when this body runs. The workspace is made here because
    // it also needs the statistics provider, which keeps its data in memory.
    ReaderWorkspace() {
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, files, std::move(statistics));
        // Lets the workspace's startup pruning end before a test writes chapters, so the two don't
        // overlap. The result is dropped: after 20 seconds the test goes on anyway.
        [[maybe_unused]] const bool pruned =
            QTest::qWaitFor([this] { return !workspace->startupPruneRunning(); }, 20000);
    }
    // The workspace is released before the database closes. Tests declare their sources after the
    // space, so those are destroyed earlier still.
    ~ReaderWorkspace() {
        workspace.reset();
        db->close();
    }

    QString createWork(library::NouvraGenre genre, bool numbered) {
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("雨夜");
        draft.genre = genre;
        draft.author = QStringLiteral("作者");
        const library::NouvraWork work = run(workspace->createWork(draft));
        story::WorkDraftMetadata metadata;
        // Numbering is switched per work. Title and genre are copied from the created work, so the
        // update carries the same values.
        metadata.autoChapterNumbering = numbered;
        metadata.chapterNumberStyle = QStringLiteral("chapter-arabic");
        metadata.primaryGenre = work.genre;
        metadata.title = work.title;
        run(workspace->updateWorkDraftMetadata(work.id, metadata));
        // Removes whatever chapters a new work starts with, so the first one a test adds has index
        // 0 and, if numbered, number 1.
        for (const library::NouvraChapter& chapter : run(workspace->listChapters(work.id))) {
            run(workspace->deleteChapter(chapter.id));
        }
        return work.id;
    }
    QString addChapter(const QString& workId, const QString& title, const QString& markdown,
                       library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter) {
        const library::NouvraChapter chapter = run(workspace->addChapter(title, workId, kind));
        // A null markdown means no document is saved at all; an empty but non-null string would
        // still be saved.
        if (!markdown.isNull()) run(workspace->saveChapterMarkdownDocument(chapter.id, markdown));
        return chapter.id;
    }
    // Leaves the chapter with no document file, only its history.
    void keepOnlySnapshot(const QString& chapterId, const QString& markdown) {
        QDirIterator entries(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            // Chapter files are recognised by a name that starts with the chapter id, below the
            // works folder, so the database file is left alone.
            if (path.contains(QStringLiteral("works/")) && entries.fileName().startsWith(chapterId)) {
                QVERIFY(QFile::remove(path));
            }
        }
        // Proves the document is gone before the snapshot is saved. Otherwise a later read could
        // succeed through the document and hide a broken fallback.
        QVERIFY(!run(workspace->getChapterMarkdownDocument(chapterId)));
        run(workspace->saveChapterSnapshot(chapterId, markdown, QStringLiteral("manual")));
        QCOMPARE(run(workspace->getLatestChapterSnapshotMarkdown(chapterId)), std::optional<QString>(markdown));
    }

    // Must stay the first member: the initialisers below take their paths from it, and being
    // destroyed last it removes the folder only after the database and file store are gone.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda keeps its own copy of the path, so it does not refer back to this object.
    std::shared_ptr<story::ChapterDocumentFileStore> files =
        std::make_shared<story::ChapterDocumentFileStore>([root = dir.filePath(QStringLiteral("works"))] { return root; });
    std::shared_ptr<story::StoryRepository> story = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
};

}  // namespace readersourcestest

using readersourcestest::ReaderWorkspace;

class ReaderContentSourcesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Points QStandardPaths at test locations, so a run does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Preface and appendix take no number and use none up: the chapters at index 1 and 2 are
    // numbered 1 and 2.
    void numbersOrdinaryChaptersOnly() {
        ReaderWorkspace space;
        const QString workId = space.createWork(library::NouvraGenre::LongNovel, true);
        const QString preface = space.addChapter(workId, u" 序 "_qs, u"序言"_qs, library::NouvraChapterKind::Preface);
        const QString first = space.addChapter(workId, u"启程"_qs, u"@张三 走了。"_qs);
        const QString second = space.addChapter(workId, u"  "_qs, u"第二章正文"_qs);
        const QString appendix = space.addChapter(workId, u"后记"_qs, u"后记正文"_qs, library::NouvraChapterKind::Appendix);

        StoryReaderContentSource source(space.workspace, u"zh"_qs);
        const ReaderBookSnapshot book = run(source.loadBook(first, workId));
        QCOMPARE(book.workId, workId);
        QCOMPARE(book.title, u"雨夜"_qs);
        QCOMPARE(book.accessMode, ReaderAccessMode::authoring);
        QCOMPARE(book.profile, ReaderProfile::novel);
        QCOMPARE(book.initialChapterId, first);
        QVERIFY(book.commentTarget);
        QCOMPARE(*book.commentTarget, ReaderCommentTarget::localWork(u"雨夜"_qs, workId));
        QVERIFY(!book.sourceLabel && !book.revisionLabel);

        QCOMPARE(book.chapters.size(), std::size_t(4));
        // Builds the expected label with the library's own function, so the test fixes which
        // number is used and not the wording around it.
        const auto label = [](int n) {
            return library::buildChapterNumberLabel(n, u"zh", library::ChapterNumberStyle::ChapterArabic);
        };
        QCOMPARE(book.chapters[0].id, preface);
        // Stored as the same title with a space on each side; display titles are trimmed for
        // special chapters too.
        QCOMPARE(book.chapters[0].displayTitle, u"序"_qs);
        QVERIFY(book.chapters[0].isSpecialChapter);
        QCOMPARE(book.chapters[1].displayTitle, label(1) + u" 启程"_qs);
        QVERIFY(!book.chapters[1].isSpecialChapter);
        // A blank title gives the label alone.
        QCOMPARE(book.chapters[2].id, second);
        QCOMPARE(book.chapters[2].displayTitle, label(2));
        QCOMPARE(book.chapters[3].id, appendix);
        QCOMPARE(book.chapters[3].displayTitle, u"后记"_qs);
        QVERIFY(book.chapters[3].isSpecialChapter);

        // Only the requested chapter is read, normalised for a novel.
        QCOMPARE(book.chapters[1].content, u"张三走了。"_qs);
        QVERIFY(book.chapters[1].contentLoaded);
        for (const std::size_t i : {0, 2, 3}) {
            QVERIFY(!book.chapters[i].contentLoaded);
            QVERIFY(book.chapters[i].content.isEmpty());
        }
        // A chapter left unloaded by loadBook is fetched later through this call.
        QCOMPARE(run(source.loadChapterContent(second, workId)), u"第二章正文"_qs);
    }

    void blankTitleNumberedThree() {
        ReaderWorkspace space;
        const QString workId = space.createWork(library::NouvraGenre::LongNovel, true);
        space.addChapter(workId, u"一"_qs, u"甲"_qs);
        space.addChapter(workId, u"二"_qs, u"乙"_qs);
        // Plain spaces around an ideographic space (U+3000) also count as blank, so only the label
        // for number 3 remains.
        const QString third = space.addChapter(workId, u" \u3000 "_qs, u"丙"_qs);
        StoryReaderContentSource source(space.workspace, u"en"_qs);
        const ReaderBookSnapshot book = run(source.loadBook(third, workId));
        QCOMPARE(book.chapters[2].displayTitle,
                 library::buildChapterNumberLabel(3, u"en", library::ChapterNumberStyle::ChapterArabic));
        // The display helper returns the prepared title when there is one.
        QCOMPARE(readerDisplayChapterTitle(book.chapters[2]), *book.chapters[2].displayTitle);
    }

    void withoutNumberingTitlesAreTrimmed() {
        ReaderWorkspace space;
        const QString workId = space.createWork(library::NouvraGenre::LongNovel, false);
        space.addChapter(workId, u"  启程 "_qs, u"甲"_qs);
        StoryReaderContentSource source(space.workspace, u"zh"_qs);
        // A null chapter id asks for no chapter in particular.
        const ReaderBookSnapshot book = run(source.loadBook(QString(), workId));
        QCOMPARE(book.chapters[0].displayTitle, u"启程"_qs);
        // Trimming touches the display title only; the stored title keeps its spaces.
        QCOMPARE(book.chapters[0].title, u"  启程 "_qs);
    }

    // The unknown id is kept as given while the index falls back to 0. Chapter 0 is still not
    // loaded, since loading goes by id.
    void unknownRequestedChapterLoadsNothing() {
        ReaderWorkspace space;
        const QString workId = space.createWork(library::NouvraGenre::LongNovel, false);
        space.addChapter(workId, u"一"_qs, u"甲"_qs);
        StoryReaderContentSource source(space.workspace, u"zh"_qs);
        const ReaderBookSnapshot book = run(source.loadBook(u"no-such-chapter"_qs, workId));
        QCOMPARE(book.initialChapterId, u"no-such-chapter"_qs);
        QCOMPARE(book.initialChapterIndex(), 0);
        QVERIFY(!book.chapters[0].contentLoaded);
    }

    void readsTheLatestSnapshotWhenTheDocumentIsGone() {
        ReaderWorkspace space;
        const QString workId = space.createWork(library::NouvraGenre::LongNovel, false);
        // The null markdown leaves the chapter without a document from the start.
        const QString chapterId = space.addChapter(workId, u"一"_qs, QString());
        space.keepOnlySnapshot(chapterId, u"# 旧稿\n\n@李四 来了"_qs);
        StoryReaderContentSource source(space.workspace, u"zh"_qs);
        const ReaderBookSnapshot book = run(source.loadBook(chapterId, workId));
        // The snapshot passes through the same clean-up as a document: the heading mark, the at
        // sign and the space after the name are gone, while the blank line stays.
        QCOMPARE(book.chapters[0].content, u"旧稿\n\n李四来了"_qs);
        QVERIFY(book.chapters[0].contentLoaded);
    }

    // An ebook gets the document profile, whose markdown reaches the reader unchanged from both
    // load calls.
    void documentWorkReturnsRawMarkdown() {
        ReaderWorkspace space;
        const QString workId = space.createWork(library::NouvraGenre::Ebook, false);
        const QString markdown = u"# 第一节\n\n- **要点**"_qs;
        const QString chapterId = space.addChapter(workId, u"一"_qs, markdown);
        StoryReaderContentSource source(space.workspace, u"zh"_qs);
        const ReaderBookSnapshot book = run(source.loadBook(chapterId, workId));
        QCOMPARE(book.profile, ReaderProfile::document);
        QCOMPARE(book.chapters[0].content, markdown);
        QCOMPARE(run(source.loadChapterContent(chapterId, workId)), markdown);
        // With the work gone a chapter still reads, as a novel.
        QCOMPARE(run(source.loadChapterContent(chapterId, u"gone"_qs)), u"第一节\n\n- 要点"_qs);
    }

    void missingWorkFails() {
        ReaderWorkspace space;
        StoryReaderContentSource source(space.workspace, u"zh"_qs);
        try {
            run(source.loadBook(QString(), u"missing-work"_qs));
            // Reached only if nothing was thrown.
            QFAIL("a missing work loaded");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), u"Work not found: missing-work"_qs);
        }
    }

    void publishedRevisionReadsItsUnits() {
        // Held for the whole test, because the source label is compared with a fixed English text
        // below.
        const test::ScopedLanguage english(u"en"_qs);
        ReaderWorkspace space;
        const QString workId = space.createWork(library::NouvraGenre::LongNovel, true);
        const QString first = space.addChapter(workId, u"启程"_qs, u"#雨夜 #客栈\n\n@张三 （低声）走吧"_qs);
        space.addChapter(workId, u"归来"_qs, u"第二章"_qs);
        const story::StoryPublishedRevisionBundle published =
            run(space.story->publications().createPublishedRevision(workId));
        const QString secondUnit = published.units[1].id;
        // Cuts the second unit's link to its chapter, so the source has to use the unit's own id
        // for it. The first unit keeps its link and so keeps the chapter id.
        run(space.db->execute(u"UPDATE story_published_units SET chapter_id = NULL WHERE id = ?"_qs,
                              database::sqlArgs(secondUnit)));

        PublishedRevisionReaderContentSource source(space.story, published.revision.id);
        const QString readerWorkId = u"published:"_qs + published.revision.id;
        const ReaderBookSnapshot book = run(source.loadBook(QString(), readerWorkId));
        QCOMPARE(book.workId, readerWorkId);
        QCOMPARE(book.title, published.revision.title);
        QCOMPARE(book.accessMode, ReaderAccessMode::publishedPreview);
        QCOMPARE(book.sourceLabel, ReaderCopy::publishedPreview());
        // The line above would pass in any language; the literal pins the English wording.
        QCOMPARE(book.sourceLabel, u"Published version"_qs);
        QCOMPARE(book.revisionLabel, ReaderCopy::revisionLabel(published.revision.revisionNumber));
        QVERIFY(!book.commentTarget);
        QCOMPARE(book.chapters.size(), std::size_t(2));
        QCOMPARE(book.chapters[0].id, first);
        // The two hashtags become words joined by a full-width comma. In the second paragraph the
        // at sign, the space and the brackets go, but the words inside the brackets stay.
        QCOMPARE(book.chapters[0].content, u"雨夜，客栈\n\n张三低声走吧"_qs);
        // No display title is prepared here, even though the work has numbering on.
        QVERIFY(!book.chapters[0].displayTitle);
        QCOMPARE(book.chapters[1].id, secondUnit);
        QVERIFY(book.chapters[1].contentLoaded && !book.chapters[1].isSpecialChapter);
        // No chapter requested: the first opens.
        QCOMPARE(book.initialChapterId, first);
        QCOMPARE(run(source.loadBook(secondUnit, readerWorkId)).initialChapterId, secondUnit);
        // Unlike the working copy source, an unknown chapter id is replaced by the first chapter.
        QCOMPARE(run(source.loadBook(u"unknown"_qs, readerWorkId)).initialChapterId, first);

        // Building a source for an unknown revision must not throw; the error belongs to the load,
        // the only call inside the check.
        PublishedRevisionReaderContentSource missing(space.story, u"no-revision"_qs);
        QVERIFY_THROWS_EXCEPTION(AppError, run(missing.loadBook(QString(), readerWorkId)));
    }
};

QUILLORY_TEST_CLASS(ReaderContentSourcesTest)
#include "reader_content_sources_test.moc"
