/*
 * Qt Test cases for the store's work list and its state panel, run against the real widgets. The
 * list tests build works with listedWork, hand them over with callbacks in an inputs struct, then
 * look through the card view inside the list: its named hit areas show which buttons exist,
 * pressArea stands in for a click, and the model's signals tell which rows an update touched. The
 * panel test looks up child widgets by object name instead. Each test builds its own widget, so no
 * state passes between them.
 */
#include "test_registry.h"

#include "features/online_store/presentation/online_store_state_panel.h"
#include "features/online_store/presentation/online_store_work_list.h"
#include "l10n/localized_text.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/controls/hit_area_list_view.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace quillory;
using namespace quillory::online_store;

namespace online_store_widgets_test {

// The view count is ten times the id's length, so ids of different lengths give tiles that can be
// told apart: "a" has 10 views and store id "s-a", "bb" has 20 views and "s-bb". Ids of equal
// length would share a count.
OnlineStoreWorkItem listedWork(const QString& id) {
    OnlineStoreWorkItem item;
    item.id = id;
    item.storeItemId = QStringLiteral("s-") + id;
    item.title = QStringLiteral("Work ") + id;
    item.authorName = QStringLiteral("Ann");
    item.viewCount = id.size() * 10;
    return item;
}

// findChild searches all descendants by type and returns null if there is none. The callers use
// the result unchecked, so they rely on the list having created its card view in its constructor.
controls::HitAreaListView* cardView(const QWidget& list) { return list.findChild<controls::HitAreaListView*>(); }

// The list's hit areas whose names end so, e.g. "/collect".
QStringList areasEnding(const QWidget& list, const QString& end) {
    QStringList names = cardView(list)->areaNames();
    // Filtering keeps the order of areaNames(), which is why the tests can index the result by
    // tile: with works "a" and "bb", entry 1 of "/collect" belongs to "bb".
    names.removeIf([&end](const QString& name) { return !name.endsWith(end); });
    return names;
}

}  // namespace online_store_widgets_test

using namespace online_store_widgets_test;

class OnlineStoreWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aTileReportsItsOwnWork() {
        QStringList opened;
        QStringList favourites;
        OnlineStoreWorkListInputs inputs;
        inputs.items = {listedWork(QStringLiteral("a")), listedWork(QStringLiteral("bb"))};
        inputs.labelOf = [](const OnlineStoreWorkItem& item) { return QStringLiteral("%1 views").arg(item.viewCount); };
        // The callbacks capture local lists by reference, so those lists are declared before the
        // widget and outlive it.
        inputs.onOpen = [&](const OnlineStoreWorkItem& item) { opened.append(item.id); };
        inputs.onToggleFavorite = [&](const OnlineStoreWorkItem& item) { favourites.append(item.id); };
        inputs.onOpenAuthor = [](const OnlineStoreWorkItem&) {};
        OnlineStoreWorkList list(inputs);
        list.resize(480, 400);
        list.show();
        const QStringList collect = areasEnding(list, QStringLiteral("/collect"));
        QCOMPARE(collect.size(), 2);
        QVERIFY(cardView(list)->pressArea(collect[1]));
        QCOMPARE(favourites, QStringList{QStringLiteral("bb")});
        // Opening an author is set but following one is not, and the first alone must not bring up
        // a follow button.
        QVERIFY(areasEnding(list, QStringLiteral("/follow")).isEmpty());
        QStringList labels;
        // The static_cast is unchecked: it holds only while the view's model is the
        // WorkCardListModel itself, not a proxy wrapped around it.
        const auto* model = static_cast<const cards::WorkCardListModel*>(cardView(list)->model());
        for (const cards::WorkCardRow& row : model->rows()) labels.append(row.trailingText);
        QCOMPARE(labels, (QStringList{QStringLiteral("10 views"), QStringLiteral("20 views")}));
    }

    void followButtonsOnlyWithTheirAction() {
        OnlineStoreWorkListInputs inputs;
        inputs.items = {listedWork(QStringLiteral("a"))};
        inputs.onToggleFavorite = [](const OnlineStoreWorkItem&) {};
        inputs.onToggleAuthorFollow = [](const OnlineStoreWorkItem&) {};
        OnlineStoreWorkList list(inputs);
        // The list is never shown here, so areaNames() has to answer before the widget becomes
        // visible.
        QCOMPARE(areasEnding(list, QStringLiteral("/follow")).size(), 1);
    }

    void anAppendedPageKeepsTheListedTiles() {
        QStringList opened;
        OnlineStoreWorkListInputs inputs;
        inputs.items = {listedWork(QStringLiteral("a"))};
        inputs.onOpen = [&](const OnlineStoreWorkItem& item) { opened.append(item.id); };
        // Both callbacks write to one list, and the star marks a favourite toggle. A press that
        // opened the work instead would leave "ccc" rather than "*ccc".
        inputs.onToggleFavorite = [&](const OnlineStoreWorkItem& item) { opened.append(u'*' + item.id); };
        OnlineStoreWorkList list(inputs);
        list.resize(480, 400);
        list.show();
        // The spies start after construction, so filling in the first work is not counted, only
        // what appendItems does.
        QSignalSpy reset(cardView(list)->model(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(cardView(list)->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(cardView(list)->model(), &QAbstractItemModel::rowsInserted);
        list.appendItems({listedWork(QStringLiteral("bb")), listedWork(QStringLiteral("ccc"))});
        const QStringList collect = areasEnding(list, QStringLiteral("/collect"));
        QCOMPARE(collect.size(), 3);
        // Only the page's own tiles came: the listed one was neither reset nor changed.
        QCOMPARE(reset.count() + changed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        // Argument 1 of rowsInserted is the first new row. One work was listed at row 0, so the
        // two appended ones must begin at row 1, in a single insertion.
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        // Pressing the last area before the first shows that new and old tiles both still reach
        // the callback with their own work.
        QVERIFY(cardView(list)->pressArea(collect.last()));
        QVERIFY(cardView(list)->pressArea(collect.first()));
        QCOMPARE(opened, (QStringList{QStringLiteral("*ccc"), QStringLiteral("*a")}));
        list.setItems({listedWork(QStringLiteral("ccc"))});
        QCOMPARE(list.items().size(), 1);
        QCOMPARE(areasEnding(list, QStringLiteral("/collect")).size(), 1);
    }

    // The screen hands the whole list again after each change: the tiles of
    // unchanged works stay, a changed work's tile shows its change.
    void setItemsKeepsOnlyTheUnchangedTiles_data() {
        // Qt Test pairs this slot with the test of the same name without "_data" and runs that
        // test once per row. Column names and types must match its QFETCH lines.
        QTest::addColumn<bool>("collectFirst");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("firstKept");
        QTest::newRow("further page") << false << 4 << true;
        QTest::newRow("first work favourited") << true << 2 << false;
        QTest::newRow("favourited and more") << true << 4 << false;
        QTest::newRow("shorter") << false << 1 << true;
    }

    void setItemsKeepsOnlyTheUnchangedTiles() {
        QFETCH(bool, collectFirst);
        QFETCH(int, count);
        QFETCH(bool, firstKept);
        OnlineStoreWorkListInputs inputs;
        inputs.items = {listedWork(QStringLiteral("a")), listedWork(QStringLiteral("bb"))};
        inputs.onToggleFavorite = [](const OnlineStoreWorkItem&) {};
        OnlineStoreWorkList list(inputs);
        list.resize(480, 400);
        list.show();
        // The first tile is kept while no signal touches its row.
        bool firstTouched = false;
        QAbstractItemModel* model = cardView(list)->model();
        // Checking the top row is enough, since a changed range that includes row 0 has to start
        // there. For removals likewise: "shorter" drops row 1 only, so from is 1 and the first
        // tile counts as kept.
        connect(model, &QAbstractItemModel::dataChanged, &list,
                [&firstTouched](const QModelIndex& top) { firstTouched |= top.row() == 0; });
        connect(model, &QAbstractItemModel::rowsRemoved, &list,
                [&firstTouched](const QModelIndex&, int from) { firstTouched |= from == 0; });
        connect(model, &QAbstractItemModel::modelReset, &list, [&firstTouched] { firstTouched = true; });
        QList<OnlineStoreWorkItem> next = inputs.items;
        next[0].isCollected = collectFirst;
        // Four works are built and then cut to count: 4 keeps "a", "bb", "ccc" and "dddd", 2
        // leaves the original pair, 1 leaves only "a". Only the first work's collected flag can
        // differ from what is already listed.
        next.append({listedWork(QStringLiteral("ccc")), listedWork(QStringLiteral("dddd"))});
        next = next.mid(0, count);
        list.setItems(next);
        QCOMPARE(list.items(), next);
        const QStringList collect = areasEnding(list, QStringLiteral("/collect"));
        QCOMPARE(collect.size(), count);
        QCOMPARE(!firstTouched, firstKept);
        // Only the first work can be collected, so one button with the remove label is expected
        // when collectFirst is set, and none otherwise. The label is compared through l10n, so the
        // check doesn't depend on the wording.
        const bool shownCollected = std::any_of(collect.cbegin(), collect.cend(), [&list](const QString& area) {
            return cardView(list)->buttonLabel(area) == l10n::textOf(QStringLiteral("readerRemoveFavorite"));
        });
        QCOMPARE(shownCollected, collectFirst);
    }

    void thePanelShowsItsButtonOnlyWithLabelAndAction_data() {
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("action");
        QTest::newRow("both") << true << true;
        QTest::newRow("label only") << true << false;
        QTest::newRow("action only") << false << true;
    }
    void thePanelShowsItsButtonOnlyWithLabelAndAction() {
        QFETCH(bool, label);
        QFETCH(bool, action);
        int runs = 0;
        // In the second conditional nullptr converts to an empty std::function, which is how the
        // panel is told that there is no action.
        OnlineStoreStatePanel panel(QStringLiteral("Could not load"), QStringLiteral("Try again later."),
                                    label ? std::optional<QString>(QStringLiteral("Retry")) : std::nullopt,
                                    action ? std::function<void()>([&runs] { ++runs; }) : nullptr);
        QLabel* title = panel.findChild<QLabel*>(QStringLiteral("stateTitle"));
        QVERIFY(title->font().bold());
        QPushButton* button = panel.findChild<QPushButton*>(QStringLiteral("stateAction"));
        QCOMPARE(button != nullptr, label && action);
        // Two of the three rows expect no button, so the click is made only where one exists.
        // click() runs the action before returning, so runs can be read straight away.
        if (button != nullptr) {
            button->click();
            QCOMPARE(runs, 1);
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so moc's output is included at the end, where the
// class is already defined.
QUILLORY_TEST_CLASS(OnlineStoreWidgetsTest)
#include "online_store_widgets_test.moc"
