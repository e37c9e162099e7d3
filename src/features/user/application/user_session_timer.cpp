/*
 * Hands the callback to Qt's own single-shot timer, which drops it if the context is destroyed
 * first.
 */
#include "features/user/application/user_session_timer.h"

#include <QTimer>

namespace quillory::user {

void QtUserSessionTimer::singleShot(std::chrono::milliseconds delay, QObject* context,
                                    std::function<void()> callback) {
    QTimer::singleShot(delay, context, std::move(callback));
}

}  // namespace quillory::user
