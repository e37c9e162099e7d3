/*
 * Loads a chapter's Markdown into an editor state, follows the edits made to it, and writes the
 * text back as saves and history snapshots. A load runs from attach through load to
 * ensureEditorState. From then on applied transactions mark the chapter dirty and arm the timers,
 * which lead to saveRequest and saveHistorySnapshotIfNeeded. Work is asynchronous, so generation_
 * rises at each reset and resumed steps compare it, together with a guard on the object itself,
 * before they touch shared state. Saves of one session are serialised through activeSave_, and an
 * edit made during a save leads to another round.
 */
#include "features/chapter_page/application/chapter_editor_content_state.h"
#include "features/chapter_page/application/chapter_editor_content_state_detail.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/fnv_hash.h"
#include "core/restartable_timer.h"
#include "core/shared_completion.h"
#include "core/single_shot_timer.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "core/timer_delay.h"
#include "features/editor/domain/chapter_markdown_cleanup.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/domain/chapter_save_content.h"
#include "features/editor/domain/document_parse_integrity.h"
#include "features/editor/domain/novel_document_conversion.h"
#include "features/editor/domain/novel_paragraph_patterns.h"
#include "features/editor/data/writing_session_store.h"
#include "features/story/domain/chapter_title_formatter.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/chapter_numbering.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "l10n/app_localizations.h"
#include "platform/editor/editor_services.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/transaction.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace quillory::chapter_page::content_state_detail {

QString errorText(const std::exception_ptr& error) { return describeException(error).text; }

void editorLog(const QString& line) { qDebug().noquote().nospace() << kTag << line; }

}  // namespace quillory::chapter_page::content_state_detail

namespace quillory::chapter_page {

using story::countMixedLanguageWords;
using namespace content_state_detail;

namespace {

// Ends a load that has been overtaken by a reset. It has its own type so that runLoad can swallow
// it, where other errors are reported through loadFailed.
class StaleChapterLoad : public StateError {
public:
    StaleChapterLoad() : StateError(QStringLiteral("stale_editor_chapter_load")) {}
};

QString contentHashOf(const QString& text) { return fnv::contentHash(text); }

// Taken by every coroutine and deferred callback: the body may be destroyed
// while a reply or a frame is pending, so each resumption checks it first.
using Guard = QPointer<ChapterEditorContentState>;

SingleShotTimer& qtDelays() {
    static QtSingleShotTimer timers;
    return timers;
}

// Holds nothing of the body: it runs after the body is gone.
QCoro::Task<void> storeClosedChapter(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString chapterId,
                                     QString markdown, story::ChapterMarkdownSave save) {
    co_await repository->saveChapterMarkdownDocument(chapterId, std::move(markdown), std::move(save));
    editorLog(QStringLiteral("closed chapter saved chapterId=%1").arg(chapterId));
}

// Group 1 is the alternative text, which may be empty, and group 2 the target, which stays on one
// line. In ![map](/a/b.png) they are "map" and "/a/b.png".
const QRegularExpression& markdownImagePattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\r\n]+)\))"));
    return pattern;
}

}  // namespace

