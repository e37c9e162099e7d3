#include "features/ai/application/ai_billing_settlement_notifier.h"

namespace quillory::ai {

AiBillingSettlementNotifier::AiBillingSettlementNotifier(QObject* parent) : QObject(parent) {}

AiBillingSettlementNotifier::~AiBillingSettlementNotifier() = default;

void AiBillingSettlementNotifier::settle(const AiBillingResult& settlement) {
    state_ = settlement;
    Q_EMIT changed();
}

AiBillingSettlementNotifier& aiBillingSettlementProvider() {
    // Kept for the whole run and never destroyed, so no exit order can outlive it.
    static AiBillingSettlementNotifier* const holder = new AiBillingSettlementNotifier();
    return *holder;
}

}  // namespace quillory::ai

#include "moc_ai_billing_settlement_notifier.cpp"
