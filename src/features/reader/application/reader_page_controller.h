#pragma once
// The reader screen's state without its widgets: it loads the book and the
// saved reading state, picks the opening chapter and place, keeps the current
// chapter and page, moves between chapters, turns the screen's taps into page
// commands, and saves the reading position (180 ms after the last change, at
// once when a chapter is left) and the reading time.
//
//     ReaderPageController controller(inputs, services);
//     connect(&controller, &ReaderPageController::changed, page, &Page::rebuild);
//     controller.start();

#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_annotation_placement.h"
#include "features/reader/domain/reader_book.h"
#include "features/reader/domain/reader_state_records.h"
#include "features/reader/domain/reader_style_state.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
class RestartableTimer;
class RestartableTimerFactory;
}  // namespace quillory

namespace quillory::stats {
class ReadingSessionClock;
}  // namespace quillory::stats
namespace quillory::online_store {
class OnlineStoreRepository;
}
namespace quillory::comments {
class CommentRepository;
}

namespace quillory::reader {

class ReaderContentSource;
class ReaderLocalStateRepository;
class ReaderStyleController;
class ReadingStatRecorder;

struct ReaderPageInputs {
    std::shared_ptr<ReaderContentSource> source;
    std::shared_ptr<ReaderLocalStateRepository> store;
    // The reading state's work id.
    QString workId;
    // Empty for none.
    QString chapterId;
    bool restoreProgress = false;
    // Fills a chapter that the book left without text; none: every chapter
    // comes loaded.
    std::function<QCoro::Task<QString>(QString chapterId, QString workId)> loadChapterContent;
    // Called instead of closing the route when the reader is left.
    std::function<void()> exitHandler;
    // A store book's favourite and follow; none: the bar offers neither.
    std::shared_ptr<online_store::OnlineStoreRepository> onlineStore;
    // A store book's comments; none: a store book offers no comments.
    std::shared_ptr<comments::CommentRepository> comments;
};

struct ReaderPageServices {
    const Clock* clock = nullptr;
    RestartableTimerFactory* timers = nullptr;
    // None: reading time is not booked.
    std::shared_ptr<ReadingStatRecorder> readingStats;
};

enum class ReaderTapPageCommand { previous, next };
enum class ReaderScreenState { loading, failed, chapterLoading, reading };

class ReaderPageController : public QObject {
    Q_OBJECT

public:
    static constexpr int kProgressDelayMs = 180;
    // A slider drag changes the style many times a second; only its rest is stored.
    static constexpr int kStyleDelayMs = 300;
    static constexpr int kTapSuppressionMs = 450;

    ReaderPageController(ReaderPageInputs inputs, ReaderPageServices services, QObject* parent = nullptr);
    ~ReaderPageController() override;

    // Loads the book; again whenever setInputs changes what is read.
    void start();
    // Reloads only when the work, the chapter, the restore flag or the
    // source differ; the state keeps its values until the new book is in.
    void setInputs(ReaderPageInputs inputs);
    const ReaderPageInputs& inputs() const { return inputs_; }
    const Clock& clock() const { return *services_.clock; }

    ReaderScreenState screenState() const;
    const std::optional<ReaderBookSnapshot>& book() const { return book_; }
    QString loadError() const { return loadError_; }
    ReaderStyleController& style() { return *style_; }
    const ReaderStyleState& styleState() const;
    int chapterIndex() const { return chapterIndex_; }
    int pageIndex() const { return pageIndex_; }
    int pageCount() const { return pageCount_; }
    std::optional<qint64> startOffset() const { return startOffset_; }
    std::optional<qint64> pageAnchor() const { return pageAnchor_; }
    // The page anchor, else the start offset.
    std::optional<qint64> currentSourceOffset() const { return pageAnchor_ ? pageAnchor_ : startOffset_; }
    int chapterGeneration() const { return chapterGeneration_; }
    bool chromeVisible() const { return chromeVisible_; }
    bool chapterBookmarked() const { return chapterBookmarked_; }
    ReaderTapPageCommand tapCommand() const { return tapCommand_; }
    int tapSequence() const { return tapSequence_; }
    const std::vector<ReaderBookmarkSnapshot>& bookmarks() const { return bookmarks_; }
    const std::vector<ReaderAnnotationSnapshot>& annotations() const { return annotations_; }
    // Only while its chapter is the current one.
    std::optional<ReaderTextLocator> searchHighlight() const;

    // The current chapter, none without chapters.
    const ReaderChapterSnapshot* currentChapter() const;
    bool hasPreviousChapter() const { return chapterIndex_ > 0; }
    bool hasNextChapter() const;
    // The chapter's resolved content, kept by chapter id; none until its
    // text is loaded.
    const ReaderResolvedChapterContent* resolvedContent(int chapterIndex);
    // The current chapter's annotations where their passages lie in its
    // current text; detached ones are painted nowhere.
    ReaderAnnotationMap currentAnnotationMap() const;
    std::size_t currentAnnotationSignature() const;
    // The current chapter's annotations whose passage its text lost.
    QSet<QString> currentDetachedAnnotationIds() const;

