/*
 * Checks how flat graph rows become the world outline, and how view preferences and workspace
 * commands behave around it. Small builders make nodes and edges, the outline functions turn them
 * into a tree, and a text form of that tree is compared with the expected one. Further tests look
 * up nodes, paths, visible rows, entry text and signatures on such trees. The preference tests go
 * through a store shared with the test, so that stored values can be checked directly, and the
 * controller test counts the calls that reach each workspace. The tests share no state; every one
 * builds its own data.
 */
#include "features/story_bible/data/world_settings_view_preferences_store.h"
#include "features/story_bible/application/world_tree.h"
#include "features/story_bible/application/world_workspace_controller.h"
#include "platform/preferences/preference_store.h"
#include "test_registry.h"

#include <QTest>

// Qt Test carries table values in its own typed columns, so the custom types used with addColumn
// and QFETCH are declared as metatypes. The macro specialises a Qt template and therefore has to
// stay at global scope, before the test namespace opens.
Q_DECLARE_METATYPE(quillory::story_bible::WorldTreeRows)
Q_DECLARE_METATYPE(std::optional<quillory::tree_canvas::TreeOrientation>)
Q_DECLARE_METATYPE(quillory::tree_canvas::TreeEdgeStyle)

using namespace quillory;
using story::WorldEntryCategory;
using story_bible::WorldOutlineNode;
using story_bible::WorldTreeRows;

