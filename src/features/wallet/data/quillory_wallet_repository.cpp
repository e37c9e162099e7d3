#include "features/wallet/data/quillory_wallet_repository.h"

#include "features/user/domain/user_auth_feature_config.h"
#include "core/app_error.h"
#include "core/later_deleted.h"
#include "core/single_shot_timer.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <cmath>
#include <limits>

namespace quillory::wallet {

namespace {

using json::Json;

const Json* walletMember(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A string of at least one character, untrimmed.
std::optional<QString> walletText(const Json& object, std::string_view key) {
    const Json* value = walletMember(object, key);
    if (value == nullptr || !value->is_string() || value->get<std::string>().empty()) return std::nullopt;
    return json::toQString(value->get<std::string>());
}

// Numbers as they are, numeric text parsed; anything else 0.
double walletNumber(const Json& object, std::string_view key) {
    const Json* value = walletMember(object, key);
    if (value == nullptr) return 0;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double number = text::trimmed(json::toQString(value->get<std::string>())).toDouble(&ok);
        return ok && std::isfinite(number) ? number : 0;
    }
    return 0;
}

// Integers as they are, fractions cut, decimal integer text; else none.
std::optional<qint64> walletInt(const Json& object, std::string_view key) {
    const Json* value = walletMember(object, key);
    if (value == nullptr) return std::nullopt;
    if (value->is_number()) {
        qint64 number = 0;
        return json::integerOf(*value, number) == json::IntegerReading::read ? std::optional<qint64>(number)
                                                                             : std::nullopt;
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 number = text::trimmed(json::toQString(value->get<std::string>())).toLongLong(&ok, 10);
        if (ok) return number;
    }
    return std::nullopt;
}

bool walletTrue(const Json& object, std::string_view key) {
    const Json* value = walletMember(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

// An object, or text holding one; anything else gives no parameters.
std::optional<Json> walletNoteParams(const Json& object) {
    const Json* value = walletMember(object, "noteParams");
    if (value == nullptr) return std::nullopt;
    if (value->is_object()) return *value;
    if (!value->is_string()) return std::nullopt;
    const QString raw = json::toQString(value->get<std::string>());
    if (text::trimmed(raw).isEmpty()) return std::nullopt;
    std::optional<Json> decoded = json::parseOutside(raw);
    if (!decoded || !decoded->is_object()) return std::nullopt;
    return decoded;
}

const Json& walletItems(const Json& answer, const QString& failure) {
    const Json* items = walletMember(answer, "items");
    if (items == nullptr || !items->is_array()) throw StateError(failure);
    return *items;
}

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

int clampedPage(std::optional<qint64> value, int fallback) {
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(*value);
}

}  // namespace

QuilloryWalletRepository::QuilloryWalletRepository(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                                                   std::shared_ptr<QNetworkAccessManager> network,
                                                   std::shared_ptr<SingleShotTimer> timers)
    : config_(std::move(config)),
      network_(network ? std::move(network) : std::make_shared<QNetworkAccessManager>()),
      timers_(timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>()) {}

QuilloryWalletRepository::~QuilloryWalletRepository() = default;

json::Json QuilloryWalletRepository::decodeResponse(int status, const QByteArray& body) {
    Json decoded = Json::object();
    if (!body.isEmpty()) {
        QString failure;
        std::optional<Json> parsed = json::parseOutside(QByteArrayView(body), json::kOutsideNestingLimit, &failure);
        if (!parsed) throw StateError(failure);
        decoded = std::move(*parsed);
        if (!decoded.is_object()) {
            Json wrapped = Json::object();
            wrapped["raw"] = std::move(decoded);
            decoded = std::move(wrapped);
        }
    }
    if (status >= 200 && status <= 299) return decoded;
    if (status == 401) throw StateError(QStringLiteral("UNAUTHORIZED"));
    std::optional<QString> message = walletText(decoded, "message");
    if (!message) message = walletText(decoded, "error");
    throw StateError(message.value_or(QStringLiteral("HTTP %1").arg(status)));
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

WalletLedgerPage QuilloryWalletRepository::parseLedger(const Json& answer, int requestedPage) {
    WalletLedgerPage page;
    for (const Json& entry : walletItems(answer, QStringLiteral("Missing wallet ledger items."))) {
        if (entry.is_object()) page.items.append(ledgerItem(entry));
    }
    page.page = clampedPage(walletInt(answer, "page"), requestedPage);
    page.pageSize = clampedPage(walletInt(answer, "pageSize"), kLedgerPageSize);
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
        capability.label = walletText(entry, "label").value_or(*id);
        capability.labelKey = walletText(entry, "labelKey");
        capability.enabled = walletTrue(entry, "enabled");
        capability.mode = walletText(entry, "mode").value_or(QStringLiteral("per_success"));
        capability.unitPrice = walletInt(entry, "unitPrice").value_or(0);
        capability.maxReserveUnits = walletInt(entry, "maxReserveUnits");
        capabilities.append(std::move(capability));
    }
    return capabilities;
}

QString QuilloryWalletRepository::ledgerQuery(WalletLedgerDirection direction, int page) {
    QString query = QStringLiteral("/wallet/ledger?page=%1&pageSize=%2").arg(page > 0 ? page : 1).arg(kLedgerPageSize);
    if (direction != WalletLedgerDirection::all) query += QStringLiteral("&direction=") + wireValue(direction);
    return query;
}

QCoro::Task<json::Json> QuilloryWalletRepository::getJson(QString pathAndQuery, QString accessToken) {
    QNetworkRequest request{QUrl(config_->apiBaseUrl() + pathAndQuery)};
    // No redirect may carry the bearer token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + accessToken.toUtf8());
    // The limit's abort resumes this coroutine inside the reply's own call.
    const LaterDeleted<QNetworkReply> reply(network_->get(request));
    QNetworkReply* const raw = reply.get();
    auto timedOut = std::make_shared<bool>(false);
    // The reply is the timer's context: a finished reply cancels the limit.
    timers_->singleShot(kRequestLimit, raw, [raw, timedOut] {
        if (raw->isFinished()) return;
        *timedOut = true;
        raw->abort();
    });
    co_await raw;
    if (*timedOut) throw StateError(QStringLiteral("No answer in time."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw StateError(reply->errorString());
    Json decoded = decodeResponse(status.toInt(), reply->readAll());
    co_return decoded;
}

QCoro::Task<std::optional<WalletBalance>> QuilloryWalletRepository::fetchBalance(QString accessToken) {
    try {
        QCoro::Task<Json> asking = getJson(QStringLiteral("/wallet/balance"), accessToken);
        const Json answer = co_await asking;
        co_return parseBalance(answer);
    } catch (const AppError& error) {
        if (!error.message().contains(QStringLiteral("UNAUTHORIZED"))) throw;
    }
    co_return std::nullopt;
}

QCoro::Task<WalletLedgerPage> QuilloryWalletRepository::fetchLedger(QString accessToken,
                                                                    WalletLedgerDirection direction, int page) {
    const int asked = page > 0 ? page : 1;
    QCoro::Task<Json> asking = getJson(ledgerQuery(direction, asked), accessToken);
    const Json answer = co_await asking;
    co_return parseLedger(answer, asked);
}

QCoro::Task<QList<CreditCapability>> QuilloryWalletRepository::fetchCreditCapabilities(QString accessToken) {
    QCoro::Task<Json> asking = getJson(QStringLiteral("/credit/capabilities"), accessToken);
    const Json answer = co_await asking;
    co_return parseCapabilities(answer);
}

}  // namespace quillory::wallet
