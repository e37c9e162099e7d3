#include "core/restartable_timer.h"

#include <QPointer>
#include <QTimer>

namespace quillory {
namespace {

class QtRestartableTimer final : public RestartableTimer {
public:
    QtRestartableTimer(QObject* context, std::function<void()> callback) : context_(context) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, callback = std::move(callback)] {
            if (context_) callback();
        });
    }
    void start(std::chrono::milliseconds delay) override { timer_.start(delay); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QPointer<QObject> context_;
    QTimer timer_;
};

}  // namespace

std::unique_ptr<RestartableTimer> QtRestartableTimerFactory::create(QObject* context, std::function<void()> callback) {
    return std::make_unique<QtRestartableTimer>(context, std::move(callback));
}

QtRestartableTimerFactory& QtRestartableTimerFactory::instance() {
    static QtRestartableTimerFactory factory;
    return factory;
}

}  // namespace quillory
