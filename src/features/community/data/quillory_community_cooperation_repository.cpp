#include "features/community/data/quillory_community_cooperation_repository.h"

#include "features/community/data/community_paths.h"
#include "features/community/domain/community_invalid_argument_error.h"
#include "features/community/domain/community_state_error.h"
#include "features/community/domain/community_type_error.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "core/text.h"

namespace quillory::community {
namespace {

QString cooperationCodePath(const QString& trimmedCode) {
    return QStringLiteral("/community/cooperation/") + social::encodeSocialPathSegment(trimmedCode);
}

CommunityCooperationData mockCooperationPage(const QString& code) {
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (seed.inviteCode.compare(code, Qt::CaseInsensitive) != 0) continue;
        CommunityCooperationData data;
        data.id = seed.id;
        data.name = seed.name;
        data.description = seed.description;
        data.memberCount = seed.memberCount;
        data.articleCount = seed.articleCount;
        data.code = seed.inviteCode;
        data.verificationStatus = seed.verificationStatus;
        CommunityCooperationOwner owner;
        owner.id = seed.ownerId;
        data.owner = owner;
        for (const social::CommunityMockWorkSeed& work : seed.works) {
            data.representativeWorks.append({work.storeItemId, work.title, work.summary});
        }
        return data;
    }
    throw social::SocialApiException(QStringLiteral("邀请码无效或已失效。"), QStringLiteral("invite_code_not_found"), 404);
}

}  // namespace

QuilloryCommunityCooperationRepository::QuilloryCommunityCooperationRepository(
    std::shared_ptr<social::QuillorySocialClient> client, social::SocialMockMode mock)
    : client_(std::move(client)), mock_(mock) {}

QCoro::Task<CommunityPromotionSummary> QuilloryCommunityCooperationRepository::fetchPromotionSummary(
    QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString path = communityPath(communityId) + QStringLiteral("/promotion-summary");
    if (mock_.enabled) {
        client->requireAuthenticatedWrite();
        CommunityPromotionSummary zeros;
        zeros.days = 30;
        co_return zeros;
    }
    social::SocialQueryParameters parameters{{QStringLiteral("days"), 30}};
    QCoro::Task<json::Json> reading = client->getJson(path, std::move(parameters), true);
    const json::Json answer = co_await reading;
    const json::Json* summary = json::presentMember(answer, "summary");
    if (summary == nullptr) throw CommunityStateError(QStringLiteral("Missing promotion summary payload."));
    if (!summary->is_object()) throw CommunityTypeError(QStringLiteral("The promotion summary is not an object."));
    co_return CommunityPromotionSummary::fromJson(*summary);
}

QCoro::Task<CommunityCooperationData> QuilloryCommunityCooperationRepository::fetchCooperationPage(
    QString inviteCode) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString code = text::trimmed(inviteCode);
    if (code.isEmpty()) throw CommunityStateError(QStringLiteral("Missing cooperation invite code."));
    if (mock_.enabled) co_return mockCooperationPage(code);
    QCoro::Task<json::Json> reading = client->getJson(cooperationCodePath(code));
    const json::Json answer = co_await reading;
    const json::Json* item = json::presentMember(answer, "item");
    if (item == nullptr) throw CommunityStateError(QStringLiteral("Missing cooperation page payload."));
    if (!item->is_object()) throw CommunityTypeError(QStringLiteral("The cooperation page is not an object."));
    co_return CommunityCooperationData::fromJson(*item);
}

QCoro::Task<void> QuilloryCommunityCooperationRepository::recordPromotionEvent(QString inviteCode,
                                                                               QString eventType) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString code = text::trimmed(inviteCode);
    if (code.isEmpty()) co_return;
    if (eventType != u"page_view" && eventType != u"invite_click") {
        throw CommunityInvalidArgumentError(QStringLiteral("eventType"), QStringLiteral("unsupported promotion event"),
                                            eventType);
    }
    if (mock_.enabled) co_return;
    QCoro::Task<json::Json> writing =
        client->postJson(cooperationCodePath(code) + QStringLiteral("/events"),
                         json::Json{{"eventType", json::toUtf8(eventType)}}, false);
    co_await writing;
}

}  // namespace quillory::community
