/*
 * Serves an academy's public cooperation page, found by invitation code, its promotion summary,
 * found by academy id, and the events that visitors to the page cause. Arguments are checked
 * before the development switch is looked at, so bad input behaves the same with or without a
 * server. After that, either a canned result is returned or a request is sent and its payload
 * unwrapped and parsed. A missing payload and one of the wrong type raise different errors.
 */
#include "features/community/data/quillory_community_cooperation_repository.h"

#include "features/community/data/community_mock_state.h"
#include "features/community/data/community_paths.h"
#include "features/community/domain/community_invalid_argument_error.h"
#include "features/community/domain/community_state_error.h"
#include "features/community/domain/community_type_error.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "core/text.h"

namespace quillory::community {
namespace {

// The code must already be trimmed, since encoding would turn outer spaces into part of it. The
// page and its events share this path, the latter with "/events" added.
QString cooperationCodePath(const QString& trimmedCode) {
    return QStringLiteral("/community/cooperation/") + social::encodeSocialPathSegment(trimmedCode);
}

// The development page of a seed academy or one the mock user created: its
// figures, its owner, up to two of its works, every benefit and material
// and the published policy.
CommunityCooperationData mockCooperationPage(const CommunityMockState& state, const QString& code) {
    // Looks the code up in the shared state, so an academy created during the session is found as
    // well. An unknown code fails with status 404 instead of giving an empty page.
    const std::optional<CommunityListItem> academy = state.academyWithInviteCode(code);
    if (!academy) {
        throw social::SocialApiException(QStringLiteral("邀请码无效或已失效。"), QStringLiteral("invite_code_not_found"),
                                         404);
    }
    CommunityCooperationData data;
    data.id = academy->id;
    data.name = academy->name;
    data.description = academy->description;
    data.memberCount = academy->memberCount;
    data.articleCount = academy->articleCount;
    data.code = academy->inviteCode.value_or(QString());
    data.verificationStatus = academy->verificationStatus;
    data.copyVersion = QStringLiteral("academy-cooperation-v1");
    data.benefitCodes = {QStringLiteral("community_content"), QStringLiteral("submission_review"),
                         QStringLiteral("creator_growth"), QStringLiteral("revenue_share")};
    data.materialCodes = {QStringLiteral("alliance_intro"), QStringLiteral("author_recruit"),
                          QStringLiteral("community_recruit"), QStringLiteral("social_post"),
                          QStringLiteral("rights"), QStringLiteral("refund_settlement"), QStringLiteral("faq")};
    // Filled by position, so the values must stay in the order of the type's fields.
    data.settlementPolicy = {0.3, 0.5, 0.25, 0.05, 3, 7, 10000};
    CommunityCooperationOwner owner;
    owner.id = academy->ownerId;
    // The academy record gives only the owner's id here; the nickname comes from the member whose
    // role is "owner". It stays empty if no member has that role.
    for (const CommunityMemberItem& member : state.members(academy->id)) {
        if (member.role == u"owner") owner.nickname = member.nickname;
    }
    // Uses data.code, so it must come after that is set. A code "abc12345" gives "QLABC123"; one
    // shorter than six characters is used whole.
    owner.shortId = QStringLiteral("QL") + data.code.left(6).toUpper();
    owner.bio = QStringLiteral("以长篇连载为业，带书院一起把故事写完。");
    // Copies the owner, so its fields have to be filled in before this line.
    data.owner = owner;
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        // Works exist only in the seeds. An academy the mock user created matches none of them and
        // keeps an empty list.
        if (seed.id != academy->id) continue;
        // mid(0, 2) returns what there is when a seed has fewer than two works.
        for (const social::CommunityMockWorkSeed& work : seed.works.mid(0, 2)) {
            data.representativeWorks.append({work.storeItemId, work.title, work.summary});
        }
    }
    return data;
}

// The last 30 days as the ledger reports them, marked as business figures.
CommunityPromotionSummary mockPromotionSummary() {
    CommunityPromotionSummary summary;
    // Has to agree with the 30 days that fetchPromotionSummary() asks the server for.
    summary.days = 30;
    summary.pageViews = 1286;
    summary.inviteClicks = 214;
    summary.joins = 37;
    summary.newAttributions = 29;
    summary.paidUsers = 11;
    summary.paidOrders = 14;
    summary.grossFen = 86400;
    summary.pendingRevenueFen = 7776;
    summary.settledRevenueFen = 12960;
    summary.refundGrossFen = 1800;
    // Negative, as it takes revenue back: 270 is 15% of the 1800 refunded, the same share as the
    // settled 12960 is of 86400.
    summary.refundAdjustmentFen = -270;
    summary.attributionBasis = QStringLiteral("business_truth");
    return summary;
}

}  // namespace

