#pragma once
// The latest AI billing settlement, shared by every AI feature: the features
// that run AI calls set it from their billing listener, and the wallet and
// credit-ledger pages reload whenever it changes. Never cleared.

#include "features/ai/domain/ai_gateway_results.h"

#include <QObject>

#include <optional>

namespace quillory::ai {

class AiBillingSettlementNotifier final : public QObject {
    Q_OBJECT

public:
    explicit AiBillingSettlementNotifier(QObject* parent = nullptr);
    ~AiBillingSettlementNotifier() override;

    // Nothing until the first settlement.
    const std::optional<AiBillingResult>& state() const { return state_; }
    // Replaces the state and signals, also for a settlement equal to the last.
    void settle(const AiBillingResult& settlement);

Q_SIGNALS:
    void changed();

private:
    std::optional<AiBillingResult> state_;
};

// The process-wide holder.
AiBillingSettlementNotifier& aiBillingSettlementProvider();

}  // namespace quillory::ai
