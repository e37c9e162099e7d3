#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/community/domain/community_alliance_card.h"
#include "features/community/domain/community_list_item.h"
#include "shared/cards/alliance_card_data.h"
#include "shared/cards/alliance_cover.h"
#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/shared_alliance_card_list.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory::cards;
using quillory::community::CommunityHeaderBackground;
using quillory::community::CommunityHeaderBackgroundKind;

Q_DECLARE_METATYPE(CommunityHeaderBackgroundKind)

namespace {

QList<AllianceCardData> sampleAcademies(int count) {
    QList<AllianceCardData> academies;
    for (int index = 0; index < count; ++index) {
        AllianceCardData data;
        data.id = QStringLiteral("a%1").arg(index);
        data.name = QStringLiteral("青灯书院 %1").arg(index);
        data.description = QStringLiteral("夜读与长篇写作的同好会。");
        data.memberCount = 12345;
        data.workCount = 999 + index;
        data.isPublic = index % 2 == 0;
        academies << data;
    }
    return academies;
}

}  // namespace

class AllianceCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gridMetrics_data() {
        QTest::addColumn<double>("offered");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("gridWidth");
        QTest::addColumn<double>("gridLeft");
        QTest::newRow("599") << 599.0 << 2 << 599.0 << 0.0;
        QTest::newRow("600") << 600.0 << 3 << 600.0 << 0.0;
        QTest::newRow("899") << 899.0 << 3 << 899.0 << 0.0;
        QTest::newRow("900") << 900.0 << 4 << 900.0 << 0.0;
        QTest::newRow("1500") << 1500.0 << 4 << 1200.0 << 150.0;
    }
    void gridMetrics() {
        QFETCH(double, offered);
        QFETCH(int, columns);
        QFETCH(double, gridWidth);
        QFETCH(double, gridLeft);
        const CardGridMetrics metrics = allianceCardGridMetrics(offered);
        QCOMPARE(metrics.columns, columns);
        QCOMPARE(metrics.gridWidth, gridWidth);
        QCOMPARE(metrics.gridLeft, gridLeft);
        const double card = (gridWidth - (columns - 1) * 14) / columns;
        QCOMPARE(metrics.cardWidth, card);
        QCOMPARE(metrics.coverHeight, (card - 14) * 10 / 16);
        QCOMPARE(metrics.cellHeight, (card - 14) * 10 / 16 + 114);
        QCOMPARE(metrics.cell(columns - 1).right(), gridLeft + gridWidth);
    }

    void counts_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("zh 9999") << qint64(9999) << "zh" << "9999";
        QTest::newRow("zh 10000") << qint64(10000) << "zh" << "1万";
        QTest::newRow("zh 12345") << qint64(12345) << "zh_CN" << "1.2万";
        QTest::newRow("en 999") << qint64(999) << "en" << "999";
        QTest::newRow("en 1000") << qint64(1000) << "en" << "1k";
        QTest::newRow("en 1500") << qint64(1500) << "en" << "1.5k";
        QTest::newRow("en 999999") << qint64(999999) << "en" << "1000k";
        QTest::newRow("en 1000000") << qint64(1000000) << "en" << "1m";
    }
    void counts() {
        QFETCH(qint64, count);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(formatAllianceCount(count, language), text);
    }

    void coverBackground_data() {
        QTest::addColumn<QString>("coverId");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("url");
        QTest::addColumn<CommunityHeaderBackgroundKind>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("default ignores id") << "preset:color:#112233" << "default" << "https://x/a.png"
                                            << CommunityHeaderBackgroundKind::Theme << "";
        QTest::newRow("custom colour") << "preset:color:#112233" << " Custom " << ""
                                       << CommunityHeaderBackgroundKind::Color << "#112233";
        QTest::newRow("custom gradient") << "preset:gradient:dawn" << "custom" << ""
                                         << CommunityHeaderBackgroundKind::Gradient << "dawn";
        QTest::newRow("empty preset value") << "preset:image:" << "custom" << "ftp://x/a.png"
                                            << CommunityHeaderBackgroundKind::Theme << "";
        QTest::newRow("custom address") << "" << "custom" << "https://x/a.png"
                                        << CommunityHeaderBackgroundKind::OnlineImage << "https://x/a.png";
    }
    void coverBackground() {
        QFETCH(QString, coverId);
        QFETCH(QString, source);
        QFETCH(QString, url);
        QFETCH(CommunityHeaderBackgroundKind, kind);
        QFETCH(QString, value);
        const auto background = CommunityHeaderBackground::fromCommunityCover(coverId, source, url);
        QCOMPARE(background.kind, kind);
        QCOMPARE(background.value, value);
    }

    // The visibility pill reads on the palest and the darkest cover, centred or in the corner.
    void thePillReadsOnEveryCover_data() {
        QTest::addColumn<QString>("coverId");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("centred");
        QTest::newRow("theme text cover") << "" << "default" << true;
        QTest::newRow("pale yellow tint") << "preset:color:tint5" << "custom" << true;
        QTest::newRow("pale lavender tint, corner pill") << "preset:color:tint1" << "custom" << false;
        QTest::newRow("pale pastel gradient") << "preset:gradient:gradient7" << "custom" << true;
        QTest::newRow("deep blue gradient, corner pill") << "preset:gradient:gradient6" << "custom" << false;
    }
    void thePillReadsOnEveryCover() {
        QFETCH(QString, coverId);
        QFETCH(QString, source);
        QFETCH(bool, centred);
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage texts(QStringLiteral("zh"));
        AllianceCardData data = sampleAcademies(1).first();
        data.isPublic = true;
        data.coverSource = source;
        if (!coverId.isEmpty()) data.coverId = coverId;
        QWidget window;
        auto* cover = new AllianceCover(data, false, centred, {}, &window);
        cover->setGeometry(0, 0, 240, 150);
        window.resize(240, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect pill = cover->pillRect();
        QVERIFY(cover->rect().contains(pill));
        const double contrast = quillory::test::strongestContrast(cover->grab(pill).toImage());
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("pill contrast %1").arg(contrast)));
    }

    void recordFromListItem() {
        const auto json = quillory::json::parse(QByteArrayView(
            "{\"id\":\"c1\",\"name\":\"N\",\"memberCount\":5,\"articleCount\":7,\"isPublic\":true,"
            "\"coverSource\":\"CUSTOM\",\"coverId\":\"preset:color:#FF0000\"}"));
        QVERIFY(json);
        const AllianceCardData data =
            quillory::community::allianceCardData(quillory::community::CommunityListItem::fromJson(*json));
        QCOMPARE(data.workCount, 7);
        QCOMPARE(data.coverSource, QStringLiteral("custom"));
        QCOMPARE(data.coverBackground().kind, CommunityHeaderBackgroundKind::Color);
    }

    void gridIsCentredAndTaps() {
        SharedAllianceCardListOptions options;
        options.languageCode = QStringLiteral("zh");
        QStringList tapped;
        options.onTap = [&](const AllianceCardData& data) { tapped << data.id; };
        SharedAllianceCardList list(options);
        list.setItems(sampleAcademies(5));
        list.resize(1500, 900);
        list.show();
        auto* first = list.findChild<QWidget*>(QStringLiteral("alliance-card-a0"));
        QVERIFY(first);
        QTRY_COMPARE(first->x(), 150);
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("memberCount"))->text().contains(QStringLiteral("1.2万")),
                 true);
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(tapped, QStringList{"a0"});
    }

    // A count is read whole: with its unit while the card has room, bare
    // beside the icon when it has not, never cut.
    void gridCountsAreWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withUnits");
        QTest::newRow("en four wide") << "en" << 1500 << true;
        QTest::newRow("zh four wide") << "zh" << 1500 << true;
        QTest::newRow("en three narrow") << "en" << 600 << false;
        QTest::newRow("zh three narrow") << "zh" << 600 << false;
        QTest::newRow("en two narrow") << "en" << 360 << false;
    }
    void gridCountsAreWhole() {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(bool, withUnits);
        const quillory::test::ScopedLanguage texts(language);
        SharedAllianceCardListOptions options;
        options.languageCode = language;
        SharedAllianceCardList list(options);
        list.setItems(sampleAcademies(3));
        list.resize(width, 900);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto* first = list.findChild<QWidget*>(QStringLiteral("alliance-card-a0"));
        QVERIFY(first);
        QTRY_VERIFY(first->width() > 0);
        for (const char* name : {"memberCount", "workCount"}) {
            auto* count = first->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(count->pixmap().isNull());
            QVERIFY(!count->parentWidget()->findChild<QLabel*>()->pixmap().isNull());
            QTRY_VERIFY2(count->width() >= count->fontMetrics().horizontalAdvance(count->text()),
                         qPrintable(count->text()));
            QCOMPARE(count->fontMetrics().elidedText(count->text(), Qt::ElideRight, count->width()), count->text());
            QVERIFY(count->parentWidget()->geometry().right() < first->width());
            QCOMPARE(count->text().contains(u' '), withUnits);
            QVERIFY(count->parentWidget()->toolTip().contains(u' '));
        }
    }

    void swiperShowsPlainCounts() {
        SharedAllianceCardListOptions options;
        options.mode = AllianceCardMode::Swiper;
        SharedAllianceCardList list(options);
        list.setItems(sampleAcademies(2));
        QVERIFY(list.findChild<QLabel*>(QStringLiteral("memberCount"))->text().endsWith(QStringLiteral("12345")));
    }

    void emptyShowsText() {
        SharedAllianceCardListOptions options;
        options.emptyText = QStringLiteral("none");
        SharedAllianceCardList list(options);
        QCOMPARE(list.findChild<QLabel*>(QStringLiteral("emptyText"))->text(), QStringLiteral("none"));
    }

    void screenshot() {
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        QWidget page;
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        for (const AllianceCardMode mode : {AllianceCardMode::Grid, AllianceCardMode::List, AllianceCardMode::Swiper}) {
            SharedAllianceCardListOptions options;
            options.mode = mode;
            options.languageCode = QStringLiteral("zh");
            auto* list = new SharedAllianceCardList(options);
            list->setItems(sampleAcademies(mode == AllianceCardMode::Grid ? 3 : 2));
            column->addWidget(list);
        }
        page.resize(620, 1000);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(page, QStringLiteral("cards/alliance_cards"))));
        const QStringList illegible = quillory::test::illegibleButtons(page);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }
};

QUILLORY_TEST_CLASS(AllianceCardsTest)
#include "alliance_cards_test.moc"
