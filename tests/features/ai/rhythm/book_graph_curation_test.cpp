/*
 * Runs book facts through planning, proposing and unattended application against a story
 * repository, and checks what ends up stored. Facts saved per chapter become evolutions,
 * evolutions become a plan, the plan yields suggestions, and stable entries are then applied by
 * suggestion id. A plan carries the chapter hashes of its evidence, and a suggestion the block
 * revision it expects. A test of outdated data therefore keeps its old plan across a change, while
 * a test of a repeated proposal plans again.
 */
#include "test_registry.h"

#include "rhythm_space.h"

#include "features/ai/data/book_graph_curation.h"
#include "features/ai/domain/book_entity_evolution.h"
#include "features/ai/domain/book_graph_plan.h"

#include <QTest>

namespace quillory::ai::test {

using story::ChapterFactKind;

namespace {

// Serves both as the chapters' statement and as the summary the block is expected to get. It has
// to stay longer than the one-character summary 短 that blocks start with, since a statement that
// is not longer is not proposed.
const QString kStable = QStringLiteral("林枫已成为青云城的城主");

struct CurationSpace : RhythmSpace {
    CurationSpace() { chapters(3); }

    // The book's evolutions from the chapters' current snapshots.
    std::vector<BookEntityEvolution> evolutions() {
        // Computed from the database on each call, so the result reflects edits made up to that
        // moment. A test that needs the state before an edit has to keep the list it got.
        std::vector<story::ChapterFactSnapshot> snapshots;
        QHash<QString, QString> hashes;
        QHash<QString, int> numbers;
        for (const database::StoryChapter& row : run(repository.listChapters(kWork))) {
            hashes.insert(row.id, row.contentHash.value_or(QString()));
            numbers.insert(row.id, int(row.sortOrder + 1));
            // A chapter without a fresh snapshot contributes no facts, though its hash and number
            // are still in the maps.
            if (auto snapshot = run(repository.cards().getFreshChapterFactSnapshot(row.id))) {
                snapshots.push_back(*snapshot);
            }
        }
        return prepareBookEntityEvolutions(mergeBookFactCandidates(collectBookFactCandidates(snapshots, hashes)),
                                           numbers);
    }
    std::vector<BookGraphPlanEntry> plan() { return run(buildBookGraphCurationPlan(evolutions(), repository, kWork)); }
    // This name hides propose of the base struct, so a test that wants to store a draft of its own
    // has to write space.RhythmSpace::propose.
    QStringList propose(const std::vector<BookGraphPlanEntry>& entries) {
        return run(proposeBookGraphUpdates(entries, repository, kWork));
    }
    int autoApply(const std::vector<BookGraphPlanEntry>& entries, const QStringList& ids) {
        return run(autoApplyStableBookGraphUpdates(entries, repository, ids));
    }
    // The same statement about the entity in the first `count` chapters.
    void stateInChapters(const QString& entityId, int count, const QString& statement = kStable,
                         ChapterFactKind kind = ChapterFactKind::Character) {
        // The chapters share the local key f1, so the chapter alone keeps the entries distinct.
        // count may not exceed the three chapters created above.
        for (int i = 0; i < count; ++i) facts(chapterIds[i], {fact(u"f1"_qs, u"林枫"_qs, statement, entityId, kind)});
    }
    void bumpRevision(const QString& blockId) {
        run(repository.blocks().updateBlock(blockId, Json{{"bumped", true}}));
    }
};

// Returns the keys in the object's own order. The expected lists are not alphabetical, so they
// hold only as long as Json preserves the order in which fields were written.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

}  // namespace

class BookGraphCurationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The situation text is compared literally in the test body. Text that matches no branch there
    // runs as the plain accepted case, so a new situation needs a branch as well as a row.
    void planOutcomes_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reason");
        QTest::newRow("accepted-suggestion block") << u"accepted"_qs << u"updateExisting"_qs << u"existing_canonical_entity"_qs;
        QTest::newRow("author's block") << u"manual"_qs << u"review"_qs << u"author_owned_target"_qs;
        QTest::newRow("deleted block") << u"missing"_qs << u"review"_qs << u"stable_id_requires_target_resolution"_qs;
        QTest::newRow("block of another kind") << u"other kind"_qs << u"review"_qs << u"stable_id_requires_target_resolution"_qs;
        QTest::newRow("block of another work") << u"other work"_qs << u"review"_qs << u"stable_id_requires_target_resolution"_qs;
        QTest::newRow("edited after the analysis") << u"edited"_qs << u"review"_qs << u"stale_or_unverified_source"_qs;
        QTest::newRow("name-based key") << u"by name"_qs << u"review"_qs << u"stale_or_unverified_source"_qs;
        QTest::newRow("two entity ids") << u"two ids"_qs << u"review"_qs << u"stale_or_unverified_source"_qs;
        QTest::newRow("one entry without the id") << u"missing id"_qs << u"review"_qs << u"stale_or_unverified_source"_qs;
    }
    void planOutcomes() {
        QFETCH(QString, situation);
        QFETCH(QString, action);
        QFETCH(QString, reason);
        CurationSpace space;
        const QString owner = situation == u"manual" ? u"manual"_qs : u"accepted_suggestion"_qs;
        // A block is created in every situation; the cases of another work and of a missing block
        // then only replace the id that the facts will cite.
        QString target = space.block(situation == u"other kind" ? u"world_rule"_qs : u"character"_qs, u"林枫"_qs,
                                     u"城主"_qs, owner);
        if (situation == u"other work") {
            space.createWork(u"w2"_qs);
            story::StoryBlockDraft draft{.workId = u"w2"_qs, .kind = u"character"_qs, .title = u"林枫"_qs,
                                         .sourceType = u"accepted_suggestion"_qs};
            target = run(space.repository.blocks().createBlock(std::move(draft))).id;
        }
        if (situation == u"missing") target = u"gone"_qs;
        const auto id = [&](int chapter) -> std::optional<QString> {
            if (situation == u"by name" || (situation == u"missing id" && chapter == 1)) return std::nullopt;
            return situation == u"two ids" && chapter == 1 ? u"other"_qs : target;
        };
        for (int i = 0; i < 2; ++i) {
            space.facts(space.chapterIds[i], {RhythmSpace::fact(u"f1"_qs, u"林枫"_qs, kStable, id(i))});
        }
        std::vector<BookEntityEvolution> evolutions = space.evolutions();
        // Collection does not mix these: two ids, or an id and a bare name, make different keys
        // and so two evolutions. The mixed candidate is put together by hand so that planning
        // meets it.
        if (situation == u"two ids" || situation == u"missing id") {
            // One candidate under the first id holding both chapters' evidence, each as extracted.
            QCOMPARE(evolutions.size(), std::size_t(2));
            BookFactCandidate joined = evolutions[0].candidate;
            joined.identityKey = u"character:id:"_qs + target;
            for (const BookFactEvidence& entry : evolutions[1].candidate.evidence) joined.evidence.push_back(entry);
            evolutions = prepareBookEntityEvolutions({joined}, {{space.chapterIds[0], 1}, {space.chapterIds[1], 2}});
        }
        // The edit comes after the evolutions were computed. Done earlier, the chapter would have
        // no fresh snapshot and would drop out instead of being found stale.
        if (situation == u"edited") run(space.repository.saveChapterMarkdown(space.chapterIds[1], u"改过的正文"_qs));
        // Plans from the list prepared above. space.plan() would compute the evolutions again and
        // lose both the joined candidate and the outdated hash.
        const std::vector<BookGraphPlanEntry> plan =
            run(buildBookGraphCurationPlan(evolutions, space.repository, kWork));
        // Without this check an empty plan would skip the loop and pass.
        QVERIFY(!plan.empty());
        for (const BookGraphPlanEntry& entry : plan) {
            QCOMPARE(bookGraphPlanActionName(entry.action), action);
            QCOMPARE(entry.reason, reason);
        }
    }

    // The kinds that are not proposed still get the updateExisting action, so the restriction lies
    // in proposing, not in planning.
    void onlyCharactersAndWorldRulesAreProposed_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("blockKind");
        QTest::addColumn<int>("proposed");
        QTest::newRow("character") << int(ChapterFactKind::Character) << u"character"_qs << 1;
        QTest::newRow("world rule") << int(ChapterFactKind::WorldRule) << u"world_rule"_qs << 1;
        QTest::newRow("faction") << int(ChapterFactKind::Faction) << u"faction"_qs << 0;
        QTest::newRow("power stage") << int(ChapterFactKind::PowerStage) << u"power_stage"_qs << 0;
        QTest::newRow("world entry") << int(ChapterFactKind::WorldEntry) << u"world_entry"_qs << 0;
        QTest::newRow("relationship") << int(ChapterFactKind::Relationship) << u"relationship"_qs << 0;
    }
    void onlyCharactersAndWorldRulesAreProposed() {
        QFETCH(int, kind);
        QFETCH(QString, blockKind);
        QFETCH(int, proposed);
        CurationSpace space;
        const QString target = space.block(blockKind, u"林枫"_qs, u"短"_qs);
        space.stateInChapters(target, 1, kStable, ChapterFactKind(kind));
        const std::vector<BookGraphPlanEntry> plan = space.plan();
        QCOMPARE(plan.front().action, BookGraphPlanAction::updateExisting);
        QCOMPARE(int(space.propose(plan).size()), proposed);
    }

    void theProposalCarriesItsKeyEvidenceAndPayloadOrder() {
        CurationSpace space;
        const QString target = space.block(u"world_rule"_qs, u"禁飞"_qs, u"短"_qs);
        space.stateInChapters(target, 2, kStable, ChapterFactKind::WorldRule);
        const std::vector<BookGraphPlanEntry> plan = space.plan();
        const QStringList ids = space.propose(plan);
        QCOMPARE(ids.size(), 1);
        const database::StorySuggestion stored = space.suggestion(ids[0]);
        QCOMPARE(stored.kind, u"ai_analyzeChapter"_qs);
        QCOMPARE(stored.targetType, u"block"_qs);
        QCOMPARE(stored.targetId, std::optional(target));
        // Two chapters support the statement, and the suggestion is tied to the later one, with
        // that chapter's id and current hash.
        QCOMPARE(stored.chapterId, std::optional(space.chapterIds[1]));
        QCOMPARE(stored.contextHash, std::optional(space.chapterHash(space.chapterIds[1])));
        QCOMPARE(stored.status, u"proposed"_qs);
        const Json payload = *json::parse(stored.payloadJson);
        QCOMPARE(keysOf(payload), (QStringList{u"mode"_qs, u"blockKind"_qs, u"expectedTargetRevision"_qs, u"summary"_qs,
                                               u"analysisImportance"_qs, u"evidence"_qs, u"bookCurationEvidence"_qs}));
        QVERIFY(payload.at("mode") == Json("block_update"));
        QCOMPARE(keysOf(payload.at("bookCurationEvidence").at(0)),
                 (QStringList{u"chapterId"_qs, u"sourceHash"_qs, u"factLocalKey"_qs, u"statement"_qs, u"entityId"_qs}));
        const Json prompt = *json::parse(stored.promptJson);
        QCOMPARE(keysOf(prompt), (QStringList{u"bookCurationKey"_qs, u"subType"_qs}));
        const QString key = json::toQString(prompt.at("bookCurationKey").get<std::string>());
        // The key is the text of a JSON array that holds, among others, the target id, the block
        // revision and the new summary. The block has not been changed since it was created, and
        // its revision is 1.
        QVERIFY(key.startsWith(QStringLiteral("[\"book005a:v2\",\"") + target + QStringLiteral("\",1,\"") + kStable + u'"'));
        QCOMPARE(key, bookGraphProposalKey(plan.front().evolution.candidate.evidence, kStable, target, 1));
        // The shape test passes here although two chapters are too few for unattended application.
        // It looks at the form of the stored JSON; whether an entry is stable is decided
        // separately, by mayAutoApplyBookGraphEntry.
        QVERIFY(isBookGraphAutoApplySuggestion(stored.payloadJson, stored.promptJson));
    }

    void summariesThatAreNotLongerAreNotProposed_data() {
        QTest::addColumn<QString>("current");
        QTest::newRow("longer summary") << kStable + u"，并且娶了苏家小姐"_qs;
        // Lengths are compared without outer blanks, and equal is not longer, so an update that
        // would only strip spaces is not proposed.
        QTest::newRow("equal after trimming") << u"  "_qs + kStable + u" "_qs;
    }
    void summariesThatAreNotLongerAreNotProposed() {
        QFETCH(QString, current);
        CurationSpace space;
        const QString target = space.block(u"character"_qs, u"林枫"_qs, current);
        space.stateInChapters(target, 1);
        QVERIFY(space.propose(space.plan()).isEmpty());
    }

    void aPendingSuggestionForTheTargetBlocks() {
        CurationSpace space;
        const QString target = space.block(u"character"_qs, u"林枫"_qs, u"短"_qs);
        space.stateInChapters(target, 1);
        // Its kind and target type both differ from those of a curation suggestion, yet it blocks
        // the proposal, so what counts is that something pending points at the same target id.
        space.RhythmSpace::propose(story::StorySuggestionDraft{.workId = kWork, .kind = u"character_extract"_qs,
                                                               .targetType = u"character"_qs, .targetId = target});
        QVERIFY(space.propose(space.plan()).isEmpty());
    }

    void theSameKeyIsProposedOnceWhateverBecameOfIt() {
        CurationSpace space;
        const QString target = space.block(u"character"_qs, u"林枫"_qs, u"短"_qs);
        space.stateInChapters(target, 1);
        const QStringList first = space.propose(space.plan());
        QCOMPARE(first.size(), 1);
        // Rejection does not free the key. The next plan is computed afresh, but the same
        // evidence, summary, target and revision lead to the same key.
        run(space.suggestions().rejectSuggestion(first[0]));
        QVERIFY(space.propose(space.plan()).isEmpty());
        // A new revision of the block makes a new key.
        space.bumpRevision(target);
        QCOMPARE(space.propose(space.plan()).size(), 1);
    }

    // Unattended application needs both enough chapters and agreement: three chapters with one
    // statement pass, two do not, and three with two different statements do not either. All rows
    // still give one proposal, so stability affects applying and not proposing.
    void onlyStableEntriesAreAppliedUnattended_data() {
        QTest::addColumn<int>("chapters");
        QTest::addColumn<bool>("varied");
        QTest::addColumn<int>("applied");
        QTest::newRow("three chapters, one statement") << 3 << false << 1;
        QTest::newRow("two chapters") << 2 << false << 0;
        QTest::newRow("two distinct statements") << 3 << true << 0;
    }
    void onlyStableEntriesAreAppliedUnattended() {
        QFETCH(int, chapters);
        QFETCH(bool, varied);
        QFETCH(int, applied);
        CurationSpace space;
        const QString target = space.block(u"character"_qs, u"林枫"_qs, u"短"_qs);
        space.stateInChapters(target, chapters);
        // Has to follow stateInChapters, which writes the common statement to the second chapter
        // as well; in the other order the variation would not be the last thing saved.
        if (varied) space.facts(space.chapterIds[1], {RhythmSpace::fact(u"f1"_qs, u"林枫"_qs, u"林枫离开青云城"_qs, target)});
        const std::vector<BookGraphPlanEntry> plan = space.plan();
        const QStringList ids = space.propose(plan);
        QCOMPARE(ids.size(), 1);
        QCOMPARE(space.autoApply(plan, ids), applied);
        QCOMPARE(space.status(ids[0]), applied == 1 ? u"applied"_qs : u"proposed"_qs);
    }

    void aStableUpdateIsAppliedByTheEngine() {
        CurationSpace space;
        const QString target = space.block(u"character"_qs, u"林枫"_qs, u"短"_qs);
        space.stateInChapters(target, 3);
        const std::vector<BookGraphPlanEntry> plan = space.plan();
        QVERIFY(mayAutoApplyBookGraphEntry(plan.front()));
        const QStringList ids = space.propose(plan);
        QCOMPARE(space.autoApply(plan, ids), 1);
        // Read back from storage, since the returned count alone would not show that the block was
        // written. The source type is still one that planning accepts for updates; manual would
        // send the next plan to review.
        const database::StoryBlock block = space.storedBlock(target);
        QCOMPARE(block.summary, kStable);
        QCOMPARE(block.sourceType, u"accepted_suggestion"_qs);
        QCOMPARE(space.status(ids[0]), u"applied"_qs);
    }

    void aFailedUnattendedApplicationStaysProposed_data() {
        QTest::addColumn<bool>("editChapter");
        QTest::newRow("chapter edited after planning") << true;
        QTest::newRow("block changed after proposing") << false;
    }
    void aFailedUnattendedApplicationStaysProposed() {
        QFETCH(bool, editChapter);
        CurationSpace space;
        const QString target = space.block(u"character"_qs, u"林枫"_qs, u"短"_qs);
        space.stateInChapters(target, 3);
        const std::vector<BookGraphPlanEntry> plan = space.plan();
        const QStringList ids = space.propose(plan);
        // Plan and suggestion exist before the change. An edited chapter no longer has the hash
        // recorded in the evidence, and a bumped block no longer has the revision the suggestion
        // expects.
        if (editChapter) {
            run(space.repository.saveChapterMarkdown(space.chapterIds[2], u"改过的正文"_qs));
        } else {
            space.bumpRevision(target);
        }
        // The refusal shows as a count of 0, not as an exception, and leaves both the suggestion's
        // status and the block's summary as they were.
        QCOMPARE(space.autoApply(plan, ids), 0);
        QCOMPARE(space.status(ids[0]), u"proposed"_qs);
        QCOMPARE(space.storedBlock(target).summary, u"短"_qs);
    }

    void anUnknownSuggestionIdFails() {
        CurationSpace space;
        const QString target = space.block(u"character"_qs, u"林枫"_qs, u"短"_qs);
        space.stateInChapters(target, 3);
        // An id that does not exist is an error, unlike an outdated suggestion, which is just not
        // counted. The plan is of the stable kind, so the unknown id is what makes the call fail.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, space.autoApply(space.plan(), {u"missing"_qs}));
    }

    void changesAreAnchoredToQuotedStatements() {
        BookFactCandidate candidate{.kind = ChapterFactKind::Character,
                                    .identityKey = u"character:id:e"_qs,
                                    .canonicalName = u"林枫"_qs,
                                    .importanceSignals = {u"core"_qs}};
        // Seven equal statements from seven chapters go in and six anchors come out, so anchors
        // are capped at six per change. The statement's outer spaces are ignored when it is looked
        // for inside the change.
        for (int i = 0; i < 7; ++i) {
            candidate.evidence.push_back({.chapterId = QStringLiteral("c%1").arg(i), .sourceHash = u"h"_qs,
                                          .factLocalKey = u"f"_qs, .statement = u" 林枫称王 "_qs});
        }
        // The blank third change is dropped, so four inputs give three results and linked[2]
        // belongs to the fourth input.
        const Json linked = linkBookSemanticChanges(
            {candidate}, {u" 林枫称王，天下归心 "_qs, u"林枫离开了"_qs, u"  "_qs, u"无名者称王"_qs});
        QCOMPARE(linked.size(), std::size_t(3));
        QVERIFY(linked[0].at("change") == Json("林枫称王，天下归心"));
        QCOMPARE(linked[0].at("verifiedAnchors").size(), std::size_t(6));
        QCOMPARE(keysOf(linked[0].at("verifiedAnchors")[0]),
                 (QStringList{u"identityKey"_qs, u"chapterId"_qs, u"sourceHash"_qs, u"factLocalKey"_qs}));
        QVERIFY(linked[0].at("reviewRequired") == Json(false));
        // A name without a quoted statement needs review.
        QVERIFY(linked[1].at("verifiedAnchors").empty());
        QVERIFY(linked[1].at("reviewRequired") == Json(true));
        // This change shares only 称王 with the statement. The statement has to occur as a whole to
        // serve as an anchor.
        QVERIFY(linked[2].at("reviewRequired") == Json(true));
    }

    void theShapeTestNeedsEveryPart_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("shaped");
        // The evidence element is an empty object and still passes: the array needs an entry, but
        // the entry's content is not examined.
        const QString payload = uR"({"expectedTargetRevision":2,"bookCurationEvidence":[{}]})"_qs;
        const QString prompt = uR"({"subType":"book_graph_update","bookCurationKey":"k"})"_qs;
        QTest::newRow("complete") << payload << prompt << true;
        QTest::newRow("prompt not JSON") << payload << u"{"_qs << false;
        QTest::newRow("other sub-type") << payload << uR"({"subType":"x","bookCurationKey":"k"})"_qs << false;
        QTest::newRow("key not text") << payload << uR"({"subType":"book_graph_update","bookCurationKey":1})"_qs << false;
        QTest::newRow("no evidence") << uR"({"expectedTargetRevision":2,"bookCurationEvidence":[]})"_qs << prompt << false;
        // 2.0 equals 2 in value but is a floating-point number to the JSON parser, and the
        // revision has to be an integer.
        QTest::newRow("fractional revision") << uR"({"expectedTargetRevision":2.0,"bookCurationEvidence":[{}]})"_qs
                                             << prompt << false;
    }
    void theShapeTestNeedsEveryPart() {
        QFETCH(QString, payload);
        QFETCH(QString, prompt);
        QFETCH(bool, shaped);
        QCOMPARE(isBookGraphAutoApplySuggestion(payload, prompt), shaped);
    }
};

QUILLORY_TEST_CLASS(BookGraphCurationTest)

}  // namespace quillory::ai::test

#include "book_graph_curation_test.moc"
