/*
 * Feeds sections of a chapter analysis to the suggestion mapper and checks the rows it stores:
 * target, payload and prompt data. A test builds a MapperSpace, may first store rules or world
 * nodes that the mapper has to take into account, passes the sections as JSON text to mapSections
 * and reads the rows back through the returned ids. Whole payloads are compared as compact text,
 * so the order of the keys matters as much as their values.
 */
#include "suggestion_mapper_fixture.h"
#include "test_registry.h"

#include "features/story/data/story_graph_store.h"

#include <QTest>

namespace quillory::ai::test {

using json::Json;

// The element with its name, type and summary; quoted from the chapter.
QString worldElement(const QString& name, const QString& type, const QString& summary = u"凭令牌可出城"_qs) {
    // Builds one member of the analysis object, without outer braces, in the form mapSections
    // takes.
    Json element = Json::object();
    element["type"] = json::toUtf8(type);
    element["name"] = json::toUtf8(name);
    element["summary"] = json::toUtf8(summary);
    // A number here, while the stored suggestion is expected to carry it as the text "2".
    element["importance"] = 2;
    element["evidence"] = "苏晚从袖中取出一枚青铜令牌";
    return u"\"worldElements\":["_qs + json::dumpCompactText(element) + u"]"_qs;
}

class ChapterAnalysisWorldRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty category marks the row that becomes a review note; the others become a block of
    // kind world_rule.
    void anElementBecomesAWorldRuleOrANote_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("category");
        // The title is cut to its first 20 characters, so the last five of the name, 持有此令可, are
        // lost.
        QTest::newRow("a 25-character name") << u"青铜令牌是城主亲赐的通行信物只有极少数人持有此令可"_qs
                                            << u"item"_qs << u"block_create"_qs
                                            << u"青铜令牌是城主亲赐的通行信物只有极少数人"_qs << u"item"_qs;
        QTest::newRow("Faction") << u"黑衣会"_qs << u"Faction"_qs << u"chapter_analysis_review_note"_qs
                                 << u"黑衣会"_qs << QString();
        // The type is not trimmed: " item" is not recognised as item and falls back to the
        // category rule.
        QTest::newRow("a blank before item") << u"令牌"_qs << u" item"_qs << u"block_create"_qs << u"令牌"_qs
                                             << u"rule"_qs;
        // Chinese type names are recognised as well: 功法 gives the category technique.
        QTest::newRow("功法") << u"三招剑"_qs << u"功法"_qs << u"block_create"_qs << u"三招剑"_qs
                              << u"technique"_qs;
        QTest::newRow("no type") << u"封城令"_qs << QString() << u"block_create"_qs << u"封城令"_qs << u"rule"_qs;
    }
    void anElementBecomesAWorldRuleOrANote() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(QString, category);
        // Checks the data rows themselves: a name of 25 characters has to go with a title of 20,
        // and no other row may have either length.
        QCOMPARE(name.size() == 25, title.size() == 20);
        MapperSpace space;
        const SuggestionResult result = space.mapSections(worldElement(name, type));
        QCOMPARE(result.suggestionIds.size(), 1);
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        const Json payload = space.payloadOf(stored.id);
        QCOMPARE(jsonOf(payload["mode"]), jsonOf(Json(json::toUtf8(mode))));
        QCOMPARE(jsonOf(payload["title"]), jsonOf(Json(json::toUtf8(title))));
        const Json evidence = space.evidenceOf(u"苏晚从袖中取出一枚青铜令牌"_qs);
        // Notes and blocks differ in target type and payload, so the note is checked in full here
        // and the test ends.
        if (category.isEmpty()) {
            QCOMPARE(stored.targetType, u"review_note"_qs);
            Json note = Json::object();
            note["mode"] = "chapter_analysis_review_note";
            note["candidateType"] = "world_place_or_faction";
            note["title"] = json::toUtf8(title);
            // The note joins title and summary with a full-width colon, as in 黑衣会：凭令牌可出城.
            note["summary"] = json::toUtf8(title + u"：凭令牌可出城"_qs);
            note["evidence"] = evidence;
            note["reviewRequired"] = true;
            QCOMPARE(stored.payloadJson, json::dumpCompactText(note));
            QCOMPARE(jsonOf(space.promptOf(stored.id)["subType"]), jsonOf(Json("world_place_or_faction")));
            return;
        }
        QCOMPARE(stored.targetType, u"block"_qs);
        // No stored rule has this title, so the suggestion creates a block and names no target.
        QCOMPARE(stored.targetId, std::nullopt);
        // The record nested in the block's payload. The element's one summary fills both content
        // and summary.
        Json entry = Json::object();
        entry["category"] = json::toUtf8(category);
        entry["content"] = "凭令牌可出城";
        entry["summary"] = "凭令牌可出城";
        entry["enabled"] = true;
        entry["tags"] = Json::array();
        entry["sourceType"] = "ai";
        Json expected = Json::object();
        expected["mode"] = "block_create";
        expected["blockKind"] = "world_rule";
        expected["title"] = json::toUtf8(title);
        expected["summary"] = "凭令牌可出城";
        expected["analysisImportance"] = "2";
        // Keeps the type as it was given, in lower case only. For " item" this is still " item",
        // although the category beside it is rule.
        expected["worldCategory"] = json::toUtf8(type.toLower());
        expected["evidence"] = evidence;
        expected["payload"] = entry;
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
        QCOMPARE(jsonOf(space.promptOf(stored.id)), jsonOf(*json::parse(uR"({"prompt":"分析本章","subType":"worldElement","merge":false})"_qs)));
    }

    // A name that matches a stored rule turns the suggestion into an update of that rule, tied to
    // the revision the rule has now.
    void aTitleOfAStoredRuleIsUpdatedAtItsRevision() {
        MapperSpace space;
        const QString ruleId = space.block(u"world_rule"_qs, u"令牌"_qs, u"旧设定"_qs);
        // Moves the rule on from the revision it was created with, so the 2 expected below cannot
        // be a fixed starting value.
        run(space.repository.blocks().updateBlockRecord(ruleId, std::nullopt, std::nullopt, u"改过的设定"_qs,
                                                        std::nullopt));
        // The leading blank is deliberate: " 令牌" must still find the stored 令牌.
        const SuggestionResult result = space.mapSections(worldElement(u" 令牌"_qs, u"item"_qs));
        QCOMPARE(result.suggestionIds.size(), 1);
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(stored.targetId, std::optional<QString>(ruleId));
        const Json payload = space.payloadOf(stored.id);
        QCOMPARE(jsonOf(payload["mode"]), jsonOf(Json("block_update")));
        QCOMPARE(jsonOf(payload["expectedTargetRevision"]), jsonOf(Json(2)));
        QCOMPARE(jsonOf(space.promptOf(stored.id)["merge"]), jsonOf(Json(true)));
    }

    // A name is skipped only when a world node of the matching category has it: faction for
    // factions, growth for power stages.
    void factionsAndStagesSkipStoredNamesOfTheirCategory() {
        MapperSpace space;
        story::StoryGraphDraft world{.workId = story::test::kWork, .kind = u"world"_qs, .title = u"世界"_qs};
        const QString worldId = run(space.repository.graphs().createGraph(std::move(world))).id;
        // 黑衣会 and 炼气 are stored under the category their section looks for. 夜巡司 is stored as a
        // rule, so it must not keep the faction of that name out.
        for (const auto& [label, category] : {std::pair{"黑衣会", "faction"}, std::pair{"夜巡司", "rule"},
                                              std::pair{"炼气", "growth"}}) {
            story::StoryGraphNodeDraft node{.graphId = worldId,
                                            .nodeType = u"world_rule"_qs,
                                            .title = QString::fromUtf8(label),
                                            .payload = {{"category", category}, {"summary", "设定"}}};
            run(space.repository.graphs().createGraphNode(std::move(node)));
        }
        const SuggestionResult result = space.mapSections(
            uR"("factions":[{"name":"黑衣会","summary":"追杀林舟","evidence":"与黑衣人交手三招"},)"
            uR"({"name":"夜巡司","summary":"守城","regionName":"边城","evidence":"守卫拦住他们"},)"
            uR"({"name":"夜巡司","summary":"守城","alignment":"neutral","influence":80.0,"evidence":"守卫拦住他们"}],)"
            uR"("powerStages":[{"name":"炼气","summary":"入门","evidence":"林舟拔出长剑"},)"
            uR"({"name":"筑基","summary":"第二境","importance":"major","evidence":"林舟拔出长剑"}],)"
            uR"("stateChanges":[{"summary":"x"}])"_qs);
        QCOMPARE(result.error, std::nullopt);
        // Five entries go in, and 黑衣会 and 炼气 drop out. 夜巡司 counts twice, because equal names
        // within one analysis are not merged. The state change adds no suggestion and no error.
        QCOMPARE(result.suggestionIds.size(), 3);
        const QString guards = json::dumpCompactText(space.evidenceOf(u"守卫拦住他们"_qs));
        const QString sword = json::dumpCompactText(space.evidenceOf(u"林舟拔出长剑"_qs));
        // The first 夜巡司 gives neither alignment nor influence nor importance, so the defaults
        // appear: "unknown", 50 and an empty text.
        QCOMPARE(space.suggestion(result.suggestionIds[0]).payloadJson,
                 uR"({"mode":"faction_create","blockKind":"world_rule","category":"faction","analysisImportance":"",)"
                 uR"("title":"夜巡司","summary":"守城","regionName":"边城","alignment":"unknown","influence":50,"evidence":)"_qs +
                     guards + u"}"_qs);
        const Json second = space.payloadOf(result.suggestionIds[1]);
        QCOMPARE(jsonOf(second["alignment"]), jsonOf(Json("neutral")));
        // The number keeps its decimal form: 80.0 does not become 80.
        QCOMPARE(jsonOf(second["influence"]), u"80.0"_qs);
        QCOMPARE(space.suggestion(result.suggestionIds[1]).targetType, u"faction"_qs);
        const database::StorySuggestion stage = space.suggestion(result.suggestionIds[2]);
        QCOMPARE(stage.targetType, u"power"_qs);
        QCOMPARE(jsonOf(space.promptOf(stage.id)["subType"]), jsonOf(Json("powerStage")));
        // The importance is passed on as given, while the neighbours' names and the power value,
        // which the entry lacks, get an empty text and 0.
        QCOMPARE(stage.payloadJson,
                 uR"({"mode":"power_stage_create","blockKind":"world_rule","category":"growth","analysisImportance":"major",)"
                 uR"("title":"筑基","summary":"第二境","belowName":"","aboveName":"","powerValue":0,"evidence":)"_qs +
                     sword + u"}"_qs);
    }

    // The mapper reads the stored world nodes to know which names to skip, so a node it cannot
    // parse fails the whole call.
    void aWorldNodePayloadThatIsNotJsonFailsTheMapping() {
        MapperSpace space;
        story::StoryGraphDraft world{.workId = story::test::kWork, .kind = u"world"_qs, .title = u"世界"_qs};
        const QString worldId = run(space.repository.graphs().createGraph(std::move(world))).id;
        story::StoryGraphNodeDraft node{.graphId = worldId, .nodeType = u"world_rule"_qs, .title = u"规矩"_qs,
                                        .payload = {{"summary", "设定"}}};
        const QString nodeId = run(space.repository.graphs().createGraphNode(std::move(node))).id;
        // Written by SQL because the store's own calls take the payload as a JSON value and could
        // not produce a lone brace.
        run(space.db->execute(u"UPDATE story_graph_nodes SET payload_json = '{' WHERE id = ?"_qs,
                              database::sqlArgs(nodeId)));
        const SuggestionResult result = space.mapSections(
            uR"("events":[{"title":"交手","summary":"交手","evidence":"交手三招"}],)"
            uR"("factions":[{"name":"黑衣会","summary":"追杀","evidence":"交手三招"}])"_qs);
        QVERIFY(result.error.has_value());
        // The event is listed before the faction, yet it leaves no row either: a failed mapping
        // stores nothing.
        QCOMPARE(space.suggestionCount(), 0);
    }

    // The reason is preferred, and the summary is used only when there is no reason key. A reason
    // that is present but empty does not fall back to the summary, so that conflict gives no
    // suggestion; the empty summary column marks this row.
    void aConflictJoinsItsNameAndReason_data() {
        QTest::addColumn<QString>("conflict");
        QTest::addColumn<QString>("summary");
        QTest::newRow("a reason") << uR"({"name":"封城","reason":"与前文不符","summary":"别的"})"_qs
                                  << u"封城：与前文不符"_qs;
        QTest::newRow("a summary only") << uR"({"name":"封城","summary":"城门本该常开"})"_qs
                                        << u"封城：城门本该常开"_qs;
        QTest::newRow("an empty reason") << uR"({"name":"封城","reason":"","summary":"城门本该常开"})"_qs
                                         << QString();
    }
    void aConflictJoinsItsNameAndReason() {
        QFETCH(QString, conflict);
        QFETCH(QString, summary);
        MapperSpace space;
        // The quote is the same for all rows, so it is added here and the rows keep only what
        // differs.
        Json item = *json::parse(conflict);
        item["evidence"] = "今夜封城";
        const SuggestionResult result = space.mapSections(
            u"\"stateChanges\":[{\"summary\":\"x\"}],\"worldConflicts\":["_qs + json::dumpCompactText(item) + u"]"_qs);
        // Holds for the dropped conflict too: leaving an entry out is not an error.
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(result.suggestionIds.size(), summary.isEmpty() ? 0 : 1);
        if (summary.isEmpty()) {
            return;
        }
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(stored.targetType, u"analysis"_qs);
        QCOMPARE(jsonOf(space.promptOf(stored.id)["subType"]), jsonOf(Json("worldConflict")));
        // Unlike the note made from a world element, this one has neither a title nor a
        // reviewRequired flag, and its target type is analysis.
        Json expected = Json::object();
        expected["mode"] = "chapter_analysis_review_note";
        expected["candidateType"] = "world_conflict";
        expected["summary"] = json::toUtf8(summary);
        expected["evidence"] = space.evidenceOf(u"今夜封城"_qs);
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
    }
};

QUILLORY_TEST_CLASS(ChapterAnalysisWorldRulesTest)

}  // namespace quillory::ai::test

#include "chapter_analysis_world_rules_test.moc"