namespace world_tree_test {

// Builds a node whose label is its id in upper case, so expected trees show NORTH while lookups
// and edges use north. A null category leaves the key out of the payload altogether, which differs
// from an unknown category name.
database::StoryGraphNode entry(const QString& id, const char* category, qint64 sortOrder, const QString& extra = {}) {
    database::StoryGraphNode node;
    node.id = id;
    node.graphId = QStringLiteral("g");
    node.nodeType = QStringLiteral("world_rule");
    node.label = id.toUpper();
    node.sortOrder = sortOrder;
    // The extra text is raw JSON members without a leading comma, which is added only after a
    // category. Category rule with extra "summary":"s" gives {"category":"rule","summary":"s"}; a
    // null category and no extra give {}.
    node.payloadJson = category == nullptr ? QStringLiteral("{%1}").arg(extra)
                                           : QStringLiteral(R"({"category":"%1"%2})")
                                                 .arg(QString::fromLatin1(category), extra.isEmpty() ? QString() : u',' + extra);
    return node;
}

// Makes an edge from container to member. The id is built from the two ends alone, so edges of
// different types between the same nodes share one id, such as north>sect.
database::StoryGraphEdge contains(const QString& from, const QString& to, const QString& type = QStringLiteral("contains")) {
    database::StoryGraphEdge edge;
    edge.id = from + u'>' + to;
    edge.graphId = QStringLiteral("g");
    edge.fromNodeId = from;
    edge.toNodeId = to;
    edge.edgeType = type;
    return edge;
}

story_bible::WorldTreeTitles titles() {
    // The six category titles are matched by position, so their order matters. Organizations
    // appears in none of the expected trees, because organisations hang below regions instead of
    // having a branch of their own.
    return {QStringLiteral("World"), QStringLiteral("Unassigned"),
            {QStringLiteral("Rules"), QStringLiteral("Regions"), QStringLiteral("Items"), QStringLiteral("Techniques"),
             QStringLiteral("Progression"), QStringLiteral("Organizations")}};
}

// A tree as "title(child,child)" text, for compact comparison.
QString shape(const WorldOutlineNode& node) {
    // A node without children prints as its bare title, so an empty category reads Rules and not
    // Rules(). Children are joined in stored order, which makes each comparison check sorting as
    // well as nesting.
    if (node.children.empty()) return node.title;
    QStringList children;
    for (const WorldOutlineNode& child : node.children) children << shape(child);
    return node.title + u'(' + children.join(u',') + u')';
}

// A store whose reads and writes fail.
class BrokenStore final : public platform::PreferenceStore {
public:
    // Reading throws a plain runtime error while writing throws the preference-specific one, so
    // load and save each have to cope with a different exception type.
    std::optional<QVariant> value(const QString&) const override { throw std::runtime_error("unreadable"); }
    QStringList keys() const override { return {}; }
    void write(const QString& key, const QVariant&) override {
        throw platform::PreferenceWriteError(QStringLiteral("refused ") + key);
    }
    void remove(const QString&) override {}
    void clear() override {}
};

// Qt Test finds the private slots through the meta-object and runs each one. A slot ending in
// _data fills the table for the slot of the same name without that suffix, so the two must be
// renamed together. Because the Q_OBJECT class sits in a .cpp file, the generated .moc has to be
// included at the end.
class WorldTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTreeFollowsTheRows_data() {
        QTest::addColumn<WorldTreeRows>("rows");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("total");
        // The five category branches exist even without entries, and they add nothing to the
        // total.
        QTest::newRow("no entries") << WorldTreeRows{}
                                    << QStringLiteral("World(Rules,Regions,Items,Techniques,Progression)") << 0;
        // With no organisation left over, the Unassigned group is absent rather than shown empty.
        QTest::newRow("a region without organisations")
            << WorldTreeRows{{entry(QStringLiteral("north"), "region", 1)}, {}}
            << QStringLiteral("World(Rules,Regions(NORTH),Items,Techniques,Progression)") << 1;
        // The edges name b before a, yet A comes first because its sort order is 1 against 2. LONE
        // has sort order 0, lower than the region's 1, and its group still follows the region.
        QTest::newRow("organisations in sort order, the group last")
            << WorldTreeRows{{entry(QStringLiteral("north"), "region", 1), entry(QStringLiteral("b"), "faction", 2),
                              entry(QStringLiteral("a"), "faction", 1), entry(QStringLiteral("lone"), "faction", 0)},
                             {contains(QStringLiteral("north"), QStringLiteral("b")),
                              contains(QStringLiteral("north"), QStringLiteral("a"))}}
            << QStringLiteral("World(Rules,Regions(NORTH(A,B),Unassigned(LONE)),Items,Techniques,Progression)") << 4;
        // The total is 4 from three nodes: two regions plus sect once for each region that
        // contains it.
        QTest::newRow("an organisation in two regions shows and counts twice")
            << WorldTreeRows{{entry(QStringLiteral("north"), "region", 1), entry(QStringLiteral("south"), "region", 2),
                              entry(QStringLiteral("sect"), "faction", 1)},
                             {contains(QStringLiteral("north"), QStringLiteral("sect")),
                              contains(QStringLiteral("south"), QStringLiteral("sect"))}}
            << QStringLiteral("World(Rules,Regions(NORTH(SECT),SOUTH(SECT)),Items,Techniques,Progression)") << 4;
        // Any contains edge keeps an organisation out of Unassigned, even when the container is an
        // item. Since sect has no region either, the tree omits it, but the total is still 2.
        QTest::newRow("contained by a non-region: shown nowhere, counted")
            << WorldTreeRows{{entry(QStringLiteral("sword"), "item", 1), entry(QStringLiteral("sect"), "faction", 1)},
                             {contains(QStringLiteral("sword"), QStringLiteral("sect"))}}
            << QStringLiteral("World(Rules,Regions,Items(SWORD),Techniques,Progression)") << 2;
        // X has an unknown name, Y has no category and Z has a payload that does not parse; all
        // three land under Rules in sort order. The node w claims to be an item, but its node type
        // differs, so it is neither shown nor counted.
        QTest::newRow("unknown, missing or broken categories are rules; other types are ignored")
            << WorldTreeRows{{entry(QStringLiteral("x"), "magic", 1), entry(QStringLiteral("y"), nullptr, 2),
                              [] {
                                  // The lambda is called on the spot, so a node altered after
                                  // building can sit directly inside the initializer list.
                                  database::StoryGraphNode broken = entry(QStringLiteral("z"), "item", 3);
                                  broken.payloadJson = QStringLiteral("{oops");
                                  return broken;
                              }(),
                              [] {
                                  database::StoryGraphNode other = entry(QStringLiteral("w"), "item", 0);
                                  other.nodeType = QStringLiteral("faction");
                                  return other;
                              }()},
                             {}}
            << QStringLiteral("World(Rules(X,Y,Z),Regions,Items,Techniques,Progression)") << 3;
        // Q and P both have sort order 5 and stay in row order, so the sort must be stable and
        // must not fall back to the label. The ally edge does not place sect under north, which
        // leaves it in Unassigned.
        QTest::newRow("equal sort orders keep the row order; other edge types are ignored")
            << WorldTreeRows{{entry(QStringLiteral("q"), "growth", 5), entry(QStringLiteral("p"), "growth", 5),
                              entry(QStringLiteral("north"), "region", 1), entry(QStringLiteral("sect"), "faction", 1)},
                             {contains(QStringLiteral("north"), QStringLiteral("sect"), QStringLiteral("ally"))}}
            << QStringLiteral("World(Rules,Regions(NORTH,Unassigned(SECT)),Items,Techniques,Progression(Q,P))") << 4;
    }
    void theTreeFollowsTheRows() {
        QFETCH(WorldTreeRows, rows);
        QFETCH(QString, tree);
        QFETCH(int, total);
        const WorldOutlineNode root = story_bible::buildWorldOutline(rows, titles());
        QCOMPARE(shape(root), tree);
        // The total is computed from the rows and not from the tree, which is why it can include
        // an organisation that has no place in the outline.
        QCOMPARE(story_bible::worldTotalEntryCount(rows), total);
        QCOMPARE(root.id, story_bible::kWorldRootId);
        // Index 1 is valid in every row of the table, as the category branches are always present
        // and in fixed order, with regions second.
        QCOMPARE(root.children[1].id, QStringLiteral("world-category-region"));
    }

