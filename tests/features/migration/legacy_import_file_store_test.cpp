/*
 * Runs the import's file store on a temporary folder and checks what is on disk after each call.
 * Staging writes the chapter drafts under a private folder named by the plan fingerprint and
 * returns a token; publish takes that token and puts the files at their canonical paths, noting
 * whether each was created or already there. Matching, rollback and removal work from that record,
 * so the tests hand it on unchanged or alter one field to see it refused. Failures are compared by
 * error code.
 */
#include "test_registry.h"

#include "core/file_operations.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;

namespace legacy_file_store_test {

// Also a folder name in the staging path. The same length in upper case is refused in
// checksTokensAndFingerprints.
const QString kFingerprint = QString(64, u'c');

// Member order matters: root is built from dir, and the store's callback reads root through this,
// so a Store has to stay where it was made.
struct Store {
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    LegacyImportFileStoreIo files{[this] { return root; }, std::make_shared<files::PosixFileOperations>()};

    QString canonical(const QString& relative) const { return root + u'/' + relative; }
    QString staging() const { return root + QStringLiteral("/.migration/legacy-import/") + kFingerprint + QStringLiteral("/staged"); }
    void write(const QString& path, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed QVERIFY leaves only this helper; the calling test is marked as failed but runs
        // on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

// Runs the task to its end and gives the outcome as text a QCOMPARE can show: the code of an
// AppError, or none when nothing was thrown. Any other exception passes through to the test.
template <class T>
QString storeCodeOf(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (const AppError& error) {
        return error.code();
    }
    return QStringLiteral("none");
}

LegacyImportChapterFileDraft draft(const QString& work, const QString& chapter, const QString& markdown) {
    return {work, chapter, markdown};
}

QStringList order(const QList<LegacyPublishedChapterFile>& files) {
    QStringList list;
    for (const LegacyPublishedChapterFile& file : files) {
        list.append(file.relativePath + (file.createdByPublish ? QStringLiteral(" created") : QStringLiteral(" adopted")));
    }
    return list;
}

}  // namespace legacy_file_store_test

using namespace legacy_file_store_test;

class LegacyImportFileStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stagesAndPublishesInTargetOrder();
    void adoptsAnIdenticalFileAndKeepsItOnRollback();
    void refusesAFileWithOtherContent();
    void refusesIdentifiers_data();
    void refusesIdentifiers();
    void replacesStaleLeftovers();
    void checksTokensAndFingerprints();
    void completedFiles_data();
    void completedFiles();
};

void LegacyImportFileStoreTest::stagesAndPublishesInTargetOrder() {
    Store store;
    // The drafts go in as w2/c1, w1/c2, w1/c1 and must come out by work, then chapter: w1/c1,
    // w1/c2, w2/c1.
    const LegacyPreparedImportFiles prepared = run(store.files.stage(
        {draft("w2", "c1", "two one"), draft("w1", "c2", "one two"), draft("w1", "c1", "one one")}, kFingerprint));
    QCOMPARE(prepared.stagingDirectory, store.staging());
    QCOMPARE(prepared.files.size(), 3);
    QCOMPARE(prepared.files[0].relativePath, QStringLiteral("works/w1/chapters/c1.md"));
    QCOMPARE(prepared.files[0].contentSha256, LegacyImportFileStoreIo::sha256Hex("one one"));
    QCOMPARE(store.read(store.staging() + QStringLiteral("/works/w2/chapters/c1.md")), QByteArray("two one"));
    const LegacyPublishedImportFiles published = run(store.files.publish(prepared, {QStringLiteral("key")}));
    QCOMPARE(order(published.files), QStringList({"works/w1/chapters/c1.md created", "works/w1/chapters/c2.md created",
                                                  "works/w2/chapters/c1.md created"}));
    QCOMPARE(store.read(store.canonical(QStringLiteral("works/w1/chapters/c2.md"))), QByteArray("one two"));
    QVERIFY(run(store.files.canonicalFilesMatch(published)));
    run(store.files.discardStage(prepared));
    QVERIFY(!QFileInfo::exists(store.staging()));
}

void LegacyImportFileStoreTest::adoptsAnIdenticalFileAndKeepsItOnRollback() {
    Store store;
    store.write(store.canonical(QStringLiteral("works/w/chapters/a.md")), "same");
    const LegacyPreparedImportFiles prepared =
        run(store.files.stage({draft("w", "a", "same"), draft("w", "b", "new")}, kFingerprint));
    const LegacyPublishedImportFiles published = run(store.files.publish(prepared, {QStringLiteral("key")}));
    QCOMPARE(order(published.files), QStringList({"works/w/chapters/a.md adopted", "works/w/chapters/b.md created"}));
    // Rollback takes back what publish created, b.md, and leaves a.md, which was there before this
    // import.
    run(store.files.rollbackPublished(published));
    QCOMPARE(store.read(store.canonical(QStringLiteral("works/w/chapters/a.md"))), QByteArray("same"));
    QVERIFY(!QFileInfo::exists(store.canonical(QStringLiteral("works/w/chapters/b.md"))));
}

void LegacyImportFileStoreTest::refusesAFileWithOtherContent() {
    Store store;
    store.write(store.canonical(QStringLiteral("works/w/chapters/b.md")), "the author's");
    const LegacyPreparedImportFiles prepared =
        run(store.files.stage({draft("w", "a", "first"), draft("w", "b", "second")}, kFingerprint));
    // The clash is on b.md, which sorts after a.md. The refusal must leave no a.md behind, or half
    // an import would sit among the canonical files.
    QCOMPARE(storeCodeOf(store.files.publish(prepared, {QStringLiteral("key")})),
             LegacyImportFileException::kCanonicalFileContentCollision);
    QVERIFY(!QFileInfo::exists(store.canonical(QStringLiteral("works/w/chapters/a.md"))));
    QCOMPARE(store.read(store.canonical(QStringLiteral("works/w/chapters/b.md"))), QByteArray("the author's"));
    // The staged files stay for discardStage.
    QVERIFY(QFileInfo::exists(store.staging() + QStringLiteral("/works/w/chapters/a.md")));
}

// Each value would become a file name in the chapter path: a slash would add a folder level, and
// an empty one would leave just the extension.
void LegacyImportFileStoreTest::refusesIdentifiers_data() {
    QTest::addColumn<QString>("chapter");
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("empty") << "";
    QTest::newRow("space") << "a b";
}

void LegacyImportFileStoreTest::refusesIdentifiers() {
    QFETCH(QString, chapter);
    Store store;
    // An old leftover and a valid first draft are both in play, so the checks below show that a
    // refusal clears the earlier stage too and keeps no part of the good draft.
    store.write(store.staging() + QStringLiteral("/works/w/chapters/old.md"), "stale");
    QCOMPARE(storeCodeOf(store.files.stage({draft("w", "a", "text"), draft("w", chapter, "text")}, kFingerprint)),
             LegacyImportFileException::kInvalidTargetIdentifier);
    QVERIFY(!QFileInfo::exists(store.staging()));
    QVERIFY(!QFileInfo::exists(store.root + QStringLiteral("/works")));
}

void LegacyImportFileStoreTest::replacesStaleLeftovers() {
    Store store;
    const QString staged = store.staging() + QStringLiteral("/works/w/chapters/a.md");
    store.write(staged, "from an earlier run");
    // A half-written temporary file beside the staged one must go as well; the listing below would
    // otherwise show a.md.tmp.
    store.write(staged + QStringLiteral(".tmp"), "half");
    const LegacyPreparedImportFiles prepared = run(store.files.stage({draft("w", "a", "fresh")}, kFingerprint));
    QCOMPARE(store.read(staged), QByteArray("fresh"));
    QCOMPARE(QDir(QFileInfo(staged).absolutePath()).entryList(QDir::Files), QStringList({"a.md"}));
    QCOMPARE(prepared.files.first().contentSha256, LegacyImportFileStoreIo::sha256Hex("fresh"));
}

void LegacyImportFileStoreTest::checksTokensAndFingerprints() {
    Store store;
    QCOMPARE(storeCodeOf(store.files.stage({draft("w", "a", "x")}, QString(64, u'C'))),
             LegacyImportFileException::kInvalidPlanFingerprint);
    LegacyPreparedImportFiles prepared = run(store.files.stage({draft("w", "a", "x")}, kFingerprint));
    LegacyPreparedImportFiles forged = prepared;
    // The token now names the canonical works folder. If discardStage followed it, chapters would
    // be deleted instead of staged copies, so the directory has to agree with the fingerprint.
    forged.stagingDirectory = store.root + QStringLiteral("/works");
    QCOMPARE(storeCodeOf(store.files.publish(forged, {QStringLiteral("key")})), LegacyImportFileException::kInvalidStagingToken);
    QCOMPARE(storeCodeOf(store.files.discardStage(forged)), LegacyImportFileException::kInvalidStagingToken);
    forged = prepared;
    // The directory is the right one again, but this fingerprint would climb out of the private
    // folder if used in a path. The fingerprint code is expected here, not the token code.
    forged.fingerprint = QStringLiteral("../x");
    QCOMPARE(storeCodeOf(store.files.publish(forged, {QStringLiteral("key")})), LegacyImportFileException::kInvalidPlanFingerprint);
    QVERIFY(QFileInfo::exists(store.staging() + QStringLiteral("/works/w/chapters/a.md")));
}

void LegacyImportFileStoreTest::completedFiles_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("removal");
    QTest::newRow("intact") << "" << true << "none";
    // The altered path resolves to the same, unchanged b.md, so its spelling alone is what gets
    // refused.
    QTest::newRow("a path not in canonical form") << "path" << false
                                                  << LegacyImportFileException::kInvalidCompletedFilePath;
    // A chapter the author has since changed no longer counts as the import's file, so removal
    // must not take it.
    QTest::newRow("a chapter edited in the editor") << "edit" << false
                                                    << LegacyImportFileException::kCompletedFileMissingOrChanged;
    QTest::newRow("a file deleted") << "delete" << false << LegacyImportFileException::kCompletedFileMissingOrChanged;
}

