/*
 * Tests the life of an open chapter's body: when it saves, what it reports, which snapshots it
 * keeps, and what happens if the chapter changes or the body goes away in the middle. Time moves
 * only when a test calls advance, so delays are checked to the millisecond, while loads and stores
 * are waited for through the event loop. Many tests use the store's onWrite hook to act inside a
 * running save. OtherWindowOnProfile adds a second set of repositories on the same files, for
 * saves that collide.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "features/editor/domain/chapter_markdown_codec.h"
#include "l10n/app_localizations.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterEditorContentState;
using chapter_page::HistorySnapshotOutcome;

namespace {

// A second window on the same profile: its own database connection, file
// store and chapter locks, as another process has.
struct OtherWindowOnProfile {
    // Opens the same database file and document root as the given space, but through objects of
    // its own, so the two windows share nothing but what is on disk. The "b-" and "bs-" prefixes
    // keep its new ids apart from the first window's. Several lambdas capture this, so the object
    // must stay where it was built.
    explicit OtherWindowOnProfile(EditorSpace& space)
        : db(std::make_shared<database::AppDatabase>(space.dir.filePath(database::AppDatabase::fileName()))),
          files(std::make_shared<story::ChapterDocumentFileStore>([root = space.root] { return root; })),
          story(std::make_shared<story::StoryRepository>(db, files, nullptr, space.time.clock,
                                                         [this] { return QStringLiteral("b-%1").arg(++ids); })) {
        story::StoryWorkspaceOptions options{.clock = &space.time.clock,
                                             .newId = [this] { return QStringLiteral("bs-%1").arg(++ids); }};
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, files,
                                                                      std::move(statistics), options);
        // Lets the clean-up that starts with the workspace finish, so it cannot run in the middle
        // of a test that counts snapshots.
        [[maybe_unused]] const bool pruned =
            QTest::qWaitFor([this] { return !workspace->startupPruneRunning(); }, 20000);
    }

    // One counter serves both id generators: the number grows across them, so no two ids share a
    // number.
    int ids = 0;
    std::shared_ptr<database::AppDatabase> db;
    std::shared_ptr<story::ChapterDocumentFileStore> files;
    std::shared_ptr<story::StoryRepository> story;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
};

// Swaps the text of the first block only. Deletion and insertion form one transaction, so the body
// sees a single edit and never an empty paragraph in between. The text handed in is returned
// unchanged.
QString replaceAllText(ChapterEditorContentState& state, const QString& text) {
    editor::Transaction edit;
    const editor::Node first = state.editorState()->document().nodeAt({0});
    edit.deleteText({0}, 0, first.textLength());
    edit.insertText({0}, 0, text);
    state.editorState()->apply(edit);
    return text;
}

}  // namespace

class ChapterEditorContentStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The allowed range runs from 300 to 2000 ms with both ends included: 100 is raised to 300,
    // 5000 is lowered to 2000, and 800 passes as it is.
    void autosaveDelayIsClamped_data() {
        QTest::addColumn<int>("configured");
        QTest::addColumn<int>("expected");
        QTest::newRow("100") << 100 << 300;
        QTest::newRow("300") << 300 << 300;
        QTest::newRow("800") << 800 << 800;
        QTest::newRow("2000") << 2000 << 2000;
        QTest::newRow("5000") << 5000 << 2000;
    }
    void autosaveDelayIsClamped() {
        QFETCH(int, configured);
        QFETCH(int, expected);
        QCOMPARE(ChapterEditorContentState::autosaveDebounce(configured).count(), expected);
    }

    // Each edit must restart the delay. The edits come 250 ms apart with a delay of 300 ms, so the
    // timer is always replaced before it runs out, and 2000 ms of steady typing cause no write.
    void typingSavesOnlyOncePaused() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.autosaveDelayMs = 300;
        QList<SaveReport> reports;
        auto state = space.open(config, &reports);
        QVERIFY(state->editorState());
        const int writesBefore = space.store->writes;
        for (int i = 0; i < 8; ++i) {
            type(*state, QStringLiteral("字"));
            space.time.advance(250);
        }
        QCOMPARE(space.store->writes, writesBefore);
        // The first edit of a clean body reports unsaved at once.
        QCOMPARE(reports, (QList<SaveReport>{{false, true, false}}));
        // The loop ended 250 ms after the last edit, so 50 ms more complete the 300 ms pause and
        // start the save.
        space.time.advance(50);
        // The timer only starts the save. settle then waits for the store itself to end.
        QVERIFY(EditorSpace::settle(*state));
        QCOMPARE(space.store->writes, writesBefore + 1);
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起字字字字字字字字"));
        // As the flags are used here, the first is set while a save runs, the second while there
        // is unsaved text, and the third after a failure. One save thus gives three reports:
        // edited, saving, clean.
        QCOMPARE(reports, (QList<SaveReport>{{false, true, false}, {true, true, false}, {false, false, false}}));
        QVERIFY(!state->isDirty());
    }

    void aDelayChangeReschedulesOnlyWhileIdle() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto state = space.open(space.config(id));
        type(*state, QStringLiteral("甲"));
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.autosaveDelayMs = 1500;
        state->updateConfig(config);
        // 800 ms is the delay the edit was first scheduled with. The body being dirty at this
        // point shows that the old timer was dropped; 800 + 700 reaches the new 1500 ms.
        space.time.advance(800);
        QVERIFY(state->isDirty());
        space.time.advance(700);
        QVERIFY(EditorSpace::settle(*state));
        QVERIFY(!state->isDirty());

        // While a save runs the new delay waits for the next edit.
        bool pendingDuringSave = true;
        space.store->onWrite = [&] {
            config.autosaveDelayMs = 300;
            state->updateConfig(config);
            pendingDuringSave = state->isAutosavePending();
        };
        type(*state, QStringLiteral("乙"));
        space.time.advance(1500);
        QVERIFY(EditorSpace::settle(*state));
        QVERIFY(!pendingDuringSave);
    }

    void autosaveOffSavesNothingUntilAFlush() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.autosaveEnabled = false;
        auto state = space.open(config);
        type(*state, QStringLiteral("甲"));
        // 200 seconds is well past both the autosave delay and the 120-second idle checkpoint, so
        // neither timer can have been armed.
        space.time.advance(200'000);
        QVERIFY(!state->isAutosavePending() && !state->isIdleCheckpointPending());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起"));
        run(state->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起甲"));
        QVERIFY(!state->isDirty());
    }

    // The first pass took its text before 乙 was typed, so that pass alone would store 起甲. The save
    // loop must notice the newer edit and go round again before the flush completes.
    void anEditDuringAStoreIsStoredBySecondPass() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        QList<SaveReport> reports;
        auto state = space.open(space.config(id), &reports);
        type(*state, QStringLiteral("甲"));
        space.store->onWrite = [&] { type(*state, QStringLiteral("乙")); };
        run(state->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起甲乙"));
        QCOMPARE(reports.last(), (SaveReport{false, false, false}));
        // One loop: one start, one clean report, after both passes.
        QCOMPARE(reports.count(SaveReport{true, true, false}), 1);
        QCOMPARE(reports.count(SaveReport{false, false, false}), 1);
    }

    void aFlushDuringAnAutosaveWaitsForIt() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto state = space.open(space.config(id));
        type(*state, QStringLiteral("甲"));
        // Holds the task outside the hook, so that the flush started there can be awaited after
        // the autosave has gone on.
        std::optional<QCoro::Task<void>> flush;
        space.store->onWrite = [&] {
            flush.emplace(state->flushPendingSave());
            // Typed after the flush was asked for and while the autosave is still storing. The
            // flush may complete only when this edit is stored too, and it must leave nothing
            // dirty or running.
            type(*state, QStringLiteral("乙"));
        };
        space.time.advance(800);
        QVERIFY(QTest::qWaitFor([&] { return flush.has_value(); }, 20000));
        run(std::move(*flush));
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起甲乙"));
        QVERIFY(!state->isDirty() && !state->isSaving());
    }

    void aFailingStoreReportsAndRetriesOnlyWithAutosave_data() {
        QTest::addColumn<bool>("autosave");
        QTest::newRow("autosave on") << true;
        QTest::newRow("autosave off") << false;
    }
    // A failure must reach the caller of the flush as an exception and the listeners as a report,
    // and the text must remain unsaved. Whether another attempt is scheduled depends on autosave
    // alone.
    void aFailingStoreReportsAndRetriesOnlyWithAutosave() {
        QFETCH(bool, autosave);
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.autosaveEnabled = autosave;
        QList<SaveReport> reports;
        auto state = space.open(config, &reports);
        type(*state, QStringLiteral("甲"));
        space.store->failWrites = true;
        QVERIFY_THROWS_EXCEPTION(StateError, run(state->flushPendingSave()));
        QCOMPARE(reports.last(), (SaveReport{false, true, true}));
        QVERIFY(state->isDirty());
        QCOMPARE(state->isAutosavePending(), autosave);
        space.store->failWrites = false;
        // An edit that adds no text. It must not bring the pending retry forward, as the next two
        // steps check.
        type(*state, QString());
        // The retry is due 2000 ms after the failure, not after the usual 800: at 1999 ms the file
        // still holds 起, and one more millisecond starts the save.
        space.time.advance(1999);
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起"));
        space.time.advance(1);
        QVERIFY(EditorSpace::settle(*state));
        // Without autosave the time that passed changes nothing, and the text is stored only when
        // a flush asks for it again.
        if (!autosave) {
            QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起"));
            run(state->flushPendingSave());
        }
        // Compared without trimming, so the file must match the encoder's output to the last line
        // break.
        QCOMPARE(space.stored(id), editor::encodeEditorDocumentToMarkdown(state->editorState()->document(),
                                                                          editor::EditorProfile::novel));
        QCOMPARE(reports.last(), (SaveReport{false, false, false}));
    }

    // The chapter is switched from inside the store, after the loop has reported its start. The
    // end of that loop no longer concerns what is on screen, so no "clean" report may follow for
    // the new chapter.
    void aLoopOvertakenByAChapterSwitchReportsNothing() {
        EditorSpace space;
        const QString first = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        const QString second = space.addChapter(QStringLiteral("二"), QStringLiteral("承"));
        QList<SaveReport> reports;
        auto state = space.open(space.config(first), &reports);
        type(*state, QStringLiteral("甲"));
        space.store->onWrite = [&] { state->updateConfig(space.config(second)); };
        // Starts the save without waiting for it; the test then waits for the second chapter to
        // appear.
        state->saveDocument();
        QVERIFY(QTest::qWaitFor([&] { return state->editorState() && state->chapter()->id == second; }, 20000));
        QCOMPARE(reports, (QList<SaveReport>{{false, true, false}, {true, true, false}}));
        QCOMPARE(state->chapter()->id, second);
        QVERIFY(!state->isDirty());
        // The overtaken loop still finishes its store of the first chapter.
        QVERIFY(QTest::qWaitFor([&] { return space.stored(first).trimmed() == QStringLiteral("起甲"); }, 20000));
        QCOMPARE(reports.size(), 2);
    }

    // This state is never attached, so it has no editor and nothing to save. The task must be
    // finished as soon as it is returned, not after a turn of the event loop.
    void flushWithoutAnEditorCompletesAtOnce() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        ChapterEditorContentState state(space.config(id), space.sessions, &space.surface,
                                        {.debounce = &space.time, .delays = &space.time, .clock = &space.time.clock});
        QCoro::Task<void> flush = state.flushPendingSave();
        QVERIFY(flush.isReady());
        run(std::move(flush));
        // The single write is the one that created the chapter. The flush added none.
        QCOMPARE(space.store->writes, 1);
    }

    void theDraftIsLiveEvenWhileAStoreHangs() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("第一章"), QString());
        auto state = space.open(space.config(id));
        type(*state, QStringLiteral("甲"));
        std::optional<QString> draft;
        // Reads the draft while the store is still busy. The variable is optional, so the
        // comparison also fails if the hook never runs.
        space.store->onWrite = [&] { draft = state->currentDraftMarkdown(); };
        run(state->flushPendingSave());
        // The draft carries the chapter's title as a heading above the text, although only 甲 was
        // typed.
        QCOMPARE(draft, std::optional<QString>(QStringLiteral("# 第一章\n\n甲\n")));
    }

    // The chapter has an empty text but an older snapshot. The body shows the snapshot and starts
    // out dirty, because the chapter's own file does not hold that text yet.
    void aChapterWithoutMainTextOpensFromItsSnapshot() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QString());
        run(space.workspace->saveChapterSnapshot(id, QStringLiteral("旧文")));
        QList<SaveReport> reports;
        auto state = space.open(space.config(id), &reports);
        QVERIFY(state->isDirty());
        // Advancing by zero fires what is already due, so the recovered text is saved without an
        // edit and without a delay.
        space.time.advance(0);
        QVERIFY(EditorSpace::settle(*state));
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("旧文"));
        QVERIFY(!state->isDirty());
    }

    void aMissingChapterFailsToLoad() {
        EditorSpace space;
        ChapterEditorContentState state(space.config(QStringLiteral("nope")), space.sessions, &space.surface,
                                        {.debounce = &space.time, .delays = &space.time, .clock = &space.time.clock});
        // Connected before attach, so the failure cannot be reported before anyone listens.
        QSignalSpy failed(&state, &ChapterEditorContentState::loadFailed);
        state.attach();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Chapter not found: nope"));
        QVERIFY(!state.editorState());
    }

    // Goes through each way a body could write: typing, timers, a flush, recording the position, a
    // restore and a forced snapshot. None may leave a mark on the file, the preferences, the
    // snapshots or the reports.
    void aReadOnlyBodyNeverSavesOrRecords() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.readOnly = true;
        QList<SaveReport> reports;
        auto state = space.open(config, &reports);
        const int writes = space.store->writes;
        type(*state, QStringLiteral("甲"));
        space.time.advance(200'000);
        run(state->flushPendingSave());
        run(state->persistWritingPosition(true));
        run(state->restoreSnapshotMarkdown(QStringLiteral("别的")));
        // Forcing a snapshot does not override read-only, so the answer is Declined and not
        // Failed.
        QCOMPARE(run(state->saveHistorySnapshotIfNeeded(true, QStringLiteral("x"))), HistorySnapshotOutcome::Declined);
        QVERIFY(!state->isDirty());
        QVERIFY(reports.isEmpty());
        QCOMPARE(space.store->writes, writes);
        QVERIFY(!space.preferences->readString(chapter_page::WritingSessionStore::storageKey(QStringLiteral("w"))));
        QVERIFY(run(space.workspace->listChapterSnapshots(id)).empty());
    }

    void idleCheckpointFollowsThePolicy() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto state = space.open(space.config(id));
        type(*state, QStringLiteral(" 甲"));
        // The first 800 ms trigger the autosave. With the 119,199 ms that follow, 119,999 ms have
        // passed since the edit and no snapshot exists yet; the last millisecond completes the 120
        // seconds.
        space.time.advance(800);
        QVERIFY(EditorSpace::settle(*state));
        space.time.advance(119'199);
        QVERIFY(run(space.workspace->listChapterSnapshots(id)).empty());
        space.time.advance(1);
        QVERIFY(QTest::qWaitFor([&] { return !run(space.workspace->listChapterSnapshots(id)).empty(); }, 20000));
        QCOMPARE(run(space.workspace->listChapterSnapshots(id)).front().reason, QStringLiteral("idle_checkpoint"));
        // Unchanged content stores nothing, forced or not.
        QCOMPARE(run(state->saveHistorySnapshotIfNeeded(true, QStringLiteral("x"))), HistorySnapshotOutcome::Unchanged);
        type(*state, QStringLiteral(" 乙"));
        // Without force so small a change is declined. Forced further down, the same text is
        // stored, so the refusal came from the policy and not from the content being equal.
        QCOMPARE(run(state->saveHistorySnapshotIfNeeded(false, QStringLiteral("x"))), HistorySnapshotOutcome::Declined);
        space.store->failSnapshots = true;
        QCOMPARE(run(state->saveHistorySnapshotIfNeeded(true, QStringLiteral("x"))), HistorySnapshotOutcome::Failed);
        space.store->failSnapshots = false;
        // The same text again after the failed attempt. It must count as new, so a failure may not
        // be remembered as if its content had been stored.
        QCOMPARE(run(state->saveHistorySnapshotIfNeeded(true, QStringLiteral("x"))), HistorySnapshotOutcome::Stored);
    }

    // The text being replaced goes into the history first, under its own reason, so the restore
    // can itself be undone. Only then is the document changed and saved.
    void restoreStoresASafetySnapshotThenSaves() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("现在"));
        auto state = space.open(space.config(id));
        run(state->restoreSnapshotMarkdown(QStringLiteral("旧一\n旧二")));
        const auto versions = run(space.workspace->listChapterSnapshots(id));
        QCOMPARE(versions.size(), 1u);
        QCOMPARE(versions.front().reason, QStringLiteral("before_restore"));
        QCOMPARE(run(space.workspace->readChapterSnapshotMarkdown(versions.front().snapshotId))->trimmed(),
                 QStringLiteral("现在"));
        // A single line break in the snapshot separates two paragraphs. The save writes them with
        // a blank line between, which is why the stored text differs from the one passed in.
        QCOMPARE(state->editorState()->document().blockCount(), 2);
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("旧一\n\n旧二"));
        QVERIFY(!state->isDirty());
    }

    // The product's own write into the open chapter (an AI result, an
    // applied suggestion) is no other window's: no notice, the text kept.
    void aSaveOverThisProcesssOwnWriteRaisesNoOtherWindowNotice() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("原"));
        auto a = space.open(space.config(id));
        QVERIFY(a->editorState());
        QSignalSpy notices(a.get(), &ChapterEditorContentState::snackBarRequested);
        // Writes through this window's own repository, past the open body, so the file changes
        // while the body still believes that it holds 原.
        run(space.workspace->storyRepository()->saveChapterMarkdown(id, QStringLiteral("AI 写入")));
        replaceAllText(*a, QStringLiteral("甲"));
        run(a->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("甲"));
        QVERIFY(notices.isEmpty());
        const auto versions = run(space.workspace->listChapterSnapshots(id));
        // The overwritten text must still be found in the history: silence towards the user does
        // not mean that the text may be lost.
        QCOMPARE(versions.size(), 1u);
        QCOMPARE(run(space.workspace->readChapterSnapshotMarkdown(versions.front().snapshotId))->trimmed(),
                 QStringLiteral("AI 写入"));
    }

    void aSaveOverAnotherWindowsSaveKeepsThatTextInTheHistory() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("原"));
        OtherWindowOnProfile other(space);
        chapter_page::ChapterEditorConfig configA = space.config(id);
        chapter_page::ChapterEditorConfig configB = space.config(id);
        // Body B stores through the other window's repositories. Everything else in its
        // configuration equals A's.
        configB.repository = other.workspace;
        auto a = space.open(configA);
        auto b = space.open(configB);
        QVERIFY(a->editorState() && b->editorState());
        QSignalSpy noticesA(a.get(), &ChapterEditorContentState::snackBarRequested);
        QSignalSpy noticesB(b.get(), &ChapterEditorContentState::snackBarRequested);

        replaceAllText(*a, QStringLiteral("甲"));
        run(a->flushPendingSave());
        // A second save over the first. A's own earlier text must not be mistaken for an outside
        // change, hence no notice and no snapshot so far.
        replaceAllText(*a, QStringLiteral("甲甲"));
        run(a->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("甲甲"));
        QVERIFY(noticesA.isEmpty());
        QVERIFY(run(space.workspace->listChapterSnapshots(id)).empty());

        // B loaded 原, but the file now holds 甲甲. B's save still wins, and the text it replaces
        // goes into the history under "changed_elsewhere".
        replaceAllText(*b, QStringLiteral("乙"));
        run(b->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("乙"));
        const auto versions = run(space.workspace->listChapterSnapshots(id));
        QCOMPARE(versions.size(), 1u);
        QCOMPARE(versions.front().reason, QStringLiteral("changed_elsewhere"));
        QCOMPARE(run(space.workspace->readChapterSnapshotMarkdown(versions.front().snapshotId))->trimmed(),
                 QStringLiteral("甲甲"));
        // The window whose save did the overwriting gets the notice, once.
        QCOMPARE(noticesB.size(), 1);
        QCOMPARE(noticesB.front().front().toString(),
                 l10n::AppLocalizations::of().editorChapterChangedElsewhere());

        // B's next save builds on its own: no second snapshot, no notice.
        replaceAllText(*b, QStringLiteral("乙乙"));
        run(b->flushPendingSave());
        QCOMPARE(run(space.workspace->listChapterSnapshots(id)).size(), 1u);
        QCOMPARE(noticesB.size(), 1);
        a.reset();
        b.reset();
    }

    // A's own saves are still on disk until B's save of a text just as long
    // replaces them; A's next save must find B's text and keep it.
    void aSaveAfterAnotherWindowsSaveOverOurOwnKeepsThatText() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("原"));
        OtherWindowOnProfile other(space);
        chapter_page::ChapterEditorConfig configB = space.config(id);
        configB.repository = other.workspace;
        auto a = space.open(space.config(id));
        QVERIFY(a->editorState());
        QSignalSpy noticesA(a.get(), &ChapterEditorContentState::snackBarRequested);
        replaceAllText(*a, QStringLiteral("甲"));
        run(a->flushPendingSave());

        // B opens after A's save and so starts from 甲. Its own save then replaces that with 乙,
        // which is also one character.
        auto b = space.open(configB);
        QVERIFY(b->editorState());
        replaceAllText(*b, QStringLiteral("乙"));
        run(b->flushPendingSave());
        QVERIFY(noticesA.isEmpty());

        // A still remembers 甲 as its last save. As 甲 and 乙 are equally long, the length cannot
        // reveal the change, and the content has to be compared.
        replaceAllText(*a, QStringLiteral("丙"));
        run(a->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("丙"));
        const auto versions = run(space.workspace->listChapterSnapshots(id));
        QCOMPARE(versions.size(), 1u);
        QCOMPARE(versions.front().reason, QStringLiteral("changed_elsewhere"));
        QCOMPARE(run(space.workspace->readChapterSnapshotMarkdown(versions.front().snapshotId))->trimmed(),
                 QStringLiteral("乙"));
        QCOMPARE(noticesA.size(), 1);
        a.reset();
        b.reset();
    }

    // The file still holds this window's last save, but the row went back to
    // the text before it (a restored database, another hand): saving that
    // earlier text again must still write it.
    void aSaveBackToTheRowsTextWritesWhenTheRowWasChangedElsewhere() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("原"));
        auto state = space.open(space.config(id));
        QVERIFY(state->editorState());
        replaceAllText(*state, QStringLiteral("乙"));
        run(state->flushPendingSave());
        // Takes the row as it stands with 乙 stored, hash and word count included, so it can be put
        // back later.
        const std::optional<database::StoryChapter> earlier = run(space.story->findChapter(id));
        QVERIFY(earlier && earlier->contentHash);
        replaceAllText(*state, QStringLiteral("甲"));
        run(state->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("甲"));
        // Now the row describes 乙 while the file holds 甲. A save of 乙 that compared its hash with
        // the row alone would see no change and skip the write, leaving 甲 in the file.
        run(space.db->execute(QStringLiteral("UPDATE story_chapters SET content_hash = ?, word_count = ? WHERE id = ?"),
                              database::sqlArgs(*earlier->contentHash, earlier->wordCount, id)));

        replaceAllText(*state, QStringLiteral("乙"));
        run(state->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("乙"));
        // The file still held this window's own last save, so nothing foreign was overwritten and
        // no snapshot is due.
        QVERIFY(run(space.workspace->listChapterSnapshots(id)).empty());
    }

    void aRowLaggingItsFileIsNoOutsideChange() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("原"));
        auto state = space.open(space.config(id));
        QSignalSpy notices(state.get(), &ChapterEditorContentState::snackBarRequested);
        // The row names another hash than the file (a commit lost after the
        // file was written): the next read reconciles it.
        run(space.db->execute(QStringLiteral("UPDATE story_chapters SET content_hash = 'stale' WHERE id = ?"),
                              database::sqlArgs(id)));
        // The file itself is as this body loaded it, so a mismatch in the row alone must cause
        // neither a snapshot nor a notice.
        replaceAllText(*state, QStringLiteral("新"));
        run(state->flushPendingSave());
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("新"));
        QVERIFY(run(space.workspace->listChapterSnapshots(id)).empty());
        QVERIFY(notices.isEmpty());
    }

    // The safety copy comes before any change. If it cannot be stored, the restore must stop there
    // with the editor and the file both still at 现在.
    void aFailedSafetySnapshotLeavesTheDocument() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("现在"));
        auto state = space.open(space.config(id));
        space.store->failSnapshots = true;
        try {
            run(state->restoreSnapshotMarkdown(QStringLiteral("旧")));
            QFAIL("the restore went on");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("chapter_safety_snapshot_failed"));
        }
        QCOMPARE(state->editorState()->document().plainText(), QStringLiteral("现在"));
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("现在"));
    }

    void aRestoreWritesOnlyIntoTheChapterItStartedFrom() {
        EditorSpace space;
        const QString one = space.addChapter(QStringLiteral("一"), QStringLiteral("甲原文"));
        const QString two = space.addChapter(QStringLiteral("二"), QStringLiteral("乙原文"));
        auto state = space.open(space.config(one));
        // Leaves chapter one with an unsaved edit, so the flush below has a store for the restore
        // to run into.
        type(*state, QStringLiteral("改"));
        // An autosave runs: the safety snapshot waits for it, and the author opens chapter two meanwhile.
        std::optional<QCoro::Task<void>> restoring;
        space.store->onWrite = [&] { restoring.emplace(state->restoreSnapshotMarkdown(QStringLiteral("甲旧版"))); };
        // Started but not awaited: the test needs the save to be under way while it switches
        // chapters. The task is kept and awaited near the end.
        QCoro::Task<void> saving = state->flushPendingSave();
        QTRY_VERIFY_WITH_TIMEOUT(restoring.has_value(), 20000);
        // Created after chapter one has loaded, so the one signal it waits for belongs to chapter
        // two.
        QSignalSpy loaded(state.get(), &ChapterEditorContentState::loadSucceeded);
        state->updateConfig(space.config(two));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
        // Moves past the autosave delay, so that a wrongly scheduled save of chapter two would
        // have happened before the checks.
        space.time.advance(3000);
        try {
            // The restore resumes when another chapter is open. It must give up with an error
            // instead of writing chapter one's old text into chapter two.
            run(std::move(*restoring));
            QFAIL("the restore went on in another chapter");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("chapter_safety_snapshot_failed"));
        }
        run(std::move(saving));
        QVERIFY(EditorSpace::settle(*state));
        QCOMPARE(space.stored(two).trimmed(), QStringLiteral("乙原文"));
        QCOMPARE(state->editorState()->document().plainText(), QStringLiteral("乙原文"));
        QVERIFY(run(space.workspace->listChapterSnapshots(two)).empty());
        // The edit typed before the switch still reaches its own chapter, and the abandoned
        // restore adds nothing to it.
        QCOMPARE(space.stored(one).trimmed(), QStringLiteral("甲原文改"));
    }

    // Two ways of having no editor: a state that was never attached, and one whose chapter does
    // not exist.
    void aRestoreWithoutALoadedChapterIsRefused_data() {
        QTest::addColumn<bool>("loadFails");
        QTest::newRow("not loaded yet") << false;
        QTest::newRow("load failed") << true;
    }
    void aRestoreWithoutALoadedChapterIsRefused() {
        QFETCH(bool, loadFails);
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("乙原文"));
        const QString target = loadFails ? QStringLiteral("nope") : id;
        ChapterEditorContentState state(space.config(target), space.sessions, &space.surface,
                                        {.debounce = &space.time, .delays = &space.time, .clock = &space.time.clock});
        if (loadFails) {
            QSignalSpy failed(&state, &ChapterEditorContentState::loadFailed);
            state.attach();
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        }
        QVERIFY(!state.editorState());
        // With no document there is nothing to keep a safety copy of, so the restore has to throw.
        // Returning quietly would look like success.
        QVERIFY_THROWS_EXCEPTION(StateError, run(state.restoreSnapshotMarkdown(QStringLiteral("旧"))));
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("乙原文"));
        QVERIFY(run(space.workspace->listChapterSnapshots(id)).empty());
    }

    void destroyingTheBodyMidSaveStoresOnlyWhatWasTaken() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto state = space.open(space.config(id));
        type(*state, QStringLiteral("甲"));
        const int writesBefore = space.store->writes;
        // Inside the store: an edit that would need a second pass, then the body goes.
        space.store->onWrite = [&] {
            type(*state, QStringLiteral("乙"));
            // Destroys the body from within its own save, so the code that resumes after the store
            // may no longer touch the body.
            state.reset();
        };
        // The coroutine outlives the object it was called on. It must still finish, which the next
        // step waits for before the task is consumed.
        QCoro::Task<void> flush = state->flushPendingSave();
        QVERIFY(QTest::qWaitFor([&] { return flush.isReady(); }, 20000));
        QVERIFY(!state);
        run(std::move(flush));
        // Fires every timer that could have survived the body: the autosave, a retry or the idle
        // checkpoint.
        space.time.advance(200'000);
        QCoreApplication::processEvents();
        // One more write with 起甲: the text taken before the body went is stored, and 乙, which
        // needed a second pass, is not.
        QCOMPARE(space.store->writes, writesBefore + 1);
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起甲"));
        QVERIFY(run(space.workspace->listChapterSnapshots(id)).empty());
    }

    void destroyingTheBodyMidLoadOrBeforeAFrameChangesNothing() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        const chapter_page::ChapterEditorTimers timers{.debounce = &space.time, .delays = &space.time,
                                                  .clock = &space.time.clock};
        // This surface collects frame callbacks until drawFrame is called, so the test can destroy
        // a body between asking for a frame and getting it.
        HeldFrameSurface surface;
        // Counts load signals from both bodies. The first is destroyed before it can send one, so
        // the total must end at 1, from the second.
        int reports = 0;
        const auto count = [&] { ++reports; };

        // A document the decoder leaks syntax from holds the load in its retry delay.
        const QString leaking = space.addChapter(QStringLiteral("二"), QStringLiteral("前***“引用”**后文"));
        chapter_page::ChapterEditorConfig config = space.config(leaking);
        config.profile = editor::EditorProfile::document;
        auto loading = std::make_unique<ChapterEditorContentState>(config, space.sessions, &surface, timers);
        QObject::connect(loading.get(), &ChapterEditorContentState::loadSucceeded, count);
        QObject::connect(loading.get(), &ChapterEditorContentState::loadFailed, count);
        loading->attach();
        // The load has reached its retry delay once a timer with exactly that length is pending.
        // Destroying the body earlier would test a different moment.
        QVERIFY(QTest::qWaitFor(
            [&] { return space.time.hasPendingAt(ChapterEditorContentState::kDecodeRetryDelay.count()); }, 20000));
        QVERIFY(!loading->chapter());
        loading.reset();
        // Would fire the retry if it were still armed. No timer may be left after this, and the
        // count of reports must stay at zero.
        space.time.advance(1000);
        QCoreApplication::processEvents();
        QVERIFY(space.time.pending.empty());

        // A loaded body leaves a mention report for its next frame.
        auto drawn = std::make_unique<ChapterEditorContentState>(space.config(id), space.sessions, &surface, timers);
        QObject::connect(drawn.get(), &ChapterEditorContentState::loadSucceeded, count);
        drawn->attach();
        QVERIFY(QTest::qWaitFor([&] { return reports == 1; }, 20000));
        QVERIFY(!surface.frames.empty());
        drawn.reset();
        // Runs the callback that was queued for a body that is now gone. It must do nothing.
        surface.drawFrame();
        space.time.advance(200'000);
        QCoreApplication::processEvents();
        QCOMPARE(reports, 1);
        QCOMPARE(space.stored(id).trimmed(), QStringLiteral("起"));
    }

    void theFlushRecordsTheWritingPositionFirst() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto state = space.open(space.config(id));
        type(*state, QStringLiteral("甲"));
        // Set from inside the store, so it tells whether the position was there before the text
        // was written. If the store were to fail or hang, the position would already be saved.
        bool recordedBeforeStore = false;
        space.store->onWrite = [&] {
            recordedBeforeStore =
                space.preferences->readString(chapter_page::WritingSessionStore::storageKey(QStringLiteral("w"))).has_value();
        };
        run(state->flushPendingSave());
        QVERIFY(recordedBeforeStore);
        const auto session = run(space.sessions->read(QStringLiteral("w")));
        QCOMPARE(session->chapterId, id);
    }
};

QUILLORY_TEST_CLASS(ChapterEditorContentStateTest)
#include "chapter_editor_content_state_test.moc"
