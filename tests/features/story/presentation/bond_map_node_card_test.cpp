/*
 * Builds map cards from small outline nodes and checks what each card shows: its detail and
 * summary lines, the avatar initial, the wrapped title and the collapse toggle. Most tests create
 * the card directly with null pointers for its last two arguments, so no canvas is involved. The
 * last test starts a whole workspace instead and takes its cards from the live canvas, where the
 * toggle appears. Product texts are compared in English, so an EnglishProductLook is in place
 * before a card is built.
 */
#include "bond_workspace_fixture.h"

#include "features/story/presentation/bond_map_node_card.h"
#include "shared/tree_canvas/tree_card_text.h"
#include "shared/tree_canvas/tree_node_collapse_toggle.h"
#include "test_registry.h"

namespace quillory::test::bond_workspace {
namespace {

// Every node made here has the id "n", which is where the expected object name "bond-map-node-n"
// comes from. Fields not set here keep their defaults until a test fills them.
BondOutlineNode nodeOf(BondOutlineLevel level, const QString& title) {
    BondOutlineNode node;
    node.id = QStringLiteral("n");
    node.level = level;
    node.title = title;
    return node;
}

// The object name of the card's collapse toggle; empty without one.
QString toggleName(const tree_canvas::TreeCanvasCardItem& card) {
    // Graphics items are not QObjects by themselves, so the toggle is found by casting each direct
    // child; only after the cast is there an object name to read.
    for (QGraphicsItem* child : card.childItems()) {
        if (auto* toggle = dynamic_cast<tree_canvas::TreeNodeCollapseToggle*>(child)) return toggle->objectName();
    }
    return {};
}

// Relies on the toggle having a non-empty object name; one without a name would count as absent.
bool hasToggle(const tree_canvas::TreeCanvasCardItem& card) { return !toggleName(card).isEmpty(); }

}  // namespace

class BondMapNodeCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row too, so each row gets a newly built
    // look.
    void init() { look_.emplace(); }
    void cleanup() { look_.reset(); }

    void aLaneWithoutEventsReadsZeroAndHasNoToggle() {
        BondOutlineNode lane = nodeOf(BondOutlineLevel::relationship, QStringLiteral("Su Qing"));
        BondMapNodeCard card(lane, BondMapCardLook{}, {}, nullptr, nullptr);
        // A count of zero still gets its line, whereas a blank subtitle or chapter gets none.
        QCOMPARE(card.detailLines(), QStringList{QStringLiteral("0 events")});
        QVERIFY(!hasToggle(card));
        // Without a toggle the node takes up just the card; with one it is wider, as the workspace
        // test below checks.
        QCOMPARE(card.nodeSize(), card.cardRect().size());
        QCOMPARE(card.objectName(), QStringLiteral("bond-map-node-n"));
    }

    void theLinesShowOnlyWhatIsThere_data() {
        // The level travels as an int and is cast back in the test, so the column needs no
        // metatype for the enum.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<bool>("ai");
        QTest::addColumn<bool>("summaries");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<int>("summaryLines");
        QTest::newRow("a lane with its subtitle and summary")
            << int(BondOutlineLevel::relationship) << QStringLiteral("Mentor · Trust") << QString() << false << true
            << QStringList{QStringLiteral("Mentor · Trust"), QStringLiteral("3 events")} << 1;
        // The subtitle is two spaces, so it counts as missing and the event count is the only
        // detail left.
        QTest::newRow("a blank subtitle, summaries off")
            << int(BondOutlineLevel::relationship) << QStringLiteral("  ") << QString() << false << false
            << QStringList{QStringLiteral("3 events")} << 0;
        QTest::newRow("an event with chapter and origin")
            << int(BondOutlineLevel::event) << QString() << QStringLiteral("1-2") << true << true
            << QStringList{QStringLiteral("Ch. 1-2"), QStringLiteral("AI generated")} << 1;
        QTest::newRow("a bare event") << int(BondOutlineLevel::event) << QString() << QStringLiteral(" ") << false << false
                                      << QStringList{} << 0;
        // Subtitle, event count and summary are all set here, yet the protagonist card shows none
        // of them.
        QTest::newRow("the protagonist never shows a summary")
            << int(BondOutlineLevel::protagonist) << QStringLiteral("Graph") << QString() << false << true << QStringList{}
            << 0;
    }
    void theLinesShowOnlyWhatIsThere() {
        QFETCH(int, level);
        QFETCH(QString, subtitle);
        QFETCH(QString, chapter);
        QFETCH(bool, ai);
        QFETCH(bool, summaries);
        QFETCH(QStringList, details);
        QFETCH(int, summaryLines);
        BondOutlineNode node = nodeOf(BondOutlineLevel(level), QStringLiteral("Title"));
        node.subtitle = subtitle;
        node.chapterLabel = chapter;
        node.isAiGenerated = ai;
        // Count, summary and description are the same for every row, so the rows differ only by
        // level, subtitle, chapter and the two flags. An event carries the count of 3 as well but
        // must not print it.
        node.eventCount = 3;
        node.summary = QStringLiteral("She taught him");
        node.description = QStringLiteral("On the roof");
        BondMapCardLook look;
        look.showSummary = summaries;
        BondMapNodeCard card(node, look, {}, nullptr, nullptr);
        QCOMPARE(card.detailLines(), details);
        QCOMPARE(card.summaryLines().size(), summaryLines);
        QVERIFY(card.cardRect().width() <= BondMapNodeCard::kMaxWidth);
    }

