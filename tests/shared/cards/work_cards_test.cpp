/*
 * Checks the work cards from the bottom up: the grid arithmetic, the text on a cover, the
 * conversion of a store item into a record, then whole SharedWorkCardList widgets as grid, list
 * and carousel. Sample records go in through setItems and are read back through the painted list's
 * view, where cards and their buttons are named areas such as shared-work-grid-w0/author. Taps
 * come back through callbacks in the options, which are filled in before the list is constructed.
 * A slot ending in _data supplies the rows for the slot of the same name.
 */
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/online_store/domain/online_store_work_card.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/cover_text_fallback.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/painted_work_card_list.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/controls/hit_area_list_view.h"
#include "shared/cards/shared_default_work_cover.h"
#include "shared/cards/shared_work_card_list.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <limits>

using namespace quillory::cards;

namespace {

// Ids, authors and chapter counts follow from the index, so a test can work out the text it
// expects: record 1 is w1 by 作者1 with 3 chapters, and record 0 has 0 chapters. Titles repeat after
// five works. isCollected is not set here, and the favourite button test relies on it being false
// by default.
QList<WorkCardData> sampleWorks(int count) {
    QList<WorkCardData> works;
    const QStringList titles = {QStringLiteral("长夜将尽"), QStringLiteral("海上灯塔与远行人"), QStringLiteral("Ink"),
                                QStringLiteral("雪落无声"), QStringLiteral("北境")};
    for (int index = 0; index < count; ++index) {
        WorkCardData data;
        data.id = QStringLiteral("w%1").arg(index);
        data.title = titles[index % titles.size()];
        data.authorName = QStringLiteral("作者%1").arg(index);
        data.communityName = QStringLiteral("青灯书院");
        data.summary = QStringLiteral("一段简短的简介，写给第 %1 部作品。").arg(index);
        data.chapterCount = index * 3;
        works << data;
    }
    return works;
}

}  // namespace

class WorkCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected numbers come from a gap of 14 between columns and a cover 4/3 as high as it is
    // wide. For 374 and 2 columns the card is (374 - 14) / 2 = 180 wide and its cover 180 * 4 / 3
    // = 240 high. Caption 0 adds 44 below the cover, caption 1 adds 80.
    void gridMetrics_data() {
        QTest::addColumn<double>("offered");
        QTest::addColumn<bool>("community");
        QTest::addColumn<int>("gridColumns");
        QTest::addColumn<int>("caption");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("cellHeight");
        // Library look follows gridColumns; the community look always has 3.
        QTest::newRow("library 2") << 374.0 << false << 2 << 0 << 2 << 180.0 << 240.0 + 44;
        QTest::newRow("library 3 titled") << 388.0 << false << 3 << 1 << 3 << 120.0 << 160.0 + 80;
        // The 2 columns asked for give way to 3, so two gaps come off the width: (388 - 28) / 3 =
        // 120.
        QTest::newRow("community ignores 2") << 388.0 << true << 2 << 1 << 3 << 120.0 << 160.0 + 80;
        // An infinite width cannot be divided into columns, so the screen width of 446 passed in
        // gridMetrics is used, less 32: 414, and then (414 - 14) / 2 = 200.
        QTest::newRow("unbounded: screen less 32") << std::numeric_limits<double>::infinity() << false << 2 << 0
                                                   << 2 << 200.0 << 800.0 / 3 + 44;
        // NaN compares false with every number, so a check such as "wider than the screen" would
        // let it through and spoil all the sizes. It must take the same fallback to 414 as
        // infinity does.
        QTest::newRow("NaN: screen less 32") << std::numeric_limits<double>::quiet_NaN() << true << 2 << 0 << 3
                                             << (414.0 - 28) / 3 << (414.0 - 28) / 3 * 4 / 3 + 44;
    }
    void gridMetrics() {
        QFETCH(double, offered);
        QFETCH(bool, community);
        QFETCH(int, gridColumns);
        QFETCH(int, caption);
        QFETCH(int, columns);
        QFETCH(double, cardWidth);
        QFETCH(double, cellHeight);
        const CardGridMetrics metrics = workCardGridMetrics(offered, 446, community, gridColumns,
                                                            static_cast<WorkCardGridCaption>(caption));
        QCOMPARE(metrics.columns, columns);
        // QCOMPARE allows doubles a tiny relative error, so values with thirds in them, such as
        // 800 / 3, need not match to the last bit.
        QCOMPARE(metrics.cardWidth, cardWidth);
        QCOMPARE(metrics.coverHeight, cardWidth * 4 / 3);
        QCOMPARE(metrics.cellHeight, cellHeight);
        // Cells are numbered from 0 along each row. Index columns is therefore the first cell of
        // the second row, 16 below the first row, and index 1 lies one card and one gap of 14 to
        // the right.
        QCOMPARE(metrics.cell(columns).top(), cellHeight + 16);
        QCOMPARE(metrics.cell(1).left(), cardWidth + 14);
    }

    // A line is one character as a reader sees it, which may be several QChars. Outer spaces are
    // trimmed first and at most five lines are kept: the eight characters of the first title are
    // cut after 与.
    void textCoverLines_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("first five") << QStringLiteral("  海上灯塔与远行人 ")
                                    << QStringList{"海", "上", "灯", "塔", "与"};
        QTest::newRow("short") << QStringLiteral("北境") << QStringList{"北", "境"};
        QTest::newRow("empty") << QStringLiteral("   ") << QStringList{};
        // The thumb and its skin tone are two code points, each stored as a surrogate pair, so
        // four QChars must stay together on one line.
        QTest::newRow("emoji with modifier") << QString::fromUtf8("👍🏽a")
                                             << QStringList{QString::fromUtf8("👍🏽"), "a"};
        // Three emoji held together by zero-width joiners are still one line. Splitting at code
        // points would draw three separate people.
        QTest::newRow("family emoji") << QString::fromUtf8("👨‍👩‍👧x")
                                      << QStringList{QString::fromUtf8("👨‍👩‍👧"), "x"};
        // The accent is a code point of its own and stays with the e before it, which leaves
        // exactly five lines.
        QTest::newRow("combining mark") << QString::fromUtf8("e\u0301tude")
                                        << QStringList{QString::fromUtf8("e\u0301"), "t", "u", "d", "e"};
    }
    void textCoverLines() {
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QCOMPARE(coverTitleLines(title), lines);
    }

    void textCoverKeepsAuthorLineWithoutTitle() {
        // With a null title there are no title lines, but the author is kept and trimmed in the
        // same way as a title.
        CoverTextFallback cover(QString(), QStringLiteral(" 林 "));
        QVERIFY(cover.titleLines().isEmpty());
        QCOMPARE(cover.authorLine(), QStringLiteral("林"));
    }

    // The title is fitted above the author's line on every cover size.
    void textCoverTitleKeepsAboveTheAuthor_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("grid tile") << QSize(96, 128);
        QTest::newRow("strip") << QSize(72, 96);
        QTest::newRow("tiny") << QSize(40, 54);
    }
    void textCoverTitleKeepsAboveTheAuthor() {
        QFETCH(QSize, size);
        CoverTextFallback cover(QStringLiteral("渡口的雨下了三天"), QStringLiteral("青灯"));
        cover.resize(size);
        // Checked first, because comparing positions with an empty area would prove nothing.
        QVERIFY(!cover.authorArea().isEmpty());
        // QRect::bottom() is the last row inside the rectangle, so a strict less-than means that
        // the two areas share no row of pixels.
        QVERIFY(cover.titleArea().bottom() < cover.authorArea().top());
        QVERIFY(cover.rect().contains(cover.authorArea()));
        // Without an author the title has the whole cover.
        CoverTextFallback untitled(QStringLiteral("渡口"), QString());
        untitled.resize(size);
        QCOMPARE(untitled.titleArea(), untitled.rect());
    }

    void elidedLabelAtItsHintedWidthShowsItAll_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("Chinese with marks") << QStringLiteral("“兰叶春葳蕤，桂华秋皎洁。欣欣此生意，自尔为佳节。”") << 11;
        QTest::newRow("Latin") << QStringLiteral("Salt and Cedar, a quiet harbour") << 13;
    }
    void elidedLabelAtItsHintedWidthShowsItAll() {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        ElidedLabel label(text);
        // The font is set before the hint is read, since the hint has to be measured with it. A
        // hint even slightly too narrow would make the label wrap or elide, and visibleLines would
        // no longer be the one full line.
        QFont font = label.font();
        font.setPixelSize(pixelSize);
        label.setFont(font);
        label.resize(label.sizeHint());
        QCOMPARE(label.visibleLines(), QStringList{text});
    }

    void storeItemBecomesRecord() {
        const auto json = quillory::json::parse(QByteArrayView(
            "{\"id\":\"p1\",\"storeItemId\":\"s9\",\"title\":\"T\",\"viewCount\":\"42\",\"isCollected\":true}"));
        QVERIFY(json);
        // The item's storeItemId s9 wins over its id p1, the view count arrives as a string and
        // becomes the number 42, and the absent chapter count becomes 0.
        const WorkCardData data =
            quillory::online_store::workCardData(quillory::online_store::OnlineStoreWorkItem::fromPersistedJson(*json));
        QCOMPARE(data.id, QStringLiteral("s9"));
        QCOMPARE(data.viewCount, 42);
        QVERIFY(data.isCollected);
        QCOMPARE(data.chapterCount, 0);
        // Without a storeItemId the record falls back to the plain id, so it still has a key.
        const auto noStoreId = quillory::json::parse(QByteArrayView("{\"id\":\"p1\",\"title\":\"T\"}"));
        QCOMPARE(quillory::online_store::workCardData(quillory::online_store::OnlineStoreWorkItem::fromPersistedJson(*noStoreId)).id,
                 QStringLiteral("p1"));
    }

    void emptyListShowsOnlyEmptyText() {
        SharedWorkCardListOptions options;
        options.emptyText = QStringLiteral("暂无作品");
        // setItems is not called: a list is empty from construction and must already hold its
        // message.
        SharedWorkCardList list(options);
        auto* empty = list.findChild<QLabel*>(QStringLiteral("emptyText"));
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("暂无作品"));
        QVERIFY(list.findChildren<CardTapSurface*>().isEmpty());
    }

    void gridLaysOutColumnsAndTaps() {
        // The labels checked below contain translated text such as 章, so the language is fixed
        // before the list is built.
        const quillory::test::ScopedLanguage texts(QStringLiteral("zh"));
        SharedWorkCardListOptions options;
        options.communityStyle = true;
        options.gridColumns = 2;
        // The callbacks hold these two lists by reference. They are declared before the card list
        // and so outlive it.
        QStringList tapped;
        QStringList authors;
        options.onTap = [&](const WorkCardData& data) { tapped << data.id; };
        options.onAuthorTap = [&](const WorkCardData& data) { authors << data.id; };
        SharedWorkCardList list(options);
        list.setItems(sampleWorks(4));
        // The community look gives 3 columns although 2 are asked for, so 388 makes cards 120 wide
        // with covers 160 high, as in the gridMetrics rows.
        list.resize(388, 800);
        list.show();
        QVERIFY(list.paintedList() != nullptr);
        quillory::controls::HitAreaListView* view = list.paintedList()->view();
        const QString first = QStringLiteral("shared-work-grid-w0");
        // The areas get their places when the view is laid out, which can take a turn of the event
        // loop. QTRY_COMPARE keeps processing events until the width is right or its time runs
        // out, so the positions read after it are settled.
        QTRY_COMPARE(view->areaRect(first).width(), 120);
        QCOMPARE(view->areaRect(QStringLiteral("shared-work-grid-w3")).y(), 160 + 44 + 16);  // second row of three
        // The click goes to the viewport because areaRect is in its coordinates. An offset of 20,
        // 20 lands on the cover, away from the author line.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect(first).topLeft() + QPoint(20, 20));
        QCOMPARE(tapped, QStringList{"w0"});
        QCOMPARE(view->buttonLabel(first + "/author"), QStringLiteral("作者0 · 青灯书院"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect(first + "/author").topLeft() + QPoint(2, 2));
        QCOMPARE(authors, QStringList{"w0"});
        // Still one tap: a click on the author must not open the work as well.
        QCOMPARE(tapped.size(), 1);
        // The card's label joins title, author line and chapter count, and a count of 0 is still
        // named.
        QCOMPARE(view->buttonLabel(first), QStringLiteral("长夜将尽, 作者0 · 青灯书院, 0章"));
    }

    // Over a carousel a plain wheel scrolls the page; sideways or with Shift it pages the carousel.
    void aCarouselTakesOnlyASidewaysWheel() {
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::Swiper;
        options.communityStyle = true;
        SharedWorkCardList list(options);
        // Three works leave the carousel room to move forward twice, which the checks below need.
        list.setItems(sampleWorks(3));
        list.resize(388, 300);
        list.show();
        auto* swiper = list.findChild<QWidget*>(QStringLiteral("shared-work-swiper"));
        QVERIFY(swiper);
        quillory::controls::HitAreaListView* view = list.paintedList()->view();
        QCOMPARE(view->model()->rowCount(), 3);
        // The left edge of the first card stands for the scroll position: it shrinks as the
        // carousel moves forward. Cards in the carousel have the same shared-work-list prefix as
        // those in list mode.
        const auto firstPageLeft = [view] { return view->areaRect(QStringLiteral("shared-work-list-w0")).x(); };
        // Sends one wheel event to the middle of the carousel and returns whether it was accepted.
        // The pixel delta stays null, so the angle delta alone carries the movement; 120 is one
        // notch of an ordinary wheel. An event that is not accepted can pass to the parent widget,
        // which is how the page gets to scroll.
        const auto turn = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(swiper->width() / 2.0, swiper->height() / 2.0);
            QWheelEvent wheel(at, swiper->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(swiper, &wheel);
            return wheel.isAccepted();
        };
        const int start = firstPageLeft();
        QVERIFY2(!turn(QPoint(0, -120), Qt::NoModifier), "a vertical turn is left to the page");
        QCOMPARE(firstPageLeft(), start);
        QVERIFY(turn(QPoint(-120, 0), Qt::NoModifier));
        // The position is read straight after the event with no waiting, so a turn must have moved
        // the cards by the time sendEvent returns.
        QVERIFY(firstPageLeft() < start);
        const int paged = firstPageLeft();
        // The same vertical delta that was refused above is taken once Shift is held, and it moves
        // forward too.
        QVERIFY(turn(QPoint(0, -120), Qt::ShiftModifier));
        QVERIFY(firstPageLeft() < paged);
    }

    void communityTileButtonsFollowRecord_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("collect");
        QTest::addColumn<QString>("uncollect");
        QTest::newRow("zh") << "zh" << "收藏" << "取消收藏";
        QTest::newRow("en") << "en" << "Add to favourites" << "Remove from favourites";
    }
    void communityTileButtonsFollowRecord() {
        QFETCH(QString, language);
        QFETCH(QString, collect);
        QFETCH(QString, uncollect);
        const quillory::test::ScopedLanguage texts(language);
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        options.communityStyle = true;
        QList<WorkCardData> collected;
        options.onToggleCollect = [&](const WorkCardData& data) { collected << data; };
        // The spaces around the text must be gone by the time it reaches the row and the card's
        // label.
        options.trailingTextBuilder = [](const WorkCardData&) { return std::optional<QString>(QStringLiteral(" 3天前 ")); };
        SharedWorkCardList list(options);
        QList<WorkCardData> works = sampleWorks(1);
        // Both names are optional. Clearing them takes the author line out of the card's label as
        // well as out of the areas.
        works[0].authorName.reset();
        works[0].communityName.reset();
        list.setItems(works);
        quillory::controls::HitAreaListView* view = list.paintedList()->view();
        const QString card = QStringLiteral("shared-work-list-w0");
        const QString collectArea = card + QStringLiteral("/collect");
        // No follow action, no author to tap: the card and its favourite button only.
        QCOMPARE(view->areaNames(), (QStringList{card, collectArea}));
        QCOMPARE(view->buttonLabel(collectArea), collect);
        QCOMPARE(list.paintedList()->model()->row(0).trailingText, QStringLiteral("3天前"));
        QCOMPARE(view->buttonLabel(card), works[0].title + QStringLiteral(", 3天前"));
        // The button is pressed by its area name, so the list needs neither a size nor a visible
        // window here.
        QVERIFY(view->pressArea(collectArea));
        QCOMPARE(collected.size(), 1);
        QVERIFY(!collected[0].isCollected);  // the control never changes a record
        // Changing the flag is left to whoever holds the works: they update the record and pass
        // the works in again, and the button's label follows. The view pointer taken earlier is
        // still used after this second setItems.
        works[0].isCollected = true;
        list.setItems(works);
        QCOMPARE(view->buttonLabel(collectArea), uncollect);
    }

    void libraryTileHasChapterTagAndChevron_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tag");
        QTest::newRow("zh") << "zh" << "3章";
        QTest::newRow("en") << "en" << "3 chapters";
    }
    void libraryTileHasChapterTagAndChevron() {
        QFETCH(QString, language);
        QFETCH(QString, tag);
        const quillory::test::ScopedLanguage texts(language);
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        SharedWorkCardList list(options);
        // Work 1 has 1 * 3 = 3 chapters, the number both language rows expect.
        const QList<WorkCardData> works = sampleWorks(2);
        list.setItems(works);
        quillory::controls::HitAreaListView* view = list.paintedList()->view();
        // A library tile has no buttons: its chevron only points into the work.
        QCOMPARE(view->areaNames(), (QStringList{QStringLiteral("shared-work-list-w0"), QStringLiteral("shared-work-list-w1")}));
        // The sample sets an author, yet the library look leaves it out of the label; the
        // community grid above includes it.
        QCOMPARE(view->buttonLabel(QStringLiteral("shared-work-list-w1")), works[1].title + QStringLiteral(", ") + tag);
    }

    void screenshot() {
        // Look and language are declared before the page, so they are in force while the cards are
        // built and painted and are undone after the page is destroyed.
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage texts(QStringLiteral("zh"));
        QWidget page;
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        SharedWorkCardListOptions grid;
        grid.caption = WorkCardGridCaption::Titled;
        grid.communityStyle = true;
        // The lists start without a parent. Adding them to the column makes the page their owner,
        // and it deletes them when it goes out of scope.
        auto* gridList = new SharedWorkCardList(grid);
        gridList->setItems(sampleWorks(3));
        SharedWorkCardListOptions list;
        list.mode = WorkCardMode::List;
        list.bordered = true;
        auto* listList = new SharedWorkCardList(list);
        listList->setItems(sampleWorks(2));
        SharedWorkCardListOptions swiper;
        swiper.mode = WorkCardMode::Swiper;
        swiper.communityStyle = true;
        auto* swiperList = new SharedWorkCardList(swiper);
        swiperList->setItems(sampleWorks(3));
        column->addWidget(gridList);
        column->addWidget(listList);
        column->addWidget(swiperList);
        page.resize(420, 1000);
        page.show();
        // The picture is taken once the window is exposed, as before that nothing may have been
        // laid out or painted.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(page, QStringLiteral("cards/work_cards"))));
        const QStringList illegible = quillory::test::illegibleButtons(page);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a .cpp;
// without it the class's meta-object code would be missing at link time.
QUILLORY_TEST_CLASS(WorkCardsTest)
#include "work_cards_test.moc"
