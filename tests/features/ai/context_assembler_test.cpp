/*
 * Tests how the context for an AI request is put together from a stored work: which blocks appear,
 * in what order, with what text, and which are dropped. Most cases build an AssemblySpace, start
 * from a configuration with its optional blocks off, enable a few, and assemble for one chapter.
 * The same configuration can be assembled in writing mode or analysis mode, which treat empty and
 * failed blocks differently. The last two cases use a generated work with the default recipes and
 * also check the token budget.
 */
#include "test_registry.h"

#include "features/ai/application/context_assembler.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "generated_story_work.h"

#include "l10n/app_language.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;

namespace context_assembler_test {

using quillory::test::generated::blockRow;
using quillory::test::generated::graphRow;
using quillory::test::generated::nodeRow;

const QString kWorkId = QStringLiteral("w");

// Only the enabled flags change; the counts and the token budget keep their defaults. A block
// added to the configuration has to be listed here too, or its own default decides whether it
// shows up in the exact key lists below.
ContinuePromptConfig allOff() {
    ContinuePromptConfig config;
    for (ContextBlockConfig* block :
         {&config.workInfo, &config.chapterSummaries, &config.chapterFulltext, &config.currentChapterFulltext,
          &config.chapterPrompt, &config.character, &config.faction, &config.rhythm, &config.rhythmNeighbors,
          &config.bondEvent, &config.powerStage, &config.worldRule, &config.writingNorms, &config.userInput,
          &config.prevChapterTail, &config.nextChapterSummary}) {
        block->enabled = false;
    }
    return config;
}

// Keys come out in assembly order, so comparing this list checks the order of the blocks as well
// as their presence.
QStringList assemblyKeys(const AssembledContext& context) {
    QStringList keys;
    for (const ContextBlock& block : context.blocks) keys << block.key;
    return keys;
}

// Keeps the order in which blocks were dropped. The titles are localized for some blocks and equal
// to the key for others, as the expected lists show.
QStringList assemblyDrops(const AssembledContext& context) {
    QStringList titles;
    for (const DroppedContextBlock& dropped : context.dropped) titles << dropped.title;
    return titles;
}

// The result refers into the given context. With a temporary context it is valid only until the
// end of the full expression, so callers copy the block or its content at once. An absent key
// throws, which keeps a missing block distinct from an empty one.
const ContextBlock& assemblyBlock(const AssembledContext& context, const QString& key) {
    for (const ContextBlock& block : context.blocks) {
        if (block.key == key) return block;
    }
    throw std::out_of_range("no such block");
}

// A work of a few chapters, each with a summary, and rows added to it.
struct AssemblySpace {
    quillory::test::TemporaryStoryRepository temporary;
    // Bound to the member above it, so temporary has to stay declared first.
    story::StoryRepository& repository = temporary.repository;
    QStringList chapters;
    // Incremented before each use, so the first added row gets 1001 and later rows get larger
    // stamps. Cases that add several rows rely on this fixed creation order.
    qint64 created = 1000;

    // The work is created before its chapters because they are added under its id. The chapter id
    // is appended last, so size() + 1 is the same number in the title and the summary: the first
    // text gives 回1 with 摘要1.
    explicit AssemblySpace(const QStringList& texts) {
        story::StoryWorkDraft work{.id = kWorkId, .title = QStringLiteral("长夜")};
        run(repository.createWork(std::move(work)));
        for (const QString& text : texts) {
            story::StoryChapterDraft draft{.title = QStringLiteral("回%1").arg(chapters.size() + 1)};
            const QString id = run(repository.addChapter(std::move(draft), kWorkId)).id;
            run(repository.saveChapterMarkdown(id, text));
            run(repository.updateChapterOutline(id, QStringLiteral("摘要%1").arg(chapters.size() + 1),
                                                QStringLiteral("回%1").arg(chapters.size() + 1)));
            chapters << id;
        }
    }

