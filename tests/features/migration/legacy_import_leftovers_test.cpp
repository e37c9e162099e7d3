#include "test_registry.h"

#include "core/fnv_hash.h"
#include "features/migration/application/legacy_import_startup_settling.h"
#include "features/migration/data/legacy_people_materializer.h"
#include "legacy_file_road.h"
#include "test_locations.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;

namespace legacy_leftovers_test {

using namespace quillory::test::legacy_files;
using Road = LegacyFileRoad;

qint64 countOf(Road& road, const char* sql) {
    return std::get<qint64>(run(road.db->select(QString::fromLatin1(sql))).rows.front().front());
}

// Every chapter row reads its own file back whole: the text its hash and word count were made of.
void verifyChaptersReadBack(Road& road, qint64 chapters) {
    const std::vector<database::StoryChapter> rows = run(road.db->selectRows<database::StoryChapter>());
    QCOMPARE(qint64(rows.size()), chapters);
    for (const database::StoryChapter& chapter : rows) {
        const std::optional<QString> text = run(road.repository.readChapterMarkdown(chapter.id));
        QVERIFY2(text && !text->isEmpty(), qPrintable(chapter.id));
        QCOMPARE(chapter.contentHash, std::optional<QString>(fnv::contentHash(*text)));
    }
}

// The works, chapters and people a two-work archive (or its one-work document) holds.
qint64 chaptersOf(bool archive) { return archive ? 3 : 2; }

void setRoads() {
    QTest::addColumn<bool>("archive");
    QTest::newRow("archive") << true;
    QTest::newRow("cloud document") << false;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write a fixture file");
}

// One run of the crash runner over an archive: the steps it took, or -1 when it was killed.
long runArchiveChild(const QString& folder, const QString& archive, long dieAt) {
    QProcess child;
    child.start(test::buildPath(QStringLiteral("tests/legacy_import_crash_runner")),
                {folder + QStringLiteral("/nouvra_workspace"), folder + u'/' + database::AppDatabase::fileName(),
                 QStringLiteral("archive"), QString::number(dieAt), archive});
    if (!child.waitForFinished(60000)) qFatal("the crash runner hung");
    if (child.exitStatus() == QProcess::CrashExit) return -1;
    if (child.exitCode() != 0) qFatal("the crash runner failed: %s", child.readAllStandardError().constData());
    const QByteArray out = child.readAllStandardOutput().trimmed();
    return out.startsWith("steps ") ? out.mid(6).toLong() : 0;
}

}  // namespace legacy_leftovers_test

using namespace legacy_leftovers_test;

class LegacyImportLeftoversTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKilledImportNeverTakesALaterImportsChapters_data();
    void aKilledImportNeverTakesALaterImportsChapters();
    void anEditedBackupImportsAfterAKilledOne_data() { setRoads(); }
    void anEditedBackupImportsAfterAKilledOne();
    void leftoversGoWithTheNextImportOrStart_data();
    void leftoversGoWithTheNextImportOrStart();
    void aPendingPeopleStepIsReportedAndFinishedOnce_data() { setRoads(); }
    void aPendingPeopleStepIsReportedAndFinishedOnce();
    void killLoop();
};

void LegacyImportLeftoversTest::aKilledImportNeverTakesALaterImportsChapters_data() {
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("unseen");
    for (const bool archive : {true, false}) {
        const char* road = archive ? "archive" : "cloud document";
        QTest::addRow("%s", road) << archive << false;
        // A journal the newer import did not settle (an earlier version's run): it adopts the killed files.
        QTest::addRow("%s, journal unseen by the newer import", road) << archive << true;
    }
}

