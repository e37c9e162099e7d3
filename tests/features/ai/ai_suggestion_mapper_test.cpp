/*
 * Feeds written model output to the suggestion mapper and checks what reaches the store: proposed
 * suggestions, the chapter's summary and card, and the fact snapshot. A fixture space holds a
 * chapter; map() or mapFixture() runs one output against it and returns either suggestion ids or
 * an error, and the tests read the rows back by id. A chapter analysis is parsed as JSON and
 * stored as a whole or not at all, tied to the content hash of the version it was made for.
 * Summaries and writing results are taken as plain text instead. Where a suggestion's later life
 * matters, it is accepted first and then applied, or rejected.
 */
#include "suggestion_mapper_fixture.h"
#include "test_registry.h"

#include "core/fnv_hash.h"
#include "features/ai/application/rhythm_beat_anchor.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_graph_store.h"

#include <QTest>

namespace quillory::ai::test {

using json::Json;

// Every test body builds its own MapperSpace, and so does each data row, so counts such as
// suggestionCount() are absolute and nothing carries over.
class AiSuggestionMapperTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outputThatIsNotAnObjectStoresNothing_data() {
        QTest::addColumn<QString>("output");
        // This one parses, but is not an object; it must end in the same message as text that does
        // not parse at all.
        QTest::newRow("a list") << u"[]"_qs;
        QTest::newRow("prose") << u"林舟推开门，看见苏晚。"_qs;
        QTest::newRow("broken JSON") << u"{\"chapter\": {\"summary\": "_qs;
    }
    void outputThatIsNotAnObjectStoresNothing() {
        QFETCH(QString, output);
        MapperSpace space;
        const SuggestionResult result = space.map(output);
        // Comparing the whole result checks the ids as well as the message.
        QCOMPARE(result, SuggestionResult::failure(AiSuggestionMapper::kInvalidJsonMessage));
        QCOMPARE(space.suggestionCount(), 0);
    }

    void documentsWithoutCandidatesWriteNothing_data() {
        QTest::addColumn<QString>("output");
        QTest::newRow("empty object") << u"{}"_qs;
        QTest::newRow("empty sections") << mapperFixture(u"empty_sections.json"_qs);
        QTest::newRow("factions only") << mapperFixture(u"factions_only.json"_qs);
    }
    void documentsWithoutCandidatesWriteNothing() {
        QFETCH(QString, output);
        MapperSpace space;
        // Unlike output that is not an object, this is a success: no ids and no error. Callers
        // cannot take an empty id list as a failure.
        QCOMPARE(space.map(output), SuggestionResult{});
        QCOMPARE(space.suggestionCount(), 0);
        QVERIFY(!space.card().has_value());
        // No snapshot either, so a document without candidates does not count as an analysis of
        // this version. A chapter section is enough to save one, as
        // theChapterSectionSummarisesOrProposes shows.
        QVERIFY(!space.facts().has_value());
        QCOMPARE(space.chapter(space.chapterId).summary, QString());
    }

