/*
 * Takes a legacy file, once as an archive and once as a qdoc, through preparing and confirming,
 * then checks the database rows and chapter files that result. A test builds a Road for one kind,
 * prepares bytes into a Preview and hands that preview back to import, which compares its id with
 * the plan kept from preparing. Import gives nothing when it fully succeeds and a code when the
 * works stay but the people step fails; refusals are compared through textFormOf. Where nothing
 * may change, road.state() is taken before and compared afterwards.
 */
#include "test_registry.h"

#include "core/fnv_hash.h"
#include "features/story/domain/mixed_language_word_count.h"

#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"
#include "features/migration/data/legacy_people_materializer.h"
#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/data/writing_stat_recorder.h"
#include "held_database.h"
#include "legacy_file_road.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;
using quillory::test::legacy_workspace::Workspace;
namespace fixtures = quillory::test::legacy;

namespace legacy_file_migration_test {

using namespace quillory::test::legacy_files;
using Road = LegacyFileRoad;

// The library's statistics are not what these tests look at.
struct UnbookedStats final : story::WritingStatRecorder {
    void recordWordCount(qint64, qint64, const QString&) override {}
    void recordChapterCreated(const QString&) override {}
    void recordChaptersAdded(qint64, qint64, const QString&) override {}
};

// The bookshelf's view of the same database and chapter files.
struct Bookshelf {
    explicit Bookshelf(Road& road)
        : story(std::make_shared<story::StoryRepository>(road.db, road.chapterFiles)),
          workspace(road.db, nullptr, story, road.chapterFiles, std::make_shared<UnbookedStats>(),
                    story::StoryWorkspaceOptions{.devSeed = {}}) {}

    // Must stay declared before workspace: members are built in declaration order, and workspace
    // takes this pointer in its constructor. With the two swapped it would be handed a pointer
    // that is not yet built.
    std::shared_ptr<story::StoryRepository> story;
    story::StoryWorkspaceRepository workspace;
};

QStringList workIds(const std::vector<library::NouvraWork>& works) {
    QStringList ids;
    for (const library::NouvraWork& work : works) ids << work.id;
    ids.sort();
    return ids;
}

}  // namespace legacy_file_migration_test

using namespace legacy_file_migration_test;

class LegacyFileMigrationCoordinatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainRoadAndTheSameFileTwice_data();
    void mainRoadAndTheSameFileTwice();
    void refusals_data();
    void refusals();
    void failedPeopleStepKeepsTheWorksAndWarns_data();
    void failedPeopleStepKeepsTheWorksAndWarns();
    void theAuthorsWorksAreSafe_data();
    void theAuthorsWorksAreSafe();
};

void LegacyFileMigrationCoordinatorTest::mainRoadAndTheSameFileTwice_data() {
    QTest::addColumn<bool>("archive");
    QTest::addColumn<qint64>("works");
    QTest::addColumn<qint64>("chapters");
    QTest::newRow("archive") << true << qint64(2) << qint64(3);
    QTest::newRow("qdoc") << false << qint64(1) << qint64(2);
}

