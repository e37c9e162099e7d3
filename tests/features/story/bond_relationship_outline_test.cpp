/*
 * Drives the bond relationship outline from text rows: a bundle of nodes and edges goes into
 * BondRelationshipOutline::fromBundle, and the resulting tree is checked by its shape, its node
 * fields, its id lookup and its paths. Further cases cover the wording helpers for labels and
 * chapters, which depend on the current language. The rest sends view preferences and per-graph
 * outline state through an in-memory preference store, either writing raw values and loading them
 * or saving and reading the raw text back. Qt Test runs a slot once for each row that its matching
 * _data slot adds, so column names and types there must agree with the QFETCH lines.
 */
#include "bond_bundle_rows.h"
#include "scoped_language.h"
#include "test_registry.h"

#include "features/story/application/bond_relationship_outline.h"
#include "features/story/application/bond_workspace_text.h"
#include "features/story/data/bond_relationship_view_preferences_store.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using story::BondOutlineLevel;
using story::BondOutlineNode;
using story::BondRelationshipOutline;
using story::BondRelationshipOutlineState;
using story::BondRelationshipViewPreferences;
using story::BondRelationshipViewPreferencesStore;
using tree_canvas::TreeEdgeStyle;
using tree_canvas::TreeOrientation;

using quillory::test::bondBundle;

namespace {

// "root(title)[lane(n)[event,event] ...]" with each node's event count.
QString shape(const BondOutlineNode& root) {
    // Children are written in the order the outline holds them, so comparing the text also checks
    // the sorting of lanes and events. A root p titled 主 with three events, of which lane a holds
    // e3 and lane b holds e1, gives "p(主,3)[a(1)[e3] b(1)[e1]]".
    QStringList lanes;
    for (const BondOutlineNode& lane : root.children) {
        QStringList events;
        for (const BondOutlineNode& event : lane.children) events << event.id;
        lanes << lane.id + u'(' + QString::number(lane.eventCount) + QStringLiteral(")[") + events.join(u',') + u']';
    }
    return root.id + u'(' + root.title + u',' + QString::number(root.eventCount) + QStringLiteral(")[") +
           lanes.join(u' ') + u']';
}

}  // namespace

class BondRelationshipOutlineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A node row reads as kind, id, order number and label, parted by single blanks, then a bar
    // and the JSON payload. An edge row is "from>to". The expected text is in the form that
    // shape() writes.
    void fromBundle_data() {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("edges");
        QTest::addColumn<QString>("graphPayload");
        QTest::addColumn<QString>("expected");
        // With no protagonist node the root gets a fixed id, and its title is the trimmed
        // protagonistName of the graph payload.
        QTest::newRow("an empty graph") << QStringList{} << QStringList{} << QStringLiteral(R"({"protagonistName":" 林远 "})")
                                        << QStringLiteral("bond-protagonist-root(林远,0)[]");
        // With neither a protagonist node nor a name in the payload, the title is the fallback 作品
        // that the test passes to fromBundle.
        QTest::newRow("an empty graph without a name") << QStringList{} << QStringList{} << QStringLiteral("{}")
                                                       << QStringLiteral("bond-protagonist-root(作品,0)[]");
        // The order number decides, not the position in the list: p1 with order 1 wins although p2
        // with order 5 is listed first.
        QTest::newRow("two protagonists: the smaller order")
            << QStringList{QStringLiteral("protagonist p2 5 后者|{}"), QStringLiteral("protagonist p1 1 前者|{}")}
            << QStringList{} << QStringLiteral("{}") << QStringLiteral("p1(前者,0)[]");
        // On equal order numbers the earlier row wins. The ids play no part, since p2 is kept over
        // p1.
        QTest::newRow("two protagonists of one order: the first")
            << QStringList{QStringLiteral("protagonist p2 1 先|{}"), QStringLiteral("protagonist p1 1 后|{}")}
            << QStringList{} << QStringLiteral("{}") << QStringLiteral("p2(先,0)[]");
        // Once a protagonist node exists, its blank label leads straight to the passed fallback;
        // the payload name is skipped even though it is filled in.
        QTest::newRow("a blank label takes the fallback, not the graph's name")
            << QStringList{QStringLiteral("protagonist p 0  |{}")} << QStringList{}
            << QStringLiteral(R"({"protagonistName":"图中名"})") << QStringLiteral("p(作品,0)[]");
        // The id " a " is trimmed and puts e3 in lane a. The id "missing" matches no lane, so e1
        // falls back to the edges, where b>e1 comes before a>e1 and wins. The only edge to e2
        // starts at x, which is not a character, so e2 stays unplaced yet still counts in the
        // root's 3. Lanes follow their order numbers, so a comes before b.
        QTest::newRow("placed by a padded id and by an edge; one unplaced")
            << QStringList{QStringLiteral("protagonist p 0 主|{}"), QStringLiteral("character b 2 乙|{}"),
                           QStringLiteral("character a 1 甲|{}"),
                           QStringLiteral(R"(event e3 3 三|{"characterGraphNodeId":" a "})"),
                           QStringLiteral(R"(event e1 1 一|{"characterGraphNodeId":"missing"})"),
                           QStringLiteral("event e2 2 二|{}"), QStringLiteral("other x 0 别|{}")}
            << QStringList{QStringLiteral("b>e1"), QStringLiteral("a>e1"), QStringLiteral("x>e2")} << QStringLiteral("{}")
            << QStringLiteral("p(主,3)[a(1)[e3] b(1)[e1]]");
        // The number 7 is not read as a lane id, so it counts as absent and the edge a>e1 places
        // the event.
        QTest::newRow("a lane id of another type is no lane")
            << QStringList{QStringLiteral("character a 1 甲|{}"),
                           QStringLiteral(R"(event e1 1 一|{"characterGraphNodeId":7})")}
            << QStringList{QStringLiteral("a>e1")} << QStringLiteral("{}")
            << QStringLiteral("bond-protagonist-root(作品,1)[a(1)[e1]]");
        // Events are sorted by order number within the lane: e1 with 4 comes before e2 with 9,
        // though e2 is listed first. The graph payload here is no JSON at all, and the root then
        // gets the same defaults as with an empty object.
        QTest::newRow("events keep their order in a lane")
            << QStringList{QStringLiteral("character a 1 甲|{}"),
                           QStringLiteral(R"(event e2 9 二|{"characterGraphNodeId":"a"})"),
                           QStringLiteral(R"(event e1 4 一|{"characterGraphNodeId":"a"})")}
            << QStringList{} << QStringLiteral("not json") << QStringLiteral("bond-protagonist-root(作品,2)[a(2)[e1,e2]]");
    }
    void fromBundle() {
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, edges);
        QFETCH(QString, graphPayload);
        QFETCH(QString, expected);
        // The work summary is passed as nullopt in these rows, which has to read back as empty
        // text below.
        const BondRelationshipOutline outline = BondRelationshipOutline::fromBundle(
            bondBundle(nodes, edges, graphPayload), QStringLiteral("作品"), std::nullopt);
        QCOMPARE(shape(outline.root()), expected);
        QCOMPARE(outline.root().subtitle, QStringLiteral("人物关系"));
        QCOMPARE(outline.root().level, BondOutlineLevel::protagonist);
        QVERIFY(outline.workSummary().isEmpty());
        // Addresses are compared, not contents: node() must hand out the very object that sits in
        // the tree, so a lookup table pointing at copies would fail here.
        for (const BondOutlineNode& lane : outline.root().children) {
            QCOMPARE(outline.node(lane.id), &lane);
            for (const BondOutlineNode& event : lane.children) QCOMPARE(outline.node(event.id), &event);
        }
    }

    void anUnplacedEventHasNoEntry() {
        const BondRelationshipOutline outline = BondRelationshipOutline::fromBundle(
            bondBundle({QStringLiteral("character a 1 甲|{}"), QStringLiteral(R"(event e1 1 一|{"characterGraphNodeId":"a"})"),
                        QStringLiteral(R"(event e2 2 二|{"characterGraphNodeId":"a"})"), QStringLiteral("event e3 3 三|{}")}),
            QStringLiteral("作品"), QStringLiteral("全书"));
        // The root counts all three events, the lane only the two placed in it. e3 names no lane
        // and has no edge, so it adds to the root's count but cannot be looked up. The node count
        // of 4 is the root, lane a, e1 and e2.
        QCOMPARE(outline.root().eventCount, 3);
        QCOMPARE(outline.root().children.front().eventCount, 2);
        QVERIFY(outline.node(QStringLiteral("e3")) == nullptr);
        QCOMPARE(outline.nodeCount(), 4);
        QCOMPARE(outline.workSummary(), QStringLiteral("全书"));
    }

    // Each row gives one node, the name of the field to read and its expected text. A dash stands
    // for an optional field without a value.
    void fields_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // With only one of the two parts present, the subtitle is that part, trimmed and without
        // the separator dot.
        QTest::newRow("a state-only subtitle") << QStringLiteral(R"(character a 1 甲|{"currentState":" 和解 "})")
                                               << QStringLiteral("subtitle") << QStringLiteral("和解");
        QTest::newRow("type and state joined")
            << QStringLiteral(R"(character a 1 甲|{"relationshipType":"师徒","currentState":"和解"})")
            << QStringLiteral("subtitle") << QStringLiteral("师徒 · 和解");
        // The fraction is cut, not rounded, as rounding would end in 714. The value is also above
        // 2147483647, so it would not fit a signed 32-bit integer.
        QTest::newRow("a lane colour cut") << QStringLiteral(R"(character a 1 甲|{"color":4284190713.9})")
                                           << QStringLiteral("color") << QStringLiteral("4284190713");
        QTest::newRow("a text colour is absent") << QStringLiteral(R"(character a 1 甲|{"color":"red"})")
                                                 << QStringLiteral("color") << QStringLiteral("-");
        // An avatar address of blanks alone must become no value rather than an empty text,
        // because the reader tells the two apart.
        QTest::newRow("an empty avatar is absent") << QStringLiteral(R"(character a 1 甲|{"avatarUri":"  "})")
                                                   << QStringLiteral("avatar") << QStringLiteral("-");
        // The origin is trimmed before it is compared, but the comparison respects case, as the
        // next row shows.
        QTest::newRow("\"ai\" with blanks") << QStringLiteral(R"(event e 1 一|{"characterGraphNodeId":"a","origin":" ai "})")
                                            << QStringLiteral("ai") << QStringLiteral("true");
        QTest::newRow("\"AI\" in capitals") << QStringLiteral(R"(event e 1 一|{"characterGraphNodeId":"a","origin":"AI"})")
                                            << QStringLiteral("ai") << QStringLiteral("false");
        // A suggestion id is enough by itself to mark the event as generated, even with no origin
        // in the payload.
        QTest::newRow("a suggestion id") << QStringLiteral(R"(event e 1 一|{"characterGraphNodeId":"a","sourceSuggestionId":"s"})")
                                         << QStringLiteral("ai") << QStringLiteral("true");
        QTest::newRow("the rhythm label first")
            << QStringLiteral(R"(event e 1 一|{"characterGraphNodeId":"a","rhythmChapterLabel":"3-7","chapterRange":"1-2"})")
            << QStringLiteral("chapter") << QStringLiteral("3-7");
        // A rhythm label made only of blanks counts as missing, so the chapter range steps in.
        QTest::newRow("the seeded range otherwise")
            << QStringLiteral(R"(event e 1 一|{"characterGraphNodeId":"a","rhythmChapterLabel":" ","chapterRange":"1-2"})")
            << QStringLiteral("chapter") << QStringLiteral("1-2");
        QTest::newRow("a number reads as its text") << QStringLiteral(R"(event e 1 一|{"characterGraphNodeId":"a","location":12})")
                                                    << QStringLiteral("location") << QStringLiteral("12");
        // The fallback to the description depends on the summary being absent, not on it being
        // empty: "" stays as it is, while the null in the next row yields the trimmed description.
        QTest::newRow("an empty summary does not fall back")
            << QStringLiteral(R"(protagonist p 0 主|{"summary":"","description":"描述"})") << QStringLiteral("summary")
            << QString();
        QTest::newRow("no summary takes the description")
            << QStringLiteral(R"(protagonist p 0 主|{"summary":null,"description":" 描述 "})") << QStringLiteral("summary")
            << QStringLiteral("描述");
    }
    void fields() {
        QFETCH(QString, node);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Events and the protagonist come with the lane "a".
        QStringList nodes{node};
        // An event that belongs to no lane gets no entry in the outline, so without this lane the
        // lookup below would return null for the event rows.
        if (!node.startsWith(QStringLiteral("character"))) nodes.prepend(QStringLiteral("character a 1 甲|{}"));
        const BondRelationshipOutline outline =
            BondRelationshipOutline::fromBundle(bondBundle(nodes), QStringLiteral("作品"), std::nullopt);
        // The id is the second blank-separated part of the row, for example "e" in "event e 1
        // 一|{...}". Blanks inside the payload come later and do not disturb it.
        const BondOutlineNode* found = outline.node(node.section(u' ', 1, 1));
        QVERIFY(found);
        QString actual;
        // A field name that matches none of these branches leaves the text empty, and that equals
        // an expected empty value. A row that introduces another field name therefore needs its
        // own branch here.
        if (field == u"subtitle") actual = found->subtitle;
        if (field == u"color") actual = found->color ? QString::number(*found->color) : QStringLiteral("-");
        if (field == u"avatar") actual = found->avatarUri.value_or(QStringLiteral("-"));
        if (field == u"ai") actual = found->isAiGenerated ? QStringLiteral("true") : QStringLiteral("false");
        if (field == u"chapter") actual = found->chapterLabel;
        if (field == u"location") actual = found->location;
        if (field == u"summary") actual = found->summary;
        QCOMPARE(actual, value);
    }

    // A path runs from the root down to the wanted node and includes both ends, so the root's path
    // is itself alone. An unknown id gives an empty path, not one holding just the root.
    void pathTo_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("the root") << QStringLiteral("p") << QStringList{QStringLiteral("p")};
        QTest::newRow("an event") << QStringLiteral("e2")
                                  << QStringList{QStringLiteral("p"), QStringLiteral("b"), QStringLiteral("e2")};
        QTest::newRow("a lane") << QStringLiteral("a") << QStringList{QStringLiteral("p"), QStringLiteral("a")};
        QTest::newRow("unknown") << QStringLiteral("zz") << QStringList{};
    }
    void pathTo() {
        QFETCH(QString, id);
        QFETCH(QStringList, path);
        const BondRelationshipOutline outline = BondRelationshipOutline::fromBundle(
            bondBundle({QStringLiteral("protagonist p 0 主|{}"), QStringLiteral("character a 1 甲|{}"),
                        QStringLiteral("character b 2 乙|{}"),
                        QStringLiteral(R"(event e1 1 一|{"characterGraphNodeId":"a"})"),
                        QStringLiteral(R"(event e2 2 二|{"characterGraphNodeId":"b"})")}),
            QStringLiteral("作品"), std::nullopt);
        QStringList walked;
        for (const BondOutlineNode* node : outline.pathTo(id)) walked << node->id;
        QCOMPARE(walked, path);
    }

    // The text form carries the type name in front of the level name, so the bare word "event"
    // would not match.
    void textForms() {
        QCOMPARE(story::bondOutlineLevelText(BondOutlineLevel::relationship), QStringLiteral("BondOutlineLevel.relationship"));
        QCOMPARE(story::bondOutlineLevelText(BondOutlineLevel::event), QStringLiteral("BondOutlineLevel.event"));
    }

    // The first key has no entry, so the inline text for the current language is used: under "zh"
    // that is the last template, and {n} becomes 3. The second key does have an entry, which must
    // win over the inline "x" and "y".
    void workspaceText() {
        // Held in a named variable so that the language stays set for both comparisons.
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        QCOMPARE(story::bondWorkspaceText(QStringLiteral("no.such.key"), QStringLiteral("{n} events"),
                                          QStringLiteral("{n} 个事件"), {{QStringLiteral("n"), QStringLiteral("3")}}),
                 QStringLiteral("3 个事件"));
        QCOMPARE(story::bondWorkspaceText(QStringLiteral("bondWorkspace.emptyRelationships"), QStringLiteral("x"),
                                          QStringLiteral("y")),
                 l10n::textOf(QStringLiteral("bondWorkspace.emptyRelationships")));
    }

    // A bare range is wrapped in the Chinese wording, so "1-5" becomes "第 1-5 章". Text that
    // already is a label is only trimmed, which avoids wrapping it twice, and an English label is
    // kept even while the language is Chinese.
    void chapterLabel_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a bare range") << QStringLiteral("1-5") << QStringLiteral("第 1-5 章");
        QTest::newRow("a whole label") << QStringLiteral(" 第1-5章 ") << QStringLiteral("第1-5章");
        QTest::newRow("an English label") << QStringLiteral("Ch. 3") << QStringLiteral("Ch. 3");
    }
    void chapterLabel() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        QCOMPARE(story::bondChapterLabelText(stored), shown);
    }

    // The orientation and edge style columns are plain ints, so the enum values are cast on both
    // sides of the comparison.
    void preferences_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("orientation");  // -1: none
        QTest::addColumn<int>("edgeStyle");
        QTest::addColumn<bool>("showSummary");
        QTest::addColumn<bool>("single");
        // These are the defaults that the other rows fall back to: no orientation, curved edges,
        // summary hidden, one relationship expanded at a time.
        QTest::newRow("nothing stored") << QVariantMap{} << -1 << int(TreeEdgeStyle::Curve) << false << true;
        QTest::newRow("an unknown edge style is curve")
            << QVariantMap{{BondRelationshipViewPreferencesStore::kEdgeStyleKey, QStringLiteral("zigzag")}} << -1
            << int(TreeEdgeStyle::Curve) << false << true;
        // Each of the four expected values differs from its default, so a key that is not read
        // shows up as a failure.
        QTest::newRow("all stored")
            << QVariantMap{{BondRelationshipViewPreferencesStore::kOrientationKey, QStringLiteral("topBottom")},
                           {BondRelationshipViewPreferencesStore::kEdgeStyleKey, QStringLiteral("orthogonal")},
                           {BondRelationshipViewPreferencesStore::kShowSummaryKey, true},
                           {BondRelationshipViewPreferencesStore::kSingleExpandKey, false}}
            << int(TreeOrientation::TopBottom) << int(TreeEdgeStyle::Orthogonal) << true << false;
        // The text in the boolean key costs more than its own field: the edge style comes back as
        // Curve too, although "dashed" is stored beside it.
        QTest::newRow("a wrong type gives the defaults")
            << QVariantMap{{BondRelationshipViewPreferencesStore::kEdgeStyleKey, QStringLiteral("dashed")},
                           {BondRelationshipViewPreferencesStore::kShowSummaryKey, QStringLiteral("yes")}}
            << -1 << int(TreeEdgeStyle::Curve) << false << true;
    }
    void preferences() {
        QFETCH(QVariantMap, stored);
        QFETCH(int, orientation);
        QFETCH(int, edgeStyle);
        QFETCH(bool, showSummary);
        QFETCH(bool, single);
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        // Values are written unchecked, straight into the memory store, which lets a row plant a
        // wrong type that save() would not produce.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) memory->write(it.key(), it.value());
        const BondRelationshipViewPreferencesStore store(memory);
        const BondRelationshipViewPreferences loaded = store.load();
        // Folds the optional into an int so it fits the column. The marker -1 only works while no
        // orientation has that value.
        QCOMPARE(loaded.orientation ? int(*loaded.orientation) : -1, orientation);
        QCOMPARE(int(loaded.edgeStyle), edgeStyle);
        QCOMPARE(loaded.showSummary, showSummary);
        QCOMPARE(loaded.singleExpandRelationship, single);
    }

    // Saving without an orientation has to delete the stored key. If save() merely skipped the
    // empty optional, the "leftRight" from the first save would survive and be loaded again.
    void savingNoOrientationRemovesTheKey() {
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        const BondRelationshipViewPreferencesStore store(memory);
        store.save(BondRelationshipViewPreferences{}.copyWith(TreeOrientation::LeftRight, TreeEdgeStyle::Dashed, true));
        QCOMPARE(memory->readString(BondRelationshipViewPreferencesStore::kOrientationKey), QStringLiteral("leftRight"));
        QCOMPARE(store.load().edgeStyle, TreeEdgeStyle::Dashed);
        store.save(BondRelationshipViewPreferences{});
        // Asks the raw store, since an empty text left under the key could look the same as a
        // removed key once it has passed through load().
        QVERIFY(!memory->value(BondRelationshipViewPreferencesStore::kOrientationKey).has_value());
        QCOMPARE(store.load(), BondRelationshipViewPreferences{});
    }

    // In rows that are not expected to load, the last three columns are mere filler, because the
    // test returns before it compares them.
    void outlineState_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QStringList>("collapsed");
        QTest::addColumn<QString>("selected");  // "-": none
        QTest::addColumn<bool>("showPanel");
        QTest::newRow("an array") << QStringLiteral("[1]") << false << QStringList{} << QString() << true;
        // A known field of the wrong type rejects the whole state rather than just that field; the
        // text panel flag in the next row does the same.
        QTest::newRow("a numeric selection") << QStringLiteral(R"({"selected":3})") << false << QStringList{} << QString() << true;
        QTest::newRow("a text panel flag") << QStringLiteral(R"({"showPanel":"no"})") << false << QStringList{} << QString()
                                           << true;
        QTest::newRow("blank") << QStringLiteral("  ") << false << QStringList{} << QString() << true;
        QTest::newRow("not JSON") << QStringLiteral("{") << false << QStringList{} << QString() << true;
        // Missing keys are no error: nothing is collapsed, nothing is selected and the panel is
        // shown.
        QTest::newRow("an empty object") << QStringLiteral("{}") << true << QStringList{} << QStringLiteral("-") << true;
        // The collapsed list is more lenient than the other fields: entries that are not text are
        // dropped and repeats are merged, so a, 1, b, null, a becomes a, b in first-seen order.
        QTest::newRow("a mixed collapsed list keeps the ids")
            << QStringLiteral(R"({"collapsed":["a",1,"b",null,"a"],"selected":"e","showPanel":false})") << true
            << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("e") << false;
    }
    void outlineState() {
        QFETCH(QString, stored);
        QFETCH(bool, loads);
        QFETCH(QStringList, collapsed);
        QFETCH(QString, selected);
        QFETCH(bool, showPanel);
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        // Written as raw text under the graph's key instead of through saveOutlineState, so that
        // malformed input can reach the loader.
        memory->writeString(BondRelationshipViewPreferencesStore::outlineStateKey(QStringLiteral("g1")), stored);
        const std::optional<BondRelationshipOutlineState> state =
            BondRelationshipViewPreferencesStore(memory).loadOutlineState(QStringLiteral("g1"));
        QCOMPARE(state.has_value(), loads);
        // The comparison above has already settled the rejected rows; the lines below dereference
        // the state and need it to be present.
        if (!state) return;
        QCOMPARE(state->collapsed, collapsed);
        QCOMPARE(state->selected.value_or(QStringLiteral("-")), selected);
        QCOMPARE(state->showPanel, showPanel);
    }

    // Compares the exact stored text, so the order of the keys, the compact spacing and the order
    // of the collapsed ids all count. The ids b, a must not be sorted. A missing selection is
    // written as null and has to load again as no selection, unlike a number, which rejects the
    // state.
    void outlineStateIsWrittenInItsOrder() {
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        const BondRelationshipViewPreferencesStore store(memory);
        // Spells out the key on purpose instead of reusing the function: with another prefix,
        // states already saved under this one would no longer be found.
        QCOMPARE(BondRelationshipViewPreferencesStore::outlineStateKey(QStringLiteral("g1")),
                 QStringLiteral("bondRelationship.outlineState.g1"));
        store.saveOutlineState(QStringLiteral("g1"), {{QStringLiteral("b"), QStringLiteral("a")}, std::nullopt, false});
        QCOMPARE(memory->readString(QStringLiteral("bondRelationship.outlineState.g1")),
                 QStringLiteral(R"({"collapsed":["b","a"],"selected":null,"showPanel":false})"));
        QCOMPARE(*store.loadOutlineState(QStringLiteral("g1")),
                 (BondRelationshipOutlineState{{QStringLiteral("b"), QStringLiteral("a")}, std::nullopt, false}));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included at the end,
// after the full class definition.
QUILLORY_TEST_CLASS(BondRelationshipOutlineTest)
#include "bond_relationship_outline_test.moc"
