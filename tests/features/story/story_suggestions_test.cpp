/*
 * Follows story suggestions from draft to proposal, acceptance and application, and checks what
 * each step writes to the suggestion, its chapter, the work, the chapter card and the Markdown
 * file. A test usually writes a chapter, makes a draft bound to its text, proposes or accepts it,
 * and then applies it through applyError(), which gives empty text on success and the error
 * message otherwise. Tests of refusals take a snapshot directly before the apply and compare it
 * afterwards, so that nothing may have been written. Changes no call would make, such as an old
 * status or a missing hash, are put in by SQL.
 */
#include "test_registry.h"

#include "busy_worker.h"
#include "features/story/data/story_json_column.h"
#include "suggestion_fixture.h"

#include "data/database/database_error.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/domain/story_domain_errors.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using json::Json;

namespace {

// Both texts are compared with the whole message of the error, so a change of wording has to be
// made here as well.
const QString kStale = QStringLiteral("Suggestion source is stale and must be regenerated.");
const QString kNotAccepted = QStringLiteral("Suggestion must be accepted before apply");

// Gives an object with the mode alone. Tests add further keys after it, and their order shows in
// the stored JSON.
Json modePayload(const char* mode) {
    Json payload = Json::object();
    payload["mode"] = mode;
    return payload;
}

// A save of the chapter started after the apply, each logged when it ends.
QCoro::Task<void> applyBesideSave(SuggestionSpace& space, QString suggestionId, QString chapterId, QString text,
                                  QStringList& log) {
    // Started first and awaited only after the save and the apply have both been started, so the
    // two are under way together.
    QCoro::Task<database::SqlResult> busy = occupyWorker(*space.db);
    // Both lambdas are named objects that live until the end of this function: they capture by
    // reference, and their coroutines use those captures after every suspension.
    auto save = [&]() -> QCoro::Task<void> {
        co_await space.repository.saveChapterMarkdown(chapterId, text);
        log << QStringLiteral("saved");
    };
    auto apply = [&]() -> QCoro::Task<void> {
        // A StateError becomes a log line, since a refused apply is one of the expected results.
        // Other exceptions stay in the task and come out where it is awaited.
        try {
            co_await space.suggestions().applySuggestion(suggestionId);
            log << QStringLiteral("applied");
        } catch (const StateError& error) {
            log << error.message();
        }
    };
    // The save is started before the apply, and tasks run as soon as they are called, so the save
    // asks for the chapter first. The expected logs begin with "saved" for that reason.
    QCoro::Task<void> saving = save();
    QCoro::Task<void> applying = apply();
    co_await busy;
    // Each task is awaited, so neither is left running with references to this frame, and a failed
    // save reaches the test.
    co_await saving;
    co_await applying;
}

}  // namespace

