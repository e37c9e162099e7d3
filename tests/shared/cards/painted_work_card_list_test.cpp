/*
 * Tests the painted card lists from the model up to the pixels. Records made by small helpers go
 * into a model or a list widget, and the tests then read back the model's signals, the named press
 * areas, the geometry and the drawn cover. The list, grid and carousel looks share one view whose
 * areas are named after the card's key, with a suffix for an inner button, so clicks, focus and
 * screen reader texts are all checked through those names. The cover test also writes picture
 * files to a temporary folder and waits for the loader to bring them in.
 */
#include "scoped_language.h"
#include "test_registry.h"

#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/painted_work_card_list.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/cards/work_cover_pictures.h"
#include "shared/controls/hit_area_list_view.h"
#include "shared/images/image_loader.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory::cards;
using quillory::controls::HitAreaListView;

// Lets lists of records be columns of test data. It stands outside the namespace because the macro
// specialises a Qt template at global scope.
Q_DECLARE_METATYPE(quillory::cards::WorkCardData)

namespace painted_work_card_list_test {

// The same index gives an equal record each time, which lets a test build a longer list whose
// first rows count as unchanged. Authors repeat every four works, so w1 and w5 share one. The
// chapter count equals the index: work 1 has the single chapter that the library label expects.
WorkCardData work(int index) {
    WorkCardData data;
    data.id = QStringLiteral("w%1").arg(index);
    data.title = QStringLiteral("渡口的雨 第%1部").arg(index);
    data.authorName = QStringLiteral("写作者 %1").arg(index % 4);
    data.summary = QStringLiteral("江湖夜雨十年灯。");
    data.chapterCount = index;
    return data;
}

// The second argument is a count, not an end: works(0, 12) gives w0 to w11. A count of zero gives
// an empty list.
QList<WorkCardData> works(int from, int count) {
    QList<WorkCardData> result;
    for (int index = from; index < from + count; ++index) result.append(work(index));
    return result;
}

// Builds the rows as the model should hold them. The key is the prefix of the list look plus the
// record's id, so the tests can find a card's areas by name.
QList<WorkCardRow> rowsOf(const QList<WorkCardData>& cards) {
    QList<WorkCardRow> rows;
    for (const WorkCardData& card : cards) rows.append({card, QStringLiteral("shared-work-list-") + card.id, {}});
    return rows;
}

// The signals a model gave for one change, in the order given.
struct ModelSignals {
    // The lambdas keep a pointer to this recorder, so it must stay where it is and live as long as
    // the model may signal. The tests declare it after the model or its owner, and after the first
    // fill, so that only the later change is recorded. Resets and layout changes are noted too,
    // which makes a model that simply starts over fail the comparison.
    explicit ModelSignals(WorkCardListModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [this](const QModelIndex&, int first, int last) {
            seen << QStringLiteral("insert %1-%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model, [this](const QModelIndex&, int first, int last) {
            seen << QStringLiteral("remove %1-%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& top, const QModelIndex& bottom) {
                             seen << QStringLiteral("change %1-%2").arg(top.row()).arg(bottom.row());
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { seen << QStringLiteral("reset"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, [this] { seen << QStringLiteral("layout"); });
    }
    QStringList seen;
};

class PaintedWorkCardListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // The loader is given the temporary folder, the same one into which the cover test writes
        // its files.
        loader_ = std::make_unique<quillory::images::ImageLoader>(network_, QStringList{folder_.path()}, QString());
    }

    // A new list tells the views only what changed, so a further page costs
    // its own rows and a flag flipped on a few cards those cards.
    void theModelSignalsOnlyWhatChanged_data() {
        QTest::addColumn<QList<WorkCardData>>("before");
        QTest::addColumn<QList<WorkCardData>>("after");
        QTest::addColumn<QStringList>("expected");
        // Twelve records, w0 to w11, from which most rows below are derived by a small edit.
        const QList<WorkCardData> page = works(0, 12);
        QTest::newRow("same list") << page << page << QStringList{};
        QTest::newRow("further page") << page << works(0, 24) << QStringList{QStringLiteral("insert 12-23")};
        QTest::newRow("first page into an empty list") << QList<WorkCardData>{} << page
                                                       << QStringList{QStringLiteral("insert 0-11")};
        QList<WorkCardData> flipped = page;
        // Neighbours 2 and 3 must share one change signal, while 9 stands apart and gets its own.
        flipped[2].isAuthorFollowed = true;
        flipped[3].isAuthorFollowed = true;
        flipped[9].isAuthorFollowed = true;
        QTest::newRow("flags flipped") << page << flipped
                                       << QStringList{QStringLiteral("change 2-3"), QStringLiteral("change 9-9")};
        QList<WorkCardData> left = page;
        // Takes out w4, w5 and w6, which lie together and so leave in one signal.
        left.remove(4, 3);
        QTest::newRow("an author's works leave") << page << left << QStringList{QStringLiteral("remove 4-6")};
        QList<WorkCardData> replaced = page;
        // Rows 4 and 5 go and w40 takes place 4. The removal is expected before the insertion,
        // both counted from row 4.
        replaced.remove(4, 2);
        replaced.insert(4, work(40));
        QTest::newRow("two leave, one comes") << page << replaced
                                              << QStringList{QStringLiteral("remove 4-5"), QStringLiteral("insert 4-4")};
        QTest::newRow("emptied") << page << QList<WorkCardData>{} << QStringList{QStringLiteral("remove 0-11")};
        const QList<WorkCardData> long_ = works(0, 100);
        QList<WorkCardData> oneAuthorLeft = long_;
        // Removes from the back, so that one removal does not shift the indexes still to come. The
        // model is expected to report from the front, with rows counted as they stand by then:
        // once 3 is gone, 50 and 51 are at 49 and 50, and after three removals 90 is at 87.
        for (const int gone : {90, 51, 50, 3}) oneAuthorLeft.removeAt(gone);
        QTest::newRow("an author's works leave a long list")
            << long_ << oneAuthorLeft
            << QStringList{QStringLiteral("remove 3-3"), QStringLiteral("remove 49-50"), QStringLiteral("remove 87-87")};
        QList<WorkCardData> changedAndLeft = page;
        // The index 7 is taken after w5 has left, so it means w8. The signal names the same new
        // position, 7, since the removal before it has already been reported.
        changedAndLeft[1].isCollected = true;
        changedAndLeft.removeAt(5);
        changedAndLeft[7].isCollected = true;
        QTest::newRow("changed, left, changed")
            << page << changedAndLeft
            << QStringList{QStringLiteral("change 1-1"), QStringLiteral("remove 5-5"), QStringLiteral("change 7-7")};
        QList<WorkCardData> swapped = page;
        // No move is expected. From the first row that differs, 2, through the last, 11, the rows
        // are removed and inserted again, even though w4 to w11 kept their places.
        swapped.swapItemsAt(2, 3);
        QTest::newRow("another order replaces the rest")
            << page << swapped << QStringList{QStringLiteral("remove 2-11"), QStringLiteral("insert 2-11")};
    }
    void theModelSignalsOnlyWhatChanged() {
        QFETCH(QList<WorkCardData>, before);
        QFETCH(QList<WorkCardData>, after);
        QFETCH(QStringList, expected);
        WorkCardListModel model;
        // Attached while the model is still empty, so it checks the first fill as well as the
        // change, and reports a broken model rule as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        // Starts listening after the first fill; otherwise its insertion would be part of what is
        // compared.
        ModelSignals signalsSeen(model);
        model.setRows(rowsOf(after));
        QCOMPARE(signalsSeen.seen, expected);
        // Right signals do not prove right contents, so the rows are compared as well, and then
        // the key and the title as a view would ask for them.
        QCOMPARE(model.rows(), rowsOf(after));
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.data(model.index(row), WorkCardListModel::KeyRole).toString(),
                     QStringLiteral("shared-work-list-") + after[row].id);
            QCOMPARE(model.data(model.index(row)).toString(), after[row].title);
        }
    }

