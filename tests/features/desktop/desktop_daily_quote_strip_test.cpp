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
#include "shared/cards/elided_label.h"

#include <QLayout>
#include <QTest>

using namespace quillory;
using namespace quillory::desktop;
using namespace quillory::daily_quote_test;
using namespace std::chrono_literals;

namespace daily_quote_strip_test {

class QuoteStripClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 0;
};

// A strip over a quotation list in a window of its own, on a hand-driven clock and timers.
struct QuoteStripSpace {
    explicit QuoteStripSpace(const QByteArray& content = QByteArray::fromStdString(dailyQuoteList(365).dump()),
                        bool withStore = true)
        : assets(content),
          store(withStore ? std::make_shared<test::CountingAssetStore>(assets.folder()) : nullptr) {}
    ~QuoteStripSpace() {
        window.reset();
        // The store's reads end before it goes.
        if (store) QTRY_COMPARE(store->readsUnderWay(), 0);
    }

    DesktopDailyQuoteStrip& show(int width = 900) {
        window = std::make_unique<QWidget>();
        strip = new DesktopDailyQuoteStrip({.assets = store, .clock = &clock, .timers = &timers}, window.get());
        strip->setGeometry(0, 0, width, DesktopDailyQuoteStrip::kHeight);
        window->resize(width, DesktopDailyQuoteStrip::kHeight);
        window->show();
        return *strip;
    }
    cards::ElidedLabel& text() const {
        return *strip->findChild<cards::ElidedLabel*>(QStringLiteral("desktop-daily-quote-text"));
    }
    cards::ElidedLabel& author() const {
        return *strip->findChild<cards::ElidedLabel*>(QStringLiteral("desktop-daily-quote-author"));
    }
    int liveTimers() const {
        return int(std::ranges::count_if(timers.pending, [](const auto& timer) { return !timer.context.isNull(); }));
    }
    int reads() const { return store->reads(DesktopDailyQuotes::assetPath()); }

    DailyQuoteAssets assets;
    std::shared_ptr<test::CountingAssetStore> store;
    QuoteStripClock clock;
    test::FakeSingleShotTimer timers;
    std::unique_ptr<QWidget> window;
    DesktopDailyQuoteStrip* strip = nullptr;
};

// The failures that reached the diagnostics log while it lives.
struct QuoteStripFailures {
    QuoteStripFailures() {
        setUncaughtFailureHandler([this](const std::exception_ptr&, const QString& tag) { tags << tag; });
    }
    ~QuoteStripFailures() { setUncaughtFailureHandler({}); }
    QStringList tags;
};

QString quotedStripText(int index) { return QStringLiteral("“第%1句。”").arg(index); }

}  // namespace daily_quote_strip_test

using namespace daily_quote_strip_test;

