/*
 * Keeps one claim per work and lets a shutdown pause the attached runners and wait for them.
 * claim() enters the work without a runner, attach() adds one, and detach() or the end of the
 * claim takes it out; these last three finish in settleIfIdle(), which wakes whenIdle(). A claim
 * holds only a weak pointer to the tracker, so one that outlives it does nothing.
 */
#include "features/ai/application/whole_book_analysis_run_tracker.h"

#include "core/shared_completion.h"
#include "core/single_shot_timer.h"
#include "core/time_limit.h"
#include "features/ai/application/whole_book_analysis_runner.h"

namespace quillory::ai {

namespace {

// Takes the pointer by value, so the completion stays alive while this coroutine waits, even if
// the tracker goes.
QCoro::Task<bool> wbrtWait(std::shared_ptr<SharedCompletion> idle) {
    co_await idle->wait();
    co_return true;
}

}  // namespace

WholeBookRunClaim::WholeBookRunClaim(std::weak_ptr<WholeBookAnalysisRunTracker*> tracker, QString workId)
    : tracker_(std::move(tracker)), workId_(std::move(workId)) {}

WholeBookRunClaim::WholeBookRunClaim(WholeBookRunClaim&& other) noexcept
    : tracker_(std::move(other.tracker_)), workId_(std::move(other.workId_)) {
    // A moved-from claim must not free the work when it ends.
    other.tracker_.reset();
}

WholeBookRunClaim::~WholeBookRunClaim() {
    if (const auto tracker = tracker_.lock()) (*tracker)->release(workId_);
}

void WholeBookRunClaim::attach(WholeBookAnalysisRunner& runner) {
    if (const auto tracker = tracker_.lock()) (*tracker)->setRunner(workId_, &runner);
}

void WholeBookRunClaim::detach() {
    if (const auto tracker = tracker_.lock()) (*tracker)->setRunner(workId_, nullptr);
}

WholeBookAnalysisRunTracker::WholeBookAnalysisRunTracker(std::shared_ptr<SingleShotTimer> timers)
    : timers_(timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>()),
      self_(std::make_shared<WholeBookAnalysisRunTracker*>(this)) {}

WholeBookAnalysisRunTracker::~WholeBookAnalysisRunTracker() {
    // Reset before the waiters are woken, so that no claim can reach the tracker any more.
    self_.reset();
    // Nobody is left to wait for.
    if (idle_ && !idle_->isDone()) idle_->finish();
}

std::optional<WholeBookRunClaim> WholeBookAnalysisRunTracker::claim(const QString& workId) {
    if (claims_.contains(workId)) return std::nullopt;
    claims_.insert(workId, nullptr);
    return WholeBookRunClaim(self_, workId);
}

int WholeBookAnalysisRunTracker::runningCount() const {
    // A work claimed without a runner does not count, so whenIdle() does not wait for it.
    int count = 0;
    for (WholeBookAnalysisRunner* runner : claims_) count += runner != nullptr ? 1 : 0;
    return count;
}

int WholeBookAnalysisRunTracker::pauseAll() {
    int asked = 0;
    for (WholeBookAnalysisRunner* runner : std::as_const(claims_)) {
        if (runner == nullptr) continue;
        runner->pause();
        ++asked;
    }
    return asked;
}

QCoro::Task<bool> WholeBookAnalysisRunTracker::whenIdle(std::chrono::milliseconds limit) {
    if (runningCount() == 0) co_return true;
    // Callers waiting at the same time share one completion; a finished one is replaced.
    if (!idle_ || idle_->isDone()) idle_ = std::make_shared<SharedCompletion>();
    QCoro::Task<bool> waiting = withTimeLimit(wbrtWait(idle_), *timers_, limit);
    try {
        const bool idle = co_await waiting;
        co_return idle;
    } catch (const TimeLimitError&) {
        co_return false;
    }
}

void WholeBookAnalysisRunTracker::setRunner(const QString& workId, WholeBookAnalysisRunner* runner) {
    const auto found = claims_.find(workId);
    if (found == claims_.end()) return;
    found.value() = runner;
    settleIfIdle();
}

void WholeBookAnalysisRunTracker::release(const QString& workId) {
    claims_.remove(workId);
    settleIfIdle();
}

void WholeBookAnalysisRunTracker::settleIfIdle() {
    if (runningCount() == 0 && idle_ && !idle_->isDone()) idle_->finish();
}

}  // namespace quillory::ai
