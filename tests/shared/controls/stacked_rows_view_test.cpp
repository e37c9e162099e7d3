/*
 * Checks where StackedRowsView puts rows of differing heights, how often it measures them and how
 * it scrolls. ShownRows ties a model, the view and a HeightDelegate together: the number stored
 * under Qt::UserRole becomes the row's height, and the delegate counts the requests for it. The
 * tests change the model or the scroll position, then read the rows back through visualRect and
 * indexAt, both in viewport coordinates. Where measurements are counted, the counter is set to
 * zero after the window is exposed, which keeps the first layout out of the count.
 */
#include "test_registry.h"

#include "shared/controls/stacked_rows_view.h"

#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

using namespace quillory;
using controls::StackedRowsView;

namespace stacked_rows_test {

// Each row as tall as the number it holds; counts how often a row is measured.
class HeightDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width of 10 is a dummy: the tests expect a row to be as wide as the viewport.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        ++measured;
        return {10, index.data(Qt::UserRole).toInt()};
    }
    // Mutable because sizeHint is const; the tests reset it by hand.
    mutable int measured = 0;
};

// The items have no owner until a model takes them. Handed to appendRow or insertRow as a list,
// they become the columns of one row, so those callers pass a single height.
QList<QStandardItem*> rowsOf(const QList<int>& heights) {
    QList<QStandardItem*> items;
    for (int height : heights) {
        auto* item = new QStandardItem;
        item->setData(height, Qt::UserRole);
        items.append(item);
    }
    return items;
}

// A 200 x 300 view over rows of the given heights.
struct ShownRows {
    // Declared before the view, so the view is destroyed first and never outlives its model.
    QStandardItemModel model;
    StackedRowsView view;
    // Takes the view as parent, so it must be declared after it; the view deletes it.
    HeightDelegate* delegate = new HeightDelegate(&view);

    explicit ShownRows(const QList<int>& heights) {
        for (QStandardItem* item : rowsOf(heights)) model.appendRow(item);
        // Set before the model, so that rows are measured by this delegate from the start.
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(200, 300);
        view.show();
    }
    // These equal the offsets in the content only while the view is not scrolled, since visualRect
    // moves with the bar.
    QList<int> tops() const {
        QList<int> found;
        for (int row = 0; row < model.rowCount(); ++row) found << view.visualRect(model.index(row, 0)).top();
        return found;
    }
    // Gives -1 where no row is hit, the row of an invalid index.
    int rowAt(int y) const { return view.indexAt(QPoint(5, y)).row(); }
};

}  // namespace stacked_rows_test

using namespace stacked_rows_test;

class StackedRowsViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsStandUnderOneAnother_data() {
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<int>>("tops");
        QTest::newRow("equal") << QList<int>{20, 20, 20} << QList<int>{0, 20, 40};
        // The row of no height shares its top with the next one: 120 + 28 + 64 = 212 for both.
        QTest::newRow("mixed") << QList<int>{120, 28, 64, 0, 64} << QList<int>{0, 120, 148, 212, 212};
        QTest::newRow("one") << QList<int>{500} << QList<int>{0};
    }
    void rowsStandUnderOneAnother() {
        QFETCH(QList<int>, heights);
        QFETCH(QList<int>, tops);
        ShownRows shown(heights);
        QCOMPARE(shown.tops(), tops);
        for (int row = 0; row < heights.size(); ++row) {
            const QRect rect = shown.view.visualRect(shown.model.index(row, 0));
            QCOMPARE(rect.height(), heights[row]);
            QCOMPARE(rect.width(), shown.view.viewport()->width());
            // A row of no height is never hit; the row it stands in front of is.
            if (heights[row] > 0) {
                QCOMPARE(shown.rowAt(tops[row]), row);
                // The last pixel still belongs to the row. For the single row of 500 this asks at
                // y = 499, below the viewport, so hits must not be limited to what is in sight.
                QCOMPARE(shown.rowAt(tops[row] + heights[row] - 1), row);
            }
        }
        int total = 0;
        for (int height : heights) total += height;
        QCOMPARE(shown.view.contentHeight(), total);
        QCOMPARE(shown.view.verticalScrollBar()->maximum(), std::max(0, total - shown.view.viewport()->height()));
        QVERIFY(!shown.view.indexAt(QPoint(5, total)).isValid());
    }

    // A further page measures its own rows only and goes after the last.
    void anAppendMeasuresOnlyItsRows() {
        ShownRows shown(QList<int>(2000, 28));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
        shown.delegate->measured = 0;
        for (int row = 0; row < 20; ++row) shown.model.appendRow(rowsOf({40}));
        // A layout the view put off would measure here.
        QCoreApplication::processEvents();
        // Twenty separate appends cost one measurement each; the 2000 earlier rows are not asked
        // again.
        QCOMPARE(shown.delegate->measured, 20);
        QCOMPARE(shown.view.visualRect(shown.model.index(2000, 0)).top(), 2000 * 28);
        QCOMPARE(shown.view.contentHeight(), 2000 * 28 + 20 * 40);
    }

    void rowsBelowAChangeMove() {
        ShownRows shown({30, 40, 50, 60});
        // Takes out 40 and 50, leaving 30 and 60. The 25 then goes between them, which puts the
        // last row at 30 + 25 = 55.
        shown.model.removeRows(1, 2);
        QCOMPARE(shown.tops(), (QList<int>{0, 30}));
        shown.model.insertRow(1, rowsOf({25}));
        QCOMPARE(shown.tops(), (QList<int>{0, 30, 55}));
        // A row that grew: itself measured again, those below follow.
        shown.model.item(0)->setData(100, Qt::UserRole);
        QCOMPARE(shown.tops(), (QList<int>{0, 100, 125}));
        shown.model.clear();
        QCOMPARE(shown.view.contentHeight(), 0);
        QVERIFY(!shown.view.indexAt(QPoint(5, 5)).isValid());
    }

    void scrollingKeepsRowsInTheirPlace() {
        ShownRows shown(QList<int>(100, 30));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
        shown.view.scrollTo(shown.model.index(50, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(shown.view.verticalScrollBar()->value(), 1500);
        QCOMPARE(shown.view.visualRect(shown.model.index(50, 0)).top(), 0);
        QCOMPARE(shown.rowAt(29), 50);
        // Without a hint the view scrolls just far enough: row 10 comes from above and stops at
        // the top edge, row 99 comes from below and stops at the bottom edge.
        shown.view.scrollTo(shown.model.index(10, 0));
        QCOMPARE(shown.view.visualRect(shown.model.index(10, 0)).top(), 0);
        shown.view.scrollTo(shown.model.index(99, 0));
        QCOMPARE(shown.view.visualRect(shown.model.index(99, 0)).bottom(), shown.view.viewport()->height() - 1);
    }

    // Under an estimate only the rows in sight are measured; the row at the top keeps its place on the
    // screen as rows above it are measured, and a view at its end stays at its end.
    void estimatedRowsAreMeasuredAsTheyComeIntoSight() {
        ShownRows shown(QList<int>(2000, 50));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
        QScrollBar* bar = shown.view.verticalScrollBar();
        const int area = shown.view.viewport()->height();
        // Steps of 10 cannot skip a row of 50, nor one still standing at its estimate of 20.
        const auto inSightAreExact = [&shown, area] {
            for (int y = 0; y < area; y += 10) {
                if (shown.view.visualRect(shown.model.index(shown.rowAt(y), 0)).height() != 50) return false;
            }
            return true;
        };
        shown.delegate->measured = 0;
        shown.view.setRowEstimate([](const QModelIndex&, int) { return 20; });
        QCOMPARE(shown.view.measuredRows(), shown.delegate->measured);
        // As many rows of 20 as fill the viewport, plus one that is cut off: an area of 298, say,
        // allows 298 / 20 + 1 = 15.
        QVERIFY(shown.delegate->measured <= area / 20 + 1);
        QVERIFY(inSightAreExact());
        // Three rows at their measured 50; at the estimate row 3 would stand at 60.
        QCOMPARE(shown.view.visualRect(shown.model.index(3, 0)).top(), 150);

        shown.view.scrollToBottom();
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(shown.view.visualRect(shown.model.index(1999, 0)).bottom(), area - 1);
        QVERIFY(inSightAreExact());
        QVERIFY(shown.view.measuredRows() <= 2 * (area / 20 + 1));

        const int top = shown.rowAt(0);
        const int topY = shown.view.visualRect(shown.model.index(top, 0)).top();
        bar->setValue(bar->value() - 200);
        // The rows coming into sight above grow from 20 to 50. Unless the view makes up for those
        // 30 pixels a row, this row would land lower than the 200 that were scrolled.
        QCOMPARE(shown.view.visualRect(shown.model.index(top, 0)).top(), topY + 200);
        QVERIFY(inSightAreExact());
        // Equal counts mean that no row was measured twice on the way.
        QCOMPARE(shown.view.measuredRows(), shown.delegate->measured);
    }

    // A widget shown in a row goes with its row as the list scrolls.
    void aShownWidgetScrollsWithItsRow() {
        ShownRows shown(QList<int>(100, 30));
        auto* widget = new QWidget;
        shown.view.setIndexWidget(shown.model.index(2, 0), widget);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
        QCOMPARE(widget->y(), 60);
        // 45 leaves the row in sight at 60 - 45 = 15, 1200 puts it far above the viewport, and 0
        // brings it back.
        for (int value : {45, 1200, 0}) {
            shown.view.verticalScrollBar()->setValue(value);
            QCOMPARE(widget->geometry().top(), shown.view.visualRect(shown.model.index(2, 0)).top());
        }
    }
};

QUILLORY_TEST_CLASS(StackedRowsViewTest)
#include "stacked_rows_view_test.moc"
