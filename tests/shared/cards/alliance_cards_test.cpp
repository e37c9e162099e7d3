/*
 * Exercises the alliance cards at every level: the plain functions for grid sizes, count texts and
 * covers, then a whole SharedAllianceCardList driven through its view. Most list tests follow one
 * path: fill options, build the list, call setItems, resize, show, and then ask the
 * HitAreaListView for named areas such as "alliance-card-a0". Those names come from the ids that
 * sampleAcademies gives out, so the expected values below are tied to that helper. Layout, focus
 * and pictures settle through the event loop, which is why many checks wait with QTRY_COMPARE
 * instead of comparing at once.
 */
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "latch.h"
#include "solid_png.h"

#include "features/community/domain/community_alliance_card.h"
#include "features/community/domain/community_list_item.h"
#include "shared/assets/app_asset_store.h"
#include "shared/cards/alliance_card_data.h"
#include "shared/cards/alliance_card_list_model.h"
#include "shared/cards/alliance_cover.h"
#include "shared/cards/alliance_cover_pictures.h"
#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/shared_alliance_card_list.h"
#include "shared/controls/hit_area_list_view.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace quillory::cards;
using quillory::controls::HitAreaListView;
using quillory::community::CommunityHeaderBackground;
using quillory::community::CommunityHeaderBackgroundKind;

// Data columns and QFETCH carry values through Qt's meta-type system, so these types are declared
// to it at global scope, before the first column that names them.
Q_DECLARE_METATYPE(CommunityHeaderBackgroundKind)
Q_DECLARE_METATYPE(quillory::cards::AllianceCardMode)
Q_DECLARE_METATYPE(quillory::cards::AllianceCardData)

namespace {

// Records are fixed by their index alone, so sampleAcademies(20) starts with the same ten records
// as sampleAcademies(10). The first, a0, is public with 999 works; a1 is private with 1000. The
// expected texts further down rely on these values, so a change here has to be carried into them.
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

// Built-in pictures read only once the test lets them.
class HeldAssetStore final : public quillory::assets::AppAssetStore {
public:
    // Held by reference, so the test's latch has to outlive the store and any read still waiting
    // on it.
    quillory::test::Latch& latch;
    QByteArray bytes;
    // Mutable because readBytes is const and still has to count its calls.
    mutable int reads = 0;

    HeldAssetStore(quillory::test::Latch& held, QByteArray picture) : latch(held), bytes(std::move(picture)) {}
    QCoro::Task<QByteArray> readBytes(QString) const override {
        // Counted before the wait, so a test can see that a read has begun while its bytes are
        // still held back.
        ++reads;
        co_await latch.wait();
        co_return bytes;
    }
};

// The signals a model gave for one change, in the order given.
QStringList signalsOf(AllianceCardListModel& model, const std::function<void()>& change) {
    // Everything is gathered in one list, so the comparison covers the order of the signals as
    // well as their rows. An unexpected reset shows up as an extra entry.
    QStringList seen;
    // The connections end with this object when the function returns. Without it the model would
    // keep lambdas that refer to local variables that are gone.
    QObject context;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context, [&](const QModelIndex&, int first, int last) {
        seen << QStringLiteral("insert %1-%2").arg(first).arg(last);
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context, [&](const QModelIndex&, int first, int last) {
        seen << QStringLiteral("remove %1-%2").arg(first).arg(last);
    });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                     [&](const QModelIndex& top, const QModelIndex& bottom) {
                         seen << QStringLiteral("change %1-%2").arg(top.row()).arg(bottom.row());
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [&] { seen << QStringLiteral("reset"); });
    // The connections are direct within one thread, so whatever the change emits is recorded by
    // the time it returns. A signal sent later from the event loop would not be in the list.
    change();
    return seen;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot with a partner ending in _data runs once for
// each row the partner adds, and a failed check leaves only the current row.
class AllianceCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows sit on both sides of each breakpoint: two columns below 600, three from 600 and
    // four from 900. The grid stops growing at 1200, so 1500 leaves 300 over, and half of that is
    // the left margin of 150.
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
        // Gaps of 14 lie between the columns only, so there is one fewer than there are columns.
        // At 600 wide: (600 - 2 * 14) / 3 is about 190.67, the cover is (190.67 - 14) * 10 / 16,
        // about 110.42 high, and the cell about 224.42.
        const double card = (gridWidth - (columns - 1) * 14) / columns;
        QCOMPARE(metrics.cardWidth, card);
        QCOMPARE(metrics.coverHeight, (card - 14) * 10 / 16);
        QCOMPARE(metrics.cellHeight, (card - 14) * 10 / 16 + 114);
        // The last column has to end exactly on the grid's right edge, which ties the cell
        // positions to the card width and the gaps.
        QCOMPARE(metrics.cell(columns - 1).right(), gridLeft + gridWidth);
    }

