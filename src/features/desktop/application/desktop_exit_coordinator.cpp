#include "features/desktop/application/desktop_exit_coordinator.h"

#include "core/shared_completion.h"

namespace quillory::desktop {

namespace {

struct DesktopExitRun {
    SharedCompletion done;
    bool answer = false;
};

}  // namespace

// Outlives the coordinator: a close may end after its owner went.
struct DesktopExitCoordinator::Shared {
    std::shared_ptr<DesktopExitRun> close;
    std::shared_ptr<DesktopExitRun> flush;
    bool exitRequested = false;
};

DesktopExitCoordinator::DesktopExitCoordinator() : shared_(std::make_shared<Shared>()) {}

DesktopExitCoordinator::~DesktopExitCoordinator() = default;

bool DesktopExitCoordinator::exitRequested() const { return shared_->exitRequested; }

bool DesktopExitCoordinator::isClosing() const { return shared_->close != nullptr; }

QCoro::Task<void> DesktopExitCoordinator::close(std::function<QCoro::Task<void>()> action, bool exitRequested) {
    const std::shared_ptr<Shared> shared = shared_;
    if (exitRequested) shared->exitRequested = true;
    if (const std::shared_ptr<DesktopExitRun> running = shared->close) {
        SharedCompletion::Awaiter joined = running->done.wait();
        co_await joined;
        co_return;
    }
    const auto run = std::make_shared<DesktopExitRun>();
    shared->close = run;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> closing = action();
        co_await closing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (shared->close == run) {
        shared->close.reset();
        shared->exitRequested = false;
    }
    run->done.finish(failure);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> DesktopExitCoordinator::flush(std::function<QCoro::Task<bool>()> action) {
    const std::shared_ptr<Shared> shared = shared_;
    if (const std::shared_ptr<DesktopExitRun> running = shared->flush) {
        SharedCompletion::Awaiter joined = running->done.wait();
        co_await joined;
        const bool answer = running->answer;
        co_return answer;
    }
    const auto run = std::make_shared<DesktopExitRun>();
    shared->flush = run;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> flushing = action();
        run->answer = co_await flushing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (shared->flush == run) shared->flush.reset();
    run->done.finish(failure);
    if (failure) std::rethrow_exception(failure);
    const bool answer = run->answer;
    co_return answer;
}

}  // namespace quillory::desktop
