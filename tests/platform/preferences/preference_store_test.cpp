/*
 * Checks the memory and the file store through their common PreferenceStore interface, then what
 * only the file store promises: exact bytes on disk, unusable files set aside, failed writes that
 * change nothing, and a whole file after a killed writer. Tests that touch files work in a
 * temporary folder of their own. A second store is often opened on the same path, to prove that a
 * value reached the disk and not just the first store's memory. The crash test shares only the
 * file, printed lines and preferencePayload with its helper process.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "platform/preferences/file_preference_store.h"
#include "preference_payload.h"
#include "core/file_operations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::platform;

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY leaves only this helper, so the calling test is marked as failed but goes on. The file
// is closed on return, before a store opens it.
void putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Fails every rename, which is the step that puts a new file in place.
class RenameFailingOperations : public files::PosixFileOperations {
public:
    // The other steps still run as usual, so the failure comes only when the finished file is to
    // be put in place.
    void renameFile(const QString& from, const QString&) override {
        throw files::FileOperationError(QStringLiteral("rename"), from, EIO);
    }
};

// Any kind other than "memory" gives a file store. Its file lies in a subfolder that does not
// exist yet, so the store has to create it.
std::unique_ptr<PreferenceStore> makeStore(const QString& kind, const QTemporaryDir& dir) {
    if (kind == QLatin1String("memory")) return std::make_unique<MemoryPreferenceStore>();
    return std::make_unique<FilePreferenceStore>(dir.filePath(QStringLiteral("prefs/preferences.json")));
}

}  // namespace

class PreferenceStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both rows run the same checks, which holds the memory store to the behaviour of the file
    // store.
    void typedReadsKeepTypesApart_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("memory") << QStringLiteral("memory");
        QTest::newRow("file") << QStringLiteral("file");
    }
    void typedReadsKeepTypesApart() {
        QFETCH(QString, kind);
        // Declared before the store, so the folder is removed only after the store is gone.
        QTemporaryDir dir;
        std::unique_ptr<PreferenceStore> store = makeStore(kind, dir);
        store->writeBool(QStringLiteral("onboarding_completed_v1"), true);
        store->writeInt(QStringLiteral("desktop.window.width.v1"), 1280);
        store->writeDouble(QStringLiteral("cover_cornerRatio"), 0.04);
        store->writeString(QStringLiteral("locale"), QStringLiteral("zh"));
        // The empty string has to survive as an element of the list.
        store->writeStringList(QStringLiteral("community.search_history.v1"), {QStringLiteral("a"), QString()});

        QCOMPARE(store->readBool(QStringLiteral("onboarding_completed_v1")), std::optional<bool>(true));
        QCOMPARE(store->readInt(QStringLiteral("desktop.window.width.v1")), std::optional<qint64>(1280));
        // An integer also reads as a fraction; nothing else crosses types.
        QCOMPARE(store->readDouble(QStringLiteral("desktop.window.width.v1")), std::optional<double>(1280.0));
        QCOMPARE(store->readDouble(QStringLiteral("cover_cornerRatio")), std::optional<double>(0.04));
        // A fraction is not rounded to an integer: 0.04 gives no value, not 0.
        QCOMPARE(store->readInt(QStringLiteral("cover_cornerRatio")), std::nullopt);
        QCOMPARE(store->readString(QStringLiteral("locale")), std::optional<QString>(QStringLiteral("zh")));
        QCOMPARE(store->readBool(QStringLiteral("locale")), std::nullopt);
        QCOMPARE(store->readString(QStringLiteral("onboarding_completed_v1")), std::nullopt);
        QCOMPARE(store->readInt(QStringLiteral("onboarding_completed_v1")), std::nullopt);
        QCOMPARE(store->readStringList(QStringLiteral("community.search_history.v1")),
                 std::optional<QStringList>({QStringLiteral("a"), QString()}));
        QCOMPARE(store->readString(QStringLiteral("community.search_history.v1")), std::nullopt);
        // A missing key and a value of another type give the same answer.
        QCOMPARE(store->readBool(QStringLiteral("missing")), std::nullopt);

        store->remove(QStringLiteral("locale"));
        QCOMPARE(store->value(QStringLiteral("locale")), std::nullopt);
        store->clear();
        QCOMPARE(store->readBool(QStringLiteral("onboarding_completed_v1")), std::nullopt);
    }

    void keysListWhatIsStored_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("memory") << QStringLiteral("memory");
        QTest::newRow("file") << QStringLiteral("file");
    }
    void keysListWhatIsStored() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        std::unique_ptr<PreferenceStore> store = makeStore(kind, dir);
        QVERIFY(store->keys().isEmpty());
        store->writeString(QStringLiteral("stats.w1.2025-03-07"), QStringLiteral("{}"));
        store->writeInt(QStringLiteral("desktop.window.x.v1"), 10);
        store->writeBool(QStringLiteral("onboarding_completed_v1"), true);
        // Writing a key again replaces its value and must not list the key twice.
        store->writeInt(QStringLiteral("desktop.window.x.v1"), 11);
        store->remove(QStringLiteral("onboarding_completed_v1"));
        QStringList keys = store->keys();
        // Sorted because the order of keys() is not part of what is tested here.
        keys.sort();
        QCOMPARE(keys, QStringList({QStringLiteral("desktop.window.x.v1"), QStringLiteral("stats.w1.2025-03-07")}));
        store->clear();
        QVERIFY(store->keys().isEmpty());
    }

    void aReopenedFileKeepsValuesAndTypes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            // This store is gone at the end of the block, so the reads below can only be served
            // from the file.
            FilePreferenceStore store(path);
            store.writeDouble(QStringLiteral("whole"), 260.0);
            store.writeInt(QStringLiteral("count"), 260);
            store.writeString(QStringLiteral("text"), QStringLiteral("260 \u4e07"));
            store.writeBool(QStringLiteral("flag"), false);
            store.writeStringList(QStringLiteral("empty"), {});
        }
        // The ".0" is what keeps the double 260.0 apart from the integer 260 after reopening.
        // Entries stand in the order they were written, and text is stored as plain UTF-8 without
        // escapes.
        QCOMPARE(fileBytes(path),
                 QByteArray("{\"whole\":260.0,\"count\":260,\"text\":\"260 \xe4\xb8\x87\",\"flag\":false,\"empty\":[]}"));
        FilePreferenceStore again(path);
        QCOMPARE(again.readDouble(QStringLiteral("whole")), std::optional<double>(260.0));
        QCOMPARE(again.readInt(QStringLiteral("whole")), std::nullopt);
        QCOMPARE(again.readInt(QStringLiteral("count")), std::optional<qint64>(260));
        QCOMPARE(again.readString(QStringLiteral("text")), std::optional<QString>(QStringLiteral("260 \u4e07")));
        QCOMPARE(again.readBool(QStringLiteral("flag")), std::optional<bool>(false));
        QCOMPARE(again.readStringList(QStringLiteral("empty")), std::optional<QStringList>(QStringList()));
        QVERIFY(again.setAsidePath().isEmpty());
    }

    void anUnusableFileIsMovedAsideAndReadAsEmpty_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated") << QByteArray("{\"locale\":\"z");
        QTest::newRow("not an object") << QByteArray("[\"locale\"]");
        QTest::newRow("bad UTF-8") << QByteArray("{\"locale\":\"\xff\"}");
        // An existing file of zero bytes counts as unusable. A missing file does not, which the
        // crash test relies on when a writer dies before its first write.
        QTest::newRow("empty") << QByteArray();
    }
    void anUnusableFileIsMovedAsideAndReadAsEmpty() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        putFile(path, content);
        FilePreferenceStore store(path);
        QCOMPARE(store.value(QStringLiteral("locale")), std::nullopt);
        QVERIFY(!store.setAsidePath().isEmpty());
        // The set-aside copy keeps the old bytes unchanged, so nothing the user had is lost.
        QCOMPARE(fileBytes(store.setAsidePath()), content);
        QVERIFY(!QFile::exists(path));
        // The path is free now, so this write starts a new file, and a further store reads it
        // back.
        store.writeString(QStringLiteral("locale"), QStringLiteral("en"));
        QCOMPARE(FilePreferenceStore(path).readString(QStringLiteral("locale")),
                 std::optional<QString>(QStringLiteral("en")));
    }

    void valuesOfUnknownKindsAreSkipped() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // One odd value does not make the file unusable; it is only left out. The list is skipped
        // because it holds a number, and "d" is 2^64 - 1, above the qint64 maximum of
        // 9223372036854775807.
        putFile(path, "{\"a\":null,\"b\":{\"x\":1},\"c\":[1],\"d\":18446744073709551615,\"e\":\"kept\"}");
        FilePreferenceStore store(path);
        QVERIFY(store.setAsidePath().isEmpty());
        for (const char* key : {"a", "b", "c", "d"}) {
            QCOMPARE(store.value(QString::fromLatin1(key)), std::nullopt);
        }
        QCOMPARE(store.readString(QStringLiteral("e")), std::optional<QString>(QStringLiteral("kept")));
    }

    void writesThatCannotBeKeptThrowAndChangeNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // Written with the normal operations, so a good file with the value 10 exists before the
        // failing store opens it.
        FilePreferenceStore(path).writeInt(QStringLiteral("desktop.window.x.v1"), 10);

        FilePreferenceStore store(path, std::make_shared<RenameFailingOperations>());
        // Changing a value, adding one and clearing all of them must each fail.
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, store.writeInt(QStringLiteral("desktop.window.x.v1"), 20));
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, store.writeInt(QStringLiteral("desktop.window.y.v1"), 5));
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, store.clear());
        // The failing store's own memory must not keep the refused changes either: y is absent and
        // x is still 10.
        QCOMPARE(store.keys(), QStringList{QStringLiteral("desktop.window.x.v1")});
        QCOMPARE(store.readInt(QStringLiteral("desktop.window.x.v1")), std::optional<qint64>(10));
        // A fresh store shows that the file on disk is untouched as well.
        QCOMPARE(FilePreferenceStore(path).readInt(QStringLiteral("desktop.window.x.v1")), std::optional<qint64>(10));

        // The file operations work here, so the values are the reason for the refusal: a date is
        // not a stored kind, and JSON has no number for NaN.
        FilePreferenceStore plain(path);
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, plain.write(QStringLiteral("when"), QVariant(QDateTime())));
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, plain.writeDouble(QStringLiteral("nan"), qQNaN()));
        QCOMPARE(plain.value(QStringLiteral("when")), std::nullopt);
        QCOMPARE(plain.value(QStringLiteral("nan")), std::nullopt);
    }

    void theDefaultFileLivesInTheConfigFolder() {
        QCOMPARE(QFileInfo(FilePreferenceStore::defaultPath()).absolutePath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).absolutePath());
    }

    // A writer killed at random points: the file is always whole, the old
    // content or the new one. Even rounds kill from outside, odd rounds die
    // at a random file step.
    void aKilledWriterLeavesTheOldOrTheNewFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // The fixed seed gives each run the same choices, though the moment of a kill from outside
        // still varies.
        QRandomGenerator random(977);
        // Highest counter found so far. The file is kept between rounds and each writer goes on
        // from it.
        qint64 lastSeen = 0;
        for (int round = 0; round < 40; ++round) {
            const bool fromOutside = round % 2 == 0;
            // Gives 1 to 47, as the upper bound is excluded. 0 tells the writer not to kill
            // itself.
            const int dieAt = fromOutside ? 0 : random.bounded(1, 8 * 6);
            QProcess writer;
            writer.start(::quillory::test::buildPath(QStringLiteral("tests/preference_crash_writer")), {path, QString::number(dieAt)});
            QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
            if (fromOutside) {
                const int killAfter = random.bounded(1, 10);
                int reported = 0;
                // One read can bring several lines or none, so newlines are counted and the total
                // may pass killAfter.
                while (reported < killAfter) {
                    QVERIFY2(writer.waitForReadyRead(10000), qPrintable(writer.readAllStandardError()));
                    reported += int(writer.readAllStandardOutput().count('\n'));
                }
                writer.kill();
            }
            QVERIFY(writer.waitForFinished(10000));
            // Death by a signal counts as a crash. A writer that returned by itself, for instance
            // over wrong arguments, fails here.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            FilePreferenceStore store(path);
            // A half-written file would have been set aside on opening, so an empty path shows
            // that the file is whole or not there yet.
            QVERIFY2(store.setAsidePath().isEmpty(), qPrintable(QStringLiteral("round %1: file unusable").arg(round)));
            const std::optional<QStringList> pair = store.readStringList(QStringLiteral("pair"));
            // Once a round has seen a pair, a later round without one fails.
            if (!pair) {
                QCOMPARE(lastSeen, qint64(0));  // nothing finished yet
                continue;
            }
            QCOMPARE(pair->size(), 2);
            const qint64 counter = pair->at(0).toLongLong();
            // The payload is computed again from the counter, so an old counter beside a new text
            // would not match.
            QCOMPARE(pair->at(1), preferencePayload(counter));
            // Equal is allowed. The writer stores the pair before the separate counter, so a death
            // between the two can leave pair 8 with counter 7, and the next writer then writes
            // pair 8 again.
            QVERIFY(counter >= lastSeen);
            lastSeen = counter;
        }
        // Guards against a run in which no writer ever finished a write and the loop checked
        // nothing.
        QVERIFY(lastSeen > 0);
    }
};

QUILLORY_TEST_CLASS(PreferenceStoreTest)
#include "preference_store_test.moc"
