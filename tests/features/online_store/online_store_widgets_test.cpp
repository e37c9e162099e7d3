#include "test_registry.h"

#include "features/online_store/presentation/online_store_state_panel.h"
#include "features/online_store/presentation/online_store_work_list.h"
#include "l10n/localized_text.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace quillory;
using namespace quillory::online_store;

namespace online_store_widgets_test {

OnlineStoreWorkItem listedWork(const QString& id) {
    OnlineStoreWorkItem item;
    item.id = id;
    item.storeItemId = QStringLiteral("s-") + id;
    item.title = QStringLiteral("Work ") + id;
    item.authorName = QStringLiteral("Ann");
    item.viewCount = id.size() * 10;
    return item;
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
        inputs.onOpen = [&](const OnlineStoreWorkItem& item) { opened.append(item.id); };
        inputs.onToggleFavorite = [&](const OnlineStoreWorkItem& item) { favourites.append(item.id); };
        inputs.onOpenAuthor = [](const OnlineStoreWorkItem&) {};
        OnlineStoreWorkList list(inputs);
        list.resize(480, 400);
        list.show();
        const QList<QToolButton*> collect = list.findChildren<QToolButton*>(QStringLiteral("collectButton"));
        QCOMPARE(collect.size(), 2);
        collect[1]->click();
        QCOMPARE(favourites, QStringList{QStringLiteral("bb")});
        QVERIFY(list.findChildren<QToolButton*>(QStringLiteral("followButton")).isEmpty());
        QStringList labels;
        for (QLabel* label : list.findChildren<QLabel*>(QStringLiteral("trailingText"))) labels.append(label->text());
        QCOMPARE(labels, (QStringList{QStringLiteral("10 views"), QStringLiteral("20 views")}));
    }

    void followButtonsOnlyWithTheirAction() {
        OnlineStoreWorkListInputs inputs;
        inputs.items = {listedWork(QStringLiteral("a"))};
        inputs.onToggleFavorite = [](const OnlineStoreWorkItem&) {};
        inputs.onToggleAuthorFollow = [](const OnlineStoreWorkItem&) {};
        OnlineStoreWorkList list(inputs);
        QCOMPARE(list.findChildren<QToolButton*>(QStringLiteral("followButton")).size(), 1);
    }

    void anAppendedPageKeepsTheListedTiles() {
        QStringList opened;
        OnlineStoreWorkListInputs inputs;
        inputs.items = {listedWork(QStringLiteral("a"))};
        inputs.onOpen = [&](const OnlineStoreWorkItem& item) { opened.append(item.id); };
        inputs.onToggleFavorite = [&](const OnlineStoreWorkItem& item) { opened.append(u'*' + item.id); };
        OnlineStoreWorkList list(inputs);
        list.resize(480, 400);
        list.show();
        QToolButton* first = list.findChild<QToolButton*>(QStringLiteral("collectButton"));
        list.appendItems({listedWork(QStringLiteral("bb")), listedWork(QStringLiteral("ccc"))});
        const QList<QToolButton*> collect = list.findChildren<QToolButton*>(QStringLiteral("collectButton"));
        QCOMPARE(collect.size(), 3);
        QVERIFY(collect.contains(first));
        collect.last()->click();
        first->click();
        QCOMPARE(opened, (QStringList{QStringLiteral("*ccc"), QStringLiteral("*a")}));
        list.setItems({listedWork(QStringLiteral("ccc"))});
        QCOMPARE(list.items().size(), 1);
        QCOMPARE(list.findChildren<QToolButton*>(QStringLiteral("collectButton")).size(), 1);
    }

    // The screen hands the whole list again after each change: the tiles of
    // unchanged works stay, a changed work's tile shows its change.
    void setItemsKeepsOnlyTheUnchangedTiles_data() {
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
        QPointer<QToolButton> first = list.findChild<QToolButton*>(QStringLiteral("collectButton"));
        QVERIFY(first != nullptr);
        QList<OnlineStoreWorkItem> next = inputs.items;
        next[0].isCollected = collectFirst;
        next.append({listedWork(QStringLiteral("ccc")), listedWork(QStringLiteral("dddd"))});
        next = next.mid(0, count);
        list.setItems(next);
        QCOMPARE(list.items(), next);
        const QList<QToolButton*> collect = list.findChildren<QToolButton*>(QStringLiteral("collectButton"));
        QCOMPARE(collect.size(), count);
        QCOMPARE(!first.isNull(), firstKept);
        const bool shownCollected = std::any_of(collect.cbegin(), collect.cend(), [](const QToolButton* button) {
            return button->toolTip() == l10n::textOf(QStringLiteral("readerRemoveFavorite"));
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
        OnlineStoreStatePanel panel(QStringLiteral("Could not load"), QStringLiteral("Try again later."),
                                    label ? std::optional<QString>(QStringLiteral("Retry")) : std::nullopt,
                                    action ? std::function<void()>([&runs] { ++runs; }) : nullptr);
        QLabel* title = panel.findChild<QLabel*>(QStringLiteral("stateTitle"));
        QVERIFY(title->font().bold());
        QPushButton* button = panel.findChild<QPushButton*>(QStringLiteral("stateAction"));
        QCOMPARE(button != nullptr, label && action);
        if (button != nullptr) {
            button->click();
            QCOMPARE(runs, 1);
        }
    }
};

QUILLORY_TEST_CLASS(OnlineStoreWidgetsTest)
#include "online_store_widgets_test.moc"
