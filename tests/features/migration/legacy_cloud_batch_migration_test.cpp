/*
 * Checks how several backup files are previewed together and then imported into a workspace that
 * already holds the author's own works. prepare() turns the candidates into a preview with a
 * fingerprint and a batch id, and the import runs only when both are handed back while that batch
 * is still held. An import or a discard ends the batch, so importing again needs a new prepare().
 * Several tests compare the stored rows and chapter files before and after, to show that an import
 * adds to the author's work without changing it.
 */
#include "test_registry.h"
#include "held_database.h"
#include "task_runner.h"

#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "features/migration/data/legacy_import_receipt.h"
#include "features/migration/data/legacy_people_receipt.h"
#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"
#include "legacy_file_fixtures.h"
#include "legacy_import_plans.h"
#include "legacy_import_workspace.h"

#include <QCryptographicHash>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;
using quillory::test::legacy_workspace::Workspace;
using Status = LegacyQdocCloudBatchFileResultStatus;

namespace legacy_cloud_batch_test {

using namespace quillory::test::legacy_files;

QString qdocOf(const char* id, int sections = 1) {
    return QString::fromUtf8(fixtures::legacyBookQdoc(book(id, sections, false, 2, 1)));
}

// The file name is built from the id, so it can be longer than an id may be: the 512-character id
// used below gets a name of 517 characters.
LegacyQdocCloudBatchCandidate candidate(const QString& id, QString content) {
    return {id, id + QStringLiteral(".qdoc"), std::move(content)};
}

struct BatchRig : Workspace {
    // Runs after the members below are set up, so a new rig starts with the author's works already
    // stored.
    BatchRig() {
        // The author's own works come first.
        run(materializer.materialize(quillory::test::legacy_plans::threeWorkPlan()));
    }
    LegacyFileMigrationFactories factories = legacyFileMigrationFactories(db, files, clock);
    LegacyQdocCloudBatchMigrationCoordinator batch{
        std::make_shared<LegacyQdocCloudFileMigrationCoordinator>(factories)};

    // Turns a refused batch into its text, "LegacyQdocCloudBatchMigrationException(<code>)", so
    // that one comparison checks type and code together. Another kind of exception passes through
    // and fails the test, and a task that succeeds gives "(no failure)".
    template <class T>
    QString failureOf(QCoro::Task<T> task) {
        try {
            run(std::move(task));
        } catch (const LegacyQdocCloudBatchMigrationException& error) {
            return error.textForm();
        }
        return QStringLiteral("(no failure)");
    }
    qint64 count(const QString& sql) { return std::get<qint64>(run(db->select(sql)).rows.front().front()); }
    // The id of one of the author's rows, given an id an import will ask for.
    void occupy(const char* table, const char* kind, const QString& id) {
        // An empty kind means the whole table, as for story_works; otherwise the choice is
        // narrowed to that kind. Table and kind are written into the statement, since a table name
        // cannot be bound as a parameter, while the ids are bound. At least one row has to match,
        // because the first is taken without a check.
        const QString where = QString::fromLatin1(kind).isEmpty()
                                  ? QString()
                                  : QStringLiteral(" WHERE kind = '%1'").arg(QLatin1String(kind));
        const QString own =
            std::get<QString>(run(db->select(QStringLiteral("SELECT id FROM %1%2 ORDER BY id LIMIT 1")
                                                 .arg(QLatin1String(table), where)))
                                  .rows.front()
                                  .front());
        // The new id comes first and the row's present id second, in the order of the question
        // marks.
        run(db->execute(QStringLiteral("UPDATE %1 SET id = ? WHERE id = ?").arg(QLatin1String(table)),
                        database::sqlArgs(id, own)));
    }
    // Gets the id the way the import does, by decoding the text and planning it, so the test need
    // not know how ids are formed. It reads the first work only, so the content must decode and
    // contain one.
    static QString workIdOf(const QString& content) {
        const LegacySnapshotExtraction decoded = LegacyQdocCloudFileDecoder().decode(content.toUtf8());
        return LegacyImportPreflightPlanner()
            .build(decoded.payload(), decoded.source())
            .works()
            .front()
            .targetWorkId;
    }
    // Uses the people planner instead of the work planner, and needs a first work with at least
    // one character.
    static QString characterIdOf(const QString& content) {
        const LegacySnapshotExtraction decoded = LegacyQdocCloudFileDecoder().decode(content.toUtf8());
        return LegacyPeoplePreflightPlanner()
            .build(decoded.payload(), decoded.source())
            .works()
            .front()
            .characters.front()
            .targetCharacterId;
    }
};

// Writes each file as "id status", followed by its code if it has one, and joins them with ";" in
// result order: "a imported;b imported". The names are picked by the enum's numeric value, so
// their order has to match the order in which the enum declares them.
QString resultLine(const LegacyQdocCloudBatchMigrationResult& result) {
    QStringList lines;
    for (const LegacyQdocCloudBatchFileResult& file : result.files) {
        static const char* kStatus[] = {"imported", "importedWithPeopleWarning", "skipped", "failed"};
        lines << file.id + u' ' + QLatin1String(kStatus[int(file.status)]) +
                     (file.code ? u' ' + *file.code : QString());
    }
    return lines.join(u';');
}

}  // namespace legacy_cloud_batch_test

