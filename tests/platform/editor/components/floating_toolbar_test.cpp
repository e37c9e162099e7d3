/*
 * Tests the floating toolbar's separators, icon colours, position, item menu and hiding. Items are
 * described by short words such as "2b", from which a helper makes toolbar items with fixed-size
 * buttons. Each button builder can note the icon colour it is given, so the tests learn both how
 * an item is coloured and how often it is rebuilt. The toolbar sits in a plain host widget and is
 * usually placed with showAt, then follows changes of the editor state by itself.
 */
#include "test_registry.h"

#include "editor_notation.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/view/floating_toolbar.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace quillory::editor;
using quillory::editor::test::parseSample;

namespace floating_toolbar_test {

// The icon and active colours must differ, since the tests tell active items apart by them.
const FloatingToolbarStyle kStyle{QColor(30, 30, 30), QColor(240, 240, 240), QColor(120, 160, 255)};

// Items named by their group and letter, active while the selection is bold.
std::vector<FloatingToolbarItem> items(const QString& layout, std::vector<QColor>* colours = nullptr) {
    // In "2b" the first character is the group number and the whole word is the item's id. Groups
    // are therefore limited to one digit.
    std::vector<FloatingToolbarItem> built;
    for (const QString& word : layout.split(QLatin1Char(' '))) {
        built.push_back({word, word.left(1).toInt(),
                         [word](const EditorState& state) {
                             // An item ending in b is active when every unit of the selection is
                             // bold; others never are. The selection is tested first because it
                             // can be absent, and normalised because it may run backwards. Offsets
                             // are applied to the start block, so samples select within one block.
                             return word.endsWith(QLatin1Char('b')) && state.selection() &&
                                    state.document().nodeAt(state.selection()->start.path).delta().everyUnitHas(
                                        state.selection()->normalized().start.offset,
                                        state.selection()->normalized().end.offset, QStringLiteral("bold"));
                         },
                         [colours](const FloatingToolbarButtonContext& context) -> QWidget* {
                             // Called on every rebuild, so a vector passed in has to outlive the
                             // toolbar and holds one colour per button built.
                             if (colours) {
                                 colours->push_back(context.iconColor);
                             }
                             auto* button = new QToolButton;
                             // A fixed size keeps the panel's width predictable for the position
                             // test.
                             button->setFixedSize(28, 28);
                             return button;
                         }});
    }
    return built;
}

QStringList layoutOf(const FloatingToolbar& toolbar) {
    // Direct children only, so that widgets nested inside a button are not taken for items.
    QList<QWidget*> children = toolbar.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    children.removeIf([](QWidget* widget) { return widget->isHidden(); });
    // Sorting by x gives the order on screen, which need not be the order in which the children
    // were created.
    std::sort(children.begin(), children.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList parts;
    for (QWidget* child : children) {
        // Separators are known by object name, while an item's button carries its id in a
        // property.
        parts.append(child->objectName() == QLatin1String("editorFloatingToolbarSeparator")
                         ? QStringLiteral("|")
                         : child->property("floatingToolbarItem").toString());
    }
    return parts;
}

}  // namespace floating_toolbar_test

class FloatingToolbarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void separatesGroups_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("layout");
        QTest::newRow("one group") << "1a 1b" << "1a 1b";
        QTest::newRow("three groups") << "1a 2a 2b 3a" << "1a | 2a 2b | 3a";
        // A separator goes wherever neighbouring items differ in group. Items are not regrouped,
        // so returning to group 1 gives a second separator.
        QTest::newRow("a group coming back") << "1a 2a 1b" << "1a | 2a | 1b";
    }
    void separatesGroups() {
        QFETCH(QString, items);
        QFETCH(QString, layout);
        EditorState state(parseSample(QStringLiteral("paragraph: [some]")).document);
        QWidget host;
        host.resize(400, 200);
        FloatingToolbar toolbar(state, floating_toolbar_test::items(items), floating_toolbar_test::kStyle, &host);
        host.show();
        // Shown before the layout is read, since hidden children are left out and the x positions
        // must be set.
        toolbar.showAt(QRect(100, 100, 80, 20));
        QCOMPARE(floating_toolbar_test::layoutOf(toolbar).join(QLatin1Char(' ')), layout);
        QCOMPARE(toolbar.panelGeometry().height(), FloatingToolbar::kHeight);
    }

    void activeItemsGetTheActiveColour() {
        const auto sample = parseSample(QStringLiteral("paragraph: [<bold>{\"bold\":true}] plain"));
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        QWidget host;
        host.resize(400, 200);
        std::vector<QColor> colours;
        FloatingToolbar toolbar(state, floating_toolbar_test::items(QStringLiteral("1a 1b"), &colours),
                                floating_toolbar_test::kStyle, &host);
        host.show();
        // Discards colours noted during construction and showing, so that the list covers showAt
        // alone.
        colours.clear();
        toolbar.showAt(QRect(100, 100, 80, 20));
        // The bold selection activates only "1b". Comparing the whole vector also shows that each
        // button was built once, in item order.
        QCOMPARE(colours, (std::vector<QColor>{floating_toolbar_test::kStyle.iconColor,
                                               floating_toolbar_test::kStyle.activeColor}));
        // Unbolding rebuilds the buttons with the plain icon colour.
        colours.clear();
        // All the selected text is bold, so toggling removes it. The toolbar must react to the
        // state change without another showAt.
        toggleAttribute(state, QStringLiteral("bold"));
        QCOMPARE(colours, (std::vector<QColor>{floating_toolbar_test::kStyle.iconColor,
                                               floating_toolbar_test::kStyle.iconColor}));
    }

    void sitsAboveTheSelectionOrBelowWithoutRoom_data() {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QPoint>("panelTopLeft");
        // Padding, button, gap, button, padding: 70 in total.
        const int width = 6 + 28 + 2 + 28 + 6;
        // The selection spans x 150 to 250, so its centre is 200 and the panel starts at 200 - 35
        // = 165. Its top is 120 - 8 - 40 = 72, leaving a gap of 8 above the text.
        QTest::newRow("above") << QRect(150, 120, 101, 20) << QPoint(200 - width / 2, 120 - 8 - 40);
        // Above would put the top at 20 - 8 - 40 = -28, outside the host, so the panel goes 8
        // below the selection's lower edge at 40.
        QTest::newRow("below at the top") << QRect(150, 20, 101, 20) << QPoint(200 - width / 2, 40 + 8);
        QTest::newRow("kept inside on the left") << QRect(0, 120, 10, 20) << QPoint(0, 72);
        // Centring on x 394 would start the panel at 359 and end it at 429, past the host's 400,
        // so it is moved back to 330.
        QTest::newRow("kept inside on the right") << QRect(390, 120, 10, 20) << QPoint(400 - width, 72);
    }
    void sitsAboveTheSelectionOrBelowWithoutRoom() {
        QFETCH(QRect, selection);
        QFETCH(QPoint, panelTopLeft);
        // An empty state is enough, because the position comes from the rectangle passed to
        // showAt.
        EditorState state;
        QWidget host;
        host.resize(400, 300);
        FloatingToolbar toolbar(state, floating_toolbar_test::items(QStringLiteral("1a 1b")),
                                floating_toolbar_test::kStyle, &host);
        host.show();
        toolbar.showAt(selection);
        QCOMPARE(toolbar.panelGeometry().topLeft(), panelTopLeft);
    }

    void closingTheItemMenuRebuildsOnlyWhenOneWasOpen() {
        EditorState state(parseSample(QStringLiteral("paragraph: [some]")).document);
        QWidget host;
        host.resize(400, 200);
        std::vector<QColor> builds;
        FloatingToolbar toolbar(state, floating_toolbar_test::items(QStringLiteral("1a"), &builds),
                                floating_toolbar_test::kStyle, &host);
        QSignalSpy shown(&toolbar, &FloatingToolbar::menuShownChanged);
        toolbar.openMenu(0);
        QVERIFY(toolbar.isMenuShown());
        // While the menu is open the state keeps its focus, and closing the menu must release it
        // again.
        QVERIFY(state.keepsFocus());
        builds.clear();
        toolbar.closeMenu();
        QCOMPARE(toolbar.openMenuIndex(), -1);
        QVERIFY(!toolbar.isMenuShown());
        QVERIFY(!state.keepsFocus());
        // One item means one build per rebuild, so a size of 1 is exactly one rebuild.
        QCOMPARE(builds.size(), std::size_t(1));
        toolbar.closeMenu();
        // Closing again with no menu open must not rebuild anything.
        QCOMPARE(builds.size(), std::size_t(1));
        // One signal for opening and one for closing; the second closeMenu adds none.
        QCOMPARE(shown.count(), 2);
    }

    void hidesWhenTheSelectionCollapses() {
        const auto sample = parseSample(QStringLiteral("paragraph: [some] text"));
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        QWidget host;
        host.resize(400, 200);
        FloatingToolbar toolbar(state, floating_toolbar_test::items(QStringLiteral("1a")),
                                floating_toolbar_test::kStyle, &host);
        host.show();
        toolbar.showAt(QRect(100, 100, 80, 20));
        QVERIFY(toolbar.isVisible());
        // Only the state changes here. The toolbar has to notice the collapsed selection and hide
        // itself.
        state.setSelection(Selection::collapsed({0}, 2));
        QVERIFY(toolbar.isHidden());
    }
};

QUILLORY_TEST_CLASS(FloatingToolbarTest)

#include "floating_toolbar_test.moc"