    // What each look of tile offers to press, in focus order, and what a
    // screen reader hears of each.
    void theTilesAreasFollowTheirLook_data() {
        QTest::addColumn<bool>("community");
        QTest::addColumn<bool>("withActions");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("cardEnabled");
        const QString card = QStringLiteral("shared-work-list-w1");
        // The card comes first and its inner buttons follow. Its label joins title, author and
        // trailing text, while a button's label speaks for itself.
        QTest::newRow("community with every action")
            << true << true
            << QStringList{card, card + "/author", card + "/collect", card + "/follow"}
            << QStringList{QStringLiteral("渡口的雨 第1部, 写作者 1, 1 view"), QStringLiteral("写作者 1"),
                           QStringLiteral("Add to favourites"), QStringLiteral("Follow author")}
            << true;
        // Without callbacks the inner buttons vanish, but the card stays as a disabled area so
        // that a screen reader can still read it.
        QTest::newRow("community without actions") << true << false << QStringList{card}
                                                   << QStringList{QStringLiteral("渡口的雨 第1部, 写作者 1, 1 view")}
                                                   << false;
        // A library tile has no inner buttons even when all callbacks are set. Its label leaves
        // out the author and takes the chapter count, 1, instead of the trailing text.
        QTest::newRow("library") << false << true << QStringList{card}
                                 << QStringList{QStringLiteral("渡口的雨 第1部, 1 chapter")} << true;
    }
    void theTilesAreasFollowTheirLook() {
        QFETCH(bool, community);
        QFETCH(bool, withActions);
        QFETCH(QStringList, areas);
        QFETCH(QStringList, labels);
        QFETCH(bool, cardEnabled);
        // The labels are compared as English text, so the language is fixed before the list is
        // made.
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        options.communityStyle = community;
        // The blanks around the text are there to be trimmed: the label must end in "1 view".
        options.trailingTextBuilder = [](const WorkCardData&) { return std::optional<QString>(QStringLiteral(" 1 view ")); };
        if (withActions) {
            const auto ignore = [](const WorkCardData&) {};
            options.onTap = ignore;
            options.onAuthorTap = ignore;
            options.onToggleCollect = ignore;
            options.onToggleFollow = ignore;
        }
        PaintedWorkCardList list(options);
        list.setItems({work(1)});
        HitAreaListView* view = list.view();
        QCOMPARE(view->areaNames(), areas);
        QStringList heard;
        for (const QString& area : areas) heard << view->buttonLabel(area);
        QCOMPARE(heard, labels);
        QCOMPARE(view->isAreaEnabled(areas.first()), cardEnabled);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QVERIFY(accessible != nullptr);
        // The accessible tree must have one child for each area. The child's name is the area's
        // key and its description is the spoken label.
        QCOMPARE(accessible->childCount(), int(areas.size()));
        QCOMPARE(accessible->child(0)->text(QAccessible::Name), areas.first());
        QCOMPARE(accessible->child(0)->text(QAccessible::Description), labels.first());
    }

