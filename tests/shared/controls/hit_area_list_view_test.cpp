/*
 * Checks a list view whose rows are divided into named areas that can be clicked, focused, hovered
 * and read out. Small delegates supply the areas and row sizes, and the tests address the areas by
 * name through the view. They cover list and grid layout, keyboard movement, the busy state, the
 * focus ring and a height that follows the rows. Tests that use the keyboard wait for an active
 * window first, because focus cannot be relied on before that.
 */
#include "test_registry.h"

#include "shared/controls/hit_area_list_view.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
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
        // Leaves the gap under a list row unpainted, so what is drawn matches the card area from
        // hitAreas.
        painter->fillRect(option.rect.adjusted(0, 0, 0, -gapBelow(option)), Qt::lightGray);
        painter->drawText(option.rect, index.data().toString());
    }
    // A list row as wide as the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        // A list row is 48 tall, the card and the gap below it. The width of 100 is used only when
        // the option names no view.
        return {view != nullptr ? view->viewport()->width() : 100, kRowHeight + kRowGap};
    }
    // The card comes before the button that lies on it. This order is also the order of
    // areaNames() and of the Tab key, and a click where the two overlap goes to the button.
    QList<HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont&) const override {
        const QString name = index.data().toString();
        const QRect card = isGridRect(rect) ? rect : rect.adjusted(0, 0, 0, -kRowGap);
        return {{name, card, true, name + " card"},
                {name + "/button", QRect(card.right() - 15, card.top(), 16, 16), index.row() != 1, name + " button"}};
    }

private:
    // A list row carries its gap below; a grid cell does not.
    static bool isGridRect(const QRect& rect) { return rect.height() == kRowHeight; }
    // The cell height tells the layouts apart: a grid cell is exactly 40 tall, while a list row is
    // 48.
    static int gapBelow(const QStyleOptionViewItem& option) { return isGridRect(option.rect) ? 0 : kRowGap; }
};

// Three cells of 100.5 x 40 a line, 10 and 8 apart, centred in the width.
HitAreaGrid centredGrid(int width) {
    HitAreaGrid grid{.columns = 3, .cellWidth = 100.5, .cellHeight = kRowHeight, .columnGap = 10, .rowGap = kRowGap};
    // In a view narrower than the three columns the difference turns negative, for example -10.75
    // at a width of 300. The lower bound then keeps the grid at the left edge.
    grid.left = std::max(0.0, (width - (3 * grid.cellWidth + 2 * grid.columnGap)) / 2);
    return grid;
}

// The view at the top of a page, as a screen's body holds it.
void pageOf(QWidget& window, HitAreaListView* view) {
    // Without margins the view gets the window's full width, which the expected positions count
    // on. The stretch below takes the spare height, so the view can keep the height of its rows.
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    column->addStretch(1);
}

// Rows "a", "b", "c": each row is an area, with a button on its right half.
class RowsDelegate final : public HitAreaDelegate {
public:
    // The disabled list holds area names such as "row-b" or "button-b", so a row and its button
    // can be switched off separately.
    RowsDelegate(QStringList disabled, bool drawsFocus) : disabled_(std::move(disabled)), drawsFocus_(drawsFocus) {}

    QList<HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont&) const override {
        const QString key = index.data().toString();
        const QString row = QStringLiteral("row-") + key;
        const QString button = QStringLiteral("button-") + key;
        // The row comes first, so Tab reaches it before its button. In a rect of 300 x 40 at the
        // origin the button starts at (149, 5) and measures 145 x 30, which leaves the row's
        // centre line inside the button.
        return {{.name = row, .rect = rect, .enabled = !disabled_.contains(row)},
                {.name = button,
                 .rect = QRect(rect.center().x(), rect.top() + 5, rect.width() / 2 - 5, rect.height() - 10),
                 .enabled = !disabled_.contains(button)}};
    }
    bool drawsFocus() const override { return drawsFocus_; }
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, kRowHeight}; }

private:
    QStringList disabled_;
    bool drawsFocus_;
};

