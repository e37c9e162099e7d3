/*
 * Connects the chapter editor page to stored reading state: it loads, toggles and edits bookmarks
 * and annotations, mixes foreshadowing marks into the annotation list, and scrolls to a target
 * named in the page arguments. The work runs in coroutines that may outlive the page, so those
 * that touch members after a suspension hold a QPointer guard and test it first. Loads also
 * compare a generation counter, so a result requested before the latest loadReadingState is
 * dropped. Edits to existing entries go to the store and are then read back, while a new
 * annotation is put straight into the in-memory list. Initial reveals poll until the editor
 * exists, for a limited number of attempts.
 */
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "features/chapter_page/presentation/library_chapter_editor_page_detail.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/story/data/editor_local_cover_image.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/chapter_page/presentation/desktop_typing_sound_listener.h"
#include "features/editor/presentation/document/document_editor_config.h"
#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "features/editor/presentation/novel_ai_menu.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_items.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/story/domain/nouvra_work.h"
#include "core/clock.h"
#include "core/timer_delay.h"
#include "features/chapter_page/application/chapter_snapshot_history.h"
#include "features/chapter_page/application/chapter_work_search.h"
#include "features/chapter_page/domain/foreshadowing_marks.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/presentation/reader_annotation_composer_sheet.h"
#include "features/chapter_page/presentation/chapter_editor_transfer_dialogs.h"
#include "features/chapter_page/presentation/desktop_chapter_editor_header.h"
#include "features/chapter_page/presentation/desktop_editor_save_barrier.h"
#include "features/chapter_page/presentation/reader_editor_background.h"
#include "features/chapter_page/presentation/reader_editor_brightness_sheet.h"
#include "features/chapter_page/presentation/reader_editor_drawer_panel.h"
#include "features/chapter_page/presentation/reader_editor_modal_drawer.h"
#include "features/chapter_page/presentation/reader_editor_history_sheet.h"
#include "features/chapter_page/presentation/reader_editor_typeset_sheet.h"
#include "features/chapter_page/presentation/reader_editor_writing_settings_sheet.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_chrome_metrics.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_file_picker.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace quillory::chapter_page {

using namespace editor_page_detail;

namespace {

using Guard = QPointer<LibraryChapterEditorPage>;

}  // namespace

// ---- bookmarks and annotations

qint64 LibraryChapterEditorPage::nowMs() const {
    // An injected clock wins; without one the system clock is used, so callers need no null check.
    return (services_.clock != nullptr ? *services_.clock : SystemClock::instance()).nowMs();
}

// Gives strictly rising times for this page, because annotation ids are built from them. With a
// last value of 1000 and a clock still at 1000 the result is 1001; with the clock at 5000 it is
// 5000. A clock that steps back also yields last + 1, so the value can run ahead of real time.
qint64 LibraryChapterEditorPage::nextAnnotationMs() {
    lastAnnotationMs_ = std::max(nowMs(), lastAnnotationMs_ + 1);
    return lastAnnotationMs_;
}

// Turns an exception from the task into a log line, a toast and a false result, so the caller can
// branch on a bool. Only types derived from std::exception are caught; others still propagate.
QCoro::Task<bool> LibraryChapterEditorPage::reportFailure(QCoro::Task<void> task, QString what) {
    const Guard self(this);
    try {
        co_await task;
        co_return true;
    } catch (const std::exception& error) {
        const QString text = pageErrorText(error);
        qWarning().noquote() << kPageTag + what + QStringLiteral(" failed:") << text;
        // The log line needs no page, but the toast does, and the page may have been destroyed
        // while the task was suspended.
        if (self) showErrorToast(text);
    }
    co_return false;
}

// Builds a fixed id from work and chapter, for instance "w1::c7", so adding the bookmark again for
// the same chapter addresses the same id.
QString LibraryChapterEditorPage::chapterBookmarkId() const {
    return arguments_.workId + QStringLiteral("::") + arguments_.chapterId;
}

