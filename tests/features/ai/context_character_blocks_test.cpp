/*
 * Covers the blocks about people and plot: which characters belong to a chapter, how they are
 * listed, the rhythm outline with its neighbours, and the relationships known at a given chapter.
 * Profiles and graph nodes are made by helpers, selected or projected, and then written into a
 * ContextBlock whose text is compared exactly. For relationships the chapter list acts as a
 * timeline, so state and events from later chapters must not show. Notes for missing data, length
 * limits and the counts of what was left out are pinned too.
 */
#include "test_registry.h"

#include "features/ai/application/context_character_blocks.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/token_estimate.h"
#include "core/json.h"

#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::ai;

namespace context_character_blocks_test {

story::StoryCharacterProfile character(const QString& id, const QString& name, const QStringList& aliases = {}) {
    story::StoryCharacterProfile profile;
    profile.characterBlockId = id;
    profile.name = name;
    profile.aliases = aliases;
    return profile;
}

QStringList chosenNames(const ChapterCharacters& chosen) {
    QStringList names;
    for (const story::StoryCharacterProfile& profile : chosen.characters) names << profile.name;
    return names;
}

// Only id and sortOrder are set. The relationship tests need no more: a node names its source
// chapter by id, and the sort order says whether that chapter is earlier or later.
database::StoryChapter chapterAt(const QString& id, qint64 sortOrder) {
    database::StoryChapter chapter;
    chapter.id = id;
    chapter.sortOrder = sortOrder;
    return chapter;
}

database::StoryGraphNode bondNode(const QString& id, const QString& type, const QString& label, const json::Json& payload,
                                  qint64 sortOrder = 0) {
    database::StoryGraphNode node;
    node.id = id;
    node.nodeType = type;
    node.label = label;
    node.payloadJson = json::dumpCompactText(payload);
    node.sortOrder = sortOrder;
    return node;
}

// An event belongs to a character through the node id in its payload. The source chapter and the
// change are left out when empty, so the tests exercise a missing key and not an empty value. The
// character id is written even when it is empty, for an event that belongs to nobody.
database::StoryGraphNode bondEvent(const QString& id, const QString& characterId, const QString& sourceChapter,
                                   const QString& label = QStringLiteral("事件"), const QString& change = QString()) {
    json::Json payload = json::Json::object();
    payload["characterGraphNodeId"] = json::toUtf8(characterId);
    if (!sourceChapter.isEmpty()) payload["sourceChapterId"] = json::toUtf8(sourceChapter);
    if (!change.isEmpty()) payload["relationshipChange"] = json::toUtf8(change);
    return bondNode(id, QStringLiteral("bond_event"), label, payload);
}

// Inserts the raw text as the value of graphNodes. It need not be a list, which lets the failure
// test pass an object in its place.
json::Json projectionOf(const char* nodes) { return json::Json::parse(std::string("{\"graphNodes\":") + nodes + "}"); }

}  // namespace context_character_blocks_test

using namespace context_character_blocks_test;

class ContextCharacterBlocksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void markedCharactersComeFirst() {
        const std::vector<story::StoryCharacterProfile> profiles{
            character(QStringLiteral("a"), QStringLiteral("林远")), character(QStringLiteral("b"), QStringLiteral("苏雪"), {QStringLiteral("小雪")}),
            character(QStringLiteral("c"), QStringLiteral("陈寒")), character(QStringLiteral("d"), QStringLiteral("叶青"))};
        // The first list holds 林远 and 陈寒, and the marks add 苏雪 through her alias. 陈寒, both listed
        // and marked, leads and appears once, although the marks name 苏雪 before him. The unmarked
        // 林远 comes last. 叶青 is neither listed nor marked and is left out. Marks that match no name
        // or alias are returned separately, in the order they were written.
        const ChapterCharacters chosen = chooseChapterCharacters(
            {profiles[0], profiles[2]}, profiles, {QStringLiteral("无名"), QStringLiteral("小雪"), QStringLiteral("陈寒"), QStringLiteral("阿甲")});
        QCOMPARE(chosenNames(chosen), (QStringList{QStringLiteral("陈寒"), QStringLiteral("苏雪"), QStringLiteral("林远")}));
        QCOMPARE(chosen.unregistered, (QStringList{QStringLiteral("无名"), QStringLiteral("阿甲")}));

