#pragma once
// Turns SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C) into one call on
// the event loop, so the process can end through its normal close path
// instead of dying on the spot. The handler only writes a byte to a pipe that
// a socket notifier reads. One watcher at a time; it puts the previous
// handlers back when it goes.

#include <QObject>

#include <functional>
#include <iterator>
#include <memory>

#include <signal.h>

class QSocketNotifier;

namespace quillory::host {

class TerminationSignalWatcher final : public QObject {
public:
    // onRequest runs once, on the first signal; later ones are swallowed
    // because the close they ask for is already under way.
    explicit TerminationSignalWatcher(std::function<void()> onRequest);
    ~TerminationSignalWatcher() override;
    TerminationSignalWatcher(const TerminationSignalWatcher&) = delete;
    TerminationSignalWatcher& operator=(const TerminationSignalWatcher&) = delete;

    // Blocks the signals in the calling thread, and in the threads it starts
    // from now on, until a watcher is made: a signal sent before then waits
    // for the watcher instead of ending the process. The watcher unblocks
    // them in its own thread, where they are then delivered.
    static void holdUntilWatched();

    // False when the pipe could not be made; the signals keep their old effect then.
    bool isWatching() const { return notifier_ != nullptr; }
    bool hasRequested() const { return requested_; }

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    static constexpr std::size_t kSignalCount = std::size(kSignals);

    void install();
    void drainPipe();

    std::function<void()> onRequest_;
    int readFd_ = -1;
    int writeFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[kSignalCount] = {};
    bool installed_[kSignalCount] = {};
    bool requested_ = false;
};

}  // namespace quillory::host