void LibraryChapterEditorPage::loadReadingState() {
    // Raised before the store check, so loads still in flight become stale even when no new ones
    // are started.
    ++readingStateGeneration_;
    if (!services_.readerState) return;
    // The two loads are independent: a failure in one is logged under its own label and does not
    // stop the other.
    spawnLogged(loadReaderBookmarks(), kPageTag + QStringLiteral("bookmarks failed: "));
    spawnLogged(loadReaderAnnotations(), kPageTag + QStringLiteral("annotations failed: "));
}

// Fetches the bookmarks of the whole work, keeps them all, and derives the bookmarked flag from
// those that belong to this chapter.
QCoro::Task<void> LibraryChapterEditorPage::loadReaderBookmarks() {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    const int generation = readingStateGeneration_;
    QCoro::Task<std::vector<reader::ReaderBookmarkSnapshot>> loading = store->loadBookmarks(arguments_.workId);
    std::vector<reader::ReaderBookmarkSnapshot> bookmarks = co_await loading;
    // The guard has to come first, since reading the generation member of a destroyed page would
    // be invalid. A changed generation means a newer loadReadingState has started its own load.
    if (!self || generation != readingStateGeneration_) co_return;
    bookmarks_ = std::move(bookmarks);
    bookmarked_ = std::any_of(bookmarks_.begin(), bookmarks_.end(), [this](const reader::ReaderBookmarkSnapshot& b) {
        return b.chapterId == arguments_.chapterId;
    });
    changed();
}

// Adds a bookmark if the in-memory list has none for this chapter, otherwise removes each one
// found. The list is never patched by hand: both paths reload it from the store, which also
// updates the flag, before the message is shown. Store exceptions pass through to the caller and
// skip both the reload and the message.
QCoro::Task<void> LibraryChapterEditorPage::toggleChapterBookmark() {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    const QString workId = arguments_.workId;
    std::vector<reader::ReaderBookmarkSnapshot> ofChapter;
    // Works on copies because the loop that removes them suspends, and a reload finishing
    // meanwhile would replace bookmarks_ under the iteration.
    for (const reader::ReaderBookmarkSnapshot& bookmark : bookmarks_) {
        if (bookmark.chapterId == arguments_.chapterId) ofChapter.push_back(bookmark);
    }
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (ofChapter.empty()) {
        reader::ReaderBookmarkSnapshot bookmark;
        bookmark.id = chapterBookmarkId();
        bookmark.workId = workId;
        bookmark.chapterId = arguments_.chapterId;
        bookmark.chapterTitle = buildCurrentDisplayChapterTitle();
        bookmark.createdAt = nowMs();
        // Without content the bookmark is still saved, only with no scroll position or locator set
        // here.
        if (content_) {
            bookmark.scrollOffset = content_->state().bookmarkScrollOffset();
            bookmark.locator = content_->state().bookmarkLocator();
        }
        QCoro::Task<void> saving = store->upsertBookmark(std::move(bookmark));
        co_await saving;
        if (!self) co_return;
        co_await loadReaderBookmarks();
        if (self) showEditorSnackBar(texts.writerBookmarkAdded());
        co_return;
    }
    // The reader may have marked the chapter under ids of its own: all of them go.
    for (const reader::ReaderBookmarkSnapshot& bookmark : ofChapter) {
        // Uses only the local store, work id and copies, so the removals run to the end even if
        // the page goes away in between. That is why the guard is tested after the loop and not
        // inside it.
        QCoro::Task<void> removing = store->removeBookmark(bookmark.id, workId);
        co_await removing;
    }
    if (!self) co_return;
    co_await loadReaderBookmarks();
    if (self) showEditorSnackBar(texts.writerBookmarkRemoved());
}

