/*
 * Carries a user's mark from the reader page to the store and back to the controller's lists. The
 * public operations are coroutines that copy what they need from the controller, write one record,
 * then reload the work's list and hand it over. Because the marks object can be destroyed while
 * one of them is suspended, each resumption tests a shared flag before touching members. A
 * reloaded list is also dropped when the controller has meanwhile moved to another work.
 */
#include "features/reader/application/reader_page_marks.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/text.h"
#include "features/reader/application/reader_page_controller.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_annotation_visuals.h"
#include "features/reader/domain/reader_positions.h"
#include "l10n/text_args.h"

#include <QDebug>

#include <algorithm>

namespace quillory::reader {
namespace {

const QString kMarksTag = QStringLiteral("[ReaderPage] ");

// The stored form is upper-case "#RRGGBB" without alpha, so a colour Qt names "#ffcc00" is kept as
// "#FFCC00".
QString readerStoredColorOf(ReaderAnnotationType type) {
    return readerAnnotationTypeColor(type).name(QColor::HexRgb).toUpper();
}

}  // namespace

// Saved bookmarks are found again by rebuilding this string, so its format must stay stable: work
// "w1" and chapter "c3" give "w1::c3". A changed separator would leave stored bookmarks unmatched.
QString buildReaderBookmarkId(const QString& workId, const QString& chapterId) {
    return workId + QStringLiteral("::") + chapterId;
}

// Whatever is neither "thought" nor "foreshadow" becomes a note, "annotate" included.
// handleSelection deals with "highlight" and "comment" before it calls this.
ReaderAnnotationType readerAnnotationTypeForAction(const QString& action) {
    if (action == u"thought") return ReaderAnnotationType::thought;
    if (action == u"foreshadow") return ReaderAnnotationType::underline;
    return ReaderAnnotationType::note;
}

// The flag lives on the heap, apart from this object, so a suspended coroutine holding its own
// shared_ptr can still read it after the object is gone.
ReaderPageMarks::ReaderPageMarks(ReaderPageController& controller, Composer composer)
    : controller_(controller), composer_(std::move(composer)), alive_(std::make_shared<bool>(true)) {}

// Coroutines still waiting see false when they resume and leave without using this object or the
// controller.
ReaderPageMarks::~ReaderPageMarks() { *alive_ = false; }

// With no book loaded this is false, so selections and edits are ignored then.
bool ReaderPageMarks::authoring() const {
    return controller_.book() && controller_.book()->accessMode == ReaderAccessMode::authoring;
}

// Uses the controller, so a coroutine may call it only after finding its alive flag still true.
// The same message goes to the log and to the controller.
void ReaderPageMarks::reportFailure(const QString& what, const std::exception& error) {
    const QString message = l10n::ErrorText(error).text();
    qWarning().noquote() << kMarksTag + what + QStringLiteral(" failed: ") + message;
    controller_.reportFailure(message);
}

QCoro::Task<void> ReaderPageMarks::toggleBookmark() {
    const ReaderChapterSnapshot* chapter = controller_.currentChapter();
    // The conditions are checked before anything is changed, so an ignored call leaves no state to
    // undo.
    if (toggling_ || !controller_.book() || chapter == nullptr) co_return;
    // Set before the first suspension, so a second tap during the store round trip returns at the
    // check above. Every later path on which this object is still alive has to clear it again.
    toggling_ = true;
    // These locals live in the coroutine frame. The store stays usable across the awaits even if
    // this object goes away, and workId keeps naming the work the toggle began with.
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<ReaderLocalStateRepository> store = controller_.inputs().store;
    const QString workId = controller_.inputs().workId;
    const QString bookmarkId = buildReaderBookmarkId(workId, chapter->id);
    // The reference into the controller's list is read only here, before any suspension, because
    // the list may be replaced while the coroutine waits.
    const auto& current = controller_.bookmarks();
    const bool bookmarked = std::any_of(current.begin(), current.end(),
                                        [&](const ReaderBookmarkSnapshot& mark) { return mark.id == bookmarkId; });
    ReaderBookmarkSnapshot bookmark;
    // The record is filled in completely before the first co_await, as the chapter and resolved
    // pointers belong to the controller and may not be valid afterwards.
    if (!bookmarked) {
        // With no known reading position the bookmark points to the start of the chapter, offset
        // 0.
        const qint64 offset = controller_.currentSourceOffset().value_or(0);
        bookmark.id = bookmarkId;
        bookmark.workId = workId;
        bookmark.chapterId = chapter->id;
        bookmark.chapterTitle = chapter->title;
        bookmark.scrollOffset = double(offset);
        bookmark.createdAt = controller_.clock().nowMs();
        // An empty chapter reads as its title; its place is the offset alone.
        const ReaderResolvedChapterContent* resolved = controller_.resolvedContent(controller_.chapterIndex());
        // For a blank or unresolved chapter the locator keeps its default value.
        if (resolved && !text::trimmed(chapter->content).isEmpty()) {
            bookmark.locator = buildChapterPositionLocator(chapter->id, resolved->sourceText, offset);
        }
    }
    try {
        if (bookmarked) {
            QCoro::Task<void> removing = store->removeBookmark(bookmarkId, workId);
            co_await removing;
        } else {
            QCoro::Task<void> saving = store->upsertBookmark(bookmark);
            co_await saving;
        }
        // The list is read back after either branch, so the controller gets what the store holds
        // and not a guess based on the request.
        QCoro::Task<std::vector<ReaderBookmarkSnapshot>> reloading = store->loadBookmarks(workId);
        std::vector<ReaderBookmarkSnapshot> loaded = co_await reloading;
        if (!*alive) co_return;
        // Cleared before the work comparison. The other way round, a switch of book during the
        // toggle would leave toggling_ set and block every later toggle.
        toggling_ = false;
        if (workId != controller_.inputs().workId) co_return;
        // The new bookmark state is taken from the reloaded list, not by negating the earlier
        // value.
        const bool nowBookmarked = std::any_of(loaded.begin(), loaded.end(), [&](const ReaderBookmarkSnapshot& mark) {
            return mark.id == bookmarkId;
        });
        controller_.replaceBookmarks(std::move(loaded), nowBookmarked);
    } catch (const std::exception& error) {
        // The flag comes first here too, since toggling_ and reportFailure both need a live
        // object.
        if (!*alive) co_return;
        toggling_ = false;
        reportFailure(QStringLiteral("bookmark toggle"), error);
    }
}

// The selection is taken by value: a reference parameter could dangle once the coroutine suspends
// in the composer.
QCoro::Task<void> ReaderPageMarks::handleSelection(ReaderSelectionAction selection) {
    // Comments wait for a comment source; annotations belong to the author's own works.
    if (selection.action == u"comment" || !authoring()) co_return;
    const ReaderChapterSnapshot* chapter = controller_.currentChapter();
    const ReaderResolvedChapterContent* resolved = controller_.resolvedContent(controller_.chapterIndex());
    if (chapter == nullptr || resolved == nullptr) co_return;
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<ReaderLocalStateRepository> store = controller_.inputs().store;
    const QString workId = controller_.inputs().workId;
    // One clock reading serves the id, the creation time and the update time, so the three agree.
    const qint64 createdAt = controller_.clock().nowMs();

    ReaderAnnotationSnapshot annotation;
    annotation.workId = workId;
    annotation.chapterId = chapter->id;
    annotation.chapterTitle = chapter->title;
    annotation.selectedText = selection.selectedText;
    annotation.createdAt = createdAt;
    annotation.updatedAt = createdAt;
    annotation.anchor.chapterId = chapter->id;
    // The anchor's own offsets count within the paragraph, while the locator below counts within
    // the chapter source. With sourceStart 120 and a selection from 5 to 9, the anchor stores 5
    // and 9 and the locator gets 125 and 129.
    annotation.anchor.paragraphIndex = selection.paragraphIndex;
    annotation.anchor.selectionStart = selection.selectionStart;
    annotation.anchor.selectionEnd = selection.selectionEnd;
    annotation.anchor.textOffset = 0;
    annotation.anchor.locator =
        buildReaderTextLocator(chapter->id, selection.sourceStart + selection.selectionStart,
                               selection.sourceStart + selection.selectionEnd, selection.selectedText,
                               readerChapterSourceText(resolved->paragraphs));
    // Built before the composer opens, while the chapter pointer is still valid. Work "w1",
    // chapter "c3", paragraph 4 and selection 5 to 9 give "w1::c3::p4::s5-9".
    const QString idStem = QStringLiteral("%1::%2::p%3::s%4-%5")
                               .arg(workId, chapter->id)
                               .arg(selection.paragraphIndex)
                               .arg(selection.selectionStart)
                               .arg(selection.selectionEnd);
    if (selection.action == u"highlight") {
        // The creation time in milliseconds lets the same range be marked again later under a new
        // id, and "h" or "n" tells a highlight from a composed annotation.
        annotation.id = idStem + QStringLiteral("::h::") + QString::number(createdAt);
        annotation.type = ReaderAnnotationType::highlight;
        annotation.highlightColor = readerStoredColorOf(ReaderAnnotationType::highlight);
    } else {
        ReaderAnnotationComposerRequest request;
        request.selectedText = selection.selectedText;
        request.initialType = readerAnnotationTypeForAction(selection.action);
        QCoro::Task<std::optional<ReaderAnnotationDraft>> composing = composer_(request);
        const std::optional<ReaderAnnotationDraft> draft = co_await composing;
        // The flag is tested before the draft because the composer may stay open past the page's
        // life. A removal has nothing to delete here, as the annotation was never stored, so it
        // ends like a dismissal.
        if (!*alive || !draft || draft->remove) co_return;
        annotation.id = idStem + QStringLiteral("::n::") + QString::number(createdAt);
        // The user may have switched type in the composer, so type and colour follow the draft and
        // not the action that opened it.
        annotation.type = draft->type;
        annotation.body = draft->body.trimmed();
        annotation.highlightColor = readerStoredColorOf(draft->type);
    }
    try {
        QCoro::Task<void> saving = store->upsertAnnotation(annotation);
        co_await saving;
    } catch (const std::exception& error) {
        // With the page gone there is nobody to report to, so the failure is dropped. Either way
        // the reload is skipped.
        if (*alive) reportFailure(QStringLiteral("annotation save"), error);
        co_return;
    }
    if (!*alive) co_return;
    QCoro::Task<void> reloading = reloadAnnotations(workId);
    co_await reloading;
}

// Takes its own copy of the annotation, because the controller's list may be replaced while the
// composer is open.
QCoro::Task<void> ReaderPageMarks::openAnnotationEditor(ReaderAnnotationSnapshot annotation) {
    if (!authoring()) co_return;
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<ReaderLocalStateRepository> store = controller_.inputs().store;
    const QString workId = controller_.inputs().workId;
    ReaderAnnotationComposerRequest request;
    request.selectedText = annotation.selectedText;
    request.initialBody = annotation.body;
    request.initialType = annotation.type;
    request.allowDelete = true;
    QCoro::Task<std::optional<ReaderAnnotationDraft>> composing = composer_(request);
    const std::optional<ReaderAnnotationDraft> draft = co_await composing;
    if (!*alive || !draft) co_return;
    try {
        if (draft->remove) {
            QCoro::Task<void> removing = store->removeAnnotation(annotation.id, workId);
            co_await removing;
        } else {
            // The upsert takes a whole record, so the edit starts from a full copy. Fields not
            // assigned below keep their stored values, and the unchanged id ties the edit to the
            // existing annotation.
            ReaderAnnotationSnapshot edited = annotation;
            edited.type = draft->type;
            edited.body = draft->body.trimmed();
            edited.updatedAt = controller_.clock().nowMs();
            QCoro::Task<void> saving = store->upsertAnnotation(edited);
            co_await saving;
        }
    } catch (const std::exception& error) {
        if (*alive) reportFailure(QStringLiteral("annotation change"), error);
        co_return;
    }
    if (!*alive) co_return;
    QCoro::Task<void> reloading = reloadAnnotations(workId);
    co_await reloading;
}

// Reads the controller at once, so the caller must have checked its alive flag just before. The id
// is passed in, not read here, so that a book switched during the save is noticed below.
QCoro::Task<void> ReaderPageMarks::reloadAnnotations(QString workId) {
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<ReaderLocalStateRepository> store = controller_.inputs().store;
    std::vector<ReaderAnnotationSnapshot> loaded;
    try {
        QCoro::Task<std::vector<ReaderAnnotationSnapshot>> loading = store->loadAnnotations(workId);
        loaded = co_await loading;
    } catch (const std::exception& error) {
        if (*alive) reportFailure(QStringLiteral("annotation reload"), error);
        co_return;
    }
    // Annotations of a work that is no longer open must not replace the list of the one that is.
    if (!*alive || workId != controller_.inputs().workId) co_return;
    controller_.replaceAnnotations(std::move(loaded));
}

}  // namespace quillory::reader
