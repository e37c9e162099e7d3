/*
 * Relays changes of the process-wide session and AI billing notifiers to the wallet pages and
 * answers their questions about both. Nothing is cached: each getter reads the notifier's state at
 * the moment of the call, so a value kept from before a change may be out of date.
 */
#include "app/modular/modules/app_wallet_watch.h"

#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/user/application/user_session_notifier.h"

namespace quillory::app {

AppWalletWatch::AppWalletWatch(QObject* parent) : WalletWatch(parent) {
    connect(&user::userSessionProvider(), &user::UserSessionNotifier::changed, this, &WalletWatch::sessionChanged);
    connect(&ai::aiBillingSettlementProvider(), &ai::AiBillingSettlementNotifier::changed, this, &WalletWatch::settled);
}

QString AppWalletWatch::accessToken() const {
    const user::UserSessionState& state = user::userSessionProvider().state();
    return state.isAuthenticated() ? state.jwt.value_or(QString()) : QString();
}

QString AppWalletWatch::accountId() const {
    const user::UserSessionState& state = user::userSessionProvider().state();
    // The identity is dereferenced only behind isAuthenticated(); signed out gives an empty
    // string.
    return state.isAuthenticated() ? state.identity->id : QString();
}

bool AppWalletWatch::signedIn() const { return user::userSessionProvider().state().isAuthenticated(); }

bool AppWalletWatch::cashWalletEligible() const {
    const user::UserSessionState& state = user::userSessionProvider().state();
    // Needs an identity but does not ask isAuthenticated(), unlike the getters above.
    return state.identity && state.identity->cashWalletEligible;
}

// Turns the settlement into a string made for comparing: 1.5 units with a balance of 20 give
// "1.5|20", and without a balance "1.5|-". No settlement at all is nullopt.
std::optional<QString> AppWalletWatch::settlement() const {
    const std::optional<ai::AiBillingResult>& state = ai::aiBillingSettlementProvider().state();
    if (!state) return std::nullopt;
    // Exact to the double, so two settlements differ here when they differ at all.
    return QString::number(state->billedUnits, 'g', 17) + u'|' +
           (state->balance ? QString::number(*state->balance, 'g', 17) : QStringLiteral("-"));
}

}  // namespace quillory::app

#include "moc_app_wallet_watch.cpp"
