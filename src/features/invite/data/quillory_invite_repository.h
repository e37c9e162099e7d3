#pragma once
// The invitation API over HTTP. Requests go to the API base URL, read afresh
// for each request so a switch of server applies at once, followed directly
// by the path; the bearer header is added per call. No retry and no token
// refresh: a 401 is an ordinary failure. A request that has not answered
// within its time limit is a network failure, so no screen waits for ever.

#include "features/invite/data/invite_repository.h"

#include <chrono>
#include <functional>

class QNetworkAccessManager;

namespace quillory::invite {

class QuilloryInviteRepository final : public InviteRepository {
public:
    static constexpr std::chrono::milliseconds kRequestTimeLimit{15000};

    // network must outlive the repository. The base must be https; plain
    // http is taken only for loopback hosts. A fixed base is checked here and
    // throws StateError; a read base is checked at each request, where a bad
    // one fails the request, and an empty one (no server) fails it at once.
    QuilloryInviteRepository(QNetworkAccessManager& network, QString apiBaseUrl,
                             std::chrono::milliseconds timeLimit = kRequestTimeLimit);
    QuilloryInviteRepository(QNetworkAccessManager& network, std::function<QString()> apiBaseUrl,
                             std::chrono::milliseconds timeLimit = kRequestTimeLimit);

    QCoro::Task<InviteMeData> fetchInviteMe(QString accessToken) override;
    QCoro::Task<InviteMeData> setInviter(QString accessToken, QString identifier,
                                         std::optional<QString> source) override;
    QCoro::Task<std::optional<InviteRewardSummary>> fetchRewardSummary(QString accessToken) override;
    QCoro::Task<InviteRewardProgressData> fetchRewardProgress(QString accessToken) override;
    QCoro::Task<InviteRewardPolicy> fetchRewardPolicy() override;
    QCoro::Task<InviteRelationsPageData> fetchInviteRelations(QString accessToken, int page) override;
    QCoro::Task<QString> retryInviteRewardSettlement(QString accessToken) override;
    QCoro::Task<InviteResolveData> resolveInvite(QString code) override;
    QCoro::Task<InviteCodeValidationResult> validateInviteCode(QString code) override;
    QCoro::Task<std::optional<QString>> probeFirstLaunch(QString modelHint) override;
    QCoro::Task<CommunityShareCodeData> fetchCommunityShareCode(QString accessToken, QString communityId) override;

private:
    struct Reply {
        int status = 0;
        json::Json body;  // always an object
    };
    enum class Method { get, put, post };

    // The decoded reply whatever its status; throws InviteRequestError for
    // transport failures and bodies that are not JSON.
    QCoro::Task<Reply> send(Method method, QString path, std::optional<QString> accessToken,
                            std::optional<json::Json> body);
    // send, then the body of a 2xx reply; other statuses throw.
    QCoro::Task<json::Json> request(Method method, QString path, std::optional<QString> accessToken,
                                    std::optional<json::Json> body);

    QNetworkAccessManager& network_;
    std::function<QString()> apiBaseUrl_;
    std::chrono::milliseconds timeLimit_;
};

}  // namespace quillory::invite
