/*
 * Shows a chapter as a horizontal row of pages, using three page views that slide with a
 * fractional position. Places in the row are raw pages: chapter pages shifted by
 * leadingSentinels(), plus one at the end when there is a next chapter. position_ is where the row
 * stands, rawPage_ where it last rested. turn and jumpToPage run a timed animation, while wheel
 * drags move the row directly and then settle on a spring. Both ways end by setting rawPage_ and
 * refreshing the views, and a change of page is then reported or a neighbouring chapter requested.
 */
#include "features/reader/presentation/reader_paged_chapter_view.h"

#include <QEasingCurve>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quillory::reader {

// Computes the position straight from the elapsed time, so a late timer tick costs no accuracy.
// Positions are in pages and velocity in pages per second; zero seconds gives back the starting
// position.
double readerPageSpringPosition(double from, double target, double velocity, double seconds) {
    constexpr double kMass = 0.82;
    constexpr double kStiffness = 320.0;
    constexpr double kDamping = 30.0;
    const double omega = std::sqrt(kStiffness / kMass);
    const double zeta = kDamping / (2.0 * std::sqrt(kStiffness * kMass));
    const double offset = from - target;
    if (zeta >= 1.0) {
        // Critically damped or slower: no swing past the target.
        return target + (offset + (velocity + omega * offset) * seconds) * std::exp(-omega * seconds);
    }
    // The constants give a damping ratio of about 0.93, so this is the path taken, and the row may
    // swing slightly past the target.
    const double damped = omega * std::sqrt(1.0 - zeta * zeta);
    const double sine = (velocity + zeta * omega * offset) / damped;
    return target +
           std::exp(-zeta * omega * seconds) * (offset * std::cos(damped * seconds) + sine * std::sin(damped * seconds));
}

ReaderPagedChapterView::ReaderPagedChapterView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reader-paged-chapter"));
    for (std::size_t i = 0; i < views_.size(); ++i) {
        views_[i] = new ReaderPageView(this);
        connect(views_[i], &ReaderPageView::annotationTapped, this, &ReaderPagedChapterView::annotationTapped);
        connect(views_[i], &ReaderPageView::selectionFinished, this, &ReaderPagedChapterView::selectionFinished);
        connect(views_[i], &ReaderPageView::selectionCleared, this, &ReaderPagedChapterView::selectionCleared);
    }
    animation_.setDuration(kTurnMs);
    animation_.setEasingCurve(QEasingCurve::OutQuart);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        position_ = animationFrom_ + (animationTarget_ - animationFrom_) * value.toDouble();
        placePages();
    });
    // rawPage_ must change before refreshPages, which arranges the resting row around it, and the
    // report comes last so slots find the new page in place. Stopping midway emits no finished, so
    // setInputs can drop a turn unreported.
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        rawPage_ = animationTarget_;
        position_ = rawPage_;
        refreshPages();
        handlePageChanged(rawPage_);
    });
    connect(&animation_, &QVariantAnimation::stateChanged, this, [this](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Running) refreshPages();
    });
    spring_.setInterval(16);
    connect(&spring_, &QTimer::timeout, this, &ReaderPagedChapterView::stepSpring);
}

int ReaderPagedChapterView::pageCount() const { return inputs_.pages ? int(inputs_.pages->size()) : 0; }

// With 10 pages, leadingSentinels() of 1 and a next chapter, raw pages run from 0 to 11 and the
// chapter's own from 1 to 10. The floor of 0 keeps the clamps valid for an empty chapter.
int ReaderPagedChapterView::highestRawPage() const {
    return std::max(0, pageCount() + leadingSentinels() + (inputs_.hasNext ? 1 : 0) - 1);
}

// At rest the middle view matches. During a turn rawPage_ is still the page being left, which the
// first view holds.
ReaderPageView& ReaderPagedChapterView::currentPageView() {
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (assigned_[i] == rawPage_) return *views_[i];
    }
    return *views_[1];
}

void ReaderPagedChapterView::setClipboard(std::shared_ptr<app::AppClipboardService> clipboard) {
    for (ReaderPageView* view : views_) view->setClipboard(clipboard);
}

void ReaderPagedChapterView::setTimeSource(std::function<QTime()> source) {
    timeSource_ = source;
    for (ReaderPageView* view : views_) view->setTimeSource(source);
}

