/*
 * Runs DesktopWritingModeController on a hand-driven clock and an in-memory preference store, so
 * typing bursts, pauses and slow loads play out without real waiting. WritingModes builds the
 * controller on both fakes, focuses the editor and counts the changed notices. Tests feed in
 * typing, focus and selection, then compare the mode flags, the typed count, the pending timers
 * and the recorded writes. Loading and storing are asynchronous, so tests run the load task or
 * drain the event loop before they look at the outcome. The last tests turn to chapter tools and
 * to finding the controller through parent widgets.
 */
#include "test_registry.h"

#include "task_runner.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/shared_completion.h"
#include "core/single_shot_timer.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "platform/preferences/preference_store.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

using namespace quillory;
using desktop::DesktopWritingModeController;
using desktop::DesktopWritingModeScope;

namespace writing_modes_test {

// One manual clock for "now" and the timers: advancing fires what fell due,
// in order, each at its own time.
class ManualWritingTime final : public Clock, public SingleShotTimer {
public:
    qint64 nowMs() const override { return now_; }
    // Keeps the absolute due time, so a timer started from a callback counts from the moment that
    // callback was due. A null context, or one destroyed later, means cancelled: the callback does
    // not run.
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override {
        due_.push_back(Due{now_ + delay.count(), next_++, context, std::move(callback)});
    }

    // Looks for the earliest timer anew in each round, because a callback may start or cancel
    // others. With a target of 2000, a timer due at 1000 that starts one of 500 ms has that one
    // fired at 1500 within the same call. Targets have to rise, as the clock ends on the target as
    // given.
    void advanceTo(qint64 target) {
        for (;;) {
            std::erase_if(due_, [](const Due& timer) { return timer.context.isNull(); });
            const auto first = std::min_element(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
                return a.at != b.at ? a.at < b.at : a.order < b.order;
            });
            // A timer due exactly at the target still fires, which is what lets the 6000 ms row
            // see immersion while the one at 5999 does not.
            if (first == due_.end() || first->at > target) break;
            // Taken out of the list before it runs: the callback may add a timer, which can move
            // the vector's storage and invalidate first.
            Due firing = std::move(*first);
            due_.erase(first);
            now_ = firing.at;
            firing.callback();
        }
        now_ = target;
    }
    void advance(qint64 ms) { advanceTo(now_ + ms); }
    // Timers not cancelled and not fired yet.
    int running() const {
        // Counts by live context, since a cancelled timer stays in the list until the next advance
        // clears it.
        return int(std::count_if(due_.begin(), due_.end(), [](const Due& timer) { return !timer.context.isNull(); }));
    }
    qint64 start() const { return kStart; }

    static constexpr qint64 kStart = 1'800'000'000'000;

private:
    struct Due {
        qint64 at;
        quint64 order;
        // Turns null by itself when the object is destroyed, which is the one way this fake has to
        // cancel a timer.
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    qint64 now_ = kStart;
    quint64 next_ = 0;
    std::vector<Due> due_;
};

// Remembers every write.
class RecordingPreferences final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString& key) const override { return memory.value(key); }
    QStringList keys() const override { return memory.keys(); }
    // Notes key=value, with booleans as true or false, then stores it. Tests seed through memory
    // directly, which leaves writes empty.
    void write(const QString& key, const QVariant& value) override {
        writes << key + u'=' + value.toString();
        memory.write(key, value);
    }
    void remove(const QString& key) override { memory.remove(key); }
    void clear() override { memory.clear(); }

    QStringList writes;
    platform::MemoryPreferenceStore memory;
};

// Opens the store only when the test says so, or fails.
QCoro::Task<std::shared_ptr<platform::PreferenceStore>> heldWritingStore(
    std::shared_ptr<SharedCompletion> gate, std::shared_ptr<platform::PreferenceStore> store) {
    // Both arguments are held by value in the coroutine frame while it waits. A gate finished with
    // an error ends the opening here, and no store is returned.
    co_await gate->wait();
    co_return store;
}

