#pragma once
// What can be done with a message right from the list (approve or reject a
// join request, say). Features contribute a provider each; the messages
// take the first provider's non-empty list.

#include "features/message/domain/message_item.h"

#include <QCoroTask>
#include <QList>

#include <functional>

namespace quillory::message {

enum class MessageActionKind { Approve, Reject };

struct MessageActionSpec {
    MessageActionKind kind = MessageActionKind::Approve;
    // True when the action is settled; errors reach the list, which shows them.
    std::function<QCoro::Task<bool>()> run;
};

class MessageActionProvider {
public:
    virtual ~MessageActionProvider() = default;
    // Empty: another provider may know the message.
    virtual QList<MessageActionSpec> actionsFor(const MessageItem& message) const = 0;
};

}  // namespace quillory::message
