/*
 * Pins how resolveRhythmNodeDetailStatus maps a node and its source strings to one status. The
 * table in rules_data feeds rules, which builds a node for the row, converts marker strings to
 * empty optionals and compares the resolved status. A separate slot uses the root of an outline
 * built without blocks, a node that the helper for the table does not produce. The rows share no
 * state, so they can run in any order.
 */
#include "test_registry.h"

#include "features/story/application/rhythm_node_detail_status.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_graph_drafts.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

// QTest can only store a column of this enum once QMetaType knows the type. The macro has to stay
// at global scope and ahead of the addColumn call that uses it.
Q_DECLARE_METATYPE(quillory::story::RhythmNodeDetailStatus)

namespace rhythm_status_test {

// Id and node type are fixed, so rows differ only by summary and by whether a block is linked.
// Without a block, blockId keeps its default value.
RhythmTreeOutlineNode beatNode(const QString& summary, bool withBlock) {
    RhythmTreeOutlineNode node;
    node.graphNode.id = QStringLiteral("n");
    node.graphNode.nodeType = QStringLiteral("rhythm_minor");
    if (withBlock) {
        node.blockId = QStringLiteral("b-n");
    }
    node.summary = summary;
    return node;
}

// A table column holds a plain QString, so "<absent>" stands for a missing optional. A blank value
// such as "  " still arrives as a present string, which lets the rows tell blank from absent.
std::optional<QString> orAbsent(const QString& value) {
    return value == QLatin1String("<absent>") ? std::nullopt : std::optional<QString>(value);
}

}  // namespace rhythm_status_test

using namespace rhythm_status_test;

class RhythmNodeDetailStatusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Several rows meet more than one condition at once, and their expected status fixes which
    // condition wins. Keep such rows when the resolver's order of checks changes.
    void rules_data() {
        QTest::addColumn<bool>("withBlock");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<RhythmNodeDetailStatus>("status");
        using S = RhythmNodeDetailStatus;
        // Same input as "derived fresh" except for the block, so the missing block alone must
        // outrank everything else.
        QTest::newRow("no block") << false << "Text"
                                  << "ai"
                                  << "fp"
                                  << "aiDerived" << false << S::blocked;
        // The summary is a space plus an ideographic space: not empty, yet it has to count as
        // missing.
        QTest::newRow("blank summary") << true << " \u3000"
                                       << "ai"
                                       << "fp"
                                       << "aiDerived" << false << S::missing;
        // The padding checks that the origin is matched without its surrounding spaces, and the
        // lock applies although the source type is "ai".
        QTest::newRow("manual origin") << true << "Text"
                                       << "ai"
                                       << "fp"
                                       << " manual " << false << S::manualLocked;
        // The source type alone locks the node. The row is also derived and stale, so the manual
        // lock must be decided before staleness.
        QTest::newRow("manual source") << true << "Text"
                                       << " manual"
                                       << "fp"
                                       << "aiDerived" << true << S::manualLocked;
        QTest::newRow("ai plan") << true << "Text"
                                 << "ai"
                                 << "fp"
                                 << "aiPlan" << false << S::planned;
        QTest::newRow("template source") << true << "Text"
                                         << "template"
                                         << "<absent>"
                                         << "<absent>" << false << S::planned;
        // A fingerprint of spaces counts as none and gives planned; the next row has "fp" instead
        // and gives derivedFresh.
        QTest::newRow("not derived, no fingerprint") << true << "Text"
                                                     << "ai"
                                                     << "  "
                                                     << "<absent>" << false << S::planned;
        QTest::newRow("not derived, fingerprint") << true << "Text"
                                                  << "ai"
                                                  << "fp"
                                                  << "<absent>" << false << S::derivedFresh;
        // An origin of "aiDerived" is enough by itself; no fingerprint is needed for the node to
        // count as derived.
        QTest::newRow("derived, no fingerprint") << true << "Text"
                                                 << "ai"
                                                 << "<absent>"
                                                 << "aiDerived" << false << S::derivedFresh;
        QTest::newRow("derived fresh") << true << "Text"
                                       << "ai"
                                       << "fp"
                                       << "aiDerived" << false << S::derivedFresh;
        QTest::newRow("derived stale") << true << "Text"
                                       << "ai"
                                       << "fp"
                                       << "aiDerived" << true << S::derivedStale;
    }
    void rules() {
        QFETCH(bool, withBlock);
        QFETCH(QString, summary);
        QFETCH(QString, sourceType);
        QFETCH(QString, fingerprint);
        QFETCH(QString, origin);
        QFETCH(bool, stale);
        QFETCH(RhythmNodeDetailStatus, status);
        const RhythmNodeDetailStatusView view = resolveRhythmNodeDetailStatus(
            beatNode(summary, withBlock), sourceType, orAbsent(fingerprint), orAbsent(origin), stale);
        QCOMPARE(view.status, status);
    }

    // With no blocks the outline's root is a placeholder. The test gives a copy of it a block id,
    // so the blocked result cannot come from a missing block and must come from the placeholder
    // itself.
    void placeholderBookIsBlocked() {
        StoryGraphBundle bundle;
        const database::StoryWork work{.id = "w", .title = "Night Road", .summary = "A long night."};
        const RhythmTreeOutline outline = RhythmTreeOutline::fromData({}, bundle, work);
        QVERIFY(outline.root().isPlaceholder());
        RhythmTreeOutlineNode withBlock = outline.root();
        withBlock.blockId = QStringLiteral("b-book");
        const RhythmNodeDetailStatusView view = resolveRhythmNodeDetailStatus(
            withBlock, QStringLiteral("ai"), QStringLiteral("fp"), QStringLiteral("aiDerived"));
        QCOMPARE(view.status, RhythmNodeDetailStatus::blocked);
    }
};

QUILLORY_TEST_CLASS(RhythmNodeDetailStatusTest)
#include "rhythm_node_detail_status_test.moc"
