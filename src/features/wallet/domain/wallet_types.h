#pragma once
// The credit wallet as the server reports it. Credit amounts stay doubles:
// the client only shows the server's numbers and computes nothing with them.

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::wallet {

struct WalletBalance {
    double balance = 0;
    double totalIn = 0;
    double totalOut = 0;
    bool overdraftUsed = false;
    QString currencyName = QStringLiteral("羽点");
    double monthSpent = 0;
    double reserved = 0;

    bool operator==(const WalletBalance&) const = default;
};

enum class WalletLedgerDirection { all, income, expense };

// Empty for all, the direction's own name otherwise.
QString wireValue(WalletLedgerDirection direction);

struct WalletLedgerItem {
    QString id;
    QString type = QStringLiteral("debit");
    double amount = 0;  // a magnitude; the sign follows isCredit
    double balanceAfter = 0;
    QString source = QStringLiteral("unknown");
    std::optional<QString> note;
    std::optional<QString> noteCode;
    std::optional<json::Json> noteParams;  // always an object when present
    QString createdAt;

    bool isCredit() const { return type == QLatin1String("credit") || type == QLatin1String("release"); }
    bool operator==(const WalletLedgerItem&) const = default;
};

struct WalletLedgerPage {
    QList<WalletLedgerItem> items;
    int page = 1;
    int pageSize = 20;
    std::optional<qint64> total;

    bool operator==(const WalletLedgerPage&) const = default;
};

struct CreditCapability {
    QString id;
    QString label;
    std::optional<QString> labelKey;
    bool enabled = false;
    QString mode = QStringLiteral("per_success");
    qint64 unitPrice = 0;
    std::optional<qint64> maxReserveUnits;  // none: no limit

    bool operator==(const CreditCapability&) const = default;
};

}  // namespace quillory::wallet
