/*
 * Runs AtomicFileBatch against real temporary folders and checks its two outcomes: every file in
 * place after one sync of the file system, or no file of the batch left behind. Two of the tests
 * hand the batch a set of operations that counts each step by name and can throw at a chosen call;
 * the third lets a name already taken on disk cause the failure. The order is the same in each:
 * prepare the folder and the failure, start the batch, wait on its future, then read the counters
 * and the folder. A failure reaches the test as an exception thrown again by waitForFinished.
 */
#include "test_registry.h"

#include "core/atomic_file_batch.h"
#include "core/file_operations.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>

using namespace quillory;

namespace atomic_file_batch_test {

// The real operations, counting each step, with the n-th call of one step
// failing; safe from several threads.
class CountingFileOperations final : public files::PosixFileOperations {
public:
    // Call it before the batch starts. It holds one failure at a time, so a second call replaces
    // the first. Occurrences count from 1, and calls made before this one count too.
    void failOn(const QString& step, int occurrence) {
        const QMutexLocker lock(&mutex_);
        failing_ = step;
        occurrence_ = occurrence;
    }
    // A step that never ran reads as 0, the default of QHash::value. The call that was made to
    // fail is included, because check counts before it throws.
    int calls(const QString& step) {
        const QMutexLocker lock(&mutex_);
        return calls_.value(step);
    }
    QStringList syncedFolders() {
        const QMutexLocker lock(&mutex_);
        return synced_;
    }
    // Files at their own names when the file system was synced.
    QStringList namedAtFileSystemSync() {
        const QMutexLocker lock(&mutex_);
        return namedAtSync_;
    }

    // Like the other overrides, this checks before it calls the real operation, so a step chosen
    // to fail throws without having touched the disk.
    Handle createFile(const QString& path) override {
        check(QStringLiteral("create"), path);
        return PosixFileOperations::createFile(path);
    }
    void writeFile(const Handle& handle, QByteArrayView bytes) override {
        check(QStringLiteral("write"), handle.path);
        PosixFileOperations::writeFile(handle, bytes);
    }
    void flushFile(const Handle& handle) override {
        check(QStringLiteral("flush"), handle.path);
        PosixFileOperations::flushFile(handle);
    }
    void renameFile(const QString& from, const QString& to) override {
        check(QStringLiteral("rename"), from);
        PosixFileOperations::renameFile(from, to);
    }
    void syncFolder(const QString& path) override {
        check(QStringLiteral("fsync"), path);
        {
            // Taken only after check has returned: check locks the same mutex, which is not
            // recursive. The inner block releases it again before the real sync, so other threads
            // need not wait for the disk. A sync that was made to fail is not recorded.
            const QMutexLocker lock(&mutex_);
            synced_.append(path);
        }
        PosixFileOperations::syncFolder(path);
    }

    Handle openFileSystem(const QString& folder) override {
        // Opening and syncing share one step name. With one of each in a batch, failOn("syncfs",
        // 1) hits the opening and failOn("syncfs", 2) the sync itself.
        check(QStringLiteral("syncfs"), folder);
        return PosixFileOperations::openFileSystem(folder);
    }
    void syncFileSystem(const Handle& handle) override {
        check(QStringLiteral("syncfs"), handle.path);
        {
            const QMutexLocker lock(&mutex_);
            // Listed before the real sync runs, so it shows the names as they stood when the sync
            // was asked for. Hidden files and names without the .md ending are left out.
            namedAtSync_ = QDir(handle.path).entryList({QStringLiteral("*.md")}, QDir::Files);
        }
        PosixFileOperations::syncFileSystem(handle);
    }

private:
    void check(const QString& step, const QString& path) {
        const QMutexLocker lock(&mutex_);
        // The count goes up for every step, failing or not, because the increment comes first in
        // the condition. After failOn("write", 17), sixteen writes pass, the 17th throws EIO and
        // an 18th would pass again. The initial occurrence_ of 0 never matches, since the first
        // count is 1.
        if (++calls_[step] == occurrence_ && step == failing_) {
            throw files::FileOperationError(step, path, EIO);
        }
    }