void LegacyFileMigrationCoordinatorTest::mainRoadAndTheSameFileTwice() {
    QFETCH(bool, archive);
    QFETCH(qint64, works);
    QFETCH(qint64, chapters);
    Road road(archive);
    // The name is padded here and plain in the second run below. Both runs must give the same
    // previewId, so the surrounding spaces may not reach the fingerprint.
    const Preview preview = run(road.prepare(QStringLiteral("  book  "), road.fixture()));
    QCOMPARE(preview.ready, works);
    QCOMPARE(preview.blocked, 0);
    QCOMPARE(preview.chapters, chapters);
    QCOMPARE(preview.actors, 2);
    QCOMPARE(preview.relationships, 1);
    QCOMPARE(preview.audits, archive ? 0 : works);
    QCOMPARE(preview.fingerprint.size(), 64);
    // The id is derived, not random: the first 24 hex characters, 12 bytes, of a SHA-256 over a
    // kind prefix and the fingerprint. The prefix keeps an archive and a qdoc with equal
    // fingerprints from sharing an id. codeName takes the qdoc text first and the archive text
    // second.
    QCOMPARE(preview.previewId,
             QString::fromLatin1(QCryptographicHash::hash(
                                     (road.codeName(QStringLiteral("cloud-file|"), QStringLiteral("archive-file|")) + preview.fingerprint).toUtf8(),
                                     QCryptographicHash::Sha256)
                                     .toHex()
                                     .left(24)));

    Bookshelf shelf(road);
    // The watch starts before the import and is seen empty first. Started afterwards, it could
    // list the works from its first read and would prove nothing about live updates.
    const auto watched = shelf.workspace.watchActiveWorks();
    QTRY_VERIFY(watched->value().has_value());
    QVERIFY(watched->value()->empty());

    QCOMPARE(run(road.import(preview)), std::nullopt);
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), works);
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM story_chapters")), chapters);
    // One receipt is written per import, not per work: the archive brings two works and still
    // leaves one entry. Both kinds use the same key prefix, although it says cloud-file.
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM app_settings_entries WHERE key LIKE 'migration.legacy.ambrel.cloud-file.work.%'")), 1);
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM app_settings_entries WHERE key LIKE 'migration.legacy.ambrel.cloud-file.people.%'")), 1);
    // Each chapter's hash and word count agree with its published file.
    for (const database::StoryChapter& chapter : run(road.db->selectRows<database::StoryChapter>())) {
        // contentPath is relative to the road's root and may be unset, so the emptiness check
        // comes before the comparisons: a hash and a count over no text could agree without a file
        // having been published.
        const QString text = QString::fromUtf8(road.readFile(road.root + u'/' + chapter.contentPath.value_or(QString())));
        QVERIFY(!text.isEmpty());
        QCOMPARE(chapter.contentHash, std::optional<QString>(fnv::contentHash(text)));
        QCOMPARE(chapter.wordCount, story::countMixedLanguageWords(text));
        // The editor loads it as it was written.
        QCOMPARE(run(shelf.story->readChapterMarkdown(chapter.id)), std::optional<QString>(text));
    }
    // The bookshelf lists the new works without a restart.
    QStringList imported;
    for (const database::StoryWork& work : run(road.db->selectRows<database::StoryWork>()))
        imported << work.id;
    imported.sort();
    QTRY_COMPARE(workIds(*watched->value()), imported);
    // The same confirmation again is refused: the import dropped its plan.
    QCOMPARE(road.textFormOf(road.import(preview)),
             road.textForm(road.codeName(QStringLiteral("cloud_file_confirmation_does_not_match_preflight"),
                                         QStringLiteral("archive_file_confirmation_does_not_match_preflight"))));

    // A fresh prepare is needed because the plan is gone. The same bytes give the same id, the
    // import succeeds without a warning, and the unchanged state shows that the repeat added no
    // second set of rows or files.
    const QString before = road.state();
    const Preview again = run(road.prepare(QStringLiteral("book"), road.fixture()));
    QCOMPARE(again.previewId, preview.previewId);
    QCOMPARE(run(road.import(again)), std::nullopt);
    QCOMPARE(road.state(), before);
}

// The kept column says whether the plan prepared before the refusal can still be confirmed
// afterwards. A blank name, a wrong id or a failing factory leaves it in place; a blocked file
// replaces it and unreadable bytes drop it.
void LegacyFileMigrationCoordinatorTest::refusals_data() {
    QTest::addColumn<bool>("archive");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("qdocCode");
    QTest::addColumn<QString>("archiveCode");
    QTest::addColumn<bool>("kept");
    for (const bool archive : {false, true}) {
        const char* kind = archive ? "archive: " : "qdoc: ";
        // Fills the archive column at once, so the lines below stream the remaining four values.
        // The joined name is a temporary, which is enough because newRow copies its tag.
        const auto row = [&](const char* name) -> QTestData& { return QTest::newRow((QByteArray(kind) + name).constData()) << archive; };
        row("blank name") << "blank" << "cloud_file_display_name_missing" << "archive_file_display_name_missing" << true;
        row("an earlier preview's id") << "stale" << "cloud_file_confirmation_does_not_match_preflight"
                                       << "archive_file_confirmation_does_not_match_preflight" << true;
        row("blocked works") << "blocked" << "cloud_file_plan_contains_blocked_works" << "archive_file_plan_contains_blocked_works"
                             << false;
        row("while one runs") << "pending" << "cloud_file_operation_pending" << "archive_file_operation_pending" << true;
        row("not readable") << "garbage" << "cloud_file_decode_failed" << "archive_file_validation_failed" << false;
        row("an unexpected error") << "unexpected"
                                   << "unexpected_cloud_file_migration_failure"
                                   << "unexpected_archive_file_migration_failure" << true;
    }
}