void LibraryChapterEditorPage::revealBookmarkFromDrawer(const reader::ReaderBookmarkSnapshot& bookmark) {
    if (!content_) return;
    spawnLogged(content_->state().revealBookmark(bookmark), kPageTag + QStringLiteral("bookmark reveal failed: "));
}

void LibraryChapterEditorPage::revealReaderAnnotationFromDrawer(const reader::ReaderAnnotationSnapshot& annotation) {
    if (!content_) return;
    spawnLogged(content_->state().revealReaderAnnotation(annotation),
                kPageTag + QStringLiteral("annotation reveal failed: "));
}

// Rebuilds the chapter's annotation list from the store, filtered from the annotations of the
// whole work. Clearing the list also drops the foreshadowing marks, so loadForeshadowings has to
// run afterwards to add them again.
QCoro::Task<void> LibraryChapterEditorPage::loadReaderAnnotations() {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    const int generation = readingStateGeneration_;
    QCoro::Task<std::vector<reader::ReaderAnnotationSnapshot>> loading = store->loadAnnotations(arguments_.workId);
    const std::vector<reader::ReaderAnnotationSnapshot> annotations = co_await loading;
    if (!self || generation != readingStateGeneration_) co_return;
    chapterAnnotations_.clear();
    for (const reader::ReaderAnnotationSnapshot& annotation : annotations) {
        if (annotation.chapterId == arguments_.chapterId) chapterAnnotations_.push_back(annotation);
    }
    // Stored annotations are shown before the foreshadowing listing is awaited, so a slow or
    // failing listing does not hold them back.
    refresh();
    changed();
    co_await loadForeshadowings();
}

// Replaces the foreshadowing marks in the annotation list with fresh ones and leaves the other
// annotations in place. A missing repository or a failed listing ends the call with the list
// untouched.
QCoro::Task<void> LibraryChapterEditorPage::loadForeshadowings() {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    if (!repository || !repository->storyRepository()) co_return;
    const Guard self(this);
    const int generation = readingStateGeneration_;
    std::vector<story::ForeshadowingEntry> threads;
    try {
        QCoro::Task<std::vector<story::ForeshadowingEntry>> listing =
            repository->storyRepository()->foreshadowings().listForeshadowingEntries(arguments_.workId);
        threads = co_await listing;
    } catch (const std::exception& error) {
        // Marks are a help, not the text: without them the chapter reads as before.
        qDebug().noquote() << kPageTag + QStringLiteral("foreshadowing marks unavailable:") << pageErrorText(error);
        co_return;
    }
    // Tested again because the listing suspended: the page may be gone, or a newer load may own
    // the list by now.
    if (!self || generation != readingStateGeneration_) co_return;
    std::vector<reader::ReaderAnnotationSnapshot> kept;
    // Read after the await, so an annotation saved during the listing is included. Old marks are
    // filtered out to keep repeated runs from piling up: with 3 annotations and 2 old marks, kept
    // holds 3, and 2 new marks bring the list to 5, not 7.
    for (const reader::ReaderAnnotationSnapshot& annotation : chapterAnnotations_) {
        if (!isForeshadowingMarkId(annotation.id)) kept.push_back(annotation);
    }
    std::vector<reader::ReaderAnnotationSnapshot> marks =
        buildForeshadowingMarks(arguments_.chapterId, chapterTitle_, threads, kept, arguments_.workId);
    // Marks go behind the stored annotations, and kept must already have been passed to the
    // builder, because this call extends it.
    kept.insert(kept.end(), std::make_move_iterator(marks.begin()), std::make_move_iterator(marks.end()));
    chapterAnnotations_ = std::move(kept);
    refresh();
    changed();
}

// Maps the four listed types to localized labels. A value outside them falls through the switch
// and gives an empty label.
QString LibraryChapterEditorPage::readerAnnotationTypeLabel(reader::ReaderAnnotationType type) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (type) {
    case reader::ReaderAnnotationType::note:
        return texts.writerAnnotationTypeNote();
    case reader::ReaderAnnotationType::thought:
        return texts.writerAnnotationTypeThought();
    case reader::ReaderAnnotationType::highlight:
        return texts.writerAnnotationTypeHighlight();
    case reader::ReaderAnnotationType::underline:
        return texts.writerAnnotationTypeUnderline();
    }
    return {};
}

