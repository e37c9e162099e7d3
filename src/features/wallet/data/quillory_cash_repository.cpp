/*
 * Turns the cash calls into HTTP requests through the shared frame_ and maps the JSON answers onto
 * the wallet's domain types. The reads go through getJson and then a parser; the paged ones fix
 * the page number first, so that the query and the parser's fallback agree. Parsing is lenient
 * about single fields, which get defaults or stay empty, and skips list entries that are not
 * objects. The withdrawal is the exception: it goes through postJson and inspects the status and
 * body itself, because a refusal carries an error code the caller needs.
 */
#include "features/wallet/data/quillory_cash_repository.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/wallet/domain/wallet_json_readers.h"

#include <limits>

namespace quillory::wallet {

using json::Json;

namespace {

// Checks the range before narrowing: 3000000000 is above the largest 32-bit int, 2147483647, so it
// yields the fallback instead of a wrapped number.
int cashPageNumber(std::optional<qint64> value, int fallback) {
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*value);
}

QString cashPageQuery(const char* path, int page) {
    return QStringLiteral("%1?page=%2&pageSize=%3")
        .arg(QLatin1String(path))
        .arg(page > 0 ? page : 1)
        .arg(QuilloryCashRepository::kPageSize);
}

}  // namespace

QuilloryCashRepository::QuilloryCashRepository(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                                               std::shared_ptr<QNetworkAccessManager> network,
                                               std::shared_ptr<SingleShotTimer> timers)
    : frame_(std::move(config), std::move(network), std::move(timers)) {}

// Skipped entries do not change total, which is the server's figure, so items may hold fewer rows
// than the server counted. A missing total stays empty here, whereas parseSettlements turns it
// into 0.
CashLedgerPage QuilloryCashRepository::parseLedger(const Json& answer, int requestedPage) {
    CashLedgerPage page;
    for (const Json& entry : walletItems(answer, QStringLiteral("Missing cash ledger items."))) {
        if (!entry.is_object()) continue;
        CashLedgerItem item;
        item.id = walletText(entry, "id").value_or(QString());
        // An entry without a type is taken as a debit, not as income.
        item.type = walletText(entry, "type").value_or(QStringLiteral("debit"));
        item.amountFen = walletInt(entry, "amountFen").value_or(0);
        item.source = walletText(entry, "source").value_or(QStringLiteral("unknown"));
        item.note = walletText(entry, "note");
        item.createdAt = walletText(entry, "createdAt").value_or(QString());
        item.roleLabel = walletText(entry, "roleLabel");
        item.orderNo = walletText(entry, "orderNo");
        item.communityName = walletText(entry, "communityName");
        page.items.append(std::move(item));
    }
    // The server's own page number wins; the requested one only fills in when it is missing or
    // does not fit an int.
    page.page = cashPageNumber(walletInt(answer, "page"), requestedPage);
    page.pageSize = cashPageNumber(walletInt(answer, "pageSize"), kPageSize);
    page.total = walletInt(answer, "total");
    return page;
}

CashSettlementPage QuilloryCashRepository::parseSettlements(const Json& answer, int requestedPage) {
    CashSettlementPage page;
    for (const Json& entry : walletItems(answer, QStringLiteral("Missing cash settlement items."))) {
        if (!entry.is_object()) continue;
        CashSettlementItem item;
        // Only the exact text "refund_adjustment" selects the adjustment kind; a missing or
        // unfamiliar kind becomes a share.
        item.kind = walletText(entry, "kind") == u"refund_adjustment" ? CashSettlementKind::refundAdjustment
                                                                     : CashSettlementKind::share;
        item.id = walletText(entry, "id").value_or(QString());
        item.status = walletText(entry, "status").value_or(QString());
        item.orderNo = walletText(entry, "orderNo").value_or(QString());
        item.communityName = walletText(entry, "communityName");
        item.roleLabel = walletText(entry, "roleLabel");
        item.amountFen = walletInt(entry, "amountFen").value_or(0);
        item.adjustmentFen = walletInt(entry, "adjustmentFen").value_or(0);
        // These two stay optional so that an absent amount can be told from a real 0, unlike
        // amountFen and adjustmentFen above.
        item.payableFen = walletInt(entry, "payableFen");
        item.remainingFen = walletInt(entry, "remainingFen");
        item.eligibleAt = walletText(entry, "eligibleAt");
        item.createdAt = walletText(entry, "createdAt").value_or(QString());
        page.items.append(std::move(item));
    }
    page.page = cashPageNumber(walletInt(answer, "page"), requestedPage);
    page.pageSize = cashPageNumber(walletInt(answer, "pageSize"), kPageSize);
    page.total = walletInt(answer, "total").value_or(0);
    page.truncated = walletTrue(answer, "truncated");
    return page;
}

