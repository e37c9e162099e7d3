/*
 * Checks how the foreshadowing, payoff, rhythm, outline and review note sections of a chapter
 * analysis become stored suggestions. OutlineSpace writes the beats and threads that a document
 * may refer to, a test maps a document built from JSON text, and the stored payload is compared as
 * text with one built by hand. The last test sends a document with many sections through the full
 * path of mapping, accepting and applying, and looks at the changed blocks.
 */
#include "suggestion_mapper_fixture.h"
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_graph_store.h"

#include <QTest>

namespace quillory::ai::test {

using json::Json;

// A chapter-linked beat of an outline, its block holding the summary.
struct OutlineSpace : MapperSpace {
    // A beat has two ids: this one names the graph node, which an analysis uses to refer to it,
    // while beatBlockId names the block that an update suggestion targets.
    QString beatId;
    QString beatBlockId;

    // Has to run before the mapping. It stores an outline graph, a beat whose payload names the
    // current chapter, and finally the summary on the beat's block.
    void linkBeat(const QString& summary) {
        story::StoryGraphStore& graphs = repository.graphs();
        story::StoryGraphDraft outline{.workId = story::test::kWork, .kind = u"rhythm_tree"_qs, .title = u"节奏"_qs};
        const database::StoryGraph graph = run(graphs.createGraph(std::move(outline)));
        story::StoryGraphNodeDraft beat{.graphId = graph.id, .nodeType = u"rhythm_minor"_qs, .title = u"雨夜"_qs};
        beat.payload["chapterId"] = json::toUtf8(chapterId);
        beat.payload["summary"] = json::toUtf8(summary);
        const database::StoryGraphNode node = run(graphs.createGraphNode(std::move(beat)));
        beatId = node.id;
        beatBlockId = *node.blockId;
        // This second write raises the block's revision, which is why the update test expects
        // revision 2 rather than 1.
        run(repository.blocks().updateBlockRecord(beatBlockId, std::nullopt, std::nullopt, summary, std::nullopt));
    }
    // Stores a planted thread and returns its block id. The title is just the first ten characters
    // of the summary.
    QString thread(const QString& summary) {
        return block(u"foreshadowing"_qs, summary.left(10), summary, {{"status", "planted"}});
    }
};

// Any state change with a quote, so a document passes the candidate test.
const QString kQuotedNote = uR"("continuityChecks":[{"summary":"城门","evidence":"两人沿着长街走到城门下"}])"_qs;

class ChapterAnalysisOutlineRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty title marks a row in which no thread may be proposed.
    void aPlantedThreadIsProposedUnlessStored_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("title");
        // The blank leads here and trails in the stored thread, so the two are equal only once
        // both are trimmed.
        QTest::newRow("a duplicate by trimmed summary") << u" 青铜令牌从何而来"_qs << QString();
        // Two blanks and 43 characters make 45. The expected title is the first 30 of the
        // untrimmed text, so two blanks and 28 characters: the cut comes without trimming first.
        const QString long45 = u"  "_qs + QString(43, QChar(u'令'));
        QTest::newRow("45 characters with leading blanks") << long45 << long45.left(30);
        // The key sign takes two UTF-16 units, at positions 29 and 30. A cut after 30 units would
        // keep only half of it, so the expected title stops at 29.
        const QString pair = QString(29, QChar(u'令')) + QString::fromUcs4(U"\U0001F511") + u"后"_qs;
        QTest::newRow("a pair across the cut") << pair << pair.left(29);
        QTest::newRow("blank") << u"   "_qs << QString();
    }
    void aPlantedThreadIsProposedUnlessStored() {
        QFETCH(QString, description);
        QFETCH(QString, title);
        OutlineSpace space;
        space.thread(u"青铜令牌从何而来 "_qs);
        Json item = Json::object();
        item["description"] = json::toUtf8(description);
        item["relatedCharacter"] = "苏晚";
        item["evidence"] = "苏晚从袖中取出一枚青铜令牌";
        const SuggestionResult result = space.mapSections(
            kQuotedNote + u",\"foreshadowings\":["_qs + json::dumpCompactText(item) + u"]"_qs);
        QCOMPARE(result.error, std::nullopt);
        // The quoted note always adds one suggestion of its own, so 1 means that no thread was
        // proposed.
        QCOMPARE(result.suggestionIds.size(), title.isEmpty() ? 1 : 2);
        if (title.isEmpty()) {
            return;
        }
        // The thread is first in the result although the note comes first in the document text, so
        // the ids do not follow the order of the sections as written.
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(stored.targetType, u"block"_qs);
        QCOMPARE(jsonOf(space.promptOf(stored.id)["subType"]), jsonOf(Json("foreshadowing")));
        Json expected = Json::object();
        expected["mode"] = "block_create";
        expected["blockKind"] = "foreshadowing";
        expected["title"] = json::toUtf8(title);
        // The description is stored as given, with its leading blanks; trimming serves only the
        // comparison with stored threads.
        expected["summary"] = json::toUtf8(description);
        expected["evidence"] = space.evidenceOf(u"苏晚从袖中取出一枚青铜令牌"_qs);
        // The item has no payoffHint, which is expected as empty text rather than left out.
        expected["payload"] = {{"relatedCharacter", "苏晚"}, {"payoffHint", ""}, {"status", "planted"}};
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
    }

    // "matched" is an index into the row's threads, and -1 means that nothing may be resolved.
    void aPayoffResolvesTheThreadItMatches_data() {
        QTest::addColumn<QStringList>("threads");
        QTest::addColumn<QString>("payoff");
        QTest::addColumn<int>("matched");
        QTest::newRow("no threads") << QStringList() << u"青铜令牌从何而来"_qs << -1;
        // A single stored thread must not be taken merely because it is the only one.
        QTest::newRow("no good match") << QStringList{u"黑衣人的主使"_qs} << u"青铜令牌从何而来"_qs << -1;
        // The right thread is second in the list, so taking the first one found would fail.
        QTest::newRow("matched") << QStringList{u"黑衣人的主使"_qs, u"青铜令牌从何而来"_qs}
                                 << u"青铜令牌从何而来"_qs << 1;
    }
    void aPayoffResolvesTheThreadItMatches() {
        QFETCH(QStringList, threads);
        QFETCH(QString, payoff);
        QFETCH(int, matched);
        OutlineSpace space;
        // Filled in the order of the threads, so the same index finds both a thread's text and its
        // id.
        QStringList ids;
        for (const QString& thread : threads) {
            ids << space.thread(thread);
        }
        Json item = Json::object();
        item["originalDescription"] = json::toUtf8(payoff);
        item["evidence"] = "苏晚从袖中取出一枚青铜令牌";
        const SuggestionResult result = space.mapSections(
            kQuotedNote + u",\"resolvedForeshadowings\":["_qs + json::dumpCompactText(item) + u"]"_qs);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(result.suggestionIds.size(), matched < 0 ? 1 : 2);
        if (matched < 0) {
            return;
        }
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(stored.targetId, std::optional<QString>(ids[matched]));
        Json expected = Json::object();
        expected["mode"] = "block_update";
        expected["blockKind"] = "foreshadowing";
        // The thread's block was created and not written again, so it is still at its first
        // revision.
        expected["expectedTargetRevision"] = 1;
        expected["summary"] = json::toUtf8(threads[matched]);
        expected["evidence"] = space.evidenceOf(u"苏晚从袖中取出一枚青铜令牌"_qs);
        // The proposal says "resolved"; once applied, the block holds "paid_off", as the last test
        // shows.
        expected["payload"] = {{"status", "resolved"},
                               {"resolvedChapterId", json::toUtf8(space.chapterId)},
                               {"resolvedForeshadowingId", json::toUtf8(ids[matched])},
                               {"resolution", ""}};
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
    }

    // An assessment without a quote, or with a quote that is not in the chapter, is dropped
    // without an error.
    void theRhythmAssessmentNeedsLocatedEvidence_data() {
        QTest::addColumn<QString>("assessment");
        QTest::addColumn<bool>("created");
        QTest::newRow("no evidence") << uR"({"currentPhase":"铺垫"})"_qs << false;
        QTest::newRow("a quote not in the chapter") << uR"({"currentPhase":"铺垫","evidence":"海边的灯塔"})"_qs
                                                    << false;
        // This row has no currentPhase and a number as feedback. The payload is expected to hold
        // an empty text for the first and the unchanged 3 for the second.
        QTest::newRow("located") << uR"({"pacingFeedback":3,"evidence":"今夜封城"})"_qs << true;
    }
    void theRhythmAssessmentNeedsLocatedEvidence() {
        QFETCH(QString, assessment);
        QFETCH(bool, created);
        OutlineSpace space;
        // Here outlineCreates is an object instead of a list. It must add no suggestion and cause
        // no error, so the count depends on the assessment alone.
        const SuggestionResult result =
            space.mapSections(u"\"rhythmAssessment\":"_qs + assessment + u",\"outlineCreates\":{\"title\":\"x\"}"_qs);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(result.suggestionIds.size(), created ? 1 : 0);
        if (!created) {
            return;
        }
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(stored.targetType, u"chapter"_qs);
        QCOMPARE(stored.targetId, std::optional<QString>(space.chapterId));
        QCOMPARE(jsonOf(space.promptOf(stored.id)["subType"]), jsonOf(Json("rhythm")));
        Json expected = Json::object();
        expected["mode"] = "rhythm_assessment";
        expected["currentPhase"] = "";
        expected["pacingFeedback"] = 3;
        expected["evidence"] = space.evidenceOf(u"今夜封城"_qs);
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
    }

    // The first title loses its outer blanks. The second entry repeats that title and has no
    // summary, and it must not add a suggestion.
    void anOutlineBeatIsProposedFromAList() {
        OutlineSpace space;
        const SuggestionResult result = space.mapSections(
            uR"("outlineCreates":[{"title":" 出城 ","summary":"凭令牌出城","evidence":"默默让开了路"},)"
            uR"({"title":"出城","evidence":"默默让开了路"}])"_qs);
        QCOMPARE(result.suggestionIds.size(), 1);
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(stored.targetType, u"graph"_qs);
        QCOMPARE(jsonOf(space.promptOf(stored.id)["subType"]), jsonOf(Json("outline_create")));
        Json expected = Json::object();
        expected["mode"] = "outline_beat_create";
        expected["title"] = "出城";
        expected["summary"] = "凭令牌出城";
        expected["evidence"] = space.evidenceOf(u"默默让开了路"_qs);
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
    }

    // Only a summary that differs after trimming, given for the beat's node id, leads to an
    // update.
    void anOutlineUpdateTouchesOnlyTheChaptersOwnBeat_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("created");
        QTest::newRow("an equal summary") << u"beat"_qs << u" 雨夜出城"_qs << false;
        QTest::newRow("a different summary") << u"beat"_qs << u"雨夜出城，令牌开路"_qs << true;
        QTest::newRow("another node") << u"other"_qs << u"雨夜出城，令牌开路"_qs << false;
    }
    void anOutlineUpdateTouchesOnlyTheChaptersOwnBeat() {
        QFETCH(QString, node);
        QFETCH(QString, summary);
        QFETCH(bool, created);
        OutlineSpace space;
        space.linkBeat(u"雨夜出城"_qs);
        Json item = Json::object();
        // The "other" row sends the id of the beat's block. That id exists, but it is not the id
        // of the chapter's beat node, so the update has to be ignored.
        item["nodeId"] = json::toUtf8(node == u"beat" ? space.beatId : space.beatBlockId);
        item["summary"] = json::toUtf8(summary);
        item["evidence"] = "今夜封城";
        const SuggestionResult result = space.mapSections(
            kQuotedNote + u",\"outlineUpdates\":["_qs + json::dumpCompactText(item) + u"]"_qs);
        QCOMPARE(result.error, std::nullopt);
        // One suggestion is the quoted note's; the update, when there is one, comes before it.
        QCOMPARE(result.suggestionIds.size(), created ? 2 : 1);
        if (!created) {
            return;
        }
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        // The item named the node, but the suggestion must point to the block, where the summary
        // is kept.
        QCOMPARE(stored.targetId, std::optional<QString>(space.beatBlockId));
        QCOMPARE(jsonOf(space.promptOf(stored.id)["subType"]), jsonOf(Json("outline_update")));
        Json expected = Json::object();
        expected["mode"] = "block_update";
        expected["blockKind"] = "rhythm_minor";
        expected["expectedTargetRevision"] = 2;
        expected["summary"] = json::toUtf8(summary);
        expected["evidence"] = space.evidenceOf(u"今夜封城"_qs);
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
    }

    // An empty summary in a row means that no note is expected. The type is the candidateType that
    // the section's notes carry.
    void reviewNotesFallBackOnlyFromAnAbsentSummary_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("type");
        // There is no summary key at all, so the title takes its place.
        QTest::newRow("a graph proposal with only title and evidence")
            << u"graphProposals"_qs
            << uR"({"title":"令牌线","evidence":"青铜令牌","targetType":"world","operation":"create","uncertainty":"低"})"_qs
            << u"令牌线"_qs << u"graph_candidate"_qs;
        // A null summary counts as absent, and the statement is used.
        QTest::newRow("a state change's statement") << u"stateChanges"_qs
                                                    << uR"({"summary":null,"statement":"封城","evidence":"今夜封城"})"_qs
                                                    << u"封城"_qs << u"state_change"_qs;
        // An empty text counts as present, so the statement is not used and, with nothing to show,
        // no note is made.
        QTest::newRow("an empty summary and a statement")
            << u"stateChanges"_qs << uR"({"summary":"","statement":"封城","evidence":"今夜封城"})"_qs << QString()
            << u"state_change"_qs;
        // A filled summary wins over the title, which would otherwise give "x".
        QTest::newRow("a continuity risk") << u"continuityChecks"_qs
                                           << uR"({"summary":"令牌","title":"x","evidence":"青铜令牌"})"_qs
                                           << u"令牌"_qs << u"continuity_risk"_qs;
    }
    void reviewNotesFallBackOnlyFromAnAbsentSummary() {
        QFETCH(QString, section);
        QFETCH(QString, item);
        QFETCH(QString, summary);
        QFETCH(QString, type);
        OutlineSpace space;
        const SuggestionResult result = space.mapSections(u"\""_qs + section + u"\":["_qs + item + u"]"_qs);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(result.suggestionIds.size(), summary.isEmpty() ? 0 : 1);
        if (summary.isEmpty()) {
            return;
        }
        const database::StorySuggestion stored = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(stored.targetType, u"review_note"_qs);
        QCOMPARE(jsonOf(space.promptOf(stored.id)["subType"]), jsonOf(Json(json::toUtf8(type))));
        // The payload keeps the candidate exactly as it was sent, including a null summary and
        // keys such as "operation", next to the summary that was chosen.
        const Json candidate = *json::parse(item);
        Json expected = Json::object();
        expected["mode"] = "chapter_analysis_review_note";
        expected["candidateType"] = json::toUtf8(type);
        expected["summary"] = json::toUtf8(summary);
        // Outside the nested candidate, the plain quote is replaced by the evidence record for it.
        expected["evidence"] = space.evidenceOf(json::toQString(candidate["evidence"].get<std::string>()));
        expected["candidate"] = candidate;
        expected["sourceChapterId"] = json::toUtf8(space.chapterId);
        expected["sourceContentHash"] = json::toUtf8(space.chapterHash(space.chapterId));
        expected["reviewRequired"] = true;
        QCOMPARE(stored.payloadJson, json::dumpCompactText(expected));
    }

    // Maps a document with many sections at once, checks the mode and order of the proposals, then
    // accepts and applies each one. The beat, the thread, the character and the bond column are
    // stored first because the document refers to them.
    void everyProposalOfTheLaterSectionsCanBeApplied() {
        OutlineSpace space;
        space.linkBeat(u"雨夜出城"_qs);
        const QString resolved = space.thread(u"黑衣人的主使"_qs);
        story::StoryCharacterDraft character{.name = u"苏晚"_qs,
                                             .roleTier = story::StoryCharacterRoleTier::secondaryLead};
        // The character must be saved before the bond graph gets its column, since the column is
        // added by this id.
        const QString characterId =
            run(space.repository.characters().saveCharacter(std::move(character), story::test::kWork)).id;
        const QString bondGraph = run(space.repository.bonds().createEmptyBondGraph(story::test::kWork)).id;
        run(space.repository.bonds().addBondCharacterColumn(characterId, bondGraph, story::test::kWork));
        Json document = Json::object();
        // The outer braces make a list with one object in it. rhythmAssessment below has one level
        // less because that section is a single object.
        document["bondEventCandidates"] = {{{"shouldCreate", true},
                                            {"primaryCharacterName", "林舟"},
                                            {"secondaryCharacterName", "苏晚"},
                                            {"relationshipType", "盟友"},
                                            {"currentState", "同行"},
                                            {"eventType", "cooperation"},
                                            {"title", "令牌开路"},
                                            {"summary", "苏晚出示令牌"},
                                            {"evidence", "苏晚从袖中取出一枚青铜令牌"}}};
        // The item and the rule become blocks, while the region ends as a review note, going by
        // the fourth place in the expected modes.
        document["worldElements"] = {
            {{"type", "item"}, {"name", "青铜令牌"}, {"summary", "出城信物"}, {"evidence", "青铜令牌"}},
            {{"type", "rule"}, {"name", "封城令"}, {"summary", "夜里不得出城"}, {"evidence", "今夜封城"}},
            {{"type", "region"}, {"name", "边城"}, {"summary", "北地小城"}, {"evidence", "城门下"}}};
        document["factions"] = {{{"name", "黑衣会"}, {"summary", "追杀林舟"}, {"evidence", "与黑衣人交手三招"}}};
        document["powerStages"] = {{{"name", "炼气"}, {"summary", "入门"}, {"evidence", "林舟拔出长剑"}}};
        document["worldConflicts"] = {{{"name", "封城"}, {"reason", "与前文不符"}, {"evidence", "今夜封城"}}};
        document["foreshadowings"] = {{{"description", "令牌从何而来"}, {"evidence", "青铜令牌"}}};
        // The description equals the summary of the thread stored above, so this payoff has
        // something to resolve.
        document["resolvedForeshadowings"] = {{{"originalDescription", "黑衣人的主使"}, {"evidence", "黑衣人"}}};
        document["rhythmAssessment"] = {{"currentPhase", "推进"}, {"evidence", "今夜封城"}};
        document["outlineCreates"] = {{{"title", "出城"}, {"summary", "凭令牌出城"}, {"evidence", "默默让开了路"}}};
        document["outlineUpdates"] = {
            {{"nodeId", json::toUtf8(space.beatId)}, {"summary", "雨夜出城，令牌开路"}, {"evidence", "今夜封城"}}};
        document["stateChanges"] = {{{"summary", "苏晚亮出令牌"}, {"evidence", "青铜令牌"}}};
        document["continuityChecks"] = {{{"summary", "城门时辰"}, {"evidence", "城门下"}}};
        document["graphProposals"] = {{{"title", "令牌线"}, {"evidence", "青铜令牌"}}};
        const SuggestionResult result = space.map(json::dumpCompactText(document));
        QCOMPARE(result.error, std::nullopt);
        QStringList modes;
        for (const QString& id : result.suggestionIds) {
            modes << json::toQString(space.payloadOf(id)["mode"].get<std::string>());
        }
        const QString note = u"chapter_analysis_review_note"_qs;
        // Fifteen modes for fifteen entries: one bond event, three world elements, a faction, a
        // power stage, a conflict, a thread, a payoff, the assessment, a new beat, a beat update
        // and three notes. A new section or a changed order has to be reflected here.
        QCOMPARE(modes, (QStringList{u"relationship_review"_qs, u"block_create"_qs, u"block_create"_qs, note,
                                     u"faction_create"_qs, u"power_stage_create"_qs, note, u"block_create"_qs,
                                     u"block_update"_qs, u"rhythm_assessment"_qs, u"outline_beat_create"_qs,
                                     u"block_update"_qs, note, note, note}));
        // Each suggestion is accepted before it is applied, and all go through the same space in
        // turn, so a later one must still apply after the earlier ones have changed the stored
        // data.
        for (const QString& id : result.suggestionIds) {
            run(space.suggestions().acceptSuggestion(id));
            const QString mode = json::toQString(space.payloadOf(id)["mode"].get<std::string>());
            const QString error = space.applyError(id, true);
            // The mode is put into the message because the loop would not otherwise show which
            // kind of proposal failed.
            QVERIFY2(error.isEmpty(), qPrintable(mode + u": "_qs + error));
            QCOMPARE(space.suggestion(id).status, u"applied"_qs);
        }
        // A status of "applied" alone does not prove a write, so the beat's block and the resolved
        // thread are read back.
        QCOMPARE(run(space.repository.blocks().getBlock(space.beatBlockId))->summary, u"雨夜出城，令牌开路"_qs);
        const Json thread = story::decodeStoredObject(run(space.repository.blocks().getBlock(resolved))->payloadJson);
        // The block mode stores a payoff in its own form.
        QCOMPARE(jsonOf(thread["status"]), jsonOf(Json("paid_off")));
    }
};

QUILLORY_TEST_CLASS(ChapterAnalysisOutlineRulesTest)

}  // namespace quillory::ai::test

#include "chapter_analysis_outline_rules_test.moc"