    // The category as the parsed payload gives it: its top-level text only,
    // the last of a repeated key, and the rule for anything else.
    void anEntrysCategoryComesFromItsPayload_data() {
        QTest::addColumn<QString>("payload");
        // The category travels as an int, so the enum needs no metatype declaration of its own.
        QTest::addColumn<int>("category");
        const auto row = [](const char* name, const char* payload, WorldEntryCategory category) {
            QTest::newRow(name) << QString::fromUtf8(payload) << int(category);
        };
        row("named", R"({"content":"x","category":"growth"})", WorldEntryCategory::growth);
        // The raw literal keeps the backslash, so the payload really contains the JSON escape for
        // the letter i. Searching the text for the word faction would miss it; parsing finds it.
        row("escaped", R"({"category":"fact\u0069on"})", WorldEntryCategory::faction);
        row("unknown name", R"({"category":"weather"})", WorldEntryCategory::rule);
        row("no category", R"({"content":"x"})", WorldEntryCategory::rule);
        row("null", R"({"category":null})", WorldEntryCategory::rule);
        row("a number", R"({"category":3})", WorldEntryCategory::rule);
        row("an object", R"({"category":{"category":"item"}})", WorldEntryCategory::rule);
        // Both nested objects hold a valid category, so a plain text search would wrongly return
        // item here.
        row("only nested", R"({"details":{"category":"item"},"list":[{"category":"item"}]})", WorldEntryCategory::rule);
        row("repeated, last counts", R"({"category":"item","category":"region"})", WorldEntryCategory::region);
        // The last value wins even when it is unusable: the empty array hides the earlier item,
        // and the result is the rule category.
        row("repeated, last no text", R"({"category":"item","category":[]})", WorldEntryCategory::rule);
        row("an array", R"(["category","item"])", WorldEntryCategory::rule);
        row("a text", R"("item")", WorldEntryCategory::rule);
        // The closing brace is missing. A readable category in front of the error is not salvaged,
        // and the same holds for text after a complete object in the next row.
        row("broken", R"({"category":"item")", WorldEntryCategory::rule);
        row("trailing text", R"({"category":"item"} x)", WorldEntryCategory::rule);
        row("empty", "", WorldEntryCategory::rule);
    }
    void anEntrysCategoryComesFromItsPayload() {
        QFETCH(QString, payload);
        QFETCH(int, category);
        database::StoryGraphNode node = entry(QStringLiteral("e"), nullptr, 0);
        node.payloadJson = payload;
        QCOMPARE(int(story_bible::worldCategoryOf(node)), category);
    }

