/*
 * Checks the strip that shows one quotation a day: which entry it picks, when it changes, what it
 * shows without a usable list, and how the line is laid out and coloured. Most tests set a
 * hand-driven clock or leave it at 0, show the strip and wait until the list is loaded; the
 * midnight test then advances the clock and fires the pending timers itself. The asset store
 * counts its reads and a failure handler collects tags, so repeated loads and reported errors can
 * be compared directly.
 */
#include "test_registry.h"

#include "counting_asset_store.h"
#include "daily_quote_fixture.h"
#include "fake_single_shot_timer.h"
#include "scoped_product_look.h"
#include "scoped_time_zone.h"
#include "test_locations.h"

#include "core/clock.h"
#include "core/uncaught_failure.h"
#include "features/desktop/presentation/desktop_daily_quote_strip.h"
#include "shared/appearance/app_theme.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace quillory;
using namespace quillory::desktop;
using namespace quillory::daily_quote_test;
using namespace std::chrono_literals;

namespace daily_quote_strip_test {

// Time stands still between changes of now, so delays computed from it can be compared exactly.
// Tests that do not depend on the date leave it at 0, the start of 1970 in UTC.
class QuoteStripClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 0;
};

// A strip over a quotation list in a window of its own, on a hand-driven clock and timers.
struct QuoteStripSpace {
    // The order of the members matters: store is built from the folder of assets, and the strip in
    // window holds the addresses of clock and timers. They are declared before window and so
    // outlive it. Without a store the pointer is null.
    explicit QuoteStripSpace(const QByteArray& content = QByteArray::fromStdString(dailyQuoteList(365).dump()),
                        bool withStore = true)
        : assets(content),
          store(withStore ? std::make_shared<test::CountingAssetStore>(assets.folder()) : nullptr) {}
    // The window goes first, and the strip with it, while the clock, the timers and the asset
    // folder still exist. Reads already under way are then waited for.
    ~QuoteStripSpace() {
        window.reset();
        // The store's reads end before it goes.
        if (store) QTRY_COMPARE(store->readsUnderWay(), 0);
    }

    // The window owns the strip, so the reference holds until the window goes or a test deletes
    // the strip. A second call replaces the window and the earlier strip with it. The list is not
    // loaded yet on return, so tests that need the day's quotation wait for isLoaded().
    DesktopDailyQuoteStrip& show(int width = 900) {
        window = std::make_unique<QWidget>();
        strip = new DesktopDailyQuoteStrip({.assets = store, .clock = &clock, .timers = &timers}, window.get());
        strip->setGeometry(0, 0, width, DesktopDailyQuoteStrip::kHeight);
        window->resize(width, DesktopDailyQuoteStrip::kHeight);
        window->show();
        return *strip;
    }
    QString text() const { return strip->line().text; }
    QString author() const { return strip->line().author; }
    QString authorTip() const { return strip->toolTipAt(strip->line().authorBox.center()); }
    // A pending timer whose context is gone belongs to a cancelled change and is left out,
    // although it may still be in the list.
    int liveTimers() const {
        return int(std::ranges::count_if(timers.pending, [](const auto& timer) { return !timer.context.isNull(); }));
    }
    // Needs a store, so it must not be called on a space made with withStore set to false.
    int reads() const { return store->reads(DesktopDailyQuotes::assetPath()); }

    DailyQuoteAssets assets;
    std::shared_ptr<test::CountingAssetStore> store;
    QuoteStripClock clock;
    test::FakeSingleShotTimer timers;
    std::unique_ptr<QWidget> window;
    DesktopDailyQuoteStrip* strip = nullptr;
};

// The strip's paints while it lives.
class QuoteStripPaints final : public QObject {
public:
    explicit QuoteStripPaints(QWidget& strip) { strip.installEventFilter(this); }
    // Returning false passes the event on, so the strip still paints while it is being counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

// The failures that reached the diagnostics log while it lives.
struct QuoteStripFailures {
    // The handler holds this, so the destructor takes it away again; a later failure would
    // otherwise write to a dead object. An empty handler is set and no earlier one is put back, so
    // two of these must not be nested.
    QuoteStripFailures() {
        setUncaughtFailureHandler([this](const std::exception_ptr&, const QString& tag) { tags << tag; });
    }
    ~QuoteStripFailures() { setUncaughtFailureHandler({}); }
    QStringList tags;
};

// The drawn colour in the box farthest from the background: a glyph's solid core.
QColor inkOf(const QImage& picture, const QRect& box, const QColor& background) {
    QColor ink = background;
    int farthest = -1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            const int distance = std::abs(colour.red() - background.red()) +
                                 std::abs(colour.green() - background.green()) +
                                 std::abs(colour.blue() - background.blue());
            if (distance > farthest) {
                farthest = distance;
                ink = colour;
            }
        }
    }
    return ink;
}

