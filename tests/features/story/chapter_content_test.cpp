/*
 * Exercises reading and saving chapter text through the story repository, where the text lives in
 * a file and its hash, word count and revision live in a database row. A save writes the file
 * first and the row second, so many tests stop between the two and check how a later read or save
 * brings them together. A lock per chapter puts the work on one chapter in order; calls that take
 * a guard run inside a lock already held, the others wait for it. Fault hooks, a trigger and a
 * settable clock in the workspace produce states that normal calls do not leave.
 */
#include "test_registry.h"

#include "story_metatypes.h"
#include "story_repository_fixture.h"
#include "story_test_helpers.h"

#include "data/database/database_error.h"
#include "features/story/data/chapter_content_location.h"
#include "features/story/data/chapter_document_errors.h"
#include "core/app_error.h"
#include "core/fnv_hash.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <stdexcept>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// The message with which a verified read refuses a source that does not match its row. It is
// compared in full, to tell this refusal from other state errors.
const QString kSourceChanged = QStringLiteral("Chapter source changed while preparing analysis.");

// The message of the StateError a task ends with; empty when it succeeded.
template <class T>
QString stateErrorOfTask(QCoro::Task<T> task) {
    // Catches StateError alone, so a database or file error still escapes and fails the test
    // instead of passing as empty text.
    try {
        run(std::move(task));
    } catch (const StateError& error) {
        return error.message();
    }
    return {};
}

// Holder `index` logs its entry, waits for the database once, and logs its end
// or fails when asked to.
QCoro::Task<int> holder(StoryWorkspace& space, QString chapterId, int index, bool fail, QStringList& log) {
    // The lambda is a coroutine and reaches its captures through the closure object, so the
    // closure must live until the coroutine ends.
    auto action = [&space, index, fail, &log](const ChapterSourceLockGuard& guard) -> QCoro::Task<int> {
        log << QStringLiteral("%1 in %2").arg(index).arg(guard.chapterId());
        // Suspends while the lock is held. Without a pause here each holder would run straight
        // through, and the log would look ordered even with no lock at all.
        co_await space.db->select(QStringLiteral("SELECT 1"));
        if (fail) {
            log << QStringLiteral("%1 throws").arg(index);
            throw std::runtime_error("holder failed");
        }
        log << QStringLiteral("%1 out").arg(index);
        co_return index;
    };
    // Awaiting here, instead of returning the task, keeps this frame alive and with it `action`
    // and the log reference it uses.
    co_return co_await space.repository.withChapterSourceLock(chapterId, action);
}

// Turns the outcome into a log line and swallows the expected failure, so threeHolders can go on
// to await the third holder after the second one throws.
QCoro::Task<void> logged(QCoro::Task<int> task, QStringList& log) {
    try {
        const int result = co_await task;
        log << QStringLiteral("result %1").arg(result);
    } catch (const std::runtime_error& error) {
        log << QStringLiteral("error %1").arg(QString::fromLatin1(error.what()));
    }
}

// Tasks start running when they are called, so all three have asked for the lock before the first
// co_await. That makes the call order the queue order under test.
QCoro::Task<void> threeHolders(StoryWorkspace& space, QString chapterId, QStringList& log) {
    QCoro::Task<void> first = logged(holder(space, chapterId, 1, false, log), log);
    QCoro::Task<void> second = logged(holder(space, chapterId, 2, true, log), log);
    QCoro::Task<void> third = logged(holder(space, chapterId, 3, false, log), log);
    co_await first;
    co_await second;
    co_await third;
}

// Logs success or failure by index. An application error ends here, which lets the saves behind
// the failing one be awaited normally.
QCoro::Task<void> loggedSave(StoryRepository& repository, QString chapterId, QString text, int index,
                             QStringList& log) {
    try {
        co_await repository.saveChapterMarkdown(chapterId, text);
        log << QStringLiteral("%1 saved").arg(index);
    } catch (const AppError&) {
        log << QStringLiteral("%1 failed").arg(index);
    }
}