    void nodesCarryTheirLevelsAndCategories() {
        const WorldTreeRows rows{{entry(QStringLiteral("north"), "region", 1), entry(QStringLiteral("sect"), "faction", 1),
                                  entry(QStringLiteral("lone"), "faction", 2)},
                                 {contains(QStringLiteral("north"), QStringLiteral("sect"))}};
        const WorldOutlineNode root = story_bible::buildWorldOutline(rows, titles());
        const WorldOutlineNode* sect = story_bible::findWorldNode(root, QStringLiteral("sect"));
        // QVERIFY leaves the test function on failure, so this check also protects the
        // dereferences that follow.
        QVERIFY(sect != nullptr);
        QCOMPARE(sect->category, std::optional<WorldEntryCategory>(WorldEntryCategory::faction));
        QCOMPARE(sect->level, story_bible::WorldNodeLevel::entry);
        QVERIFY(sect->entry.has_value());
        const WorldOutlineNode* group = story_bible::findWorldNode(root, story_bible::kWorldUnassignedGroupId);
        // The group is a node of the tree but not an entry of its own: it carries no row, and its
        // count of 1 comes from lone alone. Its category is region, after the branch it sits in,
        // not faction after its members.
        QVERIFY(group != nullptr && group->isGroup && !group->entry);
        QCOMPARE(group->category, std::optional<WorldEntryCategory>(WorldEntryCategory::region));
        QCOMPARE(group->entryCount(), 1);
        QVERIFY(story_bible::findWorldNode(root, QStringLiteral("nothing")) == nullptr);

        const story_bible::WorldTreeGrouping grouping(rows);
        QCOMPARE(grouping.regionParentOf(QStringLiteral("sect"))->id, QStringLiteral("north"));
        // An organisation without a region yields an empty result, so callers have to test it
        // before reading the parent.
        QVERIFY(!grouping.regionParentOf(QStringLiteral("lone")).has_value());
    }

    void pathsAndVisibleNodes() {
        const WorldTreeRows rows{{entry(QStringLiteral("north"), "region", 1), entry(QStringLiteral("sect"), "faction", 1)},
                                 {contains(QStringLiteral("north"), QStringLiteral("sect"))}};
        const WorldOutlineNode root = story_bible::buildWorldOutline(rows, titles());
        const auto titlesOf = [](const std::vector<const WorldOutlineNode*>& path) {
            QStringList listed;
            for (const WorldOutlineNode* node : path) listed << node->title;
            return listed;
        };
        // A path includes both ends, so the root's own path has one element. An id that is not in
        // the tree gives an empty path.
        QCOMPARE(titlesOf(story_bible::worldPathWithin(root, story_bible::kWorldRootId)), QStringList{QStringLiteral("World")});
        QCOMPARE(titlesOf(story_bible::worldPathWithin(root, QStringLiteral("sect"))),
                 (QStringList{QStringLiteral("World"), QStringLiteral("Regions"), QStringLiteral("NORTH"),
                              QStringLiteral("SECT")}));
        QVERIFY(story_bible::worldPathWithin(root, QStringLiteral("gone")).empty());

        // Nothing is collapsed, so all eight nodes are listed: the root, five categories, NORTH
        // and SECT.
        QCOMPARE(story_bible::visibleWorldNodes(root, {}).size(), std::size_t(8));
        const std::vector<story_bible::WorldVisibleNode> collapsedRoot =
            story_bible::visibleWorldNodes(root, {story_bible::kWorldRootId});
        // Collapsing hides the descendants and keeps the node itself, so a collapsed root leaves
        // exactly one row, and that row has no parent id.
        QCOMPARE(collapsedRoot.size(), std::size_t(1));
        QCOMPARE(collapsedRoot.front().parentId, QString());
        const std::vector<story_bible::WorldVisibleNode> collapsedRegion =
            story_bible::visibleWorldNodes(root, {QStringLiteral("north")});
        // Only SECT disappears, giving 7 rows. The list runs depth first, World, Rules, Regions,
        // NORTH, which puts the region at index 3.
        QCOMPARE(collapsedRegion.size(), std::size_t(7));
        QCOMPARE(collapsedRegion[3].node->id, QStringLiteral("north"));
        QCOMPARE(collapsedRegion[3].parentId, QStringLiteral("world-category-region"));
    }

