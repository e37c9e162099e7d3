/*
 * Checks typing sounds from the WAV arithmetic up to the key listener. Small helpers build WAV
 * files byte by byte, so scaled copies can be compared exactly. The player slots work on real
 * files in temporary folders, where each copy belongs to one asset key and one of the volume
 * steps. The engine and listener slots use a recording player instead, which shows what was loaded
 * and played without any audio. Where loading or writing runs in the background, a slot either
 * runs the task to its end or polls for the result before it checks.
 */
#include "test_registry.h"

#include "features/chapter_page/application/desktop_typing_sound_engine.h"
#include "features/chapter_page/data/qt_typing_sound_player.h"
#include "features/chapter_page/presentation/desktop_typing_sound_listener.h"
#include "task_runner.h"
#include "test_locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

#include <sys/stat.h>

using namespace quillory;
using namespace quillory::desktop;
using settings::EditorKeySoundStyle;

namespace typing_sounds_test {

// Goes through qint16 and then quint16 to get the two's complement bits, so the shifts work on an
// unsigned value: -1000 becomes 0xfc18 and is written as 18 fc.
QByteArray le16(int value) {
    const auto bits = quint16(qint16(value));
    QByteArray out;
    out.append(char(bits & 0xff)).append(char(bits >> 8));
    return out;
}

QByteArray le32(quint32 value) {
    QByteArray out;
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// The size counts the body only, without the 8 bytes of id and size. No pad byte is added, so
// bodies passed in must have an even length.
QByteArray chunk(const QByteArray& id, const QByteArray& body) {
    return id + le32(quint32(body.size())) + body;
}

QByteArray samples(std::initializer_list<int> values) {
    QByteArray out;
    for (int value : values) out += le16(value);
    return out;
}

// 16-bit PCM mono at 44.1 kHz.
QByteArray formatChunk() {
    // The fields depend on each other: 2 bytes per frame at 44100 frames per second make 88200
    // bytes per second. The body is 16 bytes long, so the whole chunk takes 24.
    return chunk("fmt ", le16(1) + le16(1) + le32(44100) + le32(88200) + le16(2) + le16(16));
}

QByteArray wav(const QByteArray& chunks) {
    // The RIFF size covers the WAVE tag and the chunks, hence the 4, but not the first 8 bytes of
    // the file.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// Loads at once and records what it was asked; a key in failing throws.
class RecordingPlayer final : public TypingSoundPlayer {
public:
    QCoro::Task<void> prepare(QString assetKey, double) override {
        // Recorded before the throw, so a failed load still counts as asked for. The exception is
        // kept in the task and surfaces where the task is awaited.
        loaded << assetKey;
        if (assetKey == failing) throw std::runtime_error("unreadable");
        co_return;
    }
    bool play(double volume) override {
        played << volume;
        return true;
    }

    QStringList loaded;
    QList<double> played;
    QString failing;
};

// The prefix belongs to the key only: on disk the asset lies under the player's root at the path
// without it.
QString keyOf(EditorKeySoundStyle style) {
    return QStringLiteral("assets/") + desktopTypingSoundAssetPath(style);
}

}  // namespace typing_sounds_test

using namespace typing_sounds_test;

class DesktopTypingSoundsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Redirects the standard paths to test locations, so the default cache folder is not the
    // user's real one.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void scalesOnlyTheDataSamples_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray plain = wav(formatChunk() + chunk("data", samples({1000, -1000, 3, -3, 32767})));
        QTest::newRow("full volume is identical") << plain << 1.0 << plain;
        // Halves are rounded away from zero: 3 becomes 1.5 and then 2, -3 becomes -2, and 32767
        // becomes 16383.5 and then 16384.
        QTest::newRow("half halves the data only")
            << plain << 0.5 << wav(formatChunk() + chunk("data", samples({500, -500, 2, -2, 16384})));
        // Its body ends in bytes that look like samples. They would change if the scaling ran over
        // everything after the format chunk.
        const QByteArray list = chunk("LIST", QByteArray("INFOISFT") + le32(4) + samples({2000, 2000}));
        QTest::newRow("list chunk before data")
            << wav(formatChunk() + list + chunk("data", samples({2000, -2000})))
            << 0.5 << wav(formatChunk() + list + chunk("data", samples({1000, -1000})));
        // A 3-byte chunk is followed by its pad byte; a walk without it would misread the data id.
        const QByteArray odd = QByteArray("odd ") + le32(3) + QByteArray("\x10\x20\x30\x00", 4);
        QTest::newRow("odd chunk with its pad byte")
            << wav(formatChunk() + odd + chunk("data", samples({4000})))
            << 0.25 << wav(formatChunk() + odd + chunk("data", samples({1000})));
        // The header up to the first sample takes 12 + 24 + 8 = 44 bytes. Cut at 43 there is no
        // complete header, and the input comes back unchanged.
        const QByteArray short43 = wav(formatChunk() + chunk("data", samples({1000}))).left(43);
        QTest::newRow("43 bytes") << short43 << 0.5 << short43;
        // Long enough to pass the length check at 52 bytes, but with no data chunk to find, so
        // nothing is scaled.
        const QByteArray noData = wav(formatChunk() + chunk("junk", samples({1000, 1000, 1000, 1000})));
        QTest::newRow("no data chunk") << noData << 0.5 << noData;
        // -32768 * 0.95 is -31129.6 and rounds to -31130; 32767 * 0.95 is 31128.65 and rounds to
        // 31129.
        QTest::newRow("lowest sample at 0.95")
            << wav(formatChunk() + chunk("data", samples({-32768, 32767})))
            << 0.95 << wav(formatChunk() + chunk("data", samples({-31130, 31129})));
        QTest::newRow("silent copy") << plain << 0.0 << wav(formatChunk() + chunk("data", samples({0, 0, 0, 0, 0})));
    }
    void scalesOnlyTheDataSamples() {
        QFETCH(QByteArray, input);
        QFETCH(double, gain);
        QFETCH(QByteArray, expected);
        QCOMPARE(QtTypingSoundPlayer::scaleWav(input, gain), expected);
    }