    // The list is as tall as its tiles; a further page makes it taller by its
    // own tiles only, and the page around it scrolls.
    void aFurtherPageGrowsTheListByItsTiles() {
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        options.communityStyle = true;
        options.onToggleCollect = [](const WorkCardData&) {};
        QScrollArea page;
        page.setWidgetResizable(true);
        // The scroll area takes ownership of the list with setWidget, so nothing here deletes it.
        auto* list = new SharedWorkCardList(options);
        page.setWidget(list);
        page.resize(420, 600);
        list->setItems(works(0, 600));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        HitAreaListView* view = list->paintedList()->view();
        // The distance between two tops is the tile together with the gap below it. The last tile
        // has no gap to show, hence the 12 taken off the whole height: at a distance of 150, 600
        // tiles would take 89988.
        const int tile = view->visualRect(view->model()->index(1, 0)).top() -
                         view->visualRect(view->model()->index(0, 0)).top();
        QVERIFY(tile > 0);
        QTRY_COMPARE(view->height(), 600 * tile - 12);
        ModelSignals signalsSeen(*list->paintedList()->model());
        list->setItems(works(0, 612));
        QCOMPARE(signalsSeen.seen, QStringList{QStringLiteral("insert 600-611")});
        // Compared without waiting: the list must already have its new height when setItems
        // returns. The scroll bar below is waited for, since the page around the list is laid out
        // later.
        QCOMPARE(view->height(), 612 * tile - 12);
        QTRY_VERIFY(page.verticalScrollBar()->maximum() >= 612 * tile - 12 - page.viewport()->height());
        // Row 611 is the last one and starts below 611 tiles with their gaps.
        QCOMPARE(view->visualRect(view->model()->index(611, 0)).top(), 611 * tile);
    }