void LegacyImportFileStoreTest::completedFiles() {
    QFETCH(QString, change);
    QFETCH(bool, matches);
    QFETCH(QString, removal);
    Store store;
    const LegacyPreparedImportFiles prepared =
        run(store.files.stage({draft("w", "a", "first"), draft("w", "b", "second")}, kFingerprint));
    LegacyPublishedImportFiles published = run(store.files.publish(prepared, {QStringLiteral("key")}));
    const QString second = store.canonical(QStringLiteral("works/w/chapters/b.md"));
    // Index 1 is b.md, since published files are in target order. Each change concerns b.md alone,
    // which leaves a.md as the witness at the end.
    if (change == QStringLiteral("path")) published.files[1].relativePath = QStringLiteral("works/w/chapters/../chapters/b.md");
    if (change == QStringLiteral("edit")) store.write(second, "edited");
    if (change == QStringLiteral("delete")) QFile::remove(second);
    // Matching is asked first because a removal that goes through deletes the files it compares.
    QCOMPARE(run(store.files.canonicalFilesMatch(published)), matches);
    QCOMPARE(storeCodeOf(store.files.removeCompletedCanonicalFiles(published)), removal);
    // A refused removal deletes nothing; a passed one deletes every file.
    QCOMPARE(QFileInfo::exists(store.canonical(QStringLiteral("works/w/chapters/a.md"))), removal != QStringLiteral("none"));
}

QUILLORY_TEST_CLASS(LegacyImportFileStoreTest)
#include "legacy_import_file_store_test.moc"