// Timers and the clock that are passed as null fall back to shared process-wide ones. Construction
// loads nothing; that waits for attach().
ChapterEditorContentState::ChapterEditorContentState(ChapterEditorConfig config,
                                                     std::shared_ptr<WritingSessionStore> sessions,
                                                     ChapterEditorSurface* surface, ChapterEditorTimers timers,
                                                     QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      sessions_(std::move(sessions)),
      surface_(surface),
      debounce_(timers.debounce != nullptr ? *timers.debounce : QtRestartableTimerFactory::instance()),
      delays_(timers.delays != nullptr ? *timers.delays : qtDelays()),
      clock_(timers.clock != nullptr ? *timers.clock : SystemClock::instance()) {}

ChapterEditorContentState::~ChapterEditorContentState() {
    if (!disposed_) dispose();
}

// Keeps a configured delay between 300 and 2000 ms: 100 becomes 300, 800 stays, and 5000 becomes
// 2000.
std::chrono::milliseconds ChapterEditorContentState::autosaveDebounce(int configuredMs) {
    return std::chrono::milliseconds(std::clamp(configuredMs, 300, 2000));
}

// ---- lifecycle

void ChapterEditorContentState::attach() {
    // The first load happens once. Later ones are started by updateConfig, which looks at
    // loadedOnce_ to tell whether the body has been attached yet.
    if (loadedOnce_ || disposed_) return;
    loadedOnce_ = true;
    spawnLogged(runLoad(), kTag + QStringLiteral("load task failed: "));
}

// Turns the outcome of load() into signals. The generation is taken before the first await, so a
// result that arrives after a reset is dropped without a signal: the reset, or the load that
// followed it, speaks for the body by then.
QCoro::Task<void> ChapterEditorContentState::runLoad() {
    const Guard self(this);
    const int generation = generation_;
    try {
        QCoro::Task<ChapterEditorLoadResult> loading = load();
        const ChapterEditorLoadResult result = co_await loading;
        if (!self || disposed_ || generation != generation_) co_return;
        ensureEditorState(result.document);
        // Sent after the editor state exists, so a receiver can use it straight away.
        Q_EMIT loadSucceeded();
    } catch (const StaleChapterLoad&) {
        // A newer load owns the body.
    } catch (...) {
        if (self && !disposed_ && generation == generation_) Q_EMIT loadFailed(errorText(std::current_exception()));
    }
}

// A different chapter or repository is a full restart: everything held for the old one is reset
// and a new load begins, unless attach() has yet to be called. Other changes at most touch the
// timers, so a new profile, language or number style alone does not reload the text.
void ChapterEditorContentState::updateConfig(ChapterEditorConfig config) {
    const ChapterEditorConfig old = std::exchange(config_, std::move(config));
    if (old.chapterId != config_.chapterId || old.repository != config_.repository) {
        resetEditorRuntimeState();
        if (loadedOnce_ && !disposed_) spawnLogged(runLoad(), kTag + QStringLiteral("load task failed: "));
        return;
    }
    // Switching autosave off stops the pending timers but leaves dirty_ alone, so the edits stay
    // marked as unsaved and an explicit save still writes them.
    if (old.autosaveEnabled && !config_.autosaveEnabled) {
        if (autosaveTimer_) autosaveTimer_->stop();
        if (idleSnapshotTimer_) idleSnapshotTimer_->stop();
    } else if (config_.autosaveEnabled && old.autosaveDelayMs != config_.autosaveDelayMs && dirty_ && !saving_) {
        // Re-arms with the new delay only when unsaved edits are waiting and no save is running.
        // Otherwise the next edit picks the delay up by itself.
        scheduleAutoSave();
    }
}

// May be called by the owner and again by the destructor; the second call does nothing. The reset
// raises the generation, which makes pending loads stale, and disposed_ then keeps attach and the
// scheduling methods from starting new work.
void ChapterEditorContentState::dispose() {
    if (disposed_) return;
    resetEditorRuntimeState();
    disposed_ = true;
}

// Reads the chapter in steps, with a stale check after the replies, and returns the decoded
// document without creating the editor state. The id, repository and profile are copied first
// because config_ can be replaced during any await. The main file is the preferred source, then
// the newest snapshot, then a blank document.
QCoro::Task<ChapterEditorLoadResult> ChapterEditorContentState::load() {
    const Guard self(this);
    const int generation = generation_;
    const QString chapterId = config_.chapterId;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = config_.repository;
    const editor::EditorProfile profile = config_.profile;
    // Also the liveness check after every reply: a body destroyed meanwhile counts as stale.
    const auto checkStale = [this, self, generation, chapterId, repository] {
        // The guard must be tested first: once the body is destroyed, the short circuit keeps the
        // other conditions from reading its members.
        if (!self || disposed_ || generation != generation_ || chapterId != config_.chapterId ||
            repository != config_.repository) {
            throw StaleChapterLoad();
        }
    };
    try {
        if (!repository) throw StateError(QStringLiteral("Chapter not found: ") + chapterId);
        const QString languageCode = config_.languageCode;
        const std::optional<library::NouvraChapter> found = co_await repository->getChapter(chapterId);
        checkStale();
        if (!found) throw StateError(QStringLiteral("Chapter not found: ") + chapterId);
        const library::NouvraChapter chapter = *found;
        // The storage position counts from zero, while the titles and labels below use position +
        // 1: a sort order of 4 is chapter 5.
        const int storagePosition = int(chapter.sortOrder);
        const std::optional<story::ChapterSnapshotVersion> latest =
            co_await repository->getLatestChapterSnapshotVersion(chapterId);
        checkStale();
        const QStringList candidates{
            text::trimmed(chapter.title),
            text::trimmed(library::formatChapterTitle(true, storagePosition + 1, library::NouvraChapterKind::Chapter, languageCode,
                                             config_.chapterNumberStyle, chapter.title))};
        const QString summary = chapter.summary.value_or(QString());
        const std::optional<library::NouvraDocument> legacy = co_await repository->getChapterDocument(chapterId);
        checkStale();
        Q_UNUSED(legacy);  // Always "{}": the legacy path yields a blank document.
        const std::optional<QString> main = co_await repository->getChapterMarkdownDocument(chapterId);
        checkStale();
        // Hash of the file exactly as read, before any clean-up. The next save sends it as its
        // base, which lets the repository notice that the file was changed elsewhere in between. A
        // missing file is hashed as empty text.
        storedHash_ = contentHashOf(main.value_or(QString()));

        std::optional<QString> content;
        bool fromMainFile = false;
        bool restoredFromSnapshot = false;
        // A main file with nothing but white space counts as missing, so the newest snapshot is
        // tried instead of opening an empty chapter.
        if (main && !text::isBlank(*main)) {
            content = editor::stripLeadingChapterSummaryFromMarkdown(summary,
                                                                     editor::sanitizeEditorMarkdown(*main, candidates));
            fromMainFile = true;
        } else {
            const std::optional<QString> snapshot = co_await repository->getLatestChapterSnapshotMarkdown(chapterId);
            checkStale();
            if (snapshot) {
                content = editor::stripLeadingChapterSummaryFromMarkdown(
                    summary, editor::sanitizeEditorMarkdown(*snapshot, candidates));
                restoredFromSnapshot = true;
            }
        }

        editor::Document document;
        // Only non-empty text in the document profile goes through the decoder that checks its
        // result and retries. The other profile, and empty text, are decoded once without a check.
        if (profile == editor::EditorProfile::document && content && !content->isEmpty()) {
            QCoro::Task<editor::Document> decoding =
                decodeDocumentMarkdownWithRetry(*content, fromMainFile, candidates, summary, checkStale);
            document = co_await decoding;
            checkStale();
        } else if (content) {
            document = editor::decodeEditorDocumentFromMarkdown(*content, profile);
        } else {
            document = editor::Document::blank();
        }
        if (profile == editor::EditorProfile::document) {
            const QStringList sources = editor::extractMarkdownImageSources(content.value_or(QString()));
            const QStringList decoded = editor::extractMarkdownImageSources(
                editor::encodeEditorDocumentToMarkdown(document, editor::EditorProfile::document));
            editorLog(QStringLiteral("document load image summary chapterId=%1 contentImages=%2 [%3] "
                                     "documentImages=%4 [%5] integrityFailed=%6")
                          .arg(chapterId)
                          .arg(sources.size())
                          .arg(sources.join(u','))
                          .arg(decoded.size())
                          .arg(decoded.join(u','))
                          .arg(parseIntegrityFailed_ ? u"true" : u"false"));
        }

        // From here to the chapter list there is no await, so these fields change together and
        // always describe the same chapter.
        chapter_ = chapter;
        localTitle_ = text::trimmed(chapter.title);
        storagePosition_ = storagePosition;
        wordCount_ = countMixedLanguageWords(document.plainText());
        restoredFromSnapshot_ = restoredFromSnapshot;
        // Text taken from a snapshot is not in the main file, so the chapter starts out dirty, and
        // ensureEditorState schedules a save for it without delay.
        dirty_ = restoredFromSnapshot;

        const QString trimmedContent = content ? text::trimmed(*content) : QString();
        // If the loaded text matches the newest snapshot, that snapshot becomes the baseline for
        // the history policy, and an untouched chapter can be recognised as unchanged. Otherwise
        // the baseline is empty, as though no snapshot had been taken. The comparison uses the
        // trimmed text, or the encoded document when there is none.
        const QString loadedHash = contentHashOf(
            !trimmedContent.isEmpty() ? trimmedContent : editor::encodeEditorDocumentToMarkdown(document, profile));
        if (latest && !latest->contentHash.isEmpty() && latest->contentHash == loadedHash) {
            baseline_ = Baseline{latest->createdAt, latest->contentHash, wordCount_};
        } else {
            baseline_ = Baseline{};
        }

        int displayNumber = storagePosition + 1;
        // The work's chapter list only for a number label: a long book's list would hold the text back.
        const bool numbered = chapter.kind == library::NouvraChapterKind::Chapter && config_.autoChapterNumbering;
        if (numbered) {
            try {
                const std::vector<library::NouvraChapter> chapters = co_await repository->listChapters(chapter.workId);
                checkStale();
                QList<story::ChapterNumberingRow> rows;
                for (const library::NouvraChapter& row : chapters) {
                    rows.append({row.id, int(row.sortOrder), library::storageValue(row.kind)});
                }
                const int display = story::ChapterNumbering::fromRows(rows).displayNumberOfStorage(storagePosition + 1);
                // A result below 1 is ignored, and the number based on the storage position stays
                // in place.
                if (display >= 1) displayNumber = display;
            } catch (const StaleChapterLoad&) {
                // A stale load has to leave this inner block as well; the general handler below
                // would treat it as a failed chapter list and carry on.
                throw;
            } catch (...) {
                // The storage position stands in for the display number.
                if (!self) throw StaleChapterLoad();
            }
        }
        // With automatic numbering off, or for a chapter of another kind, listeners receive an
        // empty label, which also clears one left from the former chapter.
        const QString label = numbered
                                  ? library::buildChapterNumberLabel(displayNumber, languageCode, config_.chapterNumberStyle)
                                  : QString();
        Q_EMIT chapterNumberLabelChanged(label);
        Q_EMIT titleChanged(text::trimmed(chapter.title));
        Q_EMIT wordCountChanged(wordCount_);
        co_return ChapterEditorLoadResult{chapter, document, latest, restoredFromSnapshot};
    } catch (...) {
        // Stale loads pass through here too and are logged before runLoad drops them.
        const ExceptionDescription failure = describeException(std::current_exception());
        editorLog(QStringLiteral("load failed chapterId=%1 errorType=%2 error=%3")
                      .arg(chapterId, failure.typeName, failure.text));
        throw;
    }
}

// Decodes the text, compares the document with the Markdown it came from, and on a mismatch waits
// and reads the text again. The arguments are taken by value so that the coroutine frame owns them
// across the awaits. When the attempts run out it throws, so the load fails and no editor state is
// created.
QCoro::Task<editor::Document> ChapterEditorContentState::decodeDocumentMarkdownWithRetry(
    QString content, bool fromMainFile, QStringList candidates, QString summary, std::function<void()> checkStale) {
    const QString chapterId = config_.chapterId;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = config_.repository;
    for (int attempt = 1;; ++attempt) {
        const editor::Document document =
            editor::decodeEditorDocumentFromMarkdown(content, editor::EditorProfile::document);
        const editor::DocumentParseIntegrityReport report =
            editor::detectDocumentParseIntegrityFailure(document, content);
        for (const QString& line : report.diagnostics) qDebug().noquote() << line;
        editorLog(QStringLiteral("document decode attempt chapterId=%1 attempt=%2 integrityFailed=%3")
                      .arg(chapterId)
                      .arg(attempt)
                      .arg(report.failed ? u"true" : u"false"));
        if (!report.failed) {
            parseIntegrityFailed_ = false;
            co_return document;
        }
        if (attempt >= kDecodeAttempts) {
            // Besides failing this load, the flag blocks performSaveLoop and saveDetachedOnClose,
            // so a badly decoded document is not written over the stored text. A later successful
            // decode or a reset clears it.
            parseIntegrityFailed_ = true;
            throw StateError(QStringLiteral("Document markdown parse integrity failed: ") + chapterId);
        }
        co_await delayFor(delays_, kDecodeRetryDelay);
        checkStale();
        // Not a conditional expression: GCC 12 miscompiles co_await inside one
        // (the result's temporary is destroyed twice).
        std::optional<QString> reread;
        if (fromMainFile) {
            reread = co_await repository->getChapterMarkdownDocument(chapterId);
            checkStale();
            // The base hash has to follow each re-read, or the next save would name an older text
            // as the one it started from.
            storedHash_ = contentHashOf(reread.value_or(QString()));
        } else {
            reread = co_await repository->getLatestChapterSnapshotMarkdown(chapterId);
        }
        checkStale();
        // A blank or missing re-read does not replace the text already held; the next attempt
        // decodes the former content again.
        if (reread && !text::isBlank(*reread)) {
            content = editor::stripLeadingChapterSummaryFromMarkdown(summary,
                                                                     editor::sanitizeEditorMarkdown(*reread, candidates));
        }
    }
}

// Creates the editor state and everything that hangs on it, but only if there is none yet. A
// caller that wants to replace the document must drop the old state first, as
// replaceDocumentFromImport does.
void ChapterEditorContentState::ensureEditorState(const editor::Document& document) {
    if (editor_ || disposed_) return;
    editor_ = std::make_unique<editor::EditorState>(editor::normalizeEditorDocument(document, config_.profile),
                                                    &clock_);
    const int generation = generation_;

    mentions_ = std::make_unique<story::ChapterMentionService>();
    mentions_->scanDocument(editor_->document());
    notifyMentionsAfterFrame();
    // The first scan above runs without the names of existing characters. They are fetched in the
    // background and the document is scanned again when they arrive, so the text does not wait for
    // them.
    if (chapter_ && config_.repository) spawnLogged(refreshExistingCharacterNames(generation, chapter_->workId),
                                                    kTag + QStringLiteral("character names failed: "));

    connect(editor_.get(), &editor::EditorState::selectionChanged, this,
            [this](const editor::SelectionChange& change) { onSelectionChanged(change); });
    lastCaretPath_.reset();
    lastCaretOffset_ = 0;

    if (config_.restoreWritingPosition) {
        // Both flags are set before the callback is handed over, because without a surface
        // afterNextFrame runs it at once.
        positionRestoring_ = true;
        positionReady_ = false;
        afterNextFrame([this, generation] {
            if (isMounted() && generation == generation_) {
                spawnLogged(restoreWritingPosition(generation), kTag + QStringLiteral("restore failed: "));
            }
        });
    } else {
        positionRestoring_ = false;
        positionReady_ = true;
    }

    // Connected after the set-up above, so a transaction applied during that set-up would not
    // count as an edit.
    connect(editor_.get(), &editor::EditorState::transactionApplied, this,
            [this](const editor::AppliedTransaction&) { onTransactionApplied(); });

    if (restoredFromSnapshot_) {
        // The flag is cleared first, because an import in the same session calls this method again
        // and must not schedule the snapshot save a second time.
        restoredFromSnapshot_ = false;
        scheduleAutoSave(std::chrono::milliseconds(0));
    }
    Q_EMIT editorStateCreated();
}

// The order matters: listeners are told while the state still exists, then its signals to this
// object are cut, and only then is it destroyed.
void ChapterEditorContentState::dropEditorState() {
    if (!editor_) return;
    // Views that hold the state let go of it first.
    Q_EMIT editorStateAboutToBeDropped();
    editor_->disconnect(this);
    editor_.reset();
}

QCoro::Task<void> ChapterEditorContentState::refreshExistingCharacterNames(int generation, QString workId) {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = config_.repository;
    // The two raw pointers serve only for comparison after the await. They show whether the
    // service and the editor state are still the same ones and are not dereferenced, since either
    // may be gone by then.
    story::ChapterMentionService* service = mentions_.get();
    const editor::EditorState* state = editor_.get();
    const Guard self(this);
    const std::vector<story::StoryCharacterProfile> profiles =
        co_await repository->storyRepository()->characters().listCharacterProfiles(workId);
    // The generation alone is not enough here: an import replaces the editor state within the same
    // generation. A reply meant for the former state or for another work is dropped.
    if (!self || !isMounted() || disposed_ || generation != generation_ || service != mentions_.get() ||
        state != editor_.get() || repository != config_.repository || !chapter_ || chapter_->workId != workId) {
        co_return;
    }
    QStringList names;
    for (const story::StoryCharacterProfile& profile : profiles) names << profile.name;
    mentions_->replaceExistingCharacterNames(names);
    // The new names affect the counts only once the document has been scanned again.
    mentions_->scanDocument(editor_->document());
    notifyMentionsAfterFrame();
}

// Returns the body to the state before a load, for a change of chapter and for disposal. It does
// not cancel coroutines that are waiting; they find out through the generation when they resume.
void ChapterEditorContentState::resetEditorRuntimeState() {
    if (positionTimer_) positionTimer_->stop();
    // Records the chapter being left while its editor state still exists.
    spawnLogged(persistWritingPosition(true), kTag + QStringLiteral("writing position failed: "));
    positionRestoring_ = false;
    positionReady_ = false;
    // Everything still in flight becomes stale at this point. It must come after the position has
    // been recorded and before a new load copies the number.
    ++generation_;
    autosaveTimer_.reset();
    idleSnapshotTimer_.reset();
    recountTimer_.reset();
    positionTimer_.reset();
    dropEditorState();
    mentions_.reset();
    lastCaretPath_.reset();
    lastCaretOffset_ = 0;
    chapter_.reset();
    storagePosition_ = 0;
    localTitle_.reset();
    wordCount_ = 0;
    saving_ = false;
    changedDuringSave_ = false;
    dirty_ = false;
    restoredFromSnapshot_ = false;
    parseIntegrityFailed_ = false;
    baseline_ = Baseline{};
    storedHash_.reset();
    // Only forgets the running save; its loop still finishes and wakes its waiters. The next
    // session can then start a save of its own without queuing behind the old chapter's.
    activeSave_.reset();
}

// ---- edits

void ChapterEditorContentState::onTransactionApplied() {
    // Reacts to each applied transaction, including those the program makes itself, such as
    // convertParagraph. A read-only chapter is neither marked dirty nor saved.
    if (disposed_ || config_.readOnly) return;
    if (!recountTimer_) {
        // Counting goes through the whole text, so it waits for a pause in the edits instead of
        // running at each key press. An unchanged count sends no signal.
        recountTimer_ = debounce_.create(this, [this] {
            if (disposed_ || !editor_) return;
            const qint64 words = countMixedLanguageWords(editor_->document().plainText());
            if (words == wordCount_) return;
            wordCount_ = words;
            Q_EMIT wordCountChanged(wordCount_);
        });
    }
    recountTimer_->start(kRecountDelay);
    markDirty();
    scheduleAutoSave();
    scheduleHistorySnapshot();
    scheduleWritingPositionSave();
}

// Reports only the step from clean to dirty, not each edit. During a save it stays quiet, because
// the reported state is still "saving", and sets changedDuringSave_ so that the save loop goes
// round once more.
void ChapterEditorContentState::markDirty() {
    const bool wasClean = !dirty_;
    dirty_ = true;
    if (saving_) changedDuringSave_ = true;
    if (wasClean && !saving_) reportSaveState(false, true, false);
}

void ChapterEditorContentState::reportSaveState(bool saving, bool dirty, bool failed) {
    Q_EMIT saveStateChanged(saving, dirty, failed);
}

// Starting the timer again pushes the save further out, so it fires after a pause in typing. Only
// the configured delay is clamped; an explicit one is used as given, such as 0 after a snapshot
// was restored on load or the retry delay after a failure.
void ChapterEditorContentState::scheduleAutoSave(std::optional<std::chrono::milliseconds> delay) {
    if (config_.readOnly || !config_.autosaveEnabled || disposed_) return;
    if (!autosaveTimer_) {
        autosaveTimer_ = debounce_.create(this, [this] {
            if (!disposed_) spawnLogged(saveRequest(), kTag + QStringLiteral("autosave failed: "));
        });
    }
    autosaveTimer_->start(delay.value_or(autosaveDebounce(config_.autosaveDelayMs)));
}

void ChapterEditorContentState::scheduleHistorySnapshot() {
    if (config_.readOnly || !config_.autosaveEnabled || disposed_) return;
    if (!idleSnapshotTimer_) {
        idleSnapshotTimer_ = debounce_.create(this, [this] {
            if (disposed_) return;
            // Takes the task as a parameter, so its frame owns it rather than this closure.
            const auto discardOutcome = [](QCoro::Task<HistorySnapshotOutcome> checkpoint) -> QCoro::Task<void> {
                co_await checkpoint;
            };
            // The checkpoint is not forced, so the history policy may decline it. Its outcome is
            // dropped, since nobody waits for an idle checkpoint.
            spawnLogged(discardOutcome(saveHistorySnapshotIfNeeded(false, QStringLiteral("idle_checkpoint"))),
                        kTag + QStringLiteral("idle checkpoint failed: "));
        });
    }
    idleSnapshotTimer_->start(kIdleCheckpointDelay);
}

bool ChapterEditorContentState::isAutosavePending() const { return autosaveTimer_ && autosaveTimer_->isActive(); }

bool ChapterEditorContentState::isIdleCheckpointPending() const {
    return idleSnapshotTimer_ && idleSnapshotTimer_->isActive();
}

// ---- saving

void ChapterEditorContentState::saveDocument() {
    // Goes the same way as an autosave but does not look at autosaveEnabled, so it also works with
    // autosave switched off.
    spawnLogged(saveRequest(), kTag + QStringLiteral("manual save failed: "));
}

// Lets one save loop run at a time. The first caller starts it and waits for its end; a caller
// that arrives meanwhile waits for that loop and then asks again if the chapter is still dirty. It
// returns without an error when there is no editor state or the chapter is read-only.
QCoro::Task<void> ChapterEditorContentState::saveRequest() {
    if (config_.readOnly || !editor_ || disposed_) co_return;
    // This request covers the edits the pending autosave was meant for, so the timer would only
    // cause a second save.
    if (autosaveTimer_) autosaveTimer_->stop();
    if (!activeSave_) {
        auto completion = std::make_shared<SharedCompletion>();
        // Stored before the loop is started: a loop that ends without suspending clears
        // activeSave_ at once, and a later assignment would leave a finished save registered as
        // running.
        activeSave_ = completion;
        spawnLogged(runSaveLoop(generation_, completion), QString());
        co_await completion->wait();
        co_return;
    }
    const std::shared_ptr<SharedCompletion> running = activeSave_;
    const int generation = generation_;
    const Guard self(this);
    try {
        co_await running->wait();
    } catch (...) {
        // A failure concerns this caller only while the session is the same. After a change of
        // chapter it belongs to the former one, so it is logged and the waiting goes on to the
        // check below.
        if (self && generation == generation_) throw;
        editorLog(QStringLiteral("previous editor session save failed: ") + errorText(std::current_exception()));
    }
    // Covers edits that the finished loop did not take in. Returning here without this check would
    // tell the caller that its text was stored when it was not.
    if (self && !disposed_ && dirty_) {
        QCoro::Task<void> again = saveRequest();
        co_await again;
    }
}

// Wraps the loop so that its result, good or bad, always reaches the completion. An exception that
// escaped here would leave the waiters suspended.
QCoro::Task<void> ChapterEditorContentState::runSaveLoop(int generation, std::shared_ptr<SharedCompletion> completion) {
    const Guard self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> loop = performSaveLoop(generation);
        co_await loop;
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before the waiters are woken, so one that calls saveRequest again starts a new loop.
    // The comparison protects a later session: after a reset activeSave_ may already hold a
    // different save.
    if (self && activeSave_ == completion) activeSave_.reset();
    // Even without the body, whoever awaits the save must resume.
    completion->finish(failure);
}

QString ChapterEditorContentState::loadFailedText() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return texts.languageCode().isEmpty() ? QStringLiteral("Document parse failed") : texts.editorChapterLoadFailed();
}

