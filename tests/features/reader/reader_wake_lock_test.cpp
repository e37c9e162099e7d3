#include "test_registry.h"

#include "core/app_error.h"
#include "features/reader/application/reader_wake_lock.h"
#include "platform/system/screen_keep_awake.h"

#include <QTest>

using namespace quillory;
using namespace quillory::reader;

namespace readerwakelocktest {

// Records each change asked of the system; refuses them while refusing is set.
class RecordingKeepAwake final : public platform::ScreenKeepAwake {
public:
    void setEnabled(bool enabled) override {
        // Recorded before the throw, so refused requests are listed too.
        asked << enabled;
        if (refusing) throw AppError(QStringLiteral("keep_awake_refused"), QStringLiteral("refused"));
    }

    QList<bool> asked;
    bool refusing = false;
};

}  // namespace readerwakelocktest

using readerwakelocktest::RecordingKeepAwake;

class ReaderWakeLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theScreenStaysAwakeExactlyWhileSpeaking() {
        auto keepAwake = std::make_shared<RecordingKeepAwake>();
        ReaderWakeLock lock(keepAwake);
        // Nothing is held yet, so there is nothing to switch off and no request is made.
        lock.sync(false);
        QVERIFY(keepAwake->asked.isEmpty());
        lock.sync(true);
        lock.sync(true);
        QCOMPARE(keepAwake->asked, QList<bool>{true});
        QVERIFY(lock.held());
        lock.sync(false);
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
        QCOMPARE(keepAwake->asked, (QList<bool>{true, false}));
        QVERIFY(!lock.held());
    }

    void aRefusedChangeKeepsTheRecordedState() {
        auto keepAwake = std::make_shared<RecordingKeepAwake>();
        ReaderWakeLock lock(keepAwake);
        keepAwake->refusing = true;
        // Must come before the call that logs. It also fails the test if the message never
        // arrives, and "refused" is the text of the thrown AppError.
        QTest::ignoreMessage(QtDebugMsg, "[ReaderTtsDebug] wakelock_sync_failed error=refused");
        lock.sync(true);
        QVERIFY(!lock.held());
        // The next sync asks again.
        keepAwake->refusing = false;
        lock.sync(true);
        // Two requests, the refused one and the retry. Had the refusal been recorded as held, the
        // second sync would have asked for nothing.
        QCOMPARE(keepAwake->asked, (QList<bool>{true, true}));
        QVERIFY(lock.held());
    }

    void releaseLetsTheScreenSleepOnlyWhenHeld_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QList<bool>>("asked");
        QTest::newRow("not held") << false << false << QList<bool>{};
        QTest::newRow("held") << true << false << QList<bool>{true, false};
        QTest::newRow("held, refused") << true << true << QList<bool>{true, false};
    }
    void releaseLetsTheScreenSleepOnlyWhenHeld() {
        QFETCH(bool, held);
        QFETCH(bool, refused);
        QFETCH(QList<bool>, asked);
        auto keepAwake = std::make_shared<RecordingKeepAwake>();
        ReaderWakeLock lock(keepAwake);
        // Refusal is switched on only after this, so the lock is really held before the release is
        // tried.
        lock.sync(held);
        keepAwake->refusing = refused;
        if (refused) QTest::ignoreMessage(QtDebugMsg, "[ReaderTtsDebug] wakelock_release_failed error=refused");
        lock.release();
        QCOMPARE(keepAwake->asked, asked);
        // Holds for the refused row as well, so the second release below adds no request.
        QVERIFY(!lock.held());
        lock.release();
        QCOMPARE(keepAwake->asked, asked);
    }
};

QUILLORY_TEST_CLASS(ReaderWakeLockTest)
#include "reader_wake_lock_test.moc"
