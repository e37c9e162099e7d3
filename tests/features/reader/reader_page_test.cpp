/*
 * Drives a reader page with fake collaborators and checks what a reader would see: loading, page
 * turns, bars, comments, resizing, failures and saved progress. The fakes come first;
 * screenInputs() bundles a book source with a fresh in-memory store, and tests swap in a database,
 * loader or comment source where they need one. Loading, cutting pages and animating finish
 * through the event loop, so tests wait with QTRY macros for the reading state, then for settled
 * pages, and only then send input. The two database tests then leave the event loop or hold a
 * transaction on purpose, to check what is on disk after closing. Objects handed over by raw
 * pointer or reference are declared before the page, so they outlive it.
 */
#include "test_registry.h"

#include "product_look.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/restartable_timer.h"
#include "data/database/app_database.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/application/reader_exit_flush.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/presentation/reader_chrome.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/stats/data/reading_stat_provider.h"
#include "features/stats/data/stats_repository.h"
#include "platform/preferences/preference_store.h"
#include "platform/system/screen_keep_awake.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"
#include "shown_toasts.h"
#include "task_runner.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

namespace readerpagetest {

// Awaited by loadBook(): emitting released() resumes the suspended load. The signal is not
// remembered, so it has to be emitted after the load has begun to wait.
class Hold : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

// Two chapters of a novel, or one document chapter; a hold keeps the book back.
class ScreenSource final : public ReaderContentSource {
public:
    // The arguments are taken by value, so the coroutine still owns them after a suspension. The
    // other fields of the source are read after the hold, which means a test has to set them
    // before releasing it.
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        // Without a hold nothing suspends here and the book is ready in the first run of the
        // coroutine.
        if (hold != nullptr) co_await qCoro(hold, &Hold::released);
        ReaderBookSnapshot book;
        book.workId = workId;
        book.title = QStringLiteral("雪夜");
        book.initialChapterId = initialChapterId;
        book.profile = document ? ReaderProfile::document : ReaderProfile::novel;
        book.accessMode = accessMode;
        book.commentTarget = commentTarget;
        // A novel gets c0 and c1, titled 第1章 and 第2章; a document gets c0 alone, so it has no next
        // chapter to turn to.
        for (int i = 0; i < (document ? 1 : 2); ++i) {
            ReaderChapterSnapshot chapter;
            chapter.id = QStringLiteral("c%1").arg(i);
            chapter.title = QStringLiteral("第%1章　雪夜").arg(i + 1);
            // The document text mixes a heading, a paragraph, a quote and a fenced block, so the
            // scrolling view has several kinds of Markdown to lay out.
            chapter.content = document ? QStringLiteral("# 航海日志\n\n港口的灯一盏一盏熄灭。\n\n> 海从不说话。\n\n"
                                                         "```\nday 1: wind NE\n```\n")
                                       : novelText();
            chapter.contentLoaded = true;
            // Only index 1 is emptied. A document has just index 0, so the flag changes nothing
            // there.
            if (i == 1 && secondUnloaded) {
                chapter.content.clear();
                chapter.contentLoaded = false;
            }
            book.chapters.push_back(chapter);
        }
        co_return book;
    }

    // Thirty equal paragraphs joined by blank lines make a chapter of several pages at the window
    // size used here. The resize test jumps to page index 3, so shortening this text can break it.
    static QString novelText() {
        QStringList paragraphs;
        for (int i = 0; i < 30; ++i) {
            paragraphs << QStringLiteral("夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆。掌柜的正低头拨着算盘。");
        }
        return paragraphs.join(QStringLiteral("\n\n"));
    }

    // Switches the profile, the number of chapters and the text together.
    bool document = false;
    ReaderAccessMode accessMode = ReaderAccessMode::authoring;
    std::optional<ReaderCommentTarget> commentTarget;
    // The second chapter's text comes through the page's chapter loader.
    bool secondUnloaded = false;
    // Not owned. The object must live until the load has resumed, since the coroutine waits on its
    // signal.
    Hold* hold = nullptr;
};

// Each change asked of the system's keep-awake state.
class PageKeepAwake final : public platform::ScreenKeepAwake {
public:
    // Repeated values are recorded too, so an empty list proves that no call was made, not merely
    // that nothing was switched on.
    void setEnabled(bool enabled) override { asked << enabled; }
    QList<bool> asked;
};

