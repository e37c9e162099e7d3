#include "test_registry.h"

#include "shared/controls/hit_area_list_view.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

using quillory::controls::HitArea;
using quillory::controls::HitAreaDelegate;
using quillory::controls::HitAreaGrid;
using quillory::controls::HitAreaListView;

namespace hit_area_list_view_test {

constexpr int kRowHeight = 40;
constexpr int kRowGap = 8;

// Each row a card named after its text, with a 16 x 16 button in its top
// right corner; the second row's button is disabled.
class ButtonRowDelegate final : public HitAreaDelegate {
public:
    using HitAreaDelegate::HitAreaDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->fillRect(option.rect.adjusted(0, 0, 0, -gapBelow(option)), Qt::lightGray);
        painter->drawText(option.rect, index.data().toString());
    }
    // A list row as wide as the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        return {view != nullptr ? view->viewport()->width() : 100, kRowHeight + kRowGap};
    }
    QList<HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont&) const override {
        const QString name = index.data().toString();
        const QRect card = isGridRect(rect) ? rect : rect.adjusted(0, 0, 0, -kRowGap);
        return {{name, card, true, name + " card"},
                {name + "/button", QRect(card.right() - 15, card.top(), 16, 16), index.row() != 1, name + " button"}};
    }

private:
    // A list row carries its gap below; a grid cell does not.
    static bool isGridRect(const QRect& rect) { return rect.height() == kRowHeight; }
    static int gapBelow(const QStyleOptionViewItem& option) { return isGridRect(option.rect) ? 0 : kRowGap; }
};

// Three cells of 100.5 x 40 a line, 10 and 8 apart, centred in the width.
HitAreaGrid centredGrid(int width) {
    HitAreaGrid grid{.columns = 3, .cellWidth = 100.5, .cellHeight = kRowHeight, .columnGap = 10, .rowGap = kRowGap};
    grid.left = std::max(0.0, (width - (3 * grid.cellWidth + 2 * grid.columnGap)) / 2);
    return grid;
}

// The view at the top of a page, as a screen's body holds it.
void pageOf(QWidget& window, HitAreaListView* view) {
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    column->addStretch(1);
}

class HitAreaListViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Laid out as a list or as a grid, the rows keep their areas, focus
    // order, pointer and keys, and what screen readers hear.
    void theRowsAnswerInEitherLayout_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QRect>("fifthCard");
        QTest::addColumn<int>("height");
        QTest::newRow("list") << false << QRect(0, 4 * (kRowHeight + kRowGap), 400, kRowHeight)
                              << 5 * (kRowHeight + kRowGap) - kRowGap;
        // 400 wide: the three columns take 321.5, so the grid starts at 39.25.
        QTest::newRow("centred grid") << true << QRectF(39.25 + 110.5, kRowHeight + kRowGap, 100.5, kRowHeight).toRect()
                                      << 2 * kRowHeight + kRowGap;
    }
    void theRowsAnswerInEitherLayout() {
        QFETCH(bool, grid);
        QFETCH(QRect, fifthCard);
        QFETCH(int, height);
        QStringListModel model({"r0", "r1", "r2", "r3", "r4"});
        QWidget window;
        auto* view = new HitAreaListView(&model, new ButtonRowDelegate);
        if (grid) view->setGrid(centredGrid);
        view->fitRows(kRowGap);
        pageOf(window, view);
        window.resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(view->isGrid(), grid);

        QTRY_COMPARE(view->height(), height);
        QCOMPARE(view->areaRect("r4"), fifthCard);
        QCOMPARE(view->indexAt(fifthCard.center()).row(), 4);
        QCOMPARE(view->indexAt(fifthCard.topLeft()).row(), 4);
        QCOMPARE(view->areaNames(), (QStringList{"r0", "r0/button", "r1", "r1/button", "r2", "r2/button", "r3",
                                                 "r3/button", "r4", "r4/button"}));

        QSignalSpy pressed(view, &HitAreaListView::areaPressed);
        QSignalSpy held(view, &HitAreaListView::areaHeld);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fifthCard.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect("r4/button").center());
        // A disabled button leaves the press to nothing, not to the card under it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect("r1/button").center());
        QCOMPARE(pressed.size(), 2);
        QCOMPARE(view->focusedAreaName(), QStringLiteral("r4/button"));
        QCOMPARE(pressed.at(0), (QVariantList{4, "r4"}));
        QCOMPARE(pressed.at(1), (QVariantList{4, "r4/button"}));
        const QPoint third = view->areaRect("r2").center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, third, view->viewport()->mapToGlobal(third));
        QApplication::sendEvent(view->viewport(), &rightClick);
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.at(0), (QVariantList{2, "r2"}));

        QTest::mouseMove(view->viewport(), view->areaRect("r3/button").center());
        QTRY_COMPARE(view->hoveredAreaName(), QStringLiteral("r3/button"));
        QTest::mouseMove(view->viewport(), view->areaRect("r3").topLeft() + QPoint(2, 20));
        QTRY_COMPARE(view->hoveredAreaName(), QStringLiteral("r3"));

        // Tab walks the enabled areas in order, past the disabled button.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->clearFocus();
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QStringList walked{view->focusedAreaName()};
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(view, Qt::Key_Tab);
            walked << view->focusedAreaName();
        }
        QCOMPARE(walked, (QStringList{"r0", "r0/button", "r1", "r2"}));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(pressed.size(), 3);
        QCOMPARE(pressed.at(2), (QVariantList{2, "r2"}));

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->childCount(), 10);
        QCOMPARE(accessible->child(8)->text(QAccessible::Name), QStringLiteral("r4"));
        QCOMPARE(accessible->child(8)->text(QAccessible::Description), QStringLiteral("r4 card"));
        QCOMPARE(accessible->child(8)->rect().size(), fifthCard.size());
    }

    // A grid follows its width: fewer columns make more lines and a taller
    // view, and a row inserted takes the next cell.
    void aGridRefitsToItsWidthAndRows() {
        QStringListModel model({"r0", "r1", "r2", "r3"});
        QWidget window;
        auto* view = new HitAreaListView(&model, new ButtonRowDelegate);
        view->setGrid([](int width) {
            return HitAreaGrid{.columns = width >= 300 ? 4 : 2, .cellWidth = (width - 10.0) / (width >= 300 ? 4 : 2),
                               .cellHeight = kRowHeight, .rowGap = 10};
        });
        view->fitRows(0);
        pageOf(window, view);
        window.resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(view->height(), kRowHeight);
        window.resize(200, 400);
        QTRY_COMPARE(view->height(), 2 * kRowHeight + 10);
        QCOMPARE(view->areaRect("r2").topLeft(), QPoint(0, kRowHeight + 10));
        model.insertRows(4, 1);
        model.setData(model.index(4), QStringLiteral("r4"));
        QTRY_COMPARE(view->height(), 3 * kRowHeight + 20);
        QCOMPARE(view->areaRect("r4").topLeft(), QPoint(0, 2 * (kRowHeight + 10)));
    }
};

}  // namespace hit_area_list_view_test

using hit_area_list_view_test::HitAreaListViewTest;
QUILLORY_TEST_CLASS(HitAreaListViewTest)
#include "hit_area_list_view_test.moc"
