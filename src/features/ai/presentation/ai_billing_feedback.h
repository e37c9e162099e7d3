#pragma once
// The notice that reports what one AI call was billed.

#include <QString>

namespace quillory::app {
class AppToastService;
}

namespace quillory::ai {

struct AiBillingResult;

// The billed units, and the balance when the gateway gave one, in the credit format.
QString aiBillingSettlementText(const AiBillingResult& billing);

// Shows the text as an information notice of the default time over the
// toasts' window, beside any notice already showing.
void showAiBillingSettlementFeedback(const app::AppToastService& toasts, const AiBillingResult& billing);

}  // namespace quillory::ai
