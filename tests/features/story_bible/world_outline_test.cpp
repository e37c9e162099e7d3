/*
 * Checks how stored world entries become an outline tree, and how the outline model, reader sheet,
 * display settings form, toolbar plan and outline panel present it. Tests that need content pass
 * the same four entries and one edge through buildWorldOutline, then compare the texts, row keys,
 * states or callbacks of one consumer with fixed strings. Category titles are looked up while the
 * tree is built, so the language has to be set before that. Tests that show a window wait until it
 * is exposed, and those that open a sheet also wait for its task to finish after closing.
 */
#include "features/story_bible/data/world_settings_view_preferences_store.h"
#include "features/story_bible/presentation/world_display_settings_sheet.h"
#include "features/story_bible/presentation/world_outline_model.h"
#include "features/story_bible/presentation/world_outline_panel.h"
#include "platform/preferences/preference_store.h"
#include "shared/controls/switch.h"
#include "features/story_bible/presentation/world_reader_sheet.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "features/story_bible/presentation/world_workspace_texts.h"
#include "scoped_language.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace quillory;
using story_bible::WorldOutlineModel;
using story_bible::WorldOutlineNode;

namespace world_outline_test {

// The category and the content go into the payload JSON, not into fields of the node. The node
// type is the same for regions, organisations and rules, so here the category in the payload is
// what tells them apart. The id doubles as the label, which lets a test look up "north" and also
// expect "north" as the shown title.
database::StoryGraphNode entryNode(const QString& id, const char* category, qint64 order, const char* content = "") {
    database::StoryGraphNode node;
    node.id = id;
    node.graphId = QStringLiteral("g");
    node.nodeType = QStringLiteral("world_rule");
    node.label = id;
    node.sortOrder = order;
    // The two-argument arg() fills both places in one pass, so a %1 inside the content would stay
    // as written. Nothing is escaped for JSON: the content handed in must be free of quotes and
    // backslashes. It is read as UTF-8 because the samples hold Chinese text.
    node.payloadJson = QStringLiteral(R"({"category":"%1","content":"%2"})")
                           .arg(QString::fromLatin1(category), QString::fromUtf8(content));
    return node;
}

// Region north contains the organisation sect, the organisation lone has no region, and qi is a
// rule. In the tree, Regions holds north and the Unassigned group, with sect under north and lone
// under the group. That makes 4 entries in total but 3 direct children of categories: qi, north
// and the group. Expected texts below use one count or the other, so a change here shifts both.
story_bible::WorldTreeRows sampleRows() {
    database::StoryGraphEdge edge;
    edge.id = QStringLiteral("e");
    edge.fromNodeId = QStringLiteral("north");
    edge.toNodeId = QStringLiteral("sect");
    // This edge is what puts sect under north. Without it sect would have no region, like lone,
    // and would join the Unassigned group.
    edge.edgeType = QStringLiteral("contains");
    return {{entryNode(QStringLiteral("north"), "region", 1, "寒风"), entryNode(QStringLiteral("sect"), "faction", 1),
             entryNode(QStringLiteral("lone"), "faction", 2), entryNode(QStringLiteral("qi"), "rule", 1, "灵气")},
            {edge}};
}

// Qt Test runs the private slots as test functions. A slot with a partner named with the suffix
// _data runs once per row of that table, and QFETCH reads the row's columns by name, so the names
// and types in both functions have to agree.
class WorldOutlineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // English needs a singular and a plural ("1 entry", "0 entries") while the Chinese text keeps
    // one form, so the badge is checked with both 1 and 0. The inline summary and the full
    // sentence are separate texts with their own punctuation and get a column each.
    void countsReadInTheUiLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("none");
        QTest::addColumn<QString>("emptyWorld");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("1 entry") << QStringLiteral("0 entries")
                            << QStringLiteral("5 categories · 0 entries") << QStringLiteral("1 category, 2 entries.");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("1 条") << QStringLiteral("0 条")
                            << QStringLiteral("5 个分类 · 0 条设定") << QStringLiteral("共 1 个分类、2 条设定。");
    }
    void countsReadInTheUiLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, one);
        QFETCH(QString, none);
        QFETCH(QString, emptyWorld);
        QFETCH(QString, sentence);
        const test::ScopedLanguage scoped(language);
        QCOMPARE(story_bible::worldEntryBadgeLabel(1), one);
        QCOMPARE(story_bible::worldEntryBadgeLabel(0), none);
        QCOMPARE(story_bible::worldSummaryInline(5, 0), emptyWorld);
        QCOMPARE(story_bible::worldSummarySentence(1, 2), sentence);

        WorldOutlineModel model;
        // Without rows the tree still has its root and five categories, so the root's second line
        // must equal worldSummaryInline(5, 0). The entry total is passed beside the tree, here as
        // 0.
        model.setTree(story_bible::buildWorldOutline({}, story_bible::worldTreeTitles()), 0);
        QCOMPARE(model.index(0, 0).data(WorldOutlineModel::kSecondLineRole).toString(), emptyWorld);
    }

    void theOutlineModelServesTheTree() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorldOutlineModel model;
        // The tester is attached while the model is still empty, so it also watches the change
        // that setTree makes. In QtTest mode a broken model rule, such as a parent that does not
        // match its child, is reported as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const story_bible::WorldTreeRows rows = sampleRows();
        model.setTree(story_bible::buildWorldOutline(rows, story_bible::worldTreeTitles()),
                      story_bible::worldTotalEntryCount(rows));
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex root = model.index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("World settings"));
        QCOMPARE(root.data(WorldOutlineModel::kRowKeyRole).toString(), QStringLiteral("world-outline-root"));
        // The root shows the total passed to setTree, 4, which counts sect and lone although they
        // sit below the level of the categories' direct children.
        QCOMPARE(root.data(WorldOutlineModel::kSecondLineRole).toString(), QStringLiteral("5 categories · 4 entries"));
        QCOMPARE(model.rowCount(root), 5);
        const QModelIndex regions = model.index(1, 0, root);
        QCOMPARE(regions.data(WorldOutlineModel::kRowKeyRole).toString(), QStringLiteral("world-outline-category-region"));
        // A category counts its direct children: north and the Unassigned group make 2. Sect and
        // lone, one level further down, are left out.
        QCOMPARE(regions.data(WorldOutlineModel::kSecondLineRole).toString(), QStringLiteral("2 entries"));
        const QModelIndex north = model.index(0, 0, regions);
        QCOMPARE(north.data(WorldOutlineModel::kSecondLineRole).toString(), QStringLiteral("寒风"));
        const QModelIndex group = model.index(1, 0, regions);
        // The group is not a stored entry, yet its row key has the same entry prefix as a real
        // one, followed by the group's fixed id. Its second line is a count, where an entry such
        // as north shows its text.
        QCOMPARE(group.data(WorldOutlineModel::kRowKeyRole).toString(),
                 QStringLiteral("world-outline-entry-world-region-unassigned"));
        QCOMPARE(group.data(WorldOutlineModel::kSecondLineRole).toString(), QStringLiteral("1 entry"));
        // An entry without text has no second line.
        QCOMPARE(model.index(0, 0, north).data(WorldOutlineModel::kSecondLineRole).toString(), QString());
        // Row 2 is Items, which has no entries here. Asking for a child must give an invalid
        // index, and the has-children role must agree with that.
        QCOMPARE(model.index(0, 0, model.index(2, 0, root)).isValid(), false);
        QCOMPARE(model.index(2, 0, root).data(WorldOutlineModel::kHasChildrenRole).toBool(), false);
        // Looking up a deep node by id must give an index whose parent equals the one reached by
        // walking down from the root. Index equality covers row, column and internal data, so both
        // ways have to build indexes alike.
        QCOMPARE(model.indexOf(QStringLiteral("sect")).parent(), north);
        QCOMPARE(model.parent(root), QModelIndex());
        // A second setTree replaces the first tree. The root index is asked for again because
        // indexes taken before the change must not be used after it.
        model.setTree(story_bible::buildWorldOutline({}, story_bible::worldTreeTitles()), 0);
        QCOMPARE(model.rowCount(model.index(0, 0)), 5);
    }

    void collectionSummaries() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        const story_bible::WorldTreeRows rows = sampleRows();
        const WorldOutlineNode root = story_bible::buildWorldOutline(rows, story_bible::worldTreeTitles());
        // The root counts each category's direct children: the group as one.
        QCOMPARE(story_bible::worldCollectionSummary(root),
                 QStringLiteral("5 categories, 3 entries.\n\nRules · 1\nRegions · 2\nItems · 0\nTechniques · 0\n"
                                "Progression · 0"));
        QCOMPARE(story_bible::worldCollectionSummary(root.children[1]), QStringLiteral("· north\n· Unassigned"));
        QCOMPARE(story_bible::worldCollectionSummary(root.children[2]), QStringLiteral("No entries yet"));
        // The group's summary opens with an explanation instead of going straight to its list, so
        // just the start is compared.
        QVERIFY(story_bible::worldCollectionSummary(*story_bible::findWorldNode(root, story_bible::kWorldUnassignedGroupId))
                    .startsWith(QStringLiteral("These organizations have no region yet.")));
    }

    // The rows cover the kinds of node a reader can open. The breadcrumb follows the position in
    // the tree while the chips name the entry's own category, so lone is reached through Regions
    // and Unassigned but carries the chip Factions. The body is highlighted for real entries, even
    // one without content, and not for the root, a category or the group, whose body is a
    // generated summary.
    void theReaderShowsThePathAndTheText_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("breadcrumb");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("bodyStart");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("root") << story_bible::kWorldRootId << QStringList() << QStringList{QStringLiteral("World")}
                              << QStringLiteral("5 categories, 3 entries.") << false;
        QTest::newRow("category") << QStringLiteral("world-category-rule")
                                  << QStringList{QStringLiteral("World settings"), QStringLiteral("Rules")}
                                  << QStringList{QStringLiteral("Category"), QStringLiteral("Rules"), QStringLiteral("1 entry")}
                                  << QStringLiteral("· qi") << false;
        QTest::newRow("entry") << QStringLiteral("qi")
                               << QStringList{QStringLiteral("World settings"), QStringLiteral("Rules"), QStringLiteral("qi")}
                               << QStringList{QStringLiteral("Entry"), QStringLiteral("Rules")} << QStringLiteral("灵气")
                               << true;
        QTest::newRow("an empty entry") << QStringLiteral("lone")
                                        << QStringList{QStringLiteral("World settings"), QStringLiteral("Regions"),
                                                       QStringLiteral("Unassigned"), QStringLiteral("lone")}
                                        << QStringList{QStringLiteral("Entry"), QStringLiteral("Factions")}
                                        << QStringLiteral("This entry has no content yet.") << true;
        QTest::newRow("the group") << story_bible::kWorldUnassignedGroupId
                                   << QStringList{QStringLiteral("World settings"), QStringLiteral("Regions"),
                                                  QStringLiteral("Unassigned")}
                                   << QStringList{QStringLiteral("Entry")}
                                   << QStringLiteral("These organizations have no region yet.") << false;
    }
    void theReaderShowsThePathAndTheText() {
        QFETCH(QString, id);
        QFETCH(QStringList, breadcrumb);
        QFETCH(QStringList, chips);
        QFETCH(QString, bodyStart);
        QFETCH(bool, highlighted);
        const test::ScopedLanguage english(QStringLiteral("en"));
        const WorldOutlineNode root = story_bible::buildWorldOutline(sampleRows(), story_bible::worldTreeTitles());
        const WorldOutlineNode* node = story_bible::findWorldNode(root, id);
        QVERIFY(node != nullptr);
        int closes = 0;
        // The sheet is built directly, without a panel around it. The callback just counts, so the
        // test can see that one click on the close button asks for closing exactly once.
        story_bible::WorldOutlineReaderSheet sheet(*node, story_bible::worldPathWithin(root, id), [&closes] { ++closes; });
        QCOMPARE(sheet.breadcrumb(), breadcrumb);
        QCOMPARE(sheet.chips(), chips);
        QVERIFY2(sheet.body().startsWith(bodyStart), qPrintable(sheet.body()));
        QCOMPARE(sheet.highlightsBody(), highlighted);
        // The root has an empty breadcrumb, and then the widget for it must be missing altogether
        // rather than present and blank.
        QCOMPARE(sheet.findChild<QWidget*>(QStringLiteral("world-reader-breadcrumb")) != nullptr, !breadcrumb.isEmpty());
        QTest::mouseClick(sheet.findChild<QToolButton*>(QStringLiteral("world-reader-close")), Qt::LeftButton);
        QCOMPARE(closes, 1);
    }

    void theReaderSheetOpensAndCloses() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        QWidget window;
        window.resize(1100, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WorldOutlineNode root = story_bible::buildWorldOutline(sampleRows(), story_bible::worldTreeTitles());
        // The task stands for the whole life of the sheet: it is kept so that the test can see it
        // become ready after the close button is clicked.
        QCoro::Task<void> shown =
            story_bible::showWorldReaderSheet(&window, *story_bible::findWorldNode(root, QStringLiteral("north")), root);
        app::AppPanelLayer* panel = test::waitForOpenPanel(window);
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->options().contentKey, QStringLiteral("world-outline-reader-sheet"));
        // The picture waits until neither the panel nor its card has a graphics effect left; taken
        // earlier it could show them half way through opening.
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(window, QStringLiteral("story_bible/world-reader-sheet"))));
        QCOMPARE(test::illegibleButtons(window), QStringList());
        QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("world-reader-close")), Qt::LeftButton);
        QTRY_VERIFY(shown.isReady());
    }

    void theDisplaySettingsApplyEachChoice() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        const story_bible::WorldSettingsViewPreferencesStore store(memory);
        story_bible::WorldSettingsViewPreferences current = store.load();
        int applied = 0;
        // The form keeps no copy that this test relies on: it reads the current preferences
        // through the first callback and hands a changed set to the second, which updates current
        // and then the store.
        story_bible::WorldDisplaySettingsForm form([&current] { return current; },
                                                   [&](const story_bible::WorldSettingsViewPreferences& next) {
                                                       // An equal set returns before it is counted or
                                                       // saved. The check for zero applied changes below
                                                       // therefore holds whether the form stays silent or
                                                       // calls back with the same values.
                                                       if (next == current) return;
                                                       ++applied;
                                                       current = next;
                                                       store.save(next);
                                                   });
        QVERIFY(form.orientationButton(tree_canvas::TreeOrientation::RightDown)->isChecked());
        // In a Qt button text a doubled ampersand is drawn as one; a single one would mark the
        // next character as a shortcut.
        QCOMPARE(form.orientationButton(tree_canvas::TreeOrientation::RightDown)->text(), QStringLiteral("Right && down"));
        QVERIFY(form.edgeStyleButton(tree_canvas::TreeEdgeStyle::Curve)->isChecked());
        QVERIFY(!form.summarySwitch()->isChecked());
        // The selected segment again stores nothing.
        QTest::mouseClick(form.orientationButton(tree_canvas::TreeOrientation::RightDown), Qt::LeftButton);
        QCOMPARE(applied, 0);
        QVERIFY(memory->keys().isEmpty());
        QTest::mouseClick(form.orientationButton(tree_canvas::TreeOrientation::TopBottom), Qt::LeftButton);
        QCOMPARE(applied, 1);
        QCOMPARE(memory->readString(QStringLiteral("worldSettings.orientation")), QStringLiteral("topBottom"));
        // No orientation was stored at first and the form showed RightDown. After the click the
        // chosen value must also decide the edge axis, so TopBottom gives vertical edges.
        QCOMPARE(tree_canvas::edgeAxisOf(current.effectiveOrientation()), tree_canvas::TreeEdgeAxis::Vertical);
        form.summarySwitch()->click();
        QCOMPARE(applied, 2);
        QVERIFY(current.showSummary);
        // The second choice must build on the first. If the form started again from the defaults
        // when the switch is clicked, the orientation would fall back to RightDown here.
        QVERIFY(form.orientationButton(tree_canvas::TreeOrientation::TopBottom)->isChecked());
    }

    // Here the preferences live in a local variable without a store, since the test is about the
    // panel: its key, its width limit and that dismissing it from outside also finishes the task.
    void theDisplaySettingsSheetOpens() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        QWidget window;
        window.resize(1100, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        story_bible::WorldSettingsViewPreferences current;
        QCoro::Task<void> shown = story_bible::showWorldDisplaySettingsSheet(
            &window, [&current] { return current; },
            [&current](const story_bible::WorldSettingsViewPreferences& next) { current = next; });
        app::AppPanelLayer* panel = test::waitForOpenPanel(window);
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->options().contentKey, QStringLiteral("world-display-settings-sheet"));
        QCOMPARE(panel->options().maxWidth, 640.0);
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(window, QStringLiteral("story_bible/world-display-settings"))));
        panel->dismiss();
        QTRY_VERIFY(shown.isReady());
    }

    // An empty tooltip means that the node offers no add action. An empty parent id beside a
    // tooltip means that the new entry gets no parent: this holds for a category and for lone,
    // whose group is not an entry. For sect the parent is north, because the action adds a sibling
    // and not a child.
    void theToolbarOffersWhatTheNodeAllows_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("parentId");
        QTest::addColumn<bool>("edits");
        QTest::newRow("a category") << QStringLiteral("world-category-item") << QStringLiteral("Add Items") << QString()
                                    << false;
        QTest::newRow("a region") << QStringLiteral("north") << QStringLiteral("Add organization")
                                  << QStringLiteral("north") << true;
        QTest::newRow("an organisation in a region") << QStringLiteral("sect")
                                                     << QStringLiteral("Add sibling organization")
                                                     << QStringLiteral("north") << true;
        QTest::newRow("an unassigned organisation") << QStringLiteral("lone")
                                                    << QStringLiteral("Add sibling organization") << QString() << true;
        QTest::newRow("a rule") << QStringLiteral("qi") << QString() << QString() << true;
        QTest::newRow("the root") << story_bible::kWorldRootId << QString() << QString() << false;
        QTest::newRow("the group") << story_bible::kWorldUnassignedGroupId << QString() << QString() << false;
    }
    void theToolbarOffersWhatTheNodeAllows() {
        QFETCH(QString, id);
        QFETCH(QString, tooltip);
        QFETCH(QString, parentId);
        QFETCH(bool, edits);
        const test::ScopedLanguage english(QStringLiteral("en"));
        const story_bible::WorldTreeRows rows = sampleRows();
        const WorldOutlineNode root = story_bible::buildWorldOutline(rows, story_bible::worldTreeTitles());
        const story_bible::WorldNodeToolbarPlan plan =
            story_bible::worldNodeToolbarPlan(*story_bible::findWorldNode(root, id), story_bible::WorldTreeGrouping(rows));
        QCOMPARE(plan.editsEntry, edits);
        QCOMPARE(plan.add.has_value(), !tooltip.isEmpty());
        // Rows without an add action end here, since the lines below read the optional's value.
        if (!plan.add) return;
        QCOMPARE(story_bible::worldToolbarAddTooltip(*plan.add), tooltip);
        QCOMPARE(plan.add->parent ? plan.add->parent->id : QString(), parentId);
    }

    // The signature joins orientation, edge style and the summary flag with colons. An orientation
    // that was not chosen is written as null and not as the RightDown the form displays, so "not
    // chosen" and "chosen RightDown" stay distinct.
    void theLayoutSignatureNamesWhatLaysTheMapOut() {
        story_bible::WorldSettingsViewPreferences preferences;
        QCOMPARE(preferences.layoutSignature(), QStringLiteral("null:curve:false"));
        preferences = preferences.copyWith(tree_canvas::TreeOrientation::LeftRight, tree_canvas::TreeEdgeStyle::Dashed, true);
        QCOMPARE(preferences.layoutSignature(), QStringLiteral("leftRight:dashed:true"));
    }

    void theOutlinePanelSharesTheCollapsedIds() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        QStringList selected;
        QStringList opened;
        QStringList toggled;
        story_bible::WorldOutlinePanel panel({[&](const QString& id) { selected << id; },
                                              [&](const QString& id) { opened << id; },
                                              [&](const QString& id) { toggled << id; }});
        panel.resize(300, 600);
        const story_bible::WorldTreeRows rows = sampleRows();
        // The collapsed ids include the root on purpose. The map can collapse its root and shares
        // these ids, but the outline must keep its own root open, or the whole list would vanish.
        // North, an ordinary node, does follow the list.
        panel.setTree(story_bible::buildWorldOutline(rows, story_bible::worldTreeTitles()),
                      story_bible::worldTotalEntryCount(rows), {QStringLiteral("north"), story_bible::kWorldRootId});
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.countText(), QStringLiteral("4 entries"));
        QTreeView* tree = panel.tree();
        const QModelIndex root = panel.model()->index(0, 0);
        QVERIFY(tree->isExpanded(root));
        QVERIFY(tree->isExpanded(panel.model()->indexOf(QStringLiteral("world-category-region"))));
        const QModelIndex north = panel.model()->indexOf(QStringLiteral("north"));
        QVERIFY(!tree->isExpanded(north));
        // Applying the given ids expands and collapses rows in code. That must not be reported as
        // a toggle, or the owner would be told to change the very state it has just supplied.
        QVERIFY(toggled.isEmpty());

        tree->expand(north);
        QCOMPARE(toggled, QStringList{QStringLiteral("north")});
        // The root is opened again at once and the attempt is not reported, so the number of
        // toggles stays at the one from north.
        tree->collapse(root);
        QVERIFY(tree->isExpanded(root));
        QCOMPARE(toggled.size(), 1);

        const QModelIndex rules = panel.model()->indexOf(QStringLiteral("world-category-rule"));
        // The click goes to the viewport because visualRect gives viewport coordinates and the
        // viewport is the widget that receives a tree view's mouse events. One click selects and a
        // double click opens.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(rules).center());
        QCOMPARE(selected, QStringList{QStringLiteral("world-category-rule")});
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(rules).center());
        QCOMPARE(opened, QStringList{QStringLiteral("world-category-rule")});
        panel.setFocusedId(QStringLiteral("world-category-rule"));
        // Row height depends on the kind of row: 60 for the root, 56 for a category and 48 for an
        // entry with a second line. The focus is set first, so the picture below shows a focused
        // row.
        QCOMPARE(tree->visualRect(root).height(), 60);
        QCOMPARE(tree->visualRect(rules).height(), 56);
        QCOMPARE(tree->visualRect(north).height(), 48);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(panel, QStringLiteral("story_bible/world-outline-panel"))));
    }
};

// The class has Q_OBJECT in a .cpp file, so its meta-object code comes from the .moc include at
// the end; without that include the class would not link.
QUILLORY_TEST_CLASS(WorldOutlineTest)

}  // namespace world_outline_test

#include "world_outline_test.moc"
