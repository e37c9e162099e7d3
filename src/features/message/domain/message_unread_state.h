#pragma once
// The signed-in user's unread counts: all messages and each kind.

#include <QtGlobal>

namespace quillory::message {

struct MessageUnreadState {
    qint64 allCount = 0;
    qint64 trendCount = 0;
    qint64 notificationCount = 0;
    qint64 privateCount = 0;

    friend bool operator==(const MessageUnreadState&, const MessageUnreadState&) = default;
};

}  // namespace quillory::message