// Stores a new annotation made from an editor selection and, only once the store has accepted it,
// shows it in the page. On failure reportFailure has already told the user, and the list stays as
// it was.
QCoro::Task<void> LibraryChapterEditorPage::saveReaderAnnotationDraft(EditorReaderAnnotationDraft draft) {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    // One value serves as id suffix, creation time and update time. Taking it from
    // nextAnnotationMs keeps two annotations saved within the same millisecond from sharing an id;
    // plain nowMs would not.
    const qint64 now = nextAnnotationMs();
    reader::ReaderAnnotationSnapshot annotation;
    annotation.id = QStringLiteral("editor-annotation-") + arguments_.chapterId + u'-' + QString::number(now);
    annotation.workId = arguments_.workId;
    annotation.chapterId = arguments_.chapterId;
    annotation.chapterTitle = buildCurrentDisplayChapterTitle();
    annotation.anchor = draft.anchor;
    annotation.selectedText = draft.selectedText;
    annotation.body = draft.body;
    annotation.type = draft.type;
    // Only highlights carry a colour; the other types leave the field unset, the same rule
    // copyReaderAnnotationWithEditResult applies on edits.
    if (draft.type == reader::ReaderAnnotationType::highlight) annotation.highlightColor = kEditorHighlightColor.toString();
    annotation.createdAt = now;
    annotation.updatedAt = now;
    QCoro::Task<bool> saving = reportFailure(store->upsertAnnotation(annotation), QStringLiteral("saving an annotation"));
    const bool saved = co_await saving;
    if (!self || !saved) co_return;
    // The new entry goes to the front, and an entry with the same id is skipped so that it cannot
    // appear twice. Foreshadowing marks already in the list are carried over, so no reload is
    // needed here.
    std::vector<reader::ReaderAnnotationSnapshot> list{annotation};
    for (const reader::ReaderAnnotationSnapshot& other : chapterAnnotations_) {
        if (other.id != annotation.id) list.push_back(other);
    }
    chapterAnnotations_ = std::move(list);
    refresh();
    changed();
    if (services_.toast) {
        services_.toast->showSuccess(
            l10n::AppLocalizations::of().writerAnnotationAdded(readerAnnotationTypeLabel(draft.type)));
    }
}

// Shared by the new-annotation and edit paths. The page is not touched after the sheet is awaited,
// so no guard is needed.
QCoro::Task<std::optional<reader::ReaderAnnotationComposerResult>> LibraryChapterEditorPage::showAnnotationComposer(
    reader::ReaderAnnotationComposerInput input) {
    const controls::SharedPanelColors colors = ReaderEditorPanelColorMapping::panel(resolvePalette());
    QCoro::Task<std::optional<QVariant>> showing = showReaderEditorPanelSheet(
        [colors, input](app::AppPanel& panel) -> QWidget* {
            return new reader::ReaderAnnotationComposerSheet(colors, input, panel);
        },
        {.isScrollControlled = true});
    co_return reader::readerAnnotationComposerResultOf(co_await showing);
}

QCoro::Task<std::optional<EditorAnnotationComposerAnswer>>
LibraryChapterEditorPage::showReaderAnnotationComposerForEditorSelection(EditorAnnotationComposerRequest request) {
    reader::ReaderAnnotationComposerInput input;
    input.selectedText = request.selectedText;
    input.initialType = request.initialType;
    input.hintText = request.hint;
    input.allowDelete = request.allowDelete;
    QCoro::Task<std::optional<reader::ReaderAnnotationComposerResult>> showing = showAnnotationComposer(input);
    const std::optional<reader::ReaderAnnotationComposerResult> result = co_await showing;
    // A dismissed composer and a remove request both become an empty answer, so the caller sees
    // just "nothing to save". Saving is not done here; this only returns the type and text.
    if (!result || result->remove) co_return std::nullopt;
    co_return EditorAnnotationComposerAnswer{.type = result->type, .text = result->body};
}