// The quotation-of-the-day strip: the day's quotation, the built-in one
// before and without a list, the change at midnight, its look.
class DesktopDailyQuoteStripTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        const test::ScopedTimeZone scoped(zone);
        QuoteStripSpace space;
        space.clock.now = QDateTime(date, QTime(23, 59, 50)).toMSecsSinceEpoch();
        DesktopDailyQuoteStrip& strip = space.show();
        QTRY_VERIFY(strip.isLoaded());
        QCOMPARE(space.text().text(), quotedStripText(before));
        QCOMPARE(space.liveTimers(), 1);
        QCOMPARE(space.timers.pending.front().delay, 10'200ms);

        space.clock.now += 10'200;
        space.timers.fireAll();
        QCOMPARE(space.text().text(), quotedStripText(after));
        QCOMPARE(space.author().text(), QStringLiteral("— 作者%1").arg(after));
        QCOMPARE(space.author().toolTip(), QStringLiteral("作者%1《题%1》").arg(after));
        // The next change is set for the night after.
        QCOMPARE(space.liveTimers(), 1);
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
        QTest::newRow("a list of 364") << QByteArray::fromStdString(dailyQuoteList(364).dump()) << true << true;
        QTest::newRow("no asset store") << valid << false << false;
    }

    void theBuiltInQuotationStandsInWithoutAList() {
        QFETCH(QByteArray, content);
        QFETCH(bool, withStore);
        QFETCH(bool, reported);
        const bool beforeTheLoad = withStore && !reported;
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
        QVERIFY(!strip.isLoaded());
        QCOMPARE(strip.shownQuote(), DesktopDailyQuote::fallback());
        QCOMPARE(space.text().text(), QStringLiteral("“读书破万卷，下笔如有神。”"));
        QCOMPARE(space.author().text(), QStringLiteral("— 杜甫"));
        QCOMPARE(space.author().toolTip(), QStringLiteral("杜甫《奉赠韦左丞丈二十二韵》"));
        if (beforeTheLoad) {
            QTRY_VERIFY(strip.isLoaded());
            QCOMPARE(space.text().text(), quotedStripText(151));
        }
        QVERIFY(failures.tags.isEmpty() || reported);
    }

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
            delete &strip;
        } else {
            strip.close();
        }
        QCOMPARE(space.liveTimers(), 0);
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
        list[0]["text"] = "兰叶春葳蕤，桂华秋皎洁。欣欣此生意，自尔为佳节。";
        QuoteStripSpace space(QByteArray::fromStdString(list.dump()));
        space.clock.now = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).toMSecsSinceEpoch();
        DesktopDailyQuoteStrip& strip = space.show(width);
        QTRY_VERIFY(strip.isLoaded());
        // The new texts' sizes are laid out.
        strip.layout()->activate();
        QCOMPARE(strip.height(), 30);
        const QRect text = space.text().geometry();
        const QRect author = space.author().geometry();
        QCOMPARE(space.text().font().pixelSize(), 11);
        QCOMPARE(author.left() - text.right() - 1, DesktopDailyQuoteStrip::kGap);
        QCOMPARE(text.center().y(), strip.rect().center().y());
        QCOMPARE(author.width(), space.author().sizeHint().width());
        QCOMPARE(space.text().visibleLines().size(), qsizetype(1));
        QCOMPARE(space.text().visibleLines().front().endsWith(QChar(0x2026)), cut);
        if (!cut) QVERIFY(std::abs(text.left() - (width - 1 - author.right())) <= 1);
    }

    void quietColoursOfTheTheme() {
        test::ScopedProductLook look;
        QuoteStripSpace space;
        DesktopDailyQuoteStrip& strip = space.show();
        const appearance::AppColorScheme& scheme = appearance::AppTheme::current()->scheme();
        QCOMPARE(space.text().palette().color(QPalette::WindowText),
                 appearance::withAlpha(scheme.onSurfaceVariant, 0.46));
        QCOMPARE(space.author().palette().color(QPalette::WindowText),
                 appearance::withAlpha(scheme.onSurfaceVariant, 0.34));
        const QColor drawn = test::renderAt(strip, 1).pixelColor(2, 2);
        const QColor expected =
            appearance::blendOver(scheme.surfaceContainerLow, 0.10, strip.palette().color(QPalette::Window));
        QVERIFY2(std::abs(drawn.red() - expected.red()) <= 1 && std::abs(drawn.green() - expected.green()) <= 1 &&
                     std::abs(drawn.blue() - expected.blue()) <= 1,
                 qPrintable(drawn.name() + QStringLiteral(" for ") + expected.name()));
    }

    void thePictures_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light") << QStringLiteral("warm_paper") << 960 << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("night_voyage") << 960 << QStringLiteral("dark");
        QTest::newRow("light, narrow") << QStringLiteral("warm_paper") << 200 << QStringLiteral("light_narrow");
    }

    void thePictures() {
        QFETCH(QString, preset);
        QFETCH(int, width);
        QFETCH(QString, name);
        test::ScopedProductLook look(preset);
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
        strip.layout()->activate();
        QVERIFY(!test::saveProductScreenshot(strip, QStringLiteral("desktop/daily_quote_strip_") + name).isEmpty());
    }
};

QUILLORY_TEST_CLASS(DesktopDailyQuoteStripTest)

#include "desktop_daily_quote_strip_test.moc"
