/*
 * Checks how adopting a chapter's suggestions decides between applying, holding back, rejecting
 * and failing. prepare() builds one named situation and returns the suggestion ids; adoption()
 * adopts them and compares counters, suggestion statuses and the shapes of the recorded run items
 * with the table in adoption_data(). A situation name therefore has to match in both places, and
 * the order of the ids must match the expected lists. The other tests cover failure records, which
 * block an apply claims, adding outcomes, review classification and the failure of single writes.
 */
#include "test_registry.h"

#include "auto_adoption_fixture.h"

#include "features/ai/application/ai_suggestion_review_kind.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::adoptiontest;
using story::ChapterFactKind;

namespace {

// The suggestions of one situation, proposed in the order adopt() gets them.
QStringList prepare(AdoptionSpace& space, const QString& situation) {
    // Stores two versions of the chapter's facts, the older first. 林照 is the same in both, 雨夜
    // changes from 下雨 to 暴雨, and 路人 is new. That gives chapterFactsAdded=1 and
    // chapterFactsChanged=1 in every situation that calls this.
    const auto characterFacts = [&] {
        const story::ChapterFact lin = AdoptionSpace::fact(ChapterFactKind::Character, QStringLiteral("林照"),
                                                           QStringLiteral("推门"));
        space.factVersions({lin, AdoptionSpace::fact(ChapterFactKind::Event, QStringLiteral("雨夜"), QStringLiteral("下雨"))},
                           {lin, AdoptionSpace::fact(ChapterFactKind::Event, QStringLiteral("雨夜"), QStringLiteral("暴雨")),
                            AdoptionSpace::fact(ChapterFactKind::Character, QStringLiteral("路人"), QStringLiteral("路过"))});
    };
    if (situation == u"nothing") return {};
    if (situation == u"nothing, facts changed") {
        characterFacts();
        return {};
    }
    // Six creations followed by an update. The first five are applied, 己 is held by the chapter
    // quota, and the update after it still goes through, which shows that the quota limits new
    // characters and does not stop the run. 林照 is adopted beforehand and does not use up a place.
    if (situation == u"sixth new character") {
        const QString lin = space.adoptedCharacter(QStringLiteral("林照"));
        QStringList ids;
        for (const char* name : {"甲", "乙", "丙", "丁", "戊", "己"}) ids << space.newCharacter(QString::fromUtf8(name));
        ids << space.characterUpdate(lin, QStringLiteral("林照"), QStringLiteral("更果断"));
        return ids;
    }
    if (situation == u"held back and rejected") {
        characterFacts();
        const QString lin = space.adoptedCharacter(QStringLiteral("林照"));
        space.sql(QStringLiteral("UPDATE story_blocks SET source_ref_json = ? WHERE id = ?"),
                  database::sqlArgs(QStringLiteral("[\"chapter:") + space.chapterId + QStringLiteral("\"]"), lin));
        // Gives the stored character the summary 沉静, the same text the update below proposes, so
        // that the update is rejected as an unchanged fact. json_set replaces the tags and leaves
        // the rest of the payload as it was.
        space.sql(QStringLiteral("UPDATE story_blocks SET summary = '沉静', "
                                 "payload_json = json_set(payload_json, '$.tags', json_array('剑客')) WHERE id = ?"),
                  database::sqlArgs(lin));
        Json ambiguous = space.characterCreate(QStringLiteral("某人"));
        ambiguous["identityAmbiguous"] = true;
        // 路人 also appears in the chapter's newer facts, here with a minor role. The expected
        // result is chapter_only: the suggestion is rejected and no character block is made for
        // it.
        Json repeated = space.characterCreate(QStringLiteral("路人"), QStringLiteral("minor"));
        // The order matches the expected lists in the table: out of scope, ambiguous identity, the
        // world rule, a name that already exists, an unchanged update, a minor character, and an
        // update whose target does not exist.
        return {space.propose(parsed(R"({"mode":"block_update","blockKind":"event"})"), QStringLiteral("block"),
                              QStringLiteral("e")),
                space.propose(ambiguous, QStringLiteral("character")),
                space.block(QStringLiteral("world_rule"), QStringLiteral("灵气"), QStringLiteral("灵气不灭"), false),
                space.newCharacter(QStringLiteral("林照")),
                space.characterUpdate(lin, QStringLiteral("林照"), QStringLiteral("沉静")),
                space.propose(repeated, QStringLiteral("character")),
                space.characterUpdate(QStringLiteral("gone"), QStringLiteral("谁"), QStringLiteral("无"))};
    }
    // Both names end differently on purpose: "text" selects a written summary, anything else an
    // empty one. An author's text must be preserved, while an empty summary may be filled by the
    // run.
    if (situation == u"manual summary with text" || situation == u"manual summary empty") {
        const QString summary = situation.endsWith(u"text") ? QStringLiteral("作者写的") : QString();
        run(space.repository.updateChapterOutline(space.chapterId, summary, QStringLiteral("Chapter")));
        return {space.chapterSummary(QStringLiteral("AI 写的概要"))};
    }
    // The situations from here on share one bond graph and the characters 苏 and 白. Those above
    // return earlier and so run without them; a new situation that must not have a graph belongs
    // above this line.
    const QString graph = space.emptyGraph();
    const QString su = space.character(QStringLiteral("苏"));
    space.character(QStringLiteral("白"));
    if (situation == u"author-made lane changed" || situation == u"author-made lane repeated") {
        const QString lane = space.lane(su, graph);
        // Sets the lane to the state the review is going to propose. Repeating what the author
        // already has is applied, while a review that would change the author's lane is held back
        // as a conflict.
        if (situation.endsWith(u"repeated")) {
            run(space.bonds().updateBondCharacter(lane, QStringLiteral("师徒"), QStringLiteral("信任"),
                                                  QStringLiteral("重归于好")));
        }
        return {space.proposeReview(space.review(QStringLiteral("苏"), QStringLiteral("雨中"), QStringLiteral("和解")))};
    }
    if (situation == u"AI lane changed") {
        // The source "ai" is what separates this from the author-made lane. The same review that
        // conflicts there is applied here.
        run(space.bonds().addBondCharacterColumn(su, graph, story::test::kWork, QStringLiteral("ai")));
        return {space.proposeReview(space.review(QStringLiteral("苏"), QStringLiteral("雨中"), QStringLiteral("和解")))};
    }
    if (situation == u"missing event") {
        run(space.bonds().addBondCharacterColumn(su, graph, story::test::kWork, QStringLiteral("ai")));
        Json given = space.review(QStringLiteral("苏"), QStringLiteral("雨中"), QStringLiteral("和解"));
        // The lane is an AI lane, on which this review would otherwise be applied. The event node
        // that cannot be found is thus the one reason for the conflict.
        given["bondEventNodeId"] = "nowhere";
        return {space.proposeReview(given)};
    }
    if (situation == u"two bond graphs") {
        const auto [lane, event] = space.reviewedLane(graph);
        // The second graph is added after the lane and event exist. Even with both ids given in
        // the review, two bond graphs are enough to hold it back.
        space.graphOfKind(QStringLiteral("bond"), QStringLiteral("另一张"));
        return {space.proposeReview(space.eventReview(lane, event, QStringLiteral("再度和解")))};
    }
    if (situation == u"lane created") {
        // 白 is a character without a lane, so the apply has to create one. Its run item carries
        // laneCreated and an empty before part.
        return {space.proposeReview(space.review(QStringLiteral("白"), QStringLiteral("檐下"), QStringLiteral("相识")))};
    }
    if (situation == u"factions") {
        space.graphOfKind(QStringLiteral("world"), QStringLiteral("世界观"));
        // The first faction is proposed with false as its last argument and ends as a conflict.
        // The two entries after it are applied, so one held entry does not block the others.
        return {space.worldEntry("faction_create", QStringLiteral("旧门"), false),
                space.worldEntry("faction_create", QStringLiteral("青云门")),
                space.worldEntry("power_stage_create", QStringLiteral("筑基"))};
    }
    if (situation == u"apply throws") {
        // The content is a single space. The suggestion can be proposed, but applying it throws,
        // which the adoption must turn into an apply_failed item.
        return {space.block(QStringLiteral("foreshadowing"), QStringLiteral("伏笔"), QStringLiteral(" "))};
    }
    // A misspelt situation name ends the test program here. Returning an empty list instead could
    // look like a situation with nothing to adopt.
    qFatal("unknown situation");
    return {};
}

}  // namespace

class AutoAdoptionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void adoption_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("counters");
        const QString p = QStringLiteral("proposed");
        const QString a = QStringLiteral("applied");
        const QString r = QStringLiteral("rejected");
        // An item shape reads as kind, action and target, then the keys of the after state, a bar
        // and the keys of the before state. A created block has nothing before the run, so its
        // text ends at the bar.
        const QString created = QStringLiteral("character create id id,kind,title,summary,payloadJson,sourceType,revision,created | ");
        const QString conflict = QStringLiteral("skip review_conflict");
        const QString lane = QStringLiteral("id,label,payloadJson,laneBlockPayloadJson,laneBlockSummary,laneBlockRevision");
        const QString event = QStringLiteral("eventNodeId,eventLabel,eventPayloadJson,eventBlockRevision,"
                                             "eventBlockPayloadJson,eventBlockSummary");
        // Ends without a bar, because the rows differ in what follows. An existing lane adds the
        // bar and its earlier keys; a created lane adds laneCreated and leaves the part behind the
        // bar empty.
        const QString relationship = QStringLiteral("relationship update id ") + lane + QStringLiteral(",created,") + event;
        QTest::newRow("nothing to adopt") << u"nothing"_qs << QStringList() << QStringList() << QString();
        QTest::newRow("nothing to adopt, facts changed")
            << u"nothing, facts changed"_qs << QStringList() << QStringList()
            << u"chapterFactsAdded=1 chapterFactsChanged=1"_qs;
        QTest::newRow("sixth new character held, update applied")
            << u"sixth new character"_qs << QStringList{a, a, a, a, a, p, a}
            << QStringList{created, created, created, created, created, u"skip chapter_quota"_qs,
                           u"character update id id,kind,title,summary,payloadJson,sourceType,revision,created | "
                           u"id,kind,title,summary,payloadJson,sourceType,revision"_qs}
            << u"charactersCreated=5 charactersUpdated=1 quotaSkipped=1"_qs;
        // All seven count as skipped. The four review_conflict items make up needsReview=4, and
        // the two rejected ones need no further decision. The changed facts are counted although
        // nothing was applied.
        QTest::newRow("held back and rejected")
            << u"held back and rejected"_qs << QStringList{p, p, p, p, r, r, p}
            << QStringList{u"skip out_of_scope"_qs, conflict, conflict, conflict, u"skip unchanged_fact"_qs,
                           u"skip chapter_only"_qs, conflict}
            << u"chapterFactsAdded=1 chapterFactsChanged=1 unchangedGraphSkipped=1 identityConflicts=1 skipped=7 "
               u"needsReview=4"_qs;
        QTest::newRow("manual summary with text")
            << u"manual summary with text"_qs << QStringList{p} << QStringList{u"skip manual_summary_preserved"_qs}
            << u"skipped=1"_qs;
        // The summary is applied and recorded, but there is no counter for it, so the counter text
        // stays empty.
        QTest::newRow("manual summary empty")
            << u"manual summary empty"_qs << QStringList{a}
            << QStringList{u"chapter_summary update chapter summary,summarySource,summaryUpdatedAt,created | "
                           u"summary,summarySource,summaryUpdatedAt"_qs}
            << QString();
        QTest::newRow("author-made lane changed")
            << u"author-made lane changed"_qs << QStringList{p} << QStringList{conflict}
            << u"identityConflicts=1 skipped=1 needsReview=1"_qs;
        QTest::newRow("author-made lane repeated")
            << u"author-made lane repeated"_qs << QStringList{a} << QStringList{relationship + QStringLiteral(" | ") + lane}
            << u"relationshipsChanged=1"_qs;
        QTest::newRow("AI lane changed")
            << u"AI lane changed"_qs << QStringList{a} << QStringList{relationship + QStringLiteral(" | ") + lane}
            << u"relationshipsChanged=1"_qs;
        QTest::newRow("missing event node")
            << u"missing event"_qs << QStringList{p} << QStringList{conflict}
            << u"identityConflicts=1 skipped=1 needsReview=1"_qs;
        QTest::newRow("two bond graphs")
            << u"two bond graphs"_qs << QStringList{p} << QStringList{conflict}
            << u"identityConflicts=1 skipped=1 needsReview=1"_qs;
        QTest::newRow("lane created")
            << u"lane created"_qs << QStringList{a}
            << QStringList{relationship + QStringLiteral(",laneCreated | ")}
            << u"relationshipsChanged=1"_qs;
        QTest::newRow("factions and power stages")
            << u"factions"_qs << QStringList{p, a, a}
            << QStringList{conflict,
                           u"faction create id id,kind,title,summary,payloadJson,sourceType,revision,created | "_qs,
                           u"power create id id,kind,title,summary,payloadJson,sourceType,revision,created | "_qs}
            << u"skipped=1 needsReview=1 factionsWritten=1 powerStagesWritten=1"_qs;
        // A failure is counted in factsFailed alone, not in skipped or needsReview, although its
        // item has the skip form.
        QTest::newRow("apply throws")
            << u"apply throws"_qs << QStringList{p} << QStringList{u"skip apply_failed"_qs}
            << u"factsFailed=1"_qs;
    }
    void adoption() {
        QFETCH(QString, situation);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, items);
        QFETCH(QString, counters);
        AdoptionSpace space;
        const QStringList ids = prepare(space, situation);
        const AutoAdoptOutcome outcome = space.adopt(ids);
        // The text lists counters that are not zero, so an unexpected counter fails the comparison
        // just as a missing one does.
        QCOMPARE(countersOf(outcome), counters);
        QStringList stored;
        for (const QString& id : ids) stored << space.status(id);
        QCOMPARE(stored, statuses);
        QStringList shapes;
        // Compared in recorded order, one item for each suggestion. A suggestion that was passed
        // over without a record would shorten this list.
        for (const database::AiAnalysisRunItem& item : space.items()) shapes << itemShape(item, space.chapterId);
        QCOMPARE(shapes, items);
        QCOMPARE(outcome.failures.size(), size_t(outcome.factsFailed));
    }

    void failedApplyIsRecordedAndProposedAgain() {
        AdoptionSpace space;
        // The title has spaces around it and the content is blank. The label and the recorded
        // title below are expected without those spaces.
        const QString id = space.block(QStringLiteral("foreshadowing"), QStringLiteral(" 伏笔 "), QStringLiteral(" "));
        const AutoAdoptOutcome outcome = space.adopt({id});
        QCOMPARE(outcome.failures.size(), size_t(1));
        const AutoAdoptFailure& failure = outcome.failures.front();
        QCOMPARE(failure.label(), QStringLiteral("block_create · 伏笔"));
        QCOMPARE(failure.message, QStringLiteral("Foreshadowing cannot be created without content."));
        const database::AiAnalysisRunItem item = space.items().front();
        QCOMPARE(item.afterJson, QStringLiteral(R"({"error":"Foreshadowing cannot be created without content.",)"
                                                R"("reason":"apply_failed","title":"伏笔"})"));
        // The item keeps the suggestion's id, so the failure can be traced to it. The suggestion
        // stays proposed and can be adopted again.
        QCOMPARE(item.suggestionId, std::optional<QString>(id));
        QCOMPARE(space.status(id), QStringLiteral("proposed"));
    }

    // An older block of the author's with the same kind and title, even one
    // changed later, is never taken for the block the apply created.
    void createdBlockIsTheSuggestionsOwn() {
        AdoptionSpace space;
        const QString id = space.block(QStringLiteral("event"), QStringLiteral("雨夜"), QStringLiteral("下了一夜"));
        const QString authors = run(space.repository.blocks().createBlock(
                                        {.workId = story::test::kWork, .kind = u"event"_qs, .title = u"雨夜"_qs}))
                                    .id;
        // Moves the author's block far into the future. A search by kind and title that took the
        // latest change would now return this block instead of the created one. The source
        // reference checked below ties the right block to the suggestion.
        space.sql(QStringLiteral("UPDATE story_blocks SET updated_at = 9999999999999 WHERE id = ?"),
                  database::sqlArgs(authors));
        space.adopt({id});
        const database::AiAnalysisRunItem item = space.items().front();
        QVERIFY(item.targetId && *item.targetId != authors);
        QVERIFY(space.storedBlock(*item.targetId).sourceRefJson.contains(QStringLiteral("suggestion:") + id));
        QCOMPARE(WholeBookAnalysisRepository::decodeJson(item.afterJson).value("created", false), true);
    }

    void outcomesAdd() {
        AutoAdoptOutcome a;
        a.charactersCreated = 2;
        // The first failure has an empty title, so its label is the mode alone without the
        // separator. The second has one and gives "n · t".
        a.failures = {{u"m"_qs, u""_qs, u"x"_qs}};
        AutoAdoptOutcome b;
        b.charactersCreated = 1;
        b.foreshadowingsWritten = 3;
        b.failures = {{u"n"_qs, u"t"_qs, u"y"_qs}};
        // Counters are added (2+1=3) and failures are joined in order, those of a first. The last
        // check makes sure that the operator leaves its left operand unchanged.
        const AutoAdoptOutcome sum = a + b;
        QCOMPARE(countersOf(sum), u"charactersCreated=3 foreshadowingsWritten=3"_qs);
        QCOMPARE(sum.failures.size(), size_t(2));
        QCOMPARE(sum.failures[0].label(), u"m"_qs);
        QCOMPARE(sum.failures[1].label(), u"n · t"_qs);
        QCOMPARE(a.charactersCreated, 2);
    }

    void classification_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("kind");
        // Text that cannot be parsed and JSON that is not an object both fall back to adoptable.
        // The classification must not throw on them.
        QTest::newRow("not JSON") << u"{oops"_qs << int(AiSuggestionReviewKind::adoptable);
        QTest::newRow("a list") << u"[1]"_qs << int(AiSuggestionReviewKind::adoptable);
        // Mode and block kind count together: creating a foreshadowing is an orphan fact, while
        // updating one is adoptable.
        QTest::newRow("foreshadowing") << uR"({"mode":"block_create","blockKind":"foreshadowing"})"_qs
                                       << int(AiSuggestionReviewKind::orphanFact);
        QTest::newRow("foreshadowing update") << uR"({"mode":"block_update","blockKind":"foreshadowing"})"_qs
                                              << int(AiSuggestionReviewKind::adoptable);
        QTest::newRow("writing result") << uR"({"mode":"chapter_patch","text":"x"})"_qs
                                        << int(AiSuggestionReviewKind::orphanFact);
        QTest::newRow("book quality") << uR"({"mode":"book_quality"})"_qs << int(AiSuggestionReviewKind::readOnlyNote);
        QTest::newRow("review note") << uR"({"mode":"chapter_analysis_review_note"})"_qs
                                     << int(AiSuggestionReviewKind::readOnlyNote);
        QTest::newRow("character") << uR"({"mode":"character_block_create"})"_qs << int(AiSuggestionReviewKind::adoptable);
    }
    void classification() {
        QFETCH(QString, payload);
        QFETCH(int, kind);
        database::StorySuggestion suggestion;
        // Only the payload is set, so the result has to come from it and not from the suggestion's
        // kind or title.
        suggestion.payloadJson = payload;
        QCOMPARE(int(classifySuggestionForReview(suggestion)), kind);
    }

    // Each write of one apply failing in turn: nothing of the story changes,
    // no applied item stays, and the failure is recorded once.
    void everyFailedApplyWriteLeavesTheStoryAsBefore() {
        AdoptionSpace space;
        space.emptyGraph();
        space.character(QStringLiteral("白"));
        const QString id =
            space.proposeReview(space.review(QStringLiteral("白"), QStringLiteral("檐下"), QStringLiteral("相识")));
        // The run item table is included, so the write that records the applied item is failed as
        // well. An apply must not survive without its record.
        QStringList tables = story::test::kSuggestionStoryTables;
        tables << QStringLiteral("ai_analysis_run_items");
        space.installApplyFaults(id, tables);
        QStringList storyTables = story::test::kSuggestionStoryTables;
        // The suggestion's row is left out of the comparison, and its status is checked on its own
        // in the loop. Its table still takes part in the faults.
        storyTables.removeAll(QStringLiteral("story_suggestions"));
        const QStringList before = space.rows(storyTables);
        int k = 1;
        for (; k < 200; ++k) {
            // A new run for each round keeps the items of earlier rounds out of space.items(),
            // which must show exactly one skip. It is started before the fault is armed, so that
            // starting it is not part of what fails.
            space.runId = space.startRun();
            story::writefaults::failWrite(space, k);
            const AutoAdoptOutcome outcome = space.adopt({id});
            story::writefaults::failWrite(space, 0);
            // adopt() reports a failed write in the outcome and does not throw, so the loop stops
            // at the first round without a failure. The fault is already disarmed, and the checks
            // read the tables normally.
            if (outcome.factsFailed == 0) break;
            QCOMPARE(space.rows(storyTables), before);
            QCOMPARE(space.status(id), QStringLiteral("proposed"));
            QStringList shapes;
            for (const database::AiAnalysisRunItem& item : space.items()) shapes << itemShape(item, space.chapterId);
            QCOMPARE(shapes, QStringList{u"skip apply_failed"_qs});
        }
        // Stopping at k means k-1 writes were failed in turn, so at least five were covered.
        // Reaching 200 would mean that no round succeeded.
        QVERIFY2(k > 5 && k < 200, qPrintable(QString::number(k)));
        // The same suggestion, proposed once and failed in all earlier rounds, is applied in the
        // last one. A failed attempt leaves nothing behind that prevents a later one.
        QCOMPARE(space.status(id), QStringLiteral("applied"));
    }
};

QUILLORY_TEST_CLASS(AutoAdoptionTest)

#include "auto_adoption_test.moc"