    void entryTextAndSignature() {
        // Without content the summary is used, and surrounding spaces are trimmed. Once both are
        // present, content wins.
        database::StoryGraphNode node = entry(QStringLiteral("a"), "rule", 1, QStringLiteral(R"("summary":" old ")"));
        QCOMPARE(story_bible::worldEntryContent(node), QStringLiteral("old"));
        node.payloadJson = QStringLiteral(R"({"content":" new ","summary":"old"})");
        QCOMPARE(story_bible::worldEntryContent(node), QStringLiteral("new"));
        // Valid JSON that is not an object gives no text instead of an error.
        node.payloadJson = QStringLiteral("[1]");
        QCOMPARE(story_bible::worldEntryContent(node), QString());

        const WorldTreeRows rows{{entry(QStringLiteral("north"), "region", 1), entry(QStringLiteral("sect"), "faction", 2)},
                                 {contains(QStringLiteral("north"), QStringLiteral("sect")),
                                  contains(QStringLiteral("north"), QStringLiteral("sect"), QStringLiteral("ally"))}};
        // Nodes are written as id:label:sortOrder joined by a bar, then # and the contains edges.
        // The ally edge leaves no trace.
        QCOMPARE(story_bible::worldSignatureOf(rows), QStringLiteral("north:NORTH:1|sect:SECT:2#north>sect"));
        WorldTreeRows textChanged = rows;
        textChanged.nodes[0].payloadJson = QStringLiteral(R"({"category":"region","content":"cold"})");
        // The signature ignores content text, so equal signatures do not mean that the payloads
        // are equal.
        QCOMPARE(story_bible::worldSignatureOf(textChanged), story_bible::worldSignatureOf(rows));
    }