// Reads members, so after an await the caller must know that the body still exists; see the test
// of self before the call in the save loop's error path.
bool ChapterEditorContentState::isLive(int generation) const {
    return !disposed_ && isMounted() && generation == generation_;
}

QCoro::Task<void> ChapterEditorContentState::performSaveLoop(int generation) {
    if (!dirty_) co_return;
    // A document that did not match its Markdown is not written back. The chapter stays dirty, the
    // user gets a message, and the exception travels through the completion to whoever waits for
    // the save.
    if (config_.profile == editor::EditorProfile::document && parseIntegrityFailed_) {
        editorLog(QStringLiteral("document save blocked chapterId=%1 reason=parse_integrity_failed")
                      .arg(config_.chapterId));
        if (isLive(generation)) {
            saving_ = false;
            dirty_ = true;
            reportSaveState(false, true, true);
            Q_EMIT snackBarRequested(loadFailedText());
        }
        throw StateError(QStringLiteral("document_parse_integrity_failed"));
    }
    if (isLive(generation)) {
        saving_ = true;
        reportSaveState(true, dirty_, false);
    }
    const Guard self(this);
    const QString chapterId = config_.chapterId;
    try {
        for (;;) {
            // Reset before storeContent takes its copy of the document. An edit made while that
            // copy is being written sets the flag again, and the loop makes another round: one
            // edit during the first write gives two writes in all. Resetting it after the write
            // would lose that edit.
            changedDuringSave_ = false;
            QCoro::Task<void> storing = storeContent(generation);
            co_await storing;
            if (!self) co_return;
            if (disposed_ || generation != generation_ || !changedDuringSave_) break;
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The chapter stays dirty after a failure, so the edits are not forgotten and a later
        // request tries again.
        if (self && isLive(generation)) {
            saving_ = false;
            dirty_ = true;
            reportSaveState(false, true, true);
        }
        editorLog(QStringLiteral("save failed chapterId=%1 error=%2").arg(chapterId, errorText(error)));
        std::rethrow_exception(error);
    }
    // There is no await between the last look at changedDuringSave_ and this point, so no edit can
    // slip in before dirty_ is cleared.
    if (isLive(generation)) {
        saving_ = false;
        dirty_ = false;
        reportSaveState(false, false, false);
        Q_EMIT wordCountChanged(wordCount_);
    }
}

// Writes one state of the chapter: encode, copy local images, rename if needed, then store the
// Markdown. The document, ids and title are copied before the first await, so a change of chapter
// during the write cannot mix two chapters.
QCoro::Task<void> ChapterEditorContentState::storeContent(int generation) {
    if (!editor_ || disposed_) co_return;
    const QString chapterId = config_.chapterId;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = config_.repository;
    const std::optional<library::NouvraChapter> held = chapter_;
    const editor::EditorProfile profile = config_.profile;
    const QString localTitle = text::trimmed(localTitle_.value_or(QString()));
    const editor::Document document = editor_->document();
    const Guard self(this);

    editor::ChapterSaveContent content;
    try {
        content = editor::chapterSaveContent(document, profile, chapterId);
        if (profile == editor::EditorProfile::document && held) {
            editorLog(QStringLiteral("document save encoded image summary chapterId=%1 sources=%2")
                          .arg(chapterId, editor::extractMarkdownImageSources(content.markdown).join(u',')));
            // Images are copied before the text is stored, so the stored Markdown points to the
            // work's own copies. Only this encoded text changes; the document in the editor keeps
            // its original paths.
            content.markdown = persistDocumentMarkdownAssets(content.markdown, *held);
            editorLog(QStringLiteral("document save persisted image summary chapterId=%1 sources=%2")
                          .arg(chapterId, editor::extractMarkdownImageSources(content.markdown).join(u',')));
        }
    } catch (...) {
        editorLog(QStringLiteral("markdown serialize failed chapterId=%1 error=%2")
                      .arg(chapterId, errorText(std::current_exception())));
        throw;
    }

    try {
        // An empty local title is never sent as a rename. The trimmed title is compared with the
        // held one as it stands, so a held " Dawn " differs from "Dawn" and is renamed.
        if (held && !localTitle.isEmpty() && localTitle != held->title) {
            const library::NouvraChapter renamed = co_await repository->renameChapter(chapterId, localTitle);
            // Like a disposal, destruction still lets the content already taken be stored.
            if (self && generation == generation_ && chapter_ && chapter_->id == chapterId &&
                text::trimmed(localTitle_.value_or(QString())) == localTitle) {
                // Taken over only if the title has not been changed again while the rename was
                // under way; otherwise the older name would replace the newer one.
                chapter_ = renamed;
            }
        }
        story::ChapterMarkdownSave save{.plainText = content.plainText,
                                        .wordCount = countMixedLanguageWords(content.plainText),
                                        .workId = held ? held->workId : QString(),
                                        .baseContentHash = storedHash_};
        const story::ChapterMarkdownSaveOutcome outcome =
            co_await repository->saveChapterMarkdownDocument(chapterId, content.markdown, std::move(save));
        if (self && generation == generation_) {
            // The text just written is the base for the next save. Without this step, the next
            // save would mistake our own write for a change from outside.
            storedHash_ = contentHashOf(content.markdown);
            if (outcome == story::ChapterMarkdownSaveOutcome::SavedOverOutsideChange && !disposed_) {
                Q_EMIT snackBarRequested(l10n::AppLocalizations::of().editorChapterChangedElsewhere());
            }
        }
    } catch (...) {
        editorLog(QStringLiteral("repository save failed chapterId=%1 error=%2")
                      .arg(chapterId, errorText(std::current_exception())));
        // Arms a retry and still passes the error on, so the waiting callers learn of the failure.
        // With autosave off scheduleAutoSave does nothing, and the next attempt has to come from
        // an explicit save.
        if (self && !disposed_ && generation == generation_) scheduleAutoSave(kRetryDelay);
        throw;
    }
}

// Decides whether an image reference names a local file to be copied into the work's folder. Web
// addresses, data URIs and relative paths are left as they are, and the cheap tests on the text
// come before those that touch the disk.
bool ChapterEditorContentState::isPersistableLocalAsset(const QString& source, const QString& workId) const {
    if (source.isEmpty() || source.startsWith(u"http://") || source.startsWith(u"https://") ||
        source.startsWith(u"data:") || !QDir::isAbsolutePath(source)) {
        return false;
    }
    const QFileInfo file(source);
    const QString canonical = file.canonicalFilePath();
    // Missing files and symbolic links (anywhere on the path) are never copied.
    if (canonical.isEmpty() || canonical != QDir::cleanPath(file.absoluteFilePath()) || !file.isFile()) return false;
    const std::shared_ptr<story::ChapterDocumentStore> store = config_.repository->chapterDocuments();
    const QString assets =
        QFileInfo(store->rootFolder() + QStringLiteral("/works/") + workId + QStringLiteral("/chapter_assets"))
            .canonicalFilePath();
    // A file already in the asset folder needs no second copy. The added slash makes this a test
    // for the folder itself: "chapter_assets_old/a.png" would otherwise match too. The path is
    // empty while the folder does not exist, and the test is then skipped.
    if (!assets.isEmpty() && canonical.startsWith(assets + u'/')) return false;
    if (file.size() > kMaxImageCopyBytes) return false;
    QImageReader reader(canonical);
    // Judges the file by its contents and not by its extension, so a text file named .png is
    // refused.
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

// Returns the Markdown with each copied image pointing to its stored file. A reference that is not
// eligible, or whose copy yields no path, stays as it was, so one bad image does not stop the
// save.
QString ChapterEditorContentState::persistDocumentMarkdownAssets(const QString& markdown,
                                                                 const library::NouvraChapter& chapter) const {
    if (text::isBlank(markdown)) return markdown;
    std::vector<QRegularExpressionMatch> matches;
    for (QRegularExpressionMatchIterator it = markdownImagePattern().globalMatch(markdown); it.hasNext();) {
        matches.push_back(it.next());
    }
    QString result = markdown;
    const std::shared_ptr<story::ChapterDocumentStore> store = config_.repository->chapterDocuments();
    // Goes from the last image to the first, because a replacement changes the length of the text.
    // With images at offsets 10 and 50, replacing the one at 50 first leaves offset 10 valid; the
    // other way round, 50 would be wrong.
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        const QString source = text::trimmed(match->captured(2));
        if (!isPersistableLocalAsset(source, chapter.workId)) {
            editorLog(QStringLiteral("document image skip chapterId=%1 rawPath=%2").arg(chapter.id, source));
            continue;
        }
        editorLog(QStringLiteral("document image persist start chapterId=%1 rawPath=%2").arg(chapter.id, source));
        const std::optional<QString> stable = store->persistChapterAsset(chapter.id, source, chapter.workId);
        editorLog(QStringLiteral("document image persist result chapterId=%1 rawPath=%2 stablePath=%3")
                      .arg(chapter.id, source, stable.value_or(QString())));
        if (stable && !text::isBlank(*stable)) {
            result.replace(match->capturedStart(), match->capturedLength(),
                           QStringLiteral("![") + match->captured(1) + QStringLiteral("](") + *stable + u')');
        }
    }
    return result;
}

// For callers that must know the chapter is stored before they go on. It records the writing
// position, saves, and throws if anything remains unsaved, so a normal return means that no edits
// are pending or that there was nothing to save.
QCoro::Task<void> ChapterEditorContentState::flushPendingSave() {
    if (autosaveTimer_) autosaveTimer_->stop();
    if (positionTimer_) positionTimer_->stop();
    const Guard self(this);
    QCoro::Task<void> recording = persistWritingPosition(true);
    co_await recording;
    if (!self || config_.readOnly) co_return;
    QCoro::Task<void> saving = saveRequest();
    co_await saving;
    // saveRequest can end normally although an edit came in just after its last round; that is
    // reported here as an error.
    if (self && editor_ && !disposed_ && (saving_ || dirty_)) {
        throw StateError(QStringLiteral("chapter_save_incomplete"));
    }
}

QCoro::Task<void> ChapterEditorContentState::waitForActiveSaveToFinish() {
    const Guard self(this);
    // The wait has a limit: after kSaveWaitSteps pauses it returns even if the save is still
    // running. The guard is tested before saving_, as the body may be destroyed during a pause.
    for (int step = 0; step < kSaveWaitSteps && self && saving_; ++step) {
        co_await delayFor(delays_, kSaveWaitStep);
    }
}

void ChapterEditorContentState::syncChapterTitle(const QString& title) {
    const QString trimmed = text::trimmed(title);
    // A blank title is ignored, so the last usable one stays.
    if (trimmed.isEmpty()) return;
    library::NouvraChapter next;
    if (chapter_) {
        next = *chapter_;
    } else {
        // Before the load has delivered a chapter, a minimal record is built from what is known,
        // so that the title has somewhere to live. This method changes only the local state and
        // its listeners; it writes nothing to the repository.
        next.id = config_.chapterId;
        next.sortOrder = storagePosition_;
        next.wordCount = wordCount_;
    }
    next.title = trimmed;
    next.updatedAt = clock_.nowMs();
    syncLocalChapterTitle(next);
}

void ChapterEditorContentState::syncLocalChapterTitle(const library::NouvraChapter& chapter) {
    chapter_ = chapter;
    localTitle_ = text::trimmed(chapter.title);
    Q_EMIT titleChanged(*localTitle_);
}

QString ChapterEditorContentState::encodeForDraft(const editor::Document& document) const {
    try {
        return editor::encodeEditorDocumentToMarkdown(document, config_.profile);
    } catch (...) {
        // If the Markdown cannot be encoded, the plain text is returned: the draft loses its
        // formatting but keeps its words.
        return document.plainText();
    }
}

// Gives the current text including unsaved edits, or nothing without an editor state. The title,
// if there is one, goes on top as a heading: "Dawn" and "It rained." become "# Dawn", a blank line
// and "It rained.".
std::optional<QString> ChapterEditorContentState::currentDraftMarkdown() const {
    if (!editor_ || disposed_) return std::nullopt;
    const QString title =
        text::trimmed(localTitle_ && !localTitle_->isEmpty() ? *localTitle_ : chapter_ ? chapter_->title : QString());
    const QString body = encodeForDraft(editor_->document());
    return title.isEmpty() ? body : QStringLiteral("# ") + title + QStringLiteral("\n\n") + body;
}

// ---- history and replacement

QCoro::Task<HistorySnapshotOutcome> ChapterEditorContentState::saveHistorySnapshotIfNeeded(bool force,
                                                                                          QString reason) {
    // Records the current text in the chapter's history if the policy agrees. Declined means that
    // no attempt was made, Failed that one was made without success; restoreSnapshotMarkdown
    // relies on these differences.
    if (!editor_ || disposed_ || config_.readOnly || !config_.repository) co_return HistorySnapshotOutcome::Declined;
    const int generation = generation_;
    const Guard self(this);
    QCoro::Task<void> waiting = waitForActiveSaveToFinish();
    co_await waiting;
    // The chapter may have been changed or closed during the wait, so the conditions from the
    // start are tested again before the document is read.
    if (!self || disposed_ || generation != generation_ || !editor_) co_return HistorySnapshotOutcome::Declined;
    const QString chapterId = config_.chapterId;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = config_.repository;
    try {
        const editor::Document document = editor_->document();
        QString markdown = editor::encodeEditorDocumentToMarkdown(document, config_.profile);
        if (config_.profile == editor::EditorProfile::document && chapter_) {
            markdown = persistDocumentMarkdownAssets(markdown, *chapter_);
        }
        // Tested before the policy so that an empty chapter gets an outcome of its own. A restore
        // may go ahead on Blank, since there is no text to lose.
        if (text::isBlank(markdown)) co_return HistorySnapshotOutcome::Blank;
        const qint64 words = countMixedLanguageWords(document.plainText());
        const QString hash = contentHashOf(markdown);
        const qint64 now = clock_.nowMs();
        if (!policy_.shouldPersist(hash, words, force, baseline_.at, baseline_.hash, baseline_.words, now)) {
            // Tells apart two reasons for not storing: the text equals the baseline and is
            // therefore already in the history, or it differs and the policy wants to wait.
            co_return hash == baseline_.hash ? HistorySnapshotOutcome::Unchanged : HistorySnapshotOutcome::Declined;
        }
        const story::ChapterSnapshotSaveOutcome saved =
            co_await repository->saveChapterSnapshot(chapterId, markdown, reason);
        switch (saved) {
        case story::ChapterSnapshotSaveOutcome::Stored:
            // The baseline moves only after a snapshot was really stored, and only in the session
            // that took it. Moving it earlier would make a failed snapshot look like a kept one.
            if (self && generation == generation_) baseline_ = Baseline{clock_.nowMs(), hash, words};
            co_return HistorySnapshotOutcome::Stored;
        case story::ChapterSnapshotSaveOutcome::Unchanged: co_return HistorySnapshotOutcome::Unchanged;
        case story::ChapterSnapshotSaveOutcome::ChapterMissing:
        case story::ChapterSnapshotSaveOutcome::FileNotWritten: break;
        }
    } catch (...) {
        // The next checkpoint tries again from the same baseline.
    }
    co_return HistorySnapshotOutcome::Failed;
}

// Replaces the chapter's text with an older version, but first forces a snapshot of the present
// one. Unless that text is known to be in the history, or is blank, the method throws and leaves
// the editor unchanged.
QCoro::Task<void> ChapterEditorContentState::restoreSnapshotMarkdown(QString markdown) {
    if (config_.readOnly) co_return;
    const StateError refused(QStringLiteral("chapter_safety_snapshot_failed"));
    // A chapter that has not loaded, or failed to, has nothing to keep and must not be overwritten.
    if (!editor_ || disposed_) throw refused;
    const QString chapterId = config_.chapterId;
    const int generation = generation_;
    const editor::EditorState* state = editor_.get();
    const Guard self(this);
    QCoro::Task<HistorySnapshotOutcome> safety =
        saveHistorySnapshotIfNeeded(true, QStringLiteral("before_restore"));
    const HistorySnapshotOutcome outcome = co_await safety;
    if (!self) throw refused;
    // Declined and Failed both leave the current text without a copy in the history, so they
    // refuse the restore.
    const bool kept = outcome == HistorySnapshotOutcome::Stored || outcome == HistorySnapshotOutcome::Unchanged ||
                      outcome == HistorySnapshotOutcome::Blank;
    // Comparing the editor state as well catches an import that ran during the snapshot, since
    // that replaces the state without raising the generation.
    if (!kept || disposed_ || chapterId != config_.chapterId || generation != generation_ || state != editor_.get()) {
        throw refused;
    }
    QCoro::Task<void> replacing = replaceDocumentFromImport(documentFromText(markdown), generation);
    co_await replacing;
}

editor::Document ChapterEditorContentState::documentFromText(const QString& text) const {
    if (config_.profile == editor::EditorProfile::novel) {
        return editor::novelPlainTextToDocument(editor::preprocessImportContent(text));
    }
    return editor::decodeEditorDocumentFromMarkdown(editor::sanitizeEditorMarkdown(text),
                                                    editor::EditorProfile::document);
}

// Swaps the document within the current session and saves it. The caller passes the generation it
// started with, so text prepared for one chapter is not put into another.
QCoro::Task<void> ChapterEditorContentState::replaceDocumentFromImport(editor::Document document, int generation) {
    if (config_.readOnly || disposed_) co_return;
    if (generation != generation_) throw StateError(QStringLiteral("chapter_changed_before_replace"));
    // ensureEditorState keeps an existing state, so without this drop the new document would be
    // ignored.
    dropEditorState();
    ensureEditorState(editor::normalizeEditorDocument(document, config_.profile));
    if (!editor_) co_return;
    // The new state is built directly and not through a transaction, so nothing else marks it as
    // changed, and the save loop returns at once for a clean chapter.
    markDirty();
    // Set without a signal; performSaveLoop announces the count when the save succeeds.
    wordCount_ = countMixedLanguageWords(editor_->document().plainText());
    QCoro::Task<void> saving = saveRequest();
    co_await saving;
}

// Starts a last write for a body that is about to go and does not wait for it. The encoding and
// the image copies happen here, while the members still exist; after that the coroutine works with
// its own copies. Since there is no one to report to, a failure is only logged.
void ChapterEditorContentState::saveDetachedOnClose() {
    if (!dirty_ || config_.readOnly || disposed_ || !editor_ || !chapter_ || !config_.repository) return;
    if (config_.profile == editor::EditorProfile::document && parseIntegrityFailed_) return;
    try {
        editor::ChapterSaveContent content =
            editor::chapterSaveContent(editor_->document(), config_.profile, config_.chapterId);
        if (config_.profile == editor::EditorProfile::document) {
            content.markdown = persistDocumentMarkdownAssets(content.markdown, *chapter_);
        }
        story::ChapterMarkdownSave save{.plainText = content.plainText,
                                        .wordCount = countMixedLanguageWords(content.plainText),
                                        .workId = chapter_->workId,
                                        .baseContentHash = storedHash_};
        spawnLogged(storeClosedChapter(config_.repository, config_.chapterId, content.markdown, std::move(save)),
                    kTag + QStringLiteral("closed chapter save failed chapterId=") + config_.chapterId + u' ');
    } catch (...) {
        editorLog(QStringLiteral("closed chapter save failed chapterId=%1 error=%2")
                      .arg(config_.chapterId, errorText(std::current_exception())));
    }
}

void ChapterEditorContentState::reexamineLastCaretParagraph() {
    if (lastCaretPath_) scheduleLeftParagraphConversion(*lastCaretPath_);
}

// Looks at a paragraph the caret has left and turns it into a dialogue or scene paragraph if its
// text fits. This applies to the novel profile only, and only to plain paragraphs, so one that was
// already converted is not touched again.
void ChapterEditorContentState::scheduleLeftParagraphConversion(const QList<int>& path) {
    if (config_.profile != editor::EditorProfile::novel || config_.readOnly || !editor_) return;
    const editor::Node left = editor_->document().nodeAt(path);
    if (!left.isValid() || left.type() != editor::names::paragraph) return;
    // Queued: the selection change may come from inside a transaction or a key
    // press the view is still handling; the paragraph is matched by its key.
    const int generation = generation_;
    const quint64 key = left.key();
    QMetaObject::invokeMethod(
        this,
        [this, generation, path, key] {
            if (disposed_ || generation != generation_ || !editor_) return;
            convertParagraph(path, key);
        },
        Qt::QueuedConnection);
}

void ChapterEditorContentState::convertParagraph(const QList<int>& path, quint64 key) {
    const editor::Node node = editor_->document().nodeAt(path);
    // The path alone may name another node by now: if a paragraph was inserted above, path 3
    // points to what used to be 2. A different key means that the paragraph moved or was replaced,
    // and the conversion is dropped.
    if (!node.isValid() || node.key() != key || node.type() != editor::names::paragraph) return;
    const QString text = node.plainText();
    QString type;
    // Dialogue is tested first, so a text that fits both patterns becomes dialogue.
    if (editor::isDialogueText(text)) {
        type = editor::names::dialogueParagraph;
    } else if (editor::isSceneParagraphText(text)) {
        type = editor::names::sceneParagraph;
    } else {
        return;
    }
    editor::Transaction transaction(editor::TransactionOrigin::Program);
    transaction.replaceNode(path, node.withType(type));
    transaction.selectionExtra = {{editor::selection_extra::doNotAttachTextService, true}};
    // Because this is a transaction like any other, it also marks the chapter dirty and arms the
    // autosave.
    editor_->apply(transaction);
}

// ---- helpers

void ChapterEditorContentState::notifyMentionsAfterFrame() {
    // The counts are read when the frame arrives and not now, so a scan made in between is
    // included. A reset meanwhile cancels the signal.
    const int generation = generation_;
    afterNextFrame([this, generation] {
        if (disposed_ || generation != generation_ || !mentions_) return;
        Q_EMIT mentionCountsChanged(mentions_->characterMentionCounts(), mentions_->sceneTagCounts());
    });
}

// Without a surface the callback runs at once, inside this call, so callers must have set up
// whatever it reads beforehand.
void ChapterEditorContentState::afterNextFrame(std::function<void()> callback) {
    if (surface_) {
        // The surface may draw its next frame after this body is gone.
        surface_->afterNextFrame([self = Guard(this), callback = std::move(callback)] {
            if (self) callback();
        });
    } else {
        callback();
    }
}

// A body without a surface counts as mounted, so loading and saving also work with no view
// attached.
bool ChapterEditorContentState::isMounted() const { return !surface_ || surface_->isMounted(); }

}  // namespace quillory::chapter_page

#include "moc_chapter_editor_content_state.cpp"