    // Opens the chapter clamped to the book, at the offset or at a search
    // hit repaired against its text.
    void goToChapter(int index, std::optional<qint64> sourceOffset = std::nullopt,
                     std::optional<ReaderTextLocator> searchHighlight = std::nullopt,
                     bool preserveSearchHighlight = false);
    // The previous chapter at its last character, once its text is in.
    void goToPreviousChapterFromBoundary();
    void goToNextChapterFromBoundary();
    // Removes the bookmark from the store, reloads the list and marks again
    // whether the current chapter is bookmarked.
    QCoro::Task<void> removeBookmark(ReaderBookmarkSnapshot bookmark);
    // The work's lists as last read back from the store after a change; the
    // annotations also bring the bars back.
    void replaceBookmarks(std::vector<ReaderBookmarkSnapshot> bookmarks, bool chapterBookmarked);
    void replaceAnnotations(std::vector<ReaderAnnotationSnapshot> annotations);
    // Applies change to the book on screen (whatever was loaded into it
    // since), so an answer never brings back an older copy.
    void updateBook(const std::function<ReaderBookSnapshot(const ReaderBookSnapshot&)>& change);
    // A failure for the screen to show.
    void reportFailure(const QString& message) { Q_EMIT failed(message); }
    // What the content view shows now.
    void reportPage(int pageIndex, int pageCount, qint64 anchorSourceOffset);

    void handleLeftTap();
    void handleRightTap();
    void toggleChrome();
    // Shows the bars; a settings change brings them back unless reading is immersive.
    void showChrome();
    bool tapsIgnored() const;
    // The tap that opened an annotation neither turns nor toggles.
    void suppressTaps();

    // Saves the whole style 300 ms after the last call, and at once when the
    // page flushes or closes. A failed save is logged and the style stays applied.
    void persistReaderStyle();
    // Saves the position 180 ms after the last call.
    void schedulePersistReadingProgress();
    std::optional<ReaderProgressSnapshot> buildCurrentReadingProgressSnapshot() const;
    QCoro::Task<void> persistReadingProgress();
    void persistReadingStats();
    // Cancels the pending save, then saves the position and the time.
    QCoro::Task<void> flushPendingReadingSessionState();
    // True: the caller closes the route. A second request while one runs,
    // and a request served by the exit handler, answer false.
    QCoro::Task<bool> handleExitRequest();

Q_SIGNALS:
    void changed();
    // A new tap command; the paged view turns one page.
    void tapCommandIssued(quillory::reader::ReaderTapPageCommand command);
    // Link and load failures for the screen to show.
    void failed(const QString& message);

private:
    void saveStyleNow();
    QCoro::Task<void> loadBook(int generation);
    QCoro::Task<void> loadChapterText(QString chapterId);
    void warmChapterContentsAround(int index);
    int resolveInitialChapterIndex(const ReaderBookSnapshot& book,
                                   const std::optional<ReaderProgressSnapshot>& progress) const;
    bool chapterHasBookmark(const QString& chapterId) const;
    void openAtChapterEndWhenLoaded();

    ReaderPageInputs inputs_;
    ReaderPageServices services_;
    std::unique_ptr<ReaderStyleController> style_;
    std::unique_ptr<RestartableTimer> progressTimer_;
    std::unique_ptr<RestartableTimer> styleTimer_;
    std::unique_ptr<stats::ReadingSessionClock> readingClock_;

    int loadGeneration_ = 0;
    bool loadFinished_ = false;
    bool loadFailed_ = false;
    std::optional<ReaderBookSnapshot> book_;
    QString loadError_;
    QSet<QString> chaptersLoading_;
    QHash<QString, ReaderResolvedChapterContent> resolved_;
    std::vector<ReaderBookmarkSnapshot> bookmarks_;
    std::vector<ReaderAnnotationSnapshot> annotations_;
    // The placement of the current chapter's annotations, worked out once
    // per chapter text and annotation list, not once per paint.
    struct AnnotationPlacementCache {
        QString chapterId;
        QString sourceText;
        int annotationsGeneration = -1;
        ReaderPlacedAnnotations placement;
    };
    const ReaderPlacedAnnotations* currentPlacement() const;
    mutable AnnotationPlacementCache placementCache_;
    int annotationsGeneration_ = 0;
    int chapterIndex_ = 0;
    int pageIndex_ = 0;
    int pageCount_ = 1;
    bool chromeVisible_ = false;
    bool chapterBookmarked_ = false;
    std::optional<qint64> startOffset_;
    std::optional<qint64> pageAnchor_;
    // Set while the previous chapter waits for its text to open at its end.
    bool openAtEndPending_ = false;
    std::optional<ReaderTextLocator> searchHighlight_;
    std::optional<int> searchHighlightChapter_;
    int chapterGeneration_ = 0;
    ReaderTapPageCommand tapCommand_ = ReaderTapPageCommand::next;
    int tapSequence_ = 0;
    std::optional<qint64> tapsIgnoredUntil_;
    bool exiting_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace quillory::reader
