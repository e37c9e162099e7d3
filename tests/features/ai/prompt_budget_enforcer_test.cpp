/*
 * Checks which context blocks promptBudgetEnforcer keeps for a token budget and what token count
 * it reports. The tests build blocks with known priorities, call enforce, and recompute the
 * expected count by composing the expected blocks with PromptComposer and summing the estimates.
 * Budgets are mostly taken from such a measurement rather than written as numbers, so the tests
 * hold when prompt wording changes.
 */
#include "test_registry.h"

#include "features/ai/domain/prompt_budget_enforcer.h"
#include "features/ai/domain/token_estimate.h"

#include <QTest>

#include <algorithm>

using namespace quillory::ai;

namespace prompt_budget_enforcer_test {

// Sets required to false so that the enforcer may drop the block, and takes tokens from the
// content so that the two agree.
ContextBlock optionalBlock(const QString& key, int priority, const QString& content) {
    ContextBlock block = ContextBlock::of(key);
    block.priority = priority;
    block.required = false;
    block.content = content;
    block.tokens = estimateTokens(content);
    return block;
}

// Twenty optional blocks whose priorities are not in list order.
std::vector<ContextBlock> twentyBlocks() {
    std::vector<ContextBlock> blocks;
    for (int i = 0; i < 20; ++i) {
        // 7 and 20 share no factor, so each priority from 0 to 19 occurs once: blocks 0, 1, 2, 3
        // get 0, 7, 14, 1. With no ties, the drop order is fully determined.
        const int priority = (i * 7) % 20;
        blocks.push_back(optionalBlock(QStringLiteral("story%1").arg(i), priority,
                                       QStringLiteral("第%1段背景。").arg(i).repeated(20)));
    }
    return blocks;
}

// Counts whole composed messages, so headings and fixed instructions are included and not just
// block contents. The flags stand side by side here, but compose takes norms last, after the type
// and inputs.
int measureOf(const std::vector<ContextBlock>& blocks, bool worldRules, bool norms, AiFunctionType type) {
    int tokens = 0;
    for (const ChatMessage& message : PromptComposer().compose(blocks, worldRules, type, {}, norms)) {
        tokens += estimateTokens(message.content);
    }
    return tokens;
}

class PromptBudgetEnforcerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void budgetBelowOneDropsNothing() {
        const std::vector<ContextBlock> blocks = twentyBlocks();
        // A budget of 0 means no limit here: the blocks come back untouched, yet the prompt is
        // still measured.
        const PromptBudgetResult result = promptBudgetEnforcer.enforce(blocks, 0, AiFunctionType::continueWriting);
        QCOMPARE(result.blocks, blocks);
        QCOMPARE(result.tokenBudget, 0);
        QCOMPARE(result.measuredTokens, measureOf(blocks, false, false, AiFunctionType::continueWriting));
    }

    void tinyBudgetDropsTwelveOfLowestPriority() {
        const std::vector<ContextBlock> blocks = twentyBlocks();
        const PromptBudgetResult result = promptBudgetEnforcer.enforce(blocks, 5, AiFunctionType::continueWriting);
        // Five tokens cannot be reached, so dropping ends after twelve blocks: 20 - 12 = 8 remain,
        // with the result still over budget.
        QCOMPARE(result.blocks.size(), std::size_t(8));
        std::vector<ContextBlock> expected;
        // Priorities 0 to 11 are the twelve that go. Copying from the original list also checks
        // that survivors keep their list order instead of being sorted by priority.
        std::copy_if(blocks.cbegin(), blocks.cend(), std::back_inserter(expected),
                     [](const ContextBlock& block) { return block.priority >= 12; });
        QCOMPARE(result.blocks, expected);
        QCOMPARE(result.measuredTokens, measureOf(expected, false, false, AiFunctionType::continueWriting));
        QVERIFY(result.measuredTokens > 5);
        QCOMPARE(result.tokenBudget, 5);
    }

    void stopsOnceThePromptFits() {
        const std::vector<ContextBlock> blocks = twentyBlocks();
        const int withoutOne = measureOf({blocks.begin() + 1, blocks.end()}, false, false, AiFunctionType::polish);
        // Block 0 has priority 0; dropping it alone is enough.
        const PromptBudgetResult result = promptBudgetEnforcer.enforce(blocks, withoutOne, AiFunctionType::polish);
        QCOMPARE(result.blocks, std::vector<ContextBlock>(blocks.begin() + 1, blocks.end()));
        QCOMPARE(result.measuredTokens, withoutOne);
    }