// A workspace's controller on the manual clock, its editor focused on a caret.
struct WritingModes {
    // The same object serves as clock and timer, so the controller's timestamps and due times
    // cannot drift apart. A source may be given to hold back or fail the opening of the store;
    // otherwise the recording store is used.
    explicit WritingModes(DesktopWritingModeController::PreferenceSource source = {}) {
        if (!source) source = DesktopWritingModeController::readyPreferences(preferences);
        modes = std::make_unique<DesktopWritingModeController>(
            DesktopWritingModeController::Services{.preferences = source, .clock = &time, .timer = &time});
        // Attached before the focus call, so the tests that expect a count of 0 also show that
        // gaining focus gives no notice.
        changes = std::make_unique<QSignalSpy>(modes.get(), &DesktopWritingModeController::changed);
        modes->onEditorFocusChanged(true);
    }

    // Types counts[i] characters at start + at[i] ms.
    void type(const QList<int>& at, const QList<int>& counts) {
        for (qsizetype i = 0; i < at.size(); ++i) {
            // Offsets count from the fixed start and not from the previous stroke, so they must
            // rise. Timers due by then fire before the stroke is recorded.
            time.advanceTo(time.start() + at[i]);
            modes->recordTypingActivity(counts[i]);
        }
    }
    // Automatic immersion by sustained typing.
    void typeIntoImmersion() {
        type({0, 1000, 2000, 3000, 4000, 5000}, {2, 2, 2, 2, 2, 2});
        time.advanceTo(time.start() + 6000);
    }

    // Declared ahead of modes because the controller keeps a pointer to it as clock and timer, so
    // it has to live longer.
    ManualWritingTime time;
    std::shared_ptr<RecordingPreferences> preferences = std::make_shared<RecordingPreferences>();
    std::unique_ptr<DesktopWritingModeController> modes;
    std::unique_ptr<QSignalSpy> changes;
};

enum class WritingMode { focus, typewriter, autoImmersive };

void setWritingMode(DesktopWritingModeController& modes, WritingMode mode, bool on) {
    switch (mode) {
        case WritingMode::focus:
            modes.setFocusMode(on);
            break;
        case WritingMode::typewriter:
            modes.setTypewriterMode(on);
            break;
        case WritingMode::autoImmersive:
            modes.setAutoImmersiveEnabled(on);
            break;
    }
}

bool writingModeOf(const DesktopWritingModeController& modes, WritingMode mode) {
    switch (mode) {
        case WritingMode::focus:
            return modes.focusMode();
        case WritingMode::typewriter:
            return modes.typewriterMode();
        case WritingMode::autoImmersive:
            return modes.autoImmersiveEnabled();
    }
    return false;
}

// The stored names are spelled out here and not asked of the controller, so a renamed key, which
// would lose saved choices, fails the tests.
QString writingModeKey(WritingMode mode) {
    switch (mode) {
        case WritingMode::focus:
            return QStringLiteral("desktop.writing.focusMode");
        case WritingMode::typewriter:
            return QStringLiteral("desktop.writing.typewriterMode");
        case WritingMode::autoImmersive:
            return QStringLiteral("desktop.writing.autoImmersive");
    }
    return {};
}

// A setter may return before its value is stored. One pass of the event loop can post work for the
// next, hence several passes; without them the recorded writes could still be empty.
void drainWritingModeEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace writing_modes_test

using namespace writing_modes_test;
Q_DECLARE_METATYPE(writing_modes_test::WritingMode)

class DesktopWritingModeControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row types counts[i] characters at at[i] ms, moves on to checkAt and states what is
    // left. A running session has two timers pending, and none remain once it ends or turns into
    // immersion. A pause of 3.0 s keeps the session, 3.1 s ends it, and at 6 s enough typing
    // becomes immersion.
    void sustainedTyping_data() {
        QTest::addColumn<QList<int>>("at");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("checkAt");
        QTest::addColumn<bool>("immersive");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("timers");
        const QList<int> everySecond{0, 1000, 2000, 3000, 4000, 5000};
        const QList<int> twos{2, 2, 2, 2, 2, 2};
        QTest::newRow("two a second, just before 6 s") << everySecond << twos << 5999 << false << 12 << 2;
        QTest::newRow("two a second, at 6 s") << everySecond << twos << 6000 << true << 12 << 0;
        // One batch of 24 counts as typing and one of 30 as a paste, so the limit lies between.
        // The paste adds nothing and also drops the 3 characters typed before it.
        QTest::newRow("a paste of 30 clears the session") << QList<int>{0, 1000} << QList<int>{3, 30} << 1000
                                                          << false << 0 << 0;
        QTest::newRow("a paste of 30 never immerses") << QList<int>{0, 1000} << QList<int>{3, 30} << 9000 << false
                                                      << 0 << 0;
        QTest::newRow("24 at once is typing") << QList<int>{0} << QList<int>{24} << 0 << false << 24 << 2;
        QTest::newRow("idle 3.1 s ends the session") << QList<int>{0} << QList<int>{3} << 3100 << false << 0 << 0;
        // The first session has ended by 3.1 s, so at 3.2 s the count is 3 and not 6.
        QTest::newRow("a 3.2 s pause starts anew") << QList<int>{0, 3200} << QList<int>{3, 3} << 3200 << false << 3
                                                   << 2;
        QTest::newRow("a 3.0 s pause keeps the session") << QList<int>{0, 3000} << QList<int>{3, 3} << 3000 << false
                                                         << 6 << 2;
        // The third stroke falls on the same millisecond as the 6 s mark, and due timers run
        // before it is recorded. What the count holds then is left open: -1 skips that check.
        QTest::newRow("3.0 s pauses reach immersion") << QList<int>{0, 3000, 6000} << QList<int>{3, 3, 3} << 6000
                                                      << true << -1 << 0;
        // The last stroke is 3.0 s old at the check, a pause that does not end a session by
        // itself; this one ends because 4 characters in 6 s are too few.
        QTest::newRow("4 characters in 6 s reset") << QList<int>{0, 1000, 2000, 3000} << QList<int>{1, 1, 1, 1}
                                                   << 6000 << false << 0 << 0;
        QTest::newRow("no characters count nothing") << QList<int>{0} << QList<int>{0} << 0 << false << 0 << 0;
    }
    void sustainedTyping() {
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, counts);
        QFETCH(int, checkAt);
        QFETCH(bool, immersive);
        QFETCH(int, typed);
        QFETCH(int, timers);
        WritingModes w;
        w.type(at, counts);
        w.time.advanceTo(w.time.start() + checkAt);
        QCOMPARE(w.modes->immersive(), immersive);
        QCOMPARE(w.modes->immersiveAutomatic(), immersive);
        // Entering immersion gives one notice; counting strokes and dropping a session give none.
        QCOMPARE(w.changes->count(), immersive ? 1 : 0);
        if (typed >= 0) QCOMPARE(w.modes->typedCharacters(), typed);
        QCOMPARE(w.time.running(), timers);
    }

    void typingIgnored_data() {
        QTest::addColumn<QString>("condition");
        QTest::newRow("a range selected") << QStringLiteral("range");
        QTest::newRow("editor unfocused") << QStringLiteral("unfocused");
        QTest::newRow("automatic immersion off") << QStringLiteral("off");
        QTest::newRow("already immersive") << QStringLiteral("immersive");
    }
    void typingIgnored() {
        QFETCH(QString, condition);
        WritingModes w;
        if (condition == QLatin1String("range")) w.modes->onSelectionChanged(false);
        if (condition == QLatin1String("unfocused")) w.modes->onEditorFocusChanged(false);
        if (condition == QLatin1String("off")) w.modes->setAutoImmersiveEnabled(false);
        if (condition == QLatin1String("immersive")) w.modes->enterImmersive();
        // Switching off and entering immersion give notices of their own, so the later comparison
        // starts from here.
        const int notices = w.changes->count();
        // Fourteen characters in 6 s would immerse without the condition; the further 10 s give a
        // timer started by mistake time to act.
        w.type({0, 1000, 2000, 3000, 4000, 5000, 6000}, {2, 2, 2, 2, 2, 2, 2});
        w.time.advance(10000);
        QCOMPARE(w.modes->typedCharacters(), 0);
        QCOMPARE(w.time.running(), 0);
        QCOMPARE(w.modes->immersiveAutomatic(), false);
        QCOMPARE(w.changes->count(), notices);
    }

    // A range ends the session; typing over it counts only once the caret is back.
    void selectingARangeEndsTheSession() {
        WritingModes w;
        w.type({0, 1000}, {3, 3});
        // false means that a range is selected, true that the selection is a bare caret.
        w.modes->onSelectionChanged(false);
        QCOMPARE(w.modes->typedCharacters(), 0);
        QCOMPARE(w.time.running(), 0);
        w.modes->recordTypingActivity(2);
        QCOMPARE(w.modes->typedCharacters(), 0);
        w.modes->onSelectionChanged(true);
        w.modes->recordTypingActivity(2);
        QCOMPARE(w.modes->typedCharacters(), 2);
        QCOMPARE(w.changes->count(), 0);
    }

    void losingFocusEndsTheSession() {
        WritingModes w;
        w.type({0, 1000}, {3, 3});
        w.modes->onEditorFocusChanged(false);
        QCOMPARE(w.modes->typedCharacters(), 0);
        QCOMPARE(w.time.running(), 0);
        QCOMPARE(w.changes->count(), 0);
    }

    void switchingAutomaticImmersionOff_data() {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("during automatic immersion") << true;
        QTest::newRow("during the author's immersion") << false;
    }
    void switchingAutomaticImmersionOff() {
        QFETCH(bool, automatic);
        WritingModes w;
        if (automatic) {
            w.typeIntoImmersion();
        } else {
            w.modes->enterImmersive();
        }
        QVERIFY(w.modes->immersive());
        QCOMPARE(w.modes->immersiveAutomatic(), automatic);
        w.changes->clear();
        w.modes->setAutoImmersiveEnabled(false);
        // Automatic immersion ends with its switch; immersion the author chose stays.
        QCOMPARE(w.modes->immersive(), !automatic);
        QCOMPARE(w.modes->immersiveAutomatic(), false);
        QVERIFY(!w.modes->autoImmersiveEnabled());
        // In the automatic case both the switch and the immersion change, yet listeners hear of it
        // once.
        QCOMPARE(w.changes->count(), 1);
        QCOMPARE(w.modes->typedCharacters(), 0);
        drainWritingModeEvents();
        QCOMPARE(w.preferences->writes, QStringList{QStringLiteral("desktop.writing.autoImmersive=false")});
        w.modes->setAutoImmersiveEnabled(false);
        QCOMPARE(w.changes->count(), 1);
    }

    void togglingTwiceReturns() {
        WritingModes w;
        w.modes->toggleImmersive();
        QVERIFY(w.modes->immersive());
        QVERIFY(!w.modes->immersiveAutomatic());
        w.modes->toggleImmersive();
        QVERIFY(!w.modes->immersive());
        QCOMPARE(w.changes->count(), 2);
        drainWritingModeEvents();
        // Immersion is never stored.
        QVERIFY(w.preferences->writes.isEmpty());
    }

    void enteringWhileImmersiveChangesNothing() {
        WritingModes w;
        w.typeIntoImmersion();
        QVERIFY(w.modes->immersiveAutomatic());
        w.changes->clear();
        w.modes->enterImmersive();
        w.modes->enterImmersive();
        QVERIFY(w.modes->immersive());
        // Entering by hand does not take over an automatic immersion, so switching the automatic
        // off would still end it.
        QVERIFY(w.modes->immersiveAutomatic());
        QCOMPARE(w.changes->count(), 0);
    }

    void exitingWhileNotImmersive() {
        WritingModes w;
        w.type({0, 1000}, {3, 3});
        w.modes->exitImmersive();
        QCOMPARE(w.changes->count(), 0);
        // Leaving drops the typing session even when there was no immersion to leave, so the 6
        // characters typed cannot lead to immersion later.
        QCOMPARE(w.modes->typedCharacters(), 0);
        QCOMPARE(w.time.running(), 0);
        w.time.advance(10000);
        QVERIFY(!w.modes->immersive());
    }

    void anActionOutsideTheText() {
        WritingModes w;
        w.typeIntoImmersion();
        w.changes->clear();
        w.modes->onPeripheralAction();
        QVERIFY(!w.modes->immersive());
        // The action takes focus from the editor as well, so typing counts again only after the
        // editor reports focus.
        QVERIFY(!w.modes->editorFocused());
        QCOMPARE(w.changes->count(), 1);
        w.modes->recordTypingActivity(3);
        QCOMPARE(w.modes->typedCharacters(), 0);
        w.modes->onEditorFocusChanged(true);
        w.modes->recordTypingActivity(3);
        QCOMPARE(w.modes->typedCharacters(), 3);
    }

    void settingAModeStoresIt_data() {
        QTest::addColumn<WritingMode>("mode");
        QTest::addColumn<bool>("value");
        QTest::addColumn<int>("notices");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("focus on") << WritingMode::focus << true << 1
                                  << QStringList{QStringLiteral("desktop.writing.focusMode=true")};
        // Off is the default of focus and typewriter, on that of automatic immersion; setting a
        // default again gives neither notice nor write.
        QTest::newRow("focus unchanged") << WritingMode::focus << false << 0 << QStringList{};
        QTest::newRow("typewriter on") << WritingMode::typewriter << true << 1
                                       << QStringList{QStringLiteral("desktop.writing.typewriterMode=true")};
        QTest::newRow("typewriter unchanged") << WritingMode::typewriter << false << 0 << QStringList{};
        QTest::newRow("automatic immersion unchanged") << WritingMode::autoImmersive << true << 0 << QStringList{};
    }
    void settingAModeStoresIt() {
        QFETCH(WritingMode, mode);
        QFETCH(bool, value);
        QFETCH(int, notices);
        QFETCH(QStringList, writes);
        WritingModes w;
        // The change is visible to listeners before the store is written.
        std::optional<bool> seenOnNotice;
        connect(w.modes.get(), &DesktopWritingModeController::changed, this,
                [&] { seenOnNotice = writingModeOf(*w.modes, mode); });
        setWritingMode(*w.modes, mode, value);
        QCOMPARE(writingModeOf(*w.modes, mode), value);
        // An empty optional means that no notice came, which a plain bool could not tell from
        // false.
        QCOMPARE(seenOnNotice, notices > 0 ? std::optional<bool>(value) : std::nullopt);
        QCOMPARE(w.changes->count(), notices);
        drainWritingModeEvents();
        QCOMPARE(w.preferences->writes, writes);
    }

    void loadReadsTheStore_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("typewriter");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("notices");
        // A finished load gives one notice even with nothing stored; a failed one gives none.
        QTest::newRow("nothing stored") << false << false << false << false << true << 1;
        QTest::newRow("stored") << true << false << true << true << false << 1;
        // Values are stored here too, so the expected defaults prove that a failed opening applies
        // nothing.
        QTest::newRow("store fails") << true << true << false << false << true << 0;
    }
    void loadReadsTheStore() {
        QFETCH(bool, stored);
        QFETCH(bool, failing);
        QFETCH(bool, focus);
        QFETCH(bool, typewriter);
        QFETCH(bool, automatic);
        QFETCH(int, notices);
        auto preferences = std::make_shared<RecordingPreferences>();
        if (stored) {
            preferences->memory.writeBool(writingModeKey(WritingMode::focus), true);
            preferences->memory.writeBool(writingModeKey(WritingMode::typewriter), true);
            preferences->memory.writeBool(writingModeKey(WritingMode::autoImmersive), false);
        }
        auto gate = std::make_shared<SharedCompletion>();
        WritingModes w([gate, preferences] { return heldWritingStore(gate, preferences); });
        QVERIFY(w.modes->autoImmersiveEnabled());
        QCoro::Task<void> loading = w.modes->load();
        QVERIFY(!loading.isReady());
        gate->finish(failing ? std::make_exception_ptr(AppError(QStringLiteral("broken"), QStringLiteral("no file")))
                             : nullptr);
        test::run(std::move(loading));
        QCOMPARE(w.modes->focusMode(), focus);
        QCOMPARE(w.modes->typewriterMode(), typewriter);
        QCOMPARE(w.modes->autoImmersiveEnabled(), automatic);
        QCOMPARE(w.changes->count(), notices);
    }

    void theAuthorsChangeBeforeTheLoadWins_data() {
        QTest::addColumn<WritingMode>("mode");
        QTest::newRow("focus mode") << WritingMode::focus;
        QTest::newRow("typewriter mode") << WritingMode::typewriter;
        QTest::newRow("automatic immersion") << WritingMode::autoImmersive;
    }
    void theAuthorsChangeBeforeTheLoadWins() {
        QFETCH(WritingMode, mode);
        auto preferences = std::make_shared<RecordingPreferences>();
        // Every stored value is the opposite of the default.
        preferences->memory.writeBool(writingModeKey(WritingMode::focus), true);
        preferences->memory.writeBool(writingModeKey(WritingMode::typewriter), true);
        preferences->memory.writeBool(writingModeKey(WritingMode::autoImmersive), false);
        auto gate = std::make_shared<SharedCompletion>();
        WritingModes w([gate, preferences] { return heldWritingStore(gate, preferences); });
        QCoro::Task<void> loading = w.modes->load();
        // The author turns the mode away from its default and back again.
        const bool initial = writingModeOf(*w.modes, mode);
        // The value ends where it began, so comparing it with the default would not reveal the
        // change. The controller has to remember that the mode was touched, or the stored opposite
        // would win.
        setWritingMode(*w.modes, mode, !initial);
        setWritingMode(*w.modes, mode, initial);
        gate->finish();
        test::run(std::move(loading));
        drainWritingModeEvents();
        QCOMPARE(writingModeOf(*w.modes, mode), initial);
        for (const WritingMode other : {WritingMode::focus, WritingMode::typewriter, WritingMode::autoImmersive}) {
            // The untouched modes take the stored values: true for focus and typewriter, false for
            // automatic immersion, which is what the comparison with autoImmersive yields.
            if (other != mode) QCOMPARE(writingModeOf(*w.modes, other), other != WritingMode::autoImmersive);
        }
        // The seeded opposite must be overwritten too, or the next load would bring it back.
        QCOMPARE(preferences->memory.readBool(writingModeKey(mode)), std::optional<bool>(initial));
    }

    void loadAfterDisposeChangesNothing() {
        auto preferences = std::make_shared<RecordingPreferences>();
        preferences->memory.writeBool(writingModeKey(WritingMode::focus), true);
        auto gate = std::make_shared<SharedCompletion>();
        WritingModes w([gate, preferences] { return heldWritingStore(gate, preferences); });
        QCoro::Task<void> loading = w.modes->load();
        // Disposed while the load waits. The store holds focus as true, so a false afterwards
        // shows that the loaded value was dropped.
        w.modes->dispose();
        gate->finish();
        test::run(std::move(loading));
        QVERIFY(!w.modes->focusMode());
        QCOMPARE(w.changes->count(), 0);
    }

    void disposeStopsEverything() {
        WritingModes w;
        QWidget page;
        int requests = 0;
        DesktopWritingModeController::ChapterTools tools;
        tools.buildInfoPanel = [](QWidget* parent) -> QWidget* { return new QLabel(parent); };
        tools.requestMoreActions = [&requests](std::optional<QRect>) { ++requests; };
        w.modes->registerChapterTools(std::move(tools), &page);
        w.type({0, 1000}, {3, 3});
        QCOMPARE(w.time.running(), 2);
        w.modes->dispose();
        QVERIFY(w.modes->isDisposed());
        QCOMPARE(w.time.running(), 0);
        QCOMPARE(w.modes->chapterToolsOwner(), nullptr);
        QWidget host;
        QVERIFY(w.modes->buildChapterInfoPanel(&host) == nullptr);
        w.modes->requestChapterMoreActions(QRect(1, 2, 3, 4));
        QCOMPARE(requests, 0);
        // Calls after dispose are accepted and change nothing, so a caller that comes late gets no
        // notice and starts no timer.
        w.modes->toggleImmersive();
        w.modes->setFocusMode(true);
        w.time.advance(10000);
        QCOMPARE(w.changes->count(), 0);
    }

    void chapterTools() {
        WritingModes w;
        QWidget host;
        QWidget first;
        QWidget second;
        QVERIFY(w.modes->buildChapterInfoPanel(&host) == nullptr);
        w.modes->requestChapterMoreActions(std::nullopt);  // nothing registered: nothing happens

        QSignalSpy toolChanges(w.modes.get(), &DesktopWritingModeController::chapterToolsChanged);
        std::vector<std::optional<QRect>> anchors;
        // The label carries the name, so the text of the built panel tells whose tools answered.
        const auto toolsNamed = [&anchors](const QString& name) {
            DesktopWritingModeController::ChapterTools tools;
            tools.buildInfoPanel = [name](QWidget* parent) -> QWidget* { return new QLabel(name, parent); };
            tools.requestMoreActions = [&anchors](std::optional<QRect> anchor) { anchors.push_back(anchor); };
            return tools;
        };
        w.modes->registerChapterTools(toolsNamed(QStringLiteral("first")), &first);
        w.modes->registerChapterTools(toolsNamed(QStringLiteral("second")), &second);
        // The later registration replaces the earlier one without an unregister in between.
        QCOMPARE(w.modes->chapterToolsOwner(), &second);
        auto* panel = qobject_cast<QLabel*>(w.modes->buildChapterInfoPanel(&host));
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->text(), QStringLiteral("second"));
        QCOMPARE(panel->parentWidget(), &host);

        // Only the registered page takes its tools back.
        w.modes->unregisterChapterTools(&first);
        QCOMPARE(w.modes->chapterToolsOwner(), &second);
        // Two for the registrations; the refused unregister adds none.
        QCOMPARE(toolChanges.count(), 2);
        w.modes->requestChapterMoreActions(QRect(10, 20, 30, 40));
        QCOMPARE(anchors.size(), std::size_t(1));
        QCOMPARE(anchors.front(), std::optional<QRect>(QRect(10, 20, 30, 40)));

        w.modes->unregisterChapterTools(&second);
        QCOMPARE(w.modes->chapterToolsOwner(), nullptr);
        QCOMPARE(toolChanges.count(), 3);
        QVERIFY(w.modes->buildChapterInfoPanel(&host) == nullptr);
        w.modes->requestChapterMoreActions(std::nullopt);
        QCOMPARE(anchors.size(), std::size_t(1));
        QCOMPARE(w.changes->count(), 0);
    }

    void theNearestScope() {
        // Declared before the widgets, so the controllers outlive the scopes that point to them.
        DesktopWritingModeController outerModes;
        DesktopWritingModeController innerModes;
        QWidget lone;
        QVERIFY(DesktopWritingModeScope::maybeOf(&lone) == nullptr);

        QWidget shell;
        DesktopWritingModeScope::provide(&shell, &outerModes);
        auto* frame = new QWidget(&shell);
        auto* inner = new QWidget(frame);
        DesktopWritingModeScope::provide(inner, &innerModes);
        auto* page = new QWidget(inner);
        // frame has no scope of its own and reaches the one on shell, while page stops at inner
        // and does not get the outer one.
        QCOMPARE(DesktopWritingModeScope::maybeOf(frame), &outerModes);
        QCOMPARE(DesktopWritingModeScope::maybeOf(page), &innerModes);
        QCOMPARE(DesktopWritingModeController::maybeOf(page), &innerModes);

        // A page built alone finds its scope once it is parented.
        auto* late = new QWidget;
        QVERIFY(DesktopWritingModeScope::maybeOf(late) == nullptr);
        late->setParent(frame);
        // The lookup answers for the parents at the time of the call, so a page must not keep an
        // earlier null as final.
        QCOMPARE(DesktopWritingModeScope::maybeOf(late), &outerModes);
    }
};

QUILLORY_TEST_CLASS(DesktopWritingModeControllerTest)
#include "desktop_writing_mode_controller_test.moc"