// Inputs that match in chapter, start offset, annotations, page count and hasPrevious go straight
// to the views, and a drag or turn carries on. Otherwise movement stops and the page is chosen
// afresh.
void ReaderPagedChapterView::setInputs(ReaderPagedChapterInputs inputs) {
    const bool sameChapter = hasInputs_ && inputs.chapterId == inputs_.chapterId &&
                             inputs.chapterGeneration == inputs_.chapterGeneration &&
                             inputs.startOffset == inputs_.startOffset;
    const bool samePages = sameChapter && inputs.annotationSignature == inputs_.annotationSignature &&
                           inputs.pages && inputs_.pages && inputs.pages->size() == inputs_.pages->size() &&
                           inputs.hasPrevious == inputs_.hasPrevious;
    // The first character on screen, so new pages of the same chapter keep it.
    std::optional<qint64> anchor;
    // A turn under way counts as done: its page is the one being read.
    const int shownPage = (animating() ? animationTarget_ : rawPage_) - leadingSentinels();
    if (sameChapter && inputs_.pages && shownPage >= 0 && shownPage < pageCount()) {
        anchor = (*inputs_.pages)[std::size_t(shownPage)].sourceStart;
    }
    inputs_ = std::move(inputs);
    hasInputs_ = true;
    if (samePages) {
        refreshPages();
        return;
    }
    animation_.stop();
    spring_.stop();
    dragging_ = false;
    boundaryReported_ = false;
    // After a new pagination, a reader whose page began at offset 3200 gets the page found for
    // 3200. Another chapter or a changed start offset opens at startOffset, or at the first page
    // without one.
    const std::optional<qint64> opening = sameChapter && anchor ? anchor : inputs_.startOffset;
    const int logical = opening && inputs_.pages ? findReaderPageIndexForSourceOffset(*inputs_.pages, *opening) : 0;
    rawPage_ = std::clamp(logical + leadingSentinels(), 0, highestRawPage());
    position_ = rawPage_;
    refreshPages();
    // Reported once the page is on screen.
    QTimer::singleShot(0, this, [self = QPointer<ReaderPagedChapterView>(this)] {
        if (self) self->notifyCurrentPage();
    });
}

void ReaderPagedChapterView::refreshPages() {
    // At rest the page on screen and both neighbours; during a turn the page
    // left and the page reached, which may lie far apart after a jump.
    assigned_ = animation_.state() == QAbstractAnimation::Running
                    ? std::array<int, 3>{animationFrom_, animationTarget_, kNoPage}
                            : std::array<int, 3>{rawPage_ - 1, rawPage_, rawPage_ + 1};
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const int page = assigned_[i] - leadingSentinels();
        ReaderPageView* view = views_[i];
        if (assigned_[i] == kNoPage || page < 0 || page >= pageCount()) {
            // The empty page beside a neighbouring chapter shows only what lies behind.
            view->hide();
            continue;
        }
        ReaderPageContent content;
        content.chapterTitle = inputs_.chapterTitle;
        content.pages = inputs_.pages;
        content.pageIndex = page;
        content.colors = inputs_.colors;
        content.style = inputs_.style;
        content.battery = inputs_.battery;
        content.annotations = inputs_.annotations;
        content.searchHighlight = inputs_.searchHighlight;
        content.ttsHighlightStart = inputs_.ttsStart;
        content.ttsHighlightEnd = inputs_.ttsEnd;
        content.annotationsTappable = inputs_.annotationsTappable;
        content.drawsBackground = false;
        // A view that gets another page index drops its selection, so selected text doesn't
        // survive a turn.
        view->setContent(std::move(content));
        view->show();
    }
    placePages();
}

void ReaderPagedChapterView::placePages() {
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (assigned_[i] == kNoPage) continue;
        // With position_ at 3.25 and a width of 800, page 3 lies at -200 and page 4 at 600.
        const double offset = assigned_[i] - position_;
        views_[i]->setGeometry(int(std::lround(offset * width())), 0, width(), height());
    }
}

void ReaderPagedChapterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePages();
}

void ReaderPagedChapterView::turn(int direction) { animateToRawPage(rawPage_ + (direction < 0 ? -1 : 1)); }

void ReaderPagedChapterView::jumpToPage(int pageIndex) {
    animateToRawPage(std::clamp(pageIndex, 0, std::max(0, pageCount() - 1)) + leadingSentinels());
}

void ReaderPagedChapterView::animateToRawPage(int target) {
    target = std::clamp(target, 0, highestRawPage());
    if (target == rawPage_ || animating()) return;
    // Both ends are set before start(), because refreshPages reads them as soon as the state
    // becomes Running.
    animationFrom_ = rawPage_;
    animationTarget_ = target;
    animation_.start();
}

