#pragma once
// The registered owner of the one unread-count state holder for the run.
// Screens and the root view read its notifier; disposing it (with the
// service registry) stops the polling for good, so no request outlives the
// services it needs.

#include "core/interval_timer.h"

#include <memory>

namespace quillory::message {

class MessageUnreadNotifier;

class MessageUnreadController {
public:
    explicit MessageUnreadController(IntervalTimerFactory timers = {});
    ~MessageUnreadController();
    MessageUnreadController(const MessageUnreadController&) = delete;
    MessageUnreadController& operator=(const MessageUnreadController&) = delete;

    MessageUnreadNotifier& notifier() const { return *notifier_; }
    void dispose();

private:
    std::unique_ptr<MessageUnreadNotifier> notifier_;
};

}  // namespace quillory::message
