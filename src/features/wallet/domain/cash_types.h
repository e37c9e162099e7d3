#pragma once
// The cash earnings as the server reports them: money in whole fen as
// 64-bit integers, never through a double. The client decides nothing about
// withdrawals; the server's plan says whether one may be asked and why not.

#include "core/app_error.h"
#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::wallet {

// A withdrawal request field of the wrong type.
class CashTypeError : public AppError {
public:
    explicit CashTypeError(QString message) : AppError(QStringLiteral("type_error"), std::move(message)) {}
};

enum class CashWithdrawStatus { pending, approved, rejected, paid };
// Unknown and missing values are pending.
CashWithdrawStatus cashWithdrawStatusFromWire(const std::optional<QString>& wire);

struct CashWithdrawRequest {
    QString id;
    qint64 amountFen = 0;
    CashWithdrawStatus status = CashWithdrawStatus::pending;
    std::optional<QString> reviewNote;
    QString createdAt;

    bool operator==(const CashWithdrawRequest&) const = default;
};

enum class CashWithdrawBlockedReason { none, belowMinimum, alreadyRequested, rejectedThisMonth };
// Compared exactly; anything else is none.
CashWithdrawBlockedReason cashBlockedReasonFromWire(const std::optional<QString>& wire);

struct CashWithdrawPlan {
    qint64 minAmountFen = 10000;
    qint64 shortfallFen = 0;
    bool canSubmit = false;
    CashWithdrawBlockedReason blockedReason = CashWithdrawBlockedReason::none;
    std::optional<QString> monthKey;
    std::optional<CashWithdrawRequest> currentMonthRequest;

    bool operator==(const CashWithdrawPlan&) const = default;
};

struct CashRoleShare {
    std::optional<QString> communityName;
    QString roleLabel;  // never empty
    qint64 amountFen = 0;

    bool operator==(const CashRoleShare&) const = default;
};

struct CashSummary {
    qint64 balanceFen = 0;
    qint64 lockedFen = 0;
    qint64 monthShareFen = 0;
    qint64 pendingShareFen = 0;
    qint64 lifetimeEarnedFen = 0;
    qint64 openRefundAdjustmentFen = 0;
    QList<CashRoleShare> byRole;
    CashWithdrawPlan withdraw;
    bool attributionTruncated = false;

    bool operator==(const CashSummary&) const = default;
};

struct CashLedgerItem {
    QString id;
    QString type = QStringLiteral("debit");
    qint64 amountFen = 0;  // a magnitude; the sign follows isCredit
    QString source = QStringLiteral("unknown");
    std::optional<QString> note;
    QString createdAt;
    std::optional<QString> roleLabel;
    std::optional<QString> orderNo;
    std::optional<QString> communityName;

    bool isCredit() const { return type == QLatin1String("credit"); }
    bool hasAttribution() const {
        return (roleLabel && !roleLabel->isEmpty()) || (communityName && !communityName->isEmpty());
    }
    bool operator==(const CashLedgerItem&) const = default;
};

struct CashLedgerPage {
    QList<CashLedgerItem> items;
    int page = 1;
    int pageSize = 20;
    std::optional<qint64> total;

    bool operator==(const CashLedgerPage&) const = default;
};

enum class CashSettlementKind { share, refundAdjustment };

struct CashSettlementItem {
    QString id;
    CashSettlementKind kind = CashSettlementKind::share;
    QString status;
    QString orderNo;
    std::optional<QString> communityName;
    std::optional<QString> roleLabel;
    qint64 amountFen = 0;
    qint64 adjustmentFen = 0;
    std::optional<qint64> payableFen;
    std::optional<qint64> remainingFen;
    std::optional<QString> eligibleAt;
    QString createdAt;

    bool isPending() const { return status == QLatin1String("pending_settlement") || status == QLatin1String("partial"); }
    bool operator==(const CashSettlementItem&) const = default;
};

struct CashSettlementPage {
    QList<CashSettlementItem> items;
    int page = 1;
    int pageSize = 20;
    qint64 total = 0;
    bool truncated = false;

    bool operator==(const CashSettlementPage&) const = default;
};

enum class CashWithdrawSubmitError { amountBelowMinimum, insufficientBalance, alreadyRequestedThisMonth, unknown };

// A withdrawal the server refused. Not a failure to reach the server: that
// one comes as it was, so a caller can tell that the outcome is unknown.
class CashWithdrawSubmitException : public AppError {
public:
    explicit CashWithdrawSubmitException(CashWithdrawSubmitError error);
    // The three known codes give their errors; any other, or none, unknown.
    static CashWithdrawSubmitException fromErrorCode(const std::optional<QString>& code);

    CashWithdrawSubmitError error() const { return error_; }
    // "CashWithdrawSubmitException(insufficientBalance)".
    QString toString() const;

private:
    CashWithdrawSubmitError error_;
};

QString cashWithdrawSubmitErrorName(CashWithdrawSubmitError error);

// Each of the request's ten text fields must be a string or absent, else CashTypeError.
CashWithdrawRequest parseCashWithdrawRequest(const json::Json& object);
CashSummary parseCashSummary(const json::Json& object);

}  // namespace quillory::wallet