// A good plan is prepared first, so that a refusal meets a waiting plan and the end of the test
// can tell whether it survived. The branches differ in which call is refused: prepare for blank,
// pending and garbage, import for stale, blocked and unexpected.
void LegacyFileMigrationCoordinatorTest::refusals() {
    QFETCH(bool, archive);
    QFETCH(QString, refusal);
    QFETCH(QString, qdocCode);
    QFETCH(QString, archiveCode);
    QFETCH(bool, kept);
    Road road(archive);
    const Preview prepared = run(road.prepare(QStringLiteral("book"), road.fixture()));
    const QString before = road.state();
    QString textForm;
    if (refusal == u"blank") {
        textForm = road.textFormOf(road.prepare(QStringLiteral(" \t "), road.fixture()));
    } else if (refusal == u"stale") {
        Preview other = prepared;
        // Keeps the fingerprint and swaps the id for another of the same length, so the id alone
        // makes the confirmation fail.
        other.previewId = QString(24, u'0');
        textForm = road.textFormOf(road.import(other));
    } else if (refusal == u"blocked") {
        // Preparing a blocked file succeeds and reports it; the refusal waits until import. By
        // then this plan has taken the place of the first one, which is why that one no longer
        // imports below.
        const Preview blocked = run(road.prepare(QStringLiteral("blocked"), road.blockedFixture()));
        QCOMPARE(blocked.blocked, 1);
        textForm = road.textFormOf(road.import(blocked));
    } else if (refusal == u"pending") {
        // QCoro tasks start running when called, so the import is already under way and waiting
        // for the held database when prepare is tried. The task is kept in a variable to be
        // awaited after release; awaited before, it could not finish.
        test::HeldDatabase held(*road.db);
        QCoro::Task<std::optional<QString>> running = road.import(prepared);
        textForm = road.textFormOf(road.prepare(QStringLiteral("book"), road.fixture()));
        held.release();
        // The refused prepare must not disturb the running import. The row returns here because
        // that import has changed the library, so the comparison with the earlier state would no
        // longer hold.
        QCOMPARE(run(std::move(running)), std::nullopt);
        QCOMPARE(textForm, road.textForm(road.codeName(qdocCode, archiveCode)));
        return;
    } else if (refusal == u"unexpected") {
        road.worksFactoryFails = true;
        textForm = road.textFormOf(road.import(prepared));
        road.worksFactoryFails = false;
    } else {
        textForm = road.textFormOf(road.prepare(QStringLiteral("book"), QByteArray("PK\x03\x04 not a legacy file")));
    }
    QCOMPARE(textForm, road.textForm(road.codeName(qdocCode, archiveCode)));
    QCOMPARE(road.state(), before);
    // A kept migration still imports with the first confirmation.
    if (kept) {
        QCOMPARE(run(road.import(prepared)), std::nullopt);
    } else {
        QCOMPARE(road.textFormOf(road.import(prepared)),
                 road.textForm(road.codeName(QStringLiteral("cloud_file_confirmation_does_not_match_preflight"),
                                             QStringLiteral("archive_file_confirmation_does_not_match_preflight"))));
    }
}

void LegacyFileMigrationCoordinatorTest::failedPeopleStepKeepsTheWorksAndWarns_data() {
    QTest::addColumn<bool>("archive");
    QTest::newRow("archive") << true;
    QTest::newRow("qdoc") << false;
}

// Works and people are separate steps: a collision in the second leaves the first committed and
// comes back as a value instead of an exception. No people receipt is written then, and a later
// import of the same file takes up the remaining step.
void LegacyFileMigrationCoordinatorTest::failedPeopleStepKeepsTheWorksAndWarns() {
    QFETCH(bool, archive);
    Road road(archive);
    // The author's own work, one of whose ideas holds a character's future id.
    run(road.materializer.materialize(quillory::test::legacy_plans::threeWorkPlan()));
    // The id is known before the file is prepared, because planning the people of the same file
    // arrives at the same target id. The collision could not be staged otherwise.
    const QString characterId = road.peoplePlan().works().front().characters.front().targetCharacterId;
    const QString ideaId = std::get<QString>(
        run(road.db->select(QStringLiteral("SELECT id FROM story_blocks WHERE kind = 'idea' ORDER BY id LIMIT 1"))).rows.front().front());
    run(road.db->execute(QStringLiteral("UPDATE story_blocks SET id = ? WHERE id = ?"), database::sqlArgs(characterId, ideaId)));
    const qint64 worksBefore = road.count(QStringLiteral("SELECT COUNT(*) FROM story_works"));

    const Preview preview = run(road.prepare(QStringLiteral("book"), road.fixture()));
    QCOMPARE(run(road.import(preview)), std::optional<QString>(LegacyPeopleMaterializationException::kTargetIdCollision));
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), worksBefore + preview.ready);
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM app_settings_entries WHERE key LIKE 'migration.legacy.ambrel.cloud-file.people.%'")), 0);

    // Once the id is free, the same file again writes only the people.
    run(road.db->execute(QStringLiteral("UPDATE story_blocks SET id = ? WHERE id = ?"), database::sqlArgs(ideaId, characterId)));
    // Taken between the two imports: equal chapter counts and file lists afterwards show that the
    // second one left the works alone.
    const QString worksFiles = road.worksFiles().join(u'\n');
    const qint64 chaptersBefore = road.count(QStringLiteral("SELECT COUNT(*) FROM story_chapters"));
    QCOMPARE(run(road.import(run(road.prepare(QStringLiteral("book"), road.fixture())))), std::nullopt);
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), worksBefore + preview.ready);
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM story_chapters")), chaptersBefore);
    QCOMPARE(road.worksFiles().join(u'\n'), worksFiles);
    QCOMPARE(road.count(QStringLiteral("SELECT COUNT(*) FROM app_settings_entries WHERE key LIKE 'migration.legacy.ambrel.cloud-file.people.%'")), 1);
}

