/*
 * Starts a separate importer process on a temporary folder, kills it part-way, then opens the
 * folder again to see what was left behind. runImporter drives the process, ImportCrashLibrary
 * reopens the database and files once it is gone, and importCrashFaults turns the state it finds
 * into a text of faults, empty when there are none. The uninterrupted run in initTestCase has to
 * come first, because the time it measures sets the range from which the kill moments are drawn.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "checksummed_text.h"
#include "core/fnv_hash.h"
#include "data/database/app_database.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/data/workspace_import_journal.h"
#include "data/database/app_settings_prefix_query.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;

namespace import_crash_test {

constexpr int kImportCrashChapters = 2000;

// The library of a support folder opened again, as the next start opens it,
// start-up clean-up included.
struct ImportCrashLibrary {
    // The initializers rely on declaration order: store copies root, story uses db and store, and
    // workspace uses db, store and story. Reordering the fields would pass on members that are not
    // yet built.
    explicit ImportCrashLibrary(const QString& folder)
        : root(QDir(folder).filePath(QStringLiteral("nouvra_workspace"))),
          db(std::make_shared<database::AppDatabase>(QDir(folder).filePath(database::AppDatabase::fileName()))),
          store(std::make_shared<ChapterDocumentFileStore>([root = root] { return root; })),
          story(std::make_shared<StoryRepository>(db, store)),
          workspace(db, nullptr, story, store,
                    std::make_shared<stats::WritingStatProvider>(std::make_shared<stats::StatsRepository>(
                        std::make_shared<platform::MemoryPreferenceStore>()))) {
        // qWaitFor keeps the event loop turning while the prune runs, for up to 20 seconds. qFail
        // records a failure but does not leave the constructor, so initialize still runs after a
        // timeout.
        if (!QTest::qWaitFor([this] { return !workspace.startupPruneRunning(); }, 20000))
            QTest::qFail("the start-up prune did not end", __FILE__, __LINE__);
        run(workspace.initialize());
    }
    ~ImportCrashLibrary() { db->close(); }

    QString root;
    std::shared_ptr<database::AppDatabase> db;
    std::shared_ptr<ChapterDocumentFileStore> store;
    std::shared_ptr<StoryRepository> story;
    StoryWorkspaceRepository workspace;
};

// What is wrong with the library after the importer stopped: empty when it
// holds no work and no file of one, or the whole work with every chapter's
// file complete and matching its row, and nothing else in the work's folder.
QString importCrashFaults(ImportCrashLibrary& library) {
    QStringList faults;
    // Hidden entries are listed too, so a leftover with a dot name counts as a fault.
    const QStringList folders = QDir(library.root + QStringLiteral("/works")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const database::SqlResult works = run(library.db->select(QStringLiteral("SELECT id FROM story_works")));
    if (!run(database::selectAppSettingsWithPrefix(*library.db, WorkspaceImportJournal::kPrefix)).empty()) {
        faults << QStringLiteral("an import is still marked unfinished");
    }
    // An absent work is an accepted outcome, provided that no folder and no chapter row outlived
    // it.
    if (works.rows.empty()) {
        if (!folders.isEmpty()) faults << QStringLiteral("no work, but files: ") + folders.join(u',');
        const database::SqlResult rows = run(library.db->select(QStringLiteral("SELECT COUNT(*) FROM story_chapters")));
        if (std::get<qint64>(rows.rows.front().front()) != 0) faults << QStringLiteral("chapter rows without a work");
        return faults.join(u'\n');
    }
    if (works.rows.size() != 1) return QStringLiteral("%1 works").arg(works.rows.size());
    const QString workId = std::get<QString>(works.rows.front().front());
    if (folders != QStringList{workId}) faults << QStringLiteral("work folders: ") + folders.join(u',');
    const std::vector<database::StoryChapter> chapters = run(library.story->listChapters(workId));
    if (int(chapters.size()) != kImportCrashChapters) faults << QStringLiteral("%1 chapters").arg(chapters.size());
    QSet<QString> expected;
    qint64 words = 0;
    for (const database::StoryChapter& chapter : chapters) {
        expected.insert(chapter.id + QStringLiteral(".md"));
        words += chapter.wordCount;
        // A file that cannot be opened reads as empty text, which then goes through the same
        // checksum and hash comparison.
        QFile file(library.root + u'/' + chapter.contentPath.value_or(QString()));
        const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        if (!isCompleteChecksummedText(text) || fnv::contentHash(text) != chapter.contentHash.value_or(QString())) {
            faults << chapter.title + QStringLiteral(": file does not match its row");
        }
    }
    const QStringList files = QDir(library.root + QStringLiteral("/works/") + workId + QStringLiteral("/chapters"))
                                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QSet<QString> found(files.begin(), files.end());
    // Comparing sets ignores order and catches leftovers as well as missing files. The two counts
    // in the message can be equal when the names differ.
    if (found != expected) faults << QStringLiteral("%1 files for %2 chapters").arg(found.size()).arg(expected.size());
    if (run(library.story->findWork(workId))->wordCount != words) faults << QStringLiteral("work total behind");
    return faults.join(u'\n');
}

// Runs the importer in the folder; kills it killAfterMs after it began, or
// lets it finish when that is negative. Yields whether it finished on its own.
bool runImporter(const QString& folder, int killAfterMs) {
    QProcess importer;
    importer.start(quillory::test::buildPath(QStringLiteral("tests/story_import_crash_writer")), {folder, QString::number(kImportCrashChapters)});
    if (!importer.waitForStarted(10000)) qFatal("importer did not start: %s", qPrintable(importer.errorString()));
    // Waits for the first output line without consuming it, so launch time is not part of
    // killAfterMs. Twenty seconds of silence aborts the run.
    while (!importer.canReadLine()) {
        if (!importer.waitForReadyRead(20000)) qFatal("importer silent: %s", importer.readAllStandardError().constData());
    }
    const bool finished = importer.waitForFinished(killAfterMs < 0 ? 120000 : killAfterMs);
    if (!finished) {
        // kill gives the process no chance to tidy up. The second wait lets it go away before the
        // caller reopens its folder.
        importer.kill();
        importer.waitForFinished(10000);
    }
    // An importer that ended by itself without printing its closing word does not count as
    // finished.
    return finished && importer.readAllStandardOutput().contains("done");
}

}  // namespace import_crash_test

using namespace import_crash_test;

// A process importing a 2,000-chapter book into a new work, killed at seeded
// moments: after the next start the library holds the whole work or nothing
// of it.
class BookImportCrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the test functions and skips them if it fails. The measured time
    // includes process launch, so it is longer than the span runImporter counts from the first
    // output line.
    void initTestCase() {
        QTemporaryDir dir;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runImporter(dir.path(), -1));
        importMs_ = int(clock.elapsed());
        ImportCrashLibrary library(dir.path());
        const QString faults = importCrashFaults(library);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // importCrashFaults also accepts an empty library, so the presence of the work is checked
        // separately.
        QCOMPARE(run(library.db->select(QStringLiteral("SELECT COUNT(*) FROM story_works"))).rows.front().front(),
                 database::SqlValue(qint64(1)));
    }

    void aKilledImportLeavesTheWholeWorkOrNone_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 9; ++seed) QTest::addRow("seed %u", seed) << seed;
    }
    void aKilledImportLeavesTheWholeWorkOrNone() {
        // The seed fixes the fraction drawn, from 0 up to but not including 1.05, while the
        // milliseconds follow the measured import time. With importMs_ at 4000, a draw of 0.5
        // kills after 2000 ms, and the longest delay stays below 4200 ms.
        QFETCH(quint32, seed);
        QTemporaryDir dir;
        // Anywhere in the import, from its first step to just past its end.
        const int killAfter = int(QRandomGenerator(seed).bounded(1.05) * importMs_);
        const bool finished = runImporter(dir.path(), killAfter);
        ImportCrashLibrary library(dir.path());
        const QString faults = importCrashFaults(library);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("killed after %1 ms: ").arg(killAfter) + faults));
        if (finished) {
            QCOMPARE(run(library.db->select(QStringLiteral("SELECT COUNT(*) FROM story_works"))).rows.size(), 1u);
        }
        // Both outcomes pass, so this log line is what tells on which side a seed landed.
        qInfo("killed after %d of %d ms: %s", killAfter, importMs_,
              run(library.db->select(QStringLiteral("SELECT id FROM story_works"))).rows.empty() ? "no work"
                                                                                                 : "whole work");
    }

private:
    int importMs_ = 0;
};

QUILLORY_TEST_CLASS(BookImportCrashTest)
#include "book_import_crash_test.moc"
