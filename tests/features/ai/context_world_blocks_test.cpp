/*
 * Checks how story blocks are scored, filtered, capped and written out as text for world rules,
 * writing norms, factions and growth stages. storyBlock() and worldEntry() build the input,
 * filteredOf() the characters and matchTexts() a fixed chapter, so the expected strings follow
 * from these few values. The score table pins the numbers, and the tests of worldRuleBlock() lean
 * on them for the order and for what is left out. Texts are mostly compared whole, so a changed
 * separator or trailing line break fails here.
 */
#include "test_registry.h"

#include "features/ai/application/context_world_blocks.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/token_estimate.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;

namespace context_world_blocks_test {

database::StoryBlock storyBlock(const QString& title, const QString& kind, const json::Json& payload,
                                const QString& summary = QStringLiteral("说明"),
                                const QString& sourceType = QStringLiteral("manual")) {
    database::StoryBlock block;
    block.id = title;
    block.kind = kind;
    block.title = title;
    block.summary = summary;
    block.payloadJson = json::dumpCompactText(payload);
    block.sourceType = sourceType;
    return block;
}

// Takes the source type before the summary, the reverse of storyBlock(). Both are QString, so
// swapped arguments still compile. The payload must be valid JSON, as it is parsed and dumped
// again.
database::StoryBlock worldEntry(const QString& title, const char* payload, const QString& sourceType = QStringLiteral("manual"),
                                const QString& summary = QStringLiteral("说明")) {
    return storyBlock(title, QStringLiteral("world_rule"), json::Json::parse(payload), summary, sourceType);
}

// Each id is the name with "id-" in front, and the faction payloads list members the same way, so
// 林远 is matched through id-林远. std::nullopt gives a character without a stage.
FilteredContext filteredOf(std::initializer_list<std::pair<QString, std::optional<QString>>> characters) {
    FilteredContext filtered;
    for (const auto& [name, stage] : characters) {
        story::StoryCharacterProfile profile;
        profile.characterBlockId = QStringLiteral("id-") + name;
        profile.name = name;
        profile.powerStageName = stage;
        filtered.characters.push_back(profile);
    }
    return filtered;
}

// The names in the tests below hit or miss against these texts: 灵脉, forest and 幽谷 are in the
// chapter part, 皇城 only in the context part, 禁地 in neither. Changing a word here moves scores in
// several tests.
WorldRuleMatchTexts matchTexts() {
    database::StoryChapter chapter;
    chapter.title = QStringLiteral("灵脉");
    chapter.summary = QStringLiteral("夜入Forest");
    return worldRuleMatchTexts(chapter, QStringLiteral("他走进幽谷。"), QStringLiteral("皇城之外"));
}

}  // namespace context_world_blocks_test

using namespace context_world_blocks_test;

class ContextWorldBlocksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchTextsAreLowerCase() {
        const WorldRuleMatchTexts match = matchTexts();
        QCOMPARE(match.chapter, QStringLiteral("灵脉 夜入forest 他走进幽谷。"));
        QCOMPARE(match.context, QStringLiteral("皇城之外"));
        database::StoryChapter chapter;
        chapter.title = QStringLiteral("T");
        // The body is cut at 1,200 units: 1,201 letters give 1,200 and three dots. The empty
        // summary keeps its place in the join, hence two spaces after t.
        QCOMPARE(worldRuleMatchTexts(chapter, QString(1'201, u'a'), QString()).chapter,
                 QStringLiteral("t  ") + QString(1'200, u'a') + QStringLiteral("..."));
        QCOMPARE(worldRuleMatchTexts(chapter, std::nullopt, QString()).chapter, QStringLiteral("t  "));
    }

    // The values show an order of precedence: a marked tag gives 100 even to an entry made by the
    // AI, and global scope gives a manual item 90 before its category or a mention is asked for.
    void scores_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<int>("score");
        QTest::newRow("1: a marked tag, even made by the AI") << "青锋剑" << R"({"category":"item"})" << "ai" << 100;
        // Global scope does not lift an entry made by the AI: it gives 90 in the manual row below,
        // but 0 here. High importance, a mention or a marked tag brings such an entry in.
        QTest::newRow("2: made by the AI, not mentioned") << "禁地" << R"({"scope":"global"})" << "ai" << 0;
        QTest::newRow("2: made by the AI, important") << "禁地" << R"({"importance":"High"})" << "ai" << 85;
        QTest::newRow("2: made by the AI, mentioned") << "幽谷" << R"({"category":"item"})" << "ai" << 80;
        QTest::newRow("3: global") << "禁地" << R"({"scope":"global","category":"item"})" << "manual" << 90;
        QTest::newRow("4: a rule without scope") << "禁地" << R"({})" << "manual" << 85;
        QTest::newRow("4: an unknown category is a rule") << "禁地" << R"({"category":"spell","scope":"x"})" << "manual" << 85;
        QTest::newRow("5: growth") << "禁地" << R"({"category":"growth"})" << "manual" << 72;
        // A mention adds 6 to the base of the category: growth 72 + 6 = 78, region 66 + 6 = 72.
        // For a region, a hit in the context part is enough.
        QTest::newRow("5: growth, mentioned") << "灵脉" << R"({"category":"growth","scope":"local"})" << "manual" << 78;
        QTest::newRow("5: region") << "禁地" << R"({"category":"region"})" << "manual" << 66;
        QTest::newRow("5: region, mentioned in the context") << "皇城" << R"({"category":"region"})" << "manual" << 72;
        QTest::newRow("5: faction") << "禁地" << R"({"category":"faction"})" << "manual" << 64;
        QTest::newRow("6: a local rule in the chapter") << " Forest " << R"({"scope":"local"})" << "manual" << 80;
        QTest::newRow("6: a technique in the context") << "皇城" << R"({"category":"technique"})" << "manual" << 60;
        // Zero means left out of the block and its name index, not ranked last.
        QTest::newRow("7: an item nowhere") << "禁地" << R"({"category":"item"})" << "manual" << 0;
    }
    void scores() {
        QFETCH(QString, title);
        QFETCH(QString, payload);
        QFETCH(QString, sourceType);
        QFETCH(int, score);
        const database::StoryBlock entry = worldEntry(title, payload.toUtf8().constData(), sourceType);
        QCOMPARE(worldEntryScore(entry, json::Json::parse(payload.toUtf8().constData()), matchTexts(),
                                 {QStringLiteral("青锋剑")}),
                 score);
    }

    // A number in importance throws instead of being taken as unset, and it does so for a manual
    // entry too.
    void aTextlessImportanceFails() {
        const std::vector<database::StoryBlock> blocks{worldEntry(QStringLiteral("禁地"), R"({"importance":3})")};
        QVERIFY_THROWS_EXCEPTION(AiValueTypeError, worldRuleBlock(blocks, matchTexts(), {}, false, 10));
    }

    // The limit of 10 is not reached; a cap of four for the category stops the fifth growth entry.
    // 阶5 is then both listed in the name index and counted in the closing note.
    void categoriesAreCapped() {
        std::vector<database::StoryBlock> blocks;
        for (int i = 1; i <= 5; ++i) {
            blocks.push_back(worldEntry(QStringLiteral("阶%1").arg(i), R"({"category":"growth"})"));
        }
        // None of the next three may show up, not even in the index or the count: 规 is disabled in
        // spite of its global scope, 零 scores 0, and 律 has a templateId, which makes it a writing
        // norm.
        blocks.push_back(worldEntry(QStringLiteral("规"), R"({"category":"item","enabled":false,"scope":"global"})"));
        blocks.push_back(worldEntry(QStringLiteral("零"), R"({"category":"item"})", QStringLiteral("ai")));
        blocks.push_back(worldEntry(QStringLiteral("律"), R"({"templateId":"t","scope":"global"})"));
        const ContextBlock block = worldRuleBlock(blocks, matchTexts(), {}, false, 10);
        QCOMPARE(block.content, QStringLiteral("【已确认的相关世界设定】\n- 阶1：说明\n- 阶2：说明\n- 阶3：说明\n- 阶4：说明\n"
                                               "【其他设定名称索引（未提供详情，不得编造规则）】\n阶5\n"
                                               "（另有 1 条正文命中设定超出上限，未注入）"));
        QCOMPARE(block.loaded, 4);
        QCOMPARE(block.count, 10);
        QCOMPARE(block.priority, 70);
        QCOMPARE(block.tokens, estimateTokens(block.content));
    }

    void orderAndIndex() {
        // Scores decide the order, not insertion: 道 has 100 by its tag, 天 90, 幽谷 80 and the
        // regions 66. With a limit of 2, only the first two get details.
        std::vector<database::StoryBlock> blocks;
        blocks.push_back(worldEntry(QStringLiteral("道"), R"({"category":"technique"})", QStringLiteral("manual"),
                                    QString(300, u'道')));
        blocks.push_back(worldEntry(QStringLiteral("幽谷"), R"({"category":"item"})"));
        blocks.push_back(worldEntry(QStringLiteral("天"), R"({"scope":"global"})"));
        for (int i = 0; i < 12; ++i) blocks.push_back(worldEntry(QStringLiteral("域%1").arg(i), R"({"category":"region"})"));
        blocks.push_back(worldEntry(QStringLiteral("  "), R"({"category":"region"})"));
        const ContextBlock block = worldRuleBlock(blocks, matchTexts(), {QStringLiteral("道")}, false, 2);
        // The summary of 300 characters is cut to 200 without dots. The index stops at ten names,
        // but the note counts all that were passed over: 16 entries less 2 loaded is 14, the blank
        // title included.
        QCOMPARE(block.content, QStringLiteral("【已确认的相关世界设定】\n- 道：") + QString(200, u'道') +
                                    QStringLiteral("\n- 天：说明\n【其他设定名称索引（未提供详情，不得编造规则）】\n"
                                                   "幽谷、域0、域1、域2、域3、域4、域5、域6、域7、域8\n"
                                                   "（另有 14 条正文命中设定超出上限，未注入）"));
        QCOMPARE(block.loaded, 2);
    }

    // With the fourth argument true, a base score is not enough: the marked 剑, the global 天 and 幽谷
    // from the chapter stay, while the unmentioned 域 and 皇城, found only in the context, go. 幽谷 is
    // then the 1 over the limit of 2, and no name index is written.
    void analysisModeKeepsWhatTheChapterShows() {
        const std::vector<database::StoryBlock> blocks{
            worldEntry(QStringLiteral("皇城"), R"({"scope":"local"})"), worldEntry(QStringLiteral("天"), R"({"scope":"global"})"),
            worldEntry(QStringLiteral("幽谷"), R"({"category":"item"})"), worldEntry(QStringLiteral("域"), R"({"category":"region"})"),
            worldEntry(QStringLiteral("剑"), R"({"category":"region"})")};
        const ContextBlock block = worldRuleBlock(blocks, matchTexts(), {QStringLiteral("剑")}, true, 2);
        QCOMPARE(block.content, QStringLiteral("【已确认的相关世界设定】\n- 剑：说明\n- 天：说明\n"
                                               "（另有 1 条正文命中设定超出上限，未注入）"));
        const ContextBlock nothing = worldRuleBlock({blocks[0]}, matchTexts(), {}, true, 2);
        QCOMPARE(nothing.content, QString());
        QCOMPARE(nothing.tokens, 0);
        QVERIFY(isPlaceholderBlock(nothing));
    }

    // A non-null templateId or a ruleType of writing makes an entry a norm. A null templateId
    // counts as absent, so 规范三 is a norm through its ruleType alone and 非规范 goes to the world
    // rules. The disabled 规范二 is in neither block.
    void writingNormsAreApart() {
        const std::vector<database::StoryBlock> blocks{
            worldEntry(QStringLiteral("规范一"), R"({"templateId":"t","scope":"global"})", QStringLiteral("manual"), QStringLiteral("对白简洁")),
            worldEntry(QStringLiteral("天"), R"({"scope":"global"})"),
            worldEntry(QStringLiteral("规范二"), R"({"ruleType":"writing","enabled":false})"),
            worldEntry(QStringLiteral("规范三"), R"({"ruleType":"writing","templateId":null})"),
            worldEntry(QStringLiteral("非规范"), R"({"templateId":null})")};
        const ContextBlock norms = writingNormsBlock(blocks, 5);
        QCOMPARE(norms.content, QStringLiteral("- 规范一：对白简洁\n- 规范三：说明"));
        QCOMPARE(norms.loaded, 2);
        QCOMPARE(norms.priority, 88);
        QCOMPARE(writingNormsBlock(blocks, 1).content, QStringLiteral("- 规范一：对白简洁"));
        QCOMPARE(writingNormsBlock(blocks, 0), ContextBlock::empty(contextkey::writingNorms));
        QCOMPARE(worldRuleBlock(blocks, matchTexts(), {}, false, 10).content,
                 QStringLiteral("【已确认的相关世界设定】\n- 天：说明\n- 非规范：说明"));
    }

    // Four factions count: 青云门, 北境, 散修 and 天机阁. 林远 belongs to the first two, so only those are
    // candidates. When no character belongs to a faction, all four are, and a limit of 2 leaves 2
    // over.
    void factions_data() {
        QTest::addColumn<QStringList>("characters");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("content");
        QTest::newRow("related") << QStringList{QStringLiteral("林远")} << 5
                                 << QStringLiteral("势力信息：\n- 青云门：") + QString(80, u'青') + QStringLiteral("...\n- 北境：北方\n");
        QTest::newRow("none related: all") << QStringList{QStringLiteral("无名")} << 2
                                           << QStringLiteral("势力信息：\n- 青云门：") + QString(80, u'青') +
                                                  QStringLiteral("...\n- 北境：北方\n（另有 2 个相关势力超出上限，未注入）\n");
        QTest::newRow("related, capped") << QStringList{QStringLiteral("林远")} << 1
                                         << QStringLiteral("势力信息：\n- 青云门：") + QString(80, u'青') +
                                                QStringLiteral("...\n（另有 1 个相关势力超出上限，未注入）\n");
    }
    void factions() {
        QFETCH(QStringList, characters);
        QFETCH(int, count);
        QFETCH(QString, content);
        const auto members = [](const char* ids) { return json::Json::parse(std::string(R"({"characterIds":)") + ids + "}"); };
        // The summary of 81 characters is cut to 80 and three dots. The second 青云门 equals the
        // first once trimmed and is dropped, or the note for all factions would say 3. In 北境 the
        // number 1 is skipped among the ids. 魔宗 is disabled, 天条 has another category and 路人
        // another kind, so none of them counts.
        const std::vector<database::StoryBlock> blocks{
            storyBlock(QStringLiteral("青云门"), QStringLiteral("faction_faction"), members(R"(["id-林远"])"), QString(81, u'青')),
            storyBlock(QStringLiteral(" 青云门 "), QStringLiteral("faction_faction"), members(R"(["id-林远"])")),
            storyBlock(QStringLiteral("北境"), QStringLiteral("faction_region"), members(R"([1,"id-林远"])"), QStringLiteral("北方")),
            storyBlock(QStringLiteral("散修"), QStringLiteral("faction_faction"), members("[]"), QString()),
            worldEntry(QStringLiteral("天机阁"), R"({"category":"faction"})"),
            worldEntry(QStringLiteral("魔宗"), R"({"category":"faction","enabled":false,"characterIds":["id-林远"]})"),
            worldEntry(QStringLiteral("天条"), R"({"category":"rule","characterIds":["id-林远"]})"),
            storyBlock(QStringLiteral("路人"), QStringLiteral("character"), members(R"(["id-林远"])"))};
        FilteredContext filtered;
        for (const QString& name : characters) filtered.characters.push_back(filteredOf({{name, std::nullopt}}).characters.front());
        const ContextBlock block = factionBlock(blocks, filtered, count);
        QCOMPARE(block.content, content);
        QCOMPARE(block.priority, 75);
        QVERIFY(block.smartFiltered);
        QCOMPARE(block.count, count);
        QCOMPARE(factionBlock({}, filtered, count).content, QStringLiteral("（暂无势力数据）"));
    }

    // Only characters with a stage use up the limit: 苏雪 is skipped, 林远 and 陈寒 fill both places,
    // and 叶青 is the 1 left over. With a limit of 3 no note is written.
    void growthStages() {
        const FilteredContext filtered = filteredOf({{QStringLiteral("林远"), QStringLiteral("筑基")},
                                                     {QStringLiteral("苏雪"), std::nullopt},
                                                     {QStringLiteral("陈寒"), QStringLiteral("金丹")},
                                                     {QStringLiteral("叶青"), QStringLiteral("元婴")}});
        const ContextBlock block = powerStageBlock(filtered, 2);
        QCOMPARE(block.content, QStringLiteral("角色当前成长阶段：\n- 林远：筑基\n- 陈寒：金丹\n（另有 1 名命中角色超出上限，未注入）"));
        QCOMPARE(block.loaded, 2);
        QCOMPARE(block.count, 2);
        QCOMPARE(block.priority, 72);
        QCOMPARE(powerStageBlock(filtered, 3).content, QStringLiteral("角色当前成长阶段：\n- 林远：筑基\n- 陈寒：金丹\n- 叶青：元婴"));
        const ContextBlock none = powerStageBlock(filteredOf({{QStringLiteral("苏雪"), std::nullopt}}), 5);
        QCOMPARE(none.content, QStringLiteral("（本章角色暂无成长阶段数据）"));
        QCOMPARE(none.count, -1);
        QCOMPARE(none.tokens, 0);
    }

    // Failed and empty blocks are passed over, and so is the world rule block itself, which keeps
    // 旧 out. The rest is joined with a space, each text cut at 500 units plus three dots.
    void contextTextForWorldRules() {
        const std::vector<ContextBlock> blocks{
            ContextBlock::of(contextkey::workInfo).withContent(QString(501, u'作'), 1, 1),
            ContextBlock::failure(contextkey::chapterPrompt),
            ContextBlock::of(contextkey::rhythm).withContent(QString(), 0, 0),
            ContextBlock::of(contextkey::worldRule).withContent(QStringLiteral("旧"), 1, 1),
            ContextBlock::of(contextkey::character).withContent(QStringLiteral("角色"), 1, 1)};
        QCOMPARE(worldRuleContextText(blocks), QString(500, u'作') + QStringLiteral("... 角色"));
        std::vector<ContextBlock> many(6, ContextBlock::of(contextkey::bondEvent).withContent(QString(500, u'关'), 1, 1));
        const QString text = worldRuleContextText(many);
        // Six texts of 500 and five spaces make 3,005 units; the whole is cut at 2,400, and the
        // dots make it 2,403.
        QCOMPARE(text.size(), 2'403);
        QVERIFY(text.endsWith(QStringLiteral("...")));
    }
};

QUILLORY_TEST_CLASS(ContextWorldBlocksTest)
#include "context_world_blocks_test.moc"
