/*
 * Drives the whole world settings workspace, with its map, outline, node toolbar, drawer and
 * panels, through clicks, drags, resizes and new inputs. Each workspace test creates a work with
 * stored entries and a host that starts the workspace on it, acts on the workspace, and then reads
 * either the workspace's state or the calls the host has recorded. Changes that lay out the map
 * again are followed by settle() before positions or cards are read. Cards can be replaced by such
 * a change, so they are looked up again by id afterwards.
 */
#include "world_workspace_fixture.h"

#include "features/story_bible/presentation/world_map_node_card.h"
#include "features/story_bible/presentation/world_node_toolbar.h"
#include "shared/tree_canvas/tree_outline_drawer.h"
#include "features/story_bible/presentation/world_outline_panel.h"
#include "features/story_bible/presentation/world_workspace_texts.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_card_text.h"
#include "shared/tree_canvas/tree_canvas_control_button.h"
#include "shared/tree_canvas/tree_canvas_controls.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"
#include "shared/tree_canvas/tree_node_collapse_toggle.h"
#include "shell/app_panel.h"
#include "test_registry.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace world_workspace_test {

using story_bible::WorldSettingsWorkspace;

// The tree node id of an entry label, or the id itself for the others.
QString idOf(const WorldWork& work, const QString& name) {
    // The data tables are filled before a work exists, so they name entries by label, and the test
    // turns the label into the id of its own work here.
    const QHash<QString, QString> entries{{QStringLiteral("North"), work.north}, {QStringLiteral("East"), work.east},
                                          {QStringLiteral("South"), work.south}, {QStringLiteral("Sect A"), work.sectA},
                                          {QStringLiteral("Sect B"), work.sectB}, {QStringLiteral("Solo"), work.solo},
                                          {QStringLiteral("Lone"), work.lone},   {QStringLiteral("Sword"), work.sword},
                                          {QStringLiteral("Qi"), work.qi},       {QStringLiteral("Core"), work.core}};
    // Fixed ids such as world-root are not in the table and come back unchanged. A misspelt label
    // would come back unchanged too and show up later as a node that is not found.
    return entries.value(name, name);
}

// Ask again after a change to the map instead of keeping the pointer: a card whose content changed
// is made anew.
tree_canvas::TreeCanvasCardItem* cardOf(WorldSettingsWorkspace& workspace, const QString& id) {
    return workspace.map()->canvas()->card(id);
}

// Gives global coordinates, the form in which startNodeDrag and the drag controller's update
// receive the pointer in these tests. The node is used without a null check, so the id must belong
// to a node on the map now, not to one hidden under a collapsed parent.
QPointF cardCentre(WorldSettingsWorkspace& workspace, const QString& id) {
    tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
    const tree_canvas::TreeCanvasNode* node = canvas->graph()->node(id);
    return canvas->canvasLocalToGlobal(canvas->sceneToCanvasLocal(node->rect().center()));
}

// The node's rectangle on the canvas, in canvas-local pixels.
QRectF shownRect(WorldSettingsWorkspace& workspace, const QString& id) {
    tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
    // The matrix holds both pan and zoom, so rectangles taken before and after a change can be
    // compared as the user sees them, even if the layout has moved the node within the scene.
    return canvas->viewportMatrix().mapRect(canvas->graph()->node(id)->rect());
}

// The card's collapse toggle, a child item of it; null without one.
tree_canvas::TreeNodeCollapseToggle* toggleOf(tree_canvas::TreeCanvasCardItem* card) {
    // A card may have child items of other kinds, hence the cast as a test; the first toggle found
    // is returned.
    for (QGraphicsItem* child : card->childItems()) {
        if (auto* toggle = dynamic_cast<tree_canvas::TreeNodeCollapseToggle*>(child)) return toggle;
    }
    return nullptr;
}

// The names come in the order findChildren meets the buttons, so comparing the lists checks their
// order as well as which ones exist.
QStringList buttonNames(QWidget* toolbar) {
    QStringList names;
    for (const QToolButton* button : toolbar->findChildren<QToolButton*>()) names << button->objectName();
    return names;
}