    void anAnalysisFillsAnEmptySummaryAndProposesItsFindings() {
        MapperSpace space;
        // Read before mapping, as this is the version the output is about. The card, the evidence
        // and each suggestion's contextHash must all carry this value.
        const QString hash = space.chapterHash(space.chapterId);
        const SuggestionResult result = space.mapFixture(u"full_analysis.json"_qs);
        QCOMPARE(result.error, std::nullopt);
        // Two characters and two events. The chapter section adds no fifth suggestion, because the
        // empty summary is filled directly.
        QCOMPARE(result.suggestionIds.size(), 4);

        const database::StoryChapter chapter = space.chapter(space.chapterId);
        QCOMPARE(chapter.summary, u"林舟雨夜与苏晚会合，击退黑衣人后凭青铜令牌出城。"_qs);
        // The source marks the summary as filled by the mapper and not written by the author.
        QCOMPARE(chapter.summarySource, u"ai"_qs);
        const std::optional<database::StoryChapterCard> card = space.card();
        QVERIFY(card.has_value());
        QCOMPARE(card->functionKind, u"escalation"_qs);
        QCOMPARE(card->contentHash, hash);

        // Evidence offsets count QString positions in the text this read returns, so the expected
        // ones are searched for here and not written as numbers.
        const QString text = *run(space.repository.readChapterMarkdown(space.chapterId));
        // endOffset is one past the quote: indexOf finds its last four characters, and + 4 steps
        // over them. Both must change together if the closing words do.
        story::StoryEvidenceRef lead{.sourceId = space.chapterId,
                                     .sourceVersion = hash,
                                     .startOffset = text.indexOf(u"林舟推开门"),
                                     .endOffset = text.indexOf(u"站在雨里") + 4,
                                     .excerptSummary = u"林舟推开门，看见苏晚站在雨里"_qs};
        // The null holds the place of "evidence". Payloads are compared as dumped text, where the
        // order of the keys counts, and filling an existing key keeps its position.
        Json leadPayload = Json::parse(R"({"mode":"character_block_create","blockKind":"character",
            "analysisRoleTier":"lead","analysisImportance":"","identityAmbiguous":false,"title":"林舟",
            "summary":"果断","evidence":null,"payload":{"roleTier":"lead","aliases":["舟哥"],"gender":"male",
            "story":"边城少年","tags":["剑客"]}})");
        leadPayload["evidence"] = lead.toJson();
        const QStringList payloads = mappedPayloads(space, result);
        QCOMPARE(payloads[0], json::dumpCompactText(leadPayload));
        story::StoryEvidenceRef fight{.sourceId = space.chapterId,
                                      .sourceVersion = hash,
                                      .startOffset = text.indexOf(u"林舟拔出长剑"),
                                      .endOffset = text.indexOf(u"交手三招") + 4,
                                      .excerptSummary = u"林舟拔出长剑，与黑衣人交手三招"_qs};
        Json eventPayload = Json::parse(R"({"mode":"block_create","blockKind":"event","title":"雨夜交手",
            "summary":"林舟与黑衣人交手三招将其逼退。","evidence":null,
            "payload":{"participantNames":["林舟"],"consequence":"黑衣人退走"}})");
        eventPayload["evidence"] = fight.toJson();
        QCOMPARE(payloads[2], json::dumpCompactText(eventPayload));
        // An event with no participants and no consequence still carries both keys, empty, so
        // readers of the payload need not test for them.
        QVERIFY(payloads[3].contains(u"\"payload\":{\"participantNames\":[],\"consequence\":\"\"}"));

        // Ids come back with the characters first and the events after them. Characters have a
        // kind of their own, while the events take "ai_" and the function's name.
        const QStringList kinds{u"character_extract"_qs, u"character_extract"_qs, u"ai_analyzeChapter"_qs,
                                u"ai_analyzeChapter"_qs};
        for (qsizetype i = 0; i < result.suggestionIds.size(); ++i) {
            const database::StorySuggestion row = space.suggestion(result.suggestionIds[i]);
            QCOMPARE(row.kind, kinds[i]);
            QCOMPARE(row.status, u"proposed"_qs);
            // The hash ties the row to the analysed version, and chapterId says where it came
            // from. Neither is the target, which is a separate field.
            QCOMPARE(row.contextHash, std::optional<QString>(hash));
            QCOMPARE(row.chapterId, std::optional<QString>(space.chapterId));
        }
        // "merge" is stored for characters alone, and is false here because no block matches the
        // name. A targeted update stores true.
        QCOMPARE(space.suggestion(result.suggestionIds[0]).promptJson,
                 u"{\"prompt\":\"分析本章\",\"subType\":\"character\",\"merge\":false}"_qs);
        QCOMPARE(space.suggestion(result.suggestionIds[2]).promptJson,
                 u"{\"prompt\":\"分析本章\",\"subType\":\"event\"}"_qs);

        const std::optional<story::ChapterFactSnapshot> facts = space.facts();
        QVERIFY(facts.has_value());
        QStringList names;
        for (const story::ChapterFact& fact : facts->facts) names << fact.canonicalName;
        // The snapshot lists characters and events together under their canonical names, in the
        // same order as the suggestions.
        QCOMPARE(names, (QStringList{u"林舟"_qs, u"苏晚"_qs, u"雨夜交手"_qs, u"令牌开路"_qs}));
    }

    void theChapterSectionSummarisesOrProposes_data() {
        QTest::addColumn<QString>("existingSummary");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("summary");  // the chapter's afterwards
        QTest::addColumn<QString>("payload");  // of the one suggestion, or empty for none
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("threads");
        // The blanks around the summary are trimmed before it is stored. Filling it leaves nothing
        // to propose, hence no payload.
        QTest::newRow("empty summary is filled")
            << QString() << uR"({"summary":" 新概要 ","function":"turn","openThreads":["a"]})"_qs
            << u"新概要"_qs << QString() << u"turn"_qs << u"[\"a\"]"_qs;
        // The author's summary is not overwritten; the new one travels in the suggestion. The
        // payload keeps openThreads as it came, blank entry included, and fills absent fields with
        // [] or "". The card reduces the same four entries to three labels: description, then
        // text, then the plain string, with the blank one dropped.
        QTest::newRow("a written summary gets a suggestion")
            << u"作者的概要"_qs
            << uR"({"summary":"新概要","tones":["冷"],"function":"climax","arcSignals":{"povShift":true},
                   "openThreads":[{"description":"令牌"},"   ",{"text":"主使"},"黑衣人"]})"_qs
            << u"作者的概要"_qs
            << uR"({"mode":"chapter_meta","summary":"新概要","purposes":[],"tones":["冷"],"emotionalCurve":"",)"
               uR"("endingHook":"","function":"climax","arcSignals":{"povShift":true},)"
               uR"("openThreads":[{"description":"令牌"},"   ",{"text":"主使"},"黑衣人"]})"_qs
            << u"climax"_qs << u"[\"令牌\",\"主使\",\"黑衣人\"]"_qs;
        // With no summary there is nothing to fill or propose, yet the chapter's function still
        // reaches the card, and absent threads become an empty list.
        QTest::newRow("an empty summary saves the card only")
            << QString() << uR"({"summary":"","function":"bridge"})"_qs << QString() << QString()
            << u"bridge"_qs << u"[]"_qs;
    }
    void theChapterSectionSummarisesOrProposes() {
        QFETCH(QString, existingSummary);
        QFETCH(QString, chapter);
        QFETCH(QString, summary);
        QFETCH(QString, payload);
        QFETCH(QString, function);
        QFETCH(QString, threads);
        MapperSpace space;
        // Rows without an existing summary leave the chapter as the space made it, with an empty
        // one.
        if (!existingSummary.isEmpty()) space.setSummary(existingSummary);
        const SuggestionResult result = space.map(u"{\"chapter\":"_qs + chapter + u"}"_qs);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(space.chapter(space.chapterId).summary, summary);
        // Comparing lists checks the number of suggestions too: one at most, and none when the row
        // has no payload.
        QCOMPARE(mappedPayloads(space, result), payload.isEmpty() ? QStringList() : QStringList{payload});
        if (!payload.isEmpty()) {
            const database::StorySuggestion row = space.suggestion(result.suggestionIds[0]);
            // The proposal is aimed at the chapter itself, where characters and events are aimed
            // at blocks.
            QCOMPARE(row.targetId, std::optional<QString>(space.chapterId));
            QCOMPARE(row.targetType, u"chapter"_qs);
        }
        const std::optional<database::StoryChapterCard> card = space.card();
        QVERIFY(card.has_value());
        QCOMPARE(card->functionKind, function);
        QCOMPARE(card->openThreadsJson, threads);
        // The snapshot of this version is saved even without facts.
        QVERIFY(space.facts().has_value());
    }

    void charactersAreMatchedByTitleAndAlias_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("aliasOf");  // a block of this title lists the name as an alias
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("ambiguous");
        QTest::addColumn<bool>("targeted");
        // The titles alone choose the mode: exactly one block of that title gives an update, none
        // or two give a create. An alias in another block or a second block of the title marks the
        // identity as ambiguous, whatever the mode.
        QTest::newRow("new") << QStringList() << QString() << u"character_block_create"_qs << false << false;
        // The stored title has blanks around it and must match all the same.
        QTest::newRow("one title") << QStringList{u" 林舟 "_qs} << QString() << u"character_block_update"_qs
                                   << false << true;
        // One title still wins the update, but the alias in the other block leaves a doubt that is
        // passed on.
        QTest::newRow("title and alias")
            << QStringList{u"林舟"_qs} << u"舟哥"_qs << u"character_block_update"_qs << true << true;
        // With two equal titles neither block can be picked, so there is no target.
        QTest::newRow("two titles") << QStringList{u"林舟"_qs, u"林舟"_qs} << QString()
                                    << u"character_block_create"_qs << true << false;
        // An alias alone is a hint and not a match: a new block is proposed and flagged, and the
        // existing one is not targeted.
        QTest::newRow("alias only") << QStringList() << u"阿舟"_qs << u"character_block_create"_qs << true
                                    << false;
    }
    void charactersAreMatchedByTitleAndAlias() {
        QFETCH(QStringList, titles);
        QFETCH(QString, aliasOf);
        QFETCH(QString, mode);
        QFETCH(bool, ambiguous);
        QFETCH(bool, targeted);
        MapperSpace space;
        QString target;
        // Keeps the last block's id, which is compared only in rows that have exactly one title.
        for (const QString& title : titles) target = space.characterBlock(title);
        if (!aliasOf.isEmpty()) {
            // The number among the aliases must be passed over without hiding the real alias after
            // it, which in turn is matched with its blanks trimmed.
            space.characterBlock(aliasOf, Json::parse(R"({"aliases":[3," 林舟 "]})"));
        }
        const SuggestionResult result =
            space.map(uR"({"characters":[{"name":" 林舟 ","evidence":"林舟推开门"}]})"_qs);
        QCOMPARE(result.suggestionIds.size(), 1);
        const database::StorySuggestion row = space.suggestion(result.suggestionIds[0]);
        const Json payload = space.payloadOf(row.id);
        QCOMPARE(json::toQString(payload["mode"].get<std::string>()), mode);
        QCOMPARE(payload["identityAmbiguous"].get<bool>(), ambiguous);
        QCOMPARE(payload["title"].get<std::string>(), std::string("林舟"));
        QCOMPARE(row.targetId.has_value(), targeted);
        // An update records the revision of the block it was matched with. A create has no block,
        // so the key is absent and not null.
        QCOMPARE(payload.contains("expectedTargetRevision"), targeted);
        QCOMPARE(space.promptOf(row.id)["merge"].get<bool>(), targeted);
        if (targeted) QCOMPARE(*row.targetId, target);
    }

    // Each character of one section is matched against all the blocks on its
    // own; an alias a block gives its own title makes nothing ambiguous.
    void charactersOfOneSectionAreMatchedEachOnItsOwn() {
        MapperSpace space;
        // The first alias repeats the block's own title and the second, once trimmed, is the name
        // of another character in the output. The first must not count as a doubt, the second
        // must.
        const QString lin = space.characterBlock(u"林舟"_qs, Json::parse(R"({"aliases":["林舟"," 舟哥 "]})"));
        const QString su = space.characterBlock(u" 苏晚"_qs);
        const SuggestionResult result = space.map(uR"({"characters":[
            {"name":"林舟","evidence":"林舟推开门"},{"name":"舟哥","evidence":"林舟推开门"},
            {"name":"苏晚","evidence":"林舟推开门"}]})"_qs);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(result.suggestionIds.size(), 3);
        // Keyed by title, so the check does not depend on the order of the ids. Each value reads
        // as mode, an optional "ambiguous", and the target's id or "-".
        QHash<QString, QString> outcome;
        for (const QString& id : result.suggestionIds) {
            const Json payload = space.payloadOf(id);
            outcome.insert(json::toQString(payload["title"].get<std::string>()),
                           json::toQString(payload["mode"].get<std::string>()) +
                               (payload["identityAmbiguous"].get<bool>() ? u" ambiguous"_qs : QString()) +
                               u" "_qs + space.suggestion(id).targetId.value_or(u"-"_qs));
        }
        QCOMPARE(outcome.value(u"林舟"_qs), u"character_block_update "_qs + lin);
        // This name meets only an alias of the first block. The update proposed for that block in
        // the same section does not pull it along.
        QCOMPARE(outcome.value(u"舟哥"_qs), u"character_block_create ambiguous -"_qs);
        QCOMPARE(outcome.value(u"苏晚"_qs), u"character_block_update "_qs + su);
    }

    void characterRoleTierAndTags_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("analysisTier");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QString>("summary");
        // Two tiers are stored. analysisRoleTier keeps the word the output used, and the payload's
        // roleTier is brought to a known one: "major" becomes "lead".
        QTest::newRow("major role type")
            << uR"("roleType":"major")"_qs << u"major"_qs << u"lead"_qs << u"[]"_qs << u"\"\""_qs;
        // roleTier is preferred when both fields are given, so the "lead" in roleType is ignored.
        QTest::newRow("tier over type")
            << uR"("roleTier":"secondary_lead","roleType":"lead")"_qs << u"secondary_lead"_qs
            << u"secondary_lead"_qs << u"[]"_qs << u"\"\""_qs;
        // An unknown tier falls back to "supporting" in the payload, while the analysis keeps
        // "villain". The personalitySummary stands in for the absent summary.
        QTest::newRow("unknown tier") << uR"("roleTier":"villain","personalitySummary":"冷")"_qs
                                      << u"villain"_qs << u"supporting"_qs << u"[]"_qs << u"\"冷\""_qs;
        // The trimmed job goes in front of the tags. The numeric home adds none, and the null tag
        // turns into an empty string. With no tier given the analysis has "" and the payload
        // "supporting". A summary that is an object is passed through unchanged.
        QTest::newRow("job, home and tags")
            << uR"("job":"  剑客 ","home":3,"tags":["少年",null],"summary":{"a":1})"_qs << QString()
            << u"supporting"_qs << u"[\"剑客\",\"少年\",\"\"]"_qs << u"{\"a\":1}"_qs;
    }
    void characterRoleTierAndTags() {
        QFETCH(QString, character);
        QFETCH(QString, analysisTier);
        QFETCH(QString, tier);
        QFETCH(QString, tags);
        QFETCH(QString, summary);
        MapperSpace space;
        // The row's text is spliced in after the evidence, so it has to be bare members without
        // braces or a trailing comma.
        const SuggestionResult result = space.map(
            uR"({"characters":[{"name":"林舟","evidence":"林舟推开门",)"_qs + character + u"}]}"_qs);
        QCOMPARE(result.suggestionIds.size(), 1);
        const Json payload = space.payloadOf(result.suggestionIds[0]);
        QCOMPARE(json::toQString(payload["analysisRoleTier"].get<std::string>()), analysisTier);
        QCOMPARE(json::toQString(payload["payload"]["roleTier"].get<std::string>()), tier);
        // Tags and summary are compared as dumped JSON, since a summary may be an object and the
        // kinds of the values matter.
        QCOMPARE(json::dumpCompactText(payload["payload"]["tags"]), tags);
        QCOMPARE(json::dumpCompactText(payload["summary"]), summary);
    }

    // Of the six entries four are dropped without an error: one has no title, one has a summary of
    // blanks, one quotes words the chapter does not contain, and one is a string. One weak item
    // therefore does not cost the rest of the analysis.
    void eventsNeedATitleASummaryAndFoundEvidence() {
        MapperSpace space;
        const SuggestionResult result = space.map(
            uR"({"events":[
            {"summary":"缺标题","evidence":"林舟推开门"},
            {"title":"缺概要","summary":"  ","evidence":"林舟推开门"},
            {"title":"无证据","summary":"正文里没有","evidence":"天上掉下一只鹤"},
            {"title":"交手","summary":"交手三招","evidence":"与黑衣人交手三招"},
            "not an object",
            {"title":"交手","summary":"交手三招","evidence":"与黑衣人交手三招"}]})"_qs);
        // Two equal items make two suggestions.
        QCOMPARE(result.suggestionIds.size(), 2);
        // The block does not exist yet, so the type is known but there is no target id.
        QCOMPARE(space.suggestion(result.suggestionIds[0]).targetId, std::nullopt);
        QCOMPARE(space.suggestion(result.suggestionIds[0]).targetType, u"block"_qs);
    }

    void aSectionOfTheWrongKindRollsEverythingBack_data() {
        QTest::addColumn<QString>("sections");
        QTest::addColumn<QString>("error");
        // A field of the wrong kind fails the whole analysis, whereas an incomplete event is
        // merely dropped. The path names section and field without an index, as in
        // "characters.name". Not every odd value counts as wrong: a numeric home or a string among
        // the events is passed over in the tests above.
        const QString failure = u"Chapter analysis field \"%1\" must be %2."_qs;
        QTest::newRow("characters as an object")
            << uR"("characters":{})"_qs << u"Chapter analysis section \"characters\" must be a list."_qs;
        QTest::newRow("a name as a number") << uR"("characters":[{"name":3,"evidence":"林舟推开门"}])"_qs
                                            << failure.arg(u"characters.name"_qs, u"text"_qs);
        QTest::newRow("a role tier as a list")
            << uR"("characters":[{"name":"林舟","roleTier":["lead"],"evidence":"林舟推开门"}])"_qs
            << failure.arg(u"characters.roleTier"_qs, u"text"_qs);
        // The state change in front is well formed, so the failure comes from the list after it
        // and must still undo everything.
        QTest::newRow("a proposal list as an object")
            << uR"("stateChanges":[{"statement":"变了"}],"graphProposals":{})"_qs
            << u"Chapter analysis section \"graphProposals\" must be a list."_qs;
        QTest::newRow("a later section") << uR"("worldConflicts":"none")"_qs
                                         << u"Chapter analysis section \"worldConflicts\" must be a list."_qs;
        QTest::newRow("a statement as a number") << uR"("stateChanges":[{"statement":1}])"_qs
                                                 << failure.arg(u"stateChanges.statement"_qs, u"text"_qs);
        // Name, summary and evidence are all filled in, which leaves the type as the one field at
        // fault.
        QTest::newRow("a world element type as a number")
            << uR"("worldElements":[{"name":"令牌","summary":"通行","type":1,"evidence":"青铜令牌"}])"_qs
            << failure.arg(u"worldElements.type"_qs, u"text"_qs);
        // This section is a single object, unlike the others in the table, so here a list is the
        // wrong kind.
        QTest::newRow("rhythm as a list")
            << uR"("rhythmAssessment":[],"stateChanges":[{"summary":"x"}])"_qs
            << u"Chapter analysis section \"rhythmAssessment\" must be an object."_qs;
    }
    void aSectionOfTheWrongKindRollsEverythingBack() {
        QFETCH(QString, sections);
        QFETCH(QString, error);
        MapperSpace space;
        // A summary fill, a card and a character come before the failure.
        const SuggestionResult result = space.map(
            uR"({"chapter":{"summary":"概要"},"events":[{"title":"交手","summary":"交手","evidence":"交手三招"}],)"_qs +
            sections + u"}"_qs);
        QCOMPARE(result, SuggestionResult::failure(error));
        QCOMPARE(space.suggestionCount(), 0);
        QVERIFY(!space.card().has_value());
        QVERIFY(!space.facts().has_value());
        // The summary fill is undone with the rows, so it has to stay in the same unit of work as
        // the suggestions, the card and the snapshot. Moving it out would leave a summary behind
        // from a refused analysis.
        QCOMPARE(space.chapter(space.chapterId).summary, QString());
    }

    void aChapterChangedBetweenTheReadsIsRefused() {
        MapperSpace space;
        const database::StoryChapter before = space.chapter(space.chapterId);
        // The added paragraph gives the content a different hash, which is what the mapping must
        // notice.
        const QString changed = mapperFixture(u"analysed_chapter.md"_qs) + u"\n又是一段。\n"_qs;
        // Right after the read under the lock, the chapter moves on behind
        // the mapping's back (as a second program would).
        space.operations->afterRead = [&](const QString&) {
            // Both the stored content and the row's content_hash and revision are moved, as after
            // a complete save elsewhere. The SQL goes straight to the database, since going
            // through the repository would not be behind the mapping's back.
            space.store->writeChapterContent(space.chapterId, changed, story::test::kWork,
                                             story::ChapterContentFormat::Markdown);
            run(space.db->execute(
                u"UPDATE story_chapters SET content_hash = ?, revision = revision + 1 WHERE id = ?"_qs,
                database::sqlArgs(fnv::contentHash(changed), space.chapterId)));
        };
        const SuggestionResult result = space.mapFixture(u"full_analysis.json"_qs);
        // The output itself is valid and maps to four suggestions elsewhere, so the refusal comes
        // from the change alone. Its offsets and hash would describe a text that is no longer
        // there.
        QCOMPARE(result, SuggestionResult::failure(AiSuggestionMapper::kChapterChangedMessage));
        QCOMPARE(space.suggestionCount(), 0);
        QVERIFY(!space.card().has_value());
        // The chapter had room for the new summary, but a refused mapping must not write it.
        QCOMPARE(space.chapter(space.chapterId).summary, before.summary);
    }

    void anEnglishChapterWithMarksAndARepeatedParagraphIsMapped() {
        MapperSpace space;
        // The @ and # stand in the chapter but not in the quotes below, so evidence has to be
        // found across the marks. The repeated paragraph makes one quote match in two places,
        // which must not stop the mapping either.
        const QString chapterId = space.chapterWithText(
            u"@Mara lifted the lamp under the #Lantern sign.\n\nThe ferryman waited by the water.\n\n"
            "The ferryman waited by the water.\n"_qs);
        const QString output = uR"({"chapter":{"summary":"Mara meets the ferryman at dusk.","purposes":["set up the crossing"],
            "tones":["quiet"],"openThreads":["Why does the ferryman wait?"]},
            "characters":[{"name":"Mara","aliases":[],"roleTier":"lead","story":"A lamp carrier","tags":["lamp"],
              "summary":"Careful","evidence":"Mara lifted the lamp under the Lantern sign."},
              {"name":"The ferryman","roleTier":"supporting","evidence":"The ferryman waited by the water."}],
            "events":[{"title":"The wait","summary":"The ferryman waits by the water.",
              "participantNames":["The ferryman"],"evidence":"The ferryman waited by the water."}],
            "worldElements":[{"name":"Lantern","kind":"organization","summary":"A sign over the square",
              "evidence":"under the Lantern sign"}]})"_qs;
        // The mapper is called directly because the output belongs to this new chapter and not to
        // the space's own.
        const SuggestionResult result =
            run(space.mapper.createProposedSuggestions(output, chapterId, u"Analyse this chapter"_qs,
                                                       AiFunctionType::analyzeChapter, story::test::kWork));
        QCOMPARE(result.error, std::nullopt);
        QVERIFY(!result.suggestionIds.isEmpty());
        for (const QString& id : result.suggestionIds) {
            // Applying shows that the stored payloads can be used and not just saved. A suggestion
            // has to be accepted before it is applied, and each one is applied on top of the
            // changes made by those before it.
            run(space.suggestions().acceptSuggestion(id));
            run(space.suggestions().applySuggestion(id));
            QCOMPARE(space.suggestion(id).status, u"applied"_qs);
        }
    }

    void aSecondPanelAnalysisOfOneVersionIsRefused() {
        MapperSpace space;
        const SuggestionResult first = space.mapFixture(u"full_analysis.json"_qs);
        QCOMPARE(first.suggestionIds.size(), 4);
        // The refusal goes by chapter version. A second result for unchanged text would otherwise
        // double the four suggestions.
        const SuggestionResult refused =
            SuggestionResult::failure(AiSuggestionMapper::kAlreadyAnalysedMessage);
        QCOMPARE(space.mapFixture(u"full_analysis.json"_qs), refused);
        // Rejecting the suggestions does not open the version again: what counts is that it was
        // analysed, not whether anything is still open.
        for (const QString& id : first.suggestionIds) run(space.suggestions().rejectSuggestion(id));
        QCOMPARE(space.mapFixture(u"full_analysis.json"_qs), refused);
        // Rejected rows stay in the store, so the count is that of the first run.
        QCOMPARE(space.suggestionCount(), 4);
    }

    void aWholeBookRunReusesItsOpenSuggestions() {
        MapperSpace space;
        const SuggestionResult first = space.mapFixture(u"full_analysis.json"_qs, kWholeBookPrompt);
        QCOMPARE(first.suggestionIds.size(), 4);
        const QStringList ids = first.suggestionIds;
        // Leaves the four in four states: ids[0] accepted, ids[1] rejected, ids[2] applied and
        // ids[3] still proposed.
        run(space.suggestions().acceptSuggestion(ids[0]));
        run(space.suggestions().rejectSuggestion(ids[1]));
        run(space.suggestions().acceptSuggestion(ids[2]));
        run(space.suggestions().applySuggestion(ids[2]));
        const SuggestionResult again = space.mapFixture(u"full_analysis.json"_qs, kWholeBookPrompt);
        // Accepted and proposed count as open and are returned again. The rejected and the applied
        // one are neither returned nor created anew, so a repeated run does not bring back what
        // the author has settled.
        QCOMPARE(again, (SuggestionResult{{ids[0], ids[3]}, std::nullopt}));
        QCOMPARE(space.suggestionCount(), 4);
    }

    void aWholeBookRunAfterAPanelAnalysisAddsItsOwn() {
        MapperSpace space;
        const SuggestionResult panel = space.mapFixture(u"full_analysis.json"_qs);
        // The same chapter version is mapped twice, but the refusal that meets a second panel
        // analysis does not apply to the whole-book run.
        const SuggestionResult book = space.mapFixture(u"full_analysis.json"_qs, kWholeBookPrompt);
        QCOMPARE(book.error, std::nullopt);
        // The panel's analysis filled the summary, so the run proposes its own.
        QCOMPARE(book.suggestionIds.size(), 5);
        // The chapter's proposal comes first, ahead of the two characters and two events that make
        // up the five.
        QCOMPARE(space.payloadOf(book.suggestionIds[0])["mode"].get<std::string>(),
                 std::string("chapter_meta"));
        for (const QString& id : book.suggestionIds) QVERIFY(!panel.suggestionIds.contains(id));
        // Four from the panel and five from the run. The run's rows are its own and do not reuse
        // the panel's open ones.
        QCOMPARE(space.suggestionCount(), 9);
        // The marker is kept in the stored prompt, so a row still shows which kind of run it came
        // from.
        QVERIFY(space.suggestion(book.suggestionIds[0]).promptJson.contains(kCurrentWholeBookAnalyzerMarker));
    }

    void aSummaryBecomesOneReadOnlyAnalysis() {
        MapperSpace space;
        const SuggestionResult result =
            space.map(u"本章讲了雨夜。"_qs, u"概括"_qs, AiFunctionType::summarize);
        QCOMPARE(result.suggestionIds.size(), 1);
        const database::StorySuggestion row = space.suggestion(result.suggestionIds[0]);
        QCOMPARE(row.kind, u"ai_summarize"_qs);
        QCOMPARE(row.targetType, u"chapter"_qs);
        QCOMPARE(row.targetId, std::optional<QString>(space.chapterId));
        // No hash, unlike the chapter patches below: the text is there to be read, and the row is
        // not tied to one version.
        QCOMPARE(row.contextHash, std::nullopt);
        QCOMPARE(row.promptJson, u"{\"prompt\":\"概括\"}"_qs);
        QCOMPARE(row.payloadJson, u"{\"mode\":\"analysis\",\"rawText\":\"本章讲了雨夜。\"}"_qs);
    }

    void writingResultsBecomeChapterPatches_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("applyMode");
        // Text that carries on from the chapter is appended, as here and for the next hint. The
        // three functions that rework existing text replace it.
        QTest::newRow("continue") << int(AiFunctionType::continueWriting) << u"append_markdown"_qs;
        QTest::newRow("expand") << int(AiFunctionType::expand) << u"replace_markdown"_qs;
        QTest::newRow("condense") << int(AiFunctionType::condense) << u"replace_markdown"_qs;
        QTest::newRow("polish") << int(AiFunctionType::polish) << u"replace_markdown"_qs;
        QTest::newRow("next hint") << int(AiFunctionType::nextHint) << u"append_markdown"_qs;
    }
    void writingResultsBecomeChapterPatches() {
        QFETCH(int, function);
        QFETCH(QString, applyMode);
        const auto type = static_cast<AiFunctionType>(function);
        const QString name = aiFunctionName(type);
        MapperSpace space;
        // Read before the mapping, because applying the patch further down changes the chapter and
        // with it the hash.
        const QString hash = space.chapterHash(space.chapterId);
        const SuggestionResult result = space.map(u"新的一段。"_qs, u"写下去"_qs, type);
        QCOMPARE(result.suggestionIds.size(), 1);
        const QString id = result.suggestionIds[0];
        const database::StorySuggestion row = space.suggestion(id);
        // The function's name appears in three places that must agree: the row's kind, the
        // prompt's functionType and the payload's actionKind. A new function needs its name in
        // each.
        QCOMPARE(row.kind, u"ai_"_qs + name);
        QCOMPARE(row.targetId, std::optional<QString>(space.chapterId));
        // The patch remembers the version it was written for, which lets a later apply see that
        // the chapter has moved on.
        QCOMPARE(row.contextHash, std::optional<QString>(hash));
        QCOMPARE(row.promptJson, u"{\"prompt\":\"写下去\",\"functionType\":\"%1\"}"_qs.arg(name));
        QCOMPARE(
            row.payloadJson,
            u"{\"mode\":\"chapter_patch\",\"applyMode\":\"%1\",\"text\":\"新的一段。\",\"actionKind\":\"ai_%2\"}"_qs
                .arg(applyMode, name));
        // Accepting alone does not touch the chapter; it is the apply that writes the text,
        // checked by reading the chapter back.
        run(space.suggestions().acceptSuggestion(id));
        run(space.suggestions().applySuggestion(id));
        QVERIFY(run(space.repository.readChapterMarkdown(space.chapterId))->contains(u"新的一段。"));
        // A result the editor has written in itself cannot be applied on top.
        const QString second = space.map(u"又一段。"_qs, u"写下去"_qs, type).suggestionIds.value(0);
        const QString edited =
            *run(space.repository.readChapterMarkdown(space.chapterId)) + u"\n\n又一段。"_qs;
        // The second result was mapped after the first was applied, so it belongs to that newer
        // version. This save moves the chapter past it.
        run(space.repository.saveChapterMarkdown(space.chapterId, edited));
        // Accepting still goes through on a changed chapter. The conflict shows up when the
        // suggestion is applied.
        run(space.suggestions().acceptSuggestion(second));
        QVERIFY(!space.applyError(second).isEmpty());
        // The author's text is left exactly as saved. Without the refusal an append would have put
        // the paragraph in twice.
        QCOMPARE(*run(space.repository.readChapterMarkdown(space.chapterId)), edited);
    }

    void theBeatAnchorNamesItsRange_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("label");
        // Equal ends collapse into one number, so 3 to 3 does not read as "3-3".
        QTest::newRow("one chapter") << uR"({"startChapter":3,"endChapter":3})"_qs << u"第3章"_qs;
        // The end is stored as 5.0 but must be printed as a whole number.
        QTest::newRow("several") << uR"({"startChapter":3,"endChapter":5.0})"_qs << u"第3-5章"_qs;
        // Without an end no label is made up; the anchor is still found and its label stays empty.
        QTest::newRow("open end") << uR"({"startChapter":3})"_qs << QString();
    }
    void theBeatAnchorNamesItsRange() {
        QFETCH(QString, range);
        QFETCH(QString, label);
        MapperSpace space;
        story::StoryGraphStore& graphs = space.repository.graphs();
        const database::StoryGraph graph = run(graphs.createGraph(
            {.workId = story::test::kWork, .kind = u"rhythm_tree"_qs, .title = u"节奏"_qs}));
        // Stage and beat both name the same chapter, so the lookup has to choose between them. The
        // beat, the rhythm_minor node, is the one expected.
        story::StoryGraphNodeDraft stage{
            .graphId = graph.id, .nodeType = u"rhythm_major"_qs, .title = u"卷一"_qs};
        stage.payload["chapterId"] = json::toUtf8(space.chapterId);
        run(graphs.createGraphNode(std::move(stage)));
        story::StoryGraphNodeDraft beat{
            .graphId = graph.id, .nodeType = u"rhythm_minor"_qs, .title = u"雨夜"_qs};
        beat.payload["chapterId"] = json::toUtf8(space.chapterId);
        // Places the beat behind the stage, so a lookup that took the first node bound to the
        // chapter would return the wrong one.
        beat.order = 1;
        const database::StoryGraphNode node = run(graphs.createGraphNode(std::move(beat)));
        // Range and summary are written to the beat's block and not to the graph node, and the
        // anchor must pick them up from there. Creating the node has already given it this block,
        // which the dereference relies on.
        run(space.repository.blocks().updateBlockRecord(*node.blockId, *json::parse(range), std::nullopt,
                                                        u"夜里出城"_qs, std::nullopt));
        const std::optional<RhythmBeatAnchor> anchor =
            run(resolveRhythmBeatAnchor(space.repository, space.chapterId));
        QVERIFY(anchor.has_value());
        QCOMPARE(anchor->nodeId, node.id);
        QCOMPARE(anchor->graphId, graph.id);
        QCOMPARE(anchor->title, u"雨夜"_qs);
        QCOMPARE(anchor->chapterRangeLabel, label);
        QCOMPARE(anchor->summary, u"夜里出城"_qs);
    }

    void theSixthHashEmptiesTheMappersCache() {
        MapperSpace space;
        for (int i = 1; i <= 6; ++i) {
            // The chapter and both texts are the same in all six calls and the hash alone differs,
            // so the entries are kept by version.
            space.mapper.findChapterEvidence(space.chapterId, u"林舟"_qs, QString::number(i), u"林舟"_qs);
        }
        // After six versions just the newest entry is left. Code that uses the cache must be ready
        // to find an earlier version gone and work its evidence out again.
        QCOMPARE(space.mapper.evidenceCache().size(), 1);
        QVERIFY(space.mapper.evidenceCache().contains(u"6"_qs));
    }
};

QUILLORY_TEST_CLASS(AiSuggestionMapperTest)

}  // namespace quillory::ai::test

#include "ai_suggestion_mapper_test.moc"
