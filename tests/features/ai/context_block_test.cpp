/*
 * Checks how context blocks are built, when one counts as a placeholder, and how a list of them is
 * fitted to a token budget. Blocks come from the static factories, get their text through
 * withContent, and go to AssembledContext::finish, which returns the kept blocks, the dropped ones
 * and the token total. Expected titles depend on the current app language, which is shared static
 * state: it is set before the first test, switched once inside a test and cleared at the end.
 */
#include "test_registry.h"

#include "features/ai/domain/context_block.h"

#include "l10n/app_language.h"

#include <QTest>

using namespace quillory::ai;

namespace context_block_test {

// The third argument of withContent is the loaded number, fixed at 1 here. The default content is
// ordinary text, so a block built this way is not taken for a placeholder unless a test passes
// such wording.
ContextBlock block(const QString& key, int tokens, const QString& content = QStringLiteral("内容")) {
    return ContextBlock::of(key).withContent(content, tokens, 1);
}

// Keeps the order of context.blocks, so a comparison pins the assembled order as well as the
// selection.
QStringList keptKeys(const AssembledContext& context) {
    QStringList keys;
    for (const ContextBlock& kept : context.blocks) keys << kept.key;
    return keys;
}

// Lists titles in the order the blocks were dropped. Titles follow the app language, so the
// expected values hold only while Chinese is current.
QStringList droppedTitles(const AssembledContext& context) {
    QStringList titles;
    for (const DroppedContextBlock& dropped : context.dropped) titles << dropped.title;
    return titles;
}

}  // namespace context_block_test

using namespace context_block_test;

class ContextBlockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The block titles pinned here are the Chinese ones.
    void initTestCase() {
        quillory::l10n::AppLanguage::setCurrent(quillory::l10n::LocaleTag::parse(QStringLiteral("zh")));
    }
    // The language is set through a static call and would outlive this object, so it is cleared
    // once the last test has run.
    void cleanupTestCase() { quillory::l10n::AppLanguage::clear(); }

    void blocksOfTheTable() {
        const ContextBlock character = ContextBlock::of(contextkey::character, 10);
        QCOMPARE(character.title, QStringLiteral("角色"));
        // A title is for the author's eyes, in the app's language.
        quillory::l10n::AppLanguage::setCurrent(quillory::l10n::LocaleTag::parse(QStringLiteral("en")));
        QCOMPARE(ContextBlock::of(contextkey::character, 10).title, QStringLiteral("Characters"));
        QCOMPARE(ContextBlock::failure(contextkey::writingNorms).title, QStringLiteral("Writing norms"));
        // Chinese must be back before the failed block below is built, because its expected title
        // is the Chinese one.
        quillory::l10n::AppLanguage::setCurrent(quillory::l10n::LocaleTag::parse(QStringLiteral("zh")));
        QCOMPARE(character.priority, 85);
        QVERIFY(character.required);
        QVERIFY(character.smartFiltered);
        QVERIFY(character.enabled);
        QCOMPARE(character.count, 10);

        // A failure block keeps its translated title but takes priority 50, is disabled and not
        // required, and has count -1.
        const ContextBlock failed = ContextBlock::failure(contextkey::worldRule);
        QCOMPARE(failed.title, QStringLiteral("世界观设定"));
        QCOMPARE(failed.priority, 50);
        QVERIFY(!failed.enabled);
        QVERIFY(!failed.required);
        QCOMPARE(failed.count, -1);

        // An empty block differs from a failure in its title, which is the bare key and not a
        // translated name.
        const ContextBlock empty = ContextBlock::empty(contextkey::chapterSummaries);
        QCOMPARE(empty.title, QStringLiteral("chapterSummaries"));
        QCOMPARE(empty.priority, 50);
        QVERIFY(!empty.enabled);

        // withContent sets content, tokens and loaded but leaves the count given to of(): count
        // stays 3 while loaded becomes 2.
        const ContextBlock filled = ContextBlock::of(contextkey::rhythm, 3).withContent(QStringLiteral("x"), 7, 2);
        QCOMPARE(filled.content, QStringLiteral("x"));
        QCOMPARE(filled.count, 3);
        QCOMPARE(filled.toString(), QStringLiteral("ContextBlock(rhythm, enabled:true, loaded:2, tokens:7)"));
        QCOMPARE(empty.toString(), QStringLiteral("ContextBlock(chapterSummaries, enabled:false, loaded:0, tokens:0)"));
    }

    void placeholders_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("placeholder");
        // Two characters plus 58 make exactly 60, the longest text in which the phrase still marks
        // a placeholder.
        const QString sixty = QStringLiteral("暂无") + QString(58, u'字');
        QTest::newRow("empty") << contextkey::faction << QString() << true;
        // U+3000, the ideographic space, has to count as blank along with the ASCII space and the
        // newline.
        QTest::newRow("blank") << contextkey::faction << QStringLiteral(" \n\u3000") << true;
        QTest::newRow("60 characters with 暂无") << contextkey::faction << sixty << true;
        // The raw string has 63 characters and still passes as 60, so the length is taken after
        // trimming.
        QTest::newRow("60 characters with 暂无, blanks around") << contextkey::faction << QStringLiteral("  ") + sixty + QStringLiteral("\n") << true;
        // One character more and the text counts as real content that merely contains the phrase.
        QTest::newRow("61 characters with 暂无") << contextkey::faction << sixty + u'字' << false;
        QTest::newRow("没有可用") << contextkey::rhythm << QStringLiteral("（没有可用节奏）") << true;
        QTest::newRow("未配置") << contextkey::rhythm << QStringLiteral("（未配置）") << true;
        QTest::newRow("other text") << contextkey::rhythm << QStringLiteral("第一卷") << false;
        QTest::newRow("a required block never") << contextkey::character << QStringLiteral("（本章暂无已知出场角色）") << false;
        // The key decides here: chapterSummaries is required, so even empty content is no
        // placeholder.
        QTest::newRow("a required empty block never") << contextkey::chapterSummaries << QString() << false;
    }
    void placeholders() {
        QFETCH(QString, key);
        QFETCH(QString, content);
        QFETCH(bool, placeholder);
        // Tokens and loaded are 0 in every row, so only the key and the text can make the results
        // differ.
        QCOMPARE(isPlaceholderBlock(ContextBlock::of(key).withContent(content, 0, 0)), placeholder);
    }

    void analysisModeDropsPlaceholdersBeforeTheBudget() {
        std::vector<ContextBlock> blocks{block(contextkey::currentChapter, 10),
                                         ContextBlock::failure(contextkey::chapterPrompt),
                                         block(contextkey::rhythm, 40, QStringLiteral("（暂无节奏规划）")),
                                         block(contextkey::worldRule, 30), block(contextkey::bondEvent, 30)};
        // Placeholders go first: the failed block has no content and rhythm says nothing is
        // planned. That leaves 10 + 30 + 30 = 70 against 45, so worldRule goes too and 40 remain.
        // Were the budget applied first to all 110 tokens, bondEvent would be dropped before the
        // higher rhythm block.
        const AssembledContext analysed = AssembledContext::finish(blocks, 45, true);
        QCOMPARE(keptKeys(analysed), (QStringList{contextkey::currentChapter, contextkey::bondEvent}));
        QCOMPARE(droppedTitles(analysed),
                 (QStringList{QStringLiteral("图谱创作约束"), QStringLiteral("节奏树"), QStringLiteral("世界观设定")}));
        QCOMPARE(analysed.totalTokens, 40);
        QCOMPARE(analysed.tokenBudget, 45);

        // Outside analysis mode, with budget 0 for no limit, placeholders stay: 10 + 0 + 40 + 30 +
        // 30 = 110. The failed block comes last through its priority of 50.
        const AssembledContext written = AssembledContext::finish(blocks, 0, false);
        QCOMPARE(keptKeys(written), (QStringList{contextkey::currentChapter, contextkey::rhythm, contextkey::bondEvent,
                                               contextkey::worldRule, contextkey::chapterPrompt}));
        QVERIFY(written.dropped.empty());
        QCOMPARE(written.totalTokens, 110);
    }

    void budgets_data() {
        QTest::addColumn<int>("budget");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<int>("total");
        // In assembly order: work 100, summaries 95 (required), next 72, prompt 88, power 72, norms 88.
        QTest::newRow("no budget") << 0 << QStringList{"workInfo", "chapterSummaries", "chapterPrompt", "writingNorms",
                                                       "nextChapterSummary", "powerStage"}
                                   << QStringList() << 600;
        QTest::newRow("negative budget") << -5 << QStringList{"workInfo", "chapterSummaries", "chapterPrompt",
                                                              "writingNorms", "nextChapterSummary", "powerStage"}
                                         << QStringList() << 600;
        // A total equal to the budget fits, so the limit is inclusive.
        QTest::newRow("everything fits") << 600 << QStringList{"workInfo", "chapterSummaries", "chapterPrompt",
                                                               "writingNorms", "nextChapterSummary", "powerStage"}
                                         << QStringList() << 600;
        // Both 72s are candidates, and nextChapterSummary goes first because it was assembled
        // before powerStage. The kept list runs from the highest priority down, with ties in
        // assembly order.
        QTest::newRow("equal priorities drop in assembly order")
            << 500 << QStringList{"workInfo", "chapterSummaries", "chapterPrompt", "writingNorms", "powerStage"}
            << QStringList{"后章概要"} << 500;
        QTest::newRow("then the next of equal priority")
            << 400 << QStringList{"workInfo", "chapterSummaries", "chapterPrompt", "writingNorms"}
            << QStringList{"后章概要", "成长体系"} << 400;
        QTest::newRow("the 88s in assembly order") << 300 << QStringList{"workInfo", "chapterSummaries", "writingNorms"}
                                                   << QStringList{"后章概要", "成长体系", "图谱创作约束"} << 300;
        // Required blocks are not dropped even when they alone exceed the budget, so the total of
        // 200 stays above the limit of 100.
        QTest::newRow("below the required blocks") << 100 << QStringList{"workInfo", "chapterSummaries"}
                                                   << QStringList{"后章概要", "成长体系", "图谱创作约束", "写作规范"} << 200;
    }
    void budgets() {
        QFETCH(int, budget);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, dropped);
        QFETCH(int, total);
        // Each block costs 100 tokens, so each drop frees 100 and the budget rows step down by
        // whole blocks.
        const std::vector<ContextBlock> blocks{block(contextkey::workInfo, 100), block(contextkey::chapterSummaries, 100),
                                               block(contextkey::nextChapterSummary, 100), block(contextkey::chapterPrompt, 100),
                                               block(contextkey::powerStage, 100), block(contextkey::writingNorms, 100)};
        const AssembledContext context = AssembledContext::finish(blocks, budget, false);
        QCOMPARE(keptKeys(context), kept);
        QCOMPARE(droppedTitles(context), dropped);
        QCOMPARE(context.totalTokens, total);
        // The budget is reported as it was passed in, including -5, although that value sets no
        // limit.
        QCOMPARE(context.tokenBudget, budget);
    }
};

QUILLORY_TEST_CLASS(ContextBlockTest)
#include "context_block_test.moc"