// Turns widget coordinates into those of a picture drawn at ratio. A box at (2, 3) of 10 by 5
// becomes one at (8, 12) of 40 by 20 for a ratio of 4. The size is multiplied and not the right
// edge, as QRect's right() is one less than left plus width.
QRect scaled(const QRect& box, int ratio) { return QRect(box.topLeft() * ratio, box.size() * ratio); }

// Takes the largest difference of a single channel, not the sum as inkOf does: (10, 20, 30) and
// (12, 17, 30) are 3 apart.
int colourDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The text of the list entry with that zero-based index, inside the quotation marks that the strip
// puts around it.
QString quotedStripText(int index) { return QStringLiteral("“第%1句。”").arg(index); }

}  // namespace daily_quote_strip_test

using namespace daily_quote_strip_test;

// The quotation-of-the-day strip: the day's quotation, the built-in one
// before and without a list, the change at midnight, its look.
class DesktopDailyQuoteStripTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected numbers are zero-based days of the year. 14 March 2025 is day 31 + 28 + 14 =
    // 73, index 72. 31 December is index 364, after which the list of 365 starts again at 0. 7
    // September 2024, in a leap year, is day 244 + 7 = 251, index 250.
    void switchesToTheNextDaysQuotationJustAfterMidnight_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("an ordinary night") << QByteArray("Asia/Shanghai") << QDate(2025, 3, 14) << 72 << 73;
        QTest::newRow("the year's last night") << QByteArray("Asia/Shanghai") << QDate(2025, 12, 31) << 364 << 0;
        // Summer time begins at midnight: 8 September starts at 01:00, ten seconds on.
        QTest::newRow("a midnight that summer time skips")
            << QByteArray("America/Santiago") << QDate(2024, 9, 7) << 250 << 251;
    }

    void switchesToTheNextDaysQuotationJustAfterMidnight() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(int, before);
        QFETCH(int, after);
        // Has to come before the first QDateTime, which turns local dates into milliseconds by the
        // zone in force at that moment.
        const test::ScopedTimeZone scoped(zone);
        QuoteStripSpace space;
        space.clock.now = QDateTime(date, QTime(23, 59, 50)).toMSecsSinceEpoch();
        DesktopDailyQuoteStrip& strip = space.show();
        QTRY_VERIFY(strip.isLoaded());
        QCOMPARE(space.text(), quotedStripText(before));
        QCOMPARE(space.liveTimers(), 1);
        // Ten seconds are left until midnight and the strip adds 200 ms, so that the new day has
        // begun when the timer goes off: 10,000 + 200.
        QCOMPARE(space.timers.pending.front().delay, 10'200ms);

        QVERIFY(QTest::qWaitForWindowExposed(space.window.get()));
        QCoreApplication::processEvents();
        // Counting starts after the window is exposed and its events are handled, so the first
        // paints are not taken for the change.
        QuoteStripPaints paints(strip);
        // Midnight passes with no input: nothing draws the strip but its timer.
        space.clock.now += 10'200;
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, 0);
        space.timers.fireAll();
        QTRY_VERIFY(paints.count > 0);
        QCOMPARE(space.text(), quotedStripText(after));
        QCOMPARE(space.author(), QStringLiteral("— 作者%1").arg(after));
        QCOMPARE(space.authorTip(), QStringLiteral("作者%1《题%1》").arg(after));
        // The next change is set for the night after.
        QCOMPARE(space.liveTimers(), 1);
        // The timer runs from 200 ms after one midnight to 200 ms after the next, which is
        // 86,400,000 ms on an ordinary night. In the Santiago row the new day starts at 01:00, so
        // 23 hours remain, 82,800,000 ms; a fixed step of 24 hours would fail there.
        const qint64 nextDay = QDateTime(date.addDays(2), QTime(0, 0)).toMSecsSinceEpoch();
        QCOMPARE(space.timers.pending.back().delay.count(), nextDay + 200 - space.clock.now);
    }

    void theBuiltInQuotationStandsInWithoutAList_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<bool>("reported");
        const QByteArray valid = QByteArray::fromStdString(dailyQuoteList(365).dump());
        QTest::newRow("before the load") << valid << true << false;
        QTest::newRow("a broken asset") << QByteArray("[{\"text\": \"") << true << true;
        // Well-formed, but one entry short of 365, so the list is refused as a whole and reported
        // like the broken one.
        QTest::newRow("a list of 364") << QByteArray::fromStdString(dailyQuoteList(364).dump()) << true << true;
        QTest::newRow("no asset store") << valid << false << false;
    }

    void theBuiltInQuotationStandsInWithoutAList() {
        QFETCH(QByteArray, content);
        QFETCH(bool, withStore);
        QFETCH(bool, reported);
        // True for the first row alone: a store with a valid list, which is the one case where the
        // list arrives later in the test.
        const bool beforeTheLoad = withStore && !reported;
        // Made before the space, so the handler is in place when the load fails and is removed
        // after the strip is gone.
        QuoteStripFailures failures;
        QuoteStripSpace space(content, withStore);
        space.clock.now = QDateTime(QDate(2025, 6, 1), QTime(9, 0)).toMSecsSinceEpoch();
        DesktopDailyQuoteStrip& strip = space.show();
        if (withStore && !beforeTheLoad) {
            QTRY_COMPARE(failures.tags, QStringList{QStringLiteral("desktop-daily-quote")});
            // Not read again, also not on the next day.
            space.clock.now += 86'400'000;
            space.timers.fireAll();
            QCOMPARE(space.reads(), 1);
        }
        // In the row before the load nothing has waited since show(), so the list has had no
        // chance to arrive. Waiting earlier in the test would spoil that row.
        QVERIFY(!strip.isLoaded());
        QCOMPARE(strip.currentQuote(), DesktopDailyQuote::fallback());
        QCOMPARE(space.text(), QStringLiteral("“读书破万卷，下笔如有神。”"));
        QCOMPARE(space.author(), QStringLiteral("— 杜甫"));
        QCOMPARE(space.authorTip(), QStringLiteral("杜甫《奉赠韦左丞丈二十二韵》"));
        // As a pointer resting on the author sees it.
        const QPoint onAuthor = strip.line().authorBox.center();
        QHelpEvent help(QEvent::ToolTip, onAuthor, strip.mapToGlobal(onAuthor));
        QApplication::sendEvent(&strip, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("杜甫《奉赠韦左丞丈二十二韵》"));
        // The tip is shared by the whole application, and the next row looks for the same text, so
        // it is put away here.
        QToolTip::hideText();
        if (beforeTheLoad) {
            QTRY_VERIFY(strip.isLoaded());
            // 1 June 2025 is day 151 + 1 = 152, index 151.
            QCOMPARE(space.text(), quotedStripText(151));
        }
        QVERIFY(failures.tags.isEmpty() || reported);
    }

    // Showing the strip again must neither read the list a second time nor set another timer
    // beside the pending one.
    void theListIsReadOnceForTheStripsLife() {
        QuoteStripSpace space;
        DesktopDailyQuoteStrip& strip = space.show();
        QTRY_VERIFY(strip.isLoaded());
        strip.hide();
        strip.show();
        QCOMPARE(space.reads(), 1);
        QCOMPARE(space.liveTimers(), 1);
    }

    void closingTheStripCancelsThePendingChange_data() {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("closed") << false;
        QTest::newRow("destroyed") << true;
    }

    void closingTheStripCancelsThePendingChange() {
        QFETCH(bool, destroy);
        QuoteStripSpace space;
        DesktopDailyQuoteStrip& strip = space.show();
        QTRY_VERIFY(strip.isLoaded());
        QCOMPARE(space.liveTimers(), 1);
        if (destroy) {
            // Deleting a child takes it out of its window, which then does not delete it again.
            // space.strip dangles from here on, so the checks below use the timers alone.
            delete &strip;
        } else {
            strip.close();
        }
        QCOMPARE(space.liveTimers(), 0);
        // A strip that still answered would set its next change here and leave a new pending timer
        // behind.
        space.timers.fireAll();
        QVERIFY(space.timers.pending.empty());
    }

    void oneCentredLineThatCutsTheQuotation_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("wide") << 900 << false;
        QTest::newRow("narrow") << 150 << true;
    }

    void oneCentredLineThatCutsTheQuotation() {
        QFETCH(int, width);
        QFETCH(bool, cut);
        nlohmann::ordered_json list = dailyQuoteList(365);
        // 1 January has index 0, so this entry is the one shown. The text is long enough to be cut
        // at 150 pixels but fits into 900.
        list[0]["text"] = "兰叶春葳蕤，桂华秋皎洁。欣欣此生意，自尔为佳节。";
        QuoteStripSpace space(QByteArray::fromStdString(list.dump()));
        space.clock.now = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).toMSecsSinceEpoch();
        DesktopDailyQuoteStrip& strip = space.show(width);
        QTRY_VERIFY(strip.isLoaded());
        QCOMPARE(strip.height(), 30);
        const DesktopDailyQuoteStrip::Line line = strip.line();
        // U+2026 is the ellipsis. An uncut line ends with the closing quotation mark, so the last
        // character tells the two cases apart. The author is expected whole in both.
        QCOMPARE(line.text.endsWith(QChar(0x2026)), cut);
        if (!cut) QCOMPARE(line.text, QStringLiteral("“兰叶春葳蕤，桂华秋皎洁。欣欣此生意，自尔为佳节。”"));
        QCOMPARE(line.author, QStringLiteral("— 作者0"));
        // QRect's right() is the last pixel inside the box, hence the - 1: a text that ends at 99
        // and an author that starts at 110 have 10 free pixels between them.
        QCOMPARE(line.authorBox.left() - line.textBox.right() - 1, DesktopDailyQuoteStrip::kGap);
        QCOMPARE(line.textBox.top(), line.authorBox.top());
        QVERIFY(std::abs(line.textBox.center().y() - strip.rect().center().y()) <= 1);
        // Centred together: as much room on the left as on the right.
        QVERIFY(std::abs(line.textBox.left() - (width - 1 - line.authorBox.right())) <= 1);
        // The tooltip is the author's alone.
        QCOMPARE(strip.toolTipAt(line.authorBox.center()), QStringLiteral("作者0《题0》"));
        QCOMPARE(strip.toolTipAt(line.textBox.center()), QString());
    }

    void quietColoursOfTheTheme_data() {
        QTest::addColumn<QString>("preset");
        QTest::newRow("light") << QStringLiteral("warm_paper");
        QTest::newRow("dark") << QStringLiteral("night_voyage");
    }

    // Drawn in the theme's colours of the moment, a theme chosen while shown included.
    void quietColoursOfTheTheme() {
        QFETCH(QString, preset);
        // The strip is loaded under the other preset first and the wanted one is set while it is
        // shown, so colours kept from the start would fail. The two looks end in reverse order,
        // the inner one before this one.
        test::ScopedProductLook first(preset == u"warm_paper" ? QStringLiteral("night_voyage")
                                                             : QStringLiteral("warm_paper"));
        QuoteStripSpace space;
        DesktopDailyQuoteStrip& strip = space.show();
        QTRY_VERIFY(strip.isLoaded());
        const test::ScopedProductLook look(preset);
        // Read after the second look is set, so the expected colours are those of the wanted
        // preset.
        const appearance::AppColorScheme& scheme = appearance::AppTheme::current()->scheme();
        // Large enough for the strokes' cores to be solid.
        constexpr int kRatio = 4;
        const QImage picture = test::renderAt(strip, kRatio);
        // The strip's ground is itself a blend, 10 percent of surfaceContainerLow over the window
        // colour. The text colours below are blended over this result, so it has to be worked out
        // first.
        const QColor background =
            appearance::blendOver(scheme.surfaceContainerLow, 0.10, strip.palette().color(QPalette::Window));
        const DesktopDailyQuoteStrip::Line line = strip.line();
        const std::pair<QColor, QColor> drawnAndExpected[] = {
            {picture.pixelColor(2, 2), background},
            {inkOf(picture, scaled(line.textBox, kRatio), background),
             appearance::blendOver(scheme.onSurfaceVariant, 0.46, background)},
            {inkOf(picture, scaled(line.authorBox, kRatio), background),
             appearance::blendOver(scheme.onSurfaceVariant, 0.34, background)},
        };
        for (const auto& [drawn, expected] : drawnAndExpected) {
            // Up to 3 steps in each channel are allowed, which leaves room for rounding in the
            // blending and drawing.
            QVERIFY2(colourDistance(drawn, expected) <= 3, qPrintable(drawn.name() + QStringLiteral(" for ") + expected.name()));
        }
    }

    void thePictures_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light") << QStringLiteral("warm_paper") << 960 << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("night_voyage") << 960 << QStringLiteral("dark");
        QTest::newRow("light, narrow") << QStringLiteral("warm_paper") << 200 << QStringLiteral("light_narrow");
    }

    // Uses the built asset folder instead of the made-up list. The fixed date, 21 March 2025,
    // keeps the day's quotation from changing with the day of the run.
    void thePictures() {
        QFETCH(QString, preset);
        QFETCH(int, width);
        QFETCH(QString, name);
        test::ScopedProductLook look(preset);
        // The strip gets the addresses of clock and timers, so both are declared before it and
        // outlive it.
        QuoteStripClock clock;
        clock.now = QDateTime(QDate(2025, 3, 21), QTime(10, 0)).toMSecsSinceEpoch();
        test::FakeSingleShotTimer timers;
        DesktopDailyQuoteStrip strip(
            {.assets = std::make_shared<assets::FolderAppAssetStore>(test::builtAssetFolder()),
             .clock = &clock,
             .timers = &timers});
        strip.resize(width, DesktopDailyQuoteStrip::kHeight);
        strip.show();
        QTRY_VERIFY(strip.isLoaded());
        QVERIFY(!test::saveProductScreenshot(strip, QStringLiteral("desktop/daily_quote_strip_") + name).isEmpty());
    }
};

QUILLORY_TEST_CLASS(DesktopDailyQuoteStripTest)

#include "desktop_daily_quote_strip_test.moc"
