#include "features/community/data/quillory_academy_master_repository.h"

#include "features/community/data/community_paths.h"
#include "features/social_core/data/quillory_social_client.h"

namespace quillory::community {
namespace {

QCoro::Task<json::Json> masterRead(std::shared_ptr<social::QuillorySocialClient> client, QString path,
                                   social::SocialQueryParameters query = {}) {
    QCoro::Task<json::Json> reading = client->getJson(std::move(path), std::move(query), true);
    json::Json answer = co_await reading;
    co_return answer;
}

}  // namespace

QuilloryAcademyMasterRepository::QuilloryAcademyMasterRepository(std::shared_ptr<social::QuillorySocialClient> client)
    : client_(std::move(client)) {}

QCoro::Task<AcademyMasterStatus> QuilloryAcademyMasterRepository::fetchStatus() {
    QCoro::Task<json::Json> reading = masterRead(client_, QStringLiteral("/academy/master/me"));
    const json::Json answer = co_await reading;
    co_return AcademyMasterStatus::fromJson(answer);
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::submitApplication() {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    QCoro::Task<json::Json> writing =
        client->postJson(QStringLiteral("/academy/master/application"), json::Json::object());
    json::Json answer = co_await writing;
    co_return answer;
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchDirectAcademies() {
    return masterRead(client_, QStringLiteral("/academy/master/communities"));
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchEarningsSummary() {
    return masterRead(client_, QStringLiteral("/academy/master/earnings-summary"));
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchRefundDebt() {
    return masterRead(client_, QStringLiteral("/academy/master/refund-debt"));
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchPromotionSummary(int days) {
    return masterRead(client_, QStringLiteral("/academy/master/promotion-summary"),
                      {{QStringLiteral("days"), days}});
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchAcademyPromotion(QString communityId, int days) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString path =
        QStringLiteral("/academy/master/communities/") + communityIdSegment(communityId) + QStringLiteral("/promotion");
    QCoro::Task<json::Json> reading = masterRead(client, path, {{QStringLiteral("days"), days}});
    json::Json answer = co_await reading;
    co_return answer;
}

}  // namespace quillory::community
