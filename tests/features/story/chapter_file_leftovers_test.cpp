/*
 * Exercises how the chapter store clears temporary files left by interrupted writes, and how it
 * syncs the folders it creates. Tests build a workspace in a temporary folder, plant files whose
 * stamp and modification time look old or new, then run store calls and compare the folder
 * listing. A planted file counts as stale only when both times lie before the store was
 * constructed, so the order of planting and constructing decides the outcome. Two substitutes for
 * the real file operations give the sync and live-writer tests their view: one pauses a write
 * midway, the other records folder calls and can fail one sync.
 */
#include "test_registry.h"

#include "features/story/data/chapter_document_file_store.h"
#include "core/atomic_file_writer.h"
#include "core/file_operations.h"
#include "core/thread_pool_future.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quillory;
using namespace quillory::story;

namespace chapter_leftovers_test {

const QString kLeftoverWork = QStringLiteral("work-left");

// The system clock counts from the Unix epoch, as file modification times do, so a value from here
// can serve both as a name stamp and as a time for setModifiedMicros.
qint64 microsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Ten seconds before now: what a writer of an earlier run stamped.
qint64 earlierMicros() { return microsNow() - 10'000'000; }

// The prefix comes from the writer itself, so the planted names follow its naming even if that
// changes. Only the decimal stamp is added here, and the caller picks it to make the file look old
// or new.
QString temporaryOf(const QString& path, qint64 micros) {
    return files::AtomicFileWriter::temporaryPrefix(path) + QString::number(micros);
}

// Creates the parent folders first, so a test can plant a file in a work the store has never
// touched. The file gets the current time as its modification time; a test that needs another one
// calls setModifiedMicros afterwards.
void putLeftover(const QString& path, const QByteArray& bytes = "half a chapter") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Splits the value into whole seconds and remaining nanoseconds: 1'500'000 becomes 1 s and
// 500'000'000 ns. Access and modification time get the same stamp, and a symbolic link would be
// stamped itself rather than its target.
void setModifiedMicros(const QString& path, qint64 micros) {
    const timespec stamp{static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000) * 1000};
    const timespec times[2] = {stamp, stamp};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Hidden entries must be included or a name such as ".tmp-123" would drop out of the comparison
// unnoticed. Sorting by name lets the result be compared with a literal list.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// A throwaway workspace, deleted with its QTemporaryDir. The member dir has to stay declared
// before root, because root is initialised from it. The root folder itself does not exist until a
// test or the store creates it, which the sync tests depend on.
struct LeftoverWorkspace {
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));

    QString workFolder(const QString& work = kLeftoverWork) const { return root + QStringLiteral("/works/") + work; }
    QString chapters(const QString& work = kLeftoverWork) const { return workFolder(work) + QStringLiteral("/chapters"); }
    QString chapterFile(const QString& document, const QString& work = kLeftoverWork) const {
        return chapters(work) + u'/' + document + QStringLiteral(".md");
    }
};

// Real file operations that run a hook while a file is being written.
class PausingFileOperations : public files::PosixFileOperations {
public:
    std::function<void(const QString& temporary)> whileWriting;

    // Runs before the real flush, when the temporary file exists but has not yet taken the
    // chapter's name. The exchange empties the hook before calling it, so it fires once even if
    // another flush follows or the hook itself causes one.
    void flushFile(const Handle& handle) override {
        if (whileWriting) {
            std::exchange(whileWriting, {})(handle.path);
        }
        PosixFileOperations::flushFile(handle);
    }
};

// Real file operations that record the folders synced and can fail one sync.
class RecordingFileOperations : public files::PosixFileOperations {
public:
    // Both lists keep cleaned paths in call order, so tests can check the sequence as well as the
    // set of folders.
    QStringList synced;
    QStringList made;
    QString failSyncOf;