void ReaderPagedChapterView::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    // The closing event may carry no distance, and 0 > 0 would fail the test. An open drag
    // therefore claims it, or the row could stay between two pages.
    const bool horizontal = std::abs(pixels.x()) > std::abs(pixels.y()) ||
                            (event->phase() == Qt::ScrollEnd && dragging_);
    if (!horizontal || width() <= 0 || animation_.state() == QAbstractAnimation::Running) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    // The first momentum event ends the drag and later ones are swallowed, so the spring alone
    // carries the row on.
    if (event->phase() == Qt::ScrollEnd || event->phase() == Qt::ScrollMomentum) {
        if (dragging_) settleDrag();
        return;
    }
    const bool starting = !dragging_;
    if (starting) {
        spring_.stop();
        dragging_ = true;
        dragVelocity_ = 0.0;
    }
    dragBy(-double(pixels.x()) / width(), starting);
}

void ReaderPagedChapterView::dragBy(double pages, bool starting) {
    // Clamped: the row never pulls past its ends, nor past the pages beside the one read.
    const double before = position_;
    position_ = std::clamp(position_ + pages, std::max(0.0, rawPage_ - 1.0),
                           std::min(double(highestRawPage()), rawPage_ + 1.0));
    // The first step has no time before it to measure a speed over.
    if (!starting) {
        // Smoothing keeps one uneven event from deciding a flick: two steps of 0.05 page in 20 ms,
        // each 2.5 pages per second, bring the speed to 1.0 and then 1.6. The floor of 1 ms
        // prevents a division by zero.
        const double elapsed = std::max<qint64>(1, dragClock_.elapsed()) / 1000.0;
        dragVelocity_ = 0.6 * dragVelocity_ + 0.4 * ((position_ - before) / elapsed);
    }
    dragClock_.start();
    placePages();
}

void ReaderPagedChapterView::settleDrag() {
    dragging_ = false;
    // Let go at 3.2, the row goes back to 3 at a speed of 0.5 but on to 4 at a speed of 2.
    double goal = std::round(position_);
    // A flick turns even when the row was let go before half way.
    if (std::abs(dragVelocity_) > 1.5) goal = dragVelocity_ > 0 ? std::ceil(position_) : std::floor(position_);
    animationTarget_ = std::clamp(int(goal), 0, highestRawPage());
    springFrom_ = position_;
    springVelocity_ = dragVelocity_;
    springClock_.start();
    spring_.start();
}

void ReaderPagedChapterView::stepSpring() {
    const double seconds = springClock_.elapsed() / 1000.0;
    const double low = std::max(0.0, rawPage_ - 1.0);
    const double high = std::min(double(highestRawPage()), rawPage_ + 1.0);
    // Any overshoot is cut off because the views cover just the resting page and its neighbours.
    position_ = std::clamp(readerPageSpringPosition(springFrom_, animationTarget_, springVelocity_, seconds), low, high);
    // At a width of 800 the tolerance is 1.6 pixels; the time limit ends the run after a second in
    // any case.
    if (std::abs(position_ - animationTarget_) < 0.002 || seconds > 1.0) {
        spring_.stop();
        // Only another page settling counts as a change.
        const bool moved = animationTarget_ != rawPage_;
        rawPage_ = animationTarget_;
        position_ = rawPage_;
        refreshPages();
        if (moved) handlePageChanged(rawPage_);
        return;
    }
    placePages();
}

// Resting outside the chapter asks for the neighbour once. The flag holds back repeats until a
// chapter page settles or setInputs starts over.
void ReaderPagedChapterView::handlePageChanged(int rawPage) {
    const int page = rawPage - leadingSentinels();
    if (page >= 0 && page < pageCount()) {
        boundaryReported_ = false;
        Q_EMIT pageChanged(page, pageCount(), (*inputs_.pages)[std::size_t(page)].sourceStart);
        return;
    }
    if (boundaryReported_) return;
    boundaryReported_ = true;
    if (page < 0) {
        Q_EMIT previousChapterRequested();
    } else {
        Q_EMIT nextChapterRequested();
    }
}

// The clamp makes this report a page of the chapter even when rawPage_ lies beside it, so no other
// chapter is requested from here.
void ReaderPagedChapterView::notifyCurrentPage() {
    if (pageCount() == 0) return;
    const int page = std::clamp(rawPage_ - leadingSentinels(), 0, pageCount() - 1);
    Q_EMIT pageChanged(page, pageCount(), (*inputs_.pages)[std::size_t(page)].sourceStart);
}

}  // namespace quillory::reader

#include "moc_reader_paged_chapter_view.cpp"
