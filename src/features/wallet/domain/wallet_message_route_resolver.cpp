/*
 * Routes two wallet message events to the wallet home page with no further arguments, and answers
 * nothing for each other event.
 */
#include "features/wallet/domain/wallet_message_route_resolver.h"

namespace quillory::wallet {

std::optional<message::MessageRouteTarget> WalletMessageRouteResolver::resolve(
    const message::MessageItem& message) const {
    if (message.event != message::MessageEvent::WalletFeedbackReward &&
        message.event != message::MessageEvent::WalletCreditGranted) {
        return std::nullopt;
    }
    return message::MessageRouteTarget{QStringLiteral("wallet-home"), {}, {}};
}

}  // namespace quillory::wallet
