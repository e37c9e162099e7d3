/*
 * Runs the reader page controller through loading, page turns, chapter changes, exits and flushes,
 * and checks its public state and what reaches storage. Most tests give it a stub book source, a
 * recording in-memory store and a hand-moved clock that also drives its delayed saves; one test
 * uses a real database and chapter files in a temporary directory instead. Control follows one
 * path: seed the store or source, build and start the controller, poll until it settles in the
 * expected screen state, act, then compare. Gates hold chosen coroutines at a known point, so that
 * overlapping loads, saves and exits happen in a fixed order.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/restartable_timer.h"
#include "data/database/app_database.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/application/reader_page_controller.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/reader/application/story_reader_content_source.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_positions.h"
#include "features/stats/data/reading_stat_provider.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QCoroSignal>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

namespace readercontrollertest {

// One manual time line for the clock and the debounce timers.
class ControllerTime final : public Clock, public RestartableTimerFactory {
public:
    // Holds a deadline instead of running a real timer: time passes only through
    // ControllerTime::advance, so a test can stop one millisecond short of a delay.
    class Timer final : public RestartableTimer {
    public:
        Timer(ControllerTime& time, QObject* context, std::function<void()> callback)
            : time_(time), context_(context), callback_(std::move(callback)) {}
        // A second start overwrites the deadline, which is what makes this a debounce: calls at 0
        // and 100 with a delay of 180 fire once, at 280.
        void start(std::chrono::milliseconds delay) override { due_ = time_.now + delay.count(); }
        void stop() override { due_.reset(); }
        bool isActive() const override { return due_.has_value(); }
        // Fires at the deadline itself, not only after it. The deadline is cleared before the
        // callback runs, so a callback that starts the timer again keeps its new deadline. Once
        // the context object is destroyed the QPointer is null and the callback is not called.
        void fireIfDue() {
            if (due_ && *due_ <= time_.now && context_) {
                due_.reset();
                callback_();
            }
        }

    private:
        ControllerTime& time_;
        QPointer<QObject> context_;
        std::function<void()> callback_;
        std::optional<qint64> due_;
    };

    qint64 nowMs() const override { return now; }
    // The caller owns the timer; only a raw pointer is kept here so that advance can reach it.
    std::unique_ptr<RestartableTimer> create(QObject* context, std::function<void()> callback) override {
        auto timer = std::make_unique<Timer>(*this, context, std::move(callback));
        timers.push_back(timer.get());
        return timer;
    }
    // Jumps straight to the new time, then offers each timer one chance to fire, in order of
    // creation. Callbacks therefore see the time after the jump, not their own deadline. Events
    // are processed last, so that work queued by the callbacks has run before the test makes its
    // checks.
    void advance(qint64 ms) {
        now += ms;
        for (Timer* timer : timers) timer->fireIfDue();
        QCoreApplication::processEvents();
    }

    // Public so that a test can move the clock without firing timers, as
    // theFlushSavesPositionAndReadingTime does.
    qint64 now = 1'700'000'000'000;
    // Entries are not removed when a timer dies, so advance may be called only while the
    // controllers that own the timers are alive.
    std::vector<Timer*> timers;
};

// A signal used as a resume point: a coroutine that awaits opened continues at the next emission.
// An emission with nobody waiting is not remembered, so the waiting side has to be in place first.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// The memory store, counting the saved positions; a gate holds saves back when set.
class CountingReaderStore final : public ReaderLocalStateRepository {
public:
    QCoro::Task<std::optional<ReaderStyleState>> loadStyle() override { return inner.loadStyle(); }
    // The size is noted before the inner store runs, so the list gives the number and order of
    // style saves asked for.
    QCoro::Task<void> saveStyle(ReaderStyleState style) override {
        savedFontSizes.push_back(style.fontSize);
        return inner.saveStyle(std::move(style));
    }
    QCoro::Task<std::optional<ReaderProgressSnapshot>> loadProgress(QString workId) override {
        return inner.loadProgress(std::move(workId));
    }
    // The snapshot is recorded before the gate is awaited, so saved counts saves that have begun,
    // even those still held back. The inner store sees the data only after the gate opens.
    QCoro::Task<void> saveProgress(ReaderProgressSnapshot progress) override {
        saved.push_back(progress);
        if (saveGate != nullptr) co_await qCoro(saveGate, &Gate::opened);
        QCoro::Task<void> saving = inner.saveProgress(std::move(progress));
        co_await saving;
    }
    QCoro::Task<std::vector<ReaderBookmarkSnapshot>> loadBookmarks(QString workId) override {
        return inner.loadBookmarks(std::move(workId));
    }
    QCoro::Task<void> upsertBookmark(ReaderBookmarkSnapshot bookmark) override {
        return inner.upsertBookmark(std::move(bookmark));
    }
    QCoro::Task<void> removeBookmark(QString id, QString workId) override {
        return inner.removeBookmark(std::move(id), std::move(workId));
    }
    QCoro::Task<std::vector<ReaderAnnotationSnapshot>> loadAnnotations(QString workId) override {
        return inner.loadAnnotations(std::move(workId));
    }
    QCoro::Task<void> upsertAnnotation(ReaderAnnotationSnapshot annotation) override {
        return inner.upsertAnnotation(std::move(annotation));
    }
    QCoro::Task<void> removeAnnotation(QString id, QString workId) override {
        return inner.removeAnnotation(std::move(id), std::move(workId));
    }

    // Public so that tests can seed or read storage without leaving a trace in saved or
    // savedFontSizes.
    MemoryReaderLocalStateRepository inner;
    std::vector<ReaderProgressSnapshot> saved;
    std::vector<double> savedFontSizes;
    // Borrowed, and read anew by each save. It must be set back to null before the gate goes out
    // of scope if a later save is possible.
    Gate* saveGate = nullptr;
};

// Books of three chapters "c0".."c2", each text its own; a gate holds the
// first load back when set.
class StubReaderSource final : public ReaderContentSource {
public:
    // Everything the result depends on is copied before the wait, so a load that is held back
    // still answers with the title, mode and texts of the moment it began. aStaleLoadIsDropped
    // needs this to tell the old result from the new one.
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        ++loads;
        // The gate is taken by the first load and cleared at once, so a second load passes
        // straight through and can overtake the first.
        Gate* gate = firstLoadGate;
        firstLoadGate = nullptr;
        const QString title = bookTitle;
        const bool fails = failWithStateError;
        const ReaderBookSnapshot prepared = book(initialChapterId, workId);
        if (gate != nullptr) co_await qCoro(gate, &Gate::opened);
        // Thrown after the wait, so a failure can also be made to arrive late; the choice to fail
        // was fixed before it.
        if (fails) throw StateError(QStringLiteral("Work not found: ") + workId);
        ReaderBookSnapshot result = prepared;
        result.title = title;
        co_return result;
    }

    // Chapter i gets the id "c" plus i and a title counted from one. Without an entry in texts its
    // content is the default sentence, ten characters long for a one-digit number, so its last
    // valid offset is 9; several expectations rest on that length.
    ReaderBookSnapshot book(const QString& initialChapterId, const QString& workId) const {
        ReaderBookSnapshot book;
        book.workId = workId;
        book.initialChapterId = initialChapterId;
        book.accessMode = accessMode;
        for (int i = 0; i < chapterCount; ++i) {
            ReaderChapterSnapshot chapter;
            chapter.id = QStringLiteral("c%1").arg(i);
            chapter.title = QStringLiteral("第%1章").arg(i + 1);
            chapter.content = texts.count(i) ? texts.at(i) : QStringLiteral("第%1章的正文，很短。").arg(i + 1);
            chapter.contentLoaded = true;
            book.chapters.push_back(chapter);
        }
        return book;
    }

    int chapterCount = 3;
    std::map<int, QString> texts;
    ReaderAccessMode accessMode = ReaderAccessMode::authoring;
    bool failWithStateError = false;
    QString bookTitle = QStringLiteral("书");
    Gate* firstLoadGate = nullptr;
    int loads = 0;
};

// Shared setup for one test. The controllers hold pointers to the time member, so a controller
// must be declared after the fixture to be destroyed before it.
struct ControllerFixture {
    ControllerFixture() {
        source = std::make_shared<StubReaderSource>();
        store = std::make_shared<CountingReaderStore>();
    }
    // Returns a started controller whose load may still be running, so callers poll screenState
    // before they look at anything else. The exit handler is copied here; setting it on the
    // fixture afterwards has no effect on this controller.
    std::unique_ptr<ReaderPageController> make(QString chapterId = QStringLiteral("c0"), bool restore = false) {
        ReaderPageInputs inputs;
        inputs.source = source;
        inputs.store = store;
        inputs.workId = QStringLiteral("w");
        inputs.chapterId = std::move(chapterId);
        inputs.restoreProgress = restore;
        inputs.exitHandler = exitHandler;
        ReaderPageServices services;
        // One object serves as both clock and timer factory, so timestamps and delays cannot drift
        // apart.
        services.clock = &time;
        services.timers = &time;
        auto controller = std::make_unique<ReaderPageController>(std::move(inputs), services);
        controller->start();
        return controller;
    }
    // Writes through the inner store, so the seeded progress is not counted as a save by the
    // controller.
    void saveProgress(const QString& chapterId, double scrollOffset, std::optional<ReaderTextLocator> locator = {}) {
        ReaderProgressSnapshot progress;
        progress.workId = QStringLiteral("w");
        progress.chapterId = chapterId;
        progress.scrollOffset = scrollOffset;
        progress.updatedAt = 1;
        progress.locator = std::move(locator);
        run(store->inner.saveProgress(progress));
    }

    ControllerTime time;
    std::shared_ptr<StubReaderSource> source;
    std::shared_ptr<CountingReaderStore> store;
    std::function<void()> exitHandler;
};

// The end is exclusive: offsets 2 and 4 cover the two characters at 2 and 3. Prefix and suffix
// stay at their defaults unless the caller fills them in.
ReaderTextLocator locatorAt(const QString& chapterId, qint64 start, qint64 end, const QString& quote) {
    ReaderTextLocator locator;
    locator.chapterId = chapterId;
    locator.startOffset = start;
    locator.endOffset = end;
    locator.quote = quote;
    return locator;
}

}  // namespace readercontrollertest

using namespace readercontrollertest;

// Qt Test calls each private slot as a test, and one with a matching _data slot once per row. Each
// run builds its own fixture, so no state passes between tests or rows.
class ReaderPageControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensTheSavedPlace_data() {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("savedChapter");
        QTest::addColumn<double>("savedOffset");
        // In this column -1 means that no locator is saved; in the start column it means that no
        // start offset is expected.
        QTest::addColumn<qint64>("locatorStart");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<qint64>("start");
        // "gone" is not among c0 to c2, so the requested chapter opens instead, and the saved
        // offset 4 must not be carried over to it.
        QTest::newRow("restore to a deleted chapter") << u"c1"_qs << true << u"gone"_qs << 4.0 << qint64(-1) << 1
                                                      << qint64(-1);
        // Restore decides whether the saved chapter may replace the requested one. When both are
        // the same chapter, the saved offset applies even with restore off.
        QTest::newRow("saved chapter without restore") << u"c2"_qs << false << u"c2"_qs << 5.0 << qint64(-1) << 2
                                                       << qint64(5);
        QTest::newRow("restore picks the saved chapter") << u"c0"_qs << true << u"c2"_qs << 3.0 << qint64(-1) << 2
                                                         << qint64(3);
        // Offset 3 and a locator at 7 disagree on purpose: the locator wins.
        QTest::newRow("locator over offset") << u"c1"_qs << false << u"c1"_qs << 3.0 << qint64(7) << 1 << qint64(7);
        // The stored offset is a double and is rounded to the nearest character; cutting off the
        // fraction would give 41.
        QTest::newRow("41.6 opens at 42") << u"c1"_qs << false << u"c1"_qs << 41.6 << qint64(-1) << 1 << qint64(42);
        // The counterpart of the restore row: progress in c1 neither moves the reader there nor
        // lends its offset to c0.
        QTest::newRow("another chapter's progress") << u"c0"_qs << false << u"c1"_qs << 8.0 << qint64(-1) << 0
                                                    << qint64(-1);
    }

    void opensTheSavedPlace() {
        QFETCH(QString, requested);
        QFETCH(bool, restore);
        QFETCH(QString, savedChapter);
        QFETCH(double, savedOffset);
        QFETCH(qint64, locatorStart);
        QFETCH(int, chapter);
        QFETCH(qint64, start);
        ControllerFixture fixture;
        // Nine characters repeated ten times give 90, enough for offset 42 to lie inside the
        // chapter; the default sentence would be too short.
        fixture.source->texts[1] = QString(u"春风十里，不如你。"_qs).repeated(10);
        std::optional<ReaderTextLocator> locator;
        if (locatorStart >= 0) {
            const QString text = fixture.source->texts[1];
            // A one-character quote cut from the text itself, so it matches at the saved offset.
            // The same character comes back every nine places, at 16, 25 and so on, yet 7 is
            // expected.
            locator = locatorAt(u"c1"_qs, locatorStart, locatorStart + 1, text.mid(locatorStart, 1));
        }
        fixture.saveProgress(savedChapter, savedOffset, locator);
        auto controller = fixture.make(requested, restore);
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        QCOMPARE(controller->chapterIndex(), chapter);
        QCOMPARE(controller->startOffset(), start < 0 ? std::nullopt : std::optional<qint64>(start));
        // Before the view reports its layout, the controller stands on the first of one page.
        QCOMPARE(controller->pageIndex(), 0);
        QCOMPARE(controller->pageCount(), 1);
    }

    // Text put in ahead of a saved place makes its offset stale. The quote, with its prefix and
    // suffix, now stands at 15, while offset 2 falls inside the new sentence, so a plain offset
    // lookup would fail this test.
    void aMovedQuoteOpensAtItsNewPlace() {
        ControllerFixture fixture;
        const QString quote = u"灯"_qs;
        fixture.source->texts[0] = u"前面加了一段新的文字。窗外一盏灯亮着。"_qs;
        // Saved when the lamp stood at offset 2.
        ReaderTextLocator saved = locatorAt(u"c0"_qs, 2, 3, quote);
        saved.prefix = u"一盏"_qs;
        saved.suffix = u"亮着"_qs;
        fixture.saveProgress(u"c0"_qs, 2, saved);
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        QCOMPARE(controller->startOffset(), std::optional<qint64>(fixture.source->texts[0].indexOf(quote)));
    }

    // An empty book is a failed load, not an empty page. The index stays at 0, which is no valid
    // chapter here, so callers must rely on the empty optionals and not on the index.
    void bookWithoutChaptersFails() {
        ControllerFixture fixture;
        fixture.source->chapterCount = 0;
        auto controller = fixture.make(QString());
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::failed);
        QCOMPARE(controller->chapterIndex(), 0);
        QVERIFY(!controller->startOffset());
        QVERIFY(!controller->currentChapter());
        QVERIFY(!controller->buildCurrentReadingProgressSnapshot());
    }

    // The message of the StateError reaches loadError unchanged. A book value is still present,
    // with no chapters, so having a book does not mean that the load succeeded.
    void aMissingWorkShowsItsMessage() {
        ControllerFixture fixture;
        fixture.source->failWithStateError = true;
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::failed);
        QCOMPARE(controller->loadError(), u"Work not found: w"_qs);
        QVERIFY(controller->book().has_value());
        QVERIFY(controller->book()->chapters.empty());
    }

    // Three ways a drag can end: the delay runs out, the session is flushed, or the controller is
    // destroyed while the save is still waiting.
    void aDraggedStyleIsStoredOnceAtItsRest_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("the drag settles") << u"settle"_qs;
        QTest::newRow("the page flushes") << u"flush"_qs;
        QTest::newRow("the page closes") << u"close"_qs;
    }

    void aDraggedStyleIsStoredOnceAtItsRest() {
        QFETCH(QString, ending);
        ControllerFixture fixture;
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        // Nine sizes, 50 ms apart. Each persist call has to restart the delay; with one that kept
        // running from the first call, a save could slip in during the 450 ms of the drag. The
        // style delay must also be longer than 50 ms for the check after the loop to hold.
        for (int size = 16; size <= 24; ++size) {
            controller->style().updateFontSize(size);
            controller->persistReaderStyle();
            fixture.time.advance(50);
        }
        QVERIFY(fixture.store->savedFontSizes.empty());
        if (ending == u"settle"_qs) fixture.time.advance(ReaderPageController::kStyleDelayMs);
        if (ending == u"flush"_qs) run(controller->flushPendingReadingSessionState());
        // Destroying the controller must hand over the waiting style. Time is not advanced after
        // this, because the timers are gone with their owner.
        if (ending == u"close"_qs) controller.reset();
        QCoreApplication::processEvents();
        // Comparing the whole list proves both points at once: a single save, and the last size
        // rather than the first.
        QCOMPARE(fixture.store->savedFontSizes, std::vector<double>{24});
        const std::optional<ReaderStyleState> stored = run(fixture.store->inner.loadStyle());
        QVERIFY(stored);
        QCOMPARE(stored->fontSize, 24.0);
    }

    void chromeFollowsTheStoredImmersiveFlag_data() {
        QTest::addColumn<int>("stored");  // -1 none, 0 false, 1 true
        QTest::addColumn<bool>("visible");
        // With nothing stored the chrome starts hidden, the same as for a stored immersive style;
        // only a stored false shows it.
        QTest::newRow("no stored style") << -1 << false;
        QTest::newRow("immersive false") << 0 << true;
        QTest::newRow("immersive true") << 1 << false;
    }

    void chromeFollowsTheStoredImmersiveFlag() {
        QFETCH(int, stored);
        QFETCH(bool, visible);
        ControllerFixture fixture;
        if (stored >= 0) {
            ReaderStyleState style;
            style.immersive = stored == 1;
            run(fixture.store->inner.saveStyle(style));
        }
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        QCOMPARE(controller->chromeVisible(), visible);
        // Without a stored style only the chrome is checked, and the flag is left open.
        if (stored >= 0) QCOMPARE(controller->styleState().immersive, stored == 1);
    }

    // Both controllers read the same store, which holds one annotation. The second, in authoring
    // mode, shows that the annotation can be loaded, so the empty list of the first is due to the
    // access mode alone.
    void aPublishedPreviewLoadsNoAnnotations() {
        ControllerFixture fixture;
        ReaderAnnotationSnapshot annotation;
        annotation.id = u"a"_qs;
        annotation.workId = u"w"_qs;
        annotation.chapterId = u"c0"_qs;
        run(fixture.store->inner.upsertAnnotation(annotation));
        fixture.source->accessMode = ReaderAccessMode::publishedPreview;
        auto preview = fixture.make();
        QTRY_COMPARE(preview->screenState(), ReaderScreenState::reading);
        QVERIFY(preview->annotations().empty());
        // Takes effect for the next load only; the preview has already finished its own.
        fixture.source->accessMode = ReaderAccessMode::authoring;
        auto authoring = fixture.make();
        QTRY_COMPARE(authoring->screenState(), ReaderScreenState::reading);
        QCOMPARE(authoring->annotations().size(), std::size_t(1));
    }

    void aStaleLoadIsDropped() {
        ControllerFixture fixture;
        Gate gate;
        fixture.source->firstLoadGate = &gate;
        fixture.source->bookTitle = u"旧"_qs;
        auto controller = fixture.make();
        // Waits until the first load has begun, and so has taken the gate and the old title.
        // Changing the title earlier would give both loads the same one.
        QTRY_COMPARE(fixture.source->loads, 1);
        fixture.source->bookTitle = u"新"_qs;
        ReaderPageInputs inputs = controller->inputs();
        inputs.chapterId = u"c2"_qs;
        // A changed chapter id starts a second load while the first is still held.
        controller->setInputs(inputs);
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        QCOMPARE(controller->book()->title, u"新"_qs);
        QCOMPARE(controller->chapterIndex(), 2);
        // Lets the first load finish last. Its book has the old title and asks for c0, so both
        // comparisons below would change if its result were accepted.
        Q_EMIT gate.opened();
        QCoreApplication::processEvents();
        QCOMPARE(controller->book()->title, u"新"_qs);
        QCOMPARE(controller->chapterIndex(), 2);
        // The same inputs load nothing again.
        controller->setInputs(controller->inputs());
        QCOMPARE(fixture.source->loads, 2);
    }

    void quickTurnsSaveOnce() {
        ControllerFixture fixture;
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        // Drops whatever was saved while opening, so that the counts below belong to the turns.
        fixture.store->saved.clear();
        for (int page = 1; page <= 4; ++page) {
            // Turns come 100 ms apart, faster than the save delay, so each report pushes the save
            // back.
            controller->reportPage(page, 9, page * 10);
            fixture.time.advance(100);
        }
        QVERIFY(fixture.store->saved.empty());
        // The last turn is already 100 ms old. Another 79 makes 179, one short of the 180 ms
        // delay; the next millisecond reaches it.
        fixture.time.advance(79);
        QVERIFY(fixture.store->saved.empty());
        fixture.time.advance(1);
        QCOMPARE(fixture.store->saved.size(), std::size_t(1));
        QCOMPARE(fixture.store->saved.front().chapterId, u"c0"_qs);
        // The reported offset is stored as it came, although the chapter has only ten characters;
        // the locator in the same snapshot is clamped instead.
        QCOMPARE(fixture.store->saved.front().scrollOffset, 40.0);
        // Past the chapter's end: its last character.
        QCOMPARE(fixture.store->saved.front().locator->startOffset, qint64(9));
        // One save per pause: the timer does not start itself again.
        fixture.time.advance(1000);
        QCOMPARE(fixture.store->saved.size(), std::size_t(1));
    }

    void chaptersClampAndBoundariesOpenNeighbours() {
        ControllerFixture fixture;
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        // An index past either end is clamped, 99 to 2 and -3 to 0, rather than refused.
        controller->goToChapter(99);
        QCOMPARE(controller->chapterIndex(), 2);
        QVERIFY(!controller->hasNextChapter());
        // The generation must stay the same when there is no chapter to go to. Comparing the index
        // alone would not notice the last chapter being opened a second time.
        const int generation = controller->chapterGeneration();
        controller->goToNextChapterFromBoundary();
        QCOMPARE(controller->chapterIndex(), 2);
        QCOMPARE(controller->chapterGeneration(), generation);
        controller->goToChapter(-3);
        QCOMPARE(controller->chapterIndex(), 0);
        controller->goToPreviousChapterFromBoundary();
        QCOMPARE(controller->chapterIndex(), 0);
        controller->goToNextChapterFromBoundary();
        QCOMPARE(controller->chapterIndex(), 1);
        // Going forward opens a chapter at its beginning, which is expressed as no start offset.
        QVERIFY(!controller->startOffset());
        // Leaves a place in c1 that is recognisable by its offset 12. Time is not advanced in this
        // test, so finding it in the store later means that leaving the chapter saved it, not the
        // delay.
        controller->reportPage(3, 4, 12);
        controller->goToPreviousChapterFromBoundary();
        QCOMPARE(controller->chapterIndex(), 0);
        const QString first = controller->resolvedContent(0)->sourceText;
        // Going backward lands on the last character, so reading continues from the end: 9 for the
        // ten default characters.
        QCOMPARE(controller->startOffset(), std::optional<qint64>(first.size() - 1));
        QVERIFY(!controller->pageAnchor());
        // Leaving a chapter saves where it was left at once.
        QVERIFY(std::any_of(fixture.store->saved.begin(), fixture.store->saved.end(),
                            [](const ReaderProgressSnapshot& saved) {
                                return saved.chapterId == u"c1" && saved.scrollOffset == 12.0;
                            }));
    }

    // The end of a chapter cannot be worked out before its text is there, so the wish to open at
    // the end has to survive the wait.
    void thePreviousChapterOpensAtItsEndOnceLoaded() {
        ControllerFixture fixture;
        ReaderPageInputs inputs;
        inputs.source = fixture.source;
        inputs.store = fixture.store;
        inputs.workId = u"w"_qs;
        inputs.chapterId = u"c1"_qs;
        auto source = fixture.source;
        Gate gate;
        // The book comes without texts; each chapter's text waits for the gate.
        struct Lazy final : ReaderContentSource {
            std::shared_ptr<StubReaderSource> inner;
            // Keeps the ids and titles but removes the texts and marks them as not loaded, so the
            // controller has to ask loadChapterContent for each one it needs.
            QCoro::Task<ReaderBookSnapshot> loadBook(QString chapterId, QString workId) override {
                ReaderBookSnapshot book = inner->book(chapterId, workId);
                for (ReaderChapterSnapshot& chapter : book.chapters) {
                    chapter.content.clear();
                    chapter.contentLoaded = false;
                }
                co_return book;
            }
        };
        auto lazy = std::make_shared<Lazy>();
        lazy->inner = source;
        inputs.source = lazy;
        bool open = false;
        // Gate and flag are captured by reference and are declared before the controller, so they
        // outlive it. The index comes from the id: "c0" without its first letter is 0.
        inputs.loadChapterContent = [&gate, &open, source](QString chapterId, QString workId) -> QCoro::Task<QString> {
            const ReaderBookSnapshot book = source->book(chapterId, workId);
            const int index = chapterId.mid(1).toInt();
            // Only c0 is held; c1 and c2 answer at once, which lets the book open at c1. The flag
            // covers a request for c0 made after the emission, which would otherwise wait for a
            // signal that has already passed.
            if (!open && index == 0) co_await qCoro(&gate, &Gate::opened);
            co_return book.chapters[std::size_t(index)].content;
        };
        ReaderPageServices services;
        services.clock = &fixture.time;
        services.timers = &fixture.time;
        ReaderPageController controller(inputs, services);
        controller.start();
        QTRY_COMPARE(controller.screenState(), ReaderScreenState::reading);
        QCOMPARE(controller.chapterIndex(), 1);
        controller.goToPreviousChapterFromBoundary();
        // The turn is accepted at once, and the page shows that it is waiting instead of staying
        // in c1.
        QCOMPARE(controller.screenState(), ReaderScreenState::chapterLoading);
        // Set before the emission, so that a request started in response to it does not wait.
        open = true;
        Q_EMIT gate.opened();
        QTRY_COMPARE(controller.screenState(), ReaderScreenState::reading);
        const qint64 length = controller.resolvedContent(0)->sourceText.size();
        QCOMPARE(controller.startOffset(), std::optional<qint64>(length - 1));
    }

    // Taps are passed on as commands through a signal, and the sequence number rises with each.
    // The suppression window is then measured to the millisecond.
    void tapsTurnAndSuppressionHoldsFor450Ms() {
        ControllerFixture fixture;
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        QSignalSpy commands(controller.get(), &ReaderPageController::tapCommandIssued);
        controller->handleRightTap();
        controller->handleLeftTap();
        QCOMPARE(commands.count(), 2);
        QCOMPARE(commands.at(1).at(0).value<ReaderTapPageCommand>(), ReaderTapPageCommand::previous);
        QCOMPARE(controller->tapSequence(), 2);
        const bool chrome = controller->chromeVisible();
        controller->toggleChrome();
        QCOMPARE(controller->chromeVisible(), !chrome);
        // Toggling the chrome must not start a suppression window by itself.
        QVERIFY(!controller->tapsIgnored());
        controller->suppressTaps();
        QVERIFY(controller->tapsIgnored());
        // The window is open at its end: taps are still ignored 449 ms after the call and accepted
        // again at 450.
        fixture.time.advance(449);
        QVERIFY(controller->tapsIgnored());
        fixture.time.advance(1);
        QVERIFY(!controller->tapsIgnored());
    }

    void twoQuickExitsRunOne() {
        ControllerFixture fixture;
        int exits = 0;
        fixture.exitHandler = [&exits] { ++exits; };
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        fixture.store->saved.clear();
        // Declared after the controller and so destroyed before it, which is why saveGate is
        // cleared further down.
        Gate saving;
        fixture.store->saveGate = &saving;
        // Both requests begin here, before either is awaited. The first stops inside its save at
        // the gate; the second finds an exit under way and answers false without saving or
        // waiting.
        QCoro::Task<bool> first = controller->handleExitRequest();
        QCoro::Task<bool> second = controller->handleExitRequest();
        QCOMPARE(run(std::move(second)), false);
        // The handler runs only after the save is done, so it has not been called while the gate
        // is shut.
        QCOMPARE(exits, 0);
        // Queued rather than emitted directly, so the gate opens while run is waiting for the
        // first request.
        QTimer::singleShot(0, &saving, [&saving] { Q_EMIT saving.opened(); });
        // The preview's handler closes it; the route stays.
        QCOMPARE(run(std::move(first)), false);
        fixture.store->saveGate = nullptr;
        QCOMPARE(exits, 1);
        QCOMPARE(fixture.store->saved.size(), std::size_t(1));

        // Without an exit handler the request answers true, leaving it to the caller to close the
        // page.
        ControllerFixture routed;
        auto page = routed.make();
        QTRY_COMPARE(page->screenState(), ReaderScreenState::reading);
        QCOMPARE(run(page->handleExitRequest()), true);
    }

    void aSearchHitIsLitOnlyInItsChapter() {
        ControllerFixture fixture;
        auto controller = fixture.make();
        QTRY_COMPARE(controller->screenState(), ReaderScreenState::reading);
        const QString text = controller->resolvedContent(2)->sourceText;
        // The second argument is empty, so the expected start of 2 can come only from the locator.
        controller->goToChapter(2, std::nullopt, locatorAt(u"c2"_qs, 2, 4, text.mid(2, 2)), true);
        QCOMPARE(controller->startOffset(), std::optional<qint64>(2));
        QVERIFY(controller->searchHighlight().has_value());
        // Moving to another chapter without a locator clears the highlight; a range from c2 would
        // mark unrelated text in c1.
        controller->goToChapter(1);
        QVERIFY(!controller->searchHighlight().has_value());
    }

    // A flush does two jobs, storing the position and booking the reading time, and it also
    // cancels the delayed save that the page report started.
    void theFlushSavesPositionAndReadingTime() {
        ControllerFixture fixture;
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        auto stats = std::make_shared<stats::StatsRepository>(preferences);
        ReaderPageInputs inputs;
        inputs.source = fixture.source;
        inputs.store = fixture.store;
        inputs.workId = u"w"_qs;
        inputs.chapterId = u"c1"_qs;
        ReaderPageServices services;
        services.clock = &fixture.time;
        services.timers = &fixture.time;
        services.readingStats = std::make_shared<stats::ReadingStatProvider>(stats);
        ReaderPageController controller(inputs, services);
        controller.start();
        QTRY_COMPARE(controller.screenState(), ReaderScreenState::reading);
        controller.reportPage(1, 3, 6);
        // Moves the clock without firing timers. With advance, the delayed save would run first
        // and the position could no longer be credited to the flush. The 30,000 ms become 30
        // seconds of reading.
        fixture.time.now += 30'000;
        run(controller.flushPendingReadingSessionState());
        QCOMPARE(fixture.store->saved.back().scrollOffset, 6.0);
        QCOMPARE(services.readingStats->loadTotalSeconds(), qint64(30));
        // The pending save was cancelled by the flush.
        fixture.store->saved.clear();
        // Far longer than the 180 ms save delay, so a timer left running would show up as a second
        // save.
        fixture.time.advance(1000);
        QVERIFY(fixture.store->saved.empty());
    }

    // The same opening and saving, but with the real repositories: what is read back at the end
    // has gone through the database.
    void opensASavedPlaceOfALocalWork() {
        QTemporaryDir dir;
        auto db = std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
        // The directory is captured by reference, so it has to stay alive for as long as the store
        // may ask for its path; it is declared first for that reason.
        auto files =
            std::make_shared<story::ChapterDocumentFileStore>([&dir] { return dir.filePath(QStringLiteral("works")); });
        auto story = std::make_shared<story::StoryRepository>(db, files);
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        auto workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, files, statistics);
        // The workspace starts a clean-up in the background when it is created. Waiting for it
        // keeps it from running alongside the chapters written below.
        QVERIFY(QTest::qWaitFor([&] { return !workspace->startupPruneRunning(); }, 20000));
        library::NouvraWorkDraft draft;
        draft.title = u"雨夜"_qs;
        const library::NouvraWork work = run(workspace->createWork(draft));
        std::vector<QString> ids;
        // A new work may already have chapters of its own. They are listed first, so ids.back() is
        // the last chapter added and differs from ids.front().
        for (const library::NouvraChapter& chapter : run(workspace->listChapters(work.id))) ids.push_back(chapter.id);
        for (const QString& title : {u"一"_qs, u"二"_qs}) {
            const library::NouvraChapter chapter = run(workspace->addChapter(title, work.id));
            run(workspace->saveChapterMarkdownDocument(chapter.id, u"雨下了一整夜。\n\n灯还亮着。"_qs));
            ids.push_back(chapter.id);
        }
        auto store = std::make_shared<DatabaseReaderLocalStateRepository>(db);
        ReaderProgressSnapshot progress;
        progress.workId = work.id;
        progress.chapterId = ids.back();
        // In the saved markdown this is the start of the second paragraph: seven characters and
        // two line breaks come before it.
        progress.scrollOffset = 9;
        progress.updatedAt = 1;
        run(store->saveProgress(progress));
        auto source = std::make_shared<StoryReaderContentSource>(workspace, u"zh"_qs);
        {
            // The inner scope destroys the controller before the progress is read back and the
            // database is closed.
            ReaderPageInputs inputs;
            inputs.source = source;
            inputs.store = store;
            inputs.workId = work.id;
            // Asks for the first chapter with restore on, so arriving in the last one proves that
            // the stored progress was used.
            inputs.chapterId = ids.front();
            inputs.restoreProgress = true;
            inputs.loadChapterContent = [source](QString chapter, QString workId) {
                return source->loadChapterContent(std::move(chapter), std::move(workId));
            };
            // No services are passed, so the manual clock plays no part here and the waits run in
            // real time.
            ReaderPageController controller(inputs, {});
            controller.start();
            QTRY_COMPARE_WITH_TIMEOUT(controller.screenState(), ReaderScreenState::reading, 10000);
            QCOMPARE(controller.currentChapter()->id, ids.back());
            QCOMPARE(controller.startOffset(), std::optional<qint64>(9));
            QVERIFY(controller.resolvedContent(controller.chapterIndex())->sourceText.contains(u"灯还亮着"_qs));
            // The neighbour's text comes in the background.
            QTRY_VERIFY(controller.book()->chapters[std::size_t(controller.chapterIndex() - 1)].contentLoaded);
            // Offset 3 is the fourth character of the first sentence, the one expected as the
            // quote after the round trip.
            controller.reportPage(0, 1, 3);
            run(controller.flushPendingReadingSessionState());
        }
        const std::optional<ReaderProgressSnapshot> saved = run(store->loadProgress(work.id));
        QVERIFY(saved.has_value());
        QCOMPARE(saved->scrollOffset, 3.0);
        QCOMPARE(saved->locator->quote, u"一"_qs);
        workspace.reset();
        db->close();
    }
};

// Gate and the test class declare Q_OBJECT in a .cpp file, so the generated moc code has to be
// included at the end of this same file to compile and link.
QUILLORY_TEST_CLASS(ReaderPageControllerTest)
#include "reader_page_controller_test.moc"