QuilloryCommunityCooperationRepository::QuilloryCommunityCooperationRepository(
    std::shared_ptr<social::QuillorySocialClient> client, social::SocialMockMode mock,
    std::shared_ptr<const CommunityMockState> state)
    : client_(std::move(client)), mock_(mock) {
    // The state is set only when the switch is on and stays null otherwise, so it may be
    // dereferenced only behind a check of mock_.enabled. The pointer is to const: this repository
    // reads the shared state and never changes it.
    if (mock_.enabled) mockState_ = state ? std::move(state) : std::make_shared<const CommunityMockState>();
}

QCoro::Task<CommunityPromotionSummary> QuilloryCommunityCooperationRepository::fetchPromotionSummary(
    QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // Built ahead of the mock branch, so a blank id is refused in development too, and before the
    // sign-in check.
    const QString path = communityPath(communityId) + QStringLiteral("/promotion-summary");
    if (mock_.enabled) {
        client->requireAuthenticatedWrite();
        co_return mockPromotionSummary();
    }
    social::SocialQueryParameters parameters{{QStringLiteral("days"), 30}};
    QCoro::Task<json::Json> reading = client->getJson(path, std::move(parameters), true);
    const json::Json answer = co_await reading;
    const json::Json* summary = json::presentMember(answer, "summary");
    // An absent summary is an error rather than a row of zeros, which would look like a month
    // without visits.
    if (summary == nullptr) throw CommunityStateError(QStringLiteral("Missing promotion summary payload."));
    if (!summary->is_object()) throw CommunityTypeError(QStringLiteral("The promotion summary is not an object."));
    co_return CommunityPromotionSummary::fromJson(*summary);
}

QCoro::Task<CommunityCooperationData> QuilloryCommunityCooperationRepository::fetchCooperationPage(
    QString inviteCode) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString code = text::trimmed(inviteCode);
    // A page cannot be shown without a code, so blank input fails here, while
    // recordPromotionEvent() quietly ignores it.
    if (code.isEmpty()) throw CommunityStateError(QStringLiteral("Missing cooperation invite code."));
    if (mock_.enabled) co_return mockCooperationPage(*mockState_, code);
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
    // A blank code means there is nothing to count. This comes before the type check, so a blank
    // code with an unknown event type completes without an error.
    if (code.isEmpty()) co_return;
    // Checked before the mock branch, so a mistyped event name fails during development as well.
    if (eventType != u"page_view" && eventType != u"invite_click") {
        throw CommunityInvalidArgumentError(QStringLiteral("eventType"), QStringLiteral("unsupported promotion event"),
                                            eventType);
    }
    if (mock_.enabled) co_return;
    QCoro::Task<json::Json> writing =
        client->postJson(cooperationCodePath(code) + QStringLiteral("/events"),
                         json::Json{{"eventType", json::toUtf8(eventType)}}, false);
    // The reply is discarded, but waiting for it lets a failed request reach the caller.
    co_await writing;
}

}  // namespace quillory::community
