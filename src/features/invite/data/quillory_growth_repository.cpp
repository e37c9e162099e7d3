/*
 * Turns replies of the growth API into typed results and keeps the process-wide handle through
 * which a repository is found. The fetch methods hand a path and query to read, which calls the
 * injected read_ function and maps a 404 to an empty optional; the result types then parse the
 * JSON. setGrowthRepositoryProvider has to run before growthRepositoryProvider, and its caller has
 * to keep owning the repository.
 */
#include "features/invite/data/quillory_growth_repository.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

namespace quillory::invite {
namespace {

std::weak_ptr<GrowthRepository>& growthRepositorySlot() {
    static std::weak_ptr<GrowthRepository> slot;
    return slot;
}

// The client is taken by value so that the coroutine frame shares ownership: it outlives the wait
// for getJson even if the repository is destroyed meanwhile.
QCoro::Task<json::Json> readThroughClient(std::shared_ptr<social::QuillorySocialClient> client, QString path,
                                          social::SocialQueryParameters query, bool requiresAuth) {
    json::Json reply = co_await client->getJson(std::move(path), std::move(query), requiresAuth);
    co_return reply;
}

}  // namespace

// Stores a weak reference, so registering does not extend the repository's life. A null pointer
// empties the slot, after which growthRepositoryProvider throws.
void setGrowthRepositoryProvider(const std::shared_ptr<GrowthRepository>& repository) {
    growthRepositorySlot() = repository;
}

std::shared_ptr<GrowthRepository> growthRepositoryProvider() {
    if (std::shared_ptr<GrowthRepository> repository = growthRepositorySlot().lock()) return repository;
    throw StateError(QStringLiteral("GrowthRepository must be provided"));
}

QuilloryGrowthRepository::QuilloryGrowthRepository(GrowthJsonRead read) : read_(std::move(read)) {}

QCoro::Task<std::optional<json::Json>> QuilloryGrowthRepository::read(QString path,
                                                                      social::SocialQueryParameters query,
                                                                      bool requiresAuth) {
    std::optional<json::Json> reply;
    try {
        // Both the call and the wait stay inside the try, so a failure thrown by read_ itself is
        // handled like one raised while awaiting.
        QCoro::Task<json::Json> reading = read_(std::move(path), std::move(query), requiresAuth);
        reply = co_await reading;
    } catch (const social::SocialApiException& error) {
        if (error.statusCode() != 404) throw;
    }
    co_return reply;
}

QCoro::Task<std::optional<GrowthSummary>> QuilloryGrowthRepository::fetchMe() {
    const std::optional<json::Json> reply = co_await read(QStringLiteral("/growth/me"), {}, true);
    if (!reply) co_return std::nullopt;
    co_return GrowthSummary::tryParse(*reply);
}

QCoro::Task<std::optional<GrowthLedgerPage>> QuilloryGrowthRepository::fetchLedger(std::optional<QString> cursor) {
    social::SocialQueryParameters query{{QStringLiteral("limit"), kLedgerPageSize}};
    // A missing or empty cursor asks for the first page with just the limit of 20.
    if (cursor && !cursor->isEmpty()) query.append({QStringLiteral("cursor"), json::toUtf8(*cursor)});
    const std::optional<json::Json> reply = co_await read(QStringLiteral("/growth/me/ledger"), std::move(query), true);
    if (!reply) co_return std::nullopt;
    co_return GrowthLedgerPage::fromJson(*reply);
}

QCoro::Task<std::optional<QList<GrowthRule>>> QuilloryGrowthRepository::fetchRules() {
    const std::optional<json::Json> reply = co_await read(QStringLiteral("/growth/rules"));
    if (!reply) co_return std::nullopt;
    co_return GrowthRule::listFromReply(*reply);
}

QCoro::Task<std::optional<GrowthPublicSummary>> QuilloryGrowthRepository::fetchPublicSummary(QString userId) {
    // A blank id such as "  " gives none without sending a request.
    if (text::trimmed(userId).isEmpty()) co_return std::nullopt;
    const QString path =
        QStringLiteral("/growth/users/") + social::encodeSocialPathSegment(userId) + QStringLiteral("/summary");
    const std::optional<json::Json> reply = co_await read(path);
    if (!reply) co_return std::nullopt;
    co_return GrowthPublicSummary::tryParse(*reply);
}

std::shared_ptr<QuilloryGrowthRepository> growthRepositoryFromClient(
    std::shared_ptr<social::QuillorySocialClient> client) {
    // The lambda is not itself a coroutine: it passes its captured client on as an argument, so a
    // running read does not depend on the closure stored in read_.
    return std::make_shared<QuilloryGrowthRepository>(
        [client = std::move(client)](QString path, social::SocialQueryParameters query, bool requiresAuth) {
            return readThroughClient(client, std::move(path), std::move(query), requiresAuth);
        });
}

}  // namespace quillory::invite
