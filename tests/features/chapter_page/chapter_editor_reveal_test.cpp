/*
 * Checks how the chapter editor brings a search hit, bookmark or annotation into view and selects
 * it, and how it turns the current selection or screen position back into a locator or an
 * annotation draft. Most tests run the content state over a recording surface: a reveal jumps if
 * the block is off screen, waits for the layout, animates, waits for the scroll and then selects.
 * Those waits hang on a test clock, so nothing moves on until a test advances it. The last test
 * repeats the path with a real body in a window, where the view does the scrolling.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "features/editor/presentation/editor_shell.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "l10n/app_localizations.h"
#include "platform/editor/editor_services.h"
#include "platform/editor/view/editor_view.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterEditorContentState;
using chapter_page::EditorAnnotationComposerAnswer;
using chapter_page::EditorAnnotationComposerRequest;
using chapter_page::EditorReaderAnnotationDraft;

namespace {

// Both waits are read from the state class, so the clock steps here follow a change to them. The
// expected text "[2]@0.28/220" further down spells the scroll time out and would have to be
// changed by hand.
constexpr qint64 kLayoutMs = ChapterEditorContentState::kRevealLayoutDelay.count();
constexpr qint64 kScrollMs = ChapterEditorContentState::kRevealScrollDuration.count();

// Reader text "甲乙丙\n\n雪落无声\n\nSnow Falls": paragraphs at 0, 5 and 11.
const QString kRevealChapter = QStringLiteral("甲乙丙\n\n雪落无声\n\nSnow Falls");

// Records the jumps; the test says what is on screen.
class RevealScroll final : public editor::ScrollService {
public:
    // Empty means that the list has no layout yet, which a reveal must treat differently from a
    // block that is merely off screen.
    std::optional<std::pair<int, int>> visibleRange() const override { return visible; }
    double offset() const override { return pixels; }
    void scrollTo(double) override {}
    void jumpToBlock(int index, double alignment) override {
        // Reveals must ask for the block at the top edge. With any other alignment the macro fails
        // the test and returns, so the jump is not recorded either.
        QCOMPARE(alignment, 0.0);
        jumps.append(index);
    }
    void jumpToBottom() override {}
    std::vector<editor::VisibleItem> visibleItems() const override { return {}; }
    void animateTo(double, int) override {}
    bool bringIntoView(const editor::Path&, double) override { return false; }
    QMetaObject::Connection onOffsetChanged(QObject*, std::function<void(double)>) override { return {}; }

    // First and last visible block, both included: with 1 and 2 set, block 2 counts as on screen.
    std::optional<std::pair<int, int>> visible;
    double pixels = 0;
    QList<int> jumps;
};

// Takes the place of the widget side of the editor. It reports whatever a test has set and writes
// down what the state asks for, without moving anything.
class RevealSurface final : public chapter_page::ChapterEditorSurface {
public:
    editor::ScrollService* scrollService() const override {
        // The method is const but has to hand out a service that can be changed, hence the cast.
        // With withScroll off it answers null, which is the case of a state without a view.
        return withScroll ? const_cast<RevealScroll*>(&scroll) : nullptr;
    }
    // Runs the callback at once, so waiting for a frame takes no time and the clock's delays are
    // the only waits left in a reveal.
    void afterNextFrame(std::function<void()> callback) override { callback(); }
    bool isActiveEditorSurface() const override { return true; }
    bool isMounted() const override { return true; }
    bool animateNodeIntoView(const editor::Path& path, double fraction, std::chrono::milliseconds duration) override {
        // Notes path, fraction and milliseconds in one string, for example "[2]@0.28/220". The
        // call is noted even when the node is not laid out.
        animations << QStringLiteral("%1@%2/%3").arg(editor::paths::toText(path)).arg(fraction).arg(duration.count());
        // True tells the state that a scroll has begun, and it then waits for the scroll before
        // selecting. False makes it select straight away.
        return laidOut;
    }

    bool withScroll = true;
    bool laidOut = false;
    RevealScroll scroll;
    QStringList animations;
};

// Data rows keep the range as a plain list: {0, 1} becomes the pair 0 and 1, and an empty list
// becomes no range at all.
std::optional<std::pair<int, int>> revealRange(const QList<int>& bounds) {
    if (bounds.isEmpty()) return std::nullopt;
    return std::make_pair(bounds.value(0), bounds.value(1));
}

// Gives "[2] 0..4" for a range, "[1] 2" for a caret and "none" without a selection. Only the
// start's path is printed, so the form suits selections within one block.
QString revealDescribe(const std::optional<editor::Selection>& selection) {
    if (!selection) return QStringLiteral("none");
    const QString path = editor::paths::toText(selection->start.path);
    if (selection->isCollapsed()) return path + QStringLiteral(" %1").arg(selection->start.offset);
    return path + QStringLiteral(" %1..%2").arg(selection->start.offset).arg(selection->end.offset);
}

// Offsets count characters in the reader text of the whole chapter, with the end left out. The
// quote is what the text should hold there, and is how a stale locator is noticed.
reader::ReaderTextLocator revealLocator(const QString& chapterId, qint64 start, qint64 end, const QString& quote) {
    reader::ReaderTextLocator locator;
    locator.chapterId = chapterId;
    locator.startOffset = start;
    locator.endOffset = end;
    locator.quote = quote;
    return locator;
}

// What the page's hooks saw.
struct RevealPage {
    QList<EditorReaderAnnotationDraft> drafts;
    QList<EditorAnnotationComposerRequest> requests;
    // What the composer will answer; left empty, it acts as if the author had cancelled.
    std::optional<EditorAnnotationComposerAnswer> answer;
};

// Takes the page as a pointer, so the record must outlive the hooks made from it. It ends without
// suspending, so saving adds no wait.
QCoro::Task<void> revealSaveDraft(RevealPage* page, EditorReaderAnnotationDraft draft) {
    page->drafts.append(std::move(draft));
    co_return;
}

QCoro::Task<std::optional<EditorAnnotationComposerAnswer>> revealShowComposer(RevealPage* page,
                                                                              EditorAnnotationComposerRequest request) {
    page->requests.append(std::move(request));
    co_return page->answer;
}

chapter_page::ChapterEditorAnnotationHooks revealHooks(RevealPage* page) {
    chapter_page::ChapterEditorAnnotationHooks hooks;
    // The lambda is no coroutine itself; it passes its capture on to one as an argument. The
    // pointer then lives in the coroutine's frame and does not depend on the lambda still being
    // there.
    hooks.saveDraft = [page](EditorReaderAnnotationDraft draft) { return revealSaveDraft(page, std::move(draft)); };
    hooks.showComposer = [page](EditorAnnotationComposerRequest request) {
        return revealShowComposer(page, std::move(request));
    };
    return hooks;
}

// A body state over the recording surface, with the selection changes it makes.
struct RevealSpace {
    // Members are destroyed in reverse order, so the state goes before the surface and the clock
    // it points to. Keep the state declared after both.
    EditorSpace space;
    RevealSurface surface;
    QString chapterId;
    std::unique_ptr<ChapterEditorContentState> state;
    QList<editor::SelectionChange> changes;

    explicit RevealSpace(const std::optional<QString>& markdown = kRevealChapter) {
        chapterId = space.addChapter(QStringLiteral("一"), markdown);
        // Debounce, delays and clock all come from the same test time, so one advance moves them
        // together.
        state = std::make_unique<ChapterEditorContentState>(
            space.config(chapterId), space.sessions, &surface,
            chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time, .clock = &space.time.clock});
        // The spy has to exist before attach(), or a load that ends quickly would go unnoticed and
        // the wait would run its full time.
        QSignalSpy loaded(state.get(), &ChapterEditorContentState::loadSucceeded);
        state->attach();
        [[maybe_unused]] const bool ready = QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 20000);
        // Connected only after the load, so the list holds what the test causes and nothing from
        // opening the chapter. If the load failed there is no editor to connect to.
        if (editor::EditorState* editor = state->editorState()) {
            QObject::connect(editor, &editor::EditorState::selectionChanged,
                             [this](const editor::SelectionChange& change) { changes.append(change); });
        }
    }

    // Needs a loaded editor, since the pointer is used without a check.
    QString selection() const { return revealDescribe(state->editorState()->selection()); }

    // Lets every wait of a reveal pass.
    template <class T>
    T finish(QCoro::Task<T> task) {
        // One step covers both waits of a reveal. The event loop then runs until the task is
        // ready, which lets the coroutine resume, and run() takes its result. A task that was
        // ready before simply gives its answer.
        space.time.advance(kLayoutMs + kScrollMs);
        [[maybe_unused]] const bool done = QTest::qWaitFor([&] { return task.isReady(); }, 5000);
        return run(std::move(task));
    }
};

// A real body in a window.
struct RevealBody {
    EditorSpace space;
    QWidget window;
    RevealPage page;

    // The caller owns the returned body and has to let it go before this struct, whose window,
    // clock and page record it uses.
    std::unique_ptr<chapter_page::ChapterEditorContent> open(const QString& chapterId) {
        chapter_page::LibraryChapterEditorBody body;
        body.repository = space.workspace;
        body.chapterId = chapterId;
        body.sessions = space.sessions;
        // Without autosave, moving the clock for a reveal does not start a save as well.
        body.autosaveEnabled = false;
        body.timers =
            chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time, .clock = &space.time.clock};
        body.annotationHooks = revealHooks(&page);
        auto built = std::make_unique<chapter_page::ChapterEditorContent>(body, &window);
        // The height matters: it has to be too small for the 40 paragraphs of the test below, or
        // there would be nothing to scroll.
        window.resize(800, 400);
        built->resize(800, 400);
        window.show();
        built->show();
        built->attach();
        // The shell appears only after the chapter has loaded, so its presence marks the body as
        // ready for use.
        [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return built->shell() != nullptr; }, 20000);
        return built;
    }
};

}  // namespace

class ChapterEditorRevealTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingHappensBeforeTheEditorExists() {
        EditorSpace space;
        RevealSurface surface;
        const QString id = space.addChapter(QStringLiteral("一"), kRevealChapter);
        // Never attached, so the state has no editor for the whole test. Every call has to cope
        // with that and end without the clock being moved.
        ChapterEditorContentState state(space.config(id), space.sessions, &surface,
                                        chapter_page::ChapterEditorTimers{.delays = &space.time});
        QSignalSpy snackBars(&state, &ChapterEditorContentState::snackBarRequested);
        QVERIFY(!state.readerSearchSourceText());
        QVERIFY(!state.bookmarkLocator());
        QCOMPARE(state.bookmarkScrollOffset(), 0.0);
        QCoro::Task<bool> searching = state.revealSearchQuery(QStringLiteral("雪"));
        QVERIFY(searching.isReady());
        QVERIFY(!run(std::move(searching)));
        QCoro::Task<void> scrolling = state.revealBookmarkScrollOffset(2);
        QVERIFY(scrolling.isReady());
        QCoro::Task<void> annotating = state.createReaderAnnotationFromSelection(reader::ReaderAnnotationType::note);
        QVERIFY(annotating.isReady());
        QVERIFY(surface.scroll.jumps.isEmpty());
        QCOMPARE(snackBars.count(), 0);
    }

    void anAllBlankChapterFindsNothing() {
        RevealSpace reveal(std::nullopt);
        QVERIFY(reveal.state->editorState());
        // Once loaded, the text is there but empty, while before the load there is no text at all.
        // Callers can tell a blank chapter from one that is not open yet.
        QCOMPARE(reveal.state->readerSearchSourceText(), QString());
        QVERIFY(!reveal.finish(reveal.state->revealSearchQuery(QStringLiteral("雪"))));
        QVERIFY(!reveal.finish(
            reveal.state->revealSearchLocator(revealLocator(reveal.chapterId, 0, 0, QString()), QStringLiteral("雪"))));
        reader::ReaderAnnotationSnapshot annotation;
        annotation.chapterId = reveal.chapterId;
        reveal.finish(reveal.state->revealReaderAnnotation(annotation));
        // With no paragraph to quote, there is nothing a locator could point to.
        QVERIFY(!reveal.state->bookmarkLocator());
        QVERIFY(reveal.changes.isEmpty());
        QVERIFY(reveal.surface.scroll.jumps.isEmpty());
    }

    void searchRevealsSelectTheHit_data() {
        QTest::addColumn<bool>("openChapter");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("selection");
        // The first paragraph has 3 characters and the break 2, so the second starts at 5. Offsets
        // 5 to 7 of the chapter are therefore 0 to 2 of block 1.
        QTest::newRow("a locator that resolves") << true << qint64(5) << qint64(7) << QStringLiteral("雪落")
                                                 << QString() << true << QStringLiteral("[1] 0..2");
        // Block 2 starts at 5 + 4 + 2 = 11, so 11 to 15 is its "Snow". Had the query been used,
        // block 0 would be selected.
        QTest::newRow("a resolving locator wins over the query")
            << true << qint64(11) << qint64(15) << QStringLiteral("Snow") << QStringLiteral("甲") << true
            << QStringLiteral("[2] 0..4");
        // The text at 0 to 2 is not the quote, so the locator is dropped. The query then matches
        // only because it is trimmed and compared without regard to case.
        QTest::newRow("a stale locator falls back to the query, in any case")
            << true << qint64(0) << qint64(2) << QStringLiteral("风雨") << QStringLiteral(" sNOW") << true
            << QStringLiteral("[2] 0..4");
        // Both the quote and the query occur in the open text, yet nothing is selected: a hit that
        // belongs to another chapter must not land on similar words in this one.
        QTest::newRow("another chapter answers false without trying the query")
            << false << qint64(5) << qint64(7) << QStringLiteral("雪落") << QStringLiteral("甲") << false
            << QStringLiteral("none");
        // The query does occur in the joined reader text, but a hit is looked for within a single
        // paragraph, as the selection covers one block.
        QTest::newRow("a query never spans two paragraphs")
            << true << qint64(0) << qint64(2) << QStringLiteral("风雨") << QStringLiteral("丙\n\n雪") << false
            << QStringLiteral("none");
    }
    void searchRevealsSelectTheHit() {
        QFETCH(bool, openChapter);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, quote);
        QFETCH(QString, query);
        QFETCH(bool, found);
        QFETCH(QString, selection);
        RevealSpace reveal;
        QCOMPARE(reveal.state->readerSearchSourceText(), kRevealChapter);
        const QString chapterId = openChapter ? reveal.chapterId : QStringLiteral("other");
        QCoro::Task<bool> revealing =
            reveal.state->revealSearchLocator(revealLocator(chapterId, start, end, quote), query);
        // Only a hit waits for the layout.
        QCOMPARE(revealing.isReady(), !found);
        QCOMPARE(reveal.finish(std::move(revealing)), found);
        QCOMPARE(reveal.selection(), selection);
        // A hit changes the selection exactly once and a miss not at all, so listeners see no
        // steps in between.
        QCOMPARE(reveal.changes.size(), found ? 1 : 0);
        if (!found) return;
        const editor::SelectionChange& change = reveal.changes.last();
        // Search has a reason of its own; bookmark and annotation reveals report UiEvent instead.
        // Listeners can tell them apart by it.
        QCOMPARE(change.reason, editor::SelectionReason::SearchHighlight);
        // A search selection must carry all three flags, which mark it for listeners as one that
        // wants neither a toolbar nor text input attached.
        QVERIFY(change.extra.isTrue(editor::selection_extra::disableFloatingToolbar));
        QVERIFY(change.extra.isTrue(editor::selection_extra::disableMobileToolbar));
        QVERIFY(change.extra.isTrue(editor::selection_extra::doNotAttachTextService));
    }

    void aRevealJumpsWaitsAndScrolls_data() {
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<bool>("laidOut");
        QTest::addColumn<QList<int>>("jumps");
        // The query hits block 2 while only 0 and 1 are visible, so the list has to jump before
        // the node can be scrolled to.
        QTest::newRow("a block off screen is jumped to") << QList<int>{0, 1} << true << QList<int>{2};
        QTest::newRow("a block on screen stays") << QList<int>{1, 2} << true << QList<int>{};
        QTest::newRow("a list not laid out jumps") << QList<int>{} << true << QList<int>{2};
        // With no node to animate, the reveal skips the scroll wait but still selects the hit.
        QTest::newRow("a node not laid out is selected without a scroll") << QList<int>{1, 2} << false << QList<int>{};
    }
    void aRevealJumpsWaitsAndScrolls() {
        QFETCH(QList<int>, visible);
        QFETCH(bool, laidOut);
        QFETCH(QList<int>, jumps);
        RevealSpace reveal;
        reveal.surface.scroll.visible = revealRange(visible);
        reveal.surface.laidOut = laidOut;
        QCoro::Task<bool> revealing = reveal.state->revealSearchQuery(QStringLiteral("falls"));
        // The jump comes at once, before the clock moves, so that the layout wait after it gives
        // the new blocks time to be built.
        QCOMPARE(reveal.surface.scroll.jumps, jumps);
        // One millisecond short of the layout wait nothing is animated yet; the next one sets it
        // off. This pins the order of jump, wait and scroll.
        reveal.space.time.advance(kLayoutMs - 1);
        QVERIFY(reveal.surface.animations.isEmpty());
        reveal.space.time.advance(1);
        QCOMPARE(reveal.surface.animations, QStringList{QStringLiteral("[2]@0.28/220")});
        QCOMPARE(revealing.isReady(), !laidOut);
        // While a scroll is running the selection is still untouched. It is set after the scroll,
        // or at once if there was none.
        QCOMPARE(reveal.selection(), laidOut ? QStringLiteral("none") : QStringLiteral("[2] 5..10"));
        reveal.space.time.advance(kScrollMs);
        QVERIFY(revealing.isReady());
        QVERIFY(run(std::move(revealing)));
        QCOMPARE(reveal.selection(), QStringLiteral("[2] 5..10"));
    }

    void aNewerRevealTakesOver() {
        RevealSpace reveal;
        reveal.surface.laidOut = true;
        QCoro::Task<bool> first = reveal.state->revealSearchQuery(QStringLiteral("甲"));
        // Only the layout wait passes, so the first reveal is now in the middle of its scroll when
        // the second one starts.
        reveal.space.time.advance(kLayoutMs);
        // The first one scrolls while the second finds a node that is not laid out.
        reveal.surface.laidOut = false;
        QCoro::Task<bool> second = reveal.state->revealSearchQuery(QStringLiteral("snow"));
        QVERIFY(reveal.finish(std::move(second)));
        // The overtaken reveal still answers true, because it did find its hit, but it must not
        // select. Otherwise it could pull the selection back to block 0 after the newer one.
        QVERIFY(reveal.finish(std::move(first)));
        QCOMPARE(reveal.selection(), QStringLiteral("[2] 0..4"));
        QCOMPARE(reveal.changes.size(), 1);
    }

    void bookmarksRevealTheirLocatorOrBlock_data() {
        QTest::addColumn<QString>("locator");
        QTest::addColumn<double>("scrollOffset");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<QList<int>>("jumps");
        QTest::addColumn<QString>("selection");
        // Blocks 甲, 乙, 丙, 丁; the reader text "甲\n\n乙\n\n丙\n\n丁".
        QTest::newRow("a locator of the open chapter")
            << QStringLiteral("open") << 0.0 << QList<int>{} << QList<int>{2} << QStringLiteral("[2] 0..1");
        // A bookmark without a locator only brings its block into view; the selection is left
        // alone.
        QTest::newRow("no locator: the stored block")
            << QString() << 2.0 << QList<int>{} << QList<int>{2} << QStringLiteral("none");
        // The stored value is read as a block index, so 2.7 means block 2 and is not rounded up to
        // 3.
        QTest::newRow("the whole part of the value")
            << QString() << 2.7 << QList<int>{} << QList<int>{2} << QStringLiteral("none");
        QTest::newRow("a negative value: the first block")
            << QString() << -3.0 << QList<int>{} << QList<int>{0} << QStringLiteral("none");
        // Four blocks have the indexes 0 to 3, so 99 is cut to 3. The chapter may have become
        // shorter since the bookmark was set.
        QTest::newRow("past the end: the last block")
            << QString() << 99.0 << QList<int>{} << QList<int>{3} << QStringLiteral("none");
        // The locator is passed over but the stored block still counts. This differs from a
        // search, which gives up on another chapter's locator.
        QTest::newRow("another chapter's locator: the stored block")
            << QStringLiteral("other") << 1.0 << QList<int>{} << QList<int>{1} << QStringLiteral("none");
        QTest::newRow("a stale locator: the stored block")
            << QStringLiteral("stale") << 1.0 << QList<int>{} << QList<int>{1} << QStringLiteral("none");
        QTest::newRow("a block on screen stays")
            << QString() << 2.0 << QList<int>{1, 3} << QList<int>{} << QStringLiteral("none");
    }
    void bookmarksRevealTheirLocatorOrBlock() {
        QFETCH(QString, locator);
        QFETCH(double, scrollOffset);
        QFETCH(QList<int>, visible);
        QFETCH(QList<int>, jumps);
        QFETCH(QString, selection);
        RevealSpace reveal(QStringLiteral("甲\n\n乙\n\n丙\n\n丁"));
        // The offsets and indexes in the rows hold only if each line became a block of its own.
        QCOMPARE(reveal.state->editorState()->document().blockCount(), 4);
        reveal.surface.scroll.visible = revealRange(visible);
        reader::ReaderBookmarkSnapshot bookmark;
        bookmark.chapterId = reveal.chapterId;
        bookmark.scrollOffset = scrollOffset;
        if (!locator.isEmpty()) {
            // Each block takes one character and a break of two, so the third begins at 6 and 6 to
            // 7 is its only character. The stale case keeps these offsets and changes just the
            // quote.
            bookmark.locator = revealLocator(locator == u"other" ? QStringLiteral("other") : reveal.chapterId, 6, 7,
                                             locator == u"stale" ? QStringLiteral("戊") : QStringLiteral("丙"));
        }
        QCoro::Task<void> revealing = reveal.state->revealBookmark(bookmark);
        QCOMPARE(reveal.surface.scroll.jumps, jumps);
        // Even when no jump is needed the reveal waits for the layout, so no row is finished yet.
        QVERIFY(!revealing.isReady());
        reveal.finish(std::move(revealing));
        QCOMPARE(reveal.selection(), selection);
        if (!reveal.changes.isEmpty()) QCOMPARE(reveal.changes.last().reason, editor::SelectionReason::UiEvent);
    }

    void annotationRevealsFallBackToTheParagraph_data() {
        QTest::addColumn<bool>("openChapter");
        QTest::addColumn<QString>("quote");  // empty: no locator
        QTest::addColumn<qint64>("paragraph");
        QTest::addColumn<qint64>("selectionStart");
        QTest::addColumn<qint64>("selectionEnd");
        QTest::addColumn<QString>("selection");
        // The locator wins: paragraph 0 with offsets 0 to 1 would have given another selection.
        QTest::newRow("its locator") << true << QStringLiteral("Snow") << qint64(0) << qint64(0) << qint64(1)
                                     << QStringLiteral("[2] 0..4");
        // The quote is not found, so the older anchor fields are used: paragraph 1, characters 1
        // to 3.
        QTest::newRow("a stale locator: the paragraph and its offsets")
            << true << QStringLiteral("风雨") << qint64(1) << qint64(1) << qint64(3) << QStringLiteral("[1] 1..3");
        QTest::newRow("no locator") << true << QString() << qint64(2) << qint64(5) << qint64(10)
                                    << QStringLiteral("[2] 5..10");
        QTest::newRow("equal offsets: a caret")
            << true << QString() << qint64(1) << qint64(2) << qint64(2) << QStringLiteral("[1] 2");
        // The first paragraph has 3 characters, so the end 50 is cut to 3 and the start stays at
        // 1.
        QTest::newRow("offsets past the text are cut")
            << true << QString() << qint64(0) << qint64(1) << qint64(50) << QStringLiteral("[0] 1..3");
        // The chapter has paragraphs 0 to 2. Unlike a bookmark's block, a missing paragraph is not
        // replaced by the nearest one, since the annotation would then mark text it was not
        // written for.
        QTest::newRow("a paragraph that is gone")
            << true << QStringLiteral("风雨") << qint64(5) << qint64(0) << qint64(1) << QStringLiteral("none");
        QTest::newRow("a negative index")
            << true << QString() << qint64(-1) << qint64(0) << qint64(1) << QStringLiteral("none");
        QTest::newRow("another chapter") << false << QStringLiteral("Snow") << qint64(0) << qint64(0) << qint64(1)
                                         << QStringLiteral("none");
    }
    void annotationRevealsFallBackToTheParagraph() {
        QFETCH(bool, openChapter);
        QFETCH(QString, quote);
        QFETCH(qint64, paragraph);
        QFETCH(qint64, selectionStart);
        QFETCH(qint64, selectionEnd);
        QFETCH(QString, selection);
        RevealSpace reveal;
        reader::ReaderAnnotationSnapshot annotation;
        annotation.chapterId = openChapter ? reveal.chapterId : QStringLiteral("other");
        annotation.anchor.chapterId = annotation.chapterId;
        annotation.anchor.paragraphIndex = paragraph;
        annotation.anchor.selectionStart = selectionStart;
        annotation.anchor.selectionEnd = selectionEnd;
        // Every quote is claimed at 11 to 15, where the text reads "Snow", so any other quote
        // makes the locator stale.
        if (!quote.isEmpty()) annotation.anchor.locator = revealLocator(annotation.chapterId, 11, 15, quote);
        reveal.finish(reveal.state->revealReaderAnnotation(annotation));
        QCOMPARE(reveal.selection(), selection);
        if (!reveal.changes.isEmpty()) QCOMPARE(reveal.changes.last().reason, editor::SelectionReason::UiEvent);
    }

    void bookmarkLocatorsFollowTheCaretOrTheScreen_data() {
        QTest::addColumn<QList<int>>("caret");
        QTest::addColumn<bool>("withScroll");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("scrollOffset");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        // A paragraph shorter than the window is quoted whole.
        QTest::newRow("the caret's paragraph")
            << QList<int>{1, 2} << true << QList<int>{2, 2} << 0.0 << 2.0 << qint64(5) << qint64(9);
        // Block 2 starts at 11 and has 10 characters, so it ends at 21. In the row before, the
        // caret in block 1 decides the locator although the scroll offset still reports block 2.
        QTest::newRow("without a caret the first visible block")
            << QList<int>{} << true << QList<int>{2, 2} << 0.0 << 2.0 << qint64(11) << qint64(21);
        // With no scroll service to ask, the offset is 0 and the locator falls to the first
        // paragraph, characters 0 to 3.
        QTest::newRow("without a view the first paragraph")
            << QList<int>{} << false << QList<int>{} << 0.0 << 0.0 << qint64(0) << qint64(3);
        // Without a visible range the scroll service's own value is handed back, 1.5 here. Its
        // whole part then picks block 1, whose text runs from 5 to 9.
        QTest::newRow("a view without a layout gives its pixels")
            << QList<int>{} << true << QList<int>{} << 1.5 << 1.5 << qint64(5) << qint64(9);
    }
    void bookmarkLocatorsFollowTheCaretOrTheScreen() {
        QFETCH(QList<int>, caret);
        QFETCH(bool, withScroll);
        QFETCH(QList<int>, visible);
        QFETCH(double, pixels);
        QFETCH(double, scrollOffset);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        RevealSpace reveal;
        reveal.surface.withScroll = withScroll;
        reveal.surface.scroll.visible = revealRange(visible);
        reveal.surface.scroll.pixels = pixels;
        if (!caret.isEmpty()) {
            reveal.state->editorState()->setSelection(editor::Selection::collapsed({caret[0]}, caret[1]));
        }
        QCOMPARE(reveal.state->bookmarkScrollOffset(), scrollOffset);
        const std::optional<reader::ReaderTextLocator> locator = reveal.state->bookmarkLocator();
        QVERIFY(locator);
        QCOMPARE(locator->chapterId, reveal.chapterId);
        QCOMPARE(locator->startOffset, start);
        QCOMPARE(locator->endOffset, end);
        // The quote has to be the exact slice between the offsets, or the locator would count as
        // stale when it is next resolved.
        QCOMPARE(locator->quote, kRevealChapter.mid(start, end - start));
    }

    void annotationsFromTheSelection_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("selection");  // start block, offset, end block, offset
        QTest::addColumn<QString>("answer");        // type and text; empty: cancelled
        QTest::addColumn<int>("composed");
        QTest::addColumn<QString>("draft");  // type, selected text and body; empty: none
        QTest::addColumn<int>("snackBars");
        // The second paragraph is "雪 word 落".
        const QList<int> word{1, 1, 1, 7};
        // The selection 1 to 7 takes in the blanks around the word; the draft's selected text is
        // trimmed. A highlight needs no body, so the composer is not asked.
        QTest::newRow("a highlight goes to the page at once")
            << QStringLiteral("highlight") << word << QString() << 0 << QStringLiteral("highlight|word|") << 0;
        QTest::newRow("a thought with its text trimmed")
            << QStringLiteral("thought") << word << QStringLiteral("thought| 想到 ") << 1
            << QStringLiteral("thought|word|想到") << 0;
        // The body is trimmed before the check, so blanks alone count as empty, and a thought
        // without words is not stored.
        QTest::newRow("a thought with an empty body is dropped")
            << QStringLiteral("thought") << word << QStringLiteral("thought|  ") << 1 << QString() << 0;
        QTest::newRow("a note with an empty body is dropped")
            << QStringLiteral("note") << word << QStringLiteral("note|") << 1 << QString() << 0;
        QTest::newRow("an underline with an empty body is kept")
            << QStringLiteral("underline") << word << QStringLiteral("underline|") << 1
            << QStringLiteral("underline|word|") << 0;
        // The composer opened as a note, and a note with a blank body would be dropped. The answer
        // says underline, which may be empty, so it is kept: the rule goes by the answer's type.
        QTest::newRow("the type the author chose counts")
            << QStringLiteral("note") << word << QStringLiteral("underline| ") << 1 << QStringLiteral("underline|word|")
            << 0;
        QTest::newRow("a cancelled composer makes nothing")
            << QStringLiteral("note") << word << QString() << 1 << QString() << 0;
        // The selection starts in block 0 and ends in block 1. An anchor has room for one
        // paragraph index only, so the author gets a message and no composer opens.
        QTest::newRow("across paragraphs: the snack bar")
            << QStringLiteral("highlight") << QList<int>{0, 1, 1, 1} << QString() << 0 << QString() << 1;
        // Characters 1 to 2 are a single blank, which leaves nothing once trimmed.
        QTest::newRow("white space only: the snack bar")
            << QStringLiteral("note") << QList<int>{1, 1, 1, 2} << QString() << 0 << QString() << 1;
    }
    void annotationsFromTheSelection() {
        QFETCH(QString, type);
        QFETCH(QList<int>, selection);
        QFETCH(QString, answer);
        QFETCH(int, composed);
        QFETCH(QString, draft);
        QFETCH(int, snackBars);
        RevealSpace reveal(QStringLiteral("甲乙丙\n\n雪 word 落"));
        RevealPage page;
        if (!answer.isEmpty()) {
            // Splitting "note|" still gives two parts, the second one empty, so parts[1] exists
            // for an answer without text.
            const QStringList parts = answer.split(u'|');
            page.answer = EditorAnnotationComposerAnswer{reader::readerAnnotationTypeByName(parts[0]), parts[1]};
        }
        reveal.state->setAnnotationHooks(revealHooks(&page));
        QSignalSpy snacks(reveal.state.get(), &ChapterEditorContentState::snackBarRequested);
        const editor::Selection chosen{{{selection[0]}, selection[1]}, {{selection[2]}, selection[3]}};
        reveal.state->editorState()->setSelection(chosen);

        // Run without moving the clock: making an annotation involves none of the waits a reveal
        // has.
        run(reveal.state->createReaderAnnotationFromSelection(reader::readerAnnotationTypeByName(type),
                                                              QStringLiteral("提示")));
        QCOMPARE(snacks.count(), snackBars);
        if (snackBars > 0) {
            QCOMPARE(snacks.first().first().toString(),
                     l10n::AppLocalizations::of().editorSelectionSingleParagraphOnly());
        }
        QCOMPARE(page.requests.size(), composed);
        if (composed > 0) {
            const EditorAnnotationComposerRequest& request = page.requests.first();
            QCOMPARE(request.selectedText, QStringLiteral("word"));
            QCOMPARE(request.initialType, reader::readerAnnotationTypeByName(type));
            QCOMPARE(request.hint, std::optional<QString>(QStringLiteral("提示")));
            // The annotation does not exist yet, so the composer has nothing to delete.
            QVERIFY(!request.allowDelete);
        }
        QCOMPARE(page.drafts.size(), draft.isEmpty() ? 0 : 1);
        if (draft.isEmpty()) return;
        const EditorReaderAnnotationDraft& made = page.drafts.first();
        QCOMPARE(QStringList({reader::readerAnnotationTypeName(made.type), made.selectedText, made.body}).join(u'|'),
                 draft);
        QCOMPARE(made.anchor.chapterId, reveal.chapterId);
        QCOMPARE(made.anchor.paragraphIndex, qint64(1));
        // The anchor keeps the selection as it was made, 1 to 7 with its blanks, and so does the
        // locator's quote. Only the text shown to the author is trimmed, so the offsets and the
        // quote still agree.
        QCOMPARE(made.anchor.selectionStart, qint64(1));
        QCOMPARE(made.anchor.selectionEnd, qint64(7));
        QCOMPARE(made.anchor.locator->quote, QStringLiteral(" word "));
    }

    void theBodyRevealsInItsViewAndHandsOverItsHooks() {
        RevealBody reveal;
        QStringList blocks;
        // Each paragraph carries its own number, so the query below has exactly one place to land,
        // at block 30.
        for (int i = 0; i < 40; ++i) blocks << QStringLiteral("第%1段，雪下了一整夜。").arg(i);
        const QString id = reveal.space.addChapter(QStringLiteral("一"), blocks.join(QStringLiteral("\n\n")));
        auto content = reveal.open(id);
        QVERIFY(content->shell());
        chapter_page::ChapterEditorContentState& state = content->state();
        editor::ScrollService& scroll = content->shell()->view().scrollService();
        QVERIFY(scroll.visibleRange());
        // Makes sure that paragraph 30 starts out of view; if it fitted, the test would pass
        // without any scrolling.
        QVERIFY(scroll.visibleRange()->second < 30);

        QCoro::Task<bool> revealing = state.revealSearchQuery(QStringLiteral("第30段"));
        reveal.space.time.advance(kLayoutMs);
        // The view scrolls the paragraph in before it is selected.
        QVERIFY(!revealing.isReady());
        // The view scrolls as the event loop runs, while the reveal's own waits follow the test
        // clock. The two have to be driven separately, and the clock is held until the paragraph
        // is in view.
        QTRY_VERIFY(scroll.visibleRange() && scroll.visibleRange()->first <= 30 && scroll.visibleRange()->second >= 30);
        reveal.space.time.advance(kScrollMs);
        QVERIFY(revealing.isReady());
        QVERIFY(run(std::move(revealing)));
        // The query is 4 characters long and opens its paragraph, hence 0 to 4 of block 30.
        QCOMPARE(revealDescribe(state.editorState()->selection()), QStringLiteral("[30] 0..4"));
        QCOMPARE(state.bookmarkLocator()->quote.left(4), QStringLiteral("第30段"));

        // Uses the selection the reveal has just left, so a search hit can be turned into a
        // highlight directly.
        run(state.createReaderAnnotationFromSelection(reader::ReaderAnnotationType::highlight));
        QCOMPARE(reveal.page.drafts.size(), 1);
        QCOMPARE(reveal.page.drafts.first().selectedText, QStringLiteral("第30段"));

        // New hooks from the page reach the state.
        RevealPage other;
        chapter_page::LibraryChapterEditorBody body = content->body();
        body.annotationHooks = revealHooks(&other);
        // The state reference taken earlier is used again after this call, so setting a new body
        // must keep the same state and only pass the hooks on to it.
        content->setBody(body);
        run(state.createReaderAnnotationFromSelection(reader::ReaderAnnotationType::highlight));
        // Still 1: the new hooks replace the old ones, and a draft does not go to both pages.
        QCOMPARE(reveal.page.drafts.size(), 1);
        QCOMPARE(other.drafts.size(), 1);
    }
};

// Registers the class for the test run; the moc include below supplies the code behind its
// Q_OBJECT.
QUILLORY_TEST_CLASS(ChapterEditorRevealTest)
#include "chapter_editor_reveal_test.moc"