    void equalPrioritiesDropInGivenOrder() {
        const std::vector<ContextBlock> blocks = {optionalBlock("a", 10, QStringLiteral("甲").repeated(200)),
                                                  optionalBlock("b", 10, QStringLiteral("乙").repeated(200))};
        const int withoutFirst = measureOf({blocks[1]}, false, false, AiFunctionType::continueWriting);
        // Only the size without "a" is budgeted, and the tie at priority 10 must be settled by
        // list position, leaving "b".
        const PromptBudgetResult result =
            promptBudgetEnforcer.enforce(blocks, withoutFirst, AiFunctionType::continueWriting);
        QCOMPARE(result.blocks, std::vector<ContextBlock>{blocks[1]});
    }

    void requiredBlockIsNeverDropped() {
        // Priority 1 would make this block go before the character block at 50, so only the
        // required flag can save it.
        ContextBlock required = optionalBlock(contextkey::currentChapter, 1, QStringLiteral("正文").repeated(2000));
        required.required = true;
        const std::vector<ContextBlock> blocks = {required, optionalBlock(contextkey::character, 50, "林舟")};
        const PromptBudgetResult result = promptBudgetEnforcer.enforce(blocks, 100, AiFunctionType::continueWriting);
        QCOMPARE(result.blocks, std::vector<ContextBlock>{required});
        // When just required blocks are left, the result may exceed the budget; callers can't
        // assume that measuredTokens fits.
        QVERIFY(result.measuredTokens > 100);
    }

    void flagsAreDecidedOnceFromTheGivenBlocks() {
        const ContextBlock world = optionalBlock(contextkey::worldRule, 1, QStringLiteral("灵力不可凭空产生。"));
        const ContextBlock norms = optionalBlock(contextkey::writingNorms, 2, QStringLiteral("对白不用书面语。"));
        const ContextBlock character = optionalBlock(contextkey::character, 90, QStringLiteral("林舟：外门弟子。"));
        const std::vector<ContextBlock> blocks = {world, norms, character};
        const PromptComposer composer;
        const int withAll = measureOf(blocks, true, true, AiFunctionType::continueWriting);
        const int withoutWorld = measureOf({norms, character}, true, true, AiFunctionType::continueWriting);
        // Guards the setup: if the world block added no tokens, the budget below would force no
        // drop.
        QVERIFY(withoutWorld < withAll);
        const PromptBudgetResult result =
            promptBudgetEnforcer.enforce(blocks, withoutWorld, AiFunctionType::continueWriting, {}, composer);
        // The world-rule block is gone; the norms stay in the system message
        // under the flag decided before the drop.
        QCOMPARE(result.blocks, (std::vector<ContextBlock>{norms, character}));
        QCOMPARE(result.measuredTokens, withoutWorld);
        const std::vector<ChatMessage> sent =
            composer.compose(result.blocks, true, AiFunctionType::continueWriting, {}, true);
        // The flag is still true here, but with no world-rule block left its heading must not
        // appear on its own.
        QVERIFY(!sent[0].content.contains(QStringLiteral("【世界观约束】")));
        QVERIFY(sent[0].content.contains(QStringLiteral("【写作规范】\n对白不用书面语。")));
    }

    void namedInputsReachTheComposer() {
        const std::vector<ContextBlock> blocks = {optionalBlock(contextkey::character, 50, "林舟")};
        PromptComposerInputs inputs;
        inputs.selectedText = QStringLiteral("雪").repeated(500);
        inputs.userInput = QStringLiteral("写得安静些");
        // Budget 0 keeps the block, so the comparison rests on the selected text and the wish
        // being measured along with it.
        const PromptBudgetResult result = promptBudgetEnforcer.enforce(blocks, 0, AiFunctionType::polish, inputs);
        int expected = 0;
        for (const ChatMessage& message : PromptComposer().compose(blocks, false, AiFunctionType::polish, inputs)) {
            expected += estimateTokens(message.content);
        }
        QCOMPARE(result.measuredTokens, expected);
    }
};

QUILLORY_TEST_CLASS(PromptBudgetEnforcerTest)

}  // namespace prompt_budget_enforcer_test

#include "prompt_budget_enforcer_test.moc"
