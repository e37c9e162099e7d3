#pragma once
// A chapter as a row of full-screen pages. Beyond the first and the last page
// the row holds an empty page when a neighbouring chapter exists; settling on
// it reports that chapter once. Only the page on screen and its neighbours
// are widgets; a turn slides them over 180 ms, one turn at a time.

#include "features/reader/presentation/reader_page_view.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace quillory::reader {

// The settling spring of a drag released between two pages (mass 0.82,
// stiffness 320, damping 30): where it stands after t seconds, starting at
// from with the velocity in pages per second, pulled to target.
double readerPageSpringPosition(double from, double target, double velocity, double seconds);

struct ReaderPagedChapterInputs {
    QString chapterId;
    QString chapterTitle;
    std::shared_ptr<const ReaderMeasuredPages> pages;
    ReaderColors colors;
    ReaderStyleState style;
    std::optional<ReaderBatterySnapshot> battery;
    ReaderAnnotationMap annotations;
    std::size_t annotationSignature = 0;
    std::optional<qint64> ttsStart;
    std::optional<qint64> ttsEnd;
    std::optional<ReaderTextLocator> searchHighlight;
    std::optional<qint64> startOffset;
    int chapterGeneration = 0;
    bool hasPrevious = false;
    bool hasNext = false;
    bool annotationsTappable = false;
};

class ReaderPagedChapterView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTurnMs = 180;

    explicit ReaderPagedChapterView(QWidget* parent = nullptr);

    // A new chapter, generation, start offset or annotation signature opens
    // the page of the start offset; new pages of the same chapter keep the
    // first character of the page on screen.
    void setInputs(ReaderPagedChapterInputs inputs);
    const ReaderPagedChapterInputs& inputs() const { return inputs_; }

    // One page back or forward, onto the empty page beside a neighbour too;
    // dropped while a turn runs.
    void turn(int direction);
    void jumpToPage(int pageIndex);
    int rawPage() const { return rawPage_; }
    int leadingSentinels() const { return inputs_.hasPrevious ? 1 : 0; }
    int highestRawPage() const;
    bool animating() const { return animation_.state() == QAbstractAnimation::Running || spring_.isActive(); }
    // The page widget showing the page on screen.
    ReaderPageView& currentPageView();
    void setTimeSource(std::function<QTime()> source);
    void setClipboard(std::shared_ptr<app::AppClipboardService> clipboard);

Q_SIGNALS:
    void pageChanged(int pageIndex, int pageCount, qint64 anchorSourceOffset);
    void previousChapterRequested();
    void nextChapterRequested();
    void annotationTapped(const quillory::reader::ReaderAnnotationSnapshot& annotation);
    void selectionFinished(const quillory::reader::ReaderPageSelection& selection);
    void selectionCleared();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A touchpad's horizontal swipe drags the row; released, it settles on
    // the nearer page, or the next one when flicked.
    void wheelEvent(QWheelEvent* event) override;

private:
    int pageCount() const;
    void placePages();
    void refreshPages();
    void handlePageChanged(int rawPage);
    void notifyCurrentPage();
    void animateToRawPage(int target);
    void dragBy(double pages, bool starting);
    void settleDrag();
    void stepSpring();

    ReaderPagedChapterInputs inputs_;
    bool hasInputs_ = false;
    static constexpr int kNoPage = -1000;
    std::array<ReaderPageView*, 3> views_{};
    // The raw page each view shows.
    std::array<int, 3> assigned_{kNoPage, kNoPage, kNoPage};
    int rawPage_ = 0;
    // The page position while a turn slides, in pages.
    double position_ = 0.0;
    int animationFrom_ = 0;
    int animationTarget_ = 0;
    bool boundaryReported_ = false;
    QVariantAnimation animation_;
    bool dragging_ = false;
    // Pages per second over the last steps of a drag.
    double dragVelocity_ = 0.0;
    QElapsedTimer dragClock_;
    QTimer spring_;
    QElapsedTimer springClock_;
    double springFrom_ = 0.0;
    double springVelocity_ = 0.0;
    std::function<QTime()> timeSource_;
};

}  // namespace quillory::reader