// Rows a quarter as tall as the list is wide, as wrapped text would be.
class WidthRowsDelegate final : public HitAreaDelegate {
public:
    QList<HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont&) const override {
        return {{.name = index.data().toString(), .rect = rect}};
    }
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    // The height depends on the view's current width, 100 at 400 wide and 50 at 200, so an old
    // size hint is wrong after a resize.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const auto* view = qobject_cast<const HitAreaListView*>(option.widget);
        const int width = view != nullptr ? view->viewport()->width() : 0;
        return {width, width / 4};
    }
};

// A shown list of three rows, exactly as tall as they are. Call settled() before giving the view
// focus.
struct ShownList {
    explicit ShownList(QStringList disabled = {}, bool drawsFocus = false)
        : model(QStringList{"a", "b", "c"}), view(&model, new RowsDelegate(std::move(disabled), drawsFocus)) {
        view.resize(300, 3 * kRowHeight);
        view.show();
        view.activateWindow();
    }
    // Waits until the window is active, since a widget does not get keyboard focus in an inactive
    // one.
    bool settled() { return QTest::qWaitForWindowActive(&view); }
    QPoint centreOf(const QString& area) const { return view.areaRect(area).center(); }

    // Declared before view, which receives its address, so the model is built first and destroyed
    // last.
    QStringListModel model;
    HitAreaListView view;
};