// A clock moved by hand and debounce timers that never fire by themselves,
// so only the stop path saves.
class StoppedTime final : public Clock, public RestartableTimerFactory {
public:
    // Remembers whether it was started and nothing else. It reports itself active after start(),
    // so code asking isActive() sees a pending save that never comes due.
    class Timer final : public RestartableTimer {
    public:
        void start(std::chrono::milliseconds) override { active_ = true; }
        void stop() override { active_ = false; }
        bool isActive() const override { return active_; }

    private:
        bool active_ = false;
    };

    // Time stands still until a test adds to now, which makes elapsed time an exact number.
    qint64 nowMs() const override { return now; }
    // The callback is dropped here, which is why a timer from this factory can never run it. The
    // parent is ignored as well; the returned pointer is the sole owner.
    std::unique_ptr<RestartableTimer> create(QObject*, std::function<void()>) override {
        return std::make_unique<Timer>();
    }

    // In milliseconds. The tests rely on the difference they add, not on this starting value.
    qint64 now = 1'700'000'000'000;
};

// A store book's comment source; the page only hands it on.
class MemoryRemoteComments final : public comments::CommentRepository {
public:
    comments::CommentRepositoryCapabilities describeCapabilities() const override { return {}; }
    // Signed in, yet every right below is refused, so the page gets a source that is present but
    // allows no changes.
    bool isAuthenticated() const override { return true; }
    bool canLike() const override { return false; }
    bool canEdit(const comments::CommentEntry&) const override { return false; }
    bool canDelete(const comments::CommentEntry&) const override { return false; }
    bool canReport() const override { return false; }
    // The comment calls finish without suspending and hold no data. The type itself is what
    // matters: the comments test recognises this source by a dynamic_cast.
    QCoro::Task<QList<comments::CommentEntry>> listComments(comments::CommentTarget) override { co_return {}; }
    QCoro::Task<comments::CommentEntry> createComment(comments::CommentTarget, QString, std::optional<QString>,
                                                      std::optional<QString>) override {
        co_return comments::CommentEntry{};
    }
    QCoro::Task<comments::CommentEntry> updateComment(comments::CommentTarget, QString, QString) override {
        co_return comments::CommentEntry{};
    }
    QCoro::Task<void> deleteComment(comments::CommentTarget, QString) override { co_return; }
    QCoro::Task<comments::CommentEntry> likeComment(comments::CommentTarget, QString) override {
        co_return comments::CommentEntry{};
    }
    QCoro::Task<void> reportComment(QString) override { co_return; }
};

// Each call creates its own store, so no reading place carries over from one test to the next. The
// chapter is c0 unless the caller replaces it, and the loader and comment source stay unset.
ReaderPageInputs screenInputs(std::shared_ptr<ScreenSource> source) {
    ReaderPageInputs inputs;
    inputs.source = std::move(source);
    inputs.store = std::make_shared<MemoryReaderLocalStateRepository>();
    inputs.workId = QStringLiteral("w");
    inputs.chapterId = QStringLiteral("c0");
    return inputs;
}

// Starts from the page's current style, so the settings not named here stay as they were. The font
// size decides where pages are cut, so tests that turn pages wait for paginationSettled() after
// this call, not before it.
void useWarmPaper(ReaderPage& page) {
    ReaderStyleState style = page.controller().styleState();
    style.themePreset = ReaderThemePreset::warmPaper;
    style.customFontFamily = std::nullopt;
    style.fontSize = 20;
    style.backgroundImagePath = std::nullopt;
    page.controller().style().updateState(style);
}

}  // namespace readerpagetest