using namespace legacy_cloud_batch_test;

class LegacyCloudBatchMigrationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers both ends of the range: an empty batch is refused like one of 501, and 500 is the
    // largest accepted.
    void batchSizes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("501") << 501 << false;
    }
    void batchSizes() {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        BatchRig rig;
        // Undecodable texts keep the big batch quick; each is still one previewed file.
        QList<LegacyQdocCloudBatchCandidate> candidates;
        for (int i = 0; i < size; ++i)
            candidates.append(candidate(QStringLiteral("f%1").arg(i), QStringLiteral("{}")));
        if (!accepted) {
            QCOMPARE(rig.failureOf(rig.batch.prepare(candidates)),
                     QStringLiteral("LegacyQdocCloudBatchMigrationException(cloud_batch_size_invalid)"));
            return;
        }
        const LegacyQdocCloudBatchPreview preview = run(rig.batch.prepare(candidates));
        QCOMPARE(preview.files.size(), size);
        // None of the 500 files can be imported, yet the batch is prepared: blocked files are
        // reported in the preview and do not make it fail.
        QCOMPARE(preview.blockedFileCount(), size);
    }

    // One bad id refuses the whole batch, even beside good ones: "b/c" takes "a" down with it, and
    // a repeated "a" is refused although each id is valid alone. The 513 characters are one more
    // than the 512 accepted below.
    void invalidIdsRefuseTheBatchAndKeepTheEarlierOne_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("a slash") << QStringList{"a", "b/c"};
        QTest::newRow("a space") << QStringList{"a b"};
        QTest::newRow("513 characters") << QStringList{QString(513, u'x')};
        QTest::newRow("empty") << QStringList{QString()};
        QTest::newRow("repeated") << QStringList{"a", "b", "a"};
    }
    void invalidIdsRefuseTheBatchAndKeepTheEarlierOne() {
        QFETCH(QStringList, ids);
        BatchRig rig;
        // The longest accepted id, made of dots to show that they are allowed. This batch has to
        // survive the refused one.
        const LegacyQdocCloudBatchPreview earlier =
            run(rig.batch.prepare({candidate(QString(512, u'.'), qdocOf("b1"))}));
        QList<LegacyQdocCloudBatchCandidate> candidates;
        // Each candidate has content that can be decoded, so the id is the one thing left to
        // refuse.
        for (const QString& id : ids) candidates.append(candidate(id, qdocOf("b2")));
        QCOMPARE(rig.failureOf(rig.batch.prepare(candidates)),
                 QStringLiteral("LegacyQdocCloudBatchMigrationException(cloud_batch_candidate_invalid)"));
        // The earlier fingerprint and batch id are still accepted, which shows that ids are
        // checked before the held batch is replaced.
        const LegacyQdocCloudBatchMigrationResult result =
            run(rig.batch.importAfterExplicitConfirmation(earlier.fingerprint, earlier.batchId));
        QCOMPARE(result.importedCount(), 1);
    }

    // One file that can be imported, one that cannot be decoded and one that decodes but is
    // blocked. The last two stay in the preview with their reasons and do not stop the first.
    void aMixedBatch() {
        BatchRig rig;
        const QString before = rig.rows() + rig.worksFiles().join(u'\n');
        const LegacyQdocCloudBatchPreview preview =
            run(rig.batch.prepare({candidate(QStringLiteral("good"), qdocOf("b1", 2)),
                                   candidate(QStringLiteral("broken"), QStringLiteral("not json")),
                                   candidate(QStringLiteral("blocked"), QString::fromUtf8(blockedQdoc()))}));
        QCOMPARE(preview.files.size(), 3);
        QVERIFY(preview.files[0].canImport());
        QCOMPARE(preview.files[1].errorCode,
                 std::optional<QString>(QStringLiteral("cloud_file_decode_failed")));
        QVERIFY(preview.files[2].preview && preview.files[2].preview->blockedWorkCount == 1);
        QCOMPARE(preview.importableFileCount(), 1);
        QCOMPARE(preview.blockedFileCount(), 2);
        // Counts just the work that can be imported; the blocked file's work is left out.
        QCOMPARE(preview.workCount(), 1);
        // Recomputes the batch fingerprint by hand: one line per file in candidate order,
        // "id|fingerprint" when it was decoded or "id|error code" when it was not, joined by line
        // feeds with none at the end, then hashed with SHA-256. A changed file, id or order
        // therefore gives another fingerprint.
        QStringList lines{QStringLiteral("good|") + preview.files[0].preview->fingerprint,
                          QStringLiteral("broken|cloud_file_decode_failed"),
                          QStringLiteral("blocked|") + preview.files[2].preview->fingerprint};
        const QString fingerprint = QString::fromLatin1(
            QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
        QCOMPARE(preview.fingerprint, fingerprint);
        // The batch id follows from the fingerprint: the first 24 hex digits of the SHA-256 of
        // "cloud-batch|" and the fingerprint. The same files thus get the same id each time.
        QCOMPARE(preview.batchId,
                 QString::fromLatin1(QCryptographicHash::hash(("cloud-batch|" + fingerprint).toUtf8(),
                                                              QCryptographicHash::Sha256)
                                         .toHex()
                                         .left(24)));

        const LegacyQdocCloudBatchMigrationResult result =
            run(rig.batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId));
        QCOMPARE(resultLine(result),
                 QStringLiteral("good imported;broken skipped cloud_file_decode_failed;"
                                "blocked skipped cloud_file_plan_contains_blocked_works"));
        QCOMPARE(result.importedCount(), 1);
        // The author's rows and chapter files are all still there, unchanged.
        const QString after = rig.rows() + rig.worksFiles().join(u'\n');
        // Looks for each old line in the new state, which allows rows to be added but not changed
        // or removed. Empty parts are skipped because they would be found in any text.
        for (const QString& line : before.split(u'\n', Qt::SkipEmptyParts)) {
            QVERIFY2(after.contains(line), qPrintable(line));
        }
        // The same batch confirmed again is refused: the first dropped it.
        QCOMPARE(
            rig.failureOf(rig.batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId)),
            QStringLiteral(
                "LegacyQdocCloudBatchMigrationException(cloud_batch_confirmation_does_not_match_preflight)"));
    }

    void failuresOfOneFileLeaveTheOthers() {
        BatchRig rig;
        const QString first = qdocOf("b1");
        const QString middle = qdocOf("b2");
        const QString last = qdocOf("b4");
        // All three are prepared before the ids are taken, so the preview cannot know about the
        // clashes and the import itself has to meet them.
        const LegacyQdocCloudBatchPreview preview = run(rig.batch.prepare(
            {candidate(QStringLiteral("first"), first), candidate(QStringLiteral("middle"), middle),
             candidate(QStringLiteral("last"), last)}));
        // Between preview and import: one of the author's works takes the middle file's work id,
        // and one of the author's ideas the first file's first character id.
        rig.occupy("story_works", "", BatchRig::workIdOf(middle));
        rig.occupy("story_blocks", "idea", BatchRig::characterIdOf(first));
        // Taken after the two ids were changed, so the comparison at the end is with the author's
        // rows as they stood when the import began.
        const QString before = rig.rows() + rig.worksFiles().join(u'\n');
        const LegacyQdocCloudBatchMigrationResult result =
            run(rig.batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId));
        // A clash over a character id costs the file its people but not its work, so it is
        // imported with a warning. A clash over the work id fails that file alone, and the file
        // after it is still imported.
        QCOMPARE(resultLine(result),
                 QStringLiteral("first importedWithPeopleWarning %1;middle failed %2;last imported")
                     .arg(LegacyPeopleMaterializationException::kTargetIdCollision,
                          LegacyImportMaterializationException::kTargetWorkIdCollision));
        // The file with the warning is counted here as well as among the warnings: first and last
        // make 2.
        QCOMPARE(result.importedCount(), 2);
        QCOMPARE(result.peopleWarningCount(), 1);
        const QString after = rig.rows() + rig.worksFiles().join(u'\n');
        for (const QString& line : before.split(u'\n', Qt::SkipEmptyParts)) {
            QVERIFY2(after.contains(line), qPrintable(line));
        }
    }

    void intactFilesImportAgainWritingNothing() {
        BatchRig rig;
        const QList<LegacyQdocCloudBatchCandidate> candidates{candidate(QStringLiteral("a"), qdocOf("b1", 2)),
                                                              candidate(QStringLiteral("b"), qdocOf("b2"))};
        LegacyQdocCloudBatchPreview preview = run(rig.batch.prepare(candidates));
        QCOMPARE(run(rig.batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId))
                     .importedCount(),
                 2);
        // Recorded after the first import, so that the second is measured against a workspace that
        // already has both works.
        const QString state = rig.state();
        // Prepared again because the first import used up its batch. The files are reported as
        // imported the second time too, although nothing is written.
        preview = run(rig.batch.prepare(candidates));
        QCOMPARE(
            resultLine(run(rig.batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId))),
            QStringLiteral("a imported;b imported"));
        QCOMPARE(rig.state(), state);
    }

    void aSecondCallWhileOneRunsIsRefused() {
        BatchRig rig;
        const LegacyQdocCloudBatchPreview preview =
            run(rig.batch.prepare({candidate(QStringLiteral("a"), qdocOf("b1"))}));
        // With the database held, the import started below cannot finish before release(), so the
        // second call is sure to come while it is running.
        test::HeldDatabase held(*rig.db);
        // The task starts running when it is called, not when it is awaited, so the import is
        // already under way at the next statement.
        QCoro::Task<LegacyQdocCloudBatchMigrationResult> running =
            rig.batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId);
        QCOMPARE(rig.failureOf(rig.batch.prepare({candidate(QStringLiteral("b"), qdocOf("b2"))})),
                 QStringLiteral("LegacyQdocCloudBatchMigrationException(cloud_batch_operation_pending)"));
        // Has to come before the import is awaited, which would otherwise wait for a database that
        // stays held. The refused call has not disturbed it: its one file is still imported.
        held.release();
        QCOMPARE(run(std::move(running)).importedCount(), 1);
    }

    // Fingerprint and batch id were valid a moment earlier, but they count for nothing once the
    // batch is gone. The refusal has the same code as for a batch already imported.
    void aDiscardedBatchCannotBeImported() {
        BatchRig rig;
        const LegacyQdocCloudBatchPreview preview =
            run(rig.batch.prepare({candidate(QStringLiteral("a"), qdocOf("b1"))}));
        rig.batch.discardPreparedBatch();
        QVERIFY(!rig.batch.holdsPreparedBatch());
        QCOMPARE(
            rig.failureOf(rig.batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId)),
            QStringLiteral(
                "LegacyQdocCloudBatchMigrationException(cloud_batch_confirmation_does_not_match_preflight)"));
    }
};

QUILLORY_TEST_CLASS(LegacyCloudBatchMigrationTest)
#include "legacy_cloud_batch_migration_test.moc"
