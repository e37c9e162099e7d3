/*
 * Implements the one-shot timer interface with a QTimer whose lifetime is that of the returned
 * handle.
 */
#include "shared/core/timer_source.h"

#include <QTimer>

namespace quillory {
namespace {

class QtPendingTimer final : public PendingTimer {
public:
    QtPendingTimer(std::chrono::milliseconds delay, std::function<void()> action) {
        timer_.setSingleShot(true);
        // The connection lives as long as timer_, so destroying the handle stops the timer and
        // drops the action with it. A caller that discards the handle never sees the action run.
        QObject::connect(&timer_, &QTimer::timeout, [action = std::move(action)] { action(); });
        timer_.start(delay);
    }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<PendingTimer> QtTimerSource::startOneShot(std::chrono::milliseconds delay,
                                                          std::function<void()> action) const {
    return std::make_unique<QtPendingTimer>(delay, std::move(action));
}

// One shared source is enough, since it holds no state and each timer belongs to its caller.
const QtTimerSource& QtTimerSource::instance() {
    static const QtTimerSource source;
    return source;
}

}  // namespace quillory