QCoro::Task<void> LibraryChapterEditorPage::openReaderAnnotationEditorFromText(
    reader::ReaderAnnotationSnapshot annotation) {
    // Foreshadowing marks are generated for display from the story's entries, not loaded as reader
    // annotations, so their text is shown as a message and the composer is not opened.
    if (isForeshadowingMarkId(annotation.id)) {
        showEditorSnackBar(annotation.body);
        co_return;
    }
    const Guard self(this);
    QCoro::Task<std::optional<ReaderAnnotationEditResult>> asking = showSharedAnnotationComposer(annotation);
    const std::optional<ReaderAnnotationEditResult> result = co_await asking;
    if (!self || !result) co_return;
    QCoro::Task<void> applying = applyReaderAnnotationEditResult(std::move(annotation), *result);
    // The edit lets store errors escape as exceptions; wrapping it here turns them into a log line
    // and a toast. The bool is ignored since nothing follows.
    QCoro::Task<bool> reported = reportFailure(std::move(applying), QStringLiteral("editing an annotation"));
    co_await reported;
}

// Opens the composer filled with an existing annotation and separates three outcomes: dismissed
// gives no value, otherwise the action is remove or save.
QCoro::Task<std::optional<ReaderAnnotationEditResult>> LibraryChapterEditorPage::showSharedAnnotationComposer(
    reader::ReaderAnnotationSnapshot annotation) {
    reader::ReaderAnnotationComposerInput input;
    // An annotation with blank selected text shows the chapter title as its quote instead. This
    // changes only what the composer displays; the annotation itself keeps its own text.
    input.selectedText = text::isBlank(annotation.selectedText) ? annotation.chapterTitle : annotation.selectedText;
    input.initialBody = annotation.body;
    input.initialType = annotation.type;
    input.allowDelete = true;
    QCoro::Task<std::optional<reader::ReaderAnnotationComposerResult>> showing = showAnnotationComposer(input);
    const std::optional<reader::ReaderAnnotationComposerResult> result = co_await showing;
    if (!result) co_return std::nullopt;
    co_return ReaderAnnotationEditResult{
        .action = result->remove ? ReaderAnnotationEditResult::Action::remove : ReaderAnnotationEditResult::Action::save,
        .type = result->type,
        .text = result->body};
}

// Returns an edited copy in which only body, type, highlight colour and update time can differ;
// id, anchor and creation time are carried over, so storing it addresses the same annotation.
reader::ReaderAnnotationSnapshot LibraryChapterEditorPage::copyReaderAnnotationWithEditResult(
    const reader::ReaderAnnotationSnapshot& annotation, const ReaderAnnotationEditResult& result, qint64 now) {
    reader::ReaderAnnotationSnapshot copy = annotation;
    copy.body = result.text;
    copy.type = result.type;
    // A highlight that already has a colour keeps it, and one without gets the default. Any other
    // type clears the colour, so changing a custom-coloured highlight to a note and later back to
    // a highlight ends with the default colour.
    if (result.type == reader::ReaderAnnotationType::highlight) {
        if (!copy.highlightColor) copy.highlightColor = kEditorHighlightColor.toString();
    } else {
        copy.highlightColor.reset();
    }
    copy.updatedAt = now;
    return copy;
}

