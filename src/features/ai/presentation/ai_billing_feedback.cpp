/*
 * Builds the localized sentence for one call's billing and passes it to the toast service.
 */
#include "features/ai/presentation/ai_billing_feedback.h"

#include "features/ai/domain/ai_gateway_results.h"
#include "features/wallet/domain/format_credits.h"
#include "l10n/localized_text.h"
#include "shell/app_toast_service.h"

namespace quillory::ai {

QString aiBillingSettlementText(const AiBillingResult& billing) {
    const QString units = wallet::formatCredits(billing.billedUnits);
    // Without a balance a separate text is used, so no placeholder stays unfilled and the
    // dereference below is reached only when a balance is present; a balance of zero is still
    // shown.
    if (!billing.balance) return l10n::textOf(QStringLiteral("aiBillingSettled"), {{QStringLiteral("units"), units}});
    return l10n::textOf(QStringLiteral("aiBillingSettledWithBalance"),
                        {{QStringLiteral("units"), units}, {QStringLiteral("balance"), wallet::formatCredits(*billing.balance)}});
}

void showAiBillingSettlementFeedback(const app::AppToastService& toasts, const AiBillingResult& billing) {
    toasts.showInfo(aiBillingSettlementText(billing));
}

}  // namespace quillory::ai
