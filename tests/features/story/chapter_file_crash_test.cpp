#include "test_locations.h"
#include "test_registry.h"

#include "checksummed_text.h"
#include "features/story/data/chapter_document_file_store.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory::story;

namespace {

const QString kCrashWork = QStringLiteral("work-crash");
constexpr int kChapters = 3;
constexpr int kTextLength = 24 * 1024;
constexpr int kRounds = 60;

QString chapterId(int index) { return QStringLiteral("chapter-%1").arg(index); }

}  // namespace

// A writer process killed at random points of its overwrites: every chapter
// must read complete afterwards, the old text or the new one. Even rounds kill
// it from outside at a random moment; odd rounds make it die at a random file
// step (in the middle of a write call, between the renames, ...).
class ChapterFileCrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWritersNeverLeaveABrokenChapter() {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
        ChapterDocumentFileStore store([root] { return root; });
        for (int i = 0; i < kChapters; ++i) {
            store.writeChapterContent(chapterId(i), makeChecksummedText(1000000u + i, kTextLength),
                                      kCrashWork);
        }

        QRandomGenerator random(4242);
        int finishedWrites = 0;
        for (int round = 0; round < kRounds; ++round) {
            const bool fromOutside = round % 2 == 0;
            // Each write takes about eight file steps.
            const int dieAt = fromOutside ? 0 : random.bounded(1, 8 * 12);
            QProcess writer;
            writer.start(quillory::test::buildPath(QStringLiteral("tests/story_crash_writer")),
                         {root, kCrashWork, QString::number(kChapters), QString::number(kTextLength),
                          QString::number(dieAt)});
            QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
            int reported = 0;
            if (fromOutside) {
                // Kill after a random number of finished writes, while the next one runs.
                const int killAfter = random.bounded(1, 20);
                while (reported < killAfter) {
                    QVERIFY2(writer.waitForReadyRead(10000), qPrintable(writer.readAllStandardError()));
                    reported += int(writer.readAllStandardOutput().count('\n'));
                }
                writer.kill();
            }
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            reported += int(writer.readAllStandardOutput().count('\n'));
            finishedWrites += reported;

            for (int i = 0; i < kChapters; ++i) {
                const std::optional<QString> text = store.readChapterContent(chapterId(i), kCrashWork);
                QVERIFY2(text.has_value(), qPrintable(QStringLiteral("round %1: chapter %2 missing").arg(round).arg(i)));
                QVERIFY2(isCompleteChecksummedText(*text),
                         qPrintable(QStringLiteral("round %1: chapter %2 broken (%3 units)")
                                        .arg(round)
                                        .arg(i)
                                        .arg(text->size())));
            }
        }
        QVERIFY(finishedWrites >= kRounds);

        // The next ordinary write leaves the chapter alone with its file.
        store.writeChapterContent(chapterId(0), makeChecksummedText(7, 100), kCrashWork);
        const QStringList names =
            QDir(root + QStringLiteral("/works/") + kCrashWork + QStringLiteral("/chapters"))
                .entryList({chapterId(0) + QStringLiteral(".md*")}, QDir::Files);
        QVERIFY(!names.contains(chapterId(0) + QStringLiteral(".md.bak")));
        qInfo("%d writes finished across %d kills", finishedWrites, kRounds);
    }
};

QUILLORY_TEST_CLASS(ChapterFileCrashTest)

#include "chapter_file_crash_test.moc"