    // Chinese counts change unit at 10000, English ones at 1000 and 1000000. A decimal appears
    // only when it isn't zero, so 1000 gives "1k" and 1500 gives "1.5k". The unit follows the
    // count before rounding: 999999 is still below a million, so it rounds to "1000k" and not to
    // "1m". A region in the language code, as in zh_CN, keeps the Chinese form.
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

    // The source decides first: with "default" neither the id nor the address counts. "custom" is
    // matched without regard to case or surrounding blanks. A preset id without a value falls back
    // to the theme, and an https address is used when there is no id.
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
        // The theme row leaves coverId as the record has it by default, instead of setting an
        // empty string.
        if (!coverId.isEmpty()) data.coverId = coverId;
        const AllianceCoverLook cover{.overlay = false, .centredPill = centred};
        const QRect box(0, 0, 240, 150);
        QImage drawn(box.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before anything is painted or
        // measured.
        drawn.fill(Qt::transparent);
        AllianceCoverPictures covers({});
        QPainter painter(&drawn);
        covers.paint(painter, box, data, cover, QApplication::font());
        painter.end();
        // The rectangle is asked for with the same record, look, box and font that were painted.
        // With any of them changed, the measured area might not be the painted pill.
        const QRect pill = allianceCoverPillRect(data, cover, box, QApplication::font());
        // QImage::copy fills whatever lies outside the image with blank pixels, so a pill reaching
        // out of the box would spoil the contrast measured next.
        QVERIFY(box.contains(pill));
        const double contrast = quillory::test::strongestContrast(drawn.copy(pill));
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("pill contrast %1").arg(contrast)));
    }

    void recordFromListItem() {
        // Follows one record from JSON through CommunityListItem to the card's data. The
        // articleCount of 7 arrives as workCount, the source "CUSTOM" comes out in lower case, and
        // the raw preset id is read as a colour background.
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
        // No mode is set here, so this test also relies on the grid being the default mode.
        SharedAllianceCardListOptions options;
        options.languageCode = QStringLiteral("zh");
        QStringList tapped;
        // The handler refers to the local list of ids, which is declared before the card list and
        // therefore outlives it.
        options.onTap = [&](const AllianceCardData& data) { tapped << data.id; };
        SharedAllianceCardList list(options);
        // At 1500 wide the grid has four columns, so the fifth card, a4, starts a second row.
        list.setItems(sampleAcademies(5));
        list.resize(1500, 900);
        list.show();
        HitAreaListView* view = list.view();
        // The cards are laid out after the window is shown, so the position is waited for. It is
        // the centring margin: (1500 - 1200) / 2 = 150.
        QTRY_COMPARE(view->areaRect(QStringLiteral("alliance-card-a0")).x(), 150);
        QVERIFY(view->buttonLabel(QStringLiteral("alliance-card-a0/memberCount")).contains(QStringLiteral("1.2万")));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->areaRect(QStringLiteral("alliance-card-a0")).topLeft() + QPoint(30, 30));
        QCOMPARE(tapped, QStringList{"a0"});
        // A press on a count pill is the card's.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->areaRect(QStringLiteral("alliance-card-a1/workCount")).center());
        QCOMPARE(tapped, (QStringList{"a0", "a1"}));
        // Tab onto a card and Enter open it; Down moves to the card below.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(tapped.size(), 3);
        // A held press, or the desktop's right click, is a tap as well.
        const QPoint onLast = view->areaRect(QStringLiteral("alliance-card-a4")).center();
        QContextMenuEvent held(QContextMenuEvent::Mouse, onLast, view->viewport()->mapToGlobal(onLast));
        // sendEvent delivers the event before it returns, so the tap can be compared on the next
        // line without waiting.
        QCoreApplication::sendEvent(view->viewport(), &held);
        QCOMPARE(tapped.size(), 4);
        QCOMPARE(tapped.last(), QStringLiteral("a4"));
    }

    // A count is read whole: with its unit while the card has room, bare
    // beside the icon when it has not, never cut; its tooltip is the whole text.
    void gridCountsAreWhole_data() {
        // Width decides whether the units fit. At 1500 a card is (1200 - 3 * 14) / 4 = 289.5 wide,
        // at 600 about 190.67, and at 360 with two columns (360 - 14) / 2 = 173.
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
        // The interface language and the list's languageCode are separate settings. Both are set
        // to the row's language, so the expected numbers and the unit words agree.
        const quillory::test::ScopedLanguage texts(language);
        SharedAllianceCardListOptions options;
        options.languageCode = language;
        SharedAllianceCardList list(options);
        list.setItems(sampleAcademies(3));
        list.resize(width, 900);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HitAreaListView* view = list.view();
        const QRect card = view->areaRect(QStringLiteral("alliance-card-a0"));
        QVERIFY(!card.isEmpty());
        const QFontMetrics metrics(view->font());
        // Carries the edge the next pill has to clear: the card's left side at first, then the
        // right side of the pill before it. This is how the loop shows that the pills don't
        // overlap.
        int right = card.left();
        // These are the counts of a0 from sampleAcademies. The list has to stay in the order the
        // pills stand in, left to right, because of the running edge.
        for (const auto& [name, bare] : {std::pair{"memberCount", formatAllianceCount(12345, language)},
                                         std::pair{"workCount", formatAllianceCount(999, language)}}) {
            const QString area = QStringLiteral("alliance-card-a0/") + QString::fromLatin1(name);
            const QString whole = view->buttonLabel(area);
            // The label keeps the number and its unit, parted by a blank, even where the pill
            // shows only the number.
            QVERIFY(whole.contains(u' '));
            QVERIFY(!view->isAreaEnabled(area));
            const QRect pill = view->areaRect(area);
            // Padding, the icon and the text shown at its own width.
            const QString shown = withUnits ? whole : bare;
            // The text is measured in a box far larger than it needs, so nothing wraps or limits
            // it. A text 40 wide needs a pill of 5 + 14 + 2 + 40 + 5 = 66; a shortened text would
            // give a narrower pill and fail.
            QCOMPARE(pill.width(), 5 + 14 + 2 + metrics.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, shown).width() + 5);
            QVERIFY(pill.left() > right);
            QVERIFY(pill.right() < card.right() - 6);
            right = pill.right();
            QHelpEvent help(QEvent::ToolTip, pill.center(), view->viewport()->mapToGlobal(pill.center()));
            QCoreApplication::sendEvent(view->viewport(), &help);
            QTRY_COMPARE(QToolTip::text(), whole);
            // The tooltip belongs to the whole application, so it is dismissed before the next
            // pill asks for its own.
            QToolTip::hideText();
        }
    }

    // Each card is one area under its name, saying what it shows; the grid's
    // count pills are disabled areas of their own, before the card.
    void theCardsAreasAndSpokenNames_data() {
        QTest::addColumn<AllianceCardMode>("mode");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QRect>("second");
        QTest::addColumn<QString>("said");
        // Two cards still use the three columns of a 620 wide grid: (620 - 28) / 3 is about
        // 197.33, so the second starts at about 211.33. Its height is 183.33 * 10 / 16 + 114,
        // about 228.58. The whole-pixel rectangle covers these fractions, hence 198 by 229 at x
        // 211.
        QTest::newRow("grid") << AllianceCardMode::Grid
                              << QStringList{"alliance-card-a0/memberCount", "alliance-card-a0/workCount", "alliance-card-a0",
                                             "alliance-card-a1/memberCount", "alliance-card-a1/workCount", "alliance-card-a1"}
                              << QRect(211, 0, 198, 229)
                              << "青灯书院 1, 夜读与长篇写作的同好会。, 私密, 1.2万 成员, 1000 作品";
        // A list card takes the full width. The second starts at 172, which is the height of 160
        // and a gap of 12.
        QTest::newRow("list") << AllianceCardMode::List << QStringList{"alliance-card-a0", "alliance-card-a1"}
                              << QRect(0, 172, 620, 160)
                              << "青灯书院 1, 夜读与长篇写作的同好会。, 私密 · 书院, 1.2万 成员, 1000 作品";
        // Swiper cards stand side by side: the second starts at 521, which is the width of 509 and
        // a gap of 12. Counts are spoken as plain digits in this mode.
        QTest::newRow("swiper") << AllianceCardMode::Swiper << QStringList{"alliance-card-a0", "alliance-card-a1"}
                                << QRect(521, 0, 509, 180)
                                << "青灯书院 1, 夜读与长篇写作的同好会。, 私密 · 书院, 12345, 1000";
    }
    void theCardsAreasAndSpokenNames() {
        QFETCH(AllianceCardMode, mode);
        QFETCH(QStringList, areas);
        QFETCH(QRect, second);
        QFETCH(QString, said);
        const quillory::test::ScopedLanguage texts(QStringLiteral("zh"));
        SharedAllianceCardListOptions options;
        options.mode = mode;
        options.languageCode = QStringLiteral("zh");
        options.onTap = [](const AllianceCardData&) {};
        SharedAllianceCardList list(options);
        // Attached while the model is still empty, so the insertion made by setItems is checked
        // for consistency too.
        QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setItems(sampleAcademies(2));
        list.resize(620, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HitAreaListView* view = list.view();
        // The comparison is ordered, so it also holds the grid's pills to their place before their
        // own card.
        QCOMPARE(view->areaNames(), areas);
        QCOMPARE(view->areaRect(QStringLiteral("alliance-card-a1")), second);
        QCOMPARE(view->buttonLabel(QStringLiteral("alliance-card-a1")), said);
        QVERIFY(view->isAreaEnabled(QStringLiteral("alliance-card-a1")));
    }

    // A new list tells the views only what changed: a further page inserts
    // exactly its rows, a changed record changes its row.
    void theModelSignalsOnlyWhatChanged_data() {
        // Each row gives the list before, the list after and the exact signals expected between
        // them. Records are matched across the two lists, so taking out a4 and a5 is one removal
        // of rows 4 to 5 and leaves the later cards untouched.
        QTest::addColumn<QList<AllianceCardData>>("before");
        QTest::addColumn<QList<AllianceCardData>>("after");
        QTest::addColumn<QStringList>("expected");
        const QList<AllianceCardData> page = sampleAcademies(10);
        QTest::newRow("same list") << page << page << QStringList{};
        QTest::newRow("further page") << page << sampleAcademies(20) << QStringList{QStringLiteral("insert 10-19")};
        QTest::newRow("into an empty list") << QList<AllianceCardData>{} << page << QStringList{QStringLiteral("insert 0-9")};
        QList<AllianceCardData> grown = page;
        // The id stays the same and only a count differs, so this has to come out as a change of
        // row 3, not as a removal and an insertion.
        grown[3].memberCount += 1;
        QTest::newRow("one academy grew") << page << grown << QStringList{QStringLiteral("change 3-3")};
        QList<AllianceCardData> left = page;
        left.remove(4, 2);
        QTest::newRow("two left") << page << left << QStringList{QStringLiteral("remove 4-5")};
        QTest::newRow("emptied") << page << QList<AllianceCardData>{} << QStringList{QStringLiteral("remove 0-9")};
    }
    void theModelSignalsOnlyWhatChanged() {
        QFETCH(QList<AllianceCardData>, before);
        QFETCH(QList<AllianceCardData>, after);
        QFETCH(QStringList, expected);
        SharedAllianceCardList list(SharedAllianceCardListOptions{});
        QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Set outside signalsOf, so the signals of the first fill are not part of the comparison.
        list.setItems(before);
        QCOMPARE(signalsOf(*list.model(), [&] { list.setItems(after); }), expected);
        QCOMPARE(list.model()->rowCount(), after.size());
        // Right signals alone are not enough: every row must also hold the new record afterwards.
        for (int row = 0; row < after.size(); ++row) QCOMPARE(list.model()->row(row).data, after[row]);
    }

    // A built-in cover read later draws the fallback until it comes, then
    // the picture, redrawing only the cards that show it; it is read once.
    void aCoverArrivingLaterRedrawsItsCards() {
        quillory::test::Latch latch;
        auto store = std::make_shared<HeldAssetStore>(latch, quillory::test::solidPng(QColor(0x20, 0xA0, 0x60), QSize(64, 40)));
        SharedAllianceCardListOptions options;
        options.assets = store;
        SharedAllianceCardList list(options);
        QList<AllianceCardData> academies = sampleAcademies(4);
        // Two cards share one picture id, which lets the test tell one read for each picture from
        // one read for each card.
        for (const int pictured : {1, 3}) {
            academies[pictured].coverSource = QStringLiteral("custom");
            academies[pictured].coverId = QStringLiteral("preset:image:alliance-later-test");
        }
        list.setItems(academies);
        list.resize(1000, 600);
        // Created after setItems, so it counts only changes that come later, here those caused by
        // the picture.
        QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HitAreaListView* view = list.view();
        // Reads what is really drawn. At 1000 wide a card is 239.5 across and its cover about
        // 140.9 high, so the point 40, 60 from the card's corner lies inside the cover.
        const auto coverPixel = [view](int row) {
            const QRect card = view->visualRect(view->model()->index(row, 0));
            return view->viewport()->grab().toImage().pixelColor(card.topLeft() + QPoint(40, 60));
        };
        // The read has begun but the latch still holds it, so the fallback can be examined for as
        // long as needed before the release.
        QTRY_COMPARE(store->reads, 1);
        QCOMPARE(coverPixel(1), QColor::fromRgba(quillory::community::kCommunityHeaderFallbackFill));
        QVERIFY(!list.covers()->isSettled());
        latch.release();
        // One change for each card that shows the picture, in row order; rows 0 and 2 must not be
        // redrawn.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 3);
        QVERIFY(list.covers()->isSettled());
        QCOMPARE(coverPixel(1), QColor(0x20, 0xA0, 0x60));
        QCOMPARE(coverPixel(3), QColor(0x20, 0xA0, 0x60));
        QCOMPARE(store->reads, 1);
    }

    void swiperShowsPlainCountsAndTurns() {
        SharedAllianceCardListOptions options;
        options.mode = AllianceCardMode::Swiper;
        options.onTap = [](const AllianceCardData&) {};
        SharedAllianceCardList list(options);
        list.setItems(sampleAcademies(3));
        list.resize(500, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HitAreaListView* view = list.view();
        QVERIFY(view->buttonLabel(QStringLiteral("alliance-card-a0")).contains(QStringLiteral("12345")));
        QCOMPARE(view->areaRect(QStringLiteral("alliance-card-a0")).x(), 0);
        // One downward wheel notch with no pixel delta, as a plain mouse wheel sends it. It turns
        // by one whole card, which brings a1 to the left edge.
        QWheelEvent turn(QPointF(100, 100), list.mapToGlobal(QPointF(100, 100)), {}, QPoint(0, -120), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &turn);
        QTRY_COMPARE(view->areaRect(QStringLiteral("alliance-card-a1")).x(), 0);
        // Tab onto a card turns to it.
        list.activateWindow();
        // Keyboard focus needs an active window, so the test waits for that before it sets the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        view->setFocus(Qt::TabFocusReason);
        // Focus arriving by Tab starts at the first card even though the wheel had turned to a1.
        // Two more Tabs therefore reach a2, which has to come to the left edge although it is the
        // last card.
        QTRY_COMPARE(view->focusedAreaName(), QStringLiteral("alliance-card-a0"));
        QTest::keyClick(view, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->focusedAreaName(), QStringLiteral("alliance-card-a2"));
        QTRY_COMPARE(view->areaRect(QStringLiteral("alliance-card-a2")).x(), 0);
    }

    // The text is there from construction on, without a call to setItems or show. The label is
    // found by its object name, which has to stay "emptyText".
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
        // Puts the three modes in one column on a page, so a single picture shows them together.
        // Three grid cards fill exactly one row at the page's width of 620.
        for (const AllianceCardMode mode : {AllianceCardMode::Grid, AllianceCardMode::List, AllianceCardMode::Swiper}) {
            SharedAllianceCardListOptions options;
            options.mode = mode;
            options.languageCode = QStringLiteral("zh");
            // Adding the list to the layout makes the page its parent, and the page deletes it at
            // the end of the test.
            auto* list = new SharedAllianceCardList(options);
            list->setItems(sampleAcademies(mode == AllianceCardMode::Grid ? 3 : 2));
            column->addWidget(list);
        }
        page.resize(620, 1000);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(page, QStringLiteral("cards/alliance_cards"))));
        // The texts of all failing buttons are joined into the failure message, so one run names
        // every one of them.
        const QStringList illegible = quillory::test::illegibleButtons(page);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the generated .moc has to be included at
// the end, after the class definition.
QUILLORY_TEST_CLASS(AllianceCardsTest)
#include "alliance_cards_test.moc"
