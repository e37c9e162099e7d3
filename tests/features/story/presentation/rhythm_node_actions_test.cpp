/*
 * Checks the rules that decide what a rhythm node offers: whether it can be summarised or generate
 * children, which status its block payload gives, and which toolbar buttons show. Each test builds
 * a node from a kind string, hands it to the function under test and compares plain values such as
 * flags, translated reasons or button keys. The operation tests pass callbacks that write into a
 * shared list of calls, then run the returned tasks one after another, so the order of the runs is
 * part of the expected result.
 */
#include "rhythm_sheet_fixture.h"
#include "scoped_language.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/story/presentation/rhythm_node_actions.h"
#include "l10n/localized_text.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_node_actions_test {

using test::rhythm_sheets::outlineNode;

// The kind serves as both node id and title, so the recorded calls can name a node by its kind. A
// placeholder shares the book level, and a kind that matches none of the three names falls through
// to a beat.
RhythmTreeOutlineNode actionNode(const QString& kind, bool children, const QString& summary) {
    const RhythmTreeOutlineLevel level = kind == u"book"        ? RhythmTreeOutlineLevel::book
                                         : kind == u"placeholder" ? RhythmTreeOutlineLevel::book
                                         : kind == u"stage"       ? RhythmTreeOutlineLevel::stage
                                                                  : RhythmTreeOutlineLevel::beat;
    RhythmTreeOutlineNode node = outlineNode(level, kind, kind, 1, 5);
    // What sets a placeholder apart from a real book is the reserved graph node id and the missing
    // block id, so both are changed after the common construction.
    if (kind == u"placeholder") {
        node.graphNode.id = kRhythmPlaceholderBookNodeId;
        node.blockId.reset();
    }
    node.summary = summary;
    // One child is enough, since the rules tested here differ only between no children and some.
    // Its id is built from the kind, for example "stage-child", so it cannot equal the id of its
    // parent.
    if (children) node.children.push_back(outlineNode(RhythmTreeOutlineLevel::beat, kind + QStringLiteral("-child"), QString(), 1, 2));
    return node;
}

// Folds order, key and enabled state into one list, so a single comparison covers all three. A
// disabled button reads as its key followed by "(off)", as in "rhythm-toolbar-delete(off)".
QStringList buttonKeys(const std::vector<RhythmToolbarButton>& buttons) {
    QStringList keys;
    for (const RhythmToolbarButton& button : buttons) keys << button.key + (button.enabled ? QString() : QStringLiteral("(off)"));
    return keys;
}

// These finish without suspending. The text is taken by value so that the coroutine frame owns it
// and it cannot dangle after the caller's temporary is gone.
QCoro::Task<std::optional<QString>> summarizedAs(QString text) { co_return text; }
QCoro::Task<bool> chaptersMade() { co_return true; }
QCoro::Task<void> childrenMade() { co_return; }

}  // namespace rhythm_node_actions_test

using namespace rhythm_node_actions_test;

class RhythmNodeActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summariseAndGenerateRules_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("children");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("canSummarize");
        QTest::addColumn<QString>("summarizeReason");
        QTest::addColumn<bool>("canGenerate");
        QTest::addColumn<QString>("generateReason");
        // An empty reason stands for "no reason expected", which is the state of an action that is
        // allowed.
        const QString none;
        // The summary is filled here, so neither refusal can come from a blank text. It is the
        // placeholder itself that is turned down.
        QTest::newRow("placeholder") << "placeholder" << false << "总" << false
                                     << "rhythmTree.detail.summarizeUnavailable" << false
                                     << "rhythmTree.detail.generateUnavailable";
        // A beat can be summarised without children, while the childless stage further down is
        // refused for that very lack.
        QTest::newRow("a beat") << "beat" << false << "概要" << true << none << true << none;
        // Two spaces count as no summary: generating needs text to work from, but summarising
        // stays allowed because it does not read the old summary as a condition.
        QTest::newRow("a beat with a blank summary") << "beat" << false << "  " << true << none << false
                                                     << "rhythmTree.detail.generateNeedsSummary";
        QTest::newRow("a stage with beats") << "stage" << true << "概要" << true << none << false
                                            << "rhythmTree.detail.generateNeedsEmptyChildren";
        QTest::newRow("a stage without beats") << "stage" << false << "概要" << false
                                               << "rhythmTree.detail.summarizeNeedsChildren" << true << none;
        // This node breaks two rules for generating, a blank summary and existing children. The
        // row fixes the precedence: the summary reason is the one reported.
        QTest::newRow("blank before children") << "stage" << true << "" << true << none << false
                                               << "rhythmTree.detail.generateNeedsSummary";
    }
    void summariseAndGenerateRules() {
        QFETCH(QString, kind);
        QFETCH(bool, children);
        QFETCH(QString, summary);
        QFETCH(bool, canSummarize);
        QFETCH(QString, summarizeReason);
        QFETCH(bool, canGenerate);
        QFETCH(QString, generateReason);
        const RhythmTreeOutlineNode node = actionNode(kind, children, summary);
        QCOMPARE(rhythmCanSummarize(node), canSummarize);
        // An absent reason and an empty expected key both become an empty string, so the allowed
        // rows compare equal. The other rows hold a key and are translated at this point, which
        // keeps the test independent of the language in use.
        QCOMPARE(rhythmSummarizeDisabledReason(node).value_or(QString()),
                 summarizeReason.isEmpty() ? QString() : l10n::textOf(summarizeReason));
        QCOMPARE(rhythmCanGenerateChildren(node), canGenerate);
        QCOMPARE(rhythmGenerateDisabledReason(node).value_or(QString()),
                 generateReason.isEmpty() ? QString() : l10n::textOf(generateReason));
    }

    void anUnreadablePayloadCountsAsEmpty_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("status");
        // Statuses travel through the table as int and are cast back to int for the comparison, so
        // the enum needs no registration with the meta-type system.
        QTest::newRow("derived") << "{\"summaryOrigin\":\"aiDerived\",\"summaryFingerprint\":\"f\"}"
                                 << int(RhythmNodeDetailStatus::derivedFresh);
        // This is valid JSON but not an object, so the name inside it is not taken for a key. The
        // result is the same as for the text below that does not parse.
        QTest::newRow("an array") << "[\"summaryOrigin\"]" << int(RhythmNodeDetailStatus::planned);
        QTest::newRow("broken") << "{\"summaryOrigin\":" << int(RhythmNodeDetailStatus::planned);
        // The key exists but holds a number instead of a string, and that falls back to planned
        // rather than being converted.
        QTest::newRow("a number for the origin") << "{\"summaryOrigin\":3}" << int(RhythmNodeDetailStatus::planned);
    }
    void anUnreadablePayloadCountsAsEmpty() {
        QFETCH(QString, payload);
        QFETCH(int, status);
        const RhythmTreeOutlineNode node = actionNode(QStringLiteral("beat"), false, QStringLiteral("概要"));
        database::StoryBlock block;
        // The block has to carry the node's own block id to be matched with it. Dereferencing is
        // fine for a beat, whereas a placeholder from the same helper has no block id to read.
        block.id = *node.blockId;
        block.payloadJson = payload;
        block.sourceType = QStringLiteral("ai");
        QCOMPARE(int(rhythmResolveNodeDetailStatus(node, {block}).status), status);
        // Without its block the node cannot be acted on.
        QCOMPARE(rhythmResolveNodeDetailStatus(node, {}).status, RhythmNodeDetailStatus::planned);
    }

    void theReaderGetsOnlyWhatTheHostGave() {
        const RhythmTreeOutlineNode beat = actionNode(QStringLiteral("beat"), false, QStringLiteral("概要"));
        const RhythmTreeOutlineNode stage = actionNode(QStringLiteral("stage"), true, QStringLiteral("概要"));
        // A placeholder yields no actions object at all, which differs from an object whose
        // actions are all switched off.
        QVERIFY(!buildRhythmNodeDetailActions(actionNode(QStringLiteral("placeholder"), false, QString()), stage, {}, {}));
        // This beat has a summary, so the rules by themselves would allow both actions. With no
        // operations supplied the flags are still false and no reason is given, so an unsupported
        // action is not presented as a refused one.
        const std::optional<RhythmNodeDetailActions> bare = buildRhythmNodeDetailActions(beat, stage, {}, {});
        QVERIFY(bare.has_value());
        QVERIFY(!bare->canGenerate && !bare->canSummarize);
        QVERIFY(!bare->generateDisabledReason && !bare->summarizeDisabledReason);
        QVERIFY(!bare->offersGenerate() && !bare->summarize);

        RhythmNodeOperations operations;
        QStringList calls;
        // The lambda itself is no coroutine: it notes the call at once and returns the task of a
        // free function. That way no coroutine frame depends on the captures of a closure that may
        // already be gone.
        operations.summarize = [&calls](RhythmTreeOutlineNode node) {
            calls << QStringLiteral("summarize:") + node.id();
            return summarizedAs(QStringLiteral("新"));
        };
        operations.generateChapters = [&calls](RhythmTreeOutlineNode node, RhythmTreeOutlineNode parent) {
            calls << QStringLiteral("chapters:") + node.id() + u'<' + parent.id();
            return chaptersMade();
        };
        operations.generateChildren = [&calls](RhythmTreeOutlineNode node) {
            calls << QStringLiteral("children:") + node.id();
            return childrenMade();
        };
        // All three operations are supplied, but a beat is given only the chapter one, since its
        // level decides which kind of generating applies.
        const std::optional<RhythmNodeDetailActions> full = buildRhythmNodeDetailActions(beat, stage, {}, operations);
        QVERIFY(full->canGenerate && full->canSummarize);
        QVERIFY(full->generateChapters && !full->generateChildren);
        // The returned callables take no arguments because node and parent were bound when the
        // actions were built. The run order here, chapters before summary, is what the call list
        // at the end expects.
        QVERIFY(test::run(full->generateChapters()));
        QCOMPARE(test::run(full->summarize()), std::optional<QString>(QStringLiteral("新")));
        // The stage already has a child, so generating is not allowed, yet the callable is still
        // bound. Flag and callable are independent, and a caller has to look at the flag before
        // running.
        const std::optional<RhythmNodeDetailActions> ofStage =
            buildRhythmNodeDetailActions(stage, actionNode(QStringLiteral("book"), true, QString()), {}, operations);
        QVERIFY(ofStage->generateChildren && !ofStage->generateChapters);
        QVERIFY(!ofStage->canGenerate);
        test::run(ofStage->generateChildren());
        // The entry "chapters:beat<stage" proves that the parent given to the builder reaches the
        // operation along with the node.
        QCOMPARE(calls, (QStringList{"chapters:beat<stage", "summarize:beat", "children:stage"}));
    }

    void theToolbarOffersByLevel_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("keys");
        // Delete is listed but off for a book even though every callback is present, so the book
        // level itself is what blocks it.
        QTest::newRow("book") << "book"
                              << QStringList{"rhythm-toolbar-add-act", "rhythm-toolbar-analyze-book", "rhythm-toolbar-edit",
                                             "rhythm-toolbar-delete(off)"};
        QTest::newRow("placeholder") << "placeholder" << QStringList{"rhythm-toolbar-analyze-book"};
        QTest::newRow("stage") << "stage"
                               << QStringList{"rhythm-toolbar-add-act", "rhythm-toolbar-add-beat", "rhythm-toolbar-edit",
                                              "rhythm-toolbar-delete"};
        QTest::newRow("beat") << "beat"
                              << QStringList{"rhythm-toolbar-add-beat", "rhythm-toolbar-edit", "rhythm-toolbar-chapters",
                                             "rhythm-toolbar-delete"};
    }
    void theToolbarOffersByLevel() {
        QFETCH(QString, kind);
        QFETCH(QStringList, keys);
        // With each callback available, the differences between the rows can come only from the
        // node.
        const RhythmToolbarCallbacks all{true, true, true, true, true, true};
        const std::vector<RhythmToolbarButton> buttons =
            rhythmNodeToolbarButtons(actionNode(kind, false, QString()), all);
        QCOMPARE(buttonKeys(buttons), keys);
        for (const RhythmToolbarButton& button : buttons) {
            // Adding and deleting are expected to hide the toolbar. Editing, analysing and
            // generating chapters must leave it open, so a new action has to be placed on one side
            // of this condition.
            const bool hides = button.action == RhythmToolbarAction::addAct ||
                               button.action == RhythmToolbarAction::addBeat ||
                               button.action == RhythmToolbarAction::deleteNode;
            QCOMPARE(button.hidesToolbar, hides);
        }
    }

    void withoutCallbacksOnlyDeleteStays() {
        // The tooltip below is compared with its English text, so the language must be set before
        // the buttons are built.
        const test::ScopedLanguage english(QStringLiteral("en"));
        const std::vector<RhythmToolbarButton> book =
            rhythmNodeToolbarButtons(actionNode(QStringLiteral("book"), false, QString()), {});
        QCOMPARE(buttonKeys(book), QStringList{QStringLiteral("rhythm-toolbar-delete(off)")});
        QCOMPARE(book.front().tooltip, QStringLiteral("The book node cannot be deleted"));
        // Here delete is off for want of a callback, while the same stage has it on in the table
        // above. For the book it is off in both cases.
        const std::vector<RhythmToolbarButton> stage =
            rhythmNodeToolbarButtons(actionNode(QStringLiteral("stage"), false, QString()), {});
        QCOMPARE(buttonKeys(stage), QStringList{QStringLiteral("rhythm-toolbar-delete(off)")});
    }
};

QUILLORY_TEST_CLASS(RhythmNodeActionsTest)
#include "rhythm_node_actions_test.moc"
