#include "core/single_shot_timer.h"

#include <QThread>
#include <QTimer>

namespace quillory {

void QtSingleShotTimer::singleShot(std::chrono::milliseconds delay, QObject* context,
                                   std::function<void()> callback) {
    if (context == nullptr || context->thread() != QThread::currentThread()) {
        QTimer::singleShot(delay, context, std::move(callback));
        return;
    }
    // A timer the context owns goes with it: a limit no longer needed (the
    // request answered) holds nothing until its time would have come.
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(delay >= std::chrono::seconds(2) ? Qt::CoarseTimer : Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, callback = std::move(callback)]() mutable {
        const std::function<void()> call = std::move(callback);
        timer->deleteLater();
        call();
    });
    timer->start(delay);
}

}  // namespace quillory