void LegacyFileMigrationCoordinatorTest::theAuthorsWorksAreSafe_data() {
    QTest::addColumn<bool>("archive");
    QTest::newRow("archive") << true;
    QTest::newRow("qdoc") << false;
}

// The library holds the author's own work and an earlier import whose chapter
// the author rewrote; neither a changed copy of that legacy work nor a works
// transaction that fails touches a row or a file of them.
void LegacyFileMigrationCoordinatorTest::theAuthorsWorksAreSafe() {
    QFETCH(bool, archive);
    Road road(archive);
    const database::StoryWork own =
        run(road.repository.createWork(story::StoryWorkDraft{.title = QStringLiteral("我的书")}));
    const database::StoryChapter ownChapter =
        run(road.repository.addChapter(story::StoryChapterDraft{.title = QStringLiteral("一")}, own.id));
    run(road.repository.saveChapterMarkdown(ownChapter.id, QStringLiteral("自己写的正文")));
    QCOMPARE(run(road.import(run(road.prepare(QStringLiteral("book"), road.fixture())))), std::nullopt);
    const QString importedChapter = std::get<QString>(
        run(road.db->select(
                QStringLiteral("SELECT id FROM story_chapters WHERE work_id <> ? ORDER BY id LIMIT 1"),
                database::sqlArgs(own.id)))
            .rows.front()
            .front());
    run(road.repository.saveChapterMarkdown(importedChapter, QStringLiteral("作者改过的一章")));
    // Taken after the rewrite, so the comparisons below cover the author's edited text as well as
    // the untouched own work.
    const QString before = road.state();

    // The same legacy work with other text: its ids are taken, so nothing of it is written.
    const Preview changed = run(road.prepare(QStringLiteral("book"), road.changedFixture()));
    QCOMPARE(road.textFormOf(road.import(changed)),
             road.textForm(QStringLiteral("target_work_id_collision")));
    QCOMPARE(road.state(), before);

    // A new legacy work whose transaction fails leaves no row, file, receipt or stage.
    run(
        road.db->execute(QStringLiteral("CREATE TRIGGER refuse_chapters BEFORE INSERT ON story_chapters "
                                        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")));
    // The trigger acts on inserts into story_chapters, so preparing still works and the abort
    // arrives inside the import. It comes out under the general unexpected-failure code, not as
    // the trigger's own message.
    const Preview other = run(road.prepare(QStringLiteral("other"), road.otherFixture()));
    road.operations->failAt(QStringLiteral("linkFile"), 0);
    QCOMPARE(road.textFormOf(road.import(other)),
             road.textForm(road.codeName(QStringLiteral("unexpected_cloud_file_migration_failure"),
                                         QStringLiteral("unexpected_archive_file_migration_failure"))));
    // Its chapter files were published before the transaction failed, and went again.
    QVERIFY(road.operations->seen() > 0);
    QCOMPARE(road.state(), before);
    // Only the plan's own folder may stay, empty: its stage is gone.
    const QDir plans(road.root + QStringLiteral("/.migration/legacy-import"));
    // Hidden entries are listed too, so a stage with a dotted name would count as left behind. If
    // the folder does not exist, the list is empty and the check passes.
    for (const QString& plan : plans.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QStringList left =
            QDir(plans.filePath(plan)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(left.isEmpty(), qPrintable(plan + u' ' + left.join(u' ')));
    }
}

QUILLORY_TEST_CLASS(LegacyFileMigrationCoordinatorTest)
#include "legacy_file_migration_coordinator_test.moc"