// Killed between publish and commit; then a newer backup of the same works; then the old one again.
void LegacyImportLeftoversTest::aKilledImportNeverTakesALaterImportsChapters() {
    QFETCH(bool, archive);
    QFETCH(bool, unseen);
    Road road(archive);
    QVERIFY(road.workPlanOf(road.fixture()).fingerprint() != road.workPlanOf(road.newerFixture()).fingerprint());
    road.leaveKilledImport(road.fixture(), true);
    QCOMPARE(road.worksFiles().size(), chaptersOf(archive));
    const QString plans = road.root + QStringLiteral("/.migration/legacy-import");
    const QString held = road.root + QStringLiteral("/.migration/held");
    const QString killedPlan = road.planFolders().value(0);
    if (unseen) QVERIFY(QDir().rename(plans + u'/' + killedPlan, held));

    QCOMPARE(run(road.import(run(road.prepare(QStringLiteral("newer"), road.newerFixture())))), std::nullopt);
    const QStringList newerFiles = road.worksFiles();
    QCOMPARE(newerFiles.size(), chaptersOf(archive));
    if (unseen) QVERIFY(QDir().rename(held, plans + u'/' + killedPlan));

    // The old backup's works are here already: it is refused, and takes nothing with it.
    QCOMPARE(road.textFormOf(road.import(run(road.prepare(QStringLiteral("old"), road.fixture())))),
             road.textForm(QStringLiteral("target_work_id_collision")));
    QCOMPARE(road.worksFiles(), newerFiles);
    verifyChaptersReadBack(road, chaptersOf(archive));
    QCOMPARE(road.planFolders(), QStringList());
    // The newer import still verifies as complete.
    const QString before = road.state();
    QCOMPARE(run(road.import(run(road.prepare(QStringLiteral("newer"), road.newerFixture())))), std::nullopt);
    QCOMPARE(road.state(), before);
}

void LegacyImportLeftoversTest::anEditedBackupImportsAfterAKilledOne() {
    QFETCH(bool, archive);
    Road road(archive);
    road.leaveKilledImport(road.fixture(), true);
    QCOMPARE(run(road.import(run(road.prepare(QStringLiteral("edited"), road.changedFixture())))), std::nullopt);
    verifyChaptersReadBack(road, chaptersOf(archive));
    const QString edited = QStringLiteral("作者不知道的另一份正文");
    QCOMPARE(countOf(road, "SELECT COUNT(*) FROM story_chapters"), chaptersOf(archive));
    QStringList texts;
    for (const database::StoryChapter& chapter : run(road.db->selectRows<database::StoryChapter>())) {
        texts << run(road.repository.readChapterMarkdown(chapter.id)).value_or(QString());
    }
    QVERIFY2(texts.contains(edited), qPrintable(texts.join(u'|')));
    QCOMPARE(road.planFolders(), QStringList());
}

void LegacyImportLeftoversTest::leftoversGoWithTheNextImportOrStart_data() {
    QTest::addColumn<bool>("archive");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("restart");
    for (const bool archive : {true, false}) {
        for (const char* left : {"stage", "publish", "publish with an earlier journal"}) {
            for (const bool restart : {false, true}) {
                QTest::addRow("%s, killed in its %s, then %s", archive ? "archive" : "cloud document", left,
                              restart ? "a restart" : "another backup's import")
                    << archive << QString::fromLatin1(left) << restart;
            }
        }
    }
}

void LegacyImportLeftoversTest::leftoversGoWithTheNextImportOrStart() {
    QFETCH(bool, archive);
    QFETCH(QString, left);
    QFETCH(bool, restart);
    QTemporaryDir folder;
    {
        Road killed(archive, folder.path());
        killed.leaveKilledImport(killed.fixture(), left != u"stage");
        QCOMPARE(killed.planFolders().size(), 1);
        if (left == u"publish with an earlier journal") {
            // A journal as written before publishes recorded what they adopted.
            const QString path = killed.root + QStringLiteral("/.migration/legacy-import/") + killed.planFolders().front() +
                                 QStringLiteral("/journal.json");
            const QByteArray stored = killed.readFile(path);
            Json journal = *json::parse(QByteArrayView(stored));
            QVERIFY(journal.contains("adopted"));
            journal.erase("adopted");
            writeBytes(path, json::dumpCompact(journal));
        }
    }
    Road road(archive, folder.path());
    if (restart) {
        LegacyImportStartupSettling settling(road.db, road.files, std::chrono::milliseconds(0));
        QSignalSpy settled(&settling, &LegacyImportStartupSettling::settled);
        QVERIFY(settled.wait());
        QCOMPARE(road.worksFiles(), QStringList());
    } else {
        QCOMPARE(run(road.import(run(road.prepare(QStringLiteral("other"), road.otherFixture())))), std::nullopt);
        verifyChaptersReadBack(road, 1);
        QCOMPARE(road.worksFiles().size(), 1);
    }
    QCOMPARE(road.planFolders(), QStringList());
    // What was killed imports whole afterwards.
    QCOMPARE(run(road.import(run(road.prepare(QStringLiteral("book"), road.fixture())))), std::nullopt);
    verifyChaptersReadBack(road, chaptersOf(archive) + (restart ? 0 : 1));
}

