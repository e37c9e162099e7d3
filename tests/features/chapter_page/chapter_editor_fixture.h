/*
 * Gives tests one EditorSpace that wires the storage, the repositories and the editor state
 * together and puts them on a single ManualTime. A test adds chapters, opens a state on one of
 * them, edits it with type, and moves time with advance so that delayed work starts. Then settle
 * waits for running saves, and stored reads back what was kept. Chapter writes pass through
 * ControlledDocumentStore, where faults and hooks come in. Database work still finishes through
 * the real event loop, so moving manual time does not replace waiting for it.
 */
#pragma once
// A chapter editor body over a real database and chapter file store in a
// temporary folder: manual time for every timer and delay, a document store
// that fails or runs a hook at its writes on request, and surfaces that draw
// their next frame at once or when told.

#include "../story/story_repository_fixture.h"

#include "core/restartable_timer.h"
#include "core/single_shot_timer.h"
#include "features/chapter_page/application/chapter_editor_content_state.h"
#include "features/editor/data/writing_session_store.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/transaction.h"
#include "platform/preferences/preference_store.h"

#include <QFuture>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <map>

namespace quillory::chapter_page_test {

using story::test::ManualClock;
using quillory::test::run;

// Timers and delays on one manual time line.
class ManualTime final : public RestartableTimerFactory, public SingleShotTimer {
public:
    // The due value is a point on the manual clock, not a delay. The context is held weakly, so an
    // entry whose object has been deleted is dropped when its time comes instead of being called.
    struct Entry {
        qint64 due = 0;
        QPointer<QObject> context;
        std::function<void()> callback;
        bool* live = nullptr;
    };

    // Keeps just the id of its pending entry; the waiting itself lives in ManualTime, which
    // therefore has to outlive its timers.
    class Timer final : public RestartableTimer {
    public:
        Timer(ManualTime& time, QObject* context, std::function<void()> callback)
            : time_(time), context_(context), callback_(std::move(callback)) {}
        // Takes the entry out, so a destroyed timer does not fire later even when its context
        // object lives on.
        ~Timer() override { stop(); }
        // Stopping first leaves at most one entry per timer. Started with 400 at time 0 and again
        // with 400 at time 300, it fires once, at 700. The callback is copied into the entry, so
        // the timer can be started again.
        void start(std::chrono::milliseconds delay) override {
            stop();
            lastDelay = delay;
            id_ = time_.add(time_.clock.now + delay.count(), context_, callback_);
        }
        void stop() override {
            // After firing, the id is still set though its entry is gone. Erasing it then does
            // nothing, and because ids are not reused it cannot hit another timer's entry.
            if (id_) time_.pending.erase(*id_);
            id_.reset();
        }
        // Looks in the pending map because advance removes entries without telling the timer.
        // Inside its own callback a timer already counts as inactive, unless it was started again.
        bool isActive() const override { return id_ && time_.pending.contains(*id_); }
        // Stays at -1 until the first start and keeps its value after a stop, so a test can check
        // which delay was asked for.
        std::chrono::milliseconds lastDelay{-1};

    private:
        ManualTime& time_;
        QPointer<QObject> context_;
        std::function<void()> callback_;
        std::optional<int> id_;
    };

    std::unique_ptr<RestartableTimer> create(QObject* context, std::function<void()> callback) override {
        auto timer = std::make_unique<Timer>(*this, context, std::move(callback));
        timers.push_back(timer.get());
        return timer;
    }
    // The caller gets no handle, so such a callback cannot be cancelled; it is dropped only when
    // the context is gone. A null context counts as gone, and its callback does not run.
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override {
        add(clock.now + delay.count(), context, std::move(callback));
    }