using namespace readerpagetest;

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. QFETCH then reads one row by column name, so the names must match the
// addColumn() texts.
class ReaderPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The bar's text is cut at a whole part or word, never inside one.
    void theBarsTextIsCutAtWholeWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("room");  // the text whose width the bar has
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "Online · Revision 3" << "Online · Revision 3" << "Online · Revision 3";
        // The room ends inside "Revision", so that whole part goes together with its separator,
        // and no ellipsis marks the loss.
        QTest::newRow("a part dropped") << "Online · Revision 3" << "Online · Revi" << "Online";
        // There are no separated parts here, so the cut falls between words: "Ro" is only a piece
        // of "Road", and an ellipsis takes its place after "Salt".
        QTest::newRow("whole words") << "The Salt Road North" << "The Salt Ro" << u"The Salt…"_qs;
    }
    void theBarsTextIsCutAtWholeWords() {
        QFETCH(QString, text);
        QFETCH(QString, room);
        QFETCH(QString, shown);
        QFont font;
        font.setPixelSize(12);
        const QFontMetrics metrics(font);
        // The room is measured with the same metrics as the text, so the rows hold whichever font
        // the machine provides.
        QCOMPARE(readerChromeFittedText(text, metrics, metrics.horizontalAdvance(room)), shown);
        // One word longer than the bar is still cut, with an ellipsis.
        const QString cut = readerChromeFittedText(QStringLiteral("Unbreakable"), metrics,
                                                   metrics.horizontalAdvance(QStringLiteral("Unbr")));
        // Only the ending and the width are checked, because how many letters fit beside the
        // ellipsis depends on the font.
        QVERIFY2(cut.endsWith(QChar(0x2026)) && metrics.horizontalAdvance(cut) <= metrics.horizontalAdvance(QStringLiteral("Unbr")),
                 qPrintable(cut));
    }

    // Qt Test calls this once before the other tests, wherever it stands in the class, so the
    // pages in all of them are built with the product look.
    void initTestCase() { quillory::test::applyProductLook(); }

    void showsLoadingThenThePage() {
        auto source = std::make_shared<ScreenSource>();
        Hold hold;
        // Set before the page exists, so the load meets the hold however early the page starts it.
        source->hold = &hold;
        ReaderPage page(screenInputs(source), {});
        page.resize(540, 720);
        page.show();
        // The visibility check and the picture below need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.controller().screenState(), ReaderScreenState::loading);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("reader-loading"))->isVisible());
        QVERIFY(!quillory::test::saveProductScreenshot(page, QStringLiteral("reader_screen_loading")).isEmpty());
        // Resumes loadBook(). The state is polled afterwards because the page may need further
        // turns of the event loop to take the book over.
        Q_EMIT hold.released();
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        useWarmPaper(page);
        ReaderPagedChapterView& row = page.contentView().pagedView();
        QTRY_VERIFY(row.isVisible());
        QTRY_VERIFY(page.contentView().paginationSettled());
        // One notch of the wheel, the keys and a tap each turn one page.
        QWheelEvent notch(QPointF(200, 300), page.mapToGlobal(QPointF(200, 300)), {}, QPoint(0, -120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        // Sent straight to the page, so the result does not depend on which child widget lies
        // under the pointer. The angle of -120 is one standard wheel step downwards, which moves
        // forward.
        QApplication::sendEvent(&page, &notch);
        QTRY_COMPARE(row.rawPage(), 1);
        // Each turn has to come to rest before the next input, or that input would meet a row
        // still moving. The raw page goes 0, 1, 2, 1, 2 through this test.
        QTRY_VERIFY(!row.animating());
        QTest::keyClick(&page, Qt::Key_PageDown);
        QTRY_COMPARE(row.rawPage(), 2);
        QTRY_VERIFY(!row.animating());
        QTest::keyClick(&page, Qt::Key_Left);
        QTRY_COMPARE(row.rawPage(), 1);
        QTRY_VERIFY(!row.animating());
        // At x 500 of a page 540 wide the tap lands near the right edge and turns forward; a tap
        // at the centre shows the bars instead, as the next test checks.
        QTest::mouseClick(&row.currentPageView(), Qt::LeftButton, {}, QPoint(500, 300));
        QTRY_COMPARE(row.rawPage(), 2);
        QTRY_VERIFY(!row.animating());
        // The controller's index equals the row's raw page here because the first chapter has no
        // leading sentinel.
        QTRY_COMPARE(page.controller().pageIndex(), 2);
        QVERIFY(!quillory::test::saveProductScreenshot(page, QStringLiteral("reader_screen_page")).isEmpty());
        // Guards against a blank or nearly invisible page: something drawn must stand out clearly
        // from its surroundings.
        QVERIFY(quillory::test::strongestContrast(page.grab().toImage()) > 4.5);
    }

    // The point (270, 360) is the exact middle of the 540 x 720 page. The first tap there brings
    // the bars in, the second sends them away.
    void aCentreTapShowsTheBarsOverThePage() {
        auto source = std::make_shared<ScreenSource>();
        ReaderPage page(screenInputs(source), {});
        page.resize(540, 720);
        page.show();
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        useWarmPaper(page);
        ReaderPagedChapterView& row = page.contentView().pagedView();
        QTRY_VERIFY(page.contentView().paginationSettled());
        QVERIFY(!page.chrome().topBar()->isVisible());
        QTest::mouseClick(&row.currentPageView(), Qt::LeftButton, {}, QPoint(270, 360));
        QTRY_VERIFY(page.controller().chromeVisible());
        // chromeVisible() turns true when showing is asked for, while the bar still has to come
        // in. Progress 1.0 means it is fully shown, so the picture is not taken halfway.
        QTRY_COMPARE(page.chrome().topBar()->shownProgress(), 1.0);
        auto* title = page.findChild<QLabel*>(QStringLiteral("reader-chrome-book-title"));
        // The tooltip has to carry the whole title, whatever room the bar leaves for the label.
        QCOMPARE(title->toolTip(), u"雪夜"_qs);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("reader-chrome-chapter-title"))->toolTip(), u"第1章　雪夜"_qs);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("reader-chrome-back"))->isVisible());
        QVERIFY(!quillory::test::saveProductScreenshot(page, QStringLiteral("reader_screen_chrome")).isEmpty());
        // A click on the page under the shown bar's row still reaches the page, not the hidden bar.
        QTest::mouseClick(&row.currentPageView(), Qt::LeftButton, {}, QPoint(270, 360));
        // Polled, as the bar may stay visible for a while after the tap.
        QTRY_VERIFY(!page.chrome().topBar()->isVisible());
    }

    // The comment source follows the book: the device's notes for the author's
    // works (the button opens the drawer), the given source for a store book,
    // none for a published preview.
    void theCommentsFollowTheBook_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("opened");
        // The expected text lists the source, the target's kind and id, then app, community,
        // owner, revision and work joined by slashes, and last the title. The store item's id is
        // not part of it.
        QTest::newRow("store book") << int(ReaderAccessMode::remoteStore) << true
                                    << "remote chapter c0 app-1/comm-1/owner-1/rev-1/work-1 雪夜";
        QTest::newRow("published preview") << int(ReaderAccessMode::publishedPreview) << false << "";
        QTest::newRow("own work") << int(ReaderAccessMode::authoring) << true << "";
    }
    // Shows the bars, presses the comment button and looks at what reached openComments. The
    // own-work row expects the drawer and no call at all, and the preview row ends once the button
    // is found absent.
    void theCommentsFollowTheBook() {
        QFETCH(int, mode);
        QFETCH(bool, button);
        QFETCH(QString, opened);
        auto source = std::make_shared<ScreenSource>();
        source->accessMode = ReaderAccessMode(mode);
        ReaderCommentTarget target;
        // The local target is built from title and work id by its own factory function; the other
        // modes fill in the fields of a store item by hand.
        if (source->accessMode == ReaderAccessMode::authoring) {
            target = ReaderCommentTarget::localWork(QStringLiteral("雪夜"), QStringLiteral("w"));
        } else {
            target.kind = ReaderCommentTarget::Kind::storeItem;
            target.title = QStringLiteral("雪夜");
            target.workId = QStringLiteral("work-1");
            target.ownerId = QStringLiteral("owner-1");
            target.storeItemId = QStringLiteral("item-1");
            target.appId = QStringLiteral("app-1");
            target.communityId = QStringLiteral("comm-1");
            target.revisionId = QStringLiteral("rev-1");
        }
        source->commentTarget = target;
        ReaderPageDependencies dependencies;
        QStringList shown;
        // Stands in for opening the comments and notes each call in shown. It captures shown by
        // reference, so that list is declared before the page that keeps this callback.
        dependencies.openComments = [&shown](QWidget*, std::shared_ptr<comments::CommentRepository> given,
                                             comments::CommentTarget at) -> QCoro::Task<void> {
            // Tells the source given through the inputs from one the page made itself.
            const QString kind = dynamic_cast<MemoryRemoteComments*>(given.get()) != nullptr ? QStringLiteral("remote")
                                                                                             : QStringLiteral("local");
            // A field without a value prints as a dash, so it cannot be mistaken for one holding
            // an empty text. All nine values are filled in by one arg() call, so a percent sign
            // inside a value is not expanded again.
            shown << QStringLiteral("%1 %2 %3 %4/%5/%6/%7/%8 %9")
                         .arg(kind, comments::commentTargetKindName(at.kind), at.id, at.appId.value_or(u"-"_qs),
                              at.communityId.value_or(u"-"_qs), at.ownerId.value_or(u"-"_qs),
                              at.revisionId.value_or(u"-"_qs), at.workId.value_or(u"-"_qs), at.title.value_or(u"-"_qs));
            co_return;
        };
        ReaderPageInputs inputs = screenInputs(source);
        // Given in every row, also for the author's own work, where the page must leave it aside
        // and use the local notes.
        inputs.comments = std::make_shared<MemoryRemoteComments>();
        ReaderPage page(std::move(inputs), std::move(dependencies));
        page.resize(540, 720);
        page.show();
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        QTRY_VERIFY(page.contentView().paginationSettled());
        QTest::mouseClick(&page.contentView().pagedView().currentPageView(), Qt::LeftButton, {}, QPoint(270, 360));
        // The button is looked for only when the bar has fully arrived, since a click on a moving
        // bar could miss it.
        QTRY_COMPARE(page.chrome().topBar()->shownProgress(), 1.0);
        auto* comments = page.findChild<QAbstractButton*>(QStringLiteral("reader-chrome-comments"));
        // A button that does not exist and one that is hidden both count as no button.
        QCOMPARE(comments != nullptr && comments->isVisible(), button);
        if (!button) return;
        QTest::mouseClick(comments, Qt::LeftButton);
        if (opened.isEmpty()) {
            QTRY_VERIFY(page.drawer() != nullptr);
            QCOMPARE(shown, QStringList());
            // A note's comment action lists that paragraph's notes of the work.
            run(page.showRemoteComments(QStringLiteral("c0"), 3));
            // The id joins chapter and paragraph: c0 and 3 become c0#p3. The source is local even
            // though the inputs carried a remote one.
            QCOMPARE(shown, QStringList{"local paragraph c0#p3 ////w 雪夜"});
            return;
        }
        QTRY_COMPARE(shown, QStringList{opened});
        // The book has no chapter c7. The id is passed on as given, without being checked against
        // the chapters.
        run(page.showRemoteComments(QStringLiteral("c7"), 3));
        QCOMPARE(shown.last(),
                 QStringLiteral("remote paragraph c7#p3 app-1/comm-1/owner-1/rev-1/work-1 雪夜"));
    }

    // A new width makes the old cuts wrong, but they are replaced only after the size has stayed
    // put. The test follows one text offset across the new cut, because page numbers mean nothing
    // between two cuts.
    void aResizeCutsThePagesAgainOnceItHolds() {
        auto source = std::make_shared<ScreenSource>();
        ReaderPage page(screenInputs(source), {});
        page.resize(540, 720);
        page.show();
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        ReaderPagedChapterView& row = page.contentView().pagedView();
        QTRY_VERIFY(row.isVisible());
        QTRY_VERIFY(page.contentView().paginationSettled());
        // The first chapter has no leading sentinel, so raw page 3 is also index 3 in the list of
        // pages.
        row.jumpToPage(3);
        QTRY_VERIFY(!row.animating());
        const qint64 first = (*row.inputs().pages)[3].sourceStart;
        // Kept for comparing by identity: the same list means nothing was cut again, a different
        // one means a new cut.
        const auto before = row.inputs().pages;
        page.resize(900, 720);
        // Until the size has held, the old pages stay.
        QVERIFY(!page.contentView().paginationSettled());
        // No event loop turns between the resize and this check, so the wait for a steady size
        // cannot have run out.
        QCOMPARE(row.inputs().pages, before);
        QTRY_VERIFY(page.contentView().paginationSettled());
        QVERIFY(row.inputs().pages != before);
        // Lines are longer at 900 than at 540, so the same text needs fewer pages.
        QVERIFY(row.inputs().pages->size() < before->size());
        // Raw pages count the sentinels in front of the chapter, so they are taken off before
        // indexing the list.
        const ReaderMeasuredPage& shown = (*row.inputs().pages)[std::size_t(row.rawPage() - row.leadingSentinels())];
        // A page covers its start but not its end. Were the old page to start at 500, a new page
        // from 450 to 620 would be the right one, and one ending at 500 would not.
        QVERIFY(shown.sourceStart <= first && first < shown.sourceEnd);
        // The anchor moves to the start of the page now shown, which may lie before the old
        // offset.
        QTRY_COMPARE(page.controller().pageAnchor(), std::optional<qint64>(shown.sourceStart));
    }

    // No book source is given at all, so the work id cannot be resolved. The page has to end in
    // the failed state with a message naming that id, not stay on loading.
    void aMissingWorkShowsTheFailedState() {
        ReaderPageInputs inputs;
        inputs.store = std::make_shared<MemoryReaderLocalStateRepository>();
        inputs.workId = QStringLiteral("gone");
        ReaderPage page(inputs, {});
        page.resize(540, 720);
        page.show();
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::failed);
        auto* message = page.findChild<QLabel*>(QStringLiteral("reader-failed-message"));
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), u"Work not found: gone"_qs);
        QVERIFY(!quillory::test::saveProductScreenshot(page, QStringLiteral("reader_screen_failed")).isEmpty());
    }

    // The document profile takes the scrolling view instead of the paged row, so no test step here
    // waits for pages to be cut.
    void aDocumentChapterScrolls() {
        auto source = std::make_shared<ScreenSource>();
        source->document = true;
        ReaderPage page(screenInputs(source), {});
        page.resize(540, 720);
        page.show();
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        useWarmPaper(page);
        QTRY_VERIFY(page.contentView().showsDocument());
        QTRY_VERIFY(page.contentView().documentView().isVisible());
        // Read from the browser's plain text, so it proves that the quote reached the view however
        // it is styled.
        QVERIFY(page.contentView().documentView().browser().toPlainText().contains(u"海从不说话"_qs));
        QVERIFY(!quillory::test::saveProductScreenshot(page, QStringLiteral("reader_screen_document")).isEmpty());
    }

    void theLastPageLeadsToTheNextChapter() {
        auto source = std::make_shared<ScreenSource>();
        ReaderPage page(screenInputs(source), {});
        page.resize(540, 720);
        page.show();
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        ReaderPagedChapterView& row = page.contentView().pagedView();
        QTRY_VERIFY(row.isVisible());
        QTRY_VERIFY(page.contentView().paginationSettled());
        // Counted while the first chapter is open, because the row holds the other chapter's pages
        // later on.
        const int pages = int(row.inputs().pages->size());
        // With 8 pages this jumps to raw page 7, the last one, since nothing stands before the
        // first page of this chapter.
        row.jumpToPage(pages - 1);
        QTRY_VERIFY(!row.animating());
        QTest::keyClick(&page, Qt::Key_Space);
        QTRY_COMPARE(page.controller().chapterIndex(), 1);
        // The second chapter has one before it, so raw page 0 is a leading sentinel and its own
        // first page is raw page 1.
        QTRY_VERIFY(row.leadingSentinels() == 1 && row.rawPage() == 1);
        // Back from its first page: the previous chapter at its last page.
        QTest::keyClick(&page, Qt::Key_Left);
        QTRY_COMPARE(page.controller().chapterIndex(), 0);
        // Going backwards has to land on the last page, not the first, or the reader would lose a
        // whole chapter by one step back. The sentinel count is subtracted so that only the
        // chapter's own pages are compared.
        QTRY_COMPARE(row.rawPage() - row.leadingSentinels(), pages - 1);
    }

    // On quitting the event loop turns no more before the database stops:
    // what the stop path handed over by then is all that is kept.
    void theStopPathStoresThePlaceBeforeTheDatabaseStops_data() {
        QTest::addColumn<bool>("quitting");
        QTest::newRow("inactive") << false;
        QTest::newRow("quit") << true;
    }
    // Turns one page, lets the time move on, sends one of two application signals and closes the
    // database at once. A second database object on the same path then shows what was really
    // stored.
    void theStopPathStoresThePlaceBeforeTheDatabaseStops() {
        QFETCH(bool, quitting);
        // Declared first, so the directory is removed last, after the objects working on the file
        // in it.
        QTemporaryDir dir;
        const QString path = dir.filePath(database::AppDatabase::fileName());
        auto db = std::make_shared<database::AppDatabase>(path);
        ReaderPageInputs inputs = screenInputs(std::make_shared<ScreenSource>());
        inputs.store = std::make_shared<DatabaseReaderLocalStateRepository>(db);
        // Handed over by raw pointer as both clock and timer factory, so it must outlive the page.
        StoppedTime time;
        // Backed by preferences in memory and held by the test too, so the seconds can be read
        // back without asking the page.
        auto readingStats = std::make_shared<stats::ReadingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        ReaderPageDependencies dependencies;
        dependencies.controller.clock = &time;
        dependencies.controller.timers = &time;
        dependencies.controller.readingStats = readingStats;
        // Held by pointer so that the test can choose the moment the page is destroyed.
        auto page = std::make_unique<ReaderPage>(inputs, dependencies);
        page->resize(540, 720);
        page->show();
        QTRY_COMPARE(page->controller().screenState(), ReaderScreenState::reading);
        QTRY_VERIFY(page->contentView().paginationSettled());
        QTest::keyClick(page.get(), Qt::Key_PageDown);
        QTRY_COMPARE(page->controller().pageIndex(), 1);
        const std::optional<qint64> place = page->controller().currentSourceOffset();
        // An offset of 0 would look the same as never having turned the page, so the place has to
        // lie beyond it.
        QVERIFY(place.has_value() && *place > 0);
        // Thirty seconds pass on the clock without any timer firing.
        time.now += 30'000;

        if (quitting) {
            // Emits the signal without ending the application. The direct connection makes the
            // emission happen inside this call, so no event loop is needed for it.
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        } else {
            QVERIFY(QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection,
                                              Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive)));
        }
        // Nothing between the signal and this line turns the event loop. Adding a QTRY or a wait
        // here would let late saves through and empty the test of its meaning.
        db->close();
        // The clock moved by 30'000 ms, so 30 whole seconds must already be counted, with no
        // waiting.
        QCOMPARE(readingStats->loadTotalSeconds(), qint64(30));
        // Destroyed only after the close, so the stored place does not lean on a save made by the
        // destructor.
        page.reset();

        auto reopened = std::make_shared<database::AppDatabase>(path);
        const std::optional<ReaderProgressSnapshot> saved =
            run(DatabaseReaderLocalStateRepository(reopened).loadProgress(QStringLiteral("w")));
        QVERIFY(saved.has_value());
        QCOMPARE(saved->chapterId, QStringLiteral("c0"));
        // The saved scroll offset holds the place in the source text as a double, not a page
        // number or a pixel position.
        QCOMPARE(saved->scrollOffset, double(*place));
        // Closed before the temporary directory is removed, because an open file can block its
        // removal on some platforms.
        reopened->close();
    }

    // The exit waits for the open readers before the database stops, so a
    // save queued behind a transaction still open at quit lands.
    void theExitFlushStoresThePlaceQueuedBehindAnOpenTransaction() {
        QTemporaryDir dir;
        const QString path = dir.filePath(database::AppDatabase::fileName());
        auto db = std::make_shared<database::AppDatabase>(path);
        ReaderPageInputs inputs = screenInputs(std::make_shared<ScreenSource>());
        inputs.store = std::make_shared<DatabaseReaderLocalStateRepository>(db);
        StoppedTime time;
        ReaderPageDependencies dependencies;
        dependencies.controller.clock = &time;
        dependencies.controller.timers = &time;
        // Shared by the page and the test: the page's pending save is reached through it, and the
        // test asks it to flush.
        dependencies.exitFlush = std::make_shared<ReaderExitFlush>();
        auto page = std::make_unique<ReaderPage>(inputs, dependencies);
        page->resize(540, 720);
        page->show();
        QTRY_COMPARE(page->controller().screenState(), ReaderScreenState::reading);
        QTRY_VERIFY(page->contentView().paginationSettled());
        QTest::keyClick(page.get(), Qt::Key_PageDown);
        QTRY_COMPARE(page->controller().pageIndex(), 1);
        const std::optional<qint64> place = page->controller().currentSourceOffset();
        QVERIFY(place.has_value() && *place > 0);

        // Its only use is a signal to wait on: changing the object name ends the transaction.
        QObject gate;
        bool inside = false;
        QCoro::Task<void> open = db->transaction([&gate, &inside](database::Transaction&) -> QCoro::Task<void> {
            inside = true;
            co_await qCoro(&gate, &QObject::objectNameChanged);
        });
        // The flush must start behind a transaction already open, so the test waits until its body
        // is running.
        QTRY_VERIFY(inside);
        QCoro::Task<void> flushing = dependencies.exitFlush->flushAll();
        // Finishing now would mean that the flush had not waited for the save stuck behind the
        // transaction.
        QVERIFY(!flushing.isReady());
        // Qt sends objectNameChanged only when the name really changes, so the new name has to
        // differ from the old one.
        gate.setObjectName(QStringLiteral("done"));
        // The transaction has to end first, as the flush depends on it; running them the other way
        // round in this test would still need the gate open. Only after both is the database
        // closed.
        run(std::move(open));
        run(std::move(flushing));
        db->close();
        page.reset();

        auto reopened = std::make_shared<database::AppDatabase>(path);
        const std::optional<ReaderProgressSnapshot> saved =
            run(DatabaseReaderLocalStateRepository(reopened).loadProgress(QStringLiteral("w")));
        QVERIFY(saved.has_value());
        QCOMPARE(saved->scrollOffset, double(*place));
        reopened->close();
        // A closed reader leaves the exit nothing to wait for.
        run(dependencies.exitFlush->flushAll());
    }

    // Opens the book on c1, whose text has to come through the loader, and lets that loader fail.
    // The failure belongs to the chapter: the page still reaches the reading state and tells the
    // reader through a toast.
    void anUnreadableChapterShowsItsTitleAndTheFailure() {
        auto source = std::make_shared<ScreenSource>();
        source->secondUnloaded = true;
        ReaderPageInputs inputs = screenInputs(source);
        inputs.chapterId = QStringLiteral("c1");
        inputs.loadChapterContent = [](QString, QString) -> QCoro::Task<QString> {
            throw AppError(QStringLiteral("chapter_unreadable"), QStringLiteral("The chapter file cannot be read."));
            // Never reached, but the keyword makes the lambda a coroutine. Without it the error
            // would leave the call itself instead of being kept in the task and thrown to whoever
            // awaits it.
            co_return QString();
        };
        QWidget window;
        window.resize(540, 720);
        ReaderPageDependencies dependencies;
        // The toast service asks for its window through this callback, so the toasts are looked
        // for in the window, not in the page.
        dependencies.toast = std::make_shared<const app::AppToastService>([&window] { return &window; });
        // The window is the parent and deletes the page at the end of the test, so nothing here
        // deletes it by hand.
        auto* page = new ReaderPage(inputs, dependencies, &window);
        page->resize(540, 720);
        window.show();
        QTRY_COMPARE(page->controller().screenState(), ReaderScreenState::reading);
        QCOMPARE(page->controller().currentChapter()->id, QStringLiteral("c1"));
        QVERIFY(page->controller().currentChapter()->content.isEmpty());
        QTRY_VERIFY(page->contentView().pagedView().isVisible());
        QTRY_VERIFY(quillory::test::toastTexts(window).contains(QStringLiteral("The chapter file cannot be read.")));
    }

    // Nothing is read aloud here, so reading alone never keeps the screen on.
    void readingAloneLetsTheScreenSleep() {
        auto keepAwake = std::make_shared<PageKeepAwake>();
        ReaderPageDependencies dependencies;
        dependencies.keepAwake = keepAwake;
        {
            // The inner block destroys the page before the list is checked, so requests made while
            // closing would count as well.
            ReaderPage page(screenInputs(std::make_shared<ScreenSource>()), dependencies);
            page.resize(540, 720);
            page.show();
            QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
            // Coming to the foreground is a moment when the page might ask for the screen, so it
            // is played through once, followed by the events it may have queued.
            QVERIFY(QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection,
                                              Q_ARG(Qt::ApplicationState, Qt::ApplicationActive)));
            QCoreApplication::processEvents();
        }
        // Not even a request to switch keep-awake off is expected.
        QVERIFY(keepAwake->asked.isEmpty());
    }
};

// The moc include that follows is needed because classes with Q_OBJECT are defined in this source
// file and not in a header.
QUILLORY_TEST_CLASS(ReaderPageTest)
#include "reader_page_test.moc"