// Killed between the works' transaction and the people's: the works' receipt
// names the people step, which the centre's count and the file's preview
// report until the same file again adds the people, once.
void LegacyImportLeftoversTest::aPendingPeopleStepIsReportedAndFinishedOnce() {
    QFETCH(bool, archive);
    Road road(archive);
    const Preview first = run(road.prepare(QStringLiteral("book"), road.fixture()));
    QVERIFY(!first.presence.completed && first.presence.worksPresent == 0 && !first.presence.peoplePending);
    const LegacyImportPlan works = road.workPlanOf(road.fixture());
    const QString peopleKey = LegacyPeopleMaterializer::legacyCloudFilePeopleReceiptKey(road.peoplePlan().fingerprint());
    run(road.factories.works(LegacyImportMaterializer::legacyCloudFileWorkReceiptKey(works.fingerprint()))
            ->materialize(works, peopleKey));
    QCOMPARE(run(LegacyImportMaterializer::pendingPeopleImportCount(road.db)), 1);
    const Preview pending = run(road.prepare(QStringLiteral("book"), road.fixture()));
    QVERIFY(pending.presence.completed && pending.presence.peoplePending);

    QCOMPARE(run(road.import(pending)), std::nullopt);
    QCOMPARE(countOf(road, "SELECT COUNT(*) FROM story_blocks WHERE kind = 'character'"), 2);
    QCOMPARE(run(LegacyImportMaterializer::pendingPeopleImportCount(road.db)), 0);
    const Preview done = run(road.prepare(QStringLiteral("book"), road.fixture()));
    QVERIFY(done.presence.completed && !done.presence.peoplePending);
    QCOMPARE(run(road.import(done)), std::nullopt);
    QCOMPARE(countOf(road, "SELECT COUNT(*) FROM story_blocks WHERE kind = 'character'"), 2);
    verifyChaptersReadBack(road, chaptersOf(archive));
}

// A child imports a two-work archive and is killed at a random file step of
// its write; the same backup and an edited newer one are then imported, in
// either order. Nothing is lost, duplicated or half-written, and nothing is
// left in the import's private folder.
void LegacyImportLeftoversTest::killLoop() {
    QTemporaryDir scratch;
    const QString same = scratch.filePath(QStringLiteral("same.zip"));
    const QString newer = scratch.filePath(QStringLiteral("newer.zip"));
    const Road fixtures(true, scratch.path());
    writeBytes(same, fixtures.fixture());
    writeBytes(newer, fixtures.changedFixture());
    QTemporaryDir calibration;
    const long steps = runArchiveChild(calibration.path(), same, 0);
    QVERIFY2(steps > 10, qPrintable(QString::number(steps)));

    QRandomGenerator random(0x5e771e);
    int killed = 0;
    for (int round = 0; round < 50; ++round) {
        QTemporaryDir folder;
        const long dieAt = 1 + long(random.bounded(quint32(steps)));
        if (runArchiveChild(folder.path(), same, dieAt) < 0) ++killed;
        Road road(true, folder.path());
        const QByteArray first = round % 2 == 0 ? road.fixture() : road.changedFixture();
        const QByteArray second = round % 2 == 0 ? road.changedFixture() : road.fixture();
        QString outcomes;
        for (const QByteArray& bytes : {first, second}) {
            outcomes += road.textFormOf(road.import(run(road.prepare(QStringLiteral("backup"), bytes)))) + u' ';
        }
        const QString where = QStringLiteral("round %1, killed at step %2 of %3: %4").arg(round).arg(dieAt).arg(steps).arg(outcomes);
        // One of the two imports completes; the other finds its works there.
        QVERIFY2(outcomes.count(QStringLiteral("none")) >= 1, qPrintable(where));
        QCOMPARE(countOf(road, "SELECT COUNT(*) FROM story_works"), 2);
        verifyChaptersReadBack(road, 3);
        if (QTest::currentTestFailed()) QFAIL(qPrintable(where));
        QCOMPARE(road.worksFiles().size(), 3);
        QCOMPARE(countOf(road, "SELECT COUNT(*) FROM story_blocks WHERE kind = 'character'"), 2);
        QVERIFY2(road.planFolders().isEmpty(), qPrintable(where + road.planFolders().join(u' ')));
    }
    // Every step lies inside the write: the rounds that outran their step are the rare ones.
    QVERIFY2(killed >= 45, qPrintable(QString::number(killed)));
}

QUILLORY_TEST_CLASS(LegacyImportLeftoversTest)
#include "legacy_import_leftovers_test.moc"