Qt::Key keyNamed(const QString& name) {
    if (name == u"tab") return Qt::Key_Tab;
    if (name == u"backtab") return Qt::Key_Backtab;
    if (name == u"up") return Qt::Key_Up;
    // Every name not matched above counts as down.
    return Qt::Key_Down;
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
        // The fifth row starts at 4 x 48 = 192. The whole list is 5 x 48 - 8 = 232 tall, as the
        // gap below the last row is left out.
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
        // The argument is the space to take off below the last list row, here the gap that each
        // row carries. The grid has no gap after its last line and loses nothing.
        view->fitRows(kRowGap);
        pageOf(window, view);
        window.resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(view->isGrid(), grid);

        // The height follows once the window has laid the view out, so it is polled; the checks
        // after it rely on the finished layout.
        QTRY_COMPARE(view->height(), height);
        QCOMPARE(view->areaRect("r4"), fifthCard);
        QCOMPARE(view->indexAt(fifthCard.center()).row(), 4);
        // The corner is checked besides the centre because the grid cell starts at a fraction of a
        // pixel, where rounding could give the point to no cell.
        QCOMPARE(view->indexAt(fifthCard.topLeft()).row(), 4);
        // Disabled areas are listed too: "r1/button" is present although it takes no press.
        QCOMPARE(view->areaNames(), (QStringList{"r0", "r0/button", "r1", "r1/button", "r2", "r2/button", "r3",
                                                 "r3/button", "r4", "r4/button"}));

        QSignalSpy pressed(view, &HitAreaListView::areaPressed);
        QSignalSpy held(view, &HitAreaListView::areaHeld);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fifthCard.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect("r4/button").center());
        // A disabled button leaves the press to nothing, not to the card under it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect("r1/button").center());
        // Three clicks give two presses, and focus stays on the last area that accepted one.
        QCOMPARE(pressed.size(), 2);
        QCOMPARE(view->focusedAreaName(), QStringLiteral("r4/button"));
        QCOMPARE(pressed.at(0), (QVariantList{4, "r4"}));
        QCOMPARE(pressed.at(1), (QVariantList{4, "r4/button"}));
        const QPoint third = view->areaRect("r2").center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, third, view->viewport()->mapToGlobal(third));
        QApplication::sendEvent(view->viewport(), &rightClick);
        // A right click is reported as held and adds nothing to the presses, as the count of 3
        // after Return confirms later.
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.at(0), (QVariantList{2, "r2"}));

        QTest::mouseMove(view->viewport(), view->areaRect("r3/button").center());
        QTRY_COMPARE(view->hoveredAreaName(), QStringLiteral("r3/button"));
        // A point at the card's left side, well away from the button in the top right corner, so
        // the hover has to move from the button back to the card.
        QTest::mouseMove(view->viewport(), view->areaRect("r3").topLeft() + QPoint(2, 20));
        QTRY_COMPARE(view->hoveredAreaName(), QStringLiteral("r3"));

        // Tab walks the enabled areas in order, past the disabled button.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The clicks left focus on "r4/button". Dropping it and coming back as if by Tab makes the
        // walk start at the first area again.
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
        // Each of the 5 rows gives two children, disabled ones included. The fifth row's card is
        // therefore child 4 x 2 = 8.
        QCOMPARE(accessible->childCount(), 10);
        QCOMPARE(accessible->child(8)->text(QAccessible::Name), QStringLiteral("r4"));
        QCOMPARE(accessible->child(8)->text(QAccessible::Description), QStringLiteral("r4 card"));
        // Only the size is compared, since accessible rectangles are in screen coordinates and
        // fifthCard is in those of the viewport.
        QCOMPARE(accessible->child(8)->rect().size(), fifthCard.size());
    }

    // A grid follows its width: fewer columns make more lines and a taller
    // view, and a row inserted takes the next cell.
    void aGridRefitsToItsWidthAndRows() {
        QStringListModel model({"r0", "r1", "r2", "r3"});
        QWidget window;
        auto* view = new HitAreaListView(&model, new ButtonRowDelegate);
        view->setGrid([](int width) {
            // At a width of 400 this gives four columns of 97.5, and at 200 two columns of 95.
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
        // Four rows in two columns make two lines: 2 x 40 and one gap of 10, 90 in all.
        QTRY_COMPARE(view->height(), 2 * kRowHeight + 10);
        QCOMPARE(view->areaRect("r2").topLeft(), QPoint(0, kRowHeight + 10));
        model.insertRows(4, 1);
        // The inserted row starts without text, and the area takes its name from the text, so "r4"
        // can be found only after this.
        model.setData(model.index(4), QStringLiteral("r4"));
        // The fifth row opens a third line, which brings the height to 3 x 40 + 2 x 10 = 140 and
        // puts the new cell at y 100.
        QTRY_COMPARE(view->height(), 3 * kRowHeight + 20);
        QCOMPARE(view->areaRect("r4").topLeft(), QPoint(0, 2 * (kRowHeight + 10)));
    }

    void keysMoveTheFocus_data() {
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focused");
        // False means the view left the last arrow key unaccepted, so that whatever surrounds it
        // may use the key.
        QTest::addColumn<bool>("lastKeyTaken");
        // No key is sent in this row; it checks where focus lands when it enters the view by Tab.
        QTest::newRow("tab enters at the first area") << QStringList() << "" << "row-a" << true;
        QTest::newRow("tab walks the row's buttons") << QStringList() << "tab" << "button-a" << true;
        QTest::newRow("tab walks into the next row") << QStringList() << "tab tab" << "row-b" << true;
        QTest::newRow("down moves to the next row") << QStringList() << "down" << "row-b" << true;
        QTest::newRow("down from a button takes the row's first area")
            << QStringList() << "tab down" << "row-b" << true;
        QTest::newRow("up moves to the row above") << QStringList() << "down down up" << "row-b" << true;
        QTest::newRow("up at the top goes on to the page") << QStringList() << "up" << "row-a" << false;
        // Two presses reach "row-c". The third finds no row below, so focus stays and the key is
        // not taken.
        QTest::newRow("down at the bottom goes on to the page")
            << QStringList() << "down down down" << "row-c" << false;
        // "row-b" is disabled but its button is not, so the row is still entered, at its first
        // enabled area.
        QTest::newRow("down passes a disabled first area")
            << QStringList{"row-b"} << "down" << "button-b" << true;
        QTest::newRow("down passes a row with nothing enabled")
            << QStringList{"row-b", "button-b"} << "down" << "row-c" << true;
        QTest::newRow("up passes a row with nothing enabled")
            << QStringList{"row-b", "button-b"} << "down up" << "row-a" << true;
    }
    void keysMoveTheFocus() {
        QFETCH(QStringList, disabled);
        QFETCH(QString, keys);
        QFETCH(QString, focused);
        QFETCH(bool, lastKeyTaken);
        ShownList shown(disabled);
        QVERIFY(shown.settled());
        shown.view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(shown.view.hasFocus());
        bool taken = true;
        for (const QString& key : keys.split(u' ', Qt::SkipEmptyParts)) {
            const Qt::Key pressed = keyNamed(key);
            // Tab goes through keyClick and leaves taken as it was, so the last column speaks
            // about arrow keys only.
            if (pressed == Qt::Key_Tab || pressed == Qt::Key_Backtab) {
                QTest::keyClick(&shown.view, pressed);
                continue;
            }
            // Sent directly instead of through keyClick, because the test needs the event
            // afterwards to see whether it was accepted.
            QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
            QApplication::sendEvent(&shown.view, &event);
            taken = event.isAccepted();
        }
        QCOMPARE(shown.view.focusedAreaName(), focused);
        QCOMPARE(taken, lastKeyTaken);
        // Where focus went is told to screen readers as the view's description.
        QCOMPARE(shown.view.accessibleDescription(), focused);
    }

    void whileBusyNothingIsPressed_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("held");
        for (const bool busy : {false, true}) {
            const char* state = busy ? "busy" : "idle";
            // Presses are expected once when idle and never when busy. A right click is expected
            // as held in both states, as the last row shows.
            const int once = busy ? 0 : 1;
            QTest::addRow("%s: a click", state) << "click" << busy << once << 0;
            QTest::addRow("%s: Enter", state) << "enter" << busy << once << 0;
            QTest::addRow("%s: Space", state) << "space" << busy << once << 0;
            QTest::addRow("%s: pressArea", state) << "pressArea" << busy << once << 0;
            QTest::addRow("%s: a right click", state) << "rightClick" << busy << 0 << once;
        }
    }
    void whileBusyNothingIsPressed() {
        QFETCH(QString, how);
        QFETCH(bool, busy);
        QFETCH(int, pressed);
        QFETCH(int, held);
        ShownList shown;
        QVERIFY(shown.settled());
        shown.view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(shown.view.hasFocus());
        // Puts focus on the button, so Enter and Space aim at the same area as the click and the
        // pressArea call.
        QTest::keyClick(&shown.view, Qt::Key_Tab);
        QCOMPARE(shown.view.focusedAreaName(), QStringLiteral("button-a"));
        shown.view.setBusy(busy);
        QCOMPARE(shown.view.buttonsEnabled(), !busy);
        QSignalSpy presses(&shown.view, &HitAreaListView::areaPressed);
        QSignalSpy holds(&shown.view, &HitAreaListView::areaHeld);
        const QPoint button = shown.centreOf(QStringLiteral("button-a"));
        if (how == u"click") QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, {}, button);
        if (how == u"enter") QTest::keyClick(&shown.view, Qt::Key_Return);
        if (how == u"space") QTest::keyClick(&shown.view, Qt::Key_Space);
        // pressArea reports whether the press went through, so its result must be the opposite of
        // busy.
        if (how == u"pressArea") QCOMPARE(shown.view.pressArea(QStringLiteral("button-a")), !busy);
        if (how == u"rightClick") {
            QContextMenuEvent event(QContextMenuEvent::Mouse, button, shown.view.viewport()->mapToGlobal(button));
            QApplication::sendEvent(shown.view.viewport(), &event);
        }
        QCOMPARE(presses.size(), pressed);
        QCOMPARE(holds.size(), held);
        // Focus still walks while busy, and presses work again after.
        QTest::keyClick(&shown.view, Qt::Key_Down);
        QCOMPARE(shown.view.focusedAreaName(), QStringLiteral("row-b"));
        shown.view.setBusy(false);
        QTest::keyClick(&shown.view, Qt::Key_Return);
        // The spy has counted since before the action under test, so the new press comes on top of
        // whatever that action gave.
        QCOMPARE(presses.size(), pressed + 1);
        QCOMPARE(presses.last().at(1).toString(), QStringLiteral("row-b"));
    }

    void theHeldDownAreaIsNamedUntilReleased() {
        ShownList shown;
        QVERIFY(shown.settled());
        const QPoint button = shown.centreOf(QStringLiteral("button-b"));
        QVERIFY(shown.view.pressedAreaName().isEmpty());
        // Press and release are sent separately, so the name can be read while the button is still
        // down.
        QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(shown.view.pressedAreaName(), QStringLiteral("button-b"));
        QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, {}, button);
        QVERIFY(shown.view.pressedAreaName().isEmpty());
        // Going busy lets go of a press.
        QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, button);
        // No release is sent after this, so only the change to busy can have cleared the name.
        shown.view.setBusy(true);
        QVERIFY(shown.view.pressedAreaName().isEmpty());
    }

    void theViewDrawsTheFocusRingUnlessTheDelegateDoes_data() {
        QTest::addColumn<bool>("delegateDraws");
        QTest::newRow("the view draws it") << false;
        QTest::newRow("the delegate draws it") << true;
    }
    void theViewDrawsTheFocusRingUnlessTheDelegateDoes() {
        QFETCH(bool, delegateDraws);
        ShownList shown({}, delegateDraws);
        QVERIFY(shown.settled());
        shown.view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(shown.view.hasFocus());
        // Moves focus from the row to its button, whose edge lies inside the row and is easy to
        // sample.
        QTest::keyClick(&shown.view, Qt::Key_Tab);
        const QImage drawn = shown.view.viewport()->grab().toImage();
        const QColor ring = shown.view.palette().color(QPalette::Highlight);
        const QRect button = shown.view.areaRect(QStringLiteral("button-a"));
        // The ring's left edge, half way down the button; the delegate paints nothing.
        const QColor edge = drawn.pixelColor(button.left() + 1, button.center().y());
        // One comparison serves both data rows: the highlight colour must be there when the view
        // draws the ring and absent when it leaves that to the delegate.
        QCOMPARE(edge == ring, !delegateDraws);
    }

    void rowsThatFollowTheWidthAreLaidOutAgainWhenItChanges() {
        QStringListModel model(QStringList{"a", "b", "c"});
        HitAreaListView view(&model, new WidthRowsDelegate);
        view.resize(400, 100);
        view.fitRows(0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // At a width of 400 each row is 100 tall, so the second starts at 100 and the three fill
        // 300.
        QTRY_COMPARE(view.areaRect(QStringLiteral("b")).top(), 100);
        QCOMPARE(view.height(), 300);
        // Only the width is changed. Rows of 50 must then pull the height down to 150 without
        // another fitRows call.
        view.resize(200, view.height());
        QTRY_COMPARE(view.height(), 150);
        QCOMPARE(view.areaRect(QStringLiteral("b")).top(), 50);
        // The bottom of a QRect is inclusive, so the last row of a view 150 tall ends at 149.
        QCOMPARE(view.areaRect(QStringLiteral("c")).bottom(), 149);
    }

    void aListAsTallAsItsRowsNeverScrollsItself() {
        QStringListModel model(QStringList{"a", "b", "c"});
        HitAreaListView view(&model, new RowsDelegate({}, false));
        view.resize(300, 400);
        // Takes 10 off below the last row, which makes the view 110 tall for 120 of rows. The last
        // row is cut short, so a list that scrolls to show its focused row in full would move
        // here.
        view.fitRows(10);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QCOMPARE(view.height(), 3 * kRowHeight - 10);
        view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view.hasFocus());
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.focusedAreaName(), QStringLiteral("row-c"));
        // Focus is now on the row that does not fit entirely, and still neither the scroll bar nor
        // the first row may have moved.
        QCOMPARE(view.verticalScrollBar()->value(), 0);
        QCOMPARE(view.areaRect(QStringLiteral("row-a")).top(), 0);
    }
};

}  // namespace hit_area_list_view_test

using hit_area_list_view_test::HitAreaListViewTest;
QUILLORY_TEST_CLASS(HitAreaListViewTest)
#include "hit_area_list_view_test.moc"
