#include "test_registry.h"

#include "shared/controls/hit_area_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

using quillory::controls::HitArea;
using quillory::controls::HitAreaDelegate;
using quillory::controls::HitAreaListView;

namespace hit_area_list_view_test {

constexpr int kRowHeight = 40;

// Rows "a", "b", "c": each row is an area, with a button on its right half.
class RowsDelegate final : public HitAreaDelegate {
public:
    RowsDelegate(QStringList disabled, bool drawsFocus) : disabled_(std::move(disabled)), drawsFocus_(drawsFocus) {}

    QList<HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont&) const override {
        const QString key = index.data().toString();
        const QString row = QStringLiteral("row-") + key;
        const QString button = QStringLiteral("button-") + key;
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
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const auto* view = qobject_cast<const HitAreaListView*>(option.widget);
        const int width = view != nullptr ? view->viewport()->width() : 0;
        return {width, width / 4};
    }
};

struct ShownList {
    explicit ShownList(QStringList disabled = {}, bool drawsFocus = false)
        : model(QStringList{"a", "b", "c"}), view(&model, new RowsDelegate(std::move(disabled), drawsFocus)) {
        view.resize(300, 3 * kRowHeight);
        view.show();
        view.activateWindow();
    }
    bool settled() { return QTest::qWaitForWindowActive(&view); }
    QPoint centreOf(const QString& area) const { return view.areaRect(area).center(); }

    QStringListModel model;
    HitAreaListView view;
};

Qt::Key keyNamed(const QString& name) {
    if (name == u"tab") return Qt::Key_Tab;
    if (name == u"backtab") return Qt::Key_Backtab;
    if (name == u"up") return Qt::Key_Up;
    return Qt::Key_Down;
}

class HitAreaListViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysMoveTheFocus_data() {
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("lastKeyTaken");
        QTest::newRow("tab enters at the first area") << QStringList() << "" << "row-a" << true;
        QTest::newRow("tab walks the row's buttons") << QStringList() << "tab" << "button-a" << true;
        QTest::newRow("tab walks into the next row") << QStringList() << "tab tab" << "row-b" << true;
        QTest::newRow("down moves to the next row") << QStringList() << "down" << "row-b" << true;
        QTest::newRow("down from a button takes the row's first area")
            << QStringList() << "tab down" << "row-b" << true;
        QTest::newRow("up moves to the row above") << QStringList() << "down down up" << "row-b" << true;
        QTest::newRow("up at the top goes on to the page") << QStringList() << "up" << "row-a" << false;
        QTest::newRow("down at the bottom goes on to the page")
            << QStringList() << "down down down" << "row-c" << false;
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
            if (pressed == Qt::Key_Tab || pressed == Qt::Key_Backtab) {
                QTest::keyClick(&shown.view, pressed);
                continue;
            }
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
        QCOMPARE(presses.size(), pressed + 1);
        QCOMPARE(presses.last().at(1).toString(), QStringLiteral("row-b"));
    }

    void theHeldDownAreaIsNamedUntilReleased() {
        ShownList shown;
        QVERIFY(shown.settled());
        const QPoint button = shown.centreOf(QStringLiteral("button-b"));
        QVERIFY(shown.view.pressedAreaName().isEmpty());
        QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(shown.view.pressedAreaName(), QStringLiteral("button-b"));
        QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, {}, button);
        QVERIFY(shown.view.pressedAreaName().isEmpty());
        // Going busy lets go of a press.
        QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, button);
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
        QTest::keyClick(&shown.view, Qt::Key_Tab);
        const QImage drawn = shown.view.viewport()->grab().toImage();
        const QColor ring = shown.view.palette().color(QPalette::Highlight);
        const QRect button = shown.view.areaRect(QStringLiteral("button-a"));
        // The ring's left edge, half way down the button; the delegate paints nothing.
        const QColor edge = drawn.pixelColor(button.left() + 1, button.center().y());
        QCOMPARE(edge == ring, !delegateDraws);
    }

    void rowsThatFollowTheWidthAreLaidOutAgainWhenItChanges() {
        QStringListModel model(QStringList{"a", "b", "c"});
        HitAreaListView view(&model, new WidthRowsDelegate);
        view.resize(400, 100);
        view.fitRows(0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.areaRect(QStringLiteral("b")).top(), 100);
        QCOMPARE(view.height(), 300);
        view.resize(200, view.height());
        QTRY_COMPARE(view.height(), 150);
        QCOMPARE(view.areaRect(QStringLiteral("b")).top(), 50);
        QCOMPARE(view.areaRect(QStringLiteral("c")).bottom(), 149);
    }

    void aListAsTallAsItsRowsNeverScrollsItself() {
        QStringListModel model(QStringList{"a", "b", "c"});
        HitAreaListView view(&model, new RowsDelegate({}, false));
        view.resize(300, 400);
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
        QCOMPARE(view.verticalScrollBar()->value(), 0);
        QCOMPARE(view.areaRect(QStringLiteral("row-a")).top(), 0);
    }
};

QUILLORY_TEST_CLASS(HitAreaListViewTest)

}  // namespace hit_area_list_view_test

#include "hit_area_list_view_test.moc"
