/*
 * Feeds bond event candidates from a chapter analysis document through the suggestion mapper and
 * checks what is stored. BondRuleSpace first writes graphs, lanes and events and records their
 * ids; the test then maps a JSON document and reads the resulting payload back. The checks cover
 * when a candidate yields nothing, which lane, block and event ids a proposal carries, how a
 * proposal looks when no graph exists, and how a malformed lane makes the whole mapping fail. The
 * stored graph has to be in place before the mapping runs, because the outcome depends on
 * comparing the candidate with it.
 */
#include "suggestion_mapper_fixture.h"
#include "test_registry.h"

#include "features/story/data/story_graph_store.h"

#include <QTest>

namespace quillory::ai::test {

using json::Json;

// The blanks around the primary name and "major" are deliberate: the whole-payload test expects
// both trimmed. The secondary name, title, summary and event type are repeated by setUp, so
// changing one here also changes which rows count as repeats.
const QString kBondCandidate =
    uR"({"shouldCreate":true,"primaryCharacterName":" 林舟 ","secondaryCharacterName":"苏晚","title":"令牌开路",)"
    uR"("summary":"苏晚出示令牌","eventType":"cooperation","relationshipType":"盟友","importance":" major ",)"
    uR"("evidence":"苏晚从袖中取出一枚青铜令牌"})"_qs;

// A bond graph as a row sets it up, with the ids the checks name.
struct BondRuleSpace : MapperSpace {
    // Stays empty for the setups that return before a character block is made, so a row may expect
    // a block id only from the linked family of setups.
    QString blockId;
    QString laneId;
    QString eventId;
    // Read back from storage after the event's block was updated; 0 in the setups without an
    // event.
    qint64 eventRevision = 0;