// Writes the removal or the edited copy to the store, then reloads. A store exception leaves the
// coroutine before the reload, so the displayed list stays unchanged, and
// openReaderAnnotationEditorFromText reports it.
QCoro::Task<void> LibraryChapterEditorPage::applyReaderAnnotationEditResult(reader::ReaderAnnotationSnapshot annotation,
                                                                          ReaderAnnotationEditResult result) {
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!store) co_return;
    const Guard self(this);
    if (result.action == ReaderAnnotationEditResult::Action::remove) {
        QCoro::Task<void> removing = store->removeAnnotation(annotation.id, annotation.workId);
        co_await removing;
    } else {
        // Plain nowMs is enough here, because the id already exists and is not built from this
        // time.
        QCoro::Task<void> saving = store->upsertAnnotation(copyReaderAnnotationWithEditResult(annotation, result, nowMs()));
        co_await saving;
    }
    // The reload also regenerates the foreshadowing marks, which depend on the annotations that
    // are kept.
    if (self) co_await loadReaderAnnotations();
}

// ---- targets given in the route

SingleShotTimer& LibraryChapterEditorPage::delays() const {
    // The fallback is a function-local static shared by all pages without an injected timer, so
    // the returned reference stays valid when a page is destroyed during a delay.
    static QtSingleShotTimer qtTimers;
    return services_.timers.delays != nullptr ? *services_.timers.delays : qtTimers;
}

bool LibraryChapterEditorPage::isEditorReady() const {
    // A body still loading its chapter would take the request and find nothing.
    return content_ && content_->state().editorState() != nullptr;
}

// Starts the requested reveals as separate background tasks that do not wait for each other; a
// failure in one is logged and leaves the others running.
void LibraryChapterEditorPage::startInitialReveals(bool annotation, bool bookmark, bool search) {
    const QString failure = kPageTag + QStringLiteral("initial reveal failed: ");
    if (annotation) spawnLogged(revealInitialAnnotationWhenReady(), failure);
    if (bookmark) spawnLogged(revealInitialBookmarkWhenReady(), failure);
    if (search) spawnLogged(revealInitialSearchQueryWhenReady(), failure);
}

// Looks the annotation up once in the store, then waits for the editor by polling. An absent id,
// an unknown one, or an annotation of another chapter ends the call quietly, and so does running
// out of attempts.
QCoro::Task<void> LibraryChapterEditorPage::revealInitialAnnotationWhenReady() {
    const std::optional<QString> wanted = arguments_.initialAnnotationId;
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!wanted || wanted->isEmpty() || !store) co_return;
    const Guard self(this);
    QCoro::Task<std::vector<reader::ReaderAnnotationSnapshot>> loading = store->loadAnnotations(arguments_.workId);
    const std::vector<reader::ReaderAnnotationSnapshot> annotations = co_await loading;
    if (!self) co_return;
    const auto found = std::find_if(annotations.begin(), annotations.end(),
                                    [&](const reader::ReaderAnnotationSnapshot& a) { return a.id == *wanted; });
    if (found == annotations.end() || found->chapterId != arguments_.chapterId) co_return;
    // Copied out of the loaded list so that the reveal works on a value of its own.
    const reader::ReaderAnnotationSnapshot annotation = *found;
    // The guard is part of the loop condition because each pass follows a delay in which the page
    // may have been destroyed; it must be tested before arguments_ is read.
    for (int attempt = 0; attempt < kInitialRevealAttempts && self; ++attempt) {
        // The page may have been given another target during the pause; this task then stops so
        // that it does not scroll to the old one.
        if (arguments_.initialAnnotationId != wanted) co_return;
        if (isEditorReady()) {
            QCoro::Task<void> revealing = content_->state().revealReaderAnnotation(annotation);
            co_await revealing;
            co_return;
        }
        co_await delayFor(delays(), kInitialRevealPause);
    }
}