    // Moves time forward, firing what falls due in order.
    void advance(qint64 ms) {
        const qint64 end = clock.now + ms;
        for (;;) {
            // The earliest entry is looked up afresh each round, since a callback may add or
            // remove entries. With one due at 100 whose callback asks for 50 more, advance(200)
            // from 0 fires at 100 and at 150 and ends at 200. Equal times fire in the order they
            // were added, by id.
            auto next = std::min_element(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
                return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
            });
            // An entry due exactly at the end still fires: a 250 ms delay is met by advance(250).
            if (next == pending.end() || next->second.due > end) break;
            // The clock shows the entry's own time during its callback, and an overdue entry does
            // not turn it back.
            clock.now = std::max(clock.now, next->second.due);
            // Taken out of the map before the call, so a callback that restarts its own timer adds
            // a new entry that is not erased afterwards.
            Entry entry = std::move(next->second);
            pending.erase(next);
            if (entry.context) entry.callback();
            // Delivers queued events at this moment of manual time, so work they schedule can
            // still fall inside the same advance. When nothing is due, no events are processed
            // here.
            QCoreApplication::processEvents();
        }
        clock.now = end;
    }
    // Matches the remaining time exactly. For a 250 ms delay with 100 ms gone, 150 is found and
    // 250 is not.
    bool hasPendingAt(qint64 delayFromNow) const {
        for (const auto& [id, entry] : pending) {
            if (entry.due == clock.now + delayFromNow) return true;
        }
        return false;
    }

    int add(qint64 due, QObject* context, std::function<void()> callback) {
        const int id = ++lastId;
        pending[id] = Entry{due, context, std::move(callback)};
        return id;
    }

    // The repositories and the editor state read this same clock, so their timestamps move
    // together with the timers.
    ManualClock clock;
    std::map<int, Entry> pending;
    // Holds timers in order of creation without owning them. Entries are not removed on
    // destruction, so one may be used only while its owner keeps the timer alive.
    std::vector<Timer*> timers;
    int lastId = 0;
};

// The file store with faults and a hook at chapter writes.
class ControlledDocumentStore final : public story::ChapterDocumentStore {
public:
    explicit ControlledDocumentStore(std::shared_ptr<story::ChapterDocumentStore> inner) : inner_(std::move(inner)) {}

    QString rootFolder() override { return inner_->rootFolder(); }
    story::ChapterDocumentRef resolveRef(const QString& id, story::ChapterContentFormat format,
                                         const QString& workId) override {
        return inner_->resolveRef(id, format, workId);
    }
    std::optional<QString> readChapterContent(const QString& id, const QString& workId,
                                              story::ChapterContentFormat format) override {
        return inner_->readChapterContent(id, workId, format);
    }
    // The order matters: the write is counted, the hook runs, then the fault is checked. Refused
    // writes are therefore counted too, and a hook can set failWrites to refuse the very write it
    // runs in.
    story::ChapterDocumentRef writeChapterContent(const QString& id, const QString& content, const QString& workId,
                                                  story::ChapterContentFormat format) override {
        ++writes;
        // The hook is cleared before it is called, so a write made from inside it does not run it
        // again, and it may install a new hook for a later write.
        if (auto hook = std::exchange(onWrite, {})) hook();
        if (failWrites) throw StateError(QStringLiteral("disk refused"));
        return inner_->writeChapterContent(id, content, workId, format);
    }
    story::ChapterDocumentRef ensureChapterFile(const QString& id, const QString& text,
                                                const QString& workId) override {
        // Only ids containing this marker are refused; other chapter files are still created while
        // the flag is set.
        if (failSnapshots && id.contains(QStringLiteral(".snapshot."))) throw StateError(QStringLiteral("no room"));
        return inner_->ensureChapterFile(id, text, workId);
    }
    void deleteChapterFile(const QString& id, const QString& workId, story::ChapterContentFormat format) override {
        inner_->deleteChapterFile(id, workId, format);
    }
    // Creating documents in bulk goes around the write counter, the hook and both fault flags.
    story::NewChapterDocuments writeNewChapterDocuments(std::vector<story::ChapterDocumentText> documents,
                                                        const QString& workId,
                                                        std::function<void()> documentWritten) override {
        return inner_->writeNewChapterDocuments(std::move(documents), workId, std::move(documentWritten));
    }
    bool chapterExists(const QString& id, story::ChapterContentFormat format, const QString& workId) override {
        return inner_->chapterExists(id, format, workId);
    }
    void deleteWorkFiles(const QString& workId) override { inner_->deleteWorkFiles(workId); }
    std::optional<QString> persistChapterAsset(const QString& chapterId, const QString& source,
                                               const QString& workId) override {
        // Noted before the inner store is asked, so sources it fails to copy are listed as well.
        copied << source;
        return inner_->persistChapterAsset(chapterId, source, workId);
    }
    std::optional<story::ChapterDocumentAsset> readWorkAsset(const QString& path, const QString& workId) override {
        return inner_->readWorkAsset(path, workId);
    }
    QString writeWorkAsset(const QByteArray& bytes, const QString& path, const QString& workId) override {
        return inner_->writeWorkAsset(bytes, path, workId);
    }
    void deleteWorkAsset(const QString& path, const QString& workId) override { inner_->deleteWorkAsset(path, workId); }

