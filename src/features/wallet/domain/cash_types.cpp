/*
 * Reads the cash summary and withdrawal requests from the server's JSON and maps its status,
 * reason and error codes to enums. parseCashSummary reads the totals, the shares by role and the
 * withdrawal plan, calling parseCashWithdrawRequest for a request nested in that plan. Missing
 * amounts and unknown codes get fallbacks, but a text field of the wrong type in a request throws,
 * and that fails the summary around it as well.
 */
#include "features/wallet/domain/cash_types.h"

#include "core/text.h"
#include "features/wallet/domain/wallet_json_readers.h"

#include <array>

namespace quillory::wallet {

using json::Json;

namespace {

// A text that is not blank after trimming, taken untrimmed.
std::optional<QString> cashFilledText(const Json& object, std::string_view key) {
    std::optional<QString> value = walletText(object, key);
    if (value && text::trimmed(*value).isEmpty()) return std::nullopt;
    return value;
}

}  // namespace

// An empty optional equals none of the literals, so it ends at pending like an unknown word.
// Matching is case-sensitive.
CashWithdrawStatus cashWithdrawStatusFromWire(const std::optional<QString>& wire) {
    if (wire == u"approved") return CashWithdrawStatus::approved;
    if (wire == u"rejected") return CashWithdrawStatus::rejected;
    if (wire == u"paid") return CashWithdrawStatus::paid;
    return CashWithdrawStatus::pending;
}

CashWithdrawBlockedReason cashBlockedReasonFromWire(const std::optional<QString>& wire) {
    if (wire == u"below_minimum") return CashWithdrawBlockedReason::belowMinimum;
    if (wire == u"already_requested") return CashWithdrawBlockedReason::alreadyRequested;
    if (wire == u"rejected_this_month") return CashWithdrawBlockedReason::rejectedThisMonth;
    return CashWithdrawBlockedReason::none;
}

// These names become part of the exception's message, so renaming one changes that text.
QString cashWithdrawSubmitErrorName(CashWithdrawSubmitError error) {
    switch (error) {
        case CashWithdrawSubmitError::amountBelowMinimum: return QStringLiteral("amountBelowMinimum");
        case CashWithdrawSubmitError::insufficientBalance: return QStringLiteral("insufficientBalance");
        case CashWithdrawSubmitError::alreadyRequestedThisMonth: return QStringLiteral("alreadyRequestedThisMonth");
        case CashWithdrawSubmitError::unknown: break;
    }
    return QStringLiteral("unknown");
}

CashWithdrawSubmitException::CashWithdrawSubmitException(CashWithdrawSubmitError error)
    : AppError(QStringLiteral("cash_withdraw_refused"),
               QStringLiteral("CashWithdrawSubmitException(%1)").arg(cashWithdrawSubmitErrorName(error))),
      error_(error) {}

// A refusal with no known code still gives an exception, carrying unknown, so the caller always
// has an error to switch on.
CashWithdrawSubmitException CashWithdrawSubmitException::fromErrorCode(const std::optional<QString>& code) {
    if (code == u"amount_below_minimum") return CashWithdrawSubmitException(CashWithdrawSubmitError::amountBelowMinimum);
    if (code == u"insufficient_balance") return CashWithdrawSubmitException(CashWithdrawSubmitError::insufficientBalance);
    if (code == u"withdraw_already_requested_this_month") {
        return CashWithdrawSubmitException(CashWithdrawSubmitError::alreadyRequestedThisMonth);
    }
    return CashWithdrawSubmitException(CashWithdrawSubmitError::unknown);
}

QString CashWithdrawSubmitException::toString() const { return message(); }

CashWithdrawRequest parseCashWithdrawRequest(const Json& object) {
    // The list is wider than what is read below: a numeric reviewerId fails the request although
    // nothing here uses it. Null counts as absent.
    static constexpr std::array<const char*, 10> kTextFields{"id",         "userId",     "status",    "taxNote",
                                                             "reviewerId", "reviewNote", "reviewedAt", "createdAt",
                                                             "updatedAt",  "payeeInfoMasked"};
    // Runs before the fields are read, so a status of 3 throws instead of quietly becoming
    // pending. amountFen is not text and is not checked here; without a usable value it becomes 0.
    for (const char* field : kTextFields) {
        const Json* value = walletMember(object, field);
        if (value != nullptr && !value->is_string() && !value->is_null()) {
            throw CashTypeError(QStringLiteral("The withdraw request's %1 is not text.").arg(QLatin1String(field)));
        }
    }
    CashWithdrawRequest request;
    request.id = walletText(object, "id").value_or(QString());
    request.amountFen = walletInt(object, "amountFen").value_or(0);
    request.status = cashWithdrawStatusFromWire(walletText(object, "status"));
    request.reviewNote = walletText(object, "reviewNote");
    request.createdAt = walletText(object, "createdAt").value_or(QString());
    return request;
}

CashSummary parseCashSummary(const Json& object) {
    CashSummary summary;
    if (const Json* roles = walletMember(object, "byRole"); roles != nullptr && roles->is_array()) {
        for (const Json& element : *roles) {
            if (!element.is_object()) continue;
            // roleLabel comes first, then role: a blank label with the role "host" gives "host".
            const QString label =
                cashFilledText(element, "roleLabel").value_or(cashFilledText(element, "role").value_or(QString()));
            // Keeps the rule that a share's roleLabel is never empty; an entry with neither text
            // is dropped along with its amount.
            if (label.isEmpty()) continue;
            summary.byRole.append(
                CashRoleShare{cashFilledText(element, "communityName"), label, walletInt(element, "amountFen").value_or(0)});
        }
    }
    // Stands in for a plan that is missing or not an object, so the reads below need no separate
    // branch. It is static because withdraw is a reference that must not outlive its object.
    static const Json kEmpty = Json::object();
    const Json* plan = walletMember(object, "withdraw");
    const Json& withdraw = plan != nullptr && plan->is_object() ? *plan : kEmpty;
    if (const Json* current = walletMember(withdraw, "currentMonthRequest"); current != nullptr && current->is_object()) {
        // May throw CashTypeError, in which case no summary is returned.
        summary.withdraw.currentMonthRequest = parseCashWithdrawRequest(*current);
    }
    summary.balanceFen = walletInt(object, "balanceFen").value_or(0);
    summary.lockedFen = walletInt(object, "lockedFen").value_or(0);
    summary.monthShareFen = walletInt(object, "monthShareFen").value_or(0);
    summary.pendingShareFen = walletInt(object, "pendingShareFen").value_or(0);
    summary.openRefundAdjustmentFen = walletInt(object, "openRefundAdjustmentFen").value_or(0);
    // lifetimeShareFen is consulted only for a missing lifetimeEarnedFen; an earned value of 0 is
    // kept.
    summary.lifetimeEarnedFen =
        walletInt(object, "lifetimeEarnedFen").value_or(walletInt(object, "lifetimeShareFen").value_or(0));
    summary.attributionTruncated = walletTrue(object, "attributionTruncated");
    // Matches the default in CashWithdrawPlan, 10000 fen or 100.00 yuan; change both together.
    summary.withdraw.minAmountFen = walletInt(withdraw, "minAmountFen").value_or(10000);
    summary.withdraw.shortfallFen = walletInt(withdraw, "shortfallFen").value_or(0);
    summary.withdraw.canSubmit = walletTrue(withdraw, "canSubmit");
    // A blank, missing or unknown reason becomes none. canSubmit is read on its own, so none does
    // not mean that a withdrawal may be submitted.
    summary.withdraw.blockedReason = cashBlockedReasonFromWire(cashFilledText(withdraw, "blockedReason"));
    summary.withdraw.monthKey = cashFilledText(withdraw, "monthKey");
    return summary;
}

}  // namespace quillory::wallet