    // Every call stores another graph for the same work, which is how the "two graphs" setup gets
    // its second one.
    QString graph(const QString& kind = u"bond"_qs) {
        story::StoryGraphDraft draft{.workId = story::test::kWork, .kind = kind, .title = u"关系"_qs};
        return run(repository.graphs().createGraph(std::move(draft))).id;
    }
    QString node(const QString& graphId, const QString& type, const QString& label, Json payload) {
        story::StoryGraphNodeDraft draft{
            .graphId = graphId, .nodeType = type, .title = label, .payload = std::move(payload)};
        return run(repository.graphs().createGraphNode(std::move(draft))).id;
    }
    // The names "none", "two graphs" and "labelled" return early. Anything else reaches the linked
    // lane, so "linked" is never compared and a misspelt name would quietly build that setup too.
    void setUp(const QString& setup) {
        if (setup == u"none") {
            return;
        }
        // No ids are recorded, since the row for this setup expects neither a lane nor a block in
        // the payload.
        if (setup == u"two graphs") {
            node(graph(), u"bond_character"_qs, u"苏晚"_qs, Json::object());
            node(graph(), u"bond_character"_qs, u"苏晚"_qs, Json::object());
            return;
        }
        const QString graphId = graph();
        if (setup == u"labelled") {
            // The label has a leading blank and the candidate's name has none, so the lane is
            // found only if the comparison ignores outer blanks.
            laneId = node(graphId, u"bond_character"_qs, u" 苏晚"_qs, Json::object());
            return;
        }
        blockId = characterBlock(u"苏晚"_qs);
        // The lane's title differs from the candidate's name, so only characterBlockId can tie it
        // to the character. The stored relationshipType equals the candidate's, which lets an
        // unaltered candidate count as already known.
        laneId = node(graphId, u"bond_character"_qs, u"晚晚"_qs,
                      {{"characterBlockId", json::toUtf8(blockId)}, {"relationshipType", "盟友"}});
        if (setup == u"linked and unlinked") {
            // This lane bears the name but has no characterBlockId. Together with the linked lane
            // there are now two claims on one character, which the row expects to be reported as
            // ambiguous.
            node(graphId, u"bond_character"_qs, u"苏晚"_qs, Json::object());
        }
        if (setup == u"with event") {
            // Title, description and event type equal the candidate's title, summary and event
            // type, and the chapter is the one being mapped. The candidate is therefore a repeat
            // unless a row changes something else.
            Json event = Json::object();
            event["characterGraphNodeId"] = json::toUtf8(laneId);
            event["sourceChapterId"] = json::toUtf8(chapterId);
            event["description"] = "苏晚出示令牌";
            event["eventType"] = "cooperation";
            event["impact"] = "";
            story::StoryGraphNodeDraft draft{
                .graphId = graphId, .nodeType = u"bond_event"_qs, .title = u"令牌开路"_qs, .payload = event};
            const database::StoryGraphNode stored = run(repository.graphs().createGraphNode(std::move(draft)));
            eventId = stored.id;
            // A revision past the first, so the one carried is the block's.
            run(repository.blocks().updateBlockRecord(*stored.blockId, std::nullopt, std::nullopt, u"改过"_qs,
                                                      std::nullopt));
            eventRevision = run(repository.blocks().getBlock(*stored.blockId))->revision;
        }
    }
};

class ChapterAnalysisBondRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The five flags are expectations: whether a suggestion is made, then whether its payload has
    // a lane id, a block id, a true ambiguity flag and an event id. Where "created" is false the
    // test returns before it reads the other four.
    void aCandidateFindsItsLaneAndEvent_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("lane");
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("ambiguous");
        QTest::addColumn<bool>("event");
        // A key taken out of the candidate, after the changes.
        QTest::addColumn<QString>("dropped");
        QTest::newRow("shouldCreate absent")
            << u"linked"_qs << QString() << false << false << false << false << false << u"shouldCreate"_qs;
        QTest::newRow("shouldCreate null") << u"linked"_qs << uR"("shouldCreate":null)"_qs << false << false
                                           << false << false << false << QString();
        QTest::newRow("shouldCreate false") << u"linked"_qs << uR"("shouldCreate":false)"_qs << false << false
                                            << false << false << false << QString();
        // The text "true" must not pass for the boolean.
        QTest::newRow("shouldCreate as text") << u"linked"_qs << uR"("shouldCreate":"true")"_qs << false
                                              << false << false << false << false << QString();
        QTest::newRow("a block and its lane")
            << u"linked"_qs << QString() << true << true << true << false << false << QString();
        // With two possible lanes the proposal is still made, but it carries neither the lane nor
        // the block id, only the flag.
        QTest::newRow("plus an unlinked lane of the name")
            << u"linked and unlinked"_qs << QString() << true << false << false << true << false << QString();
        QTest::newRow("no block, a labelled lane")
            << u"labelled"_qs << QString() << true << true << false << false << false << QString();
        // A second bond graph leaves the lane unresolved, yet that is not reported as an ambiguous
        // identity.
        QTest::newRow("two bond graphs")
            << u"two graphs"_qs << QString() << true << false << false << false << false << QString();
        // The lane holds 盟友 and the candidate a blank relationship type. A blank is no news, so
        // the repeat stays a repeat.
        QTest::newRow("an unchanged repeat") << u"with event"_qs << uR"("relationshipType":"")"_qs << false
                                             << false << false << false << false << QString();
        QTest::newRow("a repeat the lane already holds")
            << u"with event"_qs << QString() << false << false << false << false << false << QString();
        // The stored impact is empty, so this text is a real change: the proposal then names the
        // existing event and its revision instead of standing for a new one.
        QTest::newRow("another impact") << u"with event"_qs << uR"("impact":"信任加深")"_qs << true << true
                                        << true << false << true << QString();
        QTest::newRow("another state") << u"with event"_qs << uR"("currentState":"同行")"_qs << true << true
                                       << true << false << true << QString();
    }
    void aCandidateFindsItsLaneAndEvent() {
        QFETCH(QString, setup);
        QFETCH(QString, changes);
        QFETCH(bool, created);
        QFETCH(bool, lane);
        QFETCH(bool, block);
        QFETCH(bool, ambiguous);
        QFETCH(bool, event);
        QFETCH(QString, dropped);
        BondRuleSpace space;
        space.setUp(setup);
        Json candidate = *json::parse(kBondCandidate);
        if (!changes.isEmpty()) {
            // The row gives only the inside of an object, hence the added braces. Keys it names
            // replace those of the base candidate or are added, as "impact" is.
            candidate.update(*json::parse(u"{"_qs + changes + u"}"_qs));
        }
        // The merge can set a key, even to null, but not remove one, so an absent key needs this
        // separate step.
        if (!dropped.isEmpty()) {
            candidate.erase(json::toUtf8(dropped));
        }
        Json document = Json::object();
        document["bondEventCandidates"] = Json::array({candidate});
        const SuggestionResult result = space.map(json::dumpCompactText(document));
        // A candidate that is passed over is no failure; the error has to be empty for the rows
        // without a suggestion as well.
        QCOMPARE(result.error, std::nullopt);
        // QCOMPARE leaves the function when it fails, so this count also guards the access to the
        // first id below.
        QCOMPARE(result.suggestionIds.size(), created ? 1 : 0);
        if (!created) {
            return;
        }
        const Json payload = space.payloadOf(result.suggestionIds[0]);
        // An id that was not resolved must be missing from the payload, not present as null or
        // empty text.
        QCOMPARE(payload.contains("characterGraphNodeId"), lane);
        if (lane) {
            QCOMPARE(jsonOf(payload["characterGraphNodeId"]), jsonOf(Json(json::toUtf8(space.laneId))));
        }
        QCOMPARE(payload.contains("characterBlockId"), block);
        if (block) {
            QCOMPARE(jsonOf(payload["characterBlockId"]), jsonOf(Json(json::toUtf8(space.blockId))));
        }
        QCOMPARE(jsonOf(payload["relationshipIdentityAmbiguous"]), jsonOf(Json(ambiguous)));
        QCOMPARE(payload.contains("bondEventNodeId"), event);
        // The event id and the revision appear together or not at all.
        QCOMPARE(payload.contains("expectedTargetRevision"), event);
        if (event) {
            QCOMPARE(jsonOf(payload["bondEventNodeId"]), jsonOf(Json(json::toUtf8(space.eventId))));
            QCOMPARE(jsonOf(payload["expectedTargetRevision"]), jsonOf(Json(space.eventRevision)));
        }
    }

    // Nothing is set up, so there is no bond graph to match. The list's second entry is a text,
    // not an object, and has to be skipped without an error, which leaves one suggestion.
    void aCandidateWithoutBeatOrEventTypeIsProposedWhole() {
        BondRuleSpace space;
        Json candidate = *json::parse(kBondCandidate);
        candidate.erase("eventType");
        candidate["impact"] = "信任";
        // A number where a text would be usual; it is expected to come through as the number 3.
        candidate["rhythmReason"] = 3;
        Json document = Json::object();
        document["bondEventCandidates"] = Json::array({candidate, "不是对象"});
        const SuggestionResult result = space.map(json::dumpCompactText(document));
        QCOMPARE(result.suggestionIds.size(), 1);
        const QString id = result.suggestionIds[0];
        const database::StorySuggestion stored = space.suggestion(id);
        QCOMPARE(stored.kind, u"relationship_extract"_qs);
        QCOMPARE(stored.targetType, u"relationship"_qs);
        QCOMPARE(stored.targetId, std::optional<QString>(story::test::kWork));
        QCOMPARE(jsonOf(space.promptOf(id)), jsonOf(*json::parse(uR"({"prompt":"分析本章","subType":"bond_event_candidate",)"
                                                  uR"("candidateStrategy":"major_relationship_evidence_optional_rhythm"})"_qs)));
        const Json evidence = space.evidenceOf(u"苏晚从袖中取出一枚青铜令牌"_qs);
        // The candidate after clean-up: names and importance trimmed, missing texts turned into
        // "", and the quote replaced by its evidence record. It is used twice, spread over the
        // payload and nested whole under bondEventCandidate.
        Json values = Json::object();
        values["primaryCharacterName"] = "林舟";
        values["secondaryCharacterName"] = "苏晚";
        values["relationshipType"] = "盟友";
        values["currentState"] = "";
        values["relationshipSummary"] = "";
        values["relationshipChange"] = "";
        values["eventType"] = "";
        values["importance"] = "major";
        values["title"] = "令牌开路";
        values["summary"] = "苏晚出示令牌";
        values["impact"] = "信任";
        values["evidence"] = evidence;
        // With no beat to refer to, these are expected as null, unlike the missing texts above,
        // which are empty.
        for (const char* field :
             {"rhythmNodeId", "rhythmGraphId", "rhythmNodeTitle", "rhythmChapterRange", "rhythmSummary"}) {
            values[field] = nullptr;
        }
        values["triggerType"] = "chapter_event";
        values["rhythmReason"] = 3;
        Json expected = Json::object();
        expected["mode"] = "relationship_review";
        expected["primaryCharacterName"] = "林舟";
        expected["secondaryCharacterName"] = "苏晚";
        expected["relationshipIdentityAmbiguous"] = false;
        for (const auto& [key, value] : values.items()) {
            // Both names are already in the payload, so only the remaining values are copied.
            if (key != "primaryCharacterName" && key != "secondaryCharacterName") {
                expected[key] = value;
            }
        }
        expected["candidateEdges"] = Json::array(
            {Json{{"fromCharacterName", "林舟"}, {"toCharacterName", "苏晚"}, {"relation", "bond_event"}}});
        expected["bondEventCandidate"] = values;
        // Comparing the dumped text catches a missing key, an extra key and a changed type, such
        // as "3" for 3.
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
    }

    // The stored event repeats the candidate, so the mapper must read the lane's relationship type
    // to decide, and finds the number 7. That fails the whole mapping rather than just this
    // candidate.
    void aLanePayloadFieldThatIsNotTextFailsTheMapping() {
        BondRuleSpace space;
        const QString graphId = space.graph();
        const QString lane = space.node(graphId, u"bond_character"_qs, u"苏晚"_qs, {{"relationshipType", 7}});
        Json event = Json::object();
        event["characterGraphNodeId"] = json::toUtf8(lane);
        event["sourceChapterId"] = json::toUtf8(space.chapterId);
        event["description"] = "苏晚出示令牌";
        event["eventType"] = "cooperation";
        space.node(graphId, u"bond_event"_qs, u"令牌开路"_qs, std::move(event));
        // The document also has an events entry. The count of 0 at the end therefore covers both
        // sections: a failure must leave no suggestion behind from either.
        const SuggestionResult result = space.mapSections(
            uR"("events":[{"title":"交手","summary":"交手","evidence":"交手三招"}],"bondEventCandidates":[)"_qs +
            kBondCandidate + u"]"_qs);
        QCOMPARE(result, SuggestionResult::failure(
                             u"Chapter analysis field \"bond lane.relationshipType\" must be text."_qs));
        QCOMPARE(space.suggestionCount(), 0);
    }
};

QUILLORY_TEST_CLASS(ChapterAnalysisBondRulesTest)

}  // namespace quillory::ai::test

#include "chapter_analysis_bond_rules_test.moc"