    // Writes the row straight to the database instead of going through the repository, which lets
    // a case store a payload that a builder cannot read.
    void block(const QString& id, const QString& kind, const QString& title, const json::Json& payload,
               const QString& summary = QStringLiteral("说明")) {
        run(temporary.db->insert(blockRow(id, kWorkId, kind, title, summary, payload, ++created)));
    }
    void graph(const QString& id, const QString& kind, const json::Json& payload = json::Json::object()) {
        run(temporary.db->insert(graphRow(id, kWorkId, kind, payload, ++created)));
    }
    // A rhythm node over chapter numbers start..end, with its block.
    void rhythmNode(const QString& id, const QString& type, int start, int end, qint64 order) {
        json::Json payload = json::Json::object();
        payload["startChapter"] = start;
        payload["endChapter"] = end;
        block(id, type, id, payload, QStringLiteral("概要") + id);
        // The node points at the graph id "rhythm", so a case using this helper creates a graph
        // with that id first. The node id is the block id with "n-" in front, which keeps the two
        // apart in the expected text.
        run(temporary.db->insert(nodeRow(QStringLiteral("n-") + id, QStringLiteral("rhythm"), id, type, id,
                                         json::Json::object(), order)));
    }

    // Each call makes a new assembler, so two assemblies in one case share nothing but the stored
    // data.
    AssembledContext assemble(const QString& chapterId, const ContinuePromptConfig& config, bool analysisMode = false) {
        ContextAssembler assembler(repository);
        return run(assembler.assembleWithReport(kWorkId, chapterId, config, analysisMode));
    }
};

}  // namespace context_assembler_test

using namespace context_assembler_test;

class ContextAssemblerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The block titles pinned here are the Chinese ones.
    void initTestCase() { l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(QStringLiteral("zh"))); }
    // The language is set through a static call and would otherwise stay set after this class has
    // finished.
    void cleanupTestCase() { l10n::AppLanguage::clear(); }

    void everyMemberDisabledLeavesTheCurrentChapter() {
        AssemblySpace space({QStringLiteral("雨夜。"), QStringLiteral("天明。")});
        ContinuePromptConfig config = allOff();
        // The current chapter block is kept whatever the budget: with room for 1 token it is still
        // there and nothing is reported as dropped.
        config.tokenBudget = 1;
        const AssembledContext context = space.assemble(space.chapters[1], config);
        QCOMPARE(assemblyKeys(context), QStringList{contextkey::currentChapter});
        QCOMPARE(context.blocks[0].content, QStringLiteral("当前章节：第2章·回2\n章节摘要：摘要2"));
        QCOMPARE(context.blocks[0].priority, 100);
        QVERIFY(context.dropped.empty());
        QCOMPARE(context.totalTokens, context.blocks[0].tokens);
        QCOMPARE(context.tokenBudget, 1);
        // Counted after the assembly, so a projection row is expected even though the rhythm block
        // is off.
        const database::SqlResult projections = run(space.temporary.db->select(QStringLiteral("SELECT COUNT(*) FROM story_projections")));
        QCOMPARE(std::get<qint64>(projections.rows.at(0).at(0)), 1);
    }

    void theFirstChapterHasNoPreviousChapters() {
        AssemblySpace space({QStringLiteral("雨夜。"), QStringLiteral("天明。"), QStringLiteral("远行。")});
        ContinuePromptConfig config = allOff();
        config.chapterSummaries.enabled = true;
        config.chapterFulltext.enabled = true;
        config.prevChapterTail.enabled = true;
        config.nextChapterSummary.enabled = true;
        const AssembledContext context = space.assemble(space.chapters[0], config);
        // In writing mode a block with nothing to show keeps its place in the list. The next
        // chapter summary is the only enabled block with text here, and it comes ahead of the
        // three empty ones.
        QCOMPARE(assemblyKeys(context), (QStringList{contextkey::currentChapter, contextkey::nextChapterSummary,
                                               contextkey::chapterSummaries, contextkey::chapterFulltext,
                                               contextkey::prevChapterTail}));
        QCOMPARE(context.blocks[1].content, QStringLiteral("后一章（第2章·回2）概要：\n摘要2\n本章不得写到以上事件。"));
        for (std::size_t i = 2; i < 5; ++i) {
            QCOMPARE(context.blocks[i], ContextBlock::empty(context.blocks[i].key));
        }
        // Analysis mode removes the same three empty blocks and reports them under their keys. The
        // foreshadowing entry comes first although no option in this case asks for it.
        QCOMPARE(assemblyDrops(space.assemble(space.chapters[0], config, true)),
                 (QStringList{QStringLiteral("未回收伏笔"), contextkey::chapterSummaries, contextkey::chapterFulltext,
                              contextkey::prevChapterTail}));
    }

    void aDeletedChapterLeavesTheOneBeforeInPlace() {
        AssemblySpace space({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("@林远说：三"), QStringLiteral("四")});
        // The deleted id stays in space.chapters, so index 3 still means the fourth chapter
        // created.
        run(space.repository.deleteChapter(space.chapters[1]));
        ContinuePromptConfig config = allOff();
        config.chapterSummaries.enabled = true;
        config.chapterSummaries.count = 1;
        config.chapterFulltext.enabled = true;
        config.chapterFulltext.count = 2;
        config.prevChapterTail.enabled = true;
        const AssembledContext context = space.assemble(space.chapters[3], config);
        // Previous chapters are found by walking the ones that remain, while their numbers keep
        // the gap. From chapter 4, a count of 1 gives chapter 3 and a count of 2 gives chapters 1
        // and 3, oldest first.
        QCOMPARE(assemblyBlock(context, contextkey::chapterSummaries).content, QStringLiteral("前 1 章摘要：\n- 第3章·回3：摘要3\n"));
        QCOMPARE(assemblyBlock(context, contextkey::chapterFulltext).content,
                 QStringLiteral("前 2 章全文（续写上下文）：\n--- 第1章·回1 ---\n一\n\n--- 第3章·回3 ---\n林远说：三\n\n"));
        // The stored text begins with "@林远"; the mark is removed both here and in the full text
        // block above.
        QCOMPARE(assemblyBlock(context, contextkey::prevChapterTail).content, QStringLiteral("前一章（第3章·回3）末尾原文：\n林远说：三"));
    }

    void withoutAProjectionThereIsNoRhythmBlock() {
        AssemblySpace space({QStringLiteral("雨夜。")});
        ContinuePromptConfig config = allOff();
        config.rhythm.enabled = true;
        // With the work row in place but no rhythm graph, the block is still listed. Once the row
        // is gone the block is missing altogether, not merely empty.
        QCOMPARE(assemblyKeys(space.assemble(space.chapters[0], config)), (QStringList{contextkey::currentChapter, contextkey::rhythm}));
        // The projection needs the work row.
        run(space.temporary.db->execute(QStringLiteral("DELETE FROM story_works WHERE id = ?"), database::sqlArgs(kWorkId)));
        QCOMPARE(assemblyKeys(space.assemble(space.chapters[0], config)), QStringList{contextkey::currentChapter});
    }

    void specialCategoriesNeedARealTrue() {
        AssemblySpace space({QStringLiteral("雨夜。")});
        // The text "true" does not switch the faction block on. The second world graph holds a
        // real true, but the row added first is the one that counts, so only the growth stage
        // block appears.
        space.graph(QStringLiteral("world"), QStringLiteral("world"),
                    json::Json::parse(R"({"factionEnabled":"true","growthEnabled":true})"));
        space.graph(QStringLiteral("world-later"), QStringLiteral("world"),
                    json::Json::parse(R"({"factionEnabled":true,"growthEnabled":true})"));
        ContinuePromptConfig config = allOff();
        config.faction.enabled = true;
        config.powerStage.enabled = true;
        const AssembledContext context = space.assemble(space.chapters[0], config);
        QCOMPARE(assemblyKeys(context), (QStringList{contextkey::currentChapter, contextkey::powerStage}));
        QCOMPARE(context.blocks[1].content, QStringLiteral("（本章角色暂无成长阶段数据）"));
    }

    void failedBuildersAreDroppedFirstInAnalysisMode() {
        AssemblySpace space({QStringLiteral("雨夜。"), QStringLiteral("天明。")});
        // This payload makes the world rule builder fail. Writing mode then carries on with a
        // failure block in that place, so one bad row does not stop the whole assembly.
        space.block(QStringLiteral("broken"), QStringLiteral("world_rule"), QStringLiteral("禁地"),
                    json::Json::parse(R"({"importance":3})"));
        ContinuePromptConfig config = allOff();
        config.worldRule.enabled = true;
        config.bondEvent.enabled = true;
        config.nextChapterSummary.enabled = true;
        const AssembledContext written = space.assemble(space.chapters[0], config);
        QCOMPARE(assemblyKeys(written), (QStringList{contextkey::currentChapter, contextkey::bondEvent,
                                               contextkey::nextChapterSummary, contextkey::worldRule}));
        QCOMPARE(written.blocks[3], ContextBlock::failure(contextkey::worldRule));

        config.tokenBudget = 1;
        // Analysis mode adds the outline target block and keeps it along with the current chapter,
        // even though the budget is 1. That is why the total may exceed the budget below.
        const AssembledContext analysed = space.assemble(space.chapters[0], config, true);
        QCOMPARE(assemblyKeys(analysed), (QStringList{contextkey::currentChapter, contextkey::outlineTargets}));
        // The next chapter summary has real text, 摘要2, and goes last. The relationship block,
        // which has no bond graph to draw on, and the failed world rule block are listed before
        // it.
        QCOMPARE(assemblyDrops(analysed), (QStringList{QStringLiteral("未回收伏笔"), QStringLiteral("人物关系"),
                                                   QStringLiteral("世界观设定"), QStringLiteral("后章概要")}));
        QVERIFY(analysed.totalTokens > 1);
    }

    void rhythmNeighbours_data() {
        QTest::addColumn<bool>("withOtherBeat");
        QTest::addColumn<QString>("neighbours");
        // Chapter 2 is assembled and beat A covers chapters 1 to 2. Chapter 1 is covered by A and
        // also by P, so P is the previous beat. Without P only A itself covers chapter 1, and no
        // previous line is written.
        QTest::newRow("another beat of the chapter before")
            << true << QStringLiteral("- [上一段] P：概要P\n- [下一段] N：概要N");
        QTest::newRow("no other beat before") << false << QStringLiteral("- [下一段] N：概要N");
    }
    void rhythmNeighbours() {
        QFETCH(bool, withOtherBeat);
        QFETCH(QString, neighbours);
        AssemblySpace space({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")});
        space.graph(QStringLiteral("rhythm"), QStringLiteral("rhythm_tree"));
        // B and S both span chapters 1 to 4 and A spans 1 to 2, so all three cover chapter 2. N
        // begins at chapter 3 and can only be a neighbour.
        space.rhythmNode(QStringLiteral("B"), QStringLiteral("rhythm_book"), 1, 4, 0);
        space.rhythmNode(QStringLiteral("S"), QStringLiteral("rhythm_major"), 1, 4, 1);
        space.rhythmNode(QStringLiteral("A"), QStringLiteral("rhythm_minor"), 1, 2, 2);
        if (withOtherBeat) space.rhythmNode(QStringLiteral("P"), QStringLiteral("rhythm_minor"), 1, 1, 3);
        space.rhythmNode(QStringLiteral("N"), QStringLiteral("rhythm_minor"), 3, 4, 4);
        ContinuePromptConfig config = allOff();
        config.rhythm.enabled = true;
        config.rhythm.count = 3;
        config.rhythmNeighbors.enabled = true;
        const ContextBlock rhythm = assemblyBlock(space.assemble(space.chapters[1], config), contextkey::rhythm);
        // The current nodes are written from the smallest beat up to the whole book, the reverse
        // of the order in which they were inserted.
        QCOMPARE(rhythm.content, QStringLiteral("当前大纲（用于创作方向；未发生的计划不得当作正文事实）：\n"
                                                "- [小节奏] A：概要A\n- [大节奏] S：概要S\n- [全书] B：概要B\n\n相邻节奏段：\n") +
                                     neighbours);
        // The loaded figure includes neighbours and may pass the configured count: 3 current nodes
        // plus 2 neighbours give 5, or 4 without P. The count still reports the configured 3.
        QCOMPARE(rhythm.loaded, withOtherBeat ? 5 : 4);
        QCOMPARE(rhythm.count, 3);

        config.rhythmNeighbors.enabled = false;
        QCOMPARE(assemblyBlock(space.assemble(space.chapters[1], config), contextkey::rhythm).loaded, 3);
        // Only the minor beat A is offered for revision, although S and B cover the chapter too.
        // The line carries both ids because the node and its block are separate rows.
        QCOMPARE(assemblyBlock(space.assemble(space.chapters[1], config, true), contextkey::outlineTargets).content,
                 QStringLiteral("【已存在的关联大纲节点】\n- nodeId: n-A; blockId: A; revision: 1; title: A; currentSummary: 概要A\n"
                                "仅在本章正文证据确实要求修订节点时使用对应 nodeId 输出 outlineUpdates；不要按预期剧情覆盖正文。"));
    }

    // The placeholder appears with no bond graph, with two of them, or when the count is 0. A
    // single graph gives other text even though it holds no relationships, so the test compares
    // whether the placeholder is present and not the full content.
    void relationshipsNeedOneBondGraph_data() {
        QTest::addColumn<int>("graphs");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("none") << 0 << 5 << true;
        QTest::newRow("one") << 1 << 5 << false;
        QTest::newRow("one, count 0") << 1 << 0 << true;
        QTest::newRow("two") << 2 << 5 << true;
    }
    void relationshipsNeedOneBondGraph() {
        QFETCH(int, graphs);
        QFETCH(int, count);
        QFETCH(bool, placeholder);
        AssemblySpace space({QStringLiteral("雨夜。")});
        // Each graph gets its own id, bond0 and bond1, so the second insert adds a row beside the
        // first.
        for (int i = 0; i < graphs; ++i) space.graph(QStringLiteral("bond%1").arg(i), QStringLiteral("bond"));
        ContinuePromptConfig config = allOff();
        config.bondEvent.enabled = true;
        config.bondEvent.count = count;
        const QString content = assemblyBlock(space.assemble(space.chapters[0], config), contextkey::bondEvent).content;
        QCOMPARE(content == u"（暂无可用人物关系）", placeholder);
    }

    void markedCharactersAndTheUnregistered() {
        // Three situations in one text: 无名 is marked but not registered, 林远 is registered but not
        // marked, and 苏雪 is both. 陈寒 is registered but never named, so he must not appear.
        AssemblySpace space({QStringLiteral("@无名，林远与@苏雪。")});
        for (const auto& [id, name] : {std::pair{QStringLiteral("lin"), QStringLiteral("林远")},
                                       std::pair{QStringLiteral("su"), QStringLiteral("苏雪")},
                                       std::pair{QStringLiteral("chen"), QStringLiteral("陈寒")}}) {
            story::StoryCharacterDraft character;
            character.name = name;
            space.block(id, QStringLiteral("character"), name, character.toPayload());
        }
        ContinuePromptConfig config = allOff();
        config.character.enabled = true;
        config.character.count = 10;
        const ContextBlock block = assemblyBlock(space.assemble(space.chapters[0], config), contextkey::character);
        // The marked 苏雪 comes before 林远 although her row was added later. The unregistered name
        // goes into a note telling the model not to invent details for it.
        QCOMPARE(block.content, QStringLiteral("当前章出场角色：\n- supporting·苏雪\n- supporting·林远\n"
                                               "（作者用 @ 标注但未登记为角色：无名；不要为其编造身份、关系或设定，必要时用称谓）\n"));
        // Counts the registered characters that were listed; the name in the note is left out of
        // the figure.
        QCOMPARE(block.loaded, 2);
    }

    void continueWritingEndToEnd() {
        quillory::test::TemporaryStoryRepository temporary;
        const quillory::test::GeneratedWork work = quillory::test::generateStoryWork(temporary.repository, quillory::test::GeneratedWorkShape());
        // The configuration comes from the recipe itself, so a change to its default blocks,
        // counts or budget shows up in this case.
        ContinuePromptConfig config = AiAssistContextRecipe::defaultsFor(QStringLiteral("continueWriting")).toPromptConfig();
        ContextAssembler assembler(temporary.repository);
        const AssembledContext context = run(assembler.assembleWithReport(work.workId, work.chapterIds.last(), config));
        QCOMPARE(assemblyKeys(context), (QStringList{contextkey::workInfo, contextkey::currentChapter, contextkey::chapterSummaries,
                                               contextkey::chapterFulltext, contextkey::chapterPrompt, contextkey::writingNorms,
                                               contextkey::character, contextkey::rhythm, contextkey::bondEvent}));
        QVERIFY(context.dropped.empty());
        QCOMPARE(assemblyBlock(context, contextkey::workInfo).content,
                 QStringLiteral("作品：《长夜行》\n摘要：一个少年在长夜中寻找失落的城。\n文体：long-novel"));
        // Five summaries that begin at chapter 3 end at chapter 7, so the chapter being written is
        // the eighth. The oldest summary comes first.
        QVERIFY(assemblyBlock(context, contextkey::chapterSummaries).content.startsWith(QStringLiteral("前 5 章摘要：\n- 第3章·第3回：")));
        QCOMPARE(assemblyBlock(context, contextkey::chapterFulltext).loaded, 2);
        QVERIFY(!assemblyBlock(context, contextkey::chapterFulltext).content.contains(u'@'));
        QCOMPARE(assemblyBlock(context, contextkey::chapterPrompt).content,
                 QStringLiteral("请优先遵守以下图谱创作约束：\n- [第1卷第1段] 本章需推进约束1\n"));
        QCOMPARE(assemblyBlock(context, contextkey::writingNorms).content, QStringLiteral("- 写作规范1：对白简洁，少用形容词。"));
        int total = 0;
        for (const ContextBlock& block : context.blocks) total += block.tokens;
        // The reported total has to equal the sum of the kept blocks, since the reduced budget
        // below is worked out from it.
        QCOMPARE(context.totalTokens, total);
        QCOMPARE(context.tokenBudget, 5000);

        // A budget without room for the relationship and rhythm blocks drops them, the lowest first.
        config.tokenBudget = total - assemblyBlock(context, contextkey::bondEvent).tokens - assemblyBlock(context, contextkey::rhythm).tokens;
        // The budget now equals the total minus exactly those two blocks. Dropping only the
        // relationship block is not enough, so the rhythm block goes as well, and the remainder
        // fits with no tokens to spare, which shows that a total equal to the budget is accepted.
        const AssembledContext tight = run(assembler.assembleWithReport(work.workId, work.chapterIds.last(), config));
        QCOMPARE(assemblyDrops(tight), (QStringList{QStringLiteral("人物关系"), QStringLiteral("节奏树")}));
        QCOMPARE(tight.totalTokens, config.tokenBudget);
    }

    void analyzeChapterEndToEnd() {
        quillory::test::TemporaryStoryRepository temporary;
        quillory::test::GeneratedWorkShape shape;
        // With no foreshadowings generated, that block has nothing to show and becomes the one
        // entry expected in the dropped list.
        shape.foreshadowings = 0;
        const quillory::test::GeneratedWork work = quillory::test::generateStoryWork(temporary.repository, shape);
        const ContinuePromptConfig config = AiAssistContextRecipe::defaultsFor(QStringLiteral("analyzeChapter")).toPromptConfig();
        ContextAssembler assembler(temporary.repository);
        const AssembledContext context = run(assembler.assembleWithReport(work.workId, work.chapterIds.last(), config, true));
        // The analysis recipe also brings in the chapter's own full text, factions, growth stages
        // and world rules. The outline targets come right after the current chapter, and no block
        // is lost to the budget.
        QCOMPARE(assemblyKeys(context), (QStringList{contextkey::workInfo, contextkey::currentChapter, contextkey::outlineTargets,
                                               contextkey::currentChapterFulltext, contextkey::chapterSummaries,
                                               contextkey::character, contextkey::rhythm, contextkey::bondEvent,
                                               contextkey::faction, contextkey::powerStage, contextkey::worldRule}));
        QCOMPARE(assemblyDrops(context), QStringList{QStringLiteral("未回收伏笔")});
        QVERIFY(assemblyBlock(context, contextkey::outlineTargets).content.contains(QStringLiteral("title: 第2卷第2段")));
        QVERIFY(assemblyBlock(context, contextkey::powerStage).content.startsWith(QStringLiteral("角色当前成长阶段：\n- ")));
        QVERIFY(assemblyBlock(context, contextkey::worldRule).content.startsWith(QStringLiteral("【已确认的相关世界设定】\n")));
        // The index of other setting names is expected to be absent here, so the block holds
        // confirmed settings without that extra list.
        QVERIFY(!assemblyBlock(context, contextkey::worldRule).content.contains(QStringLiteral("【其他设定名称索引")));
        QCOMPARE(context.tokenBudget, 7000);
    }
};

QUILLORY_TEST_CLASS(ContextAssemblerTest)
#include "context_assembler_test.moc"
