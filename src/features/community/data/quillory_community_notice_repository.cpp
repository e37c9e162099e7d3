/*
 * Lists public notices, either from a small built-in table or from the server's news endpoint.
 * Parsing is lenient: a reply without a usable list gives no notices, and unusable entries are
 * skipped one by one. A failed request is not caught and reaches the caller.
 */
#include "features/community/data/quillory_community_notice_repository.h"

#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/community_mock_seed.h"

namespace quillory::community {
namespace {

QList<CommunityNoticeItem> seedNotices() {
    struct SeedNotice {
        const char* id;
        const char* title;
        const char* subtitle;
        const char* body;
        int daysAgo;
    };
    // Listed newest first; the result keeps this order, as nothing sorts it later.
    static const SeedNotice seeds[] = {
        {"seed-notice-1", "书院认证开放申请", "认证书院可获得首页推荐位", "院长可在书院管理中提交认证材料，平台将在三个工作日内审核。", 1},
        {"seed-notice-2", "七月征文活动开启", "主题：夏夜与远方", "活动期间投稿至书院的作品将获得额外曝光。", 4},
        {"seed-notice-3", "社区公约更新", "请文明交流，尊重原创", "新版社区公约已生效，书院管理员请提醒成员阅读。", 9},
    };
    QList<CommunityNoticeItem> notices;
    for (const SeedNotice& seed : seeds) {
        CommunityNoticeItem notice;
        notice.id = QString::fromLatin1(seed.id);
        // The Chinese texts need UTF-8 decoding; Latin-1 is enough for the ids because they are
        // plain ASCII.
        notice.title = QString::fromUtf8(seed.title);
        notice.subtitle = QString::fromUtf8(seed.subtitle);
        notice.body = QString::fromUtf8(seed.body);
        // Dates count back from the shared seed time, so the second notice is dated four days
        // before it.
        notice.updatedAt = social::communityMockSeedBaseTime().addDays(-seed.daysAgo);
        notices.append(notice);
    }
    return notices;
}

}  // namespace

QuilloryCommunityNoticeRepository::QuilloryCommunityNoticeRepository(
    std::shared_ptr<social::QuillorySocialClient> client, social::SocialMockMode mock)
    : client_(std::move(client)), mock_(mock) {}

QList<CommunityNoticeItem> QuilloryCommunityNoticeRepository::noticesOf(const json::Json& answer) {
    QList<CommunityNoticeItem> notices;
    const json::Json* data = json::presentMember(answer, "data");
    if (data == nullptr || !data->is_array()) return notices;
    for (const json::Json& element : *data) {
        if (!element.is_object()) continue;
        CommunityNoticeItem notice = CommunityNoticeItem::fromJson(element);
        // A notice without a title is dropped and not replaced, so a page may hold fewer entries
        // than the limit asked for.
        if (!notice.title.isEmpty()) notices.append(std::move(notice));
    }
    return notices;
}

QCoro::Task<QList<CommunityNoticeItem>> QuilloryCommunityNoticeRepository::listPublicNotices(int limit) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // A negative length would make mid() return the whole list, so it is raised to 0: a limit of
    // -1 gives no notices, 2 gives the first two and 10 gives all three.
    if (mock_.enabled) co_return seedNotices().mid(0, std::max(limit, 0));
    social::SocialQueryParameters parameters{{QStringLiteral("start"), 0}, {QStringLiteral("limit"), limit}};
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/news"), std::move(parameters));
    const json::Json answer = co_await reading;
    co_return noticesOf(answer);
}

}  // namespace quillory::community
