/*
 * Runs a separate writer process that saves chapters in a loop, kills it at varying moments and
 * then checks database and files from this process. The two sides share only a temporary support
 * folder and the work id, and they never have the database open at the same time. Checksummed
 * texts reveal a torn file, and the stored hashes and word counts reveal a row that lags behind
 * its file.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "checksummed_text.h"
#include "data/database/app_database.h"
#include "core/fnv_hash.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;

namespace {

// The writer goes round the chapters by save number modulo their count, so with three of them save
// 4 goes to the second.
constexpr int kSaveCrashChapters = 3;
constexpr int kSaveCrashRounds = 24;

// The support folder as the writer and the checks open it.
struct SaveCrashLibrary {
    // The database file name and the workspace folder have to match those the writer program uses,
    // or the checks would look at a different library.
    explicit SaveCrashLibrary(const QString& folder)
        : db(std::make_shared<database::AppDatabase>(QDir(folder).filePath(database::AppDatabase::fileName()))),
          store(std::make_shared<ChapterDocumentFileStore>(
              [root = QDir(folder).filePath(QStringLiteral("nouvra_workspace"))] { return root; })),
          repository(db, store) {}
    // Closes the database explicitly, since the repository was given the same shared pointer.
    ~SaveCrashLibrary() { db->close(); }

    // Members are initialised in the order of their declaration, and the repository is built from
    // db and store, so it has to stay last.
    std::shared_ptr<database::AppDatabase> db;
    std::shared_ptr<ChapterDocumentFileStore> store;
    StoryRepository repository;
};

}  // namespace

// A process saving chapters through the repository, killed at random
// moments: afterwards every chapter reads complete, and once read its row
// and the work's total agree with the files.
class ChapterSaveCrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedSavesLeaveRowsThatAgreeWithTheirFiles() {
        QTemporaryDir dir;
        QString workId;
        {
            // The inner scope closes the database before the first writer opens it.
            SaveCrashLibrary library(dir.path());
            StoryWorkDraft draft{.title = QStringLiteral("Crash")};
            workId = run(library.repository.createWork(std::move(draft))).id;
            for (int i = 0; i < kSaveCrashChapters; ++i) {
                StoryChapterDraft chapter{.title = QStringLiteral("C%1").arg(i)};
                const QString id = run(library.repository.addChapter(std::move(chapter), workId)).id;
                // The writer counts its seeds up from 0, so seeds from 1000000 on give the first
                // texts a content of their own.
                run(library.repository.saveChapterMarkdown(id, makeChecksummedText(1000000u + i, 4000)));
            }
        }

        // The fixed seed repeats the same kill counts and delays on every run; the exact point
        // reached inside a save still depends on timing.
        QRandomGenerator random(77);
        int finishedSaves = 0;
        for (int round = 0; round < kSaveCrashRounds; ++round) {
            QProcess writer;
            writer.start(quillory::test::buildPath(QStringLiteral("tests/story_save_crash_writer")), {dir.path(), workId});
            QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
            // The upper bound is exclusive: between 1 and 24 reported saves.
            const int killAfter = random.bounded(1, 25);
            int reported = 0;
            while (reported < killAfter) {
                QVERIFY2(writer.waitForReadyRead(20000), qPrintable(writer.readAllStandardError()));
                // One read can bring several lines, so the count may pass killAfter: reads of 3
                // and 4 lines against a target of 5 end at 7. Lines printed after the last read
                // are not counted.
                reported += int(writer.readAllStandardOutput().count('\n'));
            }
            // A random moment inside one of the next saves.
            QTest::qSleep(random.bounded(0, 4));
            writer.kill();
            // The writer has to be gone before the library is opened below.
            QVERIFY(writer.waitForFinished(10000));
            finishedSaves += reported;

            SaveCrashLibrary library(dir.path());
            qint64 words = 0;
            for (const database::StoryChapter& chapter : run(library.repository.listChapters(workId))) {
                // Reading comes first because it is what brings a row into line with its file
                // after a kill; the row in the list was fetched before that and may be out of
                // date.
                const std::optional<QString> text = run(library.repository.readChapterMarkdown(chapter.id));
                const QString where = QStringLiteral("round %1, %2").arg(round).arg(chapter.title);
                QVERIFY2(text && isCompleteChecksummedText(*text), qPrintable(where + QStringLiteral(": text broken")));
                const database::StoryChapter row = *run(library.repository.findChapter(chapter.id));
                // The row's hash covers the whole text with its header line, unlike the hash
                // inside the header, which covers the body alone.
                QVERIFY2(row.contentHash == fnv::contentHash(*text), qPrintable(where + QStringLiteral(": row behind")));
                words += row.wordCount;
            }
            // Fetched after the loop, because the work's total agrees only once every chapter has
            // been read.
            const database::StoryWork work = *run(library.repository.findWork(workId));
            QCOMPARE(work.wordCount, words);
        }
        QVERIFY(finishedSaves >= kSaveCrashRounds);
        qInfo("%d saves finished across %d kills", finishedSaves, kSaveCrashRounds);
    }
};

QUILLORY_TEST_CLASS(ChapterSaveCrashTest)

#include "chapter_save_crash_test.moc"
