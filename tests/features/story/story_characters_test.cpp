/*
 * Exercises character storage from draft to block to profile, and ends with one check of world
 * graph edges. Some slots work in memory, decoding a payload with StoryCharacterProfile::fromBlock
 * or normalising tags. The others build their own StoryWorkspace and work, save
 * StoryCharacterDraft values and read them back by scope, id or name, so no rows pass from one
 * slot to another. Repository calls go through run, which hands back the result and lets a refusal
 * surface as an exception. Where the order of a list matters, the slot moves the workspace clock
 * on before each save.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "story_character_payloads.h"
#include "story_repository_fixture.h"

#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_graph_drafts.h"
#include "core/app_error.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// Builds a block in memory only, with the fixed ids "b" and "w". The payload is stored as plain
// text and not checked here, so callers can pass an array or wrongly typed JSON and see how
// decoding handles it.
database::StoryBlock blockWith(const QString& payload, const QString& title = QStringLiteral("A")) {
    database::StoryBlock block;
    block.id = QStringLiteral("b");
    block.workId = QStringLiteral("w");
    block.kind = QStringLiteral("character");
    block.title = title;
    block.payloadJson = payload;
    block.sourceType = QStringLiteral("manual");
    return block;
}

// fromBlock takes the block and its decoded payload separately. Both must come from the same
// string, or the profile would mix two payloads. Exceptions from decoding or from fromBlock pass
// straight through to the caller, which profileReadsThePayload relies on.
StoryCharacterProfile profileOf(const QString& payload) {
    const database::StoryBlock block = blockWith(payload);
    return StoryCharacterProfile::fromBlock(block, decodeStoredObject(payload));
}

// The mention count matters beyond being stored: it ranks characters within a tier, and any count
// above zero tested here blocks deletion. The default of 0 therefore leaves a character that can
// be deleted.
StoryCharacterDraft characterDraftOf(const QString& name, StoryCharacterRoleTier tier, qint64 mentions = 0) {
    return StoryCharacterDraft{.name = name, .roleTier = tier, .mentionCount = mentions};
}

}  // namespace

class StoryCharactersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void profileReadsThePayload() {
        const StoryCharacterProfile profile = profileOf(QString::fromUtf16(kLabelledPayload));
        QCOMPARE(profile.roleTier, StoryCharacterRoleTier::secondaryLead);
        QCOMPARE(profile.tags, (QStringList{QStringLiteral("smith"), QStringLiteral("river"),
                                            QStringLiteral("ABC"), QStringLiteral("a b")}));
        QCOMPARE(profile.mentionCount, qint64(2));
        QCOMPARE(profile.chapterMentionCounts.value(QStringLiteral("c1")), qint64(1));
        // value() returns 0 for an absent key as well as for a stored zero, so this holds whether
        // or not c2 has an entry.
        QCOMPARE(profile.chapterMentionCounts.value(QStringLiteral("c2")), qint64(0));
        // Aliases come out as strings, including the one that reads as a number.
        QCOMPARE(profile.aliases, (QStringList{QStringLiteral("x"), QStringLiteral("1")}));
        QVERIFY(!profile.promotedFromTemporary);
        // An array in place of an object is tolerated: the profile falls back to the supporting
        // tier. The payload on the next check is not tolerated and raises AppError.
        QCOMPARE(profileOf(QStringLiteral("[]")).roleTier, StoryCharacterRoleTier::supporting);
        QVERIFY_THROWS_EXCEPTION(AppError, profileOf(QString::fromUtf16(kStoryOfWrongType)));
    }

    void tagsAreNormalised() {
        QStringList many;
        for (int i = 0; i < 20; ++i) {
            many << QStringLiteral("tag%1").arg(i);
        }
        // Twenty distinct tags go in and twelve come out, so the list is capped at 12.
        QCOMPARE(normalizeStoryCharacterTags(many).size(), 12);
        // A tag is cut rather than dropped when it is too long: these 15 letters become the first
        // 12.
        QCOMPARE(normalizeStoryCharacterTags({QStringLiteral("abcdefghijklmno")}),
                 QStringList{QStringLiteral("abcdefghijkl")});
        // The blank tag disappears, and "go" counts as a duplicate of "Go". Duplicates are matched
        // without regard to case, and the spelling seen first is the one kept.
        QCOMPARE(
            normalizeStoryCharacterTags({QStringLiteral("  "), QStringLiteral("Go"), QStringLiteral("go")}),
            QStringList{QStringLiteral("Go")});
    }

    // Saves the same character twice. The first draft has no block id and creates a block; the
    // second is derived from that block and must update it instead of adding another.
    void saveWritesTheFixedPayloadAndUpdatesInPlace() {
        StoryWorkspace space;
        const QString workId = space.createWork();
        StoryCharacterDraft draft = characterDraftOf(QStringLiteral("Qinghe"), StoryCharacterRoleTier::lead);
        // The padding and the capital are part of the test: the gender has to end up in the form
        // that kSavedLeadPayload holds.
        draft.gender = QStringLiteral(" Female ");
        draft.tags = {QStringLiteral("river")};
        draft.summary = QStringLiteral("a lamp keeper");
        const database::StoryBlock created = run(space.repository.characters().saveCharacter(draft, workId));
        QCOMPARE(created.kind, QStringLiteral("character"));
        QCOMPARE(created.summary, QStringLiteral("a lamp keeper"));
        QCOMPARE(created.sourceRefJson, QStringLiteral("[]"));
        // Compared as text, not as parsed JSON, so key order, spacing and the set of written keys
        // all count. Adding a field to the stored payload changes this expectation.
        QCOMPARE(created.payloadJson, QString::fromUtf16(kSavedLeadPayload));

        // Goes the whole way round, from stored block to profile to draft. toDraft carries the
        // block id along, which ties the second save to the existing block.
        StoryCharacterDraft update =
            StoryCharacterProfile::fromBlock(created, decodeStoredObject(created.payloadJson)).toDraft();
        update.mentionCount = 7;
        update.chapterMentionCounts.insert(QStringLiteral("c1"), 7);
        const database::StoryBlock saved = run(space.repository.characters().saveCharacter(update, workId));
        QCOMPARE(saved.id, created.id);
        // One save raises the revision by exactly one, even though two fields changed.
        QCOMPARE(saved.revision, created.revision + 1);
        // Only the fragment with the counts is looked for here; the full payload was already
        // compared after the first save.
        QVERIFY(saved.payloadJson.contains(QString::fromUtf16(kUpdatedCounts)));
    }

    void scopesKeepTheirTiersInLibraryOrder() {
        StoryWorkspace space;
        const QString workId = space.createWork();
        // Side has the most mentions and still has to come last, which shows that the tier
        // outranks the mention count.
        for (const StoryCharacterDraft& draft :
             {characterDraftOf(QStringLiteral("Side"), StoryCharacterRoleTier::supporting, 5),
              characterDraftOf(QStringLiteral("Second"), StoryCharacterRoleTier::secondaryLead, 0),
              characterDraftOf(QStringLiteral("Lead"), StoryCharacterRoleTier::lead, 0)}) {
            // Gives each save its own time, so that no two characters tie on it.
            space.clock.now += 10;
            run(space.repository.characters().saveCharacter(draft, workId));
        }
        // Returns the names in the order the repository gave them. Nothing is sorted here, so the
        // comparisons below check order as well as membership.
        const auto namesIn = [&](StoryCharacterReferenceScope scope) {
            QStringList names;
            for (const StoryCharacterProfile& profile :
                 run(space.repository.characters().listCharacterProfilesForScope(scope, workId))) {
                names << profile.name;
            }
            return names;
        };
        QCOMPARE(namesIn(StoryCharacterReferenceScope::formal),
                 (QStringList{QStringLiteral("Lead"), QStringLiteral("Second"), QStringLiteral("Side")}));
        // The core scope stops after the secondary lead; the supporting character appears only in
        // the formal one.
        QCOMPARE(namesIn(StoryCharacterReferenceScope::core),
                 (QStringList{QStringLiteral("Lead"), QStringLiteral("Second")}));
    }

    void temporaryCharactersAreRefused() {
        StoryWorkspace space;
        const QString workId = space.createWork();
        // The temporary draft stands in the middle on purpose of order: A comes before the refusal
        // and C after it, so the final check covers both a draft already handled and one not yet
        // reached.
        std::vector<StoryCharacterDraft> drafts{
            characterDraftOf(QStringLiteral("A"), StoryCharacterRoleTier::supporting),
            characterDraftOf(QStringLiteral("B"), StoryCharacterRoleTier::temporary),
            characterDraftOf(QStringLiteral("C"), StoryCharacterRoleTier::lead)};
        try {
            run(space.repository.characters().batchSaveCharacters(std::move(drafts), workId));
            // Reached only when no exception was thrown. QFAIL returns from the slot, so the check
            // for an empty list is then not run. Exceptions other than StateError are not caught
            // and fail the slot too.
            QFAIL("a temporary character was saved");
        } catch (const StateError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Temporary characters are runtime-only and cannot be persisted."));
        }
        // All drafts or none: the one saved before the refusal is rolled back.
        QVERIFY(run(space.repository.characters().listCharacterProfiles(workId)).empty());
    }

    void profilesByIdsKeepTheAskedOrder() {
        StoryWorkspace space;
        const QString workId = space.createWork();
        const database::StoryBlock a =
            run(space.repository.characters().saveCharacter(characterDraftOf(QStringLiteral("A"), StoryCharacterRoleTier::lead), workId));
        const database::StoryBlock b = run(space.repository.characters().saveCharacter(
            characterDraftOf(QStringLiteral("B"), StoryCharacterRoleTier::supporting), workId));
        // Five ids go in and three profiles come out. The padded id is trimmed and found, the null
        // and unknown ids are skipped, and the repeated id yields A a second time. The result
        // follows the request, neither sorted nor made unique.
        const std::vector<StoryCharacterProfile> found = run(space.repository.characters().listCharacterProfilesByIds(
            {QStringLiteral("  ") + a.id + QStringLiteral(" "), QString(), b.id, a.id, QStringLiteral("unknown")}, workId));
        QStringList names;
        for (const StoryCharacterProfile& profile : found) names << profile.name;
        QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}));
        // A request with nothing but blank ids gives an empty list, not an error and not the whole
        // library.
        QVERIFY(run(space.repository.characters().listCharacterProfilesByIds({QStringLiteral(" "), QString()}, workId)).empty());
    }

    // Qt Test calls this slot first and then runs the slot of the same name without _data once per
    // row. The last two rows set one kind of mention at a time, to show that either alone is
    // enough to refuse.
    void deleteRefusesMentionedCharacters_data() {
        QTest::addColumn<qint64>("mentions");
        QTest::addColumn<bool>("withChapter");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("no mentions") << qint64(0) << false << true;
        QTest::newRow("one chapter entry") << qint64(0) << true << false;
        QTest::newRow("three mentions") << qint64(3) << false << false;
    }
    void deleteRefusesMentionedCharacters() {
        QFETCH(qint64, mentions);
        QFETCH(bool, withChapter);
        QFETCH(bool, deleted);
        StoryWorkspace space;
        const QString workId = space.createWork();
        StoryCharacterDraft draft = characterDraftOf(QStringLiteral("A"), StoryCharacterRoleTier::lead, mentions);
        // Adds a chapter entry while mentionCount stays as the row gave it, so the total and the
        // per-chapter counts can disagree.
        if (withChapter) draft.chapterMentionCounts.insert(QStringLiteral("c1"), 1);
        const database::StoryBlock block = run(space.repository.characters().saveCharacter(draft, workId));
        // Stays empty when the deletion goes through, so its emptiness doubles as the success flag
        // compared with the deleted column.
        QString failure;
        try {
            run(space.repository.characters().deleteCharacter(block.id));
        } catch (const StateError& error) {
            failure = error.message();
        }
        QCOMPARE(failure.isEmpty(), deleted);
        if (!deleted) QCOMPARE(failure, QStringLiteral("Character is still referenced by chapter mentions"));
        // Checks the stored state as well as the message: a refused character is still there and a
        // deleted one is gone.
        QCOMPARE(run(space.repository.characters().getCharacterProfile(block.id)).has_value(), !deleted);
        // Deleting an unknown id does nothing. The call stands outside the try block, so an
        // exception here would fail the row.
        run(space.repository.characters().deleteCharacter(QStringLiteral("unknown")));
    }

    void toDraftReplacesOnlyWhatIsGiven() {
        const StoryCharacterProfile profile = profileOf(QString::fromUtf16(kLabelledPayload));
        const StoryCharacterDraft kept = profile.toDraft();
        QCOMPARE(kept.mentionCount, profile.mentionCount);
        QCOMPARE(kept.sourceType, profile.sourceType);
        // Only the members named here override the profile; those left out keep its values. The
        // stage name changes while powerStageNodeId stays as it was, so a caller that wants both
        // changed must give both.
        const StoryCharacterDraft changed = profile.toDraft(
            {.mentionCount = 9, .powerStageName = QStringLiteral("Gold"), .sourceType = QStringLiteral("ai")});
        QCOMPARE(changed.mentionCount, qint64(9));
        QCOMPARE(changed.powerStageName, std::optional<QString>(QStringLiteral("Gold")));
        QCOMPARE(changed.powerStageNodeId, profile.powerStageNodeId);
        QCOMPARE(changed.chapterMentionCounts, profile.chapterMentionCounts);
        QCOMPARE(changed.sourceType, QStringLiteral("ai"));
        // The id survives the overrides, so saving the changed draft still addresses the same
        // character.
        QCOMPARE(changed.characterBlockId, std::optional<QString>(profile.characterBlockId));
    }

    void listsInLibraryOrderAndFindsByTrimmedName() {
        StoryWorkspace space;
        const QString workId = space.createWork();
        // The four drafts separate the sort keys. Lead comes first with no mentions because of its
        // tier, Many precedes the other supporting characters with 9 against 1, and Newer precedes
        // Older because they tie on mentions and it was saved later.
        for (const StoryCharacterDraft& draft :
             {characterDraftOf(QStringLiteral("Older"), StoryCharacterRoleTier::supporting, 1),
              characterDraftOf(QStringLiteral("Many"), StoryCharacterRoleTier::supporting, 9),
              characterDraftOf(QStringLiteral("Newer"), StoryCharacterRoleTier::supporting, 1),
              characterDraftOf(QStringLiteral("Lead"), StoryCharacterRoleTier::lead, 0)}) {
            // Without this step Older and Newer would share tier, mentions and time, and nothing
            // in the data would decide their order.
            space.clock.now += 10;
            run(space.repository.characters().saveCharacter(draft, workId));
        }
        const std::vector<StoryCharacterProfile> listed =
            run(space.repository.characters().listCharacterProfiles(workId));
        QStringList names;
        for (const StoryCharacterProfile& profile : listed) {
            names << profile.name;
        }
        QCOMPARE(names, (QStringList{QStringLiteral("Lead"), QStringLiteral("Many"), QStringLiteral("Newer"),
                                     QStringLiteral("Older")}));

        // The name asked for is trimmed before the lookup. The next two checks show its limits:
        // "many" does not match "Many", and the search does not reach into another work.
        const std::optional<database::StoryBlock> found =
            run(space.repository.characters().findCharacterByName(QStringLiteral("  Many "), workId));
        QVERIFY(found.has_value());
        QCOMPARE(found->title, QStringLiteral("Many"));
        QVERIFY(!run(space.repository.characters().findCharacterByName(QStringLiteral("many"), workId))
                     .has_value());
        QVERIFY(!run(space.repository.characters().findCharacterByName(QStringLiteral("Many"),
                                                                       QStringLiteral("other")))
                     .has_value());
    }

    void factionRegionReplacesEveryEdgeIntoTheFaction() {
        StoryWorkspace space;
        const QString workId = space.createWork();
        const database::StoryGraph graph = run(space.repository.graphs().createManualGraph(
            QStringLiteral("world"), QStringLiteral("World"), workId));
        // An edge into the faction whose type is not the one a region uses. It shows that setting
        // a region clears incoming edges whatever their type.
        StoryGraphEdgeDraft stray{.graphId = graph.id,
                                  .fromNodeId = QStringLiteral("x"),
                                  .toNodeId = QStringLiteral("faction"),
                                  .edgeType = QStringLiteral("ally")};
        run(space.repository.graphs().createGraphEdge(std::move(stray)));
        run(space.repository.graphs().setWorldFactionRegion(QStringLiteral("faction"), graph.id,
                                                            QStringLiteral("region")));
        std::vector<database::StoryGraphEdge> edges =
            run(space.repository.graphs().getGraphBundle(graph.id)).edges;
        // One edge is left, from the region and of type "contains": the ally edge was replaced,
        // not kept beside it.
        QCOMPARE(edges.size(), std::size_t{1});
        QCOMPARE(edges.front().edgeType, QStringLiteral("contains"));
        QCOMPARE(edges.front().fromNodeId, QStringLiteral("region"));

        // A region of blanks counts as none, so the old edge is removed and no new one is written.
        run(space.repository.graphs().setWorldFactionRegion(QStringLiteral("faction"), graph.id,
                                                            QStringLiteral("  ")));
        QVERIFY(run(space.repository.graphs().getGraphBundle(graph.id)).edges.empty());
    }
};

// Q_OBJECT in a .cpp file needs its moc output included after the class, hence the include that
// follows.
QUILLORY_TEST_CLASS(StoryCharactersTest)
#include "story_characters_test.moc"
