/*
 * Drives the reader screen as a state holder: loads and navigation change the members, changed()
 * announces the result, and the view answers with reportPage. Book and chapter text arrive through
 * coroutines that can outlive the controller, so those touching members after a wait first check
 * alive_, and the two loaders also compare loadGeneration_. The reading place is a source offset:
 * startOffset_ is where a chapter opens, and pageAnchor_ replaces it once a page is reported. That
 * offset feeds the delayed save, the save on leaving a chapter and the closing save, each built
 * before its first wait.
 */
#include "features/reader/application/reader_page_controller.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/restartable_timer.h"
#include "core/spawn_logged.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_positions.h"
#include "features/reader/application/reading_session_clock.h"
#include "features/reader/data/reading_stat_recorder.h"

#include <QDebug>
#include <QHashFunctions>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace quillory::reader {
namespace {

const QString kControllerTag = QStringLiteral("[ReaderPage] ");

// The flush after the page is gone uses only what it captured. The time is
// booked before the save is awaited: on quitting the loop turns no more, and
// only what was handed over before the wait is kept.
QCoro::Task<void> saveCapturedSession(std::shared_ptr<ReaderLocalStateRepository> store,
                                      std::optional<ReaderProgressSnapshot> snapshot,
                                      std::shared_ptr<ReadingStatRecorder> readingStats,
                                      std::optional<qint64> seconds, QString workId) {
    if (readingStats && seconds && *seconds > 0) readingStats->recordReadingSeconds(*seconds, workId);
    if (store && snapshot) {
        QCoro::Task<void> saving = store->saveProgress(*snapshot);
        co_await saving;
    }
}

// Holds the store, so a save handed over as the page closes still runs.
QCoro::Task<void> saveCapturedStyle(std::shared_ptr<ReaderLocalStateRepository> store, ReaderStyleState style) {
    QCoro::Task<void> saving = store->saveStyle(std::move(style));
    co_await saving;
}

// The source is compared by pointer, so a new object for the same book counts as a change. A new
// store, loader or exit handler alone is taken over without a reload.
bool sameInputs(const ReaderPageInputs& a, const ReaderPageInputs& b) {
    return a.workId == b.workId && a.chapterId == b.chapterId && a.restoreProgress == b.restoreProgress &&
           a.source == b.source;
}

}  // namespace