    void preferencesLoadAndSave_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<std::optional<tree_canvas::TreeOrientation>>("orientation");
        QTest::addColumn<tree_canvas::TreeEdgeStyle>("edgeStyle");
        QTest::addColumn<bool>("showSummary");
        QTest::newRow("nothing stored") << QVariantMap{} << std::optional<tree_canvas::TreeOrientation>()
                                        << tree_canvas::TreeEdgeStyle::Curve << false;
        QTest::newRow("left to right")
            << QVariantMap{{QStringLiteral("worldSettings.orientation"), QStringLiteral("leftRight")},
                           {QStringLiteral("worldSettings.edgeStyle"), QStringLiteral("dashed")},
                           {QStringLiteral("worldSettings.showSummary"), true}}
            << std::optional<tree_canvas::TreeOrientation>(tree_canvas::TreeOrientation::LeftRight)
            << tree_canvas::TreeEdgeStyle::Dashed << true;
        // Each unknown name falls back separately: orientation to unset, edge style to Curve.
        QTest::newRow("unknown names")
            << QVariantMap{{QStringLiteral("worldSettings.orientation"), QStringLiteral("sideways")},
                           {QStringLiteral("worldSettings.edgeStyle"), QStringLiteral("zigzag")}}
            << std::optional<tree_canvas::TreeOrientation>() << tree_canvas::TreeEdgeStyle::Curve << false;
    }
    void preferencesLoadAndSave() {
        QFETCH(QVariantMap, stored);
        QFETCH(std::optional<tree_canvas::TreeOrientation>, orientation);
        QFETCH(tree_canvas::TreeEdgeStyle, edgeStyle);
        QFETCH(bool, showSummary);
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        for (auto each = stored.cbegin(); each != stored.cend(); ++each) memory->write(each.key(), each.value());
        // This key is present in every row, including the one with nothing else stored, so the
        // loaded values must not depend on it. Saving is expected to remove it.
        memory->writeBool(QStringLiteral("worldSettings.showEntries"), true);
        const story_bible::WorldSettingsViewPreferencesStore store(memory);
        const story_bible::WorldSettingsViewPreferences loaded = store.load();
        QCOMPARE(loaded.orientation, orientation);
        QCOMPARE(loaded.edgeStyle, edgeStyle);
        QCOMPARE(loaded.showSummary, showSummary);
        // An unset orientation stays distinguishable from a chosen one; RightDown is supplied only
        // when the effective value is asked for.
        QCOMPARE(loaded.effectiveOrientation(), orientation.value_or(tree_canvas::TreeOrientation::RightDown));

        store.save(loaded);
        QVERIFY(!memory->value(QStringLiteral("worldSettings.showEntries")).has_value());
        // Saving an unset orientation removes its key. An unknown name such as sideways is
        // therefore gone after one load and save.
        QCOMPARE(memory->value(QStringLiteral("worldSettings.orientation")).has_value(), orientation.has_value());
        QCOMPARE(store.load(), loaded);
        const story_bible::WorldSettingsViewPreferences topDown =
            loaded.copyWith(tree_canvas::TreeOrientation::TopBottom);
        store.save(topDown);
        QCOMPARE(memory->readString(QStringLiteral("worldSettings.orientation")), QStringLiteral("topBottom"));
        // A nullopt argument to copyWith means keep the current value, so it cannot be used to
        // clear an orientation that is already set.
        QCOMPARE(topDown.copyWith(std::nullopt, std::nullopt, !showSummary).orientation, topDown.orientation);
    }

    void aFailingStoreNeverFails() {
        const story_bible::WorldSettingsViewPreferencesStore store(std::make_shared<BrokenStore>());
        QCOMPARE(store.load(), story_bible::WorldSettingsViewPreferences{});
        // Setting an orientation ensures that save has something to write, and each write throws.
        // There is nothing to compare afterwards: returning normally is the expected result.
        store.save(story_bible::WorldSettingsViewPreferences{}.copyWith(tree_canvas::TreeOrientation::LeftRight));
    }

    void theControllerReachesOnlyTheAttachedWorkspace() {
        struct Recorder final : story_bible::WorldWorkspaceCommands {
            void openDisplaySettings() override { ++settings; }
            void openOutlinePanel() override { ++outlines; }
            int settings = 0;
            int outlines = 0;
        };
        // The controller is given plain pointers, so the recorders are declared first and outlive
        // it when the function ends.
        Recorder first;
        Recorder second;
        story_bible::WorldWorkspaceController controller;
        // With nothing attached, a command is dropped silently. The same call after the last
        // detach must leave the second recorder's count at 1.
        controller.showOutline();
        controller.attach(&first);
        controller.showDisplaySettings();
        controller.attach(&second);
        // The workspace that was replaced cannot detach the new one.
        controller.detach(&first);
        QVERIFY(controller.isAttached());
        controller.showOutline();
        controller.detach(&second);
        controller.showOutline();
        QCOMPARE(first.settings, 1);
        QCOMPARE(first.outlines, 0);
        QCOMPARE(second.outlines, 1);
        QVERIFY(!controller.isAttached());
    }
};

QUILLORY_TEST_CLASS(WorldTreeTest)

}  // namespace world_tree_test
#include "world_tree_test.moc"