    // A library tile's summary wraps at the list's width, and the tile takes
    // the height of its lines, so the chapter tag stays below them.
    void aLibraryTileTakesTheHeightOfItsWrappedSummary() {
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        SharedWorkCardList list(options);
        // The first record has a summary long enough to wrap in a narrow list; the second keeps
        // the short one as a measure.
        WorkCardData long_ = work(0);
        long_.summary = QStringLiteral("江湖夜雨十年灯，一座渡口和几代摆渡人的故事，从上游的雪山一直讲到入海的河口。");
        list.setItems({long_, work(1)});
        // A large interface font: then the texts, not the cover, set the height.
        QFont large = list.font();
        large.setPixelSize(20);
        list.setFont(large);
        HitAreaListView* view = list.paintedList()->view();
        // Asks the view anew on each call, because the heights change with width and data in the
        // steps below.
        const auto tileHeight = [view](int row) { return view->visualRect(view->model()->index(row, 0)).height(); };
        list.resize(1200, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTRY_COMPARE(view->width(), 1200);
        const int wide = tileHeight(0);
        // At 1200 wide the long summary takes no more room than the short one, so both tiles are
        // equally high. This height is the base for the comparisons after the list is narrowed.
        QCOMPARE(wide, tileHeight(1));
        list.resize(260, 400);
        // At 260 wide the long summary wraps and its tile grows. The short one must keep its old
        // height, which shows that rows are measured one by one.
        QTRY_VERIFY(tileHeight(0) > wide);
        QCOMPARE(tileHeight(1), wide);
        // The height of a row includes the gap of 12 below it, so the sum of both is 12 more than
        // the view needs.
        QCOMPARE(view->height(), tileHeight(0) + tileHeight(1) - 12);
        // A record that changes its summary changes its tile's height in place.
        WorkCardData grown = work(1);
        // The record keeps its id w1 and gets the long summary, so its row must be measured again
        // and end up as high as the first.
        grown.summary = long_.summary;
        list.setItems({long_, grown});
        QTRY_COMPARE(tileHeight(1), tileHeight(0));
        QCOMPARE(view->height(), 2 * tileHeight(0) - 12);
    }

    // A click, a right click, the keyboard and the pointer reach the card's
    // record through its areas; nothing else is a widget.
    void theTilesAnswerPointerAndKeys() {
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        options.communityStyle = true;
        // The callbacks write to this one list, so its order shows which card answered which
        // input. It is declared before the list widget and so outlives the callbacks.
        QStringList heard;
        options.onTap = [&heard](const WorkCardData& data) { heard << "open " + data.id; };
        options.onLongPress = [&heard](const WorkCardData& data) { heard << "hold " + data.id; };
        options.onToggleCollect = [&heard](const WorkCardData& data) { heard << "collect " + data.id; };
        options.onToggleFollow = [&heard](const WorkCardData& data) { heard << "follow " + data.id; };
        options.onAuthorTap = [&heard](const WorkCardData& data) { heard << "author " + data.id; };
        SharedWorkCardList list(options);
        list.resize(420, 400);
        list.setItems(works(0, 3));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks further down
        // could fail.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        HitAreaListView* view = list.paintedList()->view();
        QCOMPARE(list.findChildren<QLabel*>().size(), 0);
        // Looks the area up at the time of the click, in viewport coordinates, which is where the
        // mouse events are sent.
        const auto centre = [view](const QString& area) { return view->areaRect(area).center(); };
        const QString second = QStringLiteral("shared-work-list-w1");

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(second + "/collect"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(second + "/author"));
        // The card's area also surrounds its inner buttons, so this click goes to a spot 30 right
        // and 80 down from its corner, where the card itself answers.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect(second).topLeft() + QPoint(30, 80));
        // QTest's mouse click sends just a press and a release, so the context menu event is made
        // by hand. It carries the local and the global position of the same point.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, centre(second), view->viewport()->mapToGlobal(centre(second)));
        QApplication::sendEvent(view->viewport(), &rightClick);
        // One entry for each input: a press on an inner button must not open the card as well, and
        // the right click runs the long press callback.
        QCOMPARE(heard, (QStringList{"collect w1", "author w1", "open w1", "hold w1"}));

        QTest::mouseMove(view->viewport(), centre(second + "/follow"));
        QTRY_COMPARE(view->hoveredAreaName(), second + "/follow");
        // The focus on the follow button just clicked; Tab walks on to the next card.
        heard.clear();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(second + "/follow"));
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(view->focusedAreaName(), second + "/follow");
        // Follow is the last area of w1, so the next stop is the card of w2, not another button of
        // the same tile.
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->focusedAreaName(), QStringLiteral("shared-work-list-w2"));
        QTest::keyClick(view, Qt::Key_Return);
        // Return acts on the area that has the focus, so it opens w2 although the last click was
        // on w1.
        QCOMPARE(heard, (QStringList{"follow w1", "open w2"}));
    }