// The payee text goes out exactly as given, while the tax note is trimmed and left out when blank:
// "  abc " is sent as "abc", and "   " adds no taxNote member at all.
QByteArray QuilloryCashRepository::withdrawBody(qint64 amountFen, const QString& payeeInfo,
                                                const std::optional<QString>& taxNote) {
    Json body = Json::object();
    body["amountFen"] = amountFen;
    body["payeeInfo"] = json::toUtf8(payeeInfo);
    if (taxNote && !text::trimmed(*taxNote).isEmpty()) body["taxNote"] = json::toUtf8(text::trimmed(*taxNote));
    return json::dumpCompact(body);
}

QCoro::Task<std::optional<CashSummary>> QuilloryCashRepository::fetchSummary(QString accessToken) {
    try {
        QCoro::Task<Json> asking = frame_.getJson(QStringLiteral("/cash/summary"), accessToken);
        const Json answer = co_await asking;
        co_return parseCashSummary(answer);
    } catch (const StateError& error) {
        // Only a StateError whose message contains this marker becomes an empty result; other
        // errors still reach the caller, so a failed call is not mistaken for a rejected token.
        if (!error.message().contains(QStringLiteral("UNAUTHORIZED"))) throw;
    }
    co_return std::nullopt;
}

QCoro::Task<CashLedgerPage> QuilloryCashRepository::fetchLedger(QString accessToken, int page) {
    // Settled before the request because parseLedger needs the page really asked for: with page 0
    // the query says page=1, and the fallback must be 1 too.
    const int asked = page > 0 ? page : 1;
    QCoro::Task<Json> asking = frame_.getJson(cashPageQuery("/cash/ledger", asked), accessToken);
    const Json answer = co_await asking;
    co_return parseLedger(answer, asked);
}

QCoro::Task<CashSettlementPage> QuilloryCashRepository::fetchSettlements(QString accessToken, int page) {
    const int asked = page > 0 ? page : 1;
    QCoro::Task<Json> asking = frame_.getJson(cashPageQuery("/cash/settlements", asked), accessToken);
    const Json answer = co_await asking;
    co_return parseSettlements(answer, asked);
}

QCoro::Task<QList<CashWithdrawRequest>> QuilloryCashRepository::fetchWithdrawHistory(QString accessToken) {
    QCoro::Task<Json> asking = frame_.getJson(QStringLiteral("/cash/withdraw"), accessToken);
    const Json answer = co_await asking;
    QList<CashWithdrawRequest> history;
    for (const Json& entry : walletItems(answer, QStringLiteral("Missing withdraw history items."))) {
        // Keeps the server's order and drops entries that are not objects.
        if (entry.is_object()) history.append(parseCashWithdrawRequest(entry));
    }
    co_return history;
}

// The strings are taken by value so that the coroutine owns them while it is suspended; references
// could dangle once the caller has moved on. Exceptions from the awaited post are not caught here
// and pass through unchanged.
QCoro::Task<CashWithdrawRequest> QuilloryCashRepository::submitWithdraw(QString accessToken, qint64 amountFen,
                                                                        QString payeeInfo,
                                                                        std::optional<QString> taxNote,
                                                                        QString idempotencyKey) {
    const QByteArray body = withdrawBody(amountFen, payeeInfo, taxNote);
    QList<std::pair<QByteArray, QByteArray>> headers;
    headers.append({QByteArrayLiteral("Idempotency-Key"), idempotencyKey.toUtf8()});
    QCoro::Task<WalletServerFrame::Answer> posting =
        frame_.postJson(QStringLiteral("/cash/withdraw"), accessToken, body, headers);
    const WalletServerFrame::Answer answer = co_await posting;
    // Decoded before the status is checked, since a refusal's error code is in the body as well.
    const Json decoded = WalletServerFrame::decodeBody(answer.body);
    // Success is 200 to 299; any other status, a 500 included, is thrown as a
    // CashWithdrawSubmitException built from the body's error text.
    if (answer.status < 200 || answer.status > 299) {
        throw CashWithdrawSubmitException::fromErrorCode(walletText(decoded, "error"));
    }
    const Json* item = walletMember(decoded, "item");
    // A success status without a usable item is a StateError, not a submit exception: the server
    // did not refuse, so the withdrawal may exist.
    if (item == nullptr || !item->is_object()) throw StateError(QStringLiteral("Missing withdraw response item."));
    co_return parseCashWithdrawRequest(*item);
}

}  // namespace quillory::wallet