    // Both fault flags stay in force until the test clears them, unlike the hook, which is used up
    // by one write.
    bool failWrites = false;
    bool failSnapshots = false;
    int writes = 0;
    QStringList copied;
    // Runs once inside the next chapter write, before it happens.
    std::function<void()> onWrite;

private:
    std::shared_ptr<story::ChapterDocumentStore> inner_;
};

class ImmediateSurface final : public chapter_page::ChapterEditorSurface {
public:
    editor::ScrollService* scrollService() const override { return nullptr; }
    // Runs the callback before returning, so the caller must be ready for it to happen inside the
    // call. A callback that kept asking for another frame would recurse without end.
    void afterNextFrame(std::function<void()> callback) override { callback(); }
    bool isActiveEditorSurface() const override { return true; }
    bool isMounted() const override { return true; }
};

// A surface that keeps its frame callbacks until the test draws them.
class HeldFrameSurface final : public chapter_page::ChapterEditorSurface {
public:
    editor::ScrollService* scrollService() const override { return nullptr; }
    void afterNextFrame(std::function<void()> callback) override { frames.push_back(std::move(callback)); }
    bool isActiveEditorSurface() const override { return true; }
    bool isMounted() const override { return true; }
    void drawFrame() {
        // The list is swapped out first, so callbacks asked for while drawing wait for the next
        // drawFrame and do not disturb the loop. With two held and one of them asking again, this
        // call runs two and leaves one.
        for (const std::function<void()>& callback : std::exchange(frames, {})) callback();
    }

    std::vector<std::function<void()>> frames;
};

// One saveStateChanged signal, with its flags in the signal's order; equality lets a test compare
// a whole list of reports at once.
struct SaveReport {
    bool saving;
    bool dirty;
    bool failed;
    friend bool operator==(const SaveReport&, const SaveReport&) = default;
};

// Member order is part of the setup: the folder comes first, then time, the database and the
// stores built on them, and destruction runs the other way round. Several lambdas capture this, so
// the space has to stay where it was created.
struct EditorSpace {
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    ManualTime time;
    // Shared by both id generators, so a number is not repeated across the id- and s- prefixes,
    // but neither series need be without gaps.
    int idCount = 0;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> files = std::make_shared<story::ChapterDocumentFileStore>(
        [this] { return root; }, std::make_shared<FaultyFileOperations>());
    // The repositories get this wrapper, while files reaches the same documents without the faults
    // and the counter.
    std::shared_ptr<ControlledDocumentStore> store = std::make_shared<ControlledDocumentStore>(files);
    std::shared_ptr<story::StoryRepository> story = std::make_shared<story::StoryRepository>(
        db, store, nullptr, time.clock, [this] { return QStringLiteral("id-%1").arg(++idCount); });
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    // Kept in the space and not in an editor state, so states opened one after another work on the
    // same sessions.
    std::shared_ptr<chapter_page::WritingSessionStore> sessions =
        std::make_shared<chapter_page::WritingSessionStore>(preferences);
    ImmediateSurface surface;