    // What each look of grid card offers to press, in focus order, and what
    // a screen reader hears of each.
    void theGridCardsAreasFollowTheirLook_data() {
        QTest::addColumn<bool>("community");
        QTest::addColumn<int>("caption");
        QTest::addColumn<bool>("withActions");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("labels");
        // The grid's keys have their own prefix, so its areas are named differently from those of
        // the list look.
        const QString card = QStringLiteral("shared-work-grid-w1");
        // The one line caption speaks the plain author name. The titled caption uses the subtitle
        // instead, with its leading blank trimmed, both in the card's label and in the author's
        // own.
        QTest::newRow("community, one line")
            << true << int(WorkCardGridCaption::Compact) << true << QStringList{card, card + "/author"}
            << QStringList{QStringLiteral("渡口的雨 第1部, 写作者 1, 1 view"), QStringLiteral("写作者 1")};
        QTest::newRow("community, titled")
            << true << int(WorkCardGridCaption::Titled) << true << QStringList{card, card + "/author"}
            << QStringList{QStringLiteral("渡口的雨 第1部, by 写作者 1, 1 view"), QStringLiteral("by 写作者 1")};
        QTest::newRow("community, titled, no actions")
            << true << int(WorkCardGridCaption::Titled) << false << QStringList{card}
            << QStringList{QStringLiteral("渡口的雨 第1部, by 写作者 1, 1 view")};
        // A library card has no author area even with callbacks set, and its label is the title
        // and the meta text.
        QTest::newRow("library, one line") << false << int(WorkCardGridCaption::Compact) << true << QStringList{card}
                                           << QStringList{QStringLiteral("渡口的雨 第1部, 1 view")};
    }
    void theGridCardsAreasFollowTheirLook() {
        QFETCH(bool, community);
        QFETCH(int, caption);
        QFETCH(bool, withActions);
        QFETCH(QStringList, areas);
        QFETCH(QStringList, labels);
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::Grid;
        options.communityStyle = community;
        // The caption travels through the test data as an int and becomes the enum again here.
        options.caption = static_cast<WorkCardGridCaption>(caption);
        options.metaTextBuilder = [](const WorkCardData&) { return std::optional<QString>(QStringLiteral("1 view")); };
        options.subtitleBuilder = [](const WorkCardData& data) {
            // Reads the author without asking whether there is one, which holds because work()
            // sets it for every record.
            return std::optional<QString>(QStringLiteral(" by ") + *data.authorName);
        };
        if (withActions) {
            const auto ignore = [](const WorkCardData&) {};
            options.onTap = ignore;
            options.onAuthorTap = ignore;
        }
        PaintedWorkCardList list(options);
        // Where the author's text lies depends on the width of the cells, so the list gets a size
        // and is shown before its areas are read.
        list.resize(420, 600);
        list.setItems({work(1)});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HitAreaListView* view = list.view();
        QVERIFY(view->isGrid());
        QTRY_COMPARE(view->areaNames(), areas);
        QStringList heard;
        for (const QString& area : areas) heard << view->buttonLabel(area);
        QCOMPARE(heard, labels);
        // With no callbacks the card is still an area, but a disabled one.
        QCOMPARE(view->isAreaEnabled(areas.first()), withActions);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->childCount(), int(areas.size()));
        // The author's text lies inside its card, under the cover.
        if (areas.size() > 1) {
            const QRect cardArea = view->areaRect(areas[0]);
            const QRect author = view->areaRect(areas[1]);
            QVERIFY(cardArea.contains(author));
            // The author must start more than four thirds of the card's width below its top, which
            // is past the cover: for a card 150 wide, more than 200 down.
            QVERIFY(author.top() > cardArea.top() + cardArea.width() * 4 / 3);
        }
    }

    // The grid is as tall as its lines of cards; a further page inserts its
    // own rows and takes the next cells, and the cards are placed where the
    // grid's arithmetic puts them.
    void aFurtherPageGrowsTheGridByItsRows() {
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::Grid;
        options.caption = WorkCardGridCaption::Titled;
        options.gridColumns = 3;
        options.communityStyle = true;
        QScrollArea page;
        page.setWidgetResizable(true);
        // Owned by the scroll area from setWidget on, like the list in the test of the single
        // column.
        auto* list = new SharedWorkCardList(options);
        page.setWidget(list);
        page.resize(420, 600);
        list->setItems(works(0, 20));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        PaintedWorkCardList* painted = list->paintedList();
        QVERIFY(painted != nullptr);
        QAbstractItemModelTester tester(painted->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        HitAreaListView* view = painted->view();
        // Works the grid out from the viewport's present width on each call, so a width that
        // changes during layout does not leave the expected values behind. The 3 must match
        // gridColumns above.
        const auto metrics = [view] {
            return workCardGridMetrics(view->viewport()->width(), 0, true, 3, WorkCardGridCaption::Titled);
        };
        // Twenty cards in three columns need seven lines, and 26 need nine. The arithmetic gives
        // fractions, so the height is rounded up and the last line is not cut.
        QTRY_COMPARE(view->height(), int(std::ceil(metrics().heightFor(20))));
        ModelSignals signalsSeen(*painted->model());
        list->setItems(works(0, 26));
        // The last line held two of three cards, yet filling its free cell must not touch the old
        // rows: one insertion is all the model may report.
        QCOMPARE(signalsSeen.seen, QStringList{QStringLiteral("insert 20-25")});
        QTRY_COMPARE(view->height(), int(std::ceil(metrics().heightFor(26))));
        // Row 0 is the first card, 4 lies beyond the first line of three, and 25 is the last one
        // inserted.
        for (const int row : {0, 4, 25}) {
            QCOMPARE(view->visualRect(painted->model()->index(row, 0)), metrics().cell(row).toRect());
        }
        QTRY_VERIFY(page.verticalScrollBar()->maximum() >= view->height() - page.viewport()->height());
    }

    // A page grabbed as it stands, never shown, lays its grid out at the
    // page's width: the cards are whole, not cut to a first guess.
    void aGridGrabbedUnshownIsAsTallAsItsCards() {
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::Grid;
        options.caption = WorkCardGridCaption::Compact;
        options.communityStyle = true;
        // The author's area exists only when there is a callback for it, and the last check of
        // this test needs that area.
        options.onAuthorTap = [](const WorkCardData&) {};
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        // Without margins the grid gets the page's full 900, the width used for the expected
        // metrics.
        column->setContentsMargins(0, 0, 0, 0);
        auto* list = new SharedWorkCardList(options);
        column->addWidget(list);
        // The stretch takes up the rest of the 1400, so the list's height comes from its cards and
        // not from the page.
        column->addStretch(1);
        page.resize(900, 1400);
        list->setItems(works(0, 5));
        // Grabbing a hidden page makes Qt lay it out first. No event loop runs in between, so the
        // checks that follow compare at once and do not wait.
        const QImage shot = page.grab().toImage();
        QVERIFY(!shot.isNull());
        HitAreaListView* view = list->paintedList()->view();
        // No column count is set in the options, so two columns are expected; five cards then take
        // three lines.
        const CardGridMetrics metrics = workCardGridMetrics(900, 0, true, 2, WorkCardGridCaption::Compact);
        QCOMPARE(view->height(), int(std::ceil(metrics.heightFor(5))));
        QCOMPARE(view->visualRect(view->model()->index(4, 0)), metrics.cell(4).toRect());
        // The caption under a cover of the grid's own height.
        QCOMPARE(view->areaRect(QStringLiteral("shared-work-grid-w4/author")).top(),
                 metrics.cell(4).toRect().top() + qRound(metrics.coverHeight) + 6);
    }

    // The community carousel shows one bordered tile a page, 146 tall and 4
    // in from the page's sides; Tab onto the next card turns to its page,
    // where a click opens it.
    void theCarouselShowsOneTileAPage() {
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::Swiper;
        options.communityStyle = true;
        QStringList opened;
        options.onTap = [&opened](const WorkCardData& data) { opened << data.id; };
        SharedWorkCardList list(options);
        list.resize(420, 300);
        list.setItems(works(0, 3));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        PaintedWorkCardList* swiper = list.paintedList();
        QVERIFY(swiper != nullptr);
        QCOMPARE(swiper->objectName(), QStringLiteral("shared-work-swiper"));
        // The list was made 300 high, but the carousel keeps the height of its tile.
        QCOMPARE(swiper->height(), 146);
        HitAreaListView* view = swiper->view();
        // 4 on either side of 412 fills the page's 420. The second tile is one page further on, at
        // 420 + 4 = 424.
        QTRY_COMPARE(view->areaRect(QStringLiteral("shared-work-list-w0")), QRect(4, 0, 412, 146));
        QCOMPARE(view->areaRect(QStringLiteral("shared-work-list-w1")).x(), 424);
        view->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(view->focusedAreaName(), QStringLiteral("shared-work-list-w0"));
        // With only onTap set a card has a single area, so one Tab leads to the next card.
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->focusedAreaName(), QStringLiteral("shared-work-list-w1"));
        // Checked without waiting: the page must have turned by the time the key press returns,
        // which brings w1 from 424 to 4.
        QCOMPARE(view->areaRect(QStringLiteral("shared-work-list-w1")).x(), 4);
        // Before the turn this point lay on w0, so opening w1 shows that the click follows the
        // page on view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
        QCOMPARE(opened, QStringList{"w1"});
        // A shorter list keeps a page to show.
        list.setItems(works(0, 1));
        // The second page went away with w1, so the view must fall back to the first instead of
        // staying on a page without a tile.
        QCOMPARE(view->areaRect(QStringLiteral("shared-work-list-w0")).x(), 4);
    }

    // A cover at an address draws blank until its picture comes, then the
    // picture; a cover whose picture fails becomes the text cover.
    // A picture far larger than the cover is kept cropped and scaled to
    // what the box shows: its middle still fills the box to the edges.
    void coversComeInLater_data() {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QSize>("size");
        QTest::newRow("a picture") << true << QSize(30, 40);
        QTest::newRow("a tall picture, far larger") << true << QSize(600, 3000);
        QTest::newRow("a wide picture, far larger") << true << QSize(3000, 600);
        // An unset QSize is -1 by -1, so this row writes cover--1x-1.png and meets none of the
        // pictures' files.
        QTest::newRow("not a picture") << false << QSize();
    }
    void coversComeInLater() {
        QFETCH(bool, picture);
        QFETCH(QSize, size);
        // The size is part of the name, so the rows, which share one folder and one loader, do not
        // overwrite each other's file.
        const QString address = folder_.filePath(QStringLiteral("cover-%1x%2.png").arg(size.width()).arg(size.height()));
        if (picture) {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::red);
            // Only the middle a cover crops to is the cover's colour.
            const QSize middle = size.height() > size.width() ? QSize(size.width(), size.width() * 3 / 2)
                                                              : QSize(size.height() * 4 / 5, size.height());
            // Paints the part that should survive the crop. For 600 by 3000 it is 600 by 900
            // starting at 0, 1050; for 3000 by 600 it is 480 by 600 starting at 1260, 0. Red
            // showing at a tested point means the crop is off centre or too wide.
            QPainter paint(&image);
            paint.fillRect(QRect(QPoint((size.width() - middle.width()) / 2, (size.height() - middle.height()) / 2), middle),
                           Qt::darkCyan);
            // The painter must let go of the image before it is filled or saved.
            paint.end();
            // The small picture is one colour all over, so it tests that a cover arrives and not
            // how it is cropped.
            if (size.width() < 100) image.fill(Qt::darkCyan);
            QVERIFY(image.save(address));
        } else {
            QFile file(address);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file exists and can be read, but it cannot be decoded as an image, so the
            // failure comes from its contents.
            file.write("not a picture");
        }
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        options.communityStyle = true;
        options.imageLoader = loader_.get();
        SharedWorkCardList list(options);
        list.resize(420, 300);
        WorkCardData card = work(0);
        card.coverUrl = address;
        list.setItems({card, work(1)});
        WorkCoverPictures* covers = list.paintedList()->covers();
        // Three states are told apart: while loading, a cover is neither picture nor text, whereas
        // a record without an address has its text cover at once.
        QVERIFY(!covers->showsPicture(card));
        QVERIFY(!covers->showsTextCover(card));
        QVERIFY(covers->showsTextCover(work(1)));
        // Listens before the list is shown, so that a cover arriving quickly is not missed.
        QSignalSpy changed(list.paintedList()->model(), &QAbstractItemModel::dataChanged);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Success and failure must both repaint the tile, with a single change for row 0; the
        // neighbour without an address has nothing to redraw.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(covers->showsPicture(card), picture);
        QCOMPARE(covers->showsTextCover(card), !picture);
        // The cover begins 12 in and 12 down from the tile's corner. Only this corner of the
        // rectangle is used below.
        const QRect cover = list.paintedList()->view()->visualRect(list.paintedList()->model()->index(0)).adjusted(12, 12, 0, 0);
        const QImage drawn = list.paintedList()->view()->viewport()->grab().toImage();
        // The points run from close to the cover's corner to far across it, so a picture that
        // leaves the edges unfilled or shows red there is caught. For the failed picture none of
        // them may have the picture's colour.
        for (const QPoint at : {QPoint(24, 34), QPoint(3, 3), QPoint(45, 65)}) {
            QCOMPARE(drawn.pixelColor(cover.topLeft() + at) == QColor(Qt::darkCyan), picture);
        }
    }

private:
    QTemporaryDir folder_;
    QNetworkAccessManager network_;
    // Declared last and so destroyed first, while the network manager it was given still exists.
    std::unique_ptr<quillory::images::ImageLoader> loader_;
};

}  // namespace painted_work_card_list_test

using painted_work_card_list_test::PaintedWorkCardListTest;
// The class is brought out of its namespace just above, so the macro can be given its bare name.
QUILLORY_TEST_CLASS(PaintedWorkCardListTest)
#include "painted_work_card_list_test.moc"