ReaderPageController::ReaderPageController(ReaderPageInputs inputs, ReaderPageServices services, QObject* parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      services_(std::move(services)),
      style_(std::make_unique<ReaderStyleController>()),
      alive_(std::make_shared<bool>(true)) {
    // The defaults must be in place before the lines below, which dereference both the clock and
    // the timer factory.
    if (services_.clock == nullptr) services_.clock = &SystemClock::instance();
    if (services_.timers == nullptr) services_.timers = &QtRestartableTimerFactory::instance();
    readingClock_ = std::make_unique<stats::ReadingSessionClock>(*services_.clock);
    progressTimer_ = services_.timers->create(this, [this] {
        spawnLogged(persistReadingProgress(), kControllerTag + QStringLiteral("saving the position failed: "));
    });
    styleTimer_ = services_.timers->create(this, [this] { saveStyleNow(); });
    // Style changes go out as the controller's own changed(), so a listener needs just one
    // connection. loadBook has to silence this path while it applies the stored style.
    connect(style_.get(), &ReaderStyleController::changed, this, &ReaderPageController::changed);
}

// Clearing the flag comes first, so a coroutine that resumes later finds false and leaves without
// touching members. The snapshot, the seconds and the store are passed by value while the members
// still exist, so the closing save does not need the controller afterwards.
ReaderPageController::~ReaderPageController() {
    *alive_ = false;
    progressTimer_->stop();
    // An active timer means a style change is still unsaved; without one there is nothing to
    // write.
    if (styleTimer_->isActive()) saveStyleNow();
    spawnLogged(saveCapturedSession(inputs_.store, buildCurrentReadingProgressSnapshot(), services_.readingStats,
                                    readingClock_->consumeElapsedSeconds(), inputs_.workId),
                kControllerTag + QStringLiteral("the closing save failed: "));
}

// Raising the generation outdates a load in flight: if load 1 answers after load 2 has started,
// its number no longer matches and its result is dropped. loadFinished_ is not reset, so a reload
// does not bring back the loading state.
void ReaderPageController::start() {
    const int generation = ++loadGeneration_;
    spawnLogged(loadBook(generation), kControllerTag + QStringLiteral("loading failed: "));
}

void ReaderPageController::setInputs(ReaderPageInputs inputs) {
    // The comparison has to come before the move, while inputs_ still holds the old values.
    const bool reload = !sameInputs(inputs_, inputs);
    inputs_ = std::move(inputs);
    if (reload) start();
}

const ReaderStyleState& ReaderPageController::styleState() const { return style_->state(); }

ReaderScreenState ReaderPageController::screenState() const {
    if (!loadFinished_) return ReaderScreenState::loading;
    // loadFailed_ is asked separately because a failed reload leaves the earlier book in book_. A
    // finished book without chapters also counts as failed, as there is nothing to open.
    if (loadFailed_ || !book_ || book_->chapters.empty()) return ReaderScreenState::failed;
    const ReaderChapterSnapshot* chapter = currentChapter();
    return chapter && chapter->contentLoaded ? ReaderScreenState::reading : ReaderScreenState::chapterLoading;
}

// The pointer leads into book_ and ends when book_ is replaced, which every arriving chapter text
// does, so don't keep it across a wait or an update. The clamp keeps the access in range: index 7
// in a book of 5 chapters gives the chapter at 4.
const ReaderChapterSnapshot* ReaderPageController::currentChapter() const {
    if (!book_ || book_->chapters.empty()) return nullptr;
    const int index = std::clamp(chapterIndex_, 0, int(book_->chapters.size()) - 1);
    return &book_->chapters[std::size_t(index)];
}

bool ReaderPageController::hasNextChapter() const {
    // The size is cast before the subtraction, so an empty book gives -1 and the answer false;
    // unsigned arithmetic would wrap to a huge number.
    return book_ && chapterIndex_ < int(book_->chapters.size()) - 1;
}

std::optional<ReaderTextLocator> ReaderPageController::searchHighlight() const {
    // An unset searchHighlightChapter_ compares unequal to every index, so the case without a
    // highlight ends here as well.
    if (searchHighlightChapter_ != chapterIndex_) return std::nullopt;
    return searchHighlight_;
}

// Asking for a chapter without text has a side effect: it starts the load and returns null for
// now, and the changed() after the load is the cue to ask again. Repeated calls don't start a
// second load, because loadChapterText skips ids in progress. The pointer leads into resolved_ and
// may dangle once that hash changes.
const ReaderResolvedChapterContent* ReaderPageController::resolvedContent(int chapterIndex) {
    if (!book_ || chapterIndex < 0 || chapterIndex >= int(book_->chapters.size())) return nullptr;
    const ReaderChapterSnapshot& chapter = book_->chapters[std::size_t(chapterIndex)];
    if (!chapter.contentLoaded) {
        if (inputs_.loadChapterContent) spawnLogged(loadChapterText(chapter.id), kControllerTag);
        return nullptr;
    }
    auto found = resolved_.find(chapter.id);
    if (found == resolved_.end()) found = resolved_.insert(chapter.id, resolveReaderChapterContent(chapter, book_->profile));
    return &found.value();
}

// Being const, this looks in resolved_ without filling it, so it gives null until resolvedContent
// has been called for the current chapter. The pointer refers to the one cached placement, which a
// later call may overwrite.
const ReaderPlacedAnnotations* ReaderPageController::currentPlacement() const {
    const ReaderChapterSnapshot* chapter = currentChapter();
    if (!chapter) return nullptr;
    const auto resolved = resolved_.constFind(chapter->id);
    if (resolved == resolved_.constEnd()) return nullptr;
    AnnotationPlacementCache& cache = placementCache_;
    // The cache holds the text it was placed in, so the same data means the same text.
    const bool sameText = cache.sourceText.constData() == resolved->sourceText.constData() &&
                          cache.sourceText.size() == resolved->sourceText.size();
    // All three keys are needed: the id tells chapters apart, the text check catches a reloaded
    // chapter, and the generation catches a replaced annotation list. Comparing the address and
    // size of the text avoids comparing every character on each call.
    if (cache.chapterId != chapter->id || !sameText || cache.annotationsGeneration != annotationsGeneration_) {
        cache.placement = placeReaderAnnotations(annotations_, chapter->id, resolved->paragraphs, resolved->sourceText);
        cache.chapterId = chapter->id;
        cache.sourceText = resolved->sourceText;
        cache.annotationsGeneration = annotationsGeneration_;
    }
    return &cache.placement;
}

ReaderAnnotationMap ReaderPageController::currentAnnotationMap() const {
    const ReaderChapterSnapshot* chapter = currentChapter();
    const ReaderPlacedAnnotations* placement = currentPlacement();
    // A placement implies a current chapter, since currentPlacement gives null without one, so
    // chapter needs no check of its own.
    return placement ? buildAnnotationMap(placement->placed, chapter->id) : ReaderAnnotationMap{};
}

std::size_t ReaderPageController::currentAnnotationSignature() const {
    const ReaderChapterSnapshot* chapter = currentChapter();
    const ReaderPlacedAnnotations* placement = currentPlacement();
    if (!placement) return 0;
    std::size_t signature = buildAnnotationSignature(placement->placed, chapter->id);
    for (const ReaderAnnotationSnapshot& annotation : placement->placed) {
        if (annotation.anchor.locator) {
            // The placed offsets are mixed in so that a passage found at 14 to 24 instead of 10 to
            // 20 alters the signature even where the annotation is otherwise the same.
            signature = qHashMulti(signature, annotation.anchor.locator->startOffset, annotation.anchor.locator->endOffset);
        }
    }
    return signature;
}

QSet<QString> ReaderPageController::currentDetachedAnnotationIds() const {
    const ReaderPlacedAnnotations* placement = currentPlacement();
    // An empty set can also mean that the chapter is not resolved yet, not just that nothing is
    // detached.
    return placement ? placement->detachedIds : QSet<QString>{};
}

// Everything is gathered in locals and moved into the members in one stretch without a wait, so no
// listener sees the new book with the old bookmarks or place. Until then the previous state stays
// on screen.
QCoro::Task<void> ReaderPageController::loadBook(int generation) {
    const std::shared_ptr<bool> alive = alive_;
    // A copy, because setInputs may replace inputs_ or the controller may go away while the load
    // waits.
    const ReaderPageInputs inputs = inputs_;
    // The order matters: loadGeneration_ is a member and may be read only once *alive has shown
    // that the controller still exists.
    const auto current = [&] { return *alive && generation == loadGeneration_; };
    QElapsedTimer stopwatch;
    stopwatch.start();
    ReaderBookSnapshot book;
    std::optional<ReaderStyleState> storedStyle;
    std::vector<ReaderBookmarkSnapshot> bookmarks;
    std::vector<ReaderAnnotationSnapshot> annotations;
    std::optional<ReaderProgressSnapshot> progress;
    QString chapterFailure;
    try {
        if (!inputs.source || !inputs.store) throw StateError(QStringLiteral("Work not found: ") + inputs.workId);
        QCoro::Task<ReaderBookSnapshot> loading = inputs.source->loadBook(inputs.chapterId, inputs.workId);
        book = co_await loading;
        const auto preloaded = std::count_if(book.chapters.begin(), book.chapters.end(),
                                             [](const ReaderChapterSnapshot& chapter) { return chapter.contentLoaded; });
        qDebug().noquote() << QStringLiteral("[Reader] book snapshot ready in %1ms (chapters=%2, preloaded=%3)")
                                  .arg(stopwatch.elapsed())
                                  .arg(book.chapters.size())
                                  .arg(preloaded);
        QCoro::Task<std::optional<ReaderStyleState>> styleLoad = inputs.store->loadStyle();
        storedStyle = co_await styleLoad;
        QCoro::Task<std::vector<ReaderBookmarkSnapshot>> bookmarkLoad = inputs.store->loadBookmarks(inputs.workId);
        bookmarks = co_await bookmarkLoad;
        // A published preview skips the query, and its annotation list stays empty.
        if (book.accessMode != ReaderAccessMode::publishedPreview) {
            QCoro::Task<std::vector<ReaderAnnotationSnapshot>> annotationLoad =
                inputs.store->loadAnnotations(inputs.workId);
            annotations = co_await annotationLoad;
        }
        QCoro::Task<std::optional<ReaderProgressSnapshot>> progressLoad = inputs.store->loadProgress(inputs.workId);
        progress = co_await progressLoad;
    } catch (const StateError& error) {
        if (!current()) co_return;
        qDebug().noquote() << QStringLiteral("ReaderPage: failed to load saved reader state: ") + error.message();
        // This branch puts a placeholder book in place and leaves loadFailed_ false, while the
        // branch below keeps book_ and sets the flag. What the screen shows here therefore depends
        // on the placeholder's chapters.
        book_ = ReaderBookSnapshot::empty(inputs.workId);
        loadError_ = error.message();
        loadFinished_ = true;
        loadFailed_ = false;
        Q_EMIT changed();
        co_return;
    } catch (const std::exception& error) {
        if (!current()) co_return;
        loadError_ = QString::fromUtf8(error.what());
        loadFinished_ = true;
        loadFailed_ = true;
        Q_EMIT changed();
        co_return;
    }
    if (!current()) co_return;

    const int index = resolveInitialChapterIndex(book, progress);
    // The index is 0 for an empty book too, so chapters must be tested before it is used; an empty
    // chosenId then switches off the text load and the saved place below.
    const QString chosenId = book.chapters.empty() ? QString() : book.chapters[std::size_t(index)].id;
    // The opening chapter comes with its text, so the first screen is its page.
    if (!chosenId.isEmpty() && !book.chapters[std::size_t(index)].contentLoaded && inputs.loadChapterContent) {
        QString content;
        try {
            QCoro::Task<QString> reading = inputs.loadChapterContent(chosenId, inputs.workId);
            content = co_await reading;
        } catch (const std::exception& error) {
            // A chapter that can't be read does not fail the whole book: it opens with empty
            // content, and the message goes out after changed().
            chapterFailure = QString::fromUtf8(error.what());
        }
        // The text load was another wait, so the check made before it no longer counts.
        if (!current()) co_return;
        book = book.withChapterContent(chosenId, content);
    }
    std::optional<qint64> pending;
    // An offset makes sense only in the chapter it was saved for. This test does not ask for
    // restoreProgress, so the saved place also applies when the book's own initial chapter is the
    // saved one.
    if (progress && !chosenId.isEmpty() && progress->chapterId == chosenId) {
        if (progress->locator) {
            // The text may have changed since: the quote's place now wins.
            const ReaderResolvedChapterContent content =
                resolveReaderChapterContent(book.chapters[std::size_t(index)], book.profile);
            pending = repairReaderTextLocator(*progress->locator, content.sourceText).startOffset;
        } else {
            // Without a locator the offset comes from scrollOffset, which
            // buildCurrentReadingProgressSnapshot fills with the source offset as a double: 1234
            // is stored as 1234.0 and rounds back to 1234.
            pending = std::llround(progress->scrollOffset);
        }
    }

    book_ = std::move(book);
    // The cache is keyed by chapter id alone, and the new book may use the same ids with other
    // text.
    resolved_.clear();
    // Chapter loads of an older generation return without removing their ids, so clearing the set
    // here is what lets those chapters be loaded again.
    chaptersLoading_.clear();
    bookmarks_ = std::move(bookmarks);
    annotations_ = std::move(annotations);
    ++annotationsGeneration_;
    chapterIndex_ = index;
    pageIndex_ = 0;
    pageCount_ = 1;
    chapterBookmarked_ = chapterHasBookmark(chosenId);
    startOffset_ = pending;
    // With no anchor, currentSourceOffset falls back to startOffset_; an anchor kept from the old
    // book would win over the restored place.
    pageAnchor_.reset();
    openAtEndPending_ = false;
    searchHighlight_.reset();
    searchHighlightChapter_.reset();
    ++chapterGeneration_;
    // The stored style is read directly because style_ receives it further down. Immersive reading
    // starts with the bars hidden.
    chromeVisible_ = !(storedStyle ? storedStyle->immersive : style_->state().immersive);
    loadError_.clear();
    loadFailed_ = false;
    loadFinished_ = true;
    if (storedStyle) {
        // Without the blocker, updateState could send changed() ahead of the one below, which
        // announces book and style together.
        const QSignalBlocker quiet(style_.get());
        style_->updateState(*storedStyle);
    }
    Q_EMIT changed();
    if (!chapterFailure.isEmpty()) Q_EMIT failed(chapterFailure);
    warmChapterContentsAround(index);
}

int ReaderPageController::resolveInitialChapterIndex(const ReaderBookSnapshot& book,
                                                     const std::optional<ReaderProgressSnapshot>& progress) const {
    if (book.chapters.empty()) return 0;
    // If the saved chapter is no longer in the book, the loop finds nothing and the book's own
    // initial chapter is used.
    if (progress && inputs_.restoreProgress) {
        for (std::size_t i = 0; i < book.chapters.size(); ++i) {
            if (book.chapters[i].id == progress->chapterId) return int(i);
        }
    }
    return std::clamp(book.initialChapterIndex(), 0, int(book.chapters.size()) - 1);
}

// The store must be set, as it is used unchecked. The list is read back instead of edited in
// place, and an exception from either step reaches the caller with bookmarks_ unchanged. If the
// work changed during the waits, the list belongs to the old one and is dropped.
QCoro::Task<void> ReaderPageController::removeBookmark(ReaderBookmarkSnapshot bookmark) {
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<ReaderLocalStateRepository> store = inputs_.store;
    const QString workId = inputs_.workId;
    QCoro::Task<void> removing = store->removeBookmark(bookmark.id, workId);
    co_await removing;
    QCoro::Task<std::vector<ReaderBookmarkSnapshot>> reloading = store->loadBookmarks(workId);
    std::vector<ReaderBookmarkSnapshot> bookmarks = co_await reloading;
    if (!*alive || workId != inputs_.workId) co_return;
    bookmarks_ = std::move(bookmarks);
    const ReaderChapterSnapshot* chapter = currentChapter();
    chapterBookmarked_ = chapter && chapterHasBookmark(chapter->id);
    Q_EMIT changed();
}

void ReaderPageController::replaceBookmarks(std::vector<ReaderBookmarkSnapshot> bookmarks, bool chapterBookmarked) {
    bookmarks_ = std::move(bookmarks);
    chapterBookmarked_ = chapterBookmarked;
    Q_EMIT changed();
}

void ReaderPageController::replaceAnnotations(std::vector<ReaderAnnotationSnapshot> annotations) {
    annotations_ = std::move(annotations);
    // The list is part of the placement cache's key through this counter; without the step the old
    // list's placement would still be served.
    ++annotationsGeneration_;
    chromeVisible_ = true;
    Q_EMIT changed();
}

void ReaderPageController::updateBook(
    const std::function<ReaderBookSnapshot(const ReaderBookSnapshot&)>& change) {
    if (!book_) return;
    // Replacing the book ends pointers from currentChapter. The resolved texts and the chapter
    // index stay as they are.
    book_ = change(*book_);
    Q_EMIT changed();
}

bool ReaderPageController::chapterHasBookmark(const QString& chapterId) const {
    return std::any_of(bookmarks_.begin(), bookmarks_.end(),
                       [&](const ReaderBookmarkSnapshot& bookmark) { return bookmark.chapterId == chapterId; });
}

void ReaderPageController::warmChapterContentsAround(int index) {
    if (!book_ || !inputs_.loadChapterContent) return;
    const int last = int(book_->chapters.size()) - 1;
    // Covers the chapter and its direct neighbours within the book: in 5 chapters, index 0 gives 0
    // to 1 and index 4 gives 3 to 4. With no chapters, last is -1 and the loop does not run.
    for (int i = std::max(0, index - 1); i <= std::min(last, index + 1); ++i) {
        if (!book_->chapters[std::size_t(i)].contentLoaded) {
            // book_ is indexed afresh in each round, because a load that finishes at once replaces
            // the book and would leave a held reference dangling.
            spawnLogged(loadChapterText(book_->chapters[std::size_t(i)].id), kControllerTag);
        }
    }
}

QCoro::Task<void> ReaderPageController::loadChapterText(QString chapterId) {
    if (chaptersLoading_.contains(chapterId) || !inputs_.loadChapterContent) co_return;
    // Marked before the first wait, so a second request for the same chapter meanwhile returns at
    // the check above.
    chaptersLoading_.insert(chapterId);
    const std::shared_ptr<bool> alive = alive_;
    const int generation = loadGeneration_;
    // The copy lives in the coroutine's frame, so whatever the loader captured stays alive if
    // setInputs swaps the function during the wait.
    const auto loader = inputs_.loadChapterContent;
    const QString workId = inputs_.workId;
    QString content;
    QString failure;
    try {
        QCoro::Task<QString> reading = loader(chapterId, workId);
        content = co_await reading;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // A stale load leaves chaptersLoading_ alone, since the id there may by now belong to the new
    // book's own load.
    if (!*alive || generation != loadGeneration_ || !book_) co_return;
    chaptersLoading_.remove(chapterId);
    // An unreadable chapter reads as its title; the failure is shown too.
    book_ = book_->withChapterContent(chapterId, content);
    resolved_.remove(chapterId);
    const ReaderChapterSnapshot* chapter = currentChapter();
    // The end can be opened only if the reader is still on that chapter. It happens before
    // changed(), so listeners already see the new offset.
    if (openAtEndPending_ && chapter && chapter->id == chapterId) openAtChapterEndWhenLoaded();
    Q_EMIT changed();
    if (!failure.isEmpty()) Q_EMIT failed(failure);
}

void ReaderPageController::openAtChapterEndWhenLoaded() {
    const ReaderResolvedChapterContent* content = resolvedContent(chapterIndex_);
    if (!content) return;
    openAtEndPending_ = false;
    // The last character of 500 is at 499; empty text would give -1 and is raised to 0.
    startOffset_ = std::max<qint64>(0, content->sourceText.size() - 1);
    pageAnchor_.reset();
    ++chapterGeneration_;
}

void ReaderPageController::goToChapter(int index, std::optional<qint64> sourceOffset,
                                       std::optional<ReaderTextLocator> searchHighlight,
                                       bool preserveSearchHighlight) {
    if (!book_ || book_->chapters.empty()) return;
    progressTimer_->stop();
    // The save must start before chapterIndex_ changes: its snapshot is built before the first
    // wait and so still describes the chapter being left. The reading time is booked at the same
    // point.
    spawnLogged(persistReadingProgress(), kControllerTag + QStringLiteral("saving the position failed: "));
    persistReadingStats();
    index = std::clamp(index, 0, int(book_->chapters.size()) - 1);
    warmChapterContentsAround(index);
    std::optional<qint64> start = sourceOffset;
    if (searchHighlight) {
        // The hit is repaired if the text is there; otherwise its recorded offset is used as it
        // is. Either way it overrides sourceOffset.
        if (const ReaderResolvedChapterContent* content = resolvedContent(index)) {
            searchHighlight = repairReaderTextLocator(*searchHighlight, content->sourceText);
        }
        start = searchHighlight->startOffset;
    }
    chapterIndex_ = index;
    pageIndex_ = 0;
    pageCount_ = 1;
    startOffset_ = start;
    pageAnchor_.reset();
    // Any jump cancels a wait for a chapter's end, so text arriving later can't move the reader
    // away from the new place.
    openAtEndPending_ = false;
    ++chapterGeneration_;
    chapterBookmarked_ = chapterHasBookmark(book_->chapters[std::size_t(index)].id);
    chromeVisible_ = !style_->state().immersive;
    // Without preserveSearchHighlight the hit still decides where the chapter opens, but it is not
    // kept for painting.
    if (preserveSearchHighlight && searchHighlight) {
        searchHighlight_ = searchHighlight;
        searchHighlightChapter_ = index;
    } else {
        searchHighlight_.reset();
        searchHighlightChapter_.reset();
    }
    Q_EMIT changed();
    schedulePersistReadingProgress();
}

void ReaderPageController::goToPreviousChapterFromBoundary() {
    if (!book_ || chapterIndex_ <= 0) return;
    const int target = chapterIndex_ - 1;
    const ReaderResolvedChapterContent* content = resolvedContent(target);
    if (content) {
        goToChapter(target, std::max<qint64>(0, content->sourceText.size() - 1));
        return;
    }
    goToChapter(target);
    // Must follow goToChapter, which clears the flag. loadChapterText later sees it and moves the
    // start from the beginning of the chapter to its end.
    openAtEndPending_ = true;
}

void ReaderPageController::goToNextChapterFromBoundary() {
    if (hasNextChapter()) goToChapter(chapterIndex_ + 1);
}

// No changed() is sent, so a view that reports its page while handling changed() does not set off
// another round.
void ReaderPageController::reportPage(int pageIndex, int pageCount, qint64 anchorSourceOffset) {
    pageIndex_ = pageIndex;
    pageCount_ = pageCount;
    pageAnchor_ = anchorSourceOffset;
    schedulePersistReadingProgress();
}

void ReaderPageController::handleLeftTap() {
    tapCommand_ = ReaderTapPageCommand::previous;
    // The sequence tells equal commands apart: two right taps both give next, but the number goes
    // from 1 to 2.
    ++tapSequence_;
    Q_EMIT tapCommandIssued(tapCommand_);
}

void ReaderPageController::handleRightTap() {
    tapCommand_ = ReaderTapPageCommand::next;
    ++tapSequence_;
    Q_EMIT tapCommandIssued(tapCommand_);
}

void ReaderPageController::toggleChrome() {
    chromeVisible_ = !chromeVisible_;
    Q_EMIT changed();
}

void ReaderPageController::showChrome() {
    if (chromeVisible_) return;
    chromeVisible_ = true;
    Q_EMIT changed();
}

void ReaderPageController::persistReaderStyle() {
    if (!inputs_.store) return;
    styleTimer_->start(std::chrono::milliseconds(kStyleDelayMs));
}

void ReaderPageController::saveStyleNow() {
    // Stopping the timer keeps an early save from being followed by a second one. The style is
    // read now, not when the timer was started, so the latest values are stored.
    styleTimer_->stop();
    if (!inputs_.store) return;
    spawnLogged(saveCapturedStyle(inputs_.store, style_->state()),
                kControllerTag + QStringLiteral("saving the style failed: "));
}

bool ReaderPageController::tapsIgnored() const {
    // With taps suppressed at 1000 ms the limit is 1450: a tap at 1449 is ignored, one at 1450
    // counts.
    return tapsIgnoredUntil_ && services_.clock->nowMs() < *tapsIgnoredUntil_;
}

void ReaderPageController::suppressTaps() { tapsIgnoredUntil_ = services_.clock->nowMs() + kTapSuppressionMs; }

void ReaderPageController::schedulePersistReadingProgress() {
    progressTimer_->start(std::chrono::milliseconds(kProgressDelayMs));
}

std::optional<ReaderProgressSnapshot> ReaderPageController::buildCurrentReadingProgressSnapshot() const {
    const ReaderChapterSnapshot* chapter = currentChapter();
    if (!chapter) return std::nullopt;
    const qint64 position = currentSourceOffset().value_or(0);
    const auto found = resolved_.constFind(chapter->id);
    // Uses the cached text if there is one. A loaded but unresolved chapter is resolved for this
    // call without being cached, as the method is const, and a chapter still without text passes
    // on its raw content.
    const QString sourceText = found != resolved_.cend()                 ? found->sourceText
                               : chapter->contentLoaded                  ? resolveReaderChapterContent(*chapter, book_->profile).sourceText
                                                                         : chapter->content;
    ReaderProgressSnapshot snapshot;
    snapshot.workId = inputs_.workId;
    snapshot.chapterId = chapter->id;
    snapshot.scrollOffset = double(position);
    snapshot.updatedAt = services_.clock->nowMs();
    snapshot.locator = buildChapterPositionLocator(chapter->id, sourceText, position);
    return snapshot;
}

QCoro::Task<void> ReaderPageController::persistReadingProgress() {
    const std::optional<ReaderProgressSnapshot> snapshot = buildCurrentReadingProgressSnapshot();
    const std::shared_ptr<ReaderLocalStateRepository> store = inputs_.store;
    // Snapshot and store are locals by now and no member is used after the wait, so this needs no
    // alive check.
    if (!snapshot || !store) co_return;
    QCoro::Task<void> saving = store->saveProgress(*snapshot);
    co_await saving;
}

void ReaderPageController::persistReadingStats() {
    const std::optional<qint64> seconds = readingClock_->consumeElapsedSeconds();
    if (services_.readingStats && seconds && *seconds > 0) {
        services_.readingStats->recordReadingSeconds(*seconds, inputs_.workId);
    }
}

QCoro::Task<void> ReaderPageController::flushPendingReadingSessionState() {
    progressTimer_->stop();
    // The style save is started but not awaited, and its failure is just logged. A failure of the
    // position save below does reach the caller.
    if (styleTimer_->isActive()) saveStyleNow();
    QCoro::Task<void> saving = saveCapturedSession(inputs_.store, buildCurrentReadingProgressSnapshot(),
                                                   services_.readingStats, readingClock_->consumeElapsedSeconds(),
                                                   inputs_.workId);
    co_await saving;
}

QCoro::Task<bool> ReaderPageController::handleExitRequest() {
    if (exiting_) co_return false;
    exiting_ = true;
    const std::shared_ptr<bool> alive = alive_;
    try {
        QCoro::Task<void> flushing = flushPendingReadingSessionState();
        co_await flushing;
    } catch (...) {
        // Clearing the flag lets the reader try to leave again after a failed save; the exception
        // still goes on to the caller.
        if (*alive) exiting_ = false;
        throw;
    }
    if (!*alive) co_return false;
    // Reset before the handler runs, since the handler may destroy the controller.
    exiting_ = false;
    if (inputs_.exitHandler) {
        // The local copy keeps the function alive while it runs, even if it destroys the
        // controller and inputs_ with it. No member is touched after the call.
        const auto exit = inputs_.exitHandler;
        exit();
        co_return false;
    }
    co_return true;
}

}  // namespace quillory::reader

#include "moc_reader_page_controller.cpp"
