/*
 * Workspace wires a database, an import file store, a materializer and the story repository onto
 * one folder, so that a test can run an import and then look at what it left behind. The file
 * store reaches the disk through FaultyFileOperations, where a test may arm a failure before it
 * starts the import. The text dumps are plain strings in a fixed order: taken before and after an
 * action, two equal dumps mean that the listed rows and files did not change. The chapter store
 * and the import share the same root, which lets the repository read what the import published.
 */
#pragma once
// A workspace root and a real database for the materializer's tests, with
// file operations that fail one chosen step, and a dump of every row and
// file that an import may touch.

#include "core/clock.h"
#include "core/file_operations.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "legacy_import_plans.h"
#include "task_runner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>

namespace quillory::test::legacy_workspace {

class FixedClock final : public Clock {
public:
    // Public and not const, so a test can move time forward between two calls; it stands still
    // otherwise.
    qint64 now = legacy_plans::kImportedAt;
    qint64 nowMs() const override { return now; }
};

// Real operations that throw at the n-th call of one named operation, once.
// Thread-safe: the file pool calls them from several threads.
class FaultyFileOperations : public files::PosixFileOperations {
public:
    // Arms one failure and forgets the previous one, count included. For example,
    // failAt("linkFile", 2) lets the first link through, throws at the second before it is made,
    // and lets the third through again.
    void failAt(const QString& operation, int occurrence) {
        const QMutexLocker lock(&mutex_);
        operation_ = operation;
        occurrence_ = occurrence;
        seen_ = 0;
        fired_ = false;
    }
    // The calls of the operation since failAt; occurrence 0 only counts them.
    int seen() {
        const QMutexLocker lock(&mutex_);
        return seen_;
    }
    // Runs on the pool thread before the first link of a publish.
    std::function<void()> beforeFirstLink;

    // Not counted as a step, so arming "exists" never fires.
    bool exists(const QString& path) override { return PosixFileOperations::exists(path); }
    void makeFolders(const QString& path) override {
        step(QStringLiteral("makeFolders"), path);
        PosixFileOperations::makeFolders(path);
    }
    Handle createFile(const QString& path) override {
        step(QStringLiteral("createFile"), path);
        return PosixFileOperations::createFile(path);
    }
    void writeFile(const Handle& handle, QByteArrayView bytes) override {
        step(QStringLiteral("writeFile"), handle.path);
        PosixFileOperations::writeFile(handle, bytes);
    }
    void flushFile(const Handle& handle) override {
        step(QStringLiteral("flushFile"), handle.path);
        PosixFileOperations::flushFile(handle);
    }
    void linkFile(const QString& from, const QString& to) override {
        // The hook is taken out of the member before it runs, so it runs once, and a link made
        // through this object inside the hook does not start it again. It runs ahead of step(),
        // outside the mutex, and therefore also when this very link is the one chosen to fail.
        if (beforeFirstLink) std::exchange(beforeFirstLink, {})();
        step(QStringLiteral("linkFile"), to);
        PosixFileOperations::linkFile(from, to);
    }
    void renameFile(const QString& from, const QString& to) override {
        step(QStringLiteral("renameFile"), to);
        PosixFileOperations::renameFile(from, to);
    }
    void syncFolder(const QString& path) override {
        step(QStringLiteral("syncFolder"), path);
        PosixFileOperations::syncFolder(path);
    }
    Handle openFileSystem(const QString& folder) override {
        step(QStringLiteral("openFileSystem"), folder);
        return PosixFileOperations::openFileSystem(folder);
    }
    void syncFileSystem(const Handle& handle) override {
        step(QStringLiteral("syncFileSystem"), handle.path);
        PosixFileOperations::syncFileSystem(handle);
    }
    void removeFile(const QString& path) override {
        step(QStringLiteral("removeFile"), path);
        PosixFileOperations::removeFile(path);
    }
    void removeFolderTree(const QString& path) override {
        step(QStringLiteral("removeFolderTree"), path);
        PosixFileOperations::removeFolderTree(path);
    }
    std::optional<QByteArray> readFile(const QString& path) override {
        step(QStringLiteral("readFile"), path);
        return PosixFileOperations::readFile(path);
    }

private:
    // Each override calls this before the real operation, so an injected failure leaves the disk
    // as it was before that operation.
    void step(const QString& operation, const QString& path) {
        const QMutexLocker lock(&mutex_);
        // The order of the tests matters: the count grows only for the armed operation, and only
        // until the failure has fired. After firing at occurrence 2, seen() therefore stays at 2.
        // With occurrence 0 the incremented count is at least 1 and never matches, which gives the
        // counting-only mode.
        if (fired_ || operation != operation_ || ++seen_ != occurrence_) return;
        fired_ = true;
        // The lock is still held here and is released as the exception unwinds.
        throw files::FileOperationError(QStringLiteral("injected"), path, EIO);
    }

