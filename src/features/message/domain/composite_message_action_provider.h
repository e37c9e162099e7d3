#pragma once
// The actions of a message: the first non-empty list of the features'
// contributions, asked in registration order from a source read at every
// call.
//
//     CompositeMessageActionProvider actions([&registry] { return registry.getAll<MessageActionProvider>(); });
//     for (const MessageActionSpec& action : actions.actionsFor(message)) addButton(action);

#include "features/message/domain/message_action_provider.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillory::message {

class CompositeMessageActionProvider final : public MessageActionProvider {
public:
    using Source = std::function<std::vector<std::shared_ptr<MessageActionProvider>>()>;

    explicit CompositeMessageActionProvider(Source contributions);

    QList<MessageActionSpec> actionsFor(const MessageItem& message) const override;

private:
    Source contributions_;
};

}  // namespace quillory::message