// Every slot, and every row of a table, builds a SuggestionSpace of its own, so no row depends on
// what an earlier one stored.
class StorySuggestionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createdSuggestionIsProposedWhateverTheDraftSays() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        StorySuggestionDraft draft = space.analysisDraft(chapter, modePayload("rhythm_assessment"));
        // A status the draft must not be able to set: otherwise a suggestion could count as
        // applied without having been accepted.
        draft.status = QStringLiteral("applied");
        const database::StorySuggestion created = run(space.suggestions().createSuggestion(draft));
        QCOMPARE(created.status, QStringLiteral("proposed"));
        QCOMPARE(created.createdAt, created.updatedAt);
        // Stays empty in spite of the draft's "applied", so status and time agree.
        QCOMPARE(created.appliedAt, std::nullopt);
        // The suggestion keeps the hash of the text it was made from. Later accept and apply
        // compare this value with the chapter.
        QCOMPARE(created.contextHash, space.chapterHash(chapter));
        QCOMPARE(created.payloadJson, QStringLiteral("{\"mode\":\"rhythm_assessment\"}"));
        // A work without suggestions gives an empty list, and this one does not even exist.
        QVERIFY(run(space.suggestions().listStorySuggestions(QStringLiteral("other"))).empty());
    }

    // Stored without being read back, a proposal is the row a creation returns.
    void anAddedSuggestionIsTheRowACreationGives() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        StorySuggestionDraft draft = space.analysisDraft(chapter, modePayload("rhythm_assessment"));
        draft.status = QStringLiteral("applied");
        database::StorySuggestion created = run(space.suggestions().createSuggestion(draft));
        const QString added = run(space.suggestions().addSuggestion(draft));
        // The same draft used twice gives two rows; equal content is not taken as a duplicate.
        QVERIFY(added != created.id);
        const database::StorySuggestion stored = space.suggestion(added);
        QCOMPARE(stored.status, QStringLiteral("proposed"));
        // The id and the two times may differ between the rows. They are copied over so that the
        // comparison below covers all other fields, including any added to the row later.
        created.id = added;
        created.createdAt = stored.createdAt;
        created.updatedAt = stored.updatedAt;
        QCOMPARE(stored, created);
    }

    void listIsNewestFirstWithTiesById() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QString());
        const QString first = space.propose(space.analysisDraft(chapter, modePayload("book_quality")));
        // Makes `first` the older one. The clock then stands still, so `second` and `third` share
        // their time and have to be ordered by id.
        space.clock.now += 10;
        const QString second = space.propose(space.analysisDraft(chapter, modePayload("book_quality")));
        const QString third = space.propose(space.analysisDraft(chapter, modePayload("book_quality")));
        QStringList order;
        for (const database::StorySuggestion& row : run(space.suggestions().listStorySuggestions(kWork))) {
            order << row.id;
        }
        // Ties go by the text of the id, which need not be the order of creation: "id-10" sorts
        // before "id-9". Taking min and max keeps the test right whichever of the two comes first.
        QCOMPARE(order, (QStringList{std::min(second, third), std::max(second, third), first}));
    }

    void acceptWorksFromAnyStatusAndApplyRunsTheModeAgain_data() {
        QTest::addColumn<QString>("status");
        QTest::newRow("rejected") << QStringLiteral("rejected");
        QTest::newRow("applied") << QStringLiteral("applied");
    }
    void acceptWorksFromAnyStatusAndApplyRunsTheModeAgain() {
        QFETCH(QString, status);
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        Json payload = Json::object();
        payload["mode"] = "chapter_meta";
        payload["summary"] = "first";
        const QString id = space.accepted(space.analysisDraft(chapter, payload));
        // The first apply, which stores the summary "first" and leaves the suggestion as applied.
        QCOMPARE(space.applyError(id), QString());
        // Puts the suggestion into the status under test. In the "applied" row it already has it
        // from the apply above.
        space.sql(QStringLiteral("UPDATE story_suggestions SET status = ?"), database::sqlArgs(status));
        // Changes the summary so that a second run can be seen. The source must be 'ai', because a
        // summary that counts as the author's would make the next apply refuse.
        space.sql(QStringLiteral("UPDATE story_chapters SET summary = 'changed', summary_source = 'ai'"));
        run(space.suggestions().acceptSuggestion(id));
        QCOMPARE(space.suggestion(id).status, QStringLiteral("accepted"));
        QCOMPARE(space.applyError(id), QString());
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        // Back from "changed" to "first": the second apply ran the mode again and did not merely
        // set the status.
        QCOMPARE(space.chapter(chapter).summary, QStringLiteral("first"));
    }

    void applyOfASuggestionNotAcceptedChangesNothing_data() {
        QTest::addColumn<bool>("rejectFirst");
        QTest::newRow("proposed") << false;
        QTest::newRow("rejected") << true;
    }
    void applyOfASuggestionNotAcceptedChangesNothing() {
        QFETCH(bool, rejectFirst);
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        Json payload = modePayload("chapter_meta");
        payload["summary"] = "new";
        const QString id = space.propose(space.analysisDraft(chapter, payload));
        if (rejectFirst) run(space.suggestions().rejectSuggestion(id));
        // Taken after the rejection, so the snapshot includes that status and the comparison
        // covers the apply alone.
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), kNotAccepted);
        QCOMPARE(space.snapshot(), before);
    }

    // Without all three marks a suggestion is not chapter-sourced: the held
    // chapter lock does not stop it and a changed chapter is no reason to refuse.
    void suggestionsNotChapterSourcedTakeNoLockAndNoStalenessTest_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("contextHash");
        QTest::addColumn<bool>("withChapter");
        // Each row takes away one of the three marks and keeps the other two: here the hash is
        // blank, then the chapter is missing, then the kind is another one.
        QTest::newRow("blank hash") << QStringLiteral("ai_analyzeChapter") << QStringLiteral("  ") << true;
        // The hash is not that of the chapter's text, so a comparison with the chapter would end
        // in the stale error.
        QTest::newRow("no chapter") << QStringLiteral("ai_analyzeChapter") << QStringLiteral("deadbeef") << false;
        QTest::newRow("other kind") << QStringLiteral("ai_rhythm_consolidation") << QStringLiteral("deadbeef") << true;
    }
    void suggestionsNotChapterSourcedTakeNoLockAndNoStalenessTest() {
        QFETCH(QString, kind);
        QFETCH(QString, contextHash);
        QFETCH(bool, withChapter);
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        // The mode alone is enough for "book_rhythm" to be applied, which leaves lock and
        // staleness as the only things that could stop it.
        StorySuggestionDraft draft = space.analysisDraft(chapter, modePayload("book_rhythm"));
        draft.kind = kind;
        draft.sourceContentHash = contextHash;
        if (!withChapter) draft.chapterId = std::nullopt;
        const QString id = space.propose(draft);
        Latch latch;
        auto hold = [&](const ChapterSourceLockGuard&) -> QCoro::Task<void> { co_await latch.wait(); };
        // Runs at once up to the latch and then keeps the chapter's lock while suspended. An
        // accept or apply that wanted the lock would have to wait until the release below.
        QCoro::Task<void> holder = space.repository.withChapterSourceLock(chapter, hold);
        // A call stuck behind the lock gives false after the time limit and fails the test, where
        // run() would go on waiting.
        QVERIFY(finishesWithin(space.suggestions().acceptSuggestion(id)));
        QVERIFY(finishesWithin(space.suggestions().applySuggestion(id)));
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        // Released only after accept and apply have finished. The holder is then run to its end,
        // because it still refers to the latch and the lambda of this function.
        latch.release();
        QVERIFY(finishesWithin(std::move(holder)));
    }

    void chapterWithoutContentHashPassesTheStalenessTest() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        const QString id = space.propose(space.analysisDraft(chapter, modePayload("book_rhythm")));
        // Done after the proposal, so the suggestion has a hash and the chapter has none. With
        // nothing to compare against, accept and apply go ahead.
        space.sql(QStringLiteral("UPDATE story_chapters SET content_hash = NULL"));
        run(space.suggestions().acceptSuggestion(id));
        QCOMPARE(space.applyError(id), QString());
    }

    void changedChapterMakesAcceptAndApplyStaleUntilTheTextIsBack() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("analysed text"));
        // Two suggestions of the same text, because accepting and applying each make the staleness
        // test: one meets the changed chapter while proposed, the other when already accepted.
        const QString acceptLater = space.propose(space.analysisDraft(chapter, modePayload("book_rhythm")));
        const QString applyLater = space.accepted(space.analysisDraft(chapter, modePayload("book_rhythm")));
        run(space.repository.saveChapterMarkdown(chapter, QStringLiteral("other text")));
        QCOMPARE(stateErrorOf([&] { run(space.suggestions().acceptSuggestion(acceptLater)); }), kStale);
        // The refused accept leaves the status as it was, and so does the refused apply below, so
        // both can be tried again later.
        QCOMPARE(space.suggestion(acceptLater).status, QStringLiteral("proposed"));
        QCOMPARE(space.applyError(applyLater), kStale);
        QCOMPARE(space.suggestion(applyLater).status, QStringLiteral("accepted"));

        // The test compares the text's hash and not a revision or a time, so saving the old text
        // again makes both suggestions usable, although the chapter was saved twice in between.
        run(space.repository.saveChapterMarkdown(chapter, QStringLiteral("analysed text")));
        run(space.suggestions().acceptSuggestion(acceptLater));
        QCOMPARE(space.applyError(acceptLater), QString());
        QCOMPARE(space.applyError(applyLater), QString());
    }

    void repairResetsOnlyStuckAcceptedRowsOfTheWork() {
        SuggestionSpace space;
        space.createWork(QStringLiteral("other"));
        const QString chapter = space.chapterWithText(QString());
        // Makes an accepted suggestion of a given age: the clock goes back, the suggestion is
        // proposed and accepted, and the clock returns. With an age of 61'000 its acceptance lies
        // 61 seconds before the present.
        const auto acceptedAt = [&](qint64 ageMs, const QString& workId) {
            StorySuggestionDraft draft = space.analysisDraft(chapter, modePayload("book_rhythm"));
            draft.workId = workId;
            const qint64 now = space.clock.now;
            space.clock.now -= ageMs;
            const QString id = space.accepted(draft);
            space.clock.now = now;
            return id;
        };
        const QString stuck = acceptedAt(61'000, kWork);
        // Together with the 61-second row this sets the limit between 59 and 61 seconds; a younger
        // acceptance may still be on its way to being applied.
        const QString recent = acceptedAt(59'000, kWork);
        const QString applied = acceptedAt(61'000, kWork);
        // Old and still "accepted", but with a time of application, so it does not count as stuck.
        space.sql(QStringLiteral("UPDATE story_suggestions SET applied_at = 1 WHERE id = ?"), database::sqlArgs(applied));
        const QString elsewhere = acceptedAt(61'000, QStringLiteral("other"));

        // The result is the number of rows reset: one of four, as the others are too recent, have
        // been applied or belong to another work.
        QCOMPARE(run(space.suggestions().repairStuckAcceptedSuggestions(kWork)), 1);
        QCOMPARE(space.suggestion(stuck).status, QStringLiteral("proposed"));
        // The reset counts as a change of the suggestion and gets the present time, not the time
        // of the old acceptance.
        QCOMPARE(space.suggestion(stuck).updatedAt, space.clock.now);
        for (const QString& id : {recent, applied, elsewhere}) QCOMPARE(space.suggestion(id).status, QStringLiteral("accepted"));
    }

    void payloadPatchReplacesOneKeyAndKeepsTheRest() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QString());
        Json payload = modePayload("faction_create");
        payload["name"] = "old";
        payload["regionName"] = "north";
        const QString id = space.accepted(space.analysisDraft(chapter, payload));
        space.clock.now += 5;
        Json patch = Json::object();
        patch["regionName"] = "south";
        // A null in the patch is a value to store; it does not remove the key or get skipped.
        patch["influence"] = nullptr;
        const database::StorySuggestion patched = run(space.suggestions().updateSuggestionPayload(id, patch));
        // A replaced key keeps its place and a new one goes to the end: "regionName" stays third
        // with "south", and "influence" follows it.
        QCOMPARE(patched.payloadJson,
                 QStringLiteral("{\"mode\":\"faction_create\",\"name\":\"old\",\"regionName\":\"south\",\"influence\":null}"));
        // Changing the payload of an accepted suggestion does not send it back to "proposed".
        QCOMPARE(patched.status, QStringLiteral("accepted"));
        QCOMPARE(patched.updatedAt, space.clock.now);
    }

    // ---- dispatch

    void readOnlyModesAreAppliedAndOthersRefused_data() {
        // An empty error column means that the apply succeeds. The branch at the end of the test
        // depends on it.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("error");
        QTest::newRow("read-only") << QStringLiteral("rhythm_assessment") << QString();
        QTest::newRow("review note") << QStringLiteral("chapter_analysis_review_note") << QString();
        QTest::newRow("no mode") << QString() << QStringLiteral("Unsupported suggestion mode: null");
        // Accepting does not look at the mode, so the suggestion gets as far as "accepted" and is
        // refused only when applied.
        QTest::newRow("analysis") << QStringLiteral("analysis") << QStringLiteral("Unsupported suggestion mode: analysis");
        // Title candidates need a choice among them, so they go through
        // applyChapterTitleSuggestionCandidate() and the general apply refuses them.
        QTest::newRow("titles") << QStringLiteral("chapter_title_candidates")
                                << QStringLiteral("Unsupported suggestion mode: chapter_title_candidates");
    }
    void readOnlyModesAreAppliedAndOthersRefused() {
        QFETCH(QString, mode);
        QFETCH(QString, error);
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        Json payload = Json::object();
        // For an empty mode the key is left out altogether, and the error then names the mode as
        // "null".
        if (!mode.isEmpty()) payload["mode"] = json::toUtf8(mode);
        const QString id = space.accepted(space.analysisDraft(chapter, payload));
        const QStringList before = space.snapshot();
        // Separates the time of applying from that of accepting, so the two times checked below
        // can only come from the apply.
        space.clock.now += 7;
        QCOMPARE(space.applyError(id), error);
        const database::StorySuggestion after = space.suggestion(id);
        if (error.isEmpty()) {
            QCOMPARE(after.status, QStringLiteral("applied"));
            QCOMPARE(after.appliedAt, space.clock.now);
            QCOMPARE(after.updatedAt, space.clock.now);
        } else {
            // A refused suggestion stays accepted, and its updatedAt does not move either.
            QCOMPARE(space.snapshot(), before);
        }
    }

    // ---- chapter_patch

    void chapterPatchAppendsOrReplaces_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("applyMode");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("stored");
        const std::optional<QString> u = QStringLiteral("U");
        // The new text is set off as a paragraph of its own: "T" and "U" become "T", a blank line
        // and "U".
        QTest::newRow("append") << QStringLiteral("T") << QStringLiteral("append_markdown") << u << QStringLiteral("T\n\nU");
        QTest::newRow("append by default") << QStringLiteral("T") << QString() << u << QStringLiteral("T\n\nU");
        // An empty chapter gets the text alone, without the line breaks in front.
        QTest::newRow("append to empty") << QString() << QStringLiteral("append_markdown") << u << QStringLiteral("U");
        QTest::newRow("replace") << QStringLiteral("T") << QStringLiteral("replace_markdown") << u << QStringLiteral("U");
        // A missing text counts as an empty one: appending still adds the two line breaks, and
        // replacing, in the last row, empties the chapter.
        QTest::newRow("append without text") << QStringLiteral("T") << QString() << std::optional<QString>()
                                             << QStringLiteral("T\n\n");
        QTest::newRow("replace without text") << QStringLiteral("T") << QStringLiteral("replace_markdown")
                                              << std::optional<QString>() << QString();
    }
    void chapterPatchAppendsOrReplaces() {
        QFETCH(QString, current);
        QFETCH(QString, applyMode);
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, stored);
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(current);
        Json payload = Json::object();
        // An empty value leaves the key out, which is how the table reaches the default of
        // appending. The same holds for the text below.
        if (!applyMode.isEmpty()) payload["applyMode"] = json::toUtf8(applyMode);
        if (text) payload["text"] = json::toUtf8(*text);
        const QString id = space.accepted(space.patchDraft(chapter, payload));
        QCOMPARE(space.applyError(id), QString());
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        QCOMPARE(QString::fromUtf8(fileBytes(space.chapterFile(kWork, chapter))), stored);
        // The row must carry the hash of the file's new content, or the next suggestion made from
        // that text would count as stale.
        QCOMPARE(space.chapter(chapter).contentHash, fnv::contentHash(stored));
        // The work has this one chapter, so its total must equal the chapter's count after the
        // patch.
        QCOMPARE(space.work(kWork).wordCount, space.chapter(chapter).wordCount);
    }

    // A kill between the file and the row left the row behind: the patch of the
    // file's text still applies, once the row agrees with the file.
    void chapterPatchOnARowBehindItsFileApplies() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("T"));
        // Writes the file without the repository, so the row keeps the hash of "T" while the file
        // says "T later".
        putFile(space.chapterFile(kWork, chapter), QByteArray("T later"));
        Json payload = Json::object();
        payload["text"] = "U";
        StorySuggestionDraft draft = space.patchDraft(chapter, payload);
        // The suggestion was made from the file's text. Compared with the hash still in the row it
        // would look stale; it applies because the file's content decides.
        draft.sourceContentHash = fnv::contentHash(u"T later");
        const QString id = space.accepted(draft);
        QCOMPARE(space.applyError(id), QString());
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        // The patch goes after the file's text. Building on the old "T" would have lost " later".
        QCOMPARE(QString::fromUtf8(fileBytes(space.chapterFile(kWork, chapter))), QStringLiteral("T later\n\nU"));
        QCOMPARE(space.chapter(chapter).contentHash, fnv::contentHash(u"T later\n\nU"));
    }

    void chapterPatchIsRefusedOverOtherText_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        QTest::newRow("stale") << QStringLiteral("stale") << kStale;
        // A patch needs a hash to show which text it was made for, so a missing one is refused. An
        // analysis suggestion with a blank hash skips the test instead.
        QTest::newRow("no context hash") << QStringLiteral("no hash") << kStale;
        QTest::newRow("paragraph json") << QStringLiteral("json")
                                        << QStringLiteral("Chapter text is not stored as Markdown; open and save it "
                                                          "in the editor first.");
        QTest::newRow("chapter of another work") << QStringLiteral("other work")
                                                 << QStringLiteral("Chapter suggestion missing chapter target");
    }
    void chapterPatchIsRefusedOverOtherText() {
        QFETCH(QString, change);
        QFETCH(QString, error);
        SuggestionSpace space;
        space.createWork(QStringLiteral("other"));
        // In the "other work" row the chapter is created under the second work, and the apply
        // treats it like a missing target.
        const QString chapter =
            space.chapterWithText(QStringLiteral("T"), change == QStringLiteral("other work") ? QStringLiteral("other") : kWork);
        Json payload = Json::object();
        payload["text"] = "U";
        StorySuggestionDraft draft = space.patchDraft(chapter, payload);
        if (change == QStringLiteral("stale")) draft.sourceContentHash = fnv::contentHash(u"an older text");
        if (change == QStringLiteral("no hash")) draft.sourceContentHash = std::nullopt;
        const QString id = space.accepted(draft);
        // Changed after the acceptance, so that only the apply meets the format. Appending
        // Markdown to paragraph JSON would damage the stored text.
        if (change == QStringLiteral("json")) {
            space.sql(QStringLiteral("UPDATE story_chapters SET content_format = 'paragraph_json'"));
        }
        // Taken after all preparations, including the SQL above, so it is the state the refused
        // apply must leave as it is.
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), error);
        QCOMPARE(space.snapshot(), before);
    }

    // The save waits for the apply's lock, or the apply for the save's;
    // neither waits for the other's transaction while holding the lock.
    void chapterPatchAndAnEditorSaveBothFinishInCallOrder_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("stored");
        // Saving the same text leaves the hash as it was, so the apply that follows still finds
        // its text and appends to it.
        QTest::newRow("unchanged save") << QStringLiteral("T") << QStringList{"saved", "applied"} << QStringLiteral("T\n\nU");
        // The save comes first and changes the hash, so the apply is refused and the author's text
        // stays without the patch.
        QTest::newRow("changing save") << QStringLiteral("edited")
                                       << QStringList{"saved", kStale} << QStringLiteral("edited");
    }
    void chapterPatchAndAnEditorSaveBothFinishInCallOrder() {
        QFETCH(QString, saved);
        QFETCH(QStringList, log);
        QFETCH(QString, stored);
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("T"));
        Json payload = Json::object();
        payload["text"] = "U";
        const QString id = space.accepted(space.patchDraft(chapter, payload));
        QStringList happened;
        // If save and apply waited for each other, this would give false after the time limit and
        // not hang the test run.
        QVERIFY(finishesWithin(applyBesideSave(space, id, chapter, saved, happened)));
        QCOMPARE(happened, log);
        // File and row are both checked, since either of the two writers could have updated one
        // without the other.
        QCOMPARE(QString::fromUtf8(fileBytes(space.chapterFile(kWork, chapter))), stored);
        QCOMPARE(space.chapter(chapter).contentHash, fnv::contentHash(stored));
    }

    // ---- chapter_meta and work_meta

    void chapterMetaStoresSummaryAndCard() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        // Of the open threads the blank one is dropped, an object gives its "description" or,
        // without one, its "text", and plain strings count as they are. The list ends after three,
        // so "the ship" and the entry behind it are left out.
        Json payload = Json::parse(R"({"mode":"chapter_meta","function":"  turn ","arcSignals":{"tension":2},
            "openThreads":["  ",{"description":"the letter"},{"text":"the key"},"the storm","the ship",
            {"description":"","text":"ignored"}]})");
        const QString id = space.accepted(space.analysisDraft(chapter, payload));
        space.clock.now += 3;
        QCOMPARE(space.applyError(id), QString());
        const database::StoryChapter row = space.chapter(chapter);
        // The payload has no summary. The chapter then gets an empty one, still marked as coming
        // from the AI and with the time of the apply.
        QCOMPARE(row.summary, QString());
        QCOMPARE(row.summarySource, QStringLiteral("ai"));
        QCOMPARE(row.summaryUpdatedAt, space.clock.now);
        const std::optional<database::StoryChapterCard> card = run(space.repository.cards().getChapterCard(chapter));
        QVERIFY(card);
        QCOMPARE(card->openThreadsJson, QStringLiteral("[\"the letter\",\"the key\",\"the storm\"]"));
        // Stored without the blanks around it: "  turn " becomes "turn".
        QCOMPARE(card->functionKind, QStringLiteral("turn"));
        QCOMPARE(card->signalsJson, QStringLiteral("{\"tension\":2}"));
        // The card carries the hash of the text it describes, which allows it to be compared with
        // the chapter later.
        QCOMPARE(card->contentHash, row.contentHash.value());
        QCOMPARE(space.work(kWork).updatedAt, space.clock.now);
    }

    void emptyDescriptionGivesNoThread() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        // An empty "description" still takes precedence over "text", so the entry gives no thread.
        // It stands alone here because in a longer list the limit of three could hide it.
        Json payload = Json::parse(R"({"mode":"chapter_meta","openThreads":[{"description":"","text":"t"}]})");
        QCOMPARE(space.applyError(space.accepted(space.analysisDraft(chapter, payload))), QString());
        QCOMPARE(run(space.repository.cards().getChapterCard(chapter))->openThreadsJson, QStringLiteral("[]"));
    }

    void summaryTheAuthorWroteNeedsTheAuthorsReview() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        // Stored without naming a source, so the summary counts as the author's, and that is what
        // makes the apply refuse.
        run(space.repository.updateChapterOutline(chapter, QStringLiteral("mine"), QStringLiteral("Chapter")));
        Json payload = modePayload("chapter_meta");
        payload["summary"] = "the AI's";
        const QString id = space.accepted(space.analysisDraft(chapter, payload));
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), QStringLiteral("Chapter summary was written by the author; review this suggestion."));
        QCOMPARE(space.snapshot(), before);
        // The second argument stands for the author's review and lets the suggestion replace the
        // summary. The refusal left the suggestion accepted, so the same id can be applied again.
        QCOMPARE(space.applyError(id, true), QString());
        QCOMPARE(space.chapter(chapter).summary, QStringLiteral("the AI's"));
    }

    void workMetaSetsSummaryAndFirstGenre_data() {
        QTest::addColumn<QString>("genres");
        QTest::addColumn<QString>("genre");
        QTest::newRow("empty list") << QStringLiteral("[]") << QStringLiteral("long_novel");
        // Genres given as a text and not as a list are ignored, like an empty list: the work keeps
        // "long_novel".
        QTest::newRow("text") << QStringLiteral("\"fantasy\"") << QStringLiteral("long_novel");
        // Only the first genre is used, without the blanks around it.
        QTest::newRow("blanks") << QStringLiteral("[\"  fantasy \",\"other\"]") << QStringLiteral("fantasy");
    }
    void workMetaSetsSummaryAndFirstGenre() {
        QFETCH(QString, genres);
        QFETCH(QString, genre);
        SuggestionSpace space;
        // Gives the work a genre to lose, so the rows in which it must stay differ from a genre
        // that was never set.
        space.sql(QStringLiteral("UPDATE story_works SET primary_genre = 'long_novel'"));
        const QString chapter = space.chapterWithText(QString());
        Json payload = modePayload("work_meta");
        payload["summary"] = "a book";
        payload["genres"] = Json::parse(genres.toStdString());
        StorySuggestionDraft draft = space.analysisDraft(chapter, payload, QStringLiteral("analysis"));
        QCOMPARE(space.applyError(space.accepted(draft)), QString());
        QCOMPARE(space.work(kWork).primaryGenre, genre);
        // The summary is set in every row, so an unusable list of genres does not stop the rest of
        // the suggestion.
        QCOMPARE(space.work(kWork).summary, QStringLiteral("a book"));
    }

    void idsOfAnotherWorkAreRefused_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("error");
        QTest::newRow("chapter_meta") << QStringLiteral("chapter_meta")
                                      << QStringLiteral("Chapter meta suggestion is missing a target chapter.");
        QTest::newRow("work_meta") << QStringLiteral("work_meta")
                                   << QStringLiteral("Work meta suggestion is missing a target work.");
    }
    void idsOfAnotherWorkAreRefused() {
        QFETCH(QString, mode);
        QFETCH(QString, error);
        SuggestionSpace space;
        space.createWork(QStringLiteral("other"));
        const QString foreign = space.chapterWithText(QStringLiteral("x"), QStringLiteral("other"));
        Json payload = Json::object();
        payload["mode"] = json::toUtf8(mode);
        StorySuggestionDraft draft = space.analysisDraft(foreign, payload);
        draft.kind = QStringLiteral("ai_summarizeChapter");
        // Each mode is given the kind of id it looks for, a work's or a chapter's. Both exist but
        // belong to the other work, so the refusal comes from ownership and not from a missing
        // row.
        draft.targetId = mode == QStringLiteral("work_meta") ? QStringLiteral("other") : foreign;
        const QString id = space.accepted(draft);
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), error);
        // Must hold for both works, as a wrong write would go to the one the ids belong to.
        QCOMPARE(space.snapshot(), before);
    }

    // ---- chapter titles

    void chosenTitleIsAppliedAgainAndWithoutAMatchingCandidate() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QStringLiteral("text"));
        // "noise" is no object and is passed over when a candidate is looked up, and " Storm " has
        // blanks to show that titles are compared trimmed.
        Json payload = Json::parse(R"({"mode":"chapter_title_candidates","originalTitle":"Chapter",
            "candidates":[{"title":"Rain","reason":"mood"},"noise",{"title":" Storm ","reason":"event"}]})");
        StorySuggestionDraft draft = space.analysisDraft(chapter, payload);
        draft.kind = QStringLiteral("ai_generateChapterTitle");
        draft.targetId = chapter;
        // Proposed and not accepted: choosing a title is the decision itself and needs no
        // acceptance before it.
        const QString id = space.propose(draft);

        database::StorySuggestion applied =
            run(space.suggestions().applyChapterTitleSuggestionCandidate(QStringLiteral(" 1 Rain "), id, QStringLiteral("Rain")));
        // The title to store and the candidate chosen are separate arguments, so a chapter number
        // can be put before "Rain". The blanks around the title are removed.
        QCOMPARE(space.chapter(chapter).title, QStringLiteral("1 Rain"));
        QCOMPARE(applied.status, QStringLiteral("applied"));
        space.clock.now += 9;
        // The suggestion is already applied by now; another candidate can still be chosen and
        // replaces the earlier choice in the payload.
        applied = run(space.suggestions().applyChapterTitleSuggestionCandidate(QStringLiteral("Storm"), id, QStringLiteral("Storm")));
        Json stored = decodeStoredObject(applied.payloadJson);
        QVERIFY(stored["selectedTitle"] == Json("Storm"));
        // Taken from the candidate whose title matches the third argument: "Storm" finds " Storm "
        // and its reason "event".
        QVERIFY(stored["selectedReason"] == Json("event"));
        QVERIFY(stored["appliedAt"] == Json(space.clock.now));
        QCOMPARE(applied.appliedAt, space.clock.now);
        QCOMPARE(space.chapter(chapter).title, QStringLiteral("Storm"));
        QCOMPARE(space.chapter(chapter).updatedAt, space.clock.now);

        applied = run(space.suggestions().applyChapterTitleSuggestionCandidate(QStringLiteral("Fog"), id, QStringLiteral("Fog")));
        // "Fog" is not among the candidates. The chapter is renamed all the same, and the reason
        // of the earlier choice is cleared.
        QVERIFY(decodeStoredObject(applied.payloadJson)["selectedReason"] == Json(""));
        QCOMPARE(space.chapter(chapter).title, QStringLiteral("Fog"));
    }

    void titleApplyRefusals() {
        SuggestionSpace space;
        const QString chapter = space.chapterWithText(QString());
        Json payload = modePayload("chapter_title_candidates");
        StorySuggestionDraft draft = space.analysisDraft(chapter, payload);
        const QString id = space.propose(draft);
        try {
            run(space.suggestions().applyChapterTitleSuggestionCandidate(QStringLiteral("  "), id, QStringLiteral("Rain")));
            QFAIL("an empty title was applied");
        } catch (const StoryArgumentError& error) {
            QCOMPARE(error.argumentName(), QStringLiteral("title"));
            // The error reports the chosen candidate, "Rain", and not the blank title that caused
            // it.
            QCOMPARE(error.invalidValue(), QStringLiteral("Rain"));
            QCOMPARE(error.message(), QStringLiteral("Title must not be empty."));
        }
        // A suggestion of another mode: a title must not be applied through it, even though it
        // belongs to the same chapter.
        const QString meta = space.propose(space.analysisDraft(chapter, modePayload("chapter_meta")));
        QCOMPARE(stateErrorOf([&] { run(space.suggestions().applyChapterTitleSuggestionCandidate("T", meta, "T")); }),
                 QStringLiteral("Suggestion is not a chapter title candidate patch."));
        // A chapter deleted meanwhile is not renamed.
        run(space.repository.deleteChapter(chapter));
        const QString orphan = space.propose(space.analysisDraft(space.chapterWithText(QString()), payload));
        // Made for a chapter that exists and then pointed at the deleted one. The target id is
        // cleared so that the chapter id is the one left to lead to a chapter.
        space.sql(QStringLiteral("UPDATE story_suggestions SET chapter_id = ?, target_id = NULL WHERE id = ?"),
                  database::sqlArgs(chapter, orphan));
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.suggestions().applyChapterTitleSuggestionCandidate("T", orphan, "T")));
        // The rename fails before the suggestion is marked, so it does not claim a title that no
        // chapter has.
        QCOMPARE(space.suggestion(orphan).status, QStringLiteral("proposed"));
    }
};

QUILLORY_TEST_CLASS(StorySuggestionsTest)

#include "story_suggestions_test.moc"