    void makeFolders(const QString& path) override {
        made.append(QDir::cleanPath(path));
        PosixFileOperations::makeFolders(path);
    }
    // A failing sync clears failSyncOf before it throws, so only the first attempt fails and a
    // retry of the same folder goes through. The failed folder is not entered in synced, which
    // therefore lists only syncs that were passed on to the real operation.
    void syncFolder(const QString& path) override {
        const QString folder = QDir::cleanPath(path);
        if (folder == failSyncOf) {
            failSyncOf.clear();
            throw files::FileOperationError(QStringLiteral("fsync"), path, EIO);
        }
        synced.append(folder);
        PosixFileOperations::syncFolder(path);
    }
};

}  // namespace chapter_leftovers_test

using namespace chapter_leftovers_test;

class ChapterFileLeftoversTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Reading a chapter lists nothing; the sweep of every work's chapter
    // folder, from a pool thread, clears what only a crashed write leaves.
    void staleTemporaryFilesGoWithTheSweepNotWithAReading() {
        LeftoverWorkspace w;
        const QString chapter = w.chapterFile(QStringLiteral("c1"));
        putLeftover(chapter, "the chapter");
        const qint64 earlier = earlierMicros();
        // These five lie directly in the chapters folder, which lets the expected listing be built
        // later by striking out their bare file names.
        const QStringList stale{
            temporaryOf(chapter, earlier),
            temporaryOf(chapter, earlier + 1),
            // A crash in the very first write of a chapter: no file beside it.
            temporaryOf(w.chapterFile(QStringLiteral("c2")), earlier),
            temporaryOf(w.chapters() + QStringLiteral("/c1.txt"), earlier),
            temporaryOf(w.chapters() + QStringLiteral("/c1.json"), earlier),
        };
        // Planting has to come before the store is constructed. A file modified after the store's
        // start would be taken for a live writer's and kept, however old the stamp in its name.
        for (const QString& path : stale) {
            putLeftover(path);
        }
        // Look alike, but not what the writer names its temporary files.
        const QStringList lookalikes{
            QStringLiteral("c1.md.tmp-"),
            QStringLiteral("c1.md.tmp-12ab"),
            QStringLiteral("c1.md.tmp-0123"),
            QStringLiteral("c1.md.tmp--5"),
            QStringLiteral("c1.md.tmp-123.part"),
            QStringLiteral("c1.md.tmp-99999999999999999999"),
            QStringLiteral(".tmp-123"),
            QStringLiteral("notes.tmp-123"),
            QStringLiteral("c1.md.TMP-123"),
            QStringLiteral("c1.md.bak"),
            QStringLiteral("notes.txt"),
        };
        for (const QString& name : lookalikes) {
            putLeftover(w.chapters() + u'/' + name);
        }
        // Matching names that are no regular file.
        QVERIFY(QDir().mkpath(temporaryOf(w.chapterFile(QStringLiteral("c3")), earlier)));
        // The link's name matches the pattern but it is not a regular file. Both the link and the
        // file it points to have to survive the sweep.
        putLeftover(w.dir.filePath(QStringLiteral("outside.txt")), "not ours");
        QVERIFY(QFile::link(w.dir.filePath(QStringLiteral("outside.txt")),
                            temporaryOf(w.chapterFile(QStringLiteral("c4")), earlier)));
        // Matching names outside a chapter folder, and in a folder not touched yet.
        const QString inWorkFolder = temporaryOf(w.workFolder() + QStringLiteral("/c1.md"), earlier);
        putLeftover(inWorkFolder);
        const QString otherWork = temporaryOf(w.chapterFile(QStringLiteral("c1"), QStringLiteral("work-other")), earlier);
        putLeftover(otherWork);
        // Taken after the last file is planted, this listing is the reference for two checks: the
        // reads must leave it unchanged, and the sweep may remove nothing from it but the stale
        // names.
        const QStringList before = namesIn(w.chapters());

        ChapterDocumentFileStore store([&w] { return w.root; });
        QCOMPARE(store.readChapterContent(QStringLiteral("c1"), kLeftoverWork),
                 std::optional<QString>(QStringLiteral("the chapter")));
        QVERIFY(!store.chapterExists(QStringLiteral("c9"), ChapterContentFormat::Markdown, kLeftoverWork));
        QCOMPARE(namesIn(w.chapters()), before);
        QVERIFY(QFile::exists(otherWork));

        QFuture<bool> sweeping = runOnThreadPool<bool>([&store] {
            store.sweepWriteLeftovers();
            return true;
        });
        // Waiting for the result keeps the store alive while the pool thread uses it by reference,
        // and makes sure the listings below are taken after the sweep has ended.
        QVERIFY(sweeping.result());

        QStringList expected = before;
        for (const QString& path : stale) {
            expected.removeOne(QFileInfo(path).fileName());
        }
        QCOMPARE(namesIn(w.chapters()), expected);
        QVERIFY(QFileInfo(temporaryOf(w.chapterFile(QStringLiteral("c3")), earlier)).isDir());
        QVERIFY(QFileInfo(temporaryOf(w.chapterFile(QStringLiteral("c4")), earlier)).isSymLink());
        QVERIFY(QFile::exists(w.dir.filePath(QStringLiteral("outside.txt"))));
        QVERIFY(QFile::exists(inWorkFolder));
        // The sweep reached a work that no earlier call on this store had named, while the
        // matching file directly in the work folder stayed because it is not in a chapters folder.
        QVERIFY(!QFile::exists(otherWork));

        // Swept folders are not listed again by a write.
        const QString later = temporaryOf(chapter, earlier + 2);
        putLeftover(later);
        store.writeChapterContent(QStringLiteral("c1"), QStringLiteral("again"), kLeftoverWork);
        QVERIFY(QFile::exists(later));
    }

    void staleTemporaryFilesGoFromAssetFolders() {
        LeftoverWorkspace w;
        const QString assets = w.workFolder() + QStringLiteral("/chapter_assets/chapter-1");
        const qint64 earlier = earlierMicros();
        const QString stale = temporaryOf(assets + QStringLiteral("/picture-1a2b.png"), earlier);
        const QString nested = temporaryOf(assets + QStringLiteral("/more/extra.bin"), earlier);
        putLeftover(stale);
        putLeftover(nested);
        putLeftover(assets + QStringLiteral("/picture-1a2b.png.tmp-x"));

        ChapterDocumentFileStore store([&w] { return w.root; });
        // Writing an asset clears the folder it writes into but does not descend: the stale file
        // beside the picture goes, the one under "more" stays. The name ending in "tmp-x" stays
        // too, since its stamp is not a number.
        const QString written =
            store.writeWorkAsset("png bytes", QStringLiteral("chapter_assets/chapter-1/picture-1a2b.png"), kLeftoverWork);
        QCOMPARE(namesIn(assets),
                 (QStringList{QStringLiteral("more"), QStringLiteral("picture-1a2b.png"),
                              QStringLiteral("picture-1a2b.png.tmp-x")}));
        QVERIFY(QFile::exists(nested));
        // Only a temporary of extra.bin exists, so the read finds nothing. Reading an asset still
        // clears that asset's folder, unlike reading a chapter, which leaves its folder as it was.
        QVERIFY(store.readWorkAsset(assets + QStringLiteral("/more/extra.bin"), kLeftoverWork) == std::nullopt);
        QVERIFY(!QFile::exists(nested));
        QCOMPARE(written, QDir::cleanPath(assets + QStringLiteral("/picture-1a2b.png")));
    }

    // Another writer, started after the store, is in the middle of a write
    // when the store first looks at the folder: its file stays and the write
    // completes.
    void aWriteUnderWayIsNeverRemoved() {
        LeftoverWorkspace w;
        putLeftover(w.chapterFile(QStringLiteral("c1")), "old text");
        ChapterDocumentFileStore store([&w] { return w.root; });

        PausingFileOperations operations;
        files::AtomicFileWriter liveWriter(operations);
        QString seenTemporary;
        QStringList namesAfterSweep;
        // The hook runs on this same thread inside liveWriter.write, so the store's call and the
        // listing both happen while the temporary file is on disk and the chapter still holds the
        // old text.
        operations.whileWriting = [&](const QString& temporary) {
            seenTemporary = temporary;
            QVERIFY(!store.chapterExists(QStringLiteral("c2"), ChapterContentFormat::Markdown, kLeftoverWork));
            namesAfterSweep = namesIn(w.chapters());
        };
        liveWriter.write(w.chapterFile(QStringLiteral("c1")), "new text");

        QVERIFY(!seenTemporary.isEmpty());
        QVERIFY2(namesAfterSweep.contains(QFileInfo(seenTemporary).fileName()), qPrintable(namesAfterSweep.join(u' ')));
        QCOMPARE(store.readChapterContent(QStringLiteral("c1"), kLeftoverWork),
                 std::optional<QString>(QStringLiteral("new text")));
        // The finished write leaves the chapter alone in its folder, with neither its temporary
        // file nor a backup beside it.
        QCOMPARE(namesIn(w.chapters()), QStringList{QStringLiteral("c1.md")});
    }

    // A stamp or a modification time from after the store's start may belong
    // to a live writer (another clock, another store): such files stay.
    void eitherSignOfALiveWriterKeepsTheFile() {
        LeftoverWorkspace w;
        const qint64 earlier = earlierMicros();
        const QString oldStampFreshFile = temporaryOf(w.chapterFile(QStringLiteral("a")), earlier);
        putLeftover(oldStampFreshFile);
        // One hour ahead, 3'600 s in microseconds, puts the modification time clearly after the
        // store's start while the name carries a stamp ten seconds old.
        setModifiedMicros(oldStampFreshFile, microsNow() + 3'600'000'000LL);
        ChapterDocumentFileStore store([&w] { return w.root; });
        // The opposite case: the stamp must be taken after the store is constructed to count as
        // newer than its start, and the modification time is then set back ten seconds.
        const QString freshStampOldFile = temporaryOf(w.chapterFile(QStringLiteral("b")), microsNow() + 1);
        putLeftover(freshStampOldFile);
        setModifiedMicros(freshStampOldFile, earlier);

        store.writeChapterContent(QStringLiteral("c"), QStringLiteral("text"), kLeftoverWork);
        QVERIFY(QFile::exists(oldStampFreshFile));
        QVERIFY(QFile::exists(freshStampOldFile));
    }

    void eachFolderIsClearedOncePerStore() {
        LeftoverWorkspace w;
        const qint64 earlier = earlierMicros();
        const QString first = temporaryOf(w.chapterFile(QStringLiteral("c1")), earlier);
        putLeftover(first);
        {
            ChapterDocumentFileStore store([&w] { return w.root; });
            store.writeChapterContent(QStringLiteral("c1"), QStringLiteral("one"), kLeftoverWork);
            QVERIFY(!QFile::exists(first));
            const QString later = temporaryOf(w.chapterFile(QStringLiteral("c1")), earlier + 5);
            putLeftover(later);
            // Without the older modification time this file would be kept for being fresh. With
            // both times old, the one reason left for it to survive is that this store has already
            // cleared the folder.
            setModifiedMicros(later, earlier);
            store.writeChapterContent(QStringLiteral("c1"), QStringLiteral("two"), kLeftoverWork);
            QVERIFY(QFile::exists(later));
        }
        // A new store starts with no folders marked as cleared, so its first write removes what
        // the previous store had passed over.
        ChapterDocumentFileStore next([&w] { return w.root; });
        next.writeChapterContent(QStringLiteral("c1"), QStringLiteral("three"), kLeftoverWork);
        QCOMPARE(namesIn(w.chapters()), QStringList{QStringLiteral("c1.md")});
    }

    void newFoldersAreSyncedInTheirParents() {
        LeftoverWorkspace w;
        // The test and the store share the recorder, so its lists can be read and emptied between
        // calls.
        auto operations = std::make_shared<RecordingFileOperations>();
        ChapterDocumentFileStore store([&w] { return w.root; }, operations);
        const QString top = QDir::cleanPath(w.dir.path());
        const QString works = QDir::cleanPath(w.root + QStringLiteral("/works"));
        const QString work = QDir::cleanPath(w.workFolder());
        const QString chapters = QDir::cleanPath(w.chapters());

        store.writeChapterContent(QStringLiteral("c1"), QStringLiteral("text"), kLeftoverWork);
        // Two calls create four folders: the first makes the root, the second makes works, the
        // work folder and chapters together. Their parents are synced from the outside in: the
        // temporary folder, the root, works, then the work folder.
        QCOMPARE(operations->made, (QStringList{QDir::cleanPath(w.root), chapters}));
        // The content's folder first, then the parent of every new folder.
        QCOMPARE(operations->synced, (QStringList{chapters, top, QDir::cleanPath(w.root), works, work}));

        operations->synced.clear();
        // The raw text goes into the chapters folder that already exists, so no parent needs a
        // sync and only the content's folder gets one.
        store.writeChapterContent(QStringLiteral("c1"), QStringLiteral("again"), kLeftoverWork,
                                  ChapterContentFormat::RawText);
        QCOMPARE(operations->synced, QStringList{chapters});

        operations->synced.clear();
        store.writeWorkAsset("bytes", QStringLiteral("chapter_assets/c1/p.png"), kLeftoverWork);
        const QString assets = work + QStringLiteral("/chapter_assets");
        // Two folders are new here, chapter_assets and c1 inside it. After the sync for the
        // content, their parents follow: the work folder, then chapter_assets.
        QCOMPARE(operations->synced, (QStringList{assets + QStringLiteral("/c1"), work, assets}));

        operations->synced.clear();
        // The chapter file merely serves as an existing source to copy. Since chapter_assets is
        // already there, only the folder for c2 is new, which gives one sync for the content and
        // one for chapter_assets as its parent.
        store.persistChapterAsset(QStringLiteral("c2"), w.chapterFile(QStringLiteral("c1")), kLeftoverWork);
        QCOMPARE(operations->synced.size(), 2);
        QCOMPARE(operations->synced.at(1), assets);
    }

    void theRootFolderIsSyncedWhenCreated() {
        LeftoverWorkspace w;
        auto operations = std::make_shared<RecordingFileOperations>();
        ChapterDocumentFileStore store([&w] { return w.root + QStringLiteral("/deeper"); }, operations);
        QCOMPARE(store.rootFolder(), QDir::cleanPath(w.root + QStringLiteral("/deeper")));
        // Asking for the root creates two levels without writing any content, so only the two
        // parents are synced. The second call finds the folders in place and syncs nothing.
        QCOMPARE(operations->synced, (QStringList{QDir::cleanPath(w.dir.path()), QDir::cleanPath(w.root)}));
        operations->synced.clear();
        store.rootFolder();
        QCOMPARE(operations->synced, QStringList{});
    }

    // A failed sync of a new folder's parent is reported and made up for by
    // the next write.
    void aFailedFolderSyncIsRepeated() {
        LeftoverWorkspace w;
        auto operations = std::make_shared<RecordingFileOperations>();
        ChapterDocumentFileStore store([&w] { return w.root; }, operations);
        const QString works = QDir::cleanPath(w.root + QStringLiteral("/works"));
        operations->failSyncOf = works;
        QVERIFY_THROWS_EXCEPTION(files::FileOperationError,
                                 store.writeChapterContent(QStringLiteral("c1"), QStringLiteral("text"), kLeftoverWork));
        // The content is in place before the parents are synced, so the chapter is readable
        // although the call threw. A caller must not take the exception to mean that the old text
        // is still there.
        QCOMPARE(store.readChapterContent(QStringLiteral("c1"), kLeftoverWork),
                 std::optional<QString>(QStringLiteral("text")));
        QVERIFY(!operations->synced.contains(works));

        operations->synced.clear();
        store.writeChapterContent(QStringLiteral("c1"), QStringLiteral("more"), kLeftoverWork);
        // The folders exist by now, yet the store still owes their syncs. It resumes at works,
        // where it failed, and goes on to the work folder; the two parents synced before the
        // failure are not repeated.
        QCOMPARE(operations->synced, (QStringList{QDir::cleanPath(w.chapters()), works, QDir::cleanPath(w.workFolder())}));
    }
};

QUILLORY_TEST_CLASS(ChapterFileLeftoversTest)

#include "chapter_file_leftovers_test.moc"
