/*
 * Checks the card factories from the outside: cards are built from literal data and then searched
 * by object name, clicked or photographed. The style table for metric cards is tested as plain
 * values, without a widget. The notice and the managed tile are tested for the parts they leave
 * out when data is empty, and for callbacks that run on a click. The last test lays several kinds
 * of card out on one page, saves its picture and looks for buttons that cannot be read.
 */
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/cards/content_cards.h"
#include "shared/cards/elided_label.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory::cards;

// The factories return raw pointers. A card without a parent is held in a unique_ptr, while the
// screenshot's cards belong to the page through its layout.
class ContentCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void metricStyle_data() {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("dense");
        QTest::addColumn<bool>("valueFirst");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("gap");
        // Compact alone decides the radius, 14 or 11. Dense wins over compact for height and
        // padding, so both together give 36 and 2, not 42 and 4. The gap shrinks to 2 only for a
        // compact card whose value does not come first.
        QTest::newRow("plain") << false << false << false << 14 << 52 << 8 << 3;
        QTest::newRow("compact") << true << false << false << 11 << 42 << 4 << 2;
        QTest::newRow("compact value first") << true << false << true << 11 << 42 << 4 << 3;
        QTest::newRow("dense") << false << true << false << 14 << 36 << 2 << 3;
        QTest::newRow("dense and compact") << true << true << false << 11 << 36 << 2 << 2;
    }
    void metricStyle() {
        QFETCH(bool, compact);
        QFETCH(bool, dense);
        QFETCH(bool, valueFirst);
        const MetricCardStyle style = metricCardStyle(compact, dense, valueFirst);
        QTEST(style.radius, "radius");
        QTEST(style.minimumHeight, "height");
        QTEST(style.verticalPadding, "padding");
        QTEST(style.labelGap, "gap");
        // The label's pixel size is an optional that must be set in exactly the dense rows.
        QCOMPARE(style.labelPixelSize.has_value(), dense);
    }

    void noticeClosesOnceAndHidesEmptyChips_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Close");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("关闭");
    }

    void noticeClosesOnceAndHidesEmptyChips() {
        QFETCH(QString, language);
        QFETCH(QString, tooltip);
        // The language is chosen before the card is built, because the expected tooltip depends on
        // it.
        const quillory::test::ScopedLanguage scope(language);
        int closes = 0;
        std::unique_ptr<QWidget> card(createOneTimePageNoticeCard(
            {QIcon(), QStringLiteral("伏笔看板"), QStringLiteral("说明"), {}, [&] { ++closes; }, std::nullopt}));
        // An empty chip list must leave the row out altogether; a hidden widget would still be
        // found here.
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("noticeChips")));
        auto* close = card->findChild<QToolButton*>(QStringLiteral("noticeClose"));
        QCOMPARE(close->toolTip(), tooltip);
        QVERIFY(close->text().isEmpty());
        QVERIFY(!close->icon().isNull());
        close->click();
        QCOMPARE(closes, 1);
    }

    void managedTileWithoutTap() {
        // An author of two blanks counts as no author, so the line is missing just as the tag row
        // is for an empty list. Without a tap callback there is no chevron either.
        std::unique_ptr<QWidget> tile(createSharedManagedWorkTile(
            {QStringLiteral("长夜"), QStringLiteral("  "), std::nullopt, std::nullopt, nullptr, {}, {}, nullptr},
            nullptr));
        QVERIFY(!tile->findChild<QLabel*>(QStringLiteral("chevron")));
        QVERIFY(!tile->findChild<QWidget*>(QStringLiteral("authorLine")));
        QVERIFY(!tile->findChild<QWidget*>(QStringLiteral("tagRow")));
        int taps = 0;
        std::unique_ptr<QWidget> tappable(createSharedManagedWorkTile(
            {QStringLiteral("长夜"), QStringLiteral("林"), QStringLiteral("简介"), std::nullopt, nullptr,
             {QStringLiteral("已上架"), QStringLiteral("置顶")}, [&] { ++taps; }, nullptr},
            nullptr));
        QVERIFY(tappable->findChild<QLabel*>(QStringLiteral("chevron")));
        // The author beside a drawn icon, not an emoji the fonts lack.
        QCOMPARE(tappable->findChild<ElidedLabel*>(QStringLiteral("authorLine"))->text(),
                 QStringLiteral("林"));
        QVERIFY(!tappable->findChild<QLabel*>(QStringLiteral("authorIcon"))->pixmap().isNull());
        // The size comes first, so that the click at 200, 180 falls inside the tile, near its
        // lower edge.
        tappable->resize(360, 200);
        tappable->show();
        QTest::mouseClick(tappable.get(), Qt::LeftButton, {}, QPoint(200, 180));
        QCOMPARE(taps, 1);
    }

    void screenshot() {
        // Declared before the page, so the look is in place while the cards are built and outlasts
        // them.
        const quillory::test::ScopedProductLook look;
        QWidget page;
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        auto* metrics = new QHBoxLayout;
        metrics->addWidget(createSharedMetricCard({"m1", QStringLiteral("今日字数"), QStringLiteral("12,345"), {}, true}));
        metrics->addWidget(createSharedMetricCard(
            {"m2", QStringLiteral("连续打卡"), QStringLiteral("1234567890 天"), {}, false, true, true, true}));
        column->addLayout(metrics);
        column->addWidget(createSharedSectionCard(QStringLiteral("简介"), new QLabel(QStringLiteral("一段简介。"))));
        column->addWidget(createOneTimePageNoticeCard(
            {QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("伏笔看板"),
             QStringLiteral("在这里记下伏笔，并在回收时勾选。"), {QStringLiteral("拖动排序"), QStringLiteral("点击回收")},
             {}, std::nullopt}));
        column->addWidget(createSharedManagedWorkTile(
            {QStringLiteral("海上灯塔与远行人"), QStringLiteral("林墨"), QStringLiteral("一段简介。"), std::nullopt,
             nullptr, {QStringLiteral("已上架"), QStringLiteral("每日精选")}, [] {}, new QLabel(QStringLiteral("操作"))},
            nullptr));
        page.resize(380, 640);
        page.show();
        // The picture is taken once the window is exposed, after the page has been laid out at 380
        // by 640.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(page, QStringLiteral("cards/content_cards"))));
        // The names found are joined into the failure message, one to a line, so a failed run
        // tells which buttons to look at.
        const QStringList illegible = quillory::test::illegibleButtons(page);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }
};

QUILLORY_TEST_CLASS(ContentCardsTest)
#include "content_cards_test.moc"
