/*
 * Fetches the credit wallet's balance, ledger pages and capabilities and turns the server's JSON
 * into domain values. A fetch asks the shared request frame for a decoded object, awaits it and
 * hands it to the matching static parser, so parsing needs no network. Failures from the frame and
 * the parsers pass to the caller, except that fetchBalance turns an unauthorized answer into none.
 * Optional fields get fallbacks, while a ledger entry or capability without an id fails the whole
 * answer.
 */
#include "features/wallet/data/quillory_wallet_repository.h"

#include "features/wallet/domain/wallet_json_readers.h"
#include "core/app_error.h"
#include "core/text.h"


#include <cmath>
#include <limits>

namespace quillory::wallet {

namespace {

using json::Json;

// An object, or text holding one; anything else gives no parameters.
std::optional<Json> walletNoteParams(const Json& object) {
    const Json* value = walletMember(object, "noteParams");
    if (value == nullptr) return std::nullopt;
    if (value->is_object()) return *value;
    if (!value->is_string()) return std::nullopt;
    const QString raw = json::toQString(value->get<std::string>());
    if (text::trimmed(raw).isEmpty()) return std::nullopt;
    // Text that does not parse, or parses to something other than an object, gives none instead of
    // throwing, so bad parameters do not cost the caller the entry. The text {"n":2} is taken, [1]
    // is not.
    std::optional<Json> decoded = json::parseOutside(raw);
    if (!decoded || !decoded->is_object()) return std::nullopt;
    return decoded;
}

// Only the id is required here. Type, source and creation time fall back to "debit", "unknown" and
// an empty text, while note and noteCode stay none so a caller can tell them from present ones.
WalletLedgerItem ledgerItem(const Json& entry) {
    WalletLedgerItem item;
    const std::optional<QString> id = walletText(entry, "id");
    if (!id) throw StateError(QStringLiteral("Missing wallet ledger id."));
    item.id = *id;
    item.type = walletText(entry, "type").value_or(QStringLiteral("debit"));
    item.amount = walletNumber(entry, "amount");
    item.balanceAfter = walletNumber(entry, "balanceAfter");
    item.source = walletText(entry, "source").value_or(QStringLiteral("unknown"));
    item.note = walletText(entry, "note");
    item.noteCode = walletText(entry, "noteCode");
    item.noteParams = walletNoteParams(entry);
    item.createdAt = walletText(entry, "createdAt").value_or(QString());
    return item;
}

// Does not clamp to the nearest limit: a missing value or one outside int gives the fallback. With
// a fallback of 2, 3000000000 gives 2 and 7 gives 7. The range test must come before the cast,
// which would otherwise change the number.
int clampedPage(std::optional<qint64> value, int fallback) {
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(*value);
}

}  // namespace

// The configuration must not be null, since the frame reads the base address through it at every
// request. A null network or timer is replaced by the frame's own.
QuilloryWalletRepository::QuilloryWalletRepository(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                                                   std::shared_ptr<QNetworkAccessManager> network,
                                                   std::shared_ptr<SingleShotTimer> timers)
    : frame_(std::move(config), std::move(network), std::move(timers)) {}

QuilloryWalletRepository::~QuilloryWalletRepository() = default;

json::Json QuilloryWalletRepository::decodeResponse(int status, const QByteArray& body) {
    return WalletServerFrame::decodeResponse(status, body);
}

WalletBalance QuilloryWalletRepository::parseBalance(const Json& answer) {
    WalletBalance balance;
    balance.balance = walletNumber(answer, "balance");
    balance.totalIn = walletNumber(answer, "totalIn");
    balance.totalOut = walletNumber(answer, "totalOut");
    balance.overdraftUsed = walletTrue(answer, "overdraftUsed");
    balance.currencyName = walletText(answer, "currencyName").value_or(QStringLiteral("羽点"));
    balance.monthSpent = walletNumber(answer, "monthSpent");
    balance.reserved = walletNumber(answer, "reserved");
    return balance;
}

// Entries that are not objects are skipped, so the page may hold fewer items than the server sent.
// An object without an id throws from ledgerItem and no page is returned.
WalletLedgerPage QuilloryWalletRepository::parseLedger(const Json& answer, int requestedPage) {
    WalletLedgerPage page;
    for (const Json& entry : walletItems(answer, QStringLiteral("Missing wallet ledger items."))) {
        if (entry.is_object()) page.items.append(ledgerItem(entry));
    }
    // The server's own page number wins; the requested one only stands in when it is missing or
    // does not fit an int.
    page.page = clampedPage(walletInt(answer, "page"), requestedPage);
    page.pageSize = clampedPage(walletInt(answer, "pageSize"), kLedgerPageSize);
    // Stays none when the server gives no total, which is different from a total of 0.
    page.total = walletInt(answer, "total");
    return page;
}

QList<CreditCapability> QuilloryWalletRepository::parseCapabilities(const Json& answer) {
    QList<CreditCapability> capabilities;
    for (const Json& entry : walletItems(answer, QStringLiteral("Missing credit capability items."))) {
        if (!entry.is_object()) continue;
        CreditCapability capability;
        const std::optional<QString> id = walletText(entry, "id");
        if (!id) throw StateError(QStringLiteral("Missing credit capability id."));
        capability.id = *id;
        // Without a label the id is shown in its place, so the label is filled from the server in
        // either case.
        capability.label = walletText(entry, "label").value_or(*id);
        capability.labelKey = walletText(entry, "labelKey");
        capability.enabled = walletTrue(entry, "enabled");
        capability.mode = walletText(entry, "mode").value_or(QStringLiteral("per_success"));
        capability.unitPrice = walletInt(entry, "unitPrice").value_or(0);
        // Kept optional, unlike the unit price, which becomes 0 when missing.
        capability.maxReserveUnits = walletInt(entry, "maxReserveUnits");
        capabilities.append(std::move(capability));
    }
    return capabilities;
}

// A page below 1 becomes 1, and the direction is added only when it narrows the list: page 0 with
// all gives "/wallet/ledger?page=1&pageSize=20".
QString QuilloryWalletRepository::ledgerQuery(WalletLedgerDirection direction, int page) {
    QString query = QStringLiteral("/wallet/ledger?page=%1&pageSize=%2").arg(page > 0 ? page : 1).arg(kLedgerPageSize);
    if (direction != WalletLedgerDirection::all) query += QStringLiteral("&direction=") + wireValue(direction);
    return query;
}

QCoro::Task<std::optional<WalletBalance>> QuilloryWalletRepository::fetchBalance(QString accessToken) {
    try {
        QCoro::Task<Json> asking = frame_.getJson(QStringLiteral("/wallet/balance"), accessToken);
        const Json answer = co_await asking;
        co_return parseBalance(answer);
    } catch (const AppError& error) {
        // Matched by the word that decodeResponse throws for status 401, so both places must
        // change together. Other failures are rethrown unchanged.
        if (!error.message().contains(QStringLiteral("UNAUTHORIZED"))) throw;
    }
    co_return std::nullopt;
}

QCoro::Task<WalletLedgerPage> QuilloryWalletRepository::fetchLedger(QString accessToken,
                                                                    WalletLedgerDirection direction, int page) {
    // Settled before the request because parseLedger also needs it as its fallback; passing the
    // raw argument could report page 0 for an answer to page 1.
    const int asked = page > 0 ? page : 1;
    QCoro::Task<Json> asking = frame_.getJson(ledgerQuery(direction, asked), accessToken);
    const Json answer = co_await asking;
    co_return parseLedger(answer, asked);
}

// Unlike fetchBalance, an unauthorized answer reaches the caller as an exception here, as it does
// in fetchLedger.
QCoro::Task<QList<CreditCapability>> QuilloryWalletRepository::fetchCreditCapabilities(QString accessToken) {
    QCoro::Task<Json> asking = frame_.getJson(QStringLiteral("/credit/capabilities"), accessToken);
    const Json answer = co_await asking;
    co_return parseCapabilities(answer);
}

}  // namespace quillory::wallet