    void anUntitledNodeShowsADot_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("initial");
        QTest::newRow("empty") << QString() << QStringLiteral("·");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("·");
        QTest::newRow("padded") << QStringLiteral(" 苏晴") << QStringLiteral("苏");
        // The emoji is two code points held together by a zero-width joiner, five UTF-16 units in
        // all. Taking the first QChar or the first code point would break it, so the initial has
        // to be a whole grapheme.
        QTest::newRow("a joined emoji") << QStringLiteral("👩‍👧 kin") << QStringLiteral("👩‍👧");
    }
    void anUntitledNodeShowsADot() {
        QFETCH(QString, title);
        QFETCH(QString, initial);
        // The free function and the card are checked against the same value, so the two can't
        // drift apart.
        QCOMPARE(bondAvatarInitial(title), initial);
        BondMapNodeCard card(nodeOf(BondOutlineLevel::event, title), BondMapCardLook{}, {}, nullptr, nullptr);
        QCOMPARE(card.avatarInitial(), initial);
    }

    void theProtagonistTitleIsCutByTheTextScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("lines");
        QTest::newRow("normal") << 1.0 << 3;
        QTest::newRow("large") << 1.6 << 2;
        QTest::newRow("huge") << 4.0 << 1;
    }
    void theProtagonistTitleIsCutByTheTextScale() {
        QFETCH(double, scale);
        QFETCH(int, lines);
        // Ties the shared line count to the card: the title below must wrap to the same number of
        // lines, 3 at scale 1.0, 2 at 1.6 and 1 at 4.0.
        QCOMPARE(tree_canvas::treeRootLineCount(76, scale), lines);
        BondMapCardLook look;
        look.textScale = scale;
        // The title must be too long even for three lines at scale 1.0, or the ellipsis check
        // would fail on that row.
        BondOutlineNode root = nodeOf(BondOutlineLevel::protagonist,
                                      QStringLiteral("A protagonist whose name runs on for a very long time indeed"));
        BondMapNodeCard card(root, look, {}, nullptr, nullptr);
        QCOMPARE(card.titleLines().size(), lines);
        QVERIFY(card.titleLines().last().endsWith(QChar(0x2026)));
        // The card keeps its size at each scale; larger text costs title lines instead.
        QCOMPARE(card.cardRect().size(), QSizeF(96, 96));
    }

    void aLaneWithEventsGetsItsToggleButNotOnTheGhost() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        tree_canvas::TreeCanvasCardItem* card = workspace.map()->canvas()->card(QStringLiteral("a"));
        QCOMPARE(toggleName(*card), QStringLiteral("bond-map-toggle-a"));
        // The toggle adds 24 to the node's width beyond the card itself. The cast relies on the
        // map filling its canvas with BondMapNodeCard items.
        QCOMPARE(card->nodeSize().width(), static_cast<BondMapNodeCard*>(card)->cardRect().width() + 24);
        // Checked first because the next line dereferences the same lookup; a failing QVERIFY
        // leaves the test.
        QVERIFY(workspace.map()->canvas()->card(QStringLiteral("a1")) != nullptr);
        QVERIFY(!hasToggle(*workspace.map()->canvas()->card(QStringLiteral("a1"))));
        // The ghost is the card without toggle and without actions.
        const std::unique_ptr<tree_canvas::TreeCanvasCardItem> ghost =
            workspace.map()->buildDragGhost(QStringLiteral("a"), tree_canvas::TreeEdgeAxis::Horizontal);
        // The caller owns the ghost, which is a separate item from the card on the canvas and goes
        // away with this scope.
        QVERIFY(ghost != nullptr);
        QVERIFY(!hasToggle(*ghost));
        // An id that is not on the map gives no ghost rather than an empty card.
        QVERIFY(workspace.map()->buildDragGhost(QStringLiteral("gone"), tree_canvas::TreeEdgeAxis::Horizontal) == nullptr);
    }

private:
    std::optional<EnglishProductLook> look_;
};

QUILLORY_TEST_CLASS(BondMapNodeCardTest)

}  // namespace quillory::test::bond_workspace

#include "bond_map_node_card_test.moc"
