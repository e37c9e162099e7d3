#pragma once
// The state holder of the chapter editor body for one chapter at a time: it
// loads the chapter (main file, else the latest snapshot, else the legacy
// document), owns the editor state, saves edits through a debounced save
// loop that keeps storing while edits arrive, flushes on demand, takes idle
// and safety history snapshots, restores and records the writing position,
// and reports title, word count, save state, mention counts and the number
// label through its signals. It also shows in the editor what the reader
// points at (search hits, bookmarks, annotations), and makes bookmark
// locators and annotation drafts from the caret and the selection.
//
// Every asynchronous task remembers the editor generation it started in; a
// runtime reset (chapter switch, disposal) increments it and a task of an
// older generation changes nothing visible. Neither a chapter switch nor
// disposal saves: callers flush first. The body may be destroyed while a
// task waits; the task then ends without touching it, and an awaited save
// completes as if disposed.
//
//     ChapterEditorContentState state(config, sessions, &view);
//     state.attach();                       // starts the load once
//     co_await state.flushPendingSave();    // before leaving the chapter

#include "features/editor/domain/editor_profile.h"
#include "features/editor/domain/reader_text_mapping.h"
#include "features/chapter_page/domain/chapter_history_snapshot_policy.h"
#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/data/workspace_snapshot_store.h"
#include "features/reader/domain/reader_state_records.h"
#include "features/story/domain/chapter_mention_service.h"
#include "platform/editor/document.h"
#include "platform/editor/selection.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class Clock;
class RestartableTimer;
class RestartableTimerFactory;
class SharedCompletion;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::editor {
class EditorState;
class ScrollService;
struct SelectionChange;
struct AppliedTransaction;
}  // namespace quillory::editor

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::chapter_page {

class WritingSessionStore;

// What the page gives the body; it may give new values at any time (updateConfig).
struct ChapterEditorConfig {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString chapterId;
    bool autosaveEnabled = true;
    // "settings.editor.autosave_delay_ms"; clamped to 300 to 2000.
    int autosaveDelayMs = 800;
    bool autoChapterNumbering = false;
    library::ChapterNumberStyle chapterNumberStyle = library::ChapterNumberStyle::ChapterArabic;
    editor::EditorProfile profile = editor::EditorProfile::novel;
    // Works from the built-in sample novel: never dirty, saved, snapshotted or recorded.
    bool readOnly = false;
    // The page asks for no initial reveal: put the caret and scroll position back.
    bool restoreWritingPosition = false;
    QString languageCode = QStringLiteral("zh");
};

// What the body needs of its view.
class ChapterEditorSurface {
public:
    virtual ~ChapterEditorSurface() = default;
    // The editor's scroll service; null while the view is not laid out.
    virtual editor::ScrollService* scrollService() const = 0;
    virtual void afterNextFrame(std::function<void()> callback) = 0;
    // Mounted, on the current route and not in a hidden tab.
    virtual bool isActiveEditorSurface() const = 0;
    virtual bool isMounted() const = 0;
    // Scrolls over the duration with an ease-out cubic curve so that the
    // node's top edge sits at the fraction of the viewport height; false
    // when the node is not laid out (a surface without a view never is).
    virtual bool animateNodeIntoView(const editor::Path& /*path*/, double /*fraction*/,
                                     std::chrono::milliseconds /*duration*/) {
        return false;
    }
};

// What an annotation made in the editor hands the page, which stores it.
struct EditorReaderAnnotationDraft {
    reader::ReaderAnnotationType type = reader::ReaderAnnotationType::note;
    QString selectedText;
    QString body;
    reader::ReaderAnchor anchor;
};

// What the annotation composer opens with, and what the author chose.
struct EditorAnnotationComposerRequest {
    QString selectedText;
    reader::ReaderAnnotationType initialType = reader::ReaderAnnotationType::note;
    std::optional<QString> hint;
    bool allowDelete = false;
};

struct EditorAnnotationComposerAnswer {
    reader::ReaderAnnotationType type = reader::ReaderAnnotationType::note;
    QString text;
};

// The page's part in making an annotation; without them nothing is made.
struct ChapterEditorAnnotationHooks {
    std::function<QCoro::Task<void>(EditorReaderAnnotationDraft)> saveDraft;
    // Nothing when the author cancelled.
    std::function<QCoro::Task<std::optional<EditorAnnotationComposerAnswer>>(EditorAnnotationComposerRequest)>
        showComposer;
};

// Every delay of the body, injectable so tests drive time by hand.
struct ChapterEditorTimers {
    RestartableTimerFactory* debounce = nullptr;  // Qt timers when null
    SingleShotTimer* delays = nullptr;            // Qt timers when null
    const Clock* clock = nullptr;                 // the system clock when null
};

struct ChapterEditorLoadResult {
    library::NouvraChapter chapter;
    editor::Document document;
    std::optional<story::ChapterSnapshotVersion> latestSnapshot;
    bool restoredFromSnapshot = false;
};

enum class HistorySnapshotOutcome { Stored, Unchanged, Blank, Declined, Failed };

class ChapterEditorContentState : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRetryDelay{2000};
    static constexpr std::chrono::milliseconds kRecountDelay{500};
    static constexpr std::chrono::milliseconds kPositionDelay{350};
    static constexpr std::chrono::milliseconds kIdleCheckpointDelay{120'000};
    static constexpr std::chrono::milliseconds kSaveWaitStep{50};
    static constexpr int kSaveWaitSteps = 40;
    static constexpr std::chrono::milliseconds kDecodeRetryDelay{80};
    static constexpr int kDecodeAttempts = 3;
    static constexpr qint64 kMaxImageCopyBytes = 25LL * 1024 * 1024;
    // A reveal waits for the layout after the jump, then scrolls the node's
    // top to 28 % of the viewport.
    static constexpr std::chrono::milliseconds kRevealLayoutDelay{24};
    static constexpr std::chrono::milliseconds kRevealScrollDuration{220};
    static constexpr double kRevealViewportFraction = 0.28;

    ChapterEditorContentState(ChapterEditorConfig config, std::shared_ptr<WritingSessionStore> sessions,
                              ChapterEditorSurface* surface, ChapterEditorTimers timers = {},
                              QObject* parent = nullptr);
    ~ChapterEditorContentState() override;

    static std::chrono::milliseconds autosaveDebounce(int configuredMs);
    // The text of a chapter that cannot be loaded or, after a failed integrity
    // check, saved.
    static QString loadFailedText();

    // ---- lifecycle
    // The first attachment starts the load once; the editor is set up when it succeeds.
    void attach();
    void updateConfig(ChapterEditorConfig config);
    // Sets disposed and runs the runtime reset; nothing is saved.
    void dispose();
    QCoro::Task<ChapterEditorLoadResult> load();
    void ensureEditorState(const editor::Document& document);
    void resetEditorRuntimeState();

    // ---- saving
    // Starts a save and returns; a failure only reaches the debug console.
    void saveDocument();
    // Completes when everything is stored; "chapter_save_incomplete" when
    // still dirty or saving. Callers bound it in time.
    QCoro::Task<void> flushPendingSave();
    void syncChapterTitle(const QString& title);
    // The live document as Markdown with its title, without touching storage.
    std::optional<QString> currentDraftMarkdown() const;

    // ---- history and replacement
    QCoro::Task<HistorySnapshotOutcome> saveHistorySnapshotIfNeeded(bool force, QString reason);
    // Writes only into the chapter, generation and editor it started from, and only once the
    // current text is kept: otherwise StateError "chapter_safety_snapshot_failed" and nothing changes.
    QCoro::Task<void> restoreSnapshotMarkdown(QString markdown);
    // Replaces the body of the generation the caller checked; a newer one is left alone
    // (StateError "chapter_changed_before_replace").
    QCoro::Task<void> replaceDocumentFromImport(editor::Document document, int generation);
    // Imported or restored text as a document of the chapter's profile.
    editor::Document documentFromText(const QString& text) const;

    // ---- writing position
    QCoro::Task<void> persistWritingPosition(bool force = false);
    QCoro::Task<void> restoreWritingPosition(int generation);
    // Scrolling moved the text: record the position after a pause.
    void scheduleWritingPositionSave();
    // The body closes without a flush (its page was replaced): one last store
    // of a dirty, editable document, detached from this body and logged.
    void saveDetachedOnClose();
    // Focus left the body: the paragraph of the last caret may become a
    // scene or dialogue paragraph (novel profile).
    void reexamineLastCaretParagraph();

    // ---- the reader's positions in the editor
    // Each answers false or nothing, and does nothing, while there is no
    // editor state. A reveal that finds its target jumps the block into the
    // list, waits for the layout, scrolls the node to 28 % of the viewport
    // and selects the range; a newer reveal takes over from an older one.
    // Anything else leaves the selection and scroll position alone.
    std::optional<QString> readerSearchSourceText() const;
    // False for another chapter's locator, without trying the query; else
    // the query when the locator no longer resolves.
    QCoro::Task<bool> revealSearchLocator(reader::ReaderTextLocator locator, QString query);
    QCoro::Task<bool> revealSearchQuery(QString query);
    // The locator's range, else the stored block index.
    QCoro::Task<void> revealBookmark(reader::ReaderBookmarkSnapshot bookmark);
    // A block index (not pixels): negative is the first block, beyond the
    // end the last.
    QCoro::Task<void> revealBookmarkScrollOffset(double value);
    // The anchor's locator, else its paragraph index and offsets.
    QCoro::Task<void> revealReaderAnnotation(reader::ReaderAnnotationSnapshot annotation);
    // Where a bookmark made now points: the caret's paragraph, else the first
    // paragraph on screen.
    std::optional<reader::ReaderTextLocator> bookmarkLocator() const;
    // The first visible top-level block, else the offset in pixels; 0 without a view.
    double bookmarkScrollOffset() const;
    // A highlight goes to the page at once; any other type through the
    // composer first (a note or thought left empty is dropped). A selection
    // beyond one paragraph, or of white space only, asks for a snack bar.
    QCoro::Task<void> createReaderAnnotationFromSelection(reader::ReaderAnnotationType type,
                                                          std::optional<QString> hint = std::nullopt);
    void setAnnotationHooks(ChapterEditorAnnotationHooks hooks) { annotationHooks_ = std::move(hooks); }

    // ---- what the view and the page read
    editor::EditorState* editorState() const { return editor_.get(); }
    const ChapterEditorConfig& config() const { return config_; }
    const std::optional<library::NouvraChapter>& chapter() const { return chapter_; }
    // The open chapter's mention and scene-tag counts; null before the first scan.
    const story::ChapterMentionService* mentions() const { return mentions_.get(); }
    int generation() const { return generation_; }
    bool isDisposed() const { return disposed_; }
    bool isDirty() const { return dirty_; }
    bool isSaving() const { return saving_; }
    bool parseIntegrityFailed() const { return parseIntegrityFailed_; }
    qint64 wordCount() const { return wordCount_; }
    int focusRequestCount() const { return focusRequests_; }
    bool isWritingPositionReady() const { return positionReady_; }
    bool isAutosavePending() const;
    bool isIdleCheckpointPending() const;

Q_SIGNALS:
    void titleChanged(const QString& title);
    void wordCountChanged(qint64 wordCount);
    void saveStateChanged(bool saving, bool dirty, bool lastSaveFailed);
    void mentionCountsChanged(const QList<QPair<QString, int>>& characters, const QList<QPair<QString, int>>& tags);
    void chapterNumberLabelChanged(const QString& label);
    void focusRequestCountChanged(int count);
    void loadSucceeded();
    void loadFailed(const QString& message);
    // A snack bar the page shows (a refused save).
    void snackBarRequested(const QString& text);
    // The editor state exists (after a load, an import or a restore).
    void editorStateCreated();
    // The editor state goes right after this (chapter switch, import, disposal).
    void editorStateAboutToBeDropped();

private:
    struct Baseline {
        qint64 at = 0;
        QString hash;
        qint64 words = 0;
    };

    QCoro::Task<void> runLoad();
    QCoro::Task<editor::Document> decodeDocumentMarkdownWithRetry(QString content, bool fromMainFile,
                                                                  QStringList candidates, QString summary,
                                                                  std::function<void()> checkStale);
    QCoro::Task<void> saveRequest();
    QCoro::Task<void> runSaveLoop(int generation, std::shared_ptr<SharedCompletion> completion);
    QCoro::Task<void> performSaveLoop(int generation);
    QCoro::Task<void> storeContent(int generation);
    QString persistDocumentMarkdownAssets(const QString& markdown, const library::NouvraChapter& chapter) const;
    bool isPersistableLocalAsset(const QString& source, const QString& workId) const;
    QCoro::Task<void> waitForActiveSaveToFinish();
    QCoro::Task<void> refreshExistingCharacterNames(int generation, QString workId);

    void dropEditorState();
    void onTransactionApplied();
    void onSelectionChanged(const editor::SelectionChange& change);
    void scheduleLeftParagraphConversion(const QList<int>& path);
    void convertParagraph(const QList<int>& path, quint64 key);
    void scheduleAutoSave(std::optional<std::chrono::milliseconds> delay = std::nullopt);
    void scheduleHistorySnapshot();
    void markDirty();
    void reportSaveState(bool saving, bool dirty, bool failed);
    void notifyMentionsAfterFrame();
    void syncLocalChapterTitle(const library::NouvraChapter& chapter);
    void afterNextFrame(std::function<void()> callback);
    bool isMounted() const;
    QCoro::Task<void> revealEditorNodeRange(editor::ReaderNodeRange range, editor::SelectionReason reason,
                                            editor::Attributes extra = {});
    QCoro::Task<void> revealSearchRange(editor::ReaderNodeRange range);
    bool isRevealLive(int generation, int serial, const editor::EditorState* state) const;
    bool isLive(int generation) const;
    QString encodeForDraft(const editor::Document& document) const;

    ChapterEditorConfig config_;
    std::shared_ptr<WritingSessionStore> sessions_;
    ChapterEditorSurface* surface_;
    RestartableTimerFactory& debounce_;
    SingleShotTimer& delays_;
    const Clock& clock_;
    const ChapterHistorySnapshotPolicy policy_;

    int generation_ = 0;
    bool disposed_ = false;
    bool loadedOnce_ = false;
    int focusRequests_ = 0;

    std::optional<library::NouvraChapter> chapter_;
    int storagePosition_ = 0;
    std::optional<QString> localTitle_;
    qint64 wordCount_ = 0;
    std::unique_ptr<editor::EditorState> editor_;
    std::unique_ptr<story::ChapterMentionService> mentions_;
    std::optional<QList<int>> lastCaretPath_;
    int lastCaretOffset_ = 0;
    bool positionRestoring_ = false;
    bool positionReady_ = false;
    bool restoredFromSnapshot_ = false;
    bool parseIntegrityFailed_ = false;
    Baseline baseline_;
    // The hash of the stored text this body last loaded or saved: a save
    // finding another text stored keeps that one (another window's) first.
    std::optional<QString> storedHash_;
    bool dirty_ = false;
    bool saving_ = false;
    bool changedDuringSave_ = false;
    std::shared_ptr<SharedCompletion> activeSave_;

    std::unique_ptr<RestartableTimer> autosaveTimer_;
    std::unique_ptr<RestartableTimer> recountTimer_;
    std::unique_ptr<RestartableTimer> positionTimer_;
    std::unique_ptr<RestartableTimer> idleSnapshotTimer_;

    ChapterEditorAnnotationHooks annotationHooks_;
    // Counts reveals, so a newer one stops an older one that still waits.
    int revealSerial_ = 0;
};

}  // namespace quillory::chapter_page
