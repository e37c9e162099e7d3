#pragma once
// The growth API over one JSON read function with the shape of the social
// client's getJson; time limits, retries, the bearer token and its refresh
// are the client's.
//
//     auto repository = growthRepositoryFromClient(socialClient);
//     std::optional<GrowthSummary> me = co_await repository->fetchMe();

#include "features/invite/data/growth_repository.h"
#include "features/social_core/data/social_request_url.h"

#include <functional>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::invite {

using GrowthJsonRead =
    std::function<QCoro::Task<json::Json>(QString path, social::SocialQueryParameters query, bool requiresAuth)>;

class QuilloryGrowthRepository final : public GrowthRepository {
public:
    static constexpr int kLedgerPageSize = 20;

    explicit QuilloryGrowthRepository(GrowthJsonRead read);

    QCoro::Task<std::optional<GrowthSummary>> fetchMe() override;
    QCoro::Task<std::optional<GrowthLedgerPage>> fetchLedger(std::optional<QString> cursor) override;
    QCoro::Task<std::optional<QList<GrowthRule>>> fetchRules() override;
    QCoro::Task<std::optional<GrowthPublicSummary>> fetchPublicSummary(QString userId) override;

private:
    // A 404 gives none; every other failure passes unchanged.
    QCoro::Task<std::optional<json::Json>> read(QString path, social::SocialQueryParameters query = {},
                                                bool requiresAuth = false);

    GrowthJsonRead read_;
};

// Reads through the client's getJson; the repository keeps the client alive.
std::shared_ptr<QuilloryGrowthRepository> growthRepositoryFromClient(
    std::shared_ptr<social::QuillorySocialClient> client);

}  // namespace quillory::invite