    QMutex mutex_;
    QString operation_;
    int occurrence_ = 0;
    int seen_ = 0;
    bool fired_ = false;
};

struct Workspace {
    // With a folder given, the workspace works there instead of in its own temporary folder. A
    // second Workspace can thus open what an earlier one left, and the given folder is not deleted
    // at the end.
    explicit Workspace(const QString& folder = {}) : path(folder.isEmpty() ? dir.path() : folder) {}
    // Closes the database before any member is destroyed.
    ~Workspace() { db->close(); }

    // Members are built in the order of declaration and destroyed in reverse. The folder must come
    // first: path, root and the database are derived from it, and it may be removed only after
    // everything that uses it is gone.
    QTemporaryDir dir;
    QString path;
    QString root = path + QStringLiteral("/nouvra_workspace");
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(path + u'/' + database::AppDatabase::fileName());
    std::shared_ptr<FaultyFileOperations> operations = std::make_shared<FaultyFileOperations>();
    // The lambda reads root at the time of the call, through this, so a changed root reaches the
    // store at its next call.
    std::shared_ptr<migration::LegacyImportFileStoreIo> files =
        std::make_shared<migration::LegacyImportFileStoreIo>([this] { return root; }, operations);
    FixedClock clock;
    migration::LegacyImportMaterializer materializer{db, files, clock,
                                                     migration::LegacyImportMaterializer::kLocalReceiptKey};
    std::shared_ptr<story::ChapterDocumentFileStore> chapterFiles =
        std::make_shared<story::ChapterDocumentFileStore>([this] { return root; });
    story::StoryRepository repository{db, chapterFiles};

    // The absolute path of a chapter file, built with the import's own naming so that tests do not
    // repeat the layout.
    QString canonical(const QString& workId, const QString& chapterId) const {
        return root + u'/' + migration::LegacyImportFileStoreIo::relativePathOf(workId, chapterId);
    }
    // Creates missing parent folders and replaces an existing file. A failure ends the whole test
    // process, since a test on a half-written fixture would prove nothing.
    void writeFile(const QString& path, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write a fixture file");
    }
    // A file that cannot be opened gives empty bytes, the same as an empty file.
    QByteArray readFile(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every row of the tables an import or a replacement touches.
    QString rows() {
        static const QStringList kTables = {
            QStringLiteral("story_works"),       QStringLiteral("story_chapters"),     QStringLiteral("story_blocks"),
            QStringLiteral("story_graphs"),      QStringLiteral("story_graph_nodes"), QStringLiteral("story_graph_edges"),
            QStringLiteral("app_settings_entries"), QStringLiteral("reader_annotations"),
        };
        QString dump;
        for (const QString& table : kTables) {
            // Sorting by the first column keeps the dump independent of the order in which rows
            // were stored.
            const database::SqlResult result =
                run(db->select(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 1")));
            dump += table + u'\n';
            for (const database::SqlRow& row : result.rows) {
                for (const database::SqlValue& value : row) {
                    // A row of the text w1, the integer 3 and a null becomes "w1|3|NULL|".
                    if (const auto* text = std::get_if<QString>(&value)) dump += *text;
                    else if (const auto* number = std::get_if<qint64>(&value)) dump += QString::number(*number);
                    else if (const auto* real = std::get_if<double>(&value)) dump += QString::number(*real);
                    else dump += QStringLiteral("NULL");
                    dump += u'|';
                }
                dump += u'\n';
            }
        }
        return dump;
    }
    // Every file under the root with its digest, hidden folders included.
    QStringList fileList() const {
        QStringList list;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            list.append(QDir(root).relativeFilePath(path) + u' ' +
                        QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex()));
        }
        // QDirIterator promises no order, so the list is sorted to make two of them comparable.
        list.sort();
        return list;
    }
    // The chapter files only, without the import's private folder.
    QStringList worksFiles() const {
        QStringList list = fileList();
        // An entry begins with its path relative to the root, so a prefix test is enough; the
        // slash keeps out a sibling such as "works2/".
        list.removeIf([](const QString& entry) { return !entry.startsWith(QStringLiteral("works/")); });
        return list;
    }
    QString state() { return rows() + fileList().join(u'\n'); }
    // Empty when no receipt has been stored under the local key, which tells a test that no import
    // was recorded.
    QString receiptFingerprint() {
        const auto row = run(db->selectFirst<database::AppSettingsEntry>(
            QStringLiteral("WHERE key = ?"), database::sqlArgs(migration::LegacyImportMaterializer::kLocalReceiptKey)));
        if (!row) return {};
        return migration::LegacyImportReceipt::fromJson(row->valueJson.toUtf8()).fingerprint;
    }
};

}  // namespace quillory::test::legacy_workspace