// Starts three saves before awaiting one, in the same way as threeHolders. The texts differ so
// that the final file shows which save came last.
QCoro::Task<void> threeSaves(StoryRepository& repository, QString chapterId, QStringList& log) {
    QCoro::Task<void> first = loggedSave(repository, chapterId, QStringLiteral("first"), 1, log);
    QCoro::Task<void> second = loggedSave(repository, chapterId, QStringLiteral("second"), 2, log);
    QCoro::Task<void> third = loggedSave(repository, chapterId, QStringLiteral("third one"), 3, log);
    co_await first;
    co_await second;
    co_await third;
}

}  // namespace

// Tests that touch storage create their own StoryWorkspace, so ids, revisions and call counts
// start fresh in each of them.
class ChapterContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lockRunsHoldersInCallOrderPastAFailure() {
        StoryWorkspace space;
        QStringList log;
        QVERIFY(finishesWithin(threeHolders(space, QStringLiteral("c"), log)));
        // The entries of one holder are never mixed with another's. "result 1" also comes before
        // "2 in c", so a caller sees its outcome before the next holder enters, and the failure of
        // holder 2 does not block holder 3.
        QCOMPARE(log, (QStringList{"1 in c", "1 out", "result 1", "2 in c", "2 throws", "error holder failed",
                                   "3 in c", "3 out", "result 3"}));
        // Polls with the event loop running, since the lock may be let go a little after the last
        // task has finished.
        QTRY_VERIFY(!space.repository.chapterSourceLocks().isLocked(QStringLiteral("c")));
        // The chapter's entry is still counted after its lock is free; unlocked does not mean
        // forgotten.
        QCOMPARE(space.repository.chapterSourceLocks().chapterCount(), std::size_t(1));
    }

    void locksOfOtherChaptersDoNotWait() {
        StoryWorkspace space;
        Latch latch;
        QStringList log;
        auto holdA = [&](const ChapterSourceLockGuard&) -> QCoro::Task<void> {
            log << QStringLiteral("a in");
            // Keeps holder a inside its lock until the test releases the latch, so b has to finish
            // while a is still in.
            co_await latch.wait();
            log << QStringLiteral("a out");
        };
        auto runB = [&](const ChapterSourceLockGuard&) -> QCoro::Task<void> {
            log << QStringLiteral("b ran");
            co_return;
        };
        // The call already runs holdA up to the latch. The task is kept in a variable and finished
        // further down.
        QCoro::Task<void> a = space.repository.withChapterSourceLock(QStringLiteral("a"), holdA);
        QVERIFY(finishesWithin(space.repository.withChapterSourceLock(QStringLiteral("b"), runB)));
        QCOMPARE(log, (QStringList{"a in", "b ran"}));
        latch.release();
        QVERIFY(finishesWithin(std::move(a)));
        QCOMPARE(log.last(), QStringLiteral("a out"));
    }

    // Shows what happens when a holder calls the overload that takes an id: that call waits for a
    // lock which cannot be released until the call itself returns.
    void nestedLockWaitIsCaughtByTheWatchdog() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        // Wrong on purpose: asks for the lock it already holds.
        auto nested = [&](const ChapterSourceLockGuard&) -> QCoro::Task<void> {
            co_await space.repository.saveChapterMarkdown(id, QStringLiteral("text"));
        };
        QCoro::Task<void> stuck = space.repository.withChapterSourceLock(id, nested);
        // Both states are visible right after the call, because the nested save has already been
        // queued behind its own caller.
        QVERIFY(space.repository.chapterSourceLocks().isLocked(id));
        QVERIFY(space.repository.chapterSourceLocks().hasWaiters(id));
        // The time limit is what ends the test; the task itself cannot make progress. Code that
        // holds the lock must use the overloads that take the guard.
        QVERIFY(!finishesWithin(std::move(stuck), std::chrono::milliseconds(50)));
    }

    void guardedCallsRunInsideTheLock() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        auto review = [&](const ChapterSourceLockGuard& guard) -> QCoro::Task<void> {
            // Passing the guard says the lock is held, so neither call queues for it again. A new
            // chapter reads as empty text, which is why the result is just "more".
            const StoryChapterSourceSnapshot source = co_await space.repository.readVerifiedChapterSource(guard);
            co_await space.repository.saveChapterMarkdown(guard, source.markdown + QStringLiteral("more"));
        };
        QVERIFY(finishesWithin(space.repository.withChapterSourceLock(id, review)));
        QCOMPARE(run(space.repository.readChapterMarkdown(id)), QStringLiteral("more"));

        // A guard proves the lock of its own repository only.
        StoryWorkspace other;
        auto foreign = [&](const ChapterSourceLockGuard& guard) -> QCoro::Task<void> {
            co_await space.repository.saveChapterMarkdown(guard, QStringLiteral("x"));
        };
        // Chapter id and lock look right, but the guard comes from the other workspace's
        // repository. The save is refused with a StateError before it changes the text.
        QVERIFY_THROWS_EXCEPTION(StateError, finishesWithin(other.repository.withChapterSourceLock(id, foreign)));
        QCOMPARE(run(space.repository.readChapterMarkdown(id)), QStringLiteral("more"));
    }

    void guardedSaveJoinsTheCallersTransaction() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        // Committed with the caller's other writes.
        auto apply = [&](const ChapterSourceLockGuard& guard) -> QCoro::Task<void> {
            auto body = [&](database::Transaction& tx) -> QCoro::Task<void> {
                // With the transaction passed in, the row update becomes part of the caller's unit
                // of work and commits or rolls back with the summary written next.
                co_await space.repository.saveChapterMarkdown(guard, QStringLiteral("applied"), std::nullopt, &tx);
                const database::StoryChaptersCompanion summary{.summary = QStringLiteral("s")};
                co_await space.db->update(summary, QStringLiteral("id = ?"), database::sqlArgs(id), &tx);
            };
            co_await space.db->transaction(body);
        };
        QVERIFY(finishesWithin(space.repository.withChapterSourceLock(id, apply)));
        // One save moves the revision from 1 to 2; the plain summary update does not count as
        // another.
        QCOMPARE(space.chapter(id).revision, 2);
        QCOMPARE(space.chapter(id).summary, QStringLiteral("s"));

        // Rolled back with them: the file is ahead of the row until the next
        // read brings the row to it.
        auto failing = [&](const ChapterSourceLockGuard& guard) -> QCoro::Task<void> {
            auto body = [&](database::Transaction& tx) -> QCoro::Task<void> {
                co_await space.repository.saveChapterMarkdown(guard, QStringLiteral("rolled back"), std::nullopt, &tx);
                // Thrown after the save has returned, so both of its writes were done. The
                // rollback takes back the row, but a file is outside the database transaction.
                throw StateError(QStringLiteral("later step failed"));
            };
            co_await space.db->transaction(body);
        };
        QVERIFY_THROWS_EXCEPTION(StateError, finishesWithin(space.repository.withChapterSourceLock(id, failing)));
        QCOMPARE(space.chapter(id).revision, 2);
        QCOMPARE(space.chapter(id).contentHash, fnv::contentHash(u"applied"));
        QCOMPARE(fileBytes(space.chapterFile(kWork, id)), QByteArray("rolled back"));
        // The read hashes the file, finds the row behind it and updates the row. Rolled back text
        // therefore becomes the chapter's text unless something writes the file again.
        QCOMPARE(run(space.repository.readVerifiedChapterSource(id)).chapter.contentHash, fnv::contentHash(u"rolled back"));
    }

    // The state a kill between the file and the row leaves: the next read
    // brings the row and the work's totals to the file, once.
    void aRowBehindItsFileIsReconciledOnce() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("one two")));
        const database::StoryChapter saved = space.chapter(id);
        // Replaces the file without going through the repository, so the row still has the hash
        // and count of "one two".
        putFile(space.chapterFile(kWork, id), QByteArray("one two three four"));
        // Moves the clock so that the reconcile happens at a later time than the save.
        space.clock.now += 1000;

        const QString logLine = QStringLiteral("[story] chapter row reconciled chapterId=") + id;
        // QTest fails the test when an announced message does not arrive, so this line also
        // asserts that the reconcile is logged.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(logLine));
        QCOMPARE(run(space.repository.readChapterMarkdown(id)), QStringLiteral("one two three four"));
        const database::StoryChapter reconciled = space.chapter(id);
        QCOMPARE(reconciled.contentHash, fnv::contentHash(u"one two three four"));
        QCOMPARE(reconciled.wordCount, 4);
        // A reconcile counts as a change of the chapter, so holders of the old revision can notice
        // it.
        QCOMPARE(reconciled.revision, saved.revision + 1);
        QCOMPARE(space.work(kWork).wordCount, 4);
        // The verified read returns the row as reconciled, equal in all compared fields to the
        // stored one.
        QCOMPARE(run(space.repository.readVerifiedChapterSource(id)).chapter, reconciled);

        // Matching reads write nothing: one row read, and two for the verified one.
        const qint64 before = space.db->statementCount();
        QCOMPARE(run(space.repository.readChapterMarkdown(id)), QStringLiteral("one two three four"));
        run(space.repository.readVerifiedChapterSource(id));
        QCOMPARE(space.db->statementCount() - before, 3);
        QCOMPARE(space.chapter(id), reconciled);

        // A lock holder reconciles through its guard.
        putFile(space.chapterFile(kWork, id), QByteArray("five"));
        QTest::ignoreMessage(QtInfoMsg, qPrintable(logLine));
        QString verified;
        auto review = [&](const ChapterSourceLockGuard& guard) -> QCoro::Task<void> {
            const StoryChapterSourceSnapshot source = co_await space.repository.readVerifiedChapterSource(guard);
            verified = source.markdown;
        };
        QVERIFY(finishesWithin(space.repository.withChapterSourceLock(id, review)));
        QCOMPARE(verified, QStringLiteral("five"));
        // The work's total follows the chapter down as well as up: from 4 words to 1.
        QCOMPARE(space.work(kWork).wordCount, 1);
    }

    void sameTextIsNotWrittenAgain() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        space.clock.now = 10'000;
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("hello world")));
        const database::StoryChapter saved = space.chapter(id);
        QCOMPARE(saved.revision, 2);
        QCOMPARE(saved.contentHash, fnv::contentHash(u"hello world"));
        QCOMPARE(saved.wordCount, 2);
        QCOMPARE(saved.lastEditedAt, std::optional<qint64>(10'000));
        QCOMPARE(space.work(kWork).wordCount, 2);

        // Counts file creations, so the skipped save can be seen at the file level and not just in
        // the row.
        const int creates = space.operations->calls(QStringLiteral("create"));
        // A later time makes an unwanted write visible, as it would change the work's updatedAt
        // from 10'000.
        space.clock.now = 20'000;
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("hello world")));
        QCOMPARE(space.operations->calls(QStringLiteral("create")), creates);
        QCOMPARE(space.chapter(id), saved);
        QCOMPARE(space.work(kWork).updatedAt, 10'000);

        // The same Markdown with a plain text of another word count is written.
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("hello world"), QStringLiteral("hello big world")));
        const database::StoryChapter recounted = space.chapter(id);
        QCOMPARE(recounted.revision, 3);
        QCOMPARE(recounted.wordCount, 3);
        QCOMPARE(recounted.lastEditedAt, std::optional<qint64>(20'000));
        QCOMPARE(space.work(kWork).wordCount, 3);
    }

    // Row and text agree here, so hash and count would allow the save to be skipped. It must still
    // write, or the chapter would stay without its file.
    void sameTextIsWrittenWhenItsFileIsGone() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("keep me")));
        const QString path = space.chapterFile(kWork, id);
        QVERIFY(QFile::remove(path));
        // Makes sure no backup lies beside the removed file, so the text found afterwards comes
        // from the second save.
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("keep me")));
        QCOMPARE(fileBytes(path), QByteArray("keep me"));
        // Writing the lost file again is a full save: 1 at creation, 2 after the first save, 3
        // now.
        QCOMPARE(space.chapter(id).revision, 3);
    }

    void backToBackSavesCompleteInOrderPastAFailure() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        // The second save's file write fails.
        space.operations->failOn(QStringLiteral("create"), space.operations->calls(QStringLiteral("create")) + 2);
        QStringList log;
        QVERIFY(finishesWithin(threeSaves(space.repository, id, log)));
        QCOMPARE(log, (QStringList{"1 saved", "2 failed", "3 saved"}));
        const database::StoryChapter chapter = space.chapter(id);
        // The failed save adds no revision, so two successful ones take the chapter from 1 to 3.
        QCOMPARE(chapter.revision, 3);
        QCOMPARE(chapter.contentHash, fnv::contentHash(u"third one"));
        QCOMPARE(fileBytes(space.chapterFile(kWork, id)), QByteArray("third one"));
    }

    void failedRowUpdateIsRepairedByTheNextSave() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("old text")));
        const database::StoryChapter before = space.chapter(id);
        const database::StoryWork workBefore = space.work(kWork);

        // Aborts every update of a chapter row while file writes still work, which produces a
        // failure exactly between the two steps of a save.
        space.sql(QStringLiteral("CREATE TEMP TRIGGER refuse_chapter_update BEFORE UPDATE ON story_chapters "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        space.clock.now += 1000;
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError,
                                 run(space.repository.saveChapterMarkdown(id, QStringLiteral("new text"))));
        // The file holds the new text, the row and the work are as before.
        QCOMPARE(fileBytes(space.chapterFile(kWork, id)), QByteArray("new text"));
        QCOMPARE(space.chapter(id), before);
        // The work's totals stay unchanged along with the row, so the two do not drift apart when
        // one update is refused.
        QCOMPARE(space.work(kWork), workBefore);
        // The reconcile that the read attempts is refused too; the error reaches the reader.
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError, run(space.repository.readVerifiedChapterSource(id)));

        space.sql(QStringLiteral("DROP TRIGGER refuse_chapter_update"));
        // The file already holds this text, but the row still has the hash of "old text", so the
        // save is not skipped and the row catches up.
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("new text")));
        const database::StoryChapter repaired = space.chapter(id);
        QCOMPARE(repaired.contentHash, fnv::contentHash(u"new text"));
        // One step up from before: neither the refused save nor the refused reconcile left a
        // revision behind.
        QCOMPARE(repaired.revision, before.revision + 1);
        QCOMPARE(space.work(kWork).wordCount, 2);
        const StoryChapterSourceSnapshot source = run(space.repository.readVerifiedChapterSource(id));
        QCOMPARE(source.markdown, QStringLiteral("new text"));
        QCOMPARE(source.chapter, repaired);
    }

    void saveOfADeletedChapterFails() {
        StoryWorkspace space;
        space.createWork();
        // A real chapter stands beside the unknown id, so the last check can show that the failed
        // calls did not touch it.
        const QString id = space.addChapter(kWork);
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.saveChapterMarkdown(QStringLiteral("nope"), "x")));
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.readChapterMarkdown(QStringLiteral("nope"))));
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.readVerifiedChapterSource(QStringLiteral("nope"))));
        QCOMPARE(space.chapter(id).revision, 1);
    }

    void restoredDocumentIsReadAndTheFirstSaveRepointsTheRow() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        // A document stored under another name than the chapter's id, so a reader that built the
        // path from the id would find the wrong file.
        const QString restoredId = id + QStringLiteral(".restore.r1");
        space.store->writeChapterContent(restoredId, QStringLiteral("restored text"), kWork);
        // Path and hash are set together. With a stale hash the reads below would find a
        // difference and reconcile the row first.
        space.sql(QStringLiteral("UPDATE story_chapters SET content_path = ?, content_hash = ? WHERE id = ?"),
                  database::sqlArgs(QStringLiteral("works/w/chapters/") + restoredId + QStringLiteral(".md"),
                                    fnv::contentHash(u"restored text"), id));

        QCOMPARE(run(space.repository.readChapterMarkdown(id)), QStringLiteral("restored text"));
        QCOMPARE(run(space.repository.readVerifiedChapterSource(id)).markdown, QStringLiteral("restored text"));

        run(space.repository.saveChapterMarkdown(id, QStringLiteral("restored text, edited")));
        const database::StoryChapter chapter = space.chapter(id);
        // Saving writes to the file named after the chapter id and points the row there, away from
        // the restored name.
        QCOMPARE(chapter.contentPath, QStringLiteral("works/w/chapters/") + id + QStringLiteral(".md"));
        QCOMPARE(chapter.contentFormat, QStringLiteral("markdown"));
        QCOMPARE(run(space.repository.readChapterMarkdown(id)), QStringLiteral("restored text, edited"));
        // The restored file keeps its old content: the edit went to a new place and did not
        // overwrite it.
        QCOMPARE(fileBytes(space.chapterFile(kWork, restoredId)), QByteArray("restored text"));
    }

    // Covers the order of choice: a known stored format wins, then the path's extension in any
    // letter case, then Markdown. "markdown" with "c.txt" stays Markdown, while the unknown "docx"
    // with "c.Json" gives ParagraphJson.
    void formatResolution_data() {
        QTest::addColumn<std::optional<QString>>("contentFormat");
        QTest::addColumn<std::optional<QString>>("contentPath");
        QTest::addColumn<ChapterContentFormat>("format");
        using F = ChapterContentFormat;
        // Named with its full type, because a QTest row must supply exactly the column's type and
        // a bare nullopt is not one.
        const std::optional<QString> none;
        QTest::newRow("stored markdown") << std::optional<QString>("markdown") << std::optional<QString>("c.txt")
                                         << F::Markdown;
        QTest::newRow("stored rawtext") << std::optional<QString>("rawtext") << none << F::RawText;
        QTest::newRow("stored paragraph json")
            << std::optional<QString>("paragraph_json") << std::optional<QString>("c.md") << F::ParagraphJson;
        QTest::newRow("empty format, upper-case .TXT") << std::optional<QString>("")
                                                       << std::optional<QString>("works/w/chapters/c.TXT")
                                                       << F::RawText;
        QTest::newRow("unknown format, .Json") << std::optional<QString>("docx") << std::optional<QString>("c.Json")
                                               << F::ParagraphJson;
        QTest::newRow("no format, .md") << none << std::optional<QString>("c.md") << F::Markdown;
        QTest::newRow("no format, other extension") << none << std::optional<QString>("c.rtf") << F::Markdown;
        QTest::newRow("nothing recorded") << none << none << F::Markdown;
    }

    void formatResolution() {
        QFETCH(std::optional<QString>, contentFormat);
        QFETCH(std::optional<QString>, contentPath);
        QFETCH(ChapterContentFormat, format);
        database::StoryChapter chapter;
        chapter.id = QStringLiteral("c");
        chapter.contentFormat = contentFormat;
        chapter.contentPath = contentPath;
        QCOMPARE(resolveChapterContentFormatForMarkdownRead(chapter), format);
    }

    void rawTextAndParagraphJsonChapters_data() {
        QTest::addColumn<QString>("contentFormat");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<std::optional<QString>>("read");
        // Raw text comes back unchanged: the asterisks are not escaped and the \r\n is not
        // normalised.
        QTest::newRow("upper-case .TXT without a format")
            << "" << ".TXT" << std::optional<QString>("plain *text*\r\nline");
        // No value means the format has no Markdown reading, which is different from empty text.
        QTest::newRow("paragraph json") << "paragraph_json" << ".json" << std::optional<QString>();
    }

    void rawTextAndParagraphJsonChapters() {
        QFETCH(QString, contentFormat);
        QFETCH(QString, extension);
        QFETCH(std::optional<QString>, read);
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        // The file gets a lower-case extension while the row keeps ".TXT", so the read has to
        // reach it from a path written in another case.
        const QString fileExt = extension.toLower();
        putFile(space.chapterFile(kWork, id, fileExt), QByteArray("plain *text*\r\nline"));
        // Updates without a WHERE clause, which is enough because the workspace holds one chapter.
        space.sql(QStringLiteral("UPDATE story_chapters SET content_format = ?, content_path = ?, content_hash = ?"),
                  database::sqlArgs(contentFormat, QStringLiteral("works/w/chapters/") + id + extension,
                                    fnv::contentHash(u"plain *text*\r\nline")));
        QCOMPARE(run(space.repository.readChapterMarkdown(id)), read);
        const QString verified = stateErrorOfTask(space.repository.readVerifiedChapterSource(id));
        // The raw text matches the recorded hash and verifies. Paragraph JSON yields no text, so
        // the recorded hash of the file's bytes cannot be confirmed and the read is refused.
        QCOMPARE(verified, read ? QString() : kSourceChanged);

        // The first save moves the chapter onto its Markdown file.
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("now markdown")));
        QCOMPARE(space.chapter(id).contentFormat, QStringLiteral("markdown"));
        QCOMPARE(run(space.repository.readChapterMarkdown(id)), QStringLiteral("now markdown"));
        // Moving to Markdown leaves the former file in place.
        QVERIFY(QFile::exists(space.chapterFile(kWork, id, fileExt)));
    }

    // Counterpart of the refusal above: a chapter without readable text is checked as empty text,
    // and a new chapter's row has exactly that hash, so the read succeeds with empty Markdown.
    void paragraphJsonWithTheEmptyHashVerifies() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        space.sql(QStringLiteral("UPDATE story_chapters SET content_format = 'paragraph_json'"));
        const StoryChapterSourceSnapshot source = run(space.repository.readVerifiedChapterSource(id));
        QCOMPARE(source.markdown, QString());
    }

    void rowWithoutPathIsAlwaysWritten() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        space.sql(QStringLiteral("UPDATE story_chapters SET content_path = NULL, content_format = NULL"));
        // Hash and count equal the empty text's, but the row names no file.
        run(space.repository.saveChapterMarkdown(id, QString()));
        const database::StoryChapter chapter = space.chapter(id);
        QCOMPARE(chapter.revision, 2);
        QCOMPARE(chapter.contentPath, QStringLiteral("works/w/chapters/") + id + QStringLiteral(".md"));
        QCOMPARE(chapter.contentFormat, QStringLiteral("markdown"));
    }

    void verifiedReadFailures() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("one two")));
        QCOMPARE(run(space.repository.readVerifiedChapterSource(id)).chapter.revision, 2);

        // A save that commits between the two row reads (right after the
        // file read) and changes only the word count, so the hashes agree.
        space.operations->afterRead = [&](const QString&) {
            run(space.repository.saveChapterMarkdown(id, QStringLiteral("one two"), QStringLiteral("a b c d e")));
        };
        QCOMPARE(stateErrorOfTask(space.repository.readVerifiedChapterSource(id)), kSourceChanged);
        // An empty hook shows that it ran and was cleared, so the later reads of this test are not
        // disturbed by another save.
        QVERIFY(!space.operations->afterRead);
        const database::StoryChapter recounted = space.chapter(id);
        QCOMPARE(recounted.revision, 3);
        QCOMPARE(recounted.contentHash, fnv::contentHash(u"one two"));

        // A row without a hash takes the file's.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("[story] chapter row reconciled chapterId=") + id));
        // A hash of blanks is treated as missing. The read then fills it from the file instead of
        // reporting a changed source.
        space.sql(QStringLiteral("UPDATE story_chapters SET content_hash = '  '"));
        QCOMPARE(run(space.repository.readVerifiedChapterSource(id)).chapter.contentHash, fnv::contentHash(u"one two"));
    }

    void unreadableFileReachesTheReader() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        // The byte 0xff cannot occur in UTF-8. The space after it matters: a following "b" would
        // be read as another hex digit of the escape.
        putFile(space.chapterFile(kWork, id), QByteArray("bad \xff bytes"));
        // Undecodable bytes raise an error from both kinds of read. They must not pass as empty or
        // changed text, or a reconcile could write a wrong hash and count to the row.
        QVERIFY_THROWS_EXCEPTION(ChapterContentFileReadException, run(space.repository.readChapterMarkdown(id)));
        QVERIFY_THROWS_EXCEPTION(ChapterContentFileReadException,
                                 run(space.repository.readVerifiedChapterSource(id)));
    }
};

// Registers the class for the shared test runner; the generated moc code follows because the class
// is declared in this source file.
QUILLORY_TEST_CLASS(ChapterContentTest)
#include "chapter_content_test.moc"
