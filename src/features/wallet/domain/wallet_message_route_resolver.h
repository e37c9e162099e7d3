#pragma once
// Wallet messages (a credit grant, a feedback reward) open the wallet page.

#include "features/message/domain/message_route_resolver.h"

namespace quillory::wallet {

class WalletMessageRouteResolver final : public message::MessageRouteResolver {
public:
    std::optional<message::MessageRouteTarget> resolve(const message::MessageItem& message) const override;
};

}  // namespace quillory::wallet
