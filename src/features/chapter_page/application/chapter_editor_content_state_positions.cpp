/*
 * Remembers where the author was writing, puts the caret and scroll position back after a load,
 * and moves the editor to a search hit, bookmark or annotation. Selection changes and scrolling
 * arm one debounced timer that ends in persistWritingPosition, while restoreWritingPosition opens
 * the gate (positionReady_) that this recording waits for. The reveal methods turn a locator,
 * query or index into a node range or block and share revealSerial_, so the newest one wins. Work
 * that touches the body after a wait first checks the QPointer guard, then the generation it
 * started in.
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

namespace quillory::chapter_page {

using namespace content_state_detail;

namespace {

// Taken by every coroutine and deferred callback: the body may be destroyed
// while a reply or a frame is pending, so each resumption checks it first.
using Guard = QPointer<ChapterEditorContentState>;

}  // namespace

// ---- writing position

void ChapterEditorContentState::scheduleWritingPositionSave() {
    // Before the restore has finished, the caret is not yet the author's, and recording it would
    // overwrite the stored position that is about to be read.
    if (!positionReady_ || positionRestoring_ || config_.readOnly || !chapter_ || disposed_) return;
    if (!positionTimer_) {
        // Created on first use and then reused, so a run of caret moves and scrolls shares one
        // timer. The position is read when the timer fires, not when it is armed.
        positionTimer_ = debounce_.create(this, [this] {
            spawnLogged(persistWritingPosition(false), kTag + QStringLiteral("writing position failed: "));
        });
    }
    positionTimer_->start(kPositionDelay);
}

QCoro::Task<void> ChapterEditorContentState::persistWritingPosition(bool force) {
    if (config_.readOnly || !sessions_) co_return;
    // Force skips only this gate. A read-only work, a missing store or a missing chapter still
    // ends the call without a write.
    if (!force && (!positionReady_ || positionRestoring_)) co_return;
    if (!chapter_) co_return;
    // Without a selection, the last caret path and offset that onSelectionChanged kept stand in,
    // so a position can still be recorded after the selection is gone.
    const std::optional<editor::Selection> selection =
        editor_ ? editor_->selection() : std::optional<editor::Selection>();
    const QList<int> path = selection ? selection->start.path : lastCaretPath_.value_or(QList<int>());
    QString anchor;
    if (editor_ && !path.isEmpty()) {
        const editor::Node node = editor_->document().nodeAt(path);
        // The restore looks for a paragraph that starts with this text, so the anchor has to stay
        // a prefix of the paragraph's plain text.
        if (node.isValid()) anchor = WritingSession::cutAnchor(node.plainText());
    }
    std::optional<qint64> firstVisible;
    double alignment = 0;
    if (const editor::ScrollService* scroll = surface_ ? surface_->scrollService() : nullptr) {
        if (const auto range = scroll->visibleRange()) firstVisible = range->first;
        std::vector<editor::VisibleItem> items = scroll->visibleItems();
        // Keeps blocks whose top edge lies inside the viewport, since only those give a usable
        // alignment. With one block at -0.2 to 0.3 and the next at 0.3 to 0.6, the first is
        // dropped and the second is recorded at 0.3. If one tall block covers the whole viewport
        // from above its top edge, nothing remains, and the first index of the visible range is
        // stored with alignment 0.
        std::erase_if(items, [](const editor::VisibleItem& item) {
            return !(item.leading >= 0 && item.leading < 1 && item.trailing > 0);
        });
        // The topmost block is wanted, and the order in which the scroll service lists its items
        // is not relied on.
        std::sort(items.begin(), items.end(),
                  [](const editor::VisibleItem& a, const editor::VisibleItem& b) { return a.index < b.index; });
        if (!items.empty()) {
            firstVisible = items.front().index;
            alignment = items.front().leading;
        }
    }
    WritingSession session;
    session.workId = chapter_->workId;
    session.chapterId = chapter_->id;
    session.nodePath = path;
    session.cursorOffset = selection ? selection->start.offset : lastCaretOffset_;
    session.paragraphAnchor = anchor;
    // The first visible block falls back to the caret's top-level block when there is no view to
    // ask, and to block 0 when there is no caret path either.
    session.firstVisibleBlock = firstVisible.value_or(path.isEmpty() ? 0 : path.first());
    session.firstVisibleAlignment = std::clamp(alignment, 0.0, 1.0);
    session.updatedAt = clock_.nowMs();
    // The store outlives the body while the write is pending (disposal records one).
    const std::shared_ptr<WritingSessionStore> sessions = sessions_;
    // The session is complete before this wait and no member is read after it, so the body may go
    // away meanwhile and no guard is needed.
    QCoro::Task<void> writing = sessions->write(std::move(session));
    co_await writing;
}

QCoro::Task<void> ChapterEditorContentState::restoreWritingPosition(int generation) {
    const Guard self(this);
    // Runs on each way out, failures included, because otherwise no position would be recorded for
    // the rest of this generation. A run from an older generation must not open the gate for a
    // chapter that is still loading.
    const auto finish = [this, self, generation] {
        if (self && generation == generation_) {
            positionRestoring_ = false;
            positionReady_ = true;
        }
    };
    try {
        if (!chapter_ || !editor_ || config_.readOnly || !sessions_) {
            finish();
            co_return;
        }
        const library::NouvraChapter held = *chapter_;
        // Kept for comparing identity after the wait and not dereferenced, because an import or
        // restore may have replaced the editor by then.
        const editor::EditorState* state = editor_.get();
        const std::shared_ptr<WritingSessionStore> sessions = sessions_;
        const std::optional<WritingSession> session = co_await sessions->read(held.workId);
        // The guard is tested first, since the other conditions read members of a body that may be
        // destroyed.
        const auto changed = [&] {
            return !self || !isMounted() || generation != generation_ || !chapter_ || chapter_->id != held.id ||
                   editor_.get() != state;
        };
        // The session is looked up by work, so it may belong to another chapter of the same work.
        // The caret then stays where it is, and recording starts from there.
        if (changed() || !session || session->chapterId != held.id) {
            finish();
            co_return;
        }
        const editor::Document document = editor_->document();
        const QList<int> path = session->nodePath;
        // The stored path counts only if its paragraph still starts with the anchor. Say the path
        // is [4] and a paragraph was added above: [4] no longer matches, and the walk finds the
        // text at [5]. If the anchor is nowhere, [4] is used after all, provided it still holds
        // text. An empty anchor accepts the path as it is.
        const editor::Node atPath = path.isEmpty() ? editor::Node() : document.nodeAt(path);
        std::optional<QList<int>> target;
        if (atPath.isValid() && atPath.hasDelta() &&
            (session->paragraphAnchor.isEmpty() || atPath.plainText().startsWith(session->paragraphAnchor))) {
            target = path;
        } else {
            if (!session->paragraphAnchor.isEmpty()) {
                document.walk([&](const editor::Node& node, const editor::Path& nodePath) {
                    if (node.hasDelta() && node.plainText().startsWith(session->paragraphAnchor)) {
                        target = nodePath;
                        return false;
                    }
                    return true;
                });
            }
            if (!target && atPath.isValid() && atPath.hasDelta()) target = path;
        }
        if (target) {
            const int length = document.nodeAt(*target).textLength();
            // The paragraph may be shorter now: a stored offset of 120 in a paragraph of 80
            // characters puts the caret at 80.
            const int offset = int(std::clamp<qint64>(session->cursorOffset, 0, length));
            // Putting the caret back is not an edit by the author, so it neither attaches text
            // input nor shows the floating toolbar.
            editor_->setSelection(editor::Selection::collapsed(*target, offset), editor::SelectionReason::Programmatic,
                                  editor::Attributes{{editor::selection_extra::doNotAttachTextService, true},
                                                     {editor::selection_extra::disableFloatingToolbar, true}});
        }
        // An empty document is left out because the upper bound below would be -1, and std::clamp
        // requires a range that is not reversed.
        if (document.blockCount() > 0 && surface_ && surface_->scrollService()) {
            const int block = int(std::clamp<qint64>(session->firstVisibleBlock, 0, document.blockCount() - 1));
            surface_->scrollService()->jumpToBlock(block, session->firstVisibleAlignment);
        }
        // Focus is asked for even when no paragraph matched, but not from a hidden tab or a
        // covered route, where it would pull the focus away from what the author sees. The count
        // grows with each request, so two requests in a row remain distinct.
        if (isMounted() && surface_ && surface_->isActiveEditorSurface()) {
            ++focusRequests_;
            Q_EMIT focusRequestCountChanged(focusRequests_);
        }
    } catch (...) {
        // A block or scroll position that is not there leaves the caret where it is.
    }
    // Comes after the selection and the jump, so that while the gate is closed neither of them is
    // recorded as a move of the author.
    finish();
}

// Compares the new caret path with the remembered one to notice that a paragraph was left, so
// lastCaretPath_ may be updated only after that comparison. A null selection changes neither the
// path nor the offset, which persistWritingPosition relies on.
void ChapterEditorContentState::onSelectionChanged(const editor::SelectionChange& change) {
    scheduleWritingPositionSave();
    const std::optional<editor::Selection>& selection = change.selection;
    if (selection) lastCaretOffset_ = selection->start.offset;
    if (mentions_ && editor_) {
        if (selection && lastCaretPath_ && selection->start.path != *lastCaretPath_) {
            // The remembered path can point at a node that an edit has removed, hence the validity
            // check. A blank paragraph triggers neither a scan nor a conversion.
            const editor::Node left = editor_->document().nodeAt(*lastCaretPath_);
            if (left.isValid() && !text::isBlank(left.plainText())) {
                mentions_->scanDocument(editor_->document());
                notifyMentionsAfterFrame();
                scheduleLeftParagraphConversion(*lastCaretPath_);
            }
        }
        if (selection) {
            lastCaretPath_ = selection->start.path;
            lastCaretOffset_ = selection->start.offset;
        }
    } else if (selection) {
        lastCaretPath_ = selection->start.path;
    }
}

// ---- the reader's positions in the editor

std::optional<QString> ChapterEditorContentState::readerSearchSourceText() const {
    if (!editor_ || disposed_) return std::nullopt;
    return editor::collectReaderText(editor_->document());
}

// The serial stops a reveal that a newer one replaced, and the generation and editor pointer stop
// one whose document is gone. Callers must test their guard first, because this reads members.
bool ChapterEditorContentState::isRevealLive(int generation, int serial, const editor::EditorState* state) const {
    return !disposed_ && isMounted() && generation == generation_ && serial == revealSerial_ && state != nullptr &&
           editor_.get() == state;
}

QCoro::Task<void> ChapterEditorContentState::revealEditorNodeRange(editor::ReaderNodeRange range,
                                                                  editor::SelectionReason reason,
                                                                  editor::Attributes extra) {
    if (!editor_ || disposed_) co_return;
    const Guard self(this);
    const int generation = generation_;
    // Taking a new number also ends an older reveal that is still waiting, which finds the
    // mismatch when it resumes.
    const int serial = ++revealSerial_;
    const editor::EditorState* state = editor_.get();
    if (!range.path.isEmpty() && surface_ != nullptr) {
        if (editor::ScrollService* scroll = surface_->scrollService()) {
            const int block = range.path.first();
            const std::optional<std::pair<int, int>> visible = scroll->visibleRange();
            // Both ends of the visible range count as visible: with blocks 3 to 7 on screen, block
            // 7 stays put and block 8 causes a jump. An unknown range jumps too.
            if (!visible || block < visible->first || block > visible->second) scroll->jumpToBlock(block);
        }
    }
    co_await delayFor(delays_, kRevealLayoutDelay);
    if (!self || !isRevealLive(generation, serial, state)) co_return;
    // When the node cannot be animated, the second wait is skipped and the range is still
    // selected.
    if (surface_ != nullptr &&
        surface_->animateNodeIntoView(range.path, kRevealViewportFraction, kRevealScrollDuration)) {
        co_await delayFor(delays_, kRevealScrollDuration);
        if (!self || !isRevealLive(generation, serial, state)) co_return;
    }
    // The text may have changed while the view scrolled.
    const editor::Node node = range.path.isEmpty() ? editor::Node() : editor_->document().nodeAt(range.path);
    if (!node.isValid()) co_return;
    // Offsets are fitted to the text as it is now. With 10 characters, 8 to 15 selects 8 to 10,
    // while a start of 12 becomes a caret at 10. A missing end, or one before the start, also
    // gives a caret.
    const int length = node.textLength();
    const int start = std::clamp(range.start, 0, length);
    const int end = std::clamp(range.end.value_or(start), start, length);
    const editor::Selection selection = start < end ? editor::Selection::single(range.path, start, end)
                                                    : editor::Selection::collapsed(range.path, start);
    editor_->setSelection(selection, reason, extra);
}

QCoro::Task<void> ChapterEditorContentState::revealSearchRange(editor::ReaderNodeRange range) {
    // A search hit is shown, not edited: no toolbar, no text input.
    const editor::Attributes extra{{editor::selection_extra::disableFloatingToolbar, true},
                                   {editor::selection_extra::disableMobileToolbar, true},
                                   {editor::selection_extra::doNotAttachTextService, true}};
    QCoro::Task<void> revealing =
        revealEditorNodeRange(std::move(range), editor::SelectionReason::SearchHighlight, extra);
    co_await revealing;
}

QCoro::Task<bool> ChapterEditorContentState::revealSearchLocator(reader::ReaderTextLocator locator, QString query) {
    if (!editor_ || disposed_ || locator.chapterId != config_.chapterId) co_return false;
    const std::optional<editor::ReaderNodeRange> range =
        editor::findNodeRangeByReaderLocator(editor_->document(), locator);
    if (!range) {
        QCoro::Task<bool> searching = revealSearchQuery(std::move(query));
        const bool found = co_await searching;
        co_return found;
    }
    QCoro::Task<void> revealing = revealSearchRange(*range);
    co_await revealing;
    // True means that the target was found. A newer reveal may still have taken over before the
    // range was selected.
    co_return true;
}

QCoro::Task<bool> ChapterEditorContentState::revealSearchQuery(QString query) {
    if (!editor_ || disposed_) co_return false;
    const std::optional<editor::ReaderNodeRange> range = editor::findNodeTextMatch(editor_->document(), query);
    if (!range) co_return false;
    QCoro::Task<void> revealing = revealSearchRange(*range);
    co_await revealing;
    co_return true;
}

QCoro::Task<void> ChapterEditorContentState::revealBookmark(reader::ReaderBookmarkSnapshot bookmark) {
    if (!editor_ || disposed_) co_return;
    std::optional<editor::ReaderNodeRange> range;
    // A locator that is missing, belongs to another chapter or no longer resolves leads to the
    // stored block index below.
    if (bookmark.locator && bookmark.locator->chapterId == config_.chapterId) {
        range = editor::findNodeRangeByReaderLocator(editor_->document(), *bookmark.locator);
    }
    if (range) {
        QCoro::Task<void> revealing = revealEditorNodeRange(*range, editor::SelectionReason::UiEvent);
        co_await revealing;
        co_return;
    }
    QCoro::Task<void> scrolling = revealBookmarkScrollOffset(bookmark.scrollOffset);
    co_await scrolling;
}

QCoro::Task<void> ChapterEditorContentState::revealBookmarkScrollOffset(double value) {
    if (!editor_ || disposed_ || surface_ == nullptr) co_return;
    editor::ScrollService* scroll = surface_->scrollService();
    if (scroll == nullptr) co_return;
    // Stops a waiting reveal, which would otherwise scroll away from the bookmark and change the
    // selection. This method itself leaves the selection alone.
    ++revealSerial_;
    const int count = editor_->document().blockCount();
    if (count > 0) {
        // NaN is caught here because converting it to int is undefined. The bound below is
        // compared as a double for the same reason, so a huge value is never converted. With 12
        // blocks, 3.7 gives block 3, -2 gives block 0 and 40 gives block 11.
        const double wanted = std::isnan(value) || value < 0 ? 0.0 : std::floor(value);
        // A bookmark made in a longer version of the chapter shows its end.
        const int index = wanted >= count - 1 ? count - 1 : int(wanted);
        const std::optional<std::pair<int, int>> visible = scroll->visibleRange();
        if (!visible || index < visible->first || index > visible->second) scroll->jumpToBlock(index);
    }
    co_await delayFor(delays_, kRevealLayoutDelay);
}

QCoro::Task<void> ChapterEditorContentState::revealReaderAnnotation(reader::ReaderAnnotationSnapshot annotation) {
    if (!editor_ || disposed_ || annotation.chapterId != config_.chapterId) co_return;
    const editor::Document document = editor_->document();
    const reader::ReaderAnchor& anchor = annotation.anchor;
    std::optional<editor::ReaderNodeRange> range;
    if (anchor.locator) range = editor::findNodeRangeByReaderLocator(document, *anchor.locator);
    if (!range) {
        // The text moved on: the paragraph and offsets the reader saw.
        const std::optional<editor::Path> path =
            editor::findNodeByReaderParagraphIndex(document, anchor.paragraphIndex);
        if (!path) co_return;
        // Stored offsets are 64-bit, so they are limited to the int range before narrowing. The
        // paragraph's real length is applied later, in revealEditorNodeRange.
        const auto toOffset = [](qint64 value) { return int(std::clamp<qint64>(value, 0, INT_MAX)); };
        const int start = toOffset(anchor.selectionStart);
        const int end = toOffset(anchor.selectionEnd);
        // An end that is not beyond the start is left out, so 5 to 5 shows a caret at 5 and not an
        // empty or reversed range.
        range = editor::ReaderNodeRange{*path, start, start < end ? std::optional<int>(end) : std::nullopt};
    }
    QCoro::Task<void> revealing = revealEditorNodeRange(*range, editor::SelectionReason::UiEvent);
    co_await revealing;
}

double ChapterEditorContentState::bookmarkScrollOffset() const {
    if (!editor_ || disposed_ || surface_ == nullptr) return 0;
    const editor::ScrollService* scroll = surface_->scrollService();
    if (scroll == nullptr) return 0;
    if (const std::optional<std::pair<int, int>> visible = scroll->visibleRange()) return visible->first;
    return scroll->offset();
}

std::optional<reader::ReaderTextLocator> ChapterEditorContentState::bookmarkLocator() const {
    if (!editor_ || disposed_) return std::nullopt;
    const editor::Document& document = editor_->document();
    if (const std::optional<editor::Selection>& selection = editor_->selection()) {
        std::optional<reader::ReaderTextLocator> locator = editor::buildBookmarkLocatorForNode(
            document, selection->start.path, selection->start.offset, config_.chapterId);
        if (locator) return locator;
    }
    // Reached without a selection, or when the caret's node yields no locator. The locator then
    // points at the start of the candidate paragraph.
    const double offset = bookmarkScrollOffset();
    const qint64 index = offset > 0 ? qint64(std::floor(offset)) : 0;
    const std::optional<editor::Path> candidate = editor::findBookmarkCandidateNode(document, index);
    if (!candidate) return std::nullopt;
    return editor::buildBookmarkLocatorForNode(document, *candidate, 0, config_.chapterId);
}

QCoro::Task<void> ChapterEditorContentState::createReaderAnnotationFromSelection(reader::ReaderAnnotationType type,
                                                                                std::optional<QString> hint) {
    if (!editor_ || disposed_ || !isMounted()) co_return;
    const Guard self(this);
    const int generation = generation_;
    // Resolved before the composer opens, so the draft keeps the text and anchor as they were
    // selected, even if the selection changes while the author types.
    const std::optional<editor::ResolvedReaderAnnotationSelection> resolved =
        editor::resolveReaderAnnotationSelection(editor_->document(), editor_->selection(), config_.chapterId);
    if (!resolved) {
        Q_EMIT snackBarRequested(l10n::AppLocalizations::of().editorSelectionSingleParagraphOnly());
        co_return;
    }
    // Held here: the page may hand new hooks while the composer is open.
    const ChapterEditorAnnotationHooks hooks = annotationHooks_;
    EditorReaderAnnotationDraft draft{type, resolved->selectedText, QString(), resolved->anchor};
    if (type != reader::ReaderAnnotationType::highlight) {
        if (!hooks.showComposer) co_return;
        const EditorAnnotationComposerRequest request{resolved->selectedText, type, std::move(hint), false};
        QCoro::Task<std::optional<EditorAnnotationComposerAnswer>> asking = hooks.showComposer(request);
        const std::optional<EditorAnnotationComposerAnswer> answer = co_await asking;
        // The anchor belongs to the chapter the selection was made in.
        if (!answer || !self || disposed_ || !isMounted() || generation != generation_) co_return;
        // The type chosen in the composer replaces the requested one and decides whether text is
        // required. A note switched to a highlight is stored with an empty body, while a note of
        // spaces only is dropped.
        draft.type = answer->type;
        draft.body = text::trimmed(answer->text);
        const bool needsBody =
            draft.type == reader::ReaderAnnotationType::note || draft.type == reader::ReaderAnnotationType::thought;
        if (needsBody && draft.body.isEmpty()) co_return;
    }
    // The local copy of the hooks also keeps the callable and its captures alive until the awaited
    // task ends.
    if (!hooks.saveDraft) co_return;
    QCoro::Task<void> saving = hooks.saveDraft(std::move(draft));
    co_await saving;
}

}  // namespace quillory::chapter_page