        // Without marks the order of the first list stands, and no full profile list is needed.
        const ChapterCharacters unmarked = chooseChapterCharacters({profiles[3], profiles[0]}, {}, {});
        QCOMPARE(chosenNames(unmarked), (QStringList{QStringLiteral("叶青"), QStringLiteral("林远")}));
        QVERIFY(unmarked.unregistered.isEmpty());
    }

    void anEnglishBookListsCharactersInEnglish() {
        story::StoryCharacterProfile lead = character(QStringLiteral("a"), QStringLiteral("Lin"));
        lead.roleTier = story::StoryCharacterRoleTier::lead;
        lead.powerStageName = QStringLiteral("Adept");
        lead.tags = {QStringLiteral("swordsman"), QStringLiteral("orphan")};
        lead.story = QStringLiteral("Raised by the keeper.");
        const ChapterCharacters chosen{{lead, character(QStringLiteral("b"), QStringLiteral("Su"))},
                                       {QStringLiteral("Nobody")}};
        QCOMPARE(
            characterBlock(chosen, 1, WritingOutputLanguage::english).content,
            QStringLiteral(
                "Characters in this chapter:\n- lead · Lin (Adept) [swordsman, orphan]: Raised by the "
                "keeper.\n"
                "(1 more related characters are over the limit and left out.)\n"
                "(Marked with @ by the author but not registered as characters: Nobody; invent no "
                "identity, relationship or setting for them, and use a form of address where needed.)\n"));
        QCOMPARE(rhythmBlock({}, {}, {}, 3, WritingOutputLanguage::english).content,
                 QStringLiteral("(No beats planned yet.)"));
        QCOMPARE(bondUnavailableBlock(3, WritingOutputLanguage::english).content,
                 QStringLiteral("(No relationships to use yet.)"));
    }

    void characterLines() {
        story::StoryCharacterProfile lead = character(QStringLiteral("a"), QStringLiteral("林远"));
        lead.roleTier = story::StoryCharacterRoleTier::lead;
        lead.powerStageName = QStringLiteral("筑基");
        lead.tags = {QStringLiteral("剑客"), QStringLiteral("孤儿")};
        // One character over the limit of 100, so the line ends in dots.
        lead.story = QString(101, u'远');
        story::StoryCharacterProfile plain = character(QStringLiteral("b"), QStringLiteral("苏雪"));
        plain.roleTier = story::StoryCharacterRoleTier::secondaryLead;
        // With no stage, tags or story, the line stops after the name: no empty brackets and no
        // trailing colon.
        plain.story = QString();
        const ChapterCharacters chosen{{lead, plain, character(QStringLiteral("c"), QStringLiteral("陈寒"))}, {QStringLiteral("无名")}};

        const ContextBlock block = characterBlock(chosen, 2);
        QCOMPARE(block.content, QStringLiteral("当前章出场角色：\n- lead·林远（筑基）［剑客、孤儿］：") + QString(100, u'远') +
                                    QStringLiteral("...\n- secondary_lead·苏雪\n（另有 1 个相关角色超出上限，未注入）\n"
                                                   "（作者用 @ 标注但未登记为角色：无名；不要为其编造身份、关系或设定，必要时用称谓）\n"));
        QCOMPARE(block.loaded, 2);
        // count repeats the limit that was passed, not the three characters that were available.
        QCOMPARE(block.count, 2);
        QVERIFY(block.smartFiltered);
        QVERIFY(block.required);
        QCOMPARE(block.tokens, estimateTokens(block.content));
    }

    void noCharacterStaysRequired_data() {
        QTest::addColumn<QStringList>("unregistered");
        QTest::addColumn<QString>("content");
        QTest::newRow("nothing marked") << QStringList() << QStringLiteral("（本章暂无已知出场角色）");
        QTest::newRow("an unregistered name")
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙")}
            << QStringLiteral("（本章暂无已知出场角色）\n（作者用 @ 标注但未登记为角色：甲、乙；不要为其编造身份、关系或设定，必要时用称谓）\n");
    }
    void noCharacterStaysRequired() {
        QFETCH(QStringList, unregistered);
        QFETCH(QString, content);
        const ContextBlock block = characterBlock({{}, unregistered}, 10);
        QCOMPARE(block.content, content);
        QCOMPARE(block.count, -1);
        QCOMPARE(block.loaded, 0);
        // This note costs tokens, unlike the ones for rhythm or relationships, because the model
        // has to be told that no character is known.
        QCOMPARE(block.tokens, estimateTokens(content));
        QVERIFY(block.required);
        // The text contains a placeholder phrase and is short enough, but the character key is
        // required, so analysis mode keeps the block.
        QVERIFY(!isPlaceholderBlock(block));
    }

    void rhythmLists_beatsStagesAndTheBook() {
        const std::vector<RhythmOutlineNode> nodes = projectionRhythmNodes(projectionOf(
            R"([{"id":"book","nodeType":"rhythm_book","label":"全书"},{"id":"s","nodeType":"rhythm_major","label":"第一卷"},
                {"id":"x","nodeType":"bond_character","label":"林远"},{"id":"b1","nodeType":"rhythm_minor","label":"初遇"},
                {"id":"b2","nodeType":"rhythm_minor"}])"));
        QStringList ids;
        for (const RhythmOutlineNode& node : nodes) ids << node.id;
        // Beats come first, then stages, then the book, whatever the order of the input. Nodes of
        // other types, such as the bond character, are skipped.
        QCOMPARE(ids, (QStringList{QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("s"), QStringLiteral("book")}));
        // A node without a label falls back to its type, so its line is never left without a name.
        QCOMPARE(nodes[1].label, QStringLiteral("rhythm_minor"));

        // Summaries are looked up by node id. b1 is one character over the limit of 400, while b2
        // and the book have no entry and are written without a colon.
        const QHash<QString, QString> summaries{{QStringLiteral("b1"), QString(401, u'遇')}, {QStringLiteral("s"), QStringLiteral("开篇")}};
        const std::vector<RhythmNeighbourEntry> neighbours{{QStringLiteral("上一段"), QStringLiteral("序幕"), QString()},
                                                           {QStringLiteral("下一段"), QStringLiteral("别离"), QStringLiteral("分开")}};
        const ContextBlock block = rhythmBlock(nodes, summaries, neighbours, 3);
        QCOMPARE(block.content, QStringLiteral("当前大纲（用于创作方向；未发生的计划不得当作正文事实）：\n- [小节奏] 初遇：") +
                                    QString(400, u'遇') +
                                    QStringLiteral("...\n- [小节奏] rhythm_minor\n- [大节奏] 第一卷：开篇\n- [全书] 全书\n\n"
                                                   "相邻节奏段：\n- [上一段] 序幕\n- [下一段] 别离：分开"));
        // Four nodes and two neighbours make 6. All of them are written although 3 was passed: in
        // this call that number is recorded as count and does not shorten the list.
        QCOMPARE(block.loaded, 6);
        QCOMPARE(block.count, 3);
        QCOMPARE(block.priority, 80);

        // The neighbours stand alone here, with neither the outline heading nor the blank line
        // that otherwise separates the two parts.
        const ContextBlock onlyNeighbours = rhythmBlock({}, {}, neighbours, 3);
        QCOMPARE(onlyNeighbours.content, QStringLiteral("相邻节奏段：\n- [上一段] 序幕\n- [下一段] 别离：分开"));
        QCOMPARE(onlyNeighbours.loaded, 2);

        const ContextBlock none = rhythmBlock({}, {}, {}, 3);
        QCOMPARE(none.content, QStringLiteral("（暂无节奏规划）"));
        QCOMPARE(none.tokens, 0);
        // The rhythm note keeps the count it was given, unlike the empty character block, which
        // has -1.
        QCOMPARE(none.count, 3);
        // A projection without a graphNodes key is valid and simply has no nodes. Only a value of
        // the wrong shape is an error.
        QVERIFY(projectionRhythmNodes(json::Json::object()).empty());
    }

    void malformedProjectionNodesFail_data() {
        QTest::addColumn<QString>("nodes");
        QTest::newRow("not a list") << QStringLiteral(R"({"id":"b"})");
        // One bad entry fails the whole call even after a good one, so a caller does not get a
        // partial list.
        QTest::newRow("an entry not an object") << QStringLiteral(R"([{"id":"b","nodeType":"rhythm_minor"}, 3])");
    }
    void malformedProjectionNodesFail() {
        QFETCH(QString, nodes);
        // The bytes from toUtf8 live until the end of the full expression, and projectionOf copies
        // them into a string before parsing.
        QVERIFY_THROWS_EXCEPTION(AiValueTypeError, projectionRhythmNodes(projectionOf(nodes.toUtf8().constData())));
    }

    void relationshipsUpToTheCurrentChapter() {
        const std::vector<database::StoryChapter> chapters{chapterAt(QStringLiteral("c1"), 0), chapterAt(QStringLiteral("c2"), 1),
                                                           chapterAt(QStringLiteral("c3"), 2), chapterAt(QStringLiteral("c4"), 3)};
        json::Json later = json::Json::object();
        later["relationshipType"] = "师徒";
        later["currentState"] = "决裂";
        later["relationshipSummary"] = "后来反目";
        // This state stems from c4, after the current c3. Its type, state and summary are all
        // withheld, and the character is written with the name alone.
        later["stateSourceChapterId"] = "c4";
        json::Json known = json::Json::object();
        known["relationshipType"] = " 同门 ";
        // There is no source chapter for this state, so it is shown. The type is trimmed, and the
        // summary is cut from 181 to 180 characters without a mark.
        known["relationshipSummary"] = json::toUtf8(QString(181, u'概'));
        // For 旧识, the events from c4 and from a chapter outside the list are ignored, while the
        // one with no source is kept. Of the four that remain only the last three are written, so
        // 一 falls out. An event label may have 160 characters: 四 fits exactly, 五 has one more and
        // ends in an ellipsis. The event without a character is written nowhere.
        const std::vector<database::StoryGraphNode> nodes{
            bondNode(QStringLiteral("quiet"), QStringLiteral("bond_character"), QStringLiteral("无事"), json::Json::object(), 0),
            bondNode(QStringLiteral("old"), QStringLiteral("bond_character"), QStringLiteral("旧识"), known, 2),
            bondNode(QStringLiteral("here"), QStringLiteral("bond_character"), QStringLiteral("此章"), later, 5),
            bondEvent(QStringLiteral("e1"), QStringLiteral("old"), QStringLiteral("c1"), QStringLiteral("一")),
            bondEvent(QStringLiteral("e2"), QStringLiteral("old"), QStringLiteral("c2"), QStringLiteral("二")),
            bondEvent(QStringLiteral("e3"), QStringLiteral("old"), QString(), QStringLiteral("三"), QStringLiteral(" 转好 ")),
            bondEvent(QStringLiteral("e4"), QStringLiteral("old"), QStringLiteral("c2"), QString(160, u'四')),
            bondEvent(QStringLiteral("e5"), QStringLiteral("here"), QStringLiteral("c3"), QString(161, u'五')),
            bondEvent(QStringLiteral("later"), QStringLiteral("old"), QStringLiteral("c4"), QStringLiteral("后来")),
            bondEvent(QStringLiteral("elsewhere"), QStringLiteral("old"), QStringLiteral("other-work"), QStringLiteral("别处")),
            bondEvent(QStringLiteral("nobody"), QString(), QStringLiteral("c1"), QStringLiteral("无人"))};

        // 此章 has an event in the current chapter and leads despite its sort order of 5. 无事 has the
        // lowest sort order but no events, so it comes third, falls past the limit of 2 and is
        // only counted in the closing line.
        const ContextBlock block = bondBlock(nodes, chapters[2], chapters, 2);
        QCOMPARE(block.content, QStringLiteral("正式人物关系（最新设定，早期章节写作需注意时间先后）：\n"
                                               "- 此章\n  关键事件：") + QString(160, u'五') + QStringLiteral("…\n"
                                               "- 旧识｜类型：同门\n  关系概要：") + QString(180, u'概') + QStringLiteral("\n"
                                               "  关键事件：二\n  关键事件：三：转好\n  关键事件：") + QString(160, u'四') + QStringLiteral("\n"
                                               "（另有 1 条关系线超出上限，未注入）\n"));
        QCOMPARE(block.loaded, 2);
        QCOMPARE(block.count, 2);
        QCOMPARE(block.priority, 78);
        QCOMPARE(block.tokens, estimateTokens(block.content));

        const ContextBlock unavailable = bondUnavailableBlock(5);
        QCOMPARE(unavailable.content, QStringLiteral("（暂无可用人物关系）"));
        QCOMPARE(unavailable.tokens, 0);
        QCOMPARE(unavailable.count, 5);
    }

    void relationshipOrder_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("order");
        // a: events in c1 and c3; b: an event in c2; c: none, sort order first.
        QTest::newRow("present in this chapter first") << "c2" << QStringList{"b", "a", "c"};
        // No character has an event in c4 itself, so the latest known source decides: c3 for a
        // against c2 for b.
        QTest::newRow("then the latest source") << "c4" << QStringList{"a", "b", "c"};
        // The event of b lies in the future here, which puts b level with c, who has none. Their
        // sort orders, 0 for c and 2 for b, then settle it.
        QTest::newRow("then the sort order") << "c1" << QStringList{"a", "c", "b"};
    }
    void relationshipOrder() {
        QFETCH(QString, current);
        QFETCH(QStringList, order);
        const std::vector<database::StoryChapter> chapters{chapterAt(QStringLiteral("c1"), 0), chapterAt(QStringLiteral("c2"), 1),
                                                           chapterAt(QStringLiteral("c3"), 2), chapterAt(QStringLiteral("c4"), 3)};
        // The nodes are listed as c, b, a, which matches none of the expected orders, so a result
        // that merely kept the input order would fail.
        const std::vector<database::StoryGraphNode> nodes{
            bondNode(QStringLiteral("c"), QStringLiteral("bond_character"), QStringLiteral("c"), json::Json::object(), 0),
            bondNode(QStringLiteral("b"), QStringLiteral("bond_character"), QStringLiteral("b"), json::Json::object(), 2),
            bondNode(QStringLiteral("a"), QStringLiteral("bond_character"), QStringLiteral("a"), json::Json::object(), 1),
            bondEvent(QStringLiteral("e1"), QStringLiteral("a"), QStringLiteral("c1")),
            bondEvent(QStringLiteral("e2"), QStringLiteral("b"), QStringLiteral("c2")),
            bondEvent(QStringLiteral("e3"), QStringLiteral("a"), QStringLiteral("c3"))};
        // The result is dereferenced without a check, so each data row has to name one of the four
        // chapters above.
        const database::StoryChapter& at = *std::find_if(chapters.begin(), chapters.end(),
                                                         [&current](const database::StoryChapter& c) { return c.id == current; });
        const ContextBlock block = bondBlock(nodes, at, chapters, 10);
        QStringList written;
        for (const QString& line : block.content.split(u'\n')) {
            // Only character lines begin with a dash; their details are indented. These nodes have
            // no relationship type, so the rest of the line is just the label.
            if (line.startsWith(QStringLiteral("- "))) written << line.mid(2);
        }
        QCOMPARE(written, order);
    }
};

QUILLORY_TEST_CLASS(ContextCharacterBlocksTest)
#include "context_character_blocks_test.moc"