    void roundsVolumeToTwentySteps_data() {
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("step");
        // The step is the volume times 20, rounded: 0.024 gives 0.48 and so 0, while 0.025 gives
        // 0.5 and so 1. Values outside 0 to 1 are clamped to step 0 or 20.
        QTest::newRow("0.024") << 0.024 << 0;
        QTest::newRow("0.025") << 0.025 << 1;
        QTest::newRow("0.5") << 0.5 << 10;
        QTest::newRow("1.0") << 1.0 << 20;
        QTest::newRow("above one") << 1.7 << 20;
        QTest::newRow("below zero") << -0.3 << 0;
    }
    void roundsVolumeToTwentySteps() {
        QFETCH(double, volume);
        QFETCH(int, step);
        QCOMPARE(QtTypingSoundPlayer::volumeStep(volume), step);
    }

    void writesPrivateCopiesAndRewritesADeletedOne() {
        QTemporaryDir root;
        // Neither level of this path exists yet, so the player has to create both.
        const QString folder = root.filePath(QStringLiteral("cache/typing-sounds"));
        const QByteArray bytes = wav(formatChunk() + chunk("data", samples({1000, -1000})));
        const QString key = keyOf(EditorKeySoundStyle::Wood);
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("sounds/typing")));
        QFile asset(root.filePath(desktopTypingSoundAssetPath(EditorKeySoundStyle::Wood)));
        QVERIFY(asset.open(QIODevice::WriteOnly));
        asset.write(bytes);
        asset.close();
        auto player = std::make_unique<QtTypingSoundPlayer>(root.path(), folder);

        test::run(player->prepare(key, 0.5));
        const std::optional<QString> half = player->readyCopyFor(0.5);
        QVERIFY(half);
        QCOMPARE(QFileInfo(*half).absolutePath(), QFileInfo(folder).absoluteFilePath());
        // The last number in the name is the volume step, 10 for 0.5. Copies for different volumes
        // therefore sit side by side.
        QVERIFY(QFileInfo(*half).fileName().contains(QRegularExpression(QStringLiteral("^quillory-typing-[0-9]+-10\\.wav$"))));
        // The word struct is needed because the function of the same name hides the type. The mask
        // below drops the file type bits and leaves the permissions, which must be the owner's
        // alone.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
        QFile written(*half);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QtTypingSoundPlayer::scaleWav(bytes, 0.5));
        written.close();
        // Full volume is a byte-identical copy, under its own step.
        test::run(player->prepare(key, 1.0));
        const std::optional<QString> full = player->readyCopyFor(1.0);
        QVERIFY(full && *full != *half);
        QFile fullFile(*full);
        QVERIFY(fullFile.open(QIODevice::ReadOnly));
        QCOMPARE(fullFile.readAll(), bytes);

        // The next run writes a deleted copy again.
        QVERIFY(QFile::remove(*half));
        // A new player knows nothing of the copies made earlier, so it has to look at the folder
        // again. 0.51 * 20 is 10.2, which rounds to step 10 and so leads to the same file name as
        // 0.5.
        player = std::make_unique<QtTypingSoundPlayer>(root.path(), folder);
        test::run(player->prepare(key, 0.51));
        QCOMPARE(player->readyCopyFor(0.51), half);
        QVERIFY(QFileInfo(*half).isFile());
        QCOMPARE(QtTypingSoundPlayer::defaultCopiesFolder(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("typing-sounds")));
    }

    // A key at a volume without its copy plays the nearest copy made (or
    // nothing) and has the copy written on the pool, never on its own thread.
    void aKeyNeverWaitsForItsCopy() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("typing-sounds"));
        const QString key = keyOf(EditorKeySoundStyle::Typewriter);
        // One thread makes the order certain: a single blocked job holds back all writing. The
        // pool is declared before the player and so outlives it.
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QtTypingSoundPlayer player(test::builtAssetFolder(), folder, &pool);
        QVERIFY(!player.play(0.5));  // nothing loaded
        QVERIFY(!player.readyCopyFor(0.5));

        test::run(player.prepare(key, 0.5));
        const QString half = QDir(folder).filePath(QtTypingSoundPlayer::copyFileName(key, 10));
        QCOMPARE(player.readyCopyFor(0.5), std::optional(half));

        // The pool's one thread is held, so nothing can be written until it is let go.
        auto held = std::make_shared<QSemaphore>();
        // A failed check returns from the slot early. The guard still releases the semaphore then;
        // otherwise the pool's destructor would wait forever for the blocked job. A second release
        // after the normal one does no harm.
        const auto letGo = qScopeGuard([held] { held->release(); });
        pool.start([held] { held->acquire(); });
        const QString louder = QDir(folder).filePath(QtTypingSoundPlayer::copyFileName(key, 16));
        // 0.8 is step 16, which has no copy yet. The call must return at once and leave the
        // writing to the blocked pool.
        player.play(0.8);
        QVERIFY(!QFileInfo::exists(louder));
        QCOMPARE(player.readyCopyFor(0.8), std::optional(half));
        player.play(0.8);  // the copy under way is not asked for twice
        held->release();
        QTRY_COMPARE(player.readyCopyFor(0.8), std::optional(louder));
        QCOMPARE(player.readyCopyFor(0.5), std::optional(half));
        QCOMPARE(player.readyCopyFor(0.7), std::optional(louder));  // step 14: nearer 16 than 10
        // Waits for all jobs before counting, so that a second write or a leftover temporary file
        // would show up as a third entry.
        QVERIFY(pool.waitForDone(30'000));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QFile asset(QDir(test::builtAssetFolder()).filePath(desktopTypingSoundAssetPath(EditorKeySoundStyle::Typewriter)));
        QVERIFY(asset.open(QIODevice::ReadOnly));
        QFile written(louder);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QtTypingSoundPlayer::scaleWav(asset.readAll(), 0.8));
    }

    void aPlantedSymlinkLeavesItsTargetUntouched() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("typing-sounds"));
        QVERIFY(QDir().mkpath(folder));
        const QString victim = root.filePath(QStringLiteral("victim.txt"));
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        const QString key = keyOf(EditorKeySoundStyle::Soft);
        const QString target = QDir(folder).filePath(QtTypingSoundPlayer::copyFileName(key, 7));
        // The link sits exactly where the copy for step 7 belongs (0.35 * 20 = 7). Writing through
        // it would replace the text in the other file.
        QVERIFY(QFile::link(victim, target));

        const QByteArray bytes = wav(formatChunk() + chunk("data", samples({1000})));
        QCOMPARE(QtTypingSoundPlayer::writeCopy(folder, key, bytes, QtTypingSoundPlayer::volumeStep(0.35)), target);
        // The link itself has been replaced by a regular file, and what it pointed to is
        // unchanged.
        QVERIFY(!QFileInfo(target).isSymLink());
        QFile victimAfter(victim);
        QVERIFY(victimAfter.open(QIODevice::ReadOnly));
        QCOMPARE(victimAfter.readAll(), QByteArray("keep me"));
    }

    void quickStyleChangesLoadOnlyTheLast() {
        RecordingPlayer player;
        DesktopTypingSoundEngine engine(player, keyOf);
        // All three requests are started before any of them is run to its end. The later style
        // replaces the first, so Typewriter is never loaded, and the key typed for it in between
        // makes no sound.
        QCoro::Task<void> first = engine.prepare(EditorKeySoundStyle::Typewriter, 0.5);
        QCoro::Task<void> keyBetween = engine.play(EditorKeySoundStyle::Typewriter, 0.5);
        QCoro::Task<void> second = engine.prepare(EditorKeySoundStyle::Retro, 0.5);
        test::run(std::move(first));
        test::run(std::move(keyBetween));
        test::run(std::move(second));
        QCOMPARE(player.loaded, QStringList{keyOf(EditorKeySoundStyle::Retro)});
        QVERIFY(player.played.isEmpty());
        QCOMPARE(engine.readyStyle(), std::optional(EditorKeySoundStyle::Retro));

        // The style is ready, so the key plays at its own volume without another load.
        test::run(engine.play(EditorKeySoundStyle::Retro, 0.8));
        QCOMPARE(player.played, QList<double>{0.8});
        QCOMPARE(player.loaded.size(), 1);

        // Back to the ready style before a change has loaded: nothing loads.
        QCoro::Task<void> away = engine.prepare(EditorKeySoundStyle::Wood, 0.5);
        QCoro::Task<void> back = engine.prepare(EditorKeySoundStyle::Retro, 0.5);
        test::run(std::move(away));
        test::run(std::move(back));
        QCOMPARE(player.loaded.size(), 1);
        QCOMPARE(engine.readyStyle(), std::optional(EditorKeySoundStyle::Retro));
    }

    void aFailedLoadStaysSilent() {
        RecordingPlayer player;
        player.failing = keyOf(EditorKeySoundStyle::Mechanical);
        DesktopTypingSoundEngine engine(player, keyOf);
        // Must be set before the message is logged; the slot also fails if the warning does not
        // come. Its end is the text of the player's exception.
        QTest::ignoreMessage(QtWarningMsg, "[AUDIO-DIAG] load error: unreadable");
        // Nothing was prepared, so playing has to load the style first. The failure ends in the
        // log and does not reach the caller.
        test::run(engine.play(EditorKeySoundStyle::Mechanical, 1.0));
        QVERIFY(!engine.readyStyle());
        QVERIFY(player.played.isEmpty());
    }

    void listenerPreparesAndPlaysTypedKeys() {
        RecordingPlayer player;
        DesktopTypingSoundEngine engine(player, keyOf);
        // Declared after the player and the engine, so it is destroyed first and both outlive the
        // widgets.
        QWidget host;
        auto* field = new QLineEdit(&host);
        (new QVBoxLayout(&host))->addWidget(field);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        auto* listener = new DesktopTypingSoundListener(engine, &host, {true, EditorKeySoundStyle::Wood, 0.4});
        // No key has been typed yet: being created with sounds switched on is enough for the
        // listener to load the style.
        QTRY_COMPARE(engine.readyStyle(), std::optional(EditorKeySoundStyle::Wood));
        QTest::keyClicks(field, QStringLiteral("ab"));
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Backspace);
        // Four keys are pressed but three sound: a, b and Backspace. The Left key is silent,
        // though it still moves the caret, which is why Backspace removes the a and leaves b.
        QTRY_COMPARE(player.played.size(), 3);
        QCOMPARE(field->text(), QStringLiteral("b"));

        // Only a switch on or a new style prepares again; off keeps keys silent.
        listener->update({true, EditorKeySoundStyle::Wood, 0.9});
        // The style changes while sounds are off, so Soft is not loaded until they are switched on
        // again below.
        listener->update({false, EditorKeySoundStyle::Soft, 0.9});
        QTest::keyClick(field, 'c');
        // Gives an unwanted sound time to arrive; a check right after the key could pass too
        // early.
        QTest::qWait(20);
        QCOMPARE(player.played.size(), 3);
        QCOMPARE(player.loaded, QStringList{keyOf(EditorKeySoundStyle::Wood)});
        listener->update({true, EditorKeySoundStyle::Soft, 0.9});
        QTRY_COMPARE(engine.readyStyle(), std::optional(EditorKeySoundStyle::Soft));
        QTest::keyClick(field, 'd');
        QTRY_COMPARE(player.played.size(), 4);
        // The volume comes from the latest update, not from the 0.4 the listener was created with.
        QCOMPARE(player.played.back(), 0.9);
    }

    void shipsFiveShortMonoClicks() {
        QTemporaryDir root;
        QtTypingSoundPlayer player(test::builtAssetFolder(), root.filePath(QStringLiteral("typing-sounds")));
        for (EditorKeySoundStyle style : {EditorKeySoundStyle::Typewriter, EditorKeySoundStyle::Mechanical,
                                          EditorKeySoundStyle::Soft, EditorKeySoundStyle::Wood,
                                          EditorKeySoundStyle::Retro}) {
            QFile file(QDir(test::builtAssetFolder()).filePath(desktopTypingSoundAssetPath(style)));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QByteArray bytes = file.readAll();
            // The offsets hold for a format chunk that comes first: 12 bytes of file header and 8
            // of chunk header put its first field at 20.
            QCOMPARE(bytes.mid(0, 4), QByteArray("RIFF"));
            QCOMPARE(bytes.mid(20, 2), le16(1));   // PCM
            QCOMPARE(bytes.mid(22, 2), le16(1));   // mono
            QCOMPARE(bytes.mid(34, 2), le16(16));  // 16-bit
            QVERIFY(bytes.size() < 20'000);
            // One player loads all five styles in turn. Each style has its own key and so its own
            // copy at step 10, and the later ones do not replace the earlier.
            test::run(player.prepare(keyOf(style), 0.5));
            QVERIFY(QFileInfo::exists(
                QDir(player.copiesFolder()).filePath(QtTypingSoundPlayer::copyFileName(keyOf(style), 10))));
        }
        // The key climbs out of the asset folder and is refused with an exception. Five styles
        // were loaded before it, yet the player is silent afterwards: a failed prepare does not
        // leave the previous sound in place.
        QVERIFY_THROWS_EXCEPTION(std::exception, test::run(player.prepare(QStringLiteral("assets/../outside.wav"), 0.5)));
        QVERIFY(!player.play(0.5));
    }
};

QUILLORY_TEST_CLASS(DesktopTypingSoundsTest)
#include "desktop_typing_sounds_test.moc"
