#include "termination_signal_watcher.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace quillory::host {
namespace {

// The write end of the pipe, read by the handler; -1 while no watcher runs.
std::atomic<int> gTerminationWakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free fd");

extern "C" void onTerminationSignal(int signalNumber) {
    // Only async-signal-safe calls here; the event loop does the rest.
    const int savedErrno = errno;
    const int fd = gTerminationWakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = static_cast<char>(signalNumber);
        // A full pipe already holds a wake-up, so a failed write loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

bool makeNonBlockingCloseOnExec(int fd) {
    const int status = ::fcntl(fd, F_GETFL);
    const int descriptor = ::fcntl(fd, F_GETFD);
    return status != -1 && descriptor != -1 && ::fcntl(fd, F_SETFL, status | O_NONBLOCK) != -1 &&
           ::fcntl(fd, F_SETFD, descriptor | FD_CLOEXEC) != -1;
}

sigset_t terminationSignalSet(const int* signalNumbers, std::size_t count) {
    sigset_t set;
    sigemptyset(&set);
    for (std::size_t i = 0; i < count; ++i) {
        sigaddset(&set, signalNumbers[i]);
    }
    return set;
}

}  // namespace

void TerminationSignalWatcher::holdUntilWatched() {
    const sigset_t held = terminationSignalSet(kSignals, kSignalCount);
    ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

TerminationSignalWatcher::TerminationSignalWatcher(std::function<void()> onRequest)
    : onRequest_(std::move(onRequest)) {
    install();
    // Held signals arrive now: through the handler when it is installed,
    // with their old effect when it could not be.
    const sigset_t held = terminationSignalSet(kSignals, kSignalCount);
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

void TerminationSignalWatcher::install() {
    if (gTerminationWakeFd.load() != -1) {
        return;  // another watcher owns the handlers
    }
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0) {
        return;
    }
    if (!makeNonBlockingCloseOnExec(fds[0]) || !makeNonBlockingCloseOnExec(fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
    gTerminationWakeFd.store(writeFd_);

    notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drainPipe(); });

    struct sigaction action = {};
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Other threads' blocking calls (the database worker's) carry on undisturbed.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        const int signalNumber = kSignals[i];
        if (::sigaction(signalNumber, nullptr, &previous_[i]) != 0) {
            continue;
        }
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (previous_[i].sa_handler == SIG_IGN) {
            continue;
        }
        installed_[i] = ::sigaction(signalNumber, &action, nullptr) == 0;
    }
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (installed_[i]) {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    notifier_.reset();
    if (writeFd_ >= 0) {
        gTerminationWakeFd.store(-1);
        ::close(writeFd_);
        ::close(readFd_);
    }
}

void TerminationSignalWatcher::drainPipe() {
    char buffer[64];
    while (::read(readFd_, buffer, sizeof(buffer)) > 0) {
    }
    if (requested_) {
        return;
    }
    requested_ = true;
    if (onRequest_) {
        onRequest_();
    }
}

}  // namespace quillory::host