    QMutex mutex_;
    QString failing_;
    int occurrence_ = 0;
    QHash<QString, int> calls_;
    QStringList synced_;
    // The marker makes a batch that never synced differ from one that synced while no file had its
    // name; an empty start would let both pass.
    QStringList namedAtSync_{QStringLiteral("never synced")};
};

// Gives 0.md, 1.md and so on, each with its own text, such as "text 7" for 7.md. The index is
// captured by value because the batch may ask for the bytes after the loop has ended.
std::vector<files::AtomicFileBatch::NewFile> batchOf(const QString& folder, int count) {
    std::vector<files::AtomicFileBatch::NewFile> files;
    for (int index = 0; index < count; ++index) {
        const QString path = folder + QStringLiteral("/%1.md").arg(index);
        files.push_back({path, [index] { return QByteArray("text ") + QByteArray::number(index); }});
    }
    return files;
}

// Includes hidden files, so a leftover temporary file with a leading dot would show up as well.
QStringList batchEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace atomic_file_batch_test

using namespace atomic_file_batch_test;

class AtomicFileBatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFileIsInPlaceAfterOneSyncOfItsFileSystem_data() {
        // Threads of the pool the batch runs on; none: its own.
        QTest::addColumn<int>("threads");
        QTest::newRow("the batch's pool") << 0;
        QTest::newRow("one thread") << 1;
        QTest::newRow("three threads") << 3;
        QTest::newRow("more threads than files") << 64;
    }
    void everyFileIsInPlaceAfterOneSyncOfItsFileSystem() {
        QFETCH(int, threads);
        QTemporaryDir dir;
        auto operations = std::make_shared<CountingFileOperations>();
        std::atomic<int> written{0};
        QThreadPool pool;
        // QThreadPool needs at least one thread to run anything; in the row with 0 the batch gets
        // a null pointer and this pool stays unused.
        pool.setMaxThreadCount(std::max(threads, 1));
        // The batch object is a temporary that is gone after this statement, so the future alone
        // stands for the work still running. The callback writes to a local counter, which is why
        // the test waits before it goes on.
        QFuture<void> writing = files::AtomicFileBatch(operations, threads > 0 ? &pool : nullptr)
                                    .write(batchOf(dir.path(), 40), {dir.path() + QStringLiteral("/..")},
                                           [&written] { ++written; });
        writing.waitForFinished();
        QCOMPARE(written.load(), 40);
        QCOMPARE(batchEntries(dir.path()).size(), 40);
        for (int index = 0; index < 40; ++index) {
            // Comparing each file with its own number also catches texts that ended up under
            // another file's name.
            QFile file(dir.filePath(QStringLiteral("%1.md").arg(index)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("text ") + QByteArray::number(index));
        }
        // No flush per file: one sync of the file system, opened before the
        // first write and synced while no file had its name yet.
        QCOMPARE(operations->calls(QStringLiteral("flush")), 0);
        // One call opened the file system and one synced it; both are counted under the same name.
        QCOMPARE(operations->calls(QStringLiteral("syncfs")), 2);
        QCOMPARE(operations->namedAtFileSystemSync(), QStringList{});
        // The files' folder once, then the extra one.
        QCOMPARE(operations->syncedFolders(), (QStringList{dir.path(), dir.path() + QStringLiteral("/..")}));
    }

    void aFailedStepLeavesNoFileOfTheBatch_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("occurrence");
        QTest::addRow("first create") << QStringLiteral("create") << 1;
        QTest::addRow("a middle write") << QStringLiteral("write") << 17;
        QTest::addRow("opening the file system") << QStringLiteral("syncfs") << 1;
        QTest::addRow("the file-system sync") << QStringLiteral("syncfs") << 2;
        // Eleven renames are let through before this one fails, so files already at their final
        // names must be removed again too.
        QTest::addRow("a rename") << QStringLiteral("rename") << 12;
        QTest::addRow("the folder sync") << QStringLiteral("fsync") << 1;
    }
    void aFailedStepLeavesNoFileOfTheBatch() {
        QFETCH(QString, step);
        QFETCH(int, occurrence);
        QTemporaryDir dir;
        // Stands in the folder before the batch and has the same ending as its files, so a cleanup
        // that went by folder or ending would delete it.
        QFile other(dir.filePath(QStringLiteral("other.md")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("kept");
        other.close();
        auto operations = std::make_shared<CountingFileOperations>();
        operations->failOn(step, occurrence);
        QFuture<void> writing = files::AtomicFileBatch(operations).write(batchOf(dir.path(), 30));
        bool failed = false;
        try {
            writing.waitForFinished();
        } catch (const files::FileOperationError& error) {
            // Comparing the step makes sure the first failure is what arrives, not a later one
            // from cleaning up.
            failed = error.operation() == step;
        }
        QVERIFY(failed);
        QCOMPARE(batchEntries(dir.path()), QStringList{QStringLiteral("other.md")});
    }

    // 3.md lies in the middle of the batch's names 0.md to 5.md. The batch has to fail with EEXIST
    // instead of replacing it, and to take back the other five.
    void aTakenPathFailsTheBatchAndKeepsItsFile() {
        QTemporaryDir dir;
        QFile taken(dir.filePath(QStringLiteral("3.md")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("someone's");
        taken.close();
        QFuture<void> writing =
            files::AtomicFileBatch(std::make_shared<files::PosixFileOperations>()).write(batchOf(dir.path(), 6));
        bool failed = false;
        try {
            writing.waitForFinished();
        } catch (const files::FileOperationError& error) {
            failed = error.errorNumber() == EEXIST;
        }
        QVERIFY(failed);
        QCOMPARE(batchEntries(dir.path()), QStringList{QStringLiteral("3.md")});
        // The name alone would not show an overwrite, so the bytes are read back too.
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("someone's"));
    }
};

QUILLORY_TEST_CLASS(AtomicFileBatchTest)
#include "atomic_file_batch_test.moc"
