/*
 * Checks AtomicFileWriter on real files, and beside it the helpers that judge path segments and
 * folders. The writer tests first plant a neighbouring file, either a temporary name already in
 * use or a leftover backup, then call the writer and look at what the folder holds. The path tests
 * are tables of plain strings with the expected answer.
 */
#include "test_registry.h"

#include "core/atomic_file_writer.h"
#include "core/file_operations.h"
#include "core/path_guard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so compare only with
// texts that are not empty.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper alone: after a failed open the failure is recorded but the
// calling test runs on. The bytes are flushed when the QFile closes at the end.
void putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

class AtomicFileWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aTakenTemporaryNameIsLeftAlone() {
        QTemporaryDir dir;
        files::PosixFileOperations operations;
        // A fixed number instead of a changing one lets the test work out the temporary name the
        // writer will try first and occupy it.
        files::AtomicFileWriter writer(operations, [] { return qint64(1700000000000000); });
        const QString path = dir.filePath(QStringLiteral("deep/er/chapter.md"));
        QDir().mkpath(dir.filePath(QStringLiteral("deep/er")));
        const QString taken = files::AtomicFileWriter::temporaryPrefix(path) + QStringLiteral("1700000000000000");
        putFile(taken, "another writer's");

        writer.write(path, "mine");
        QCOMPARE(fileBytes(path), QByteArray("mine"));
        QCOMPARE(fileBytes(taken), QByteArray("another writer's"));
        // The chapter and the planted file; a third entry would be a temporary file left behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("deep/er"))).entryList(QDir::Files).size(), 2);
    }

    void backupRestoreAndRemoval() {
        QTemporaryDir dir;
        files::PosixFileOperations operations;
        files::AtomicFileWriter writer(operations);
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        const QString backup = files::AtomicFileWriter::backupPath(path);
        QCOMPARE(backup, path + QStringLiteral(".bak"));

        // With neither the file nor a backup there is nothing to restore, and reading gives an
        // empty optional, not an error.
        QVERIFY(!writer.restoreBackupIfMissing(path));
        QCOMPARE(writer.read(path), std::optional<QByteArray>());
        putFile(backup, "old");
        // The order matters: exists itself moves the backup into place, so the .bak file is gone
        // afterwards and the file holds "old".
        QVERIFY(writer.exists(path));
        QVERIFY(!QFile::exists(backup));
        putFile(backup, "older");
        // The file is present now, so the newer backup must not replace it: the text stays "old",
        // not "older".
        QVERIFY(!writer.restoreBackupIfMissing(path));
        QCOMPARE(writer.read(path), std::optional<QByteArray>("old"));

        // The backup has to go as well, or the next exists would bring the removed file back.
        // Removing a second time, with nothing left, must not throw.
        writer.remove(path);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(backup));
        writer.remove(path);
    }

    void pathGuard_data() {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<bool>("safe");
        QTest::newRow("uuid") << QStringLiteral("0f8c6a4e-1b7d-4c1e-9f43-2f1a8d7e9b10") << true;
        // Dots within a name are fine; only a segment that is exactly "." or ".." is refused.
        QTest::newRow("dotted") << QStringLiteral("c.restore.7") << true;
        QTest::newRow("chinese") << QStringLiteral("第一章") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
    }
    void pathGuard() {
        QFETCH(QString, segment);
        QFETCH(bool, safe);
        QCOMPARE(files::isSafePathSegment(segment), safe);
    }

    void insideFolder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("inside");
        QTest::newRow("child") << QStringLiteral("/w/a/b") << QStringLiteral("/w/a") << true;
        QTest::newRow("cleaned into it") << QStringLiteral("/w/a/x/../b") << QStringLiteral("/w/a/") << true;
        QTest::newRow("doubled slash") << QStringLiteral("/w/a//b") << QStringLiteral("/w/a") << true;
        // The root already ends in a slash. Adding another before comparing would give "//", which
        // "/w" does not start with.
        QTest::newRow("under the root") << QStringLiteral("/w") << QStringLiteral("/") << true;
        QTest::newRow("the folder itself") << QStringLiteral("/w/a") << QStringLiteral("/w/a") << false;
        QTest::newRow("the folder with a slash")
            << QStringLiteral("/w/a/") << QStringLiteral("/w/a") << false;
        // "/w/ab" begins with the text "/w/a", so a comparison that ignores the slash after the
        // folder would wrongly accept it.
        QTest::newRow("longer name") << QStringLiteral("/w/ab") << QStringLiteral("/w/a") << false;
        QTest::newRow("cleaned out of it") << QStringLiteral("/w/a/../b") << QStringLiteral("/w/a") << false;
        QTest::newRow("the root itself") << QStringLiteral("/") << QStringLiteral("/") << false;
    }
    void insideFolder() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(bool, inside);
        QCOMPARE(files::isInsideFolder(path, folder), inside);
        // This variant expects a folder that is already normalized, so the test does that first;
        // both must agree on every row.
        QCOMPARE(files::isInsideNormalizedFolder(path, files::normalizedPath(folder)), inside);
    }
};

QUILLORY_TEST_CLASS(AtomicFileWriterTest)

#include "atomic_file_writer_test.moc"
