/*
 * Lists the open moderation queue and sends decisions on its entries, either through the client
 * or, with the development switch on, from a fixed set of seeds. The two in-memory halves meet in
 * mockHandled_: performAction records an id there and mockPage leaves that entry out of later
 * lists. Network replies go through pageOf, which rejects a malformed list as a whole.
 */
#include "features/community/data/quillory_moderation_repository.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/data/social_request_url.h"
#include "features/social_core/domain/social_json_readers.h"

namespace quillory::community {
namespace {

// Reported as the page size by both pageOf and mockPage. listItems writes the same 50 as text in
// its "take" parameter, so the two must change together.
constexpr int kQueuePageSize = 50;

}  // namespace

QuilloryModerationRepository::QuilloryModerationRepository(
    std::shared_ptr<social::QuillorySocialClient> client, social::SocialMockMode mock)
    : client_(std::move(client)), mock_(mock) {}

// A null "items" counts as absent. The fallback for total is the number of entries read, so it has
// to come after the loop: two entries without a "total" give 2, while a sent total of 120 stays
// 120.
social::SocialPagedResponse<ModerationItem> QuilloryModerationRepository::pageOf(const json::Json& answer) {
    social::SocialPagedResponse<ModerationItem> page;
    page.pageSize = kQueuePageSize;
    const json::Json* items = social::socialMember(answer, "items");
    if (items != nullptr && !items->is_null()) {
        if (!items->is_array()) throw StateError(QStringLiteral("Invalid moderation items"));
        page.items.reserve(static_cast<qsizetype>(items->size()));
        for (const json::Json& element : *items) page.items.append(ModerationItem::fromJson(element));
    }
    page.total = social::socialInt(answer, "total").value_or(page.items.size());
    return page;
}

QCoro::Task<social::SocialPagedResponse<ModerationItem>> QuilloryModerationRepository::listItems(
    QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    if (mock_.enabled) {
        // The in-memory queue still demands a signed-in session, so the signed-out case can be
        // seen without a backend.
        client->requireAuthenticatedWrite();
        co_return mockPage(communityId);
    }
    social::SocialQueryParameters query{{QStringLiteral("take"), "50"}, {QStringLiteral("skip"), "0"}};
    // An empty academy id leaves the filter out of the query; mockPage treats the same case as the
    // scope "platform".
    if (!communityId.isEmpty()) query.append({QStringLiteral("communityId"), json::toUtf8(communityId)});
    query.append({QStringLiteral("queueStatus"), "open"});
    QCoro::Task<json::Json> reading =
        client->getJson(QStringLiteral("/social/moderation"), std::move(query), true);
    const json::Json answer = co_await reading;
    co_return pageOf(answer);
}

QCoro::Task<void> QuilloryModerationRepository::performAction(QString action, QString itemId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // One encoded segment: a raw id holding "/" or ".." would reach another endpoint with the token.
    if (text::isBlank(itemId) || itemId == u"." || itemId == u"..") {
        throw StateError(QStringLiteral("Missing moderation item id."));
    }
    if (mock_.enabled) {
        client->requireAuthenticatedWrite();
        // The action itself is not recorded: whatever it was, the entry counts as handled for the
        // life of this repository. Repeating an id changes nothing, and one that matches no seed
        // has no effect.
        mockHandled_.insert(itemId);
        co_return;
    }
    json::Json body{{"action", json::toUtf8(action)}};
    const QString path = QStringLiteral("/social/moderation/") + social::encodeSocialPathSegment(itemId) +
                         QStringLiteral("/action");
    QCoro::Task<json::Json> sending = client->postJson(path, std::move(body));
    co_await sending;
}

social::SocialPagedResponse<ModerationItem> QuilloryModerationRepository::mockPage(
    const QString& communityId) const {
    struct SeedEntry {
        const char* level;
        const char* kind;
        const char* label;
        const char* source;
        QStringList codes;
    };
    // Each level may appear only once, because the level is what tells the ids of one scope apart.
    // Two "high" seeds would share an id and vanish together when either was handled.
    const SeedEntry seeds[] = {
        {"critical",
         "forum_article",
         "夜航船 · 第三章评论区",
         "user_report",
         {QStringLiteral("harassment"), QStringLiteral("doxxing")}},
        {"high", "work", "《雾中灯塔》简介", "auto_scan", {QStringLiteral("copyright")}},
        {"medium", "comment", "“这段写得太敷衍了”", "user_report", {QStringLiteral("abuse")}},
        {"low", "profile", "书友 听雨 的签名", "auto_scan", {}},
    };
    const QString scope = communityId.isEmpty() ? QStringLiteral("platform") : communityId;
    social::SocialPagedResponse<ModerationItem> page;
    page.pageSize = kQueuePageSize;
    for (const SeedEntry& seed : seeds) {
        ModerationItem item;
        // For academy "a1" the first seed becomes "mock-moderation-a1-critical". The id must come
        // out the same on every call, or handled entries would reappear; the scope in it keeps one
        // academy's decisions from hiding another's entries.
        item.id = QStringLiteral("mock-moderation-") + scope + u'-' + QLatin1String(seed.level);
        if (mockHandled_.contains(item.id)) continue;
        item.kind = QLatin1String(seed.kind);
        // The labels hold Chinese text and need UTF-8 decoding; the other seed texts are plain
        // ASCII, for which Latin-1 is enough.
        item.label = QString::fromUtf8(seed.label);
        item.riskLevel = QLatin1String(seed.level);
        item.reasonCodes = seed.codes;
        item.source = QLatin1String(seed.source);
        page.items.append(std::move(item));
    }
    // Counted after handled entries are skipped, so the total falls from 4 to 3 once one is dealt
    // with.
    page.total = page.items.size();
    return page;
}

}  // namespace quillory::community
