#include "core/single_shot_timer.h"

#include <QTimer>

namespace quillory {

void QtSingleShotTimer::singleShot(std::chrono::milliseconds delay, QObject* context,
                                   std::function<void()> callback) {
    QTimer::singleShot(delay, context, std::move(callback));
}

}  // namespace quillory
