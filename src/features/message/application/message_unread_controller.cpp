/*
 * Creates the notifier with the given timer factory, owns it and passes disposal on.
 */
#include "features/message/application/message_unread_controller.h"

#include "features/message/application/message_unread_notifier.h"

namespace quillory::message {

MessageUnreadController::MessageUnreadController(IntervalTimerFactory timers)
    : notifier_(std::make_unique<MessageUnreadNotifier>(std::move(timers))) {}

// Defined here because unique_ptr needs the notifier's complete type to delete it.
MessageUnreadController::~MessageUnreadController() = default;

void MessageUnreadController::dispose() { notifier_->dispose(); }

}  // namespace quillory::message