    EditorSpace() {
        story::StoryWorkspaceOptions options{.clock = &time.clock,
                                             .newId = [this] { return QStringLiteral("s-%1").arg(++idCount); }};
        // Statistics get a preference store of their own, which keeps their entries out of the
        // preferences a test inspects.
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, store, std::move(statistics),
                                                                      options);
        // Lets the startup cleanup end before a test adds anything, so the two do not overlap. The
        // result is ignored: after 20 seconds setup simply goes on.
        [[maybe_unused]] const bool pruned = QTest::qWaitFor([this] { return !workspace->startupPruneRunning(); }, 20000);
        // The work is inserted straight into the database, as addChapter puts its chapters under
        // the id w.
        const database::StoryWorksCompanion row{.id = QStringLiteral("w"), .title = QStringLiteral("Work"),
                                                .status = QStringLiteral("draft"),
                                                .sourceType = QStringLiteral("user"), .createdAt = 1,
                                                .updatedAt = 1};
        run(db->insert(row));
    }

    QString addChapter(const QString& title, const std::optional<QString>& markdown = std::nullopt) {
        const QString id = run(workspace->addChapter(title, QStringLiteral("w"))).id;
        // An empty string still saves a document; only a missing value leaves the chapter without
        // this save.
        if (markdown) run(workspace->saveChapterMarkdownDocument(id, *markdown));
        return id;
    }
    QString stored(const QString& chapterId) {
        // The placeholder keeps a missing document apart from an empty one in a failed comparison.
        return run(workspace->getChapterMarkdownDocument(chapterId)).value_or(QStringLiteral("<none>"));
    }

    chapter_page::ChapterEditorConfig config(const QString& chapterId) const {
        chapter_page::ChapterEditorConfig config;
        config.repository = workspace;
        config.chapterId = chapterId;
        return config;
    }

    // The state receives plain pointers to the surface and the time, so it must be destroyed
    // before this space, and a reports list must outlive the state.
    std::unique_ptr<chapter_page::ChapterEditorContentState> open(chapter_page::ChapterEditorConfig config,
                                                             QList<SaveReport>* reports = nullptr) {
        auto state = std::make_unique<chapter_page::ChapterEditorContentState>(
            std::move(config), sessions, &surface,
            chapter_page::ChapterEditorTimers{.debounce = &time, .delays = &time, .clock = &time.clock});
        if (reports) {
            QObject::connect(state.get(), &chapter_page::ChapterEditorContentState::saveStateChanged,
                             [reports](bool saving, bool dirty, bool failed) {
                                 reports->append({saving, dirty, failed});
                             });
        }
        // The spies and the report connection are in place before attach, so signals sent during
        // attach itself are not lost.
        QSignalSpy loaded(state.get(), &chapter_page::ChapterEditorContentState::loadSucceeded);
        QSignalSpy failed(state.get(), &chapter_page::ChapterEditorContentState::loadFailed);
        state->attach();
        // Ends on success, on failure or after 20 seconds, and returns the state in each case; a
        // test that needs a loaded chapter has to check for it.
        [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }, 20000);
        return state;
    }

    // Lets the database answer until no save runs.
    static bool settle(chapter_page::ChapterEditorContentState& state) {
        // Manual time does not move here. A save still waiting for its delay is not running, so
        // this returns true at once; call advance first to start it. False means a save was still
        // running after 20 seconds.
        return QTest::qWaitFor([&] { return !state.isSaving(); }, 20000);
    }
};

// Appends to the first top-level node, so the chapter must be loaded and begin with a text node.
// With 起 there, the offset is 1 and typing 承 gives 起承. The edit is applied as a transaction, not
// written into the document directly.
inline void type(chapter_page::ChapterEditorContentState& state, const QString& text) {
    editor::Transaction edit;
    const editor::Node first = state.editorState()->document().nodeAt({0});
    edit.insertText({0}, first.textLength(), text);
    state.editorState()->apply(edit);
}

}  // namespace quillory::chapter_page_test