// In each test the work is declared before the host that refers to it. Locals are destroyed in
// reverse order, so the host and its workspace are gone before the work is.
class WorldSettingsWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function and data row and cleanup afterwards, even when
    // a check has failed. The test's own widgets are locals and already gone by then, so the look
    // covers their whole life.
    void init() { look_ = std::make_unique<test::ScopedProductLook>(); }
    void cleanup() { look_.reset(); }

    // The add call is written as the category, a colon and the parent's label. "faction:North" for
    // Sect B shows that a sibling goes under the same region, while "faction:" for Lone means no
    // region. Empty texts mark nodes without an add button, and the root and the group have a
    // toolbar without buttons.
    void theToolbarOffersWhatTheNodeAllows_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("addTooltip");
        QTest::addColumn<QString>("addCall");
        QTest::newRow("a category") << QStringLiteral("world-category-item")
                                    << QStringList{QStringLiteral("world-toolbar-add-entry")}
                                    << QStringLiteral("Add Items") << QStringLiteral("item:");
        QTest::newRow("a region") << QStringLiteral("North")
                                  << QStringList{QStringLiteral("world-toolbar-add-faction"),
                                                 QStringLiteral("world-toolbar-edit"), QStringLiteral("world-toolbar-delete")}
                                  << QStringLiteral("Add organization") << QStringLiteral("faction:North");
        QTest::newRow("an organisation in a region")
            << QStringLiteral("Sect B")
            << QStringList{QStringLiteral("world-toolbar-add-faction"), QStringLiteral("world-toolbar-edit"),
                           QStringLiteral("world-toolbar-delete")}
            << QStringLiteral("Add sibling organization") << QStringLiteral("faction:North");
        QTest::newRow("an unassigned organisation")
            << QStringLiteral("Lone")
            << QStringList{QStringLiteral("world-toolbar-add-faction"), QStringLiteral("world-toolbar-edit"),
                           QStringLiteral("world-toolbar-delete")}
            << QStringLiteral("Add sibling organization") << QStringLiteral("faction:");
        QTest::newRow("an item") << QStringLiteral("Sword")
                                 << QStringList{QStringLiteral("world-toolbar-edit"), QStringLiteral("world-toolbar-delete")}
                                 << QString() << QString();
        QTest::newRow("the root") << QStringLiteral("world-root") << QStringList() << QString() << QString();
        QTest::newRow("the group") << QStringLiteral("world-region-unassigned") << QStringList() << QString() << QString();
    }
    void theToolbarOffersWhatTheNodeAllows() {
        QFETCH(QString, node);
        QFETCH(QStringList, buttons);
        QFETCH(QString, addTooltip);
        QFETCH(QString, addCall);
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        // Nothing is selected at the start, so no toolbar may exist yet. Selecting a node then
        // sets the focus and the toolbar's node together.
        QVERIFY(workspace.toolbar() == nullptr);
        const QString id = idOf(work, node);
        workspace.selectNode(id);
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(id));
        QCOMPARE(workspace.focusedId(), std::optional<QString>(id));
        QVERIFY(workspace.toolbar() != nullptr);
        QCOMPARE(workspace.toolbar()->objectName(), QStringLiteral("world-node-toolbar"));
        QCOMPARE(buttonNames(workspace.toolbar()), buttons);
        // Only entries reach the page's selection.
        QCOMPARE(host.selected.size(), node.startsWith(u"world-") ? 0 : 1);
        if (addTooltip.isEmpty()) return;

        // In the rows that get this far the add button is the first in the list.
        auto* add = workspace.toolbar()->findChild<QToolButton*>(buttons.first());
        QCOMPARE(add->toolTip(), addTooltip);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(host.added, QStringList{addCall});
        // The recorded false says that the toolbar was already hidden when the host received the
        // add call, so whatever the host opens next does not have to compete with it.
        QCOMPARE(host.toolbarAtCall, QList<bool>{false});
        QVERIFY(!workspace.toolbarNodeId().has_value());
    }

    // Editing leaves the node in place and so keeps its toolbar, while deleting takes the toolbar
    // away before the host is called. The second half checks the room made for the toolbar and
    // what happens when its entry disappears.
    void editKeepsTheToolbarAndDeleteHidesIt() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        workspace.selectNode(work.sword);
        QTest::mouseClick(workspace.toolbar()->findChild<QToolButton*>(QStringLiteral("world-toolbar-edit")), Qt::LeftButton);
        QCOMPARE(host.edited, QStringList{QStringLiteral("Sword")});
        QVERIFY(workspace.toolbar() != nullptr);
        QTest::mouseClick(workspace.toolbar()->findChild<QToolButton*>(QStringLiteral("world-toolbar-delete")),
                          Qt::LeftButton);
        QCOMPARE(host.removed, QStringList{QStringLiteral("Sword")});
        // One value per call, in order: the toolbar still showed during the edit and was hidden
        // during the delete.
        QCOMPARE(host.toolbarAtCall, (QList<bool>{true, false}));
        QVERIFY(workspace.toolbar() == nullptr);

        // The controls stand above the toolbar while it shows.
        tree_canvas::TreeCanvasControls* controls = workspace.map()->controls();
        // Measured while no toolbar shows, as the reference for how far the controls move up once
        // it does.
        const int bottomWithout = controls->geometry().bottom();
        workspace.selectNode(work.sword);
        QVERIFY(controls->geometry().bottom() < bottomWithout);
        QVERIFY(controls->geometry().bottom() < workspace.toolbar()->geometry().top());

        // An action on an entry that vanished does nothing.
        QToolButton* edit = workspace.toolbar()->findChild<QToolButton*>(QStringLiteral("world-toolbar-edit"));
        // The entry is removed in the repository directly, not through the toolbar, so the
        // workspace learns of it with the setInputs below. It must then drop the toolbar of a node
        // it no longer has.
        run(work.repository->graphs().deleteGraphNode(work.sword));
        story_bible::WorldSettingsWorkspaceInputs reloaded = host.inputs();
        workspace.setInputs(reloaded);
        QVERIFY(workspace.toolbar() == nullptr);
        QVERIFY(edit == nullptr || !edit->isVisible());
        QCOMPARE(host.edited.size(), 1);
    }

    // In a wide window showOutline switches the side panel on and off; in a narrow one it opens a
    // drawer instead. The same call is used for both, so the width at the time of the call
    // decides.
    void theLayoutFollowsTheScreenWidth() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start(1100, 700);
        QVERIFY(workspace.isWideLayout());
        QVERIFY(workspace.outlinePanel()->isVisible());
        QCOMPARE(workspace.outlinePanel()->width(), 300);
        // The map starts at 301: the panel takes 300 pixels and one more lies between them.
        QCOMPARE(workspace.map()->mapToGlobal(QPoint()).x() - workspace.mapToGlobal(QPoint()).x(), 301);
        QVERIFY(!workspace.emptyHint()->isVisible());
        host.controller.showOutline();
        QVERIFY(!workspace.sidePanelFlag());
        QVERIFY(!workspace.outlinePanel()->isVisible());
        host.controller.showOutline();
        QVERIFY(workspace.outlinePanel()->isVisible());
        QVERIFY(workspace.drawer() == nullptr);

        workspace.resize(640, 700);
        host.settle();
        QVERIFY(!workspace.isWideLayout());
        // The flag records the choice made for the wide layout. Narrowing the window hides the
        // panel but leaves the flag set, so the choice is not lost.
        QVERIFY(workspace.sidePanelFlag());
        QVERIFY(!workspace.outlinePanel()->isVisible());
        host.controller.showOutline();
        QVERIFY(workspace.drawer() != nullptr);
        // A QPointer turns null when the drawer is destroyed, which is what the last check waits
        // for; a plain pointer could not show that.
        QPointer<tree_canvas::TreeOutlineDrawer> drawer = workspace.drawer();
        QCOMPARE(drawer->panel()->width(), int(640 * tree_canvas::TreeOutlineDrawer::kWidthFraction));
        QCOMPARE(drawer->accessibleName(), QStringLiteral("Outline"));
        // The drawer slides in, so its panel reaches x = 0 some time after the call. The clicks
        // wait for that, as their positions assume a panel at rest.
        QTRY_COMPARE(drawer->panel()->x(), 0);
        // A tap on the panel keeps it; one on the barrier closes it.
        QTest::mouseClick(drawer->panel(), Qt::LeftButton, {}, QPoint(40, 300));
        QVERIFY(!drawer->isClosing());
        // The drawer covers the 640 pixel wide workspace and its panel just part of that, so x =
        // 620 lies on the barrier to the right of the panel.
        QTest::mouseClick(drawer.data(), Qt::LeftButton, {}, QPoint(620, 300));
        QTRY_VERIFY(drawer.isNull());
    }

    void anEmptyWorldShowsTheHint() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        story_bible::WorldSettingsWorkspaceInputs empty = host.inputs();
        empty.nodes.clear();
        empty.edges.clear();
        workspace.setInputs(empty);
        host.settle();
        QVERIFY(workspace.emptyHint()->isVisible());
        QCOMPARE(workspace.emptyHint()->text(), QStringLiteral("No entries yet. Select a category node to add one."));
        // The hint lies over the map and asks the user to pick a category, so clicks have to pass
        // through it to the cards below.
        QVERIFY(workspace.emptyHint()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The root and the five categories make 6. The group for organisations without a region is
        // not shown when there are none.
        QCOMPARE(workspace.map()->canvas()->graph()->nodeCount(), 6);
        // A category without entries has no toggle.
        QVERIFY(toggleOf(cardOf(workspace, QStringLiteral("world-category-item"))) == nullptr);
        QVERIFY(toggleOf(cardOf(workspace, QStringLiteral("world-root"))) != nullptr);
    }

    // An unknown orientation name has to behave like a missing one: the orientation stays unset
    // and the default layout is used.
    void preferencesLoadApplyAndSave_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("applied");
        QTest::newRow("nothing stored") << QString() << false;
        QTest::newRow("left to right") << QStringLiteral("leftRight") << true;
        QTest::newRow("no orientation name") << QStringLiteral("diagonal") << false;
    }
    void preferencesLoadApplyAndSave() {
        QFETCH(QString, stored);
        QFETCH(bool, applied);
        WorldWork work;
        WorldHost host(work);
        if (!stored.isEmpty()) host.memory->write(QStringLiteral("worldSettings.orientation"), stored);
        // This key is not one of the stored preferences the workspace reads back here. It must
        // survive loading and an update that changes nothing, and the first real save removes it.
        host.memory->writeBool(QStringLiteral("worldSettings.showEntries"), true);
        WorldSettingsWorkspace& workspace = host.start();
        QCOMPARE(workspace.preferences().orientation.has_value(), applied);
        QCOMPARE(workspace.preferences().edgeStyle, tree_canvas::TreeEdgeStyle::Curve);
        QVERIFY(!workspace.preferences().showSummary);
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        const tree_canvas::TreeCanvasGraph* graph = canvas->graph();
        const double rootY = graph->node(QStringLiteral("world-root"))->position.y();
        const double rulesY = graph->node(QStringLiteral("world-category-rule"))->position.y();
        // Right and down: the root stands on the row of its first child; the tidy tree centres it.
        QCOMPARE(qFuzzyCompare(rootY, rulesY), !applied);

        // The same preferences again store nothing.
        const int keys = int(host.memory->keys().size());
        // The same number of keys shows that nothing was added, and the showEntries key still
        // being there shows that no save took place, since a save would have removed it.
        workspace.updatePreferences(workspace.preferences());
        QCOMPARE(int(host.memory->keys().size()), keys);
        QVERIFY(host.memory->value(QStringLiteral("worldSettings.showEntries")).has_value());

        // Top-down: the edges leave the cards below, and so do the toggles.
        const int generation = canvas->generation();
        workspace.updatePreferences(workspace.preferences().copyWith(tree_canvas::TreeOrientation::TopBottom));
        host.settle();
        QCOMPARE(host.memory->readString(QStringLiteral("worldSettings.orientation")), QStringLiteral("topBottom"));
        QVERIFY(!host.memory->value(QStringLiteral("worldSettings.showEntries")).has_value());
        QCOMPARE(workspace.map()->edgeAxis(), tree_canvas::TreeEdgeAxis::Vertical);
        // The generation grows by exactly one, so changing the orientation lays the map out once
        // and not several times.
        QCOMPARE(canvas->generation(), generation + 1);
        auto* card = static_cast<story_bible::WorldMapNodeCard*>(cardOf(workspace, QStringLiteral("world-category-region")));
        tree_canvas::TreeNodeCollapseToggle* toggle = toggleOf(card);
        QVERIFY(toggle != nullptr);
        QCOMPARE(toggle->objectName(), QStringLiteral("world-map-toggle-world-category-region"));
        // The toggle is an item inside the card, so its centre is mapped into the card's
        // coordinates before it is compared with the card's rectangle.
        const QPointF centre = toggle->mapToItem(card, toggle->boundingRect().center());
        QVERIFY(centre.y() >= card->cardRect().bottom() - 1);
        QVERIFY(qAbs(centre.x() - card->cardRect().center().x()) < 1);
        // The strip for the toggle counts towards the size used for layout but not towards the
        // drawn card. Without it the toggle would reach into space the layout believes to be free.
        QCOMPARE(card->nodeSize().height(), card->cardRect().height() + tree_canvas::kToggleStrip);
    }

    // The number of title lines falls from 3 to 2 to 1 as the text grows and then stays at 1, as
    // the step from scale 3 to 5 shows. A result of 0 would leave the root without a title.
    void theRootCardKeepsALineAtLargeText_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("lines");
        QTest::newRow("1") << 1.0 << 3;
        QTest::newRow("2") << 2.0 << 2;
        QTest::newRow("3") << 3.0 << 1;
        QTest::newRow("5") << 5.0 << 1;
    }
    void theRootCardKeepsALineAtLargeText() {
        QFETCH(double, scale);
        QFETCH(int, lines);
        const test::ScopedLanguage english(QStringLiteral("en"));
        QCOMPARE(tree_canvas::treeRootLineCount(76, scale), lines);
        const story_bible::WorldOutlineNode root = story_bible::buildWorldOutline({}, story_bible::worldTreeTitles());
        story_bible::WorldMapCardLook look;
        look.textScale = scale;
        // The card is built on its own from an empty world, without a map or callbacks, because
        // its title and size depend on the node and the look alone.
        const story_bible::WorldMapNodeCard card(root, look, {}, nullptr, nullptr);
        QVERIFY(!card.titleLines().isEmpty());
        QVERIFY(card.titleLines().size() <= lines);
        // The card keeps 96 by 96 at these scales: larger text costs lines and does not make the
        // root grow.
        QCOMPARE(card.cardRect(), QRectF(0, 0, 96, 96));
    }

    void cardsShowTheirCountsAndText() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        const auto card = [&](const QString& id) {
            return static_cast<story_bible::WorldMapNodeCard*>(cardOf(workspace, id));
        };
        // Regions counts North, East, South and the group for organisations without a region as 4;
        // the organisations inside them are not added. North in turn counts its two sects.
        QCOMPARE(card(QStringLiteral("world-category-region"))->badgeLine(), QStringLiteral("4 entries"));
        QCOMPARE(card(work.north)->badgeLine(), QStringLiteral("2 organizations"));
        QCOMPARE(card(work.north)->objectName(), QStringLiteral("world-map-node-") + work.north);
        QVERIFY(card(work.sword)->summaryLines().isEmpty());
        QVERIFY(card(work.sword)->nodeSize().width() <= story_bible::WorldMapNodeCard::kMaxWidth);
        // Just the third value is given, so this switches the summaries on. The lambda looks the
        // card up again, because the one from before the change may have been replaced.
        workspace.updatePreferences(workspace.preferences().copyWith(std::nullopt, std::nullopt, true));
        host.settle();
        QCOMPARE(card(work.sword)->summaryLines(), QStringList{QStringLiteral("An old blade")});
        QCOMPARE(host.memory->readBool(QStringLiteral("worldSettings.showSummary")), std::optional<bool>(true));
    }

    void collapsingAndExpandingKeepTheViewSteady() {
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start(1100, 700);
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        const int all = canvas->graph()->nodeCount();

        // Collapsing the root hides everything below it, which leaves 1 node. The root must keep
        // its toggle in that state, or there would be no way to open the map again.
        workspace.map()->toggleCollapse(QStringLiteral("world-root"));
        host.settle();
        QCOMPARE(canvas->graph()->nodeCount(), 1);
        tree_canvas::TreeNodeCollapseToggle* rootToggle = toggleOf(cardOf(workspace, QStringLiteral("world-root")));
        QVERIFY(rootToggle != nullptr);
        QCOMPARE(rootToggle->objectName(), QStringLiteral("world-map-toggle-world-root"));
        QVERIFY(rootToggle->collapsed());
        // Using a toggle also moves the focus to its node.
        QCOMPARE(workspace.focusedId(), std::optional<QString>(QStringLiteral("world-root")));
        // The outline follows the shared collapsed ids.
        QVERIFY(workspace.collapsedIds().contains(QStringLiteral("world-root")));
        workspace.map()->toggleCollapse(QStringLiteral("world-root"));
        host.settle();
        QCOMPARE(canvas->graph()->nodeCount(), all);

        // North collapsed and pushed to the lower right corner; opening it pulls its sects 24 inside.
        workspace.map()->toggleCollapse(work.north);
        host.settle();
        // Read after the collapse has settled, because the position computed below has to fit the
        // layout as it is now.
        const QRectF north = canvas->graph()->node(work.north)->rect();
        const QSize box = canvas->viewport()->size();
        QTransform corner;
        // Moves the map so that North's lower right corner ends 8 pixels inside the viewport. With
        // a viewport 800 wide and a right edge at 500, the shift is 800 - 8 - 500 = 292 and the
        // edge shows at 792. The matrix is a pure shift and replaces the former pan and zoom.
        corner.translate(box.width() - 8 - north.right(), box.height() - 8 - north.bottom());
        canvas->setViewportMatrix(corner);
        const QPointF before = shownRect(workspace, work.north).topLeft();
        workspace.map()->toggleCollapse(work.north);
        host.settle();
        QVERIFY(canvas->graph()->node(work.sectA) != nullptr);
        for (const QString& id : {work.north, work.sectA, work.sectB}) {
            const QRectF shown = shownRect(workspace, id);
            // North and both sects must end at least 24 pixels inside the right and lower edges,
            // although North began just 8 inside. The extra 0.5 allows for rounding.
            QVERIFY2(shown.right() <= box.width() - 24 + 0.5, qPrintable(QString::number(shown.right())));
            QVERIFY2(shown.bottom() <= box.height() - 24 + 0.5, qPrintable(QString::number(shown.bottom())));
        }
        QVERIFY(shownRect(workspace, work.north).topLeft() != before);

        // Collapsing keeps the toggled card where it stands.
        const QPointF open = shownRect(workspace, work.north).topLeft();
        workspace.map()->toggleCollapse(work.north);
        host.settle();
        // Compared on screen and not in the scene: the new layout may move North within the scene,
        // and the view has to make up for it.
        QVERIFY((shownRect(workspace, work.north).topLeft() - open).manhattanLength() < 0.5);
    }

    // These nodes have no order among siblings that a drag could change. Solo could be moved by
    // its kind, but as its region's only organisation it has nothing to change places with.
    void aLongPressThatCannotDragShowsTheToolbar_data() {
        QTest::addColumn<QString>("node");
        QTest::newRow("a category") << QStringLiteral("world-category-region");
        QTest::newRow("the root") << QStringLiteral("world-root");
        QTest::newRow("the group") << QStringLiteral("world-region-unassigned");
        QTest::newRow("a stage") << QStringLiteral("Qi");
        QTest::newRow("a region's only organisation") << QStringLiteral("Solo");
    }
    void aLongPressThatCannotDragShowsTheToolbar() {
        QFETCH(QString, node);
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        const QString id = idOf(work, node);
        // The long press asks for a drag directly. As none can start, the toolbar appears at once,
        // and the release that follows must neither hide it nor report a reorder.
        workspace.map()->startNodeDrag(id, cardCentre(workspace, id));
        QVERIFY(!workspace.map()->dragController()->isDragging());
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(id));
        QVERIFY(workspace.toolbar() != nullptr);
        workspace.map()->endNodeDrag();
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(id));
        QVERIFY(host.reorders.isEmpty());
    }

    // Covers both ends of a real drag: a release without movement, which counts as a plain long
    // press, and a drop at another index, which reaches the host as a reorder.
    void aDropReordersOnlyAtANewIndex() {
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        tree_canvas::TreeDragReorderController& drag = *workspace.map()->dragController();
        workspace.map()->startNodeDrag(work.sectB, cardCentre(workspace, work.sectB));
        QVERIFY(drag.isDragging());
        // While the drag runs the toolbar stays away; it appears at the release if nothing was
        // moved.
        QVERIFY(!workspace.toolbarNodeId().has_value());
        workspace.map()->endNodeDrag();
        QVERIFY(host.reorders.isEmpty());
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(work.sectB));

        workspace.map()->startNodeDrag(work.sectB, cardCentre(workspace, work.sectB));
        // The pointer goes 30 pixels above the centre of Sect A, which asks for the place before
        // it. That is index 0, so the host receives "Sect B@0".
        drag.update(cardCentre(workspace, work.sectA) - QPointF(0, 30));
        QVERIFY(drag.session()->dropIndex.has_value());
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story_bible/world-workspace-drag"))));
        workspace.map()->endNodeDrag();
        QCOMPARE(host.reorders, QStringList{QStringLiteral("Sect B@0")});
        host.settle();
        // The tree is read again after settling, so this shows that the new order went through the
        // host and came back to the map.
        const story_bible::WorldOutlineNode* north = story_bible::findWorldNode(*workspace.map()->mapTree(), work.north);
        QCOMPARE(north->children.front().title, QStringLiteral("Sect B"));
    }

    void zoomStopsAtItsLimitsAndResetFits() {
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        tree_canvas::TreeCanvasControls* controls = workspace.map()->controls();
        QCOMPARE(controls->zoomInButton()->objectName(), QStringLiteral("world-canvas-zoom-in"));
        // Enough presses to reach the limit, so the scale must stop exactly at 4. The 60 presses
        // out then lead down to 0.02.
        for (int press = 0; press < 40; ++press) QTest::mouseClick(controls->zoomInButton(), Qt::LeftButton);
        QCOMPARE(canvas->scale(), 4.0);
        for (int press = 0; press < 60; ++press) QTest::mouseClick(controls->zoomOutButton(), Qt::LeftButton);
        QCOMPARE(canvas->scale(), 0.02);
        QTest::mouseClick(controls->recenterButton(), Qt::LeftButton);
        host.settle();
        const QRectF shown = canvas->viewportMatrix().mapRect(canvas->graph()->bounds());
        // The whole map has to fit the viewport, with one pixel of slack for rounding. At 0.02 it
        // would fit as well, so the check of the scale below is what proves that the view was
        // really fitted again.
        QVERIFY(QRectF(QPointF(), QSizeF(canvas->viewport()->size())).adjusted(-1, -1, 1, 1).contains(shown));
        QVERIFY(canvas->scale() > 0.1);
    }

    // The text of an entry is not part of the map's shape, so editing it must keep the canvas with
    // its zoom. Label, order and region membership do change the shape.
    void onlyAChangedShapeReplacesTheCanvas_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("an entry's text") << QStringLiteral("text") << false;
        QTest::newRow("a label") << QStringLiteral("label") << true;
        QTest::newRow("a sort order") << QStringLiteral("order") << true;
        QTest::newRow("a contains edge") << QStringLiteral("edge") << true;
    }
    void onlyAChangedShapeReplacesTheCanvas() {
        QFETCH(QString, change);
        QFETCH(bool, replaced);
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        // The zoom is moved away from its starting value, so that a canvas reset by mistake would
        // be noticed at the end.
        canvas->zoomBy(1.25);
        const double zoomed = canvas->scale();
        const int generation = canvas->generation();
        QCOMPARE(canvas->objectName(), QStringLiteral("world-settings-canvas-") + QString::number(generation));

        // The changes go into a copy of the inputs and not into the repository, so each row
        // differs from the running state in just one point.
        story_bible::WorldSettingsWorkspaceInputs next = host.inputs();
        for (database::StoryGraphNode& node : next.nodes) {
            if (node.id != work.sword) continue;
            if (change == u"text") node.payloadJson = QStringLiteral(R"({"category":"item","content":"A new blade"})");
            if (change == u"label") node.label = QStringLiteral("Blade");
            if (change == u"order") node.sortOrder = 9;
        }
        // The new edge moves Lone out of the group for organisations without a region and under
        // South.
        if (change == u"edge") {
            database::StoryGraphEdge edge;
            edge.id = QStringLiteral("e-south-lone");
            edge.graphId = work.graphId;
            edge.fromNodeId = work.south;
            edge.toNodeId = work.lone;
            edge.edgeType = QStringLiteral("contains");
            next.edges.push_back(edge);
        }
        workspace.setInputs(next);
        host.settle();
        QCOMPARE(canvas->generation(), replaced ? generation + 1 : generation);
        QCOMPARE(canvas->objectName(), QStringLiteral("world-settings-canvas-") + QString::number(canvas->generation()));
        // After a replacement the view may start afresh, so the scale is compared just for the row
        // that keeps the canvas.
        if (!replaced) QCOMPARE(canvas->scale(), zoomed);
    }

    // One entry more: only its card and its category's (whose count grew)
    // are made again, and the map laid out afresh stands as a fresh build's.
    void anAddedEntryMakesOnlyTheCardsItChanged() {
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        // With a QPointer a destroyed card reads as null. Plain pointers could mislead here: a new
        // card may be allocated at the address of an old one and would then look unchanged.
        QHash<QString, QPointer<tree_canvas::TreeCanvasCardItem>> before;
        for (int index = 0; index < canvas->graph()->nodeCount(); ++index) {
            const QString& id = canvas->graph()->nodeAt(index).id;
            before.insert(id, canvas->card(id));
        }
        const int generation = canvas->generation();
        const QString shield = work.entry("item", QStringLiteral("Shield"), 2, QStringLiteral("A round shield"));
        host.reload();
        host.settle();
        QCOMPARE(canvas->generation(), generation + 1);
        QStringList remade;
        for (int index = 0; index < canvas->graph()->nodeCount(); ++index) {
            const QString& id = canvas->graph()->nodeAt(index).id;
            // A new entry has nothing stored under its id, so it counts as remade. Together with
            // its category that gives the 2 expected below.
            if (before.value(id).data() != canvas->card(id)) remade << id;
        }
        QCOMPARE(remade.size(), 2);
        QVERIFY(remade.contains(shield));

        // A second workspace on the same work builds its map from nothing. Equal positions and
        // sizes show that reusing cards gives the same result as a full build.
        WorldHost freshHost(work);
        WorldSettingsWorkspace& fresh = freshHost.start();
        const tree_canvas::TreeCanvasGraph& laidOut = *canvas->graph();
        QCOMPARE(laidOut.nodeCount(), fresh.map()->canvas()->graph()->nodeCount());
        for (int index = 0; index < laidOut.nodeCount(); ++index) {
            const QString& id = laidOut.nodeAt(index).id;
            QCOMPARE(canvas->card(id)->pos(), fresh.map()->canvas()->card(id)->pos());
            QCOMPARE(canvas->card(id)->nodeSize(), fresh.map()->canvas()->card(id)->nodeSize());
        }
    }

    void aTapSelectsAndATapOnTheFocusedCardOpensItsReader() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        // The click point is taken once and used twice, which works because selecting the card
        // does not move the map.
        const QPoint at = canvas->sceneToCanvasLocal(canvas->graph()->node(work.sword)->rect().center()).toPoint();
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(workspace.focusedId(), std::optional<QString>(work.sword));
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(work.sword));
        QCOMPARE(host.selected, QStringList{QStringLiteral("Sword")});
        QVERIFY(test::openPanel(workspace) == nullptr);
        // Waits until the double click time is over. Otherwise the second press could be taken as
        // a double click, while this test is about two separate taps.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
        app::AppPanelLayer* reader = test::waitForOpenPanel(workspace);
        QVERIFY(reader != nullptr);
        QCOMPARE(reader->options().contentKey, QStringLiteral("world-outline-reader-sheet"));
        QVERIFY(reader->findChild<QWidget*>(QStringLiteral("world-reader-content")) != nullptr);
        reader->dismiss();
        QTRY_VERIFY(test::openPanel(workspace) == nullptr);
    }

    void theControllerFollowsTheWorkspace() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldWork work;
        WorldHost host(work);
        WorldSettingsWorkspace& workspace = host.start();
        QVERIFY(host.controller.isAttached());
        story_bible::WorldWorkspaceController other;
        story_bible::WorldSettingsWorkspaceInputs moved = host.inputs();
        // The inputs hold a plain pointer to the controller. Handing over another one has to
        // detach the first, or two controllers would steer the same workspace.
        moved.controller = &other;
        workspace.setInputs(moved);
        QVERIFY(!host.controller.isAttached());
        QVERIFY(other.isAttached());
        other.showDisplaySettings();
        app::AppPanelLayer* panel = test::waitForOpenPanel(workspace);
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->options().contentKey, QStringLiteral("world-display-settings-sheet"));
        panel->dismiss();
        QTRY_VERIFY(test::openPanel(workspace) == nullptr);
        // Destroying the workspace detaches its controller. It is done here because other was
        // declared after the host and would be destroyed before it.
        host.workspace.reset();
        QVERIFY(!other.isAttached());
    }

    void picturesOfTheWorkspace() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldWork work;
        WorldHost host(work);
        // Written before start(), so the workspace loads it with its preferences and the pictures
        // show cards with their summaries.
        host.memory->writeBool(QStringLiteral("worldSettings.showSummary"), true);
        WorldSettingsWorkspace& workspace = host.start(1180, 720);
        workspace.selectNode(work.north);
        host.settle();
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story_bible/world-workspace-wide"))));
        QCOMPARE(test::illegibleButtons(workspace), QStringList());

        // A tap on the focused card opens its reader.
        workspace.openNodeReader(work.north);
        app::AppPanelLayer* reader = test::waitForOpenPanel(workspace);
        QVERIFY(reader != nullptr);
        QCOMPARE(reader->options().contentKey, QStringLiteral("world-outline-reader-sheet"));
        QTRY_VERIFY(reader->graphicsEffect() == nullptr && reader->card()->graphicsEffect() == nullptr);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story_bible/world-workspace-reader"))));
        reader->dismiss();
        // Each panel has to be gone before the next one opens; otherwise the wait for an open
        // panel could find the old one.
        QTRY_VERIFY(test::openPanel(workspace) == nullptr);

        host.controller.showDisplaySettings();
        app::AppPanelLayer* settings = test::waitForOpenPanel(workspace);
        QVERIFY(settings != nullptr);
        QTRY_VERIFY(settings->graphicsEffect() == nullptr && settings->card()->graphicsEffect() == nullptr);
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(workspace, QStringLiteral("story_bible/world-workspace-display-settings"))));
        settings->dismiss();
        QTRY_VERIFY(test::openPanel(workspace) == nullptr);

        // At 560 pixels the layout is narrow, so showOutline brings up the drawer. The picture
        // waits until it has slid in fully.
        workspace.resize(560, 720);
        host.settle();
        host.controller.showOutline();
        QTRY_COMPARE(workspace.drawer()->panel()->x(), 0);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story_bible/world-workspace-drawer"))));
    }

private:
    // Held through a pointer so that init and cleanup can create and end it around each test; as a
    // plain member it would last as long as the test class.
    std::unique_ptr<test::ScopedProductLook> look_;
};

QUILLORY_TEST_CLASS(WorldSettingsWorkspaceTest)

}  // namespace world_workspace_test

#include "world_settings_workspace_test.moc"
