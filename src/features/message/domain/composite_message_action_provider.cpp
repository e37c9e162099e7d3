/*
 * Asks the providers one after another and stops at the first with something to offer; lists are
 * never merged, and a message nobody knows gets an empty one.
 */
#include "features/message/domain/composite_message_action_provider.h"

namespace quillory::message {

CompositeMessageActionProvider::CompositeMessageActionProvider(Source contributions)
    : contributions_(std::move(contributions)) {}

QList<MessageActionSpec> CompositeMessageActionProvider::actionsFor(const MessageItem& message) const {
    for (const auto& provider : contributions_()) {
        QList<MessageActionSpec> actions = provider->actionsFor(message);
        if (!actions.isEmpty()) return actions;
    }
    return {};
}

}  // namespace quillory::message
