/*
 * Exercises the paged chapter view, the tap overlay and several small reader functions with Qt
 * Test, which calls a slot ending in _data first and then its partner once per row. The view tests
 * measure pages for a size, hand them to a view resized to that same size, move it by turns, jumps
 * or wheel events, and let the animation settle before reading page numbers or signal counts. Raw
 * pages also count the sentinel standing for a previous chapter, so they can run one ahead of the
 * chapter's own pages. The other tests need no paged view.
 */
#include "test_registry.h"

#include "core/clock.h"
#include "features/reader/application/reader_device_services.h"
#include "features/reader/domain/reader_message_route_resolver.h"
#include "features/reader/domain/reader_positions.h"
#include "features/reader/presentation/reader_background_layer.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_tap_overlay.h"
#include "shared/appearance/app_theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace quillory;
using namespace quillory::reader;

namespace readerpagedviewtest {

// Time stands still until a test moves now, so a press can be held for 300 ms without any real
// waiting.
class TapClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1000;
};

QStringList longChapter(int paragraphs) {
    QStringList texts;
    for (int i = 0; i < paragraphs; ++i) {
        texts << QStringLiteral("第%1段：山路弯弯，云雾从谷底慢慢升起，他背着旧书箱一步一步往上走，汗水湿透了衣衫。").arg(i);
    }
    return texts;
}

// Common starting style of the view tests. The font-change test raises the size from 20 to 26 to
// get different page breaks.
ReaderStyleState pagedViewStyle() {
    ReaderStyleState style;
    style.customFontFamily = std::nullopt;
    style.fontSize = 20;
    return style;
}

// Pages are measured here, before the view sees them, so callers pass the size they resized the
// view to. The two flags only say that a neighbour exists; none of its text is supplied.
ReaderPagedChapterInputs chapterInputs(const QStringList& paragraphs, const ReaderStyleState& style,
                                       const QSizeF& size, bool previous, bool next) {
    ReaderPagedChapterInputs inputs;
    inputs.chapterId = QStringLiteral("c");
    inputs.chapterTitle = QStringLiteral("第一章");
    inputs.colors = ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::warmPaper));
    inputs.style = style;
    inputs.pages = std::make_shared<const ReaderMeasuredPages>(
        paginateReaderChapter(inputs.colors.text, paragraphs, style, size));
    inputs.hasPrevious = previous;
    inputs.hasNext = next;
    return inputs;
}

// QTRY_VERIFY runs the event loop while it polls, which lets the animation advance. On a timeout
// it returns from this helper only, so the caller carries on with its next line.
void settle(ReaderPagedChapterView& view) { QTRY_VERIFY(!view.animating()); }

}  // namespace readerpagedviewtest

using namespace readerpagedviewtest;

class ReaderPagedViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sentinelsStandOnlyBesideNeighbours_data() {
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("first chapter") << false << true;
        QTest::newRow("last chapter") << true << false;
        QTest::newRow("only chapter") << false << false;
        QTest::newRow("middle chapter") << true << true;
    }

    // With a previous chapter, raw page 0 is the sentinel and the text begins at raw page 1. A
    // middle chapter of three pages therefore opens at 1 and ends at 3 - 1 + 1 + 1 = 4.
    void sentinelsStandOnlyBesideNeighbours() {
        QFETCH(bool, previous);
        QFETCH(bool, next);
        ReaderPagedChapterView view;
        view.resize(400, 500);
        const ReaderPagedChapterInputs inputs = chapterInputs(longChapter(6), pagedViewStyle(), {400, 500}, previous, next);
        const int pages = int(inputs.pages->size());
        // A single page would leave nothing between the two boundaries, and the walk below would
        // no longer tell them apart.
        QVERIFY(pages > 1);
        view.setInputs(inputs);
        QCOMPARE(view.rawPage(), previous ? 1 : 0);
        QCOMPARE(view.highestRawPage(), pages - 1 + (previous ? 1 : 0) + (next ? 1 : 0));
        QSignalSpy before(&view, &ReaderPagedChapterView::previousChapterRequested);
        QSignalSpy after(&view, &ReaderPagedChapterView::nextChapterRequested);
        view.turn(-1);
        settle(view);
        QCOMPARE(before.count(), previous ? 1 : 0);
        // Raw page 0 is right in all four rows: it is either the sentinel just reached or the
        // first page, which the turn could not leave.
        QCOMPARE(view.rawPage(), 0);
        // jumpToPage takes the chapter's own page number, not the raw one. Were it raw, a middle
        // chapter would stop one page short and the next turn would land on the last page instead
        // of the sentinel.
        view.jumpToPage(pages - 1);
        settle(view);
        view.turn(1);
        settle(view);
        QCOMPARE(after.count(), next ? 1 : 0);
        // Turning again past the end reports nothing more.
        view.turn(1);
        settle(view);
        QCOMPARE(after.count(), next ? 1 : 0);
    }

    void theBoundaryIsReportedOnceUntilAPageShows() {
        ReaderPagedChapterView view;
        view.resize(400, 500);
        view.setInputs(chapterInputs(longChapter(3), pagedViewStyle(), {400, 500}, true, true));
        QSignalSpy before(&view, &ReaderPagedChapterView::previousChapterRequested);
        QSignalSpy pages(&view, &ReaderPagedChapterView::pageChanged);
        // The first report may arrive only after setInputs has returned, so it is awaited. Its
        // argument is chapter page 0 although the raw page is 1.
        QTRY_COMPARE(pages.count(), 1);
        QCOMPARE(pages.at(0).at(0).toInt(), 0);
        view.turn(-1);
        settle(view);
        QCOMPARE(before.count(), 1);
        view.turn(1);
        settle(view);
        // One report came from the first showing and one from this return. Resting on the sentinel
        // added none, and showing a page again is what allows the second request below.
        QCOMPARE(pages.count(), 2);
        view.turn(-1);
        settle(view);
        QCOMPARE(before.count(), 2);
    }

    void aTurnDuringATurnIsDropped() {
        ReaderPagedChapterView view;
        view.resize(400, 500);
        view.setInputs(chapterInputs(longChapter(8), pagedViewStyle(), {400, 500}, false, false));
        view.turn(1);
        QVERIFY(view.animating());
        // No event loop runs between the two calls, so the first turn is sure to be in progress. A
        // queued second turn would end on page 2.
        view.turn(1);
        settle(view);
        QCOMPARE(view.rawPage(), 1);
    }

    void aFontChangeKeepsThePageOnScreen() {
        ReaderPagedChapterView view;
        view.resize(420, 560);
        const QStringList paragraphs = longChapter(200);
        ReaderStyleState style = pagedViewStyle();
        view.setInputs(chapterInputs(paragraphs, style, {420, 560}, false, false));
        view.jumpToPage(20);
        settle(view);
        QCOMPARE(view.rawPage(), 20);
        // The place is remembered as a source offset because page numbers lose their meaning once
        // the text is measured again. Without sentinels the raw page indexes the page list
        // directly.
        const qint64 first = (*view.inputs().pages)[20].sourceStart;
        style.fontSize = 26;
        ReaderPagedChapterInputs larger = chapterInputs(paragraphs, style, {420, 560}, false, false);
        // Guards the test itself: with equal page counts, merely keeping the number 20 could pass
        // for keeping the place.
        QVERIFY(larger.pages->size() != view.inputs().pages->size());
        view.setInputs(larger);
        // Read without settling, so the new page has to be in place as soon as setInputs returns.
        const ReaderMeasuredPage& shown = (*view.inputs().pages)[std::size_t(view.rawPage())];
        QVERIFY(shown.sourceStart <= first);
        QVERIFY(first < shown.sourceEnd || view.rawPage() == int(larger.pages->size()) - 1);
        QVERIFY(view.rawPage() > 0);
    }

    void aTouchpadSwipeSettlesOnASpring() {
        // Released on the target with no speed, the spring stays; from a page away it arrives, clamped.
        QCOMPARE(readerPageSpringPosition(2.0, 2.0, 0.0, 0.3), 2.0);
        QVERIFY(qAbs(readerPageSpringPosition(1.4, 2.0, 0.0, 1.0) - 2.0) < 1e-3);
        QVERIFY(readerPageSpringPosition(1.4, 2.0, 0.0, 0.05) > 1.4);
        ReaderPagedChapterView view;
        view.resize(400, 500);
        view.setInputs(chapterInputs(longChapter(8), pagedViewStyle(), {400, 500}, false, false));
        QSignalSpy pages(&view, &ReaderPagedChapterView::pageChanged);
        QTRY_COMPARE(pages.count(), 1);
        // The distance goes in as both pixel and angle delta, and sendEvent delivers it before
        // returning. A negative dx pulls towards the next page.
        const auto swipe = [&view](int dx, Qt::ScrollPhase phase) {
            QWheelEvent event(QPointF(200, 250), view.mapToGlobal(QPointF(200, 250)), QPoint(dx, 0), QPoint(dx, 0),
                              Qt::NoButton, {}, phase, false);
            QApplication::sendEvent(&view, &event);
        };
        // Less than half a page, slowly: back where it was.
        swipe(0, Qt::ScrollBegin);
        // Together 61 of 400 pixels, about 0.15 of a page. The pauses keep the release speed low,
        // so distance alone decides.
        swipe(-60, Qt::ScrollUpdate);
        QTest::qWait(50);
        swipe(-1, Qt::ScrollUpdate);
        QTest::qWait(50);
        swipe(0, Qt::ScrollEnd);
        settle(view);
        QCOMPARE(view.rawPage(), 0);
        // Past half: the next page, reported once.
        swipe(0, Qt::ScrollBegin);
        // Six steps of 50 make 300 of 400 pixels, or 0.75 of a page.
        for (int step = 0; step < 6; ++step) swipe(-50, Qt::ScrollUpdate);
        swipe(0, Qt::ScrollEnd);
        settle(view);
        QCOMPARE(view.rawPage(), 1);
        // The first showing and this page make two; the swipe that fell back reported nothing.
        QCOMPARE(pages.count(), 2);
        // The first page pulls no further back than itself.
        view.jumpToPage(0);
        settle(view);
        swipe(0, Qt::ScrollBegin);
        swipe(300, Qt::ScrollUpdate);
        swipe(0, Qt::ScrollEnd);
        settle(view);
        QCOMPARE(view.rawPage(), 0);
    }

    void tapZones_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("zone");
        QTest::newRow("0.36 W") << 0.36 << int(ReaderTapZone::center);
        QTest::newRow("0.5 W") << 0.5 << int(ReaderTapZone::center);
        QTest::newRow("0.34 W") << 0.34 << int(ReaderTapZone::left);
        QTest::newRow("0.66 W") << 0.66 << int(ReaderTapZone::right);
        QTest::newRow("0.35 W included") << 0.35 << int(ReaderTapZone::center);
    }

    // The centre includes its left edge: 350 of 1000 is centre, 340 is left. A target of zero
    // width has no usable fraction and counts as centre.
    void tapZones() {
        QFETCH(double, fraction);
        QFETCH(int, zone);
        QCOMPARE(int(readerTapZoneAt({1000 * fraction, 300}, {1000, 600})), zone);
        QCOMPARE(readerTapZoneAt({10, 10}, {0, 600}), ReaderTapZone::center);
    }

    // Both limits are exclusive: 300 ms is already too long and 18 pixels already too far, while
    // 17 pixels still passes.
    void tapsNeedAQuickStillPress_data() {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<int>("moved");
        QTest::addColumn<bool>("taps");
        QTest::newRow("quick and still") << 120 << 0 << true;
        QTest::newRow("held 300 ms") << 300 << 0 << false;
        QTest::newRow("moved 18 px") << 50 << 18 << false;
        QTest::newRow("moved 17 px") << 50 << 17 << true;
    }

    void tapsNeedAQuickStillPress() {
        QFETCH(int, heldMs);
        QFETCH(int, moved);
        QFETCH(bool, taps);
        QWidget target;
        target.resize(600, 400);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        TapClock clock;
        bool ignored = false;
        // The predicate captures the flag by reference, so setting it later affects the overlay
        // already built.
        ReaderTapOverlay overlay(target, clock, [&ignored] { return ignored; });
        QSignalSpy tapped(&overlay, &ReaderTapOverlay::tapped);
        QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(500, 200));
        clock.now += heldMs;
        // Even the longest drift ends at 482 of 600, about 0.8 of the width, so the expected zone
        // stays right.
        QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(500 - moved, 200));
        QCoreApplication::processEvents();
        QCOMPARE(tapped.count(), taps ? 1 : 0);
        if (taps) QCOMPARE(tapped.at(0).at(0).value<ReaderTapZone>(), ReaderTapZone::right);
        // Suppressed taps do nothing.
        ignored = true;
        // The clock has not moved since the last release and the pointer stays put, so only the
        // flag can hold this tap back.
        QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(100, 200));
        QCoreApplication::processEvents();
        QCOMPARE(tapped.count(), taps ? 1 : 0);
    }

    void backgroundVeilAndPicture_data() {
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("veil");
        QTest::newRow("1.0 lays none") << 1.0 << 0.0;
        QTest::newRow("0.2 lays 0.65") << 0.2 << 0.65;
        QTest::newRow("0.7 lays 0.3") << 0.7 << 0.3;
    }

    // The rows fit one minus brightness with a ceiling: 0.7 gives 0.3, but 0.2 gives 0.65 rather
    // than 0.8. The tolerance absorbs floating-point rounding.
    void backgroundVeilAndPicture() {
        QFETCH(double, brightness);
        QFETCH(double, veil);
        QVERIFY(qAbs(readerBackgroundVeilAlpha(brightness) - veil) < 1e-9);
        ReaderStyleState style;
        style.backgroundImagePath = kFollowAppBackground;
        appearance::AppAppearanceState appearance;
        appearance.background = appearance::AppBackgroundSpec::none();
        // A style that follows the app takes its picture from the application's theme, so the
        // theme without a background must be applied before the lookup.
        appearance::AppTheme::fromAppearance(appearance).applyTo(*qApp);
        QVERIFY(!readerBackgroundPicture(style));
        style.backgroundImagePath = QStringLiteral("assets/backgrounds/x.jpg");
        style.backgroundOpacity = 0.4;
        QCOMPARE(readerBackgroundPicture(style)->opacity, 0.4);
        style.backgroundImagePath = std::nullopt;
        QVERIFY(!readerBackgroundPicture(style));
    }

    void messageLinksOpenOnlineRevisions_data() {
        QTest::addColumn<QString>("refer");
        QTest::addColumn<bool>("resolves");
        QTest::newRow("revision with query") << u"/reader/online/abc/revision/r7?from=inbox"_qs << true;
        QTest::newRow("blanks around") << u"  /reader/online/abc/revision/r7?from=inbox "_qs << true;
        QTest::newRow("more segments") << u"/reader/online/abc/revision/r7/x?from=inbox"_qs << true;
        QTest::newRow("four segments") << u"/reader/online/abc/revision"_qs << false;
        QTest::newRow("no leading slash") << u"reader/online/abc/revision/r7"_qs << false;
        QTest::newRow("store, not online") << u"/reader/store/abc/revision/r7"_qs << false;
    }

    // A link needs five path segments after a leading slash, such as reader, online, abc,
    // revision, r7. Further segments are ignored, and outer blanks are trimmed.
    void messageLinksOpenOnlineRevisions() {
        QFETCH(QString, refer);
        QFETCH(bool, resolves);
        message::MessageItem item;
        item.referId = refer;
        const std::optional<message::MessageRouteTarget> target = ReaderMessageRouteResolver().resolve(item);
        QCOMPARE(target.has_value(), resolves);
        // The optional is empty in the rejected rows and must not be dereferenced.
        if (!resolves) return;
        QCOMPARE(target->routeName, u"reader-online-revision"_qs);
        QCOMPARE(target->pathParameters.value(u"storeItemId"_qs), u"abc"_qs);
        QCOMPARE(target->pathParameters.value(u"revisionId"_qs), u"r7"_qs);
        QCOMPARE(target->queryParameters.value(u"from"_qs), u"inbox"_qs);
    }

    void deviceServicesAnswerAsThisDesktop() {
        ReaderTtsService speech;
        QCOMPARE(speech.inspectFailure()->kind, ReaderTtsFailureKind::unsupported);
        QVERIFY(speech.getVoicesForPicker().empty());
        const QVariantMap diagnostics = speech.collectDiagnostics();
        QCOMPARE(diagnostics.value(u"platform"_qs).toString(), u"windows"_qs);
        QCOMPARE(diagnostics.value(u"supported"_qs).toBool(), false);
        int told = 0;
        bool empty = false;
        speech.setProgressListener([&](const std::optional<ReaderTtsProgress>& progress) {
            ++told;
            empty = !progress.has_value();
        });
        // Stopping while nothing is being spoken still calls the listener, once and before
        // returning, with an empty progress.
        speech.stop();
        QCOMPARE(told, 1);
        QVERIFY(empty);
        QVERIFY(!speech.isSpeaking());
        QVERIFY(!ReaderBatteryService().readSnapshot());
    }
};

// The class carries Q_OBJECT inside a source file, so its moc output is included below, after the
// full definition.
QUILLORY_TEST_CLASS(ReaderPagedViewTest)
#include "reader_paged_view_test.moc"