// Follows the same steps as the annotation reveal: one lookup in the store, a check that the
// bookmark belongs to this chapter, then polling until the editor is ready.
QCoro::Task<void> LibraryChapterEditorPage::revealInitialBookmarkWhenReady() {
    const std::optional<QString> wanted = arguments_.initialBookmarkId;
    const std::shared_ptr<reader::ReaderLocalStateRepository> store = services_.readerState;
    if (!wanted || wanted->isEmpty() || !store) co_return;
    const Guard self(this);
    QCoro::Task<std::vector<reader::ReaderBookmarkSnapshot>> loading = store->loadBookmarks(arguments_.workId);
    const std::vector<reader::ReaderBookmarkSnapshot> bookmarks = co_await loading;
    if (!self) co_return;
    const auto found = std::find_if(bookmarks.begin(), bookmarks.end(),
                                    [&](const reader::ReaderBookmarkSnapshot& b) { return b.id == *wanted; });
    if (found == bookmarks.end() || found->chapterId != arguments_.chapterId) co_return;
    const reader::ReaderBookmarkSnapshot bookmark = *found;
    for (int attempt = 0; attempt < kInitialRevealAttempts && self; ++attempt) {
        // Gives up when the requested bookmark has changed since this task started.
        if (arguments_.initialBookmarkId != wanted) co_return;
        if (isEditorReady()) {
            QCoro::Task<void> revealing = content_->state().revealBookmark(bookmark);
            co_await revealing;
            co_return;
        }
        co_await delayFor(delays(), kInitialRevealPause);
    }
}

// Unlike the other two reveals, this one tries again when the editor is ready but reports that
// nothing was revealed, until the attempts run out.
QCoro::Task<void> LibraryChapterEditorPage::revealInitialSearchQueryWhenReady() {
    const std::optional<QString> wanted = arguments_.initialSearchQuery;
    const std::optional<qint64> offset = arguments_.initialSearchOffset;
    if (!wanted || wanted->isEmpty()) co_return;
    const Guard self(this);
    for (int attempt = 0; attempt < kInitialRevealAttempts && self; ++attempt) {
        // Query and offset together identify the target: the same word at another offset is a
        // different request, so a change in either stops this task.
        if (arguments_.initialSearchQuery != wanted || arguments_.initialSearchOffset != offset) co_return;
        if (isEditorReady()) {
            QCoro::Task<std::optional<reader::ReaderTextLocator>> locating = buildInitialSearchLocator(*wanted);
            const std::optional<reader::ReaderTextLocator> locator = co_await locating;
            // Building the locator reads the stored chapter and suspends, so both the page and its
            // editor have to be checked again before content_ is used.
            if (!self || !isEditorReady()) co_return;
            // With a locator the exact hit is sought; without one, as when no offset was given,
            // the reveal has only the query text to go by.
            QCoro::Task<bool> revealing = locator ? content_->state().revealSearchLocator(*locator, *wanted)
                                                  : content_->state().revealSearchQuery(*wanted);
            const bool revealed = co_await revealing;
            if (revealed || !self) co_return;
        }
        co_await delayFor(delays(), kInitialRevealPause);
    }
}

// Turns the stored offset of a search hit into a text locator, using the chapter's saved markdown.
// After the read it uses only locals and its own parameter, which is why it needs no guard.
QCoro::Task<std::optional<reader::ReaderTextLocator>> LibraryChapterEditorPage::buildInitialSearchLocator(
    QString searchText) {
    const std::optional<qint64> offset = arguments_.initialSearchOffset;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = arguments_.repository;
    // Offset 0 is valid and means the start; only a missing or negative offset, or no repository,
    // gives no locator.
    if (!offset || *offset < 0 || !repository) co_return std::nullopt;
    const QString chapterId = arguments_.chapterId;
    QCoro::Task<std::optional<QString>> reading = repository->getChapterMarkdownDocument(chapterId);
    const std::optional<QString> stored = co_await reading;
    // A chapter with no stored document is passed on as empty text, so the builder decides the
    // result in that case too.
    co_return buildReaderEditorSearchLocator(chapterId, *offset, searchText, stored.value_or(QString()));
}
}  // namespace quillory::chapter_page
