/*
 * Checks the pieces of a side drawer: the tab scaffold, the record tile, the two badges and the
 * empty message. Tests that click, swipe or measure laid-out positions first size and show the
 * widget and wait until its window is exposed, because geometry is settled and input is delivered
 * only then. Expected colours come from one shared palette helper, so a widget's colour can be
 * compared with the value it was given. The last test puts the pieces together in one scaffold,
 * saves a picture of it and looks for illegible buttons.
 */
#include "panel_test_icons.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/cards/elided_label.h"
#include "core/app_error.h"
#include "shared/panels/shared_drawer_badges.h"
#include "shared/panels/shared_drawer_empty.h"
#include "shared/panels/shared_drawer_record_tile.h"
#include "shared/panels/shared_drawer_tab_scaffold.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

using namespace quillory::panels;
using quillory::appearance::withAlpha;
using quillory::panels::test::icon;

namespace {

// Builds equal values on every call, so a test can give one result to a widget and compare against
// another.
SharedDrawerColors drawerColors() { return {QColor("#2B2621"), QColor("#7A7066"), QColor("#2F6FB5")}; }

// Every call makes new parentless labels that the caller hands on to a scaffold. A test that wants
// to compare bodies by pointer has to keep the list it passed.
QList<SharedDrawerTabSpec> threeTabs() {
    return {{QStringLiteral("Bookmarks"), new QLabel(QStringLiteral("b"))},
            {QStringLiteral("Notes"), new QLabel(QStringLiteral("n"))},
            {QStringLiteral("Search"), new QLabel(QStringLiteral("s"))}};
}

}  // namespace

class DrawerKitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clampedIndex_data() {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        // The index is held to 0 through count - 1: with three tabs 7 becomes 2 and -2 becomes 0,
        // and with a single tab any start gives 0.
        QTest::newRow("inside") << 1 << 3 << 1;
        QTest::newRow("beyond the last") << 7 << 3 << 2;
        QTest::newRow("negative") << -2 << 3 << 0;
        QTest::newRow("one tab") << 4 << 1 << 0;
    }
    void clampedIndex() {
        QFETCH(int, initial);
        QFETCH(int, count);
        QTEST(SharedDrawerTabScaffold::clampedIndex(initial, count), "index");
    }

    void scaffoldOpensClampedTabAndSwitches() {
        QList<SharedDrawerTabSpec> tabs = threeTabs();
        // Index 9 is past the end of three tabs, so the constructor has to apply the same clamping
        // and open tab 2.
        SharedDrawerTabScaffold scaffold({9, drawerColors(), tabs});
        QCOMPARE(scaffold.count(), 3);
        QCOMPARE(scaffold.currentIndex(), 2);
        // Compares pointers: the scaffold must report the very widget from the spec, not a wrapper
        // around it.
        QCOMPARE(scaffold.currentBody(), tabs[2].body);
        // Attached after construction, so the spy counts the change caused by the click and
        // nothing from the opening tab.
        QSignalSpy changes(&scaffold, &SharedDrawerTabScaffold::currentChanged);
        scaffold.resize(320, 400);
        scaffold.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaffold));
        QTabBar* bar = scaffold.tabBar();
        // The tab rectangle is in the bar's own coordinates, which is why the click is sent to the
        // bar and not to the scaffold.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(scaffold.currentIndex(), 0);
        QCOMPARE(scaffold.currentBody(), tabs[0].body);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(bar->tabText(1), QStringLiteral("Notes"));
    }

    void scaffoldSwipesBetweenTabs() {
        SharedDrawerTabScaffold scaffold({0, drawerColors(), threeTabs()});
        scaffold.resize(320, 400);
        scaffold.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaffold));
        // The lookup goes by object name, so renaming the bodies' widget makes this null and
        // breaks the test.
        QWidget* stack = scaffold.findChild<QWidget*>(QStringLiteral("drawerTabBodies"));
        const auto swipe = [&](QPoint turn) {
            // The pixel delta stays empty and the turn goes in as the angle delta, as from a plain
            // mouse wheel. With no scroll phase there is no begin or end event to mark where a
            // swipe starts, so the scaffold has to work from the turns alone.
            QWheelEvent wheel(QPointF(100, 100), stack->mapToGlobal(QPointF(100, 100)), QPoint(), turn, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(stack, &wheel);
        };
        // Turns add up across events. One wheel notch is 120 in Qt's units, so the first -60
        // leaves tab 0 open and the second completes the notch and moves to tab 1.
        swipe(QPoint(-60, 0));
        QCOMPARE(scaffold.currentIndex(), 0);
        swipe(QPoint(-60, 0));
        QCOMPARE(scaffold.currentIndex(), 1);
        // Vertical turns belong to the body's lists.
        swipe(QPoint(-40, -120));
        QCOMPARE(scaffold.currentIndex(), 1);
        // The first full notch moves from tab 1 to tab 2. The second has nowhere to go and must
        // neither wrap round to tab 0 nor leave the range.
        swipe(QPoint(-120, 0));
        swipe(QPoint(-120, 0));
        QCOMPARE(scaffold.currentIndex(), 2);
        // One notch back is enough to return to tab 1, so the turn spent against the end must not
        // be stored up and subtracted from this one.
        swipe(QPoint(120, 0));
        QCOMPARE(scaffold.currentIndex(), 1);
    }

    void scaffoldGapsAndInsets_data() {
        QTest::addColumn<int>("topGap");
        QTest::addColumn<bool>("bottomInset");
        QTest::addColumn<int>("barY");
        QTest::addColumn<int>("bottomMargin");
        // Both rows get the same insets, 40 above and 16 below. The bar's position follows the gap
        // alone, 12 or 0, so the 40 must not push it down; the 16 becomes the bottom margin only
        // when the inset is asked for.
        QTest::newRow("gap, no inset") << 12 << false << 12 << 0;
        QTest::newRow("no gap, inset") << 0 << true << 0 << 16;
    }
    void scaffoldGapsAndInsets() {
        QFETCH(int, topGap);
        QFETCH(bool, bottomInset);
        SharedDrawerTabScaffold scaffold(
            {0, drawerColors(), threeTabs(), topGap, bottomInset, QMargins(0, 40, 0, 16)});
        scaffold.resize(320, 400);
        scaffold.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaffold));
        QTEST(scaffold.tabBar()->y(), "barY");
        QTEST(scaffold.layout()->contentsMargins().bottom(), "bottomMargin");
    }

    void scaffoldNeedsATab() {
        // An empty list leaves no valid index to clamp to, so construction itself must throw this
        // exception type.
        QVERIFY_THROWS_EXCEPTION(quillory::StateError, SharedDrawerTabScaffold({0, drawerColors(), {}}));
    }

    void recordTileLines_data() {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<bool>("hasMeta");
        QTest::addColumn<int>("snippetLines");
        // U+3000 is the ideographic space and counts as white space for QString, so text made of
        // it is as blank as an empty string.
        QTest::newRow("blank meta and snippet") << " \u3000 " << "\n  " << false << 0;
        QTest::newRow("meta only") << " Chapter 3 " << "" << true << 0;
        // The snippet has three lines but the tile shows two, so this row also reaches the check
        // for the ellipsis.
        QTest::newRow("three line snippet") << "" << "first line\nsecond line\nthird line" << false << 2;
    }
    void recordTileLines() {
        QFETCH(QString, meta);
        QFETCH(QString, snippet);
        SharedDrawerRecordTileParams params;
        params.colors = drawerColors();
        params.title = QStringLiteral("The lighthouse");
        params.metaLine = meta;
        params.snippet = snippet;
        SharedDrawerRecordTile tile(params);
        tile.resize(320, 120);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        // A blank line must have no label at all, not an empty one, which could still take up room
        // in the tile.
        QTEST(tile.metaLabel() != nullptr, "hasMeta");
        QFETCH(int, snippetLines);
        QCOMPARE(tile.snippetLabel() != nullptr, snippetLines > 0);
        if (tile.metaLabel()) {
            // The row passes " Chapter 3 " with spaces on both sides, so this proves that the text
            // is trimmed before it is shown.
            QCOMPARE(tile.metaLabel()->text(), QStringLiteral("Chapter 3"));
            QCOMPARE(tile.metaLabel()->font().pixelSize(), 12);
        }
        if (tile.snippetLabel()) {
            const QStringList lines = tile.snippetLabel()->visibleLines();
            QCOMPARE(lines.size(), snippetLines);
            QCOMPARE(lines.first(), QStringLiteral("first line"));
            // U+2026 is the ellipsis. It must close the second line because the third is hidden,
            // even though "second line" itself would fit the width.
            QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
            QCOMPARE(tile.snippetLabel()->font().pixelSize(), 13);
        }
    }

    void recordTileTitleLimitAndSelection() {
        SharedDrawerRecordTileParams params;
        params.colors = drawerColors();
        // At 200 pixels wide this title needs more than the two lines allowed below, so the limit
        // and the ellipsis both come into play.
        params.title = QStringLiteral("A very long annotation title that cannot fit on one line of this narrow drawer");
        params.titleLineLimit = 2;
        params.selected = true;
        SharedDrawerRecordTile tile(params);
        tile.resize(200, 120);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        const QStringList lines = tile.titleLabel()->visibleLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QVERIFY(tile.isSelected());
        // Selection shows in the title's text colour, which turns to the accent.
        QCOMPARE(tile.titleLabel()->palette().color(QPalette::WindowText), drawerColors().accent);
    }

    void recordTileTapAndLongPress() {
        int taps = 0;
        int longPresses = 0;
        SharedDrawerRecordTileParams params;
        params.colors = drawerColors();
        params.title = QStringLiteral("Bookmark");
        // The callbacks write to the counters by reference. The counters are declared before the
        // tile and so outlive it.
        params.onTap = [&] { ++taps; };
        params.onLongPress = [&] { ++longPresses; };
        SharedDrawerRecordTile tile(params);
        tile.resize(300, 60);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QStyleHints* hints = QGuiApplication::styleHints();
        // The interval belongs to the whole application, so the old value is kept to be put back
        // after the test has changed it.
        const int hold = hints->mousePressAndHoldInterval();
        // With a minute to wait, a simulated click is released long before it could count as held,
        // which leaves a plain tap.
        hints->setMousePressAndHoldInterval(60000);
        QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(taps, 1);
        // Every press counts as held.
        hints->setMousePressAndHoldInterval(0);
        QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 30));
        // Put back before the comparisons below, since a failing QCOMPARE returns from the method
        // at once and would leave the interval at 0 for later tests.
        hints->setMousePressAndHoldInterval(hold);
        QCOMPARE(longPresses, 1);
        // Still 1 from the first click: a long press takes the place of the tap and must not fire
        // both callbacks.
        QCOMPARE(taps, 1);
    }

    void badges_data() {
        QTest::addColumn<bool>("emphasised");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("iconColor");
        // The flag picks the base colour and the strength together: accent at 0.14 when
        // emphasised, muted text at 0.10 when plain. The icon takes the same base colour without
        // the added transparency.
        QTest::newRow("emphasised") << true << withAlpha(drawerColors().accent, 0.14)
                                    << drawerColors().accent;
        QTest::newRow("plain") << false << withAlpha(drawerColors().mutedText, 0.10)
                               << drawerColors().mutedText;
    }
    void badges() {
        QFETCH(bool, emphasised);
        SharedDrawerIconBadge badge(drawerColors(), icon(QStyle::SP_DialogSaveButton), emphasised);
        QCOMPARE(badge.size(), QSize(38, 38));
        QCOMPARE(badge.radius(), 14.0);
        QTEST(badge.fill(), "fill");
        QTEST(badge.iconColor(), "iconColor");
    }

    void textBadgeAndEmpty() {
        const QColor tone("#2E7D32");
        SharedDrawerTextBadge badge(QStringLiteral("12"), tone);
        QCOMPARE(badge.size(), QSize(38, 38));
        // The tone is thinned to 0.16 for the fill, while the text below must carry it unchanged.
        QCOMPARE(badge.fill(), withAlpha(tone, 0.16));
        QCOMPARE(badge.textLabel()->font().pixelSize(), 15);
        QCOMPARE(badge.textLabel()->font().weight(), QFont::Weight(800));
        QCOMPARE(badge.textLabel()->palette().color(QPalette::WindowText), tone);

        SharedDrawerEmpty empty(drawerColors(), QStringLiteral("No bookmarks yet"));
        empty.resize(300, 300);
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        QCOMPARE(empty.messageLabel()->palette().color(QPalette::WindowText), drawerColors().mutedText);
        // In a 300 by 300 widget a centred message would start well below 30, so these two bounds
        // pin the message to the top left corner.
        QVERIFY(empty.messageLabel()->y() < 30);
        QVERIFY(empty.messageLabel()->x() < 30);
    }

    void screenshot() {
        // Needs a name to live until the method ends; a bare temporary would be gone before
        // anything is built. Being declared first, it also outlasts the scaffold.
        const quillory::test::ScopedProductLook look;
        const SharedDrawerColors c = drawerColors();
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        SharedDrawerRecordTileParams first;
        first.colors = c;
        first.title = QStringLiteral("Chapter 3 · The harbour");
        first.metaLine = QStringLiteral("Page 41 · yesterday");
        first.snippet = QStringLiteral("The lamp swung once, twice, and then the whole quay went dark.\nShe waited.");
        first.leading = new SharedDrawerIconBadge(c, icon(QStyle::SP_DialogSaveButton), true);
        first.selected = true;
        // The layout is installed on the list widget, so adding a tile makes the list its parent,
        // and the tiles go when the list does.
        column->addWidget(new SharedDrawerRecordTile(first));
        SharedDrawerRecordTileParams second;
        second.colors = c;
        second.title = QStringLiteral("Chapter 5 · Letters");
        second.metaLine = QStringLiteral("Page 77");
        second.leading = new SharedDrawerTextBadge(QStringLiteral("5"), c.accent);
        column->addWidget(new SharedDrawerRecordTile(second));
        SharedDrawerRecordTileParams third;
        third.colors = c;
        // Neither meta line nor snippet is set, so the picture also shows a tile with just a title
        // beside its badge.
        third.title = QStringLiteral("Chapter 9");
        third.leading = new SharedDrawerIconBadge(c, icon(QStyle::SP_FileIcon), false);
        column->addWidget(new SharedDrawerRecordTile(third));
        // Takes up the spare height, so the tiles stay together at the top instead of being spread
        // over the drawer.
        column->addStretch(1);
        SharedDrawerTabScaffold scaffold(
            {0, c,
             {{QStringLiteral("Bookmarks"), list},
              {QStringLiteral("Notes"), new SharedDrawerEmpty(c, QStringLiteral("No notes yet"))}}});
        QPalette palette = scaffold.palette();
        // The Window role is the colour that automatic background filling paints with, so this and
        // the fill flag below work as a pair.
        palette.setColor(QPalette::Window, QColor("#F6F1E8"));
        scaffold.setPalette(palette);
        scaffold.setAutoFillBackground(true);
        scaffold.resize(340, 360);
        scaffold.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaffold));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(scaffold, QStringLiteral("panels/drawer_kit"))));
        const QStringList illegible = quillory::test::illegibleButtons(scaffold);
        // The names are joined one to a line, so a failure lists every illegible button at once.
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }
};

QUILLORY_TEST_CLASS(DrawerKitTest)

#include "drawer_kit_test.moc"
