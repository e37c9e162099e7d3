/*
 * Registers GET routes that turn the community seed into JSON, each as a responder that the server
 * calls for a matching request. The responders only read the seed and keep nothing between calls.
 * The two list routes page with take and skip through queryCount, while academyJson and workJson
 * build the records. Membership isn't part of the seed: it is decided by position, against
 * kJoinedAcademies.
 */
#include "fake_social_community_routes.h"

#include "fake_social_server.h"

#include "features/social_core/domain/community_mock_seed.h"

#include <algorithm>

namespace quillory::test {
namespace {

using Json = json::Json;
using CommunityRequest = FakeSocialServer::Request;

// The public list, the single academy and /community/mine all go by this, so they agree on
// membership: seeds 0 and 1 are joined, seed 2 onwards are not.
constexpr int kJoinedAcademies = 2;

Json seedText(const QString& value) { return Json(json::toUtf8(value)); }

// Counts back from the seed's base time: 3 gives the instant three days earlier, written in UTC
// with milliseconds.
QString seedTime(int daysAgo) {
    return social::communityMockSeedBaseTime().addDays(-daysAgo).toUTC().toString(Qt::ISODateWithMs);
}

Json academyJson(const social::CommunityMockSeed& seed, bool member) {
    Json academy{{"id", seedText(seed.id)},
                 {"kind", "novel_circle"},
                 {"category", seedText(seed.category)},
                 {"isPublic", seed.isPublic},
                 {"joinType", seedText(seed.joinType)},
                 {"isRecommend", seed.isRecommend},
                 {"isHot", seed.isHot},
                 {"sortOrder", seed.sortOrder},
                 {"ownerId", seedText(seed.ownerId)},
                 {"name", seedText(seed.name)},
                 {"description", seedText(seed.description)},
                 {"verificationStatus", seedText(seed.verificationStatus)},
                 {"memberCount", seed.memberCount},
                 {"articleCount", seed.articleCount},
                 {"updatedAt", seedText(seedTime(seed.updatedDaysAgo))},
                 {"isMember", member}};
    // A non-member's record has no myRole at all, rather than a null one.
    if (member) academy["myRole"] = "member";
    return academy;
}

Json workJson(const social::CommunityMockWorkSeed& work) {
    return Json{{"id", seedText(work.storeItemId)},
                {"revisionId", seedText(work.revisionId)},
                {"kind", "novel"},
                {"title", seedText(work.title)},
                {"authorId", seedText(work.authorId)},
                {"authorName", seedText(work.authorName)},
                {"summary", seedText(work.summary)},
                {"communityId", seedText(work.communityId)},
                {"communityName", seedText(work.communityName)},
                {"viewCount", work.viewCount},
                {"favoriteCount", work.favoriteCount},
                {"readerCount", work.readerCount},
                {"rating", work.rating},
                {"serialStatus", seedText(work.serialStatus)},
                {"isRecommended", work.featured},
                {"isPinned", work.pinned},
                {"status", "listed"},
                {"updatedAt", seedText(seedTime(work.publishedDaysAgo))}};
}

// A missing parameter reads as an empty string, which fails to parse and gives the fallback, as do
// "abc" and "-5". "0" is accepted, so a caller that divides by the result must raise it first.
qint64 queryCount(const CommunityRequest& request, const QString& name, qint64 fallback) {
    bool ok = false;
    const qint64 value = request.queryValue(name).value_or(QString()).toLongLong(&ok);
    return ok && value >= 0 ? value : fallback;
}

}  // namespace

void serveCommunityRoutes(FakeSocialServer& server) {
    // The lambdas outlive this function and refer to the list itself, not to a copy, so the list
    // must live as long as the routes.
    const QList<social::CommunityMockSeed>& seeds = social::communityMockSeeds();
    server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"), [&seeds](const CommunityRequest& request, int) {
        // At least 1, because take divides skip below: take=0 is served as 1.
        const qint64 take = std::max<qint64>(1, queryCount(request, QStringLiteral("take"), 20));
        const qint64 skip = queryCount(request, QStringLiteral("skip"), 0);
        const QString search = request.queryValue(QStringLiteral("search")).value_or(QString());
        QList<Json> matching;
        // Membership goes by the index in the seed, so it has to be settled here, before the
        // search renumbers the matches.
        for (qsizetype i = 0; i < seeds.size(); ++i) {
            if (search.isEmpty() || seeds.at(i).name.contains(search, Qt::CaseInsensitive)) {
                matching.append(academyJson(seeds.at(i), i < kJoinedAcademies));
            }
        }
        Json items = Json::array();
        // A skip past the end gives an empty page that still carries the full total. With 5
        // matches, take=2 and skip=4, only match 4 is sent, as page 4 / 2 + 1 = 3.
        for (qint64 i = skip; i < std::min<qint64>(matching.size(), skip + take); ++i) items.push_back(matching.at(i));
        return FakeSocialServer::items(items, matching.size(), skip / take + 1, take);
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/community/mine"), [&seeds](const CommunityRequest&, int) {
        Json items = Json::array();
        for (qsizetype i = 0; i < std::min<qsizetype>(kJoinedAcademies, seeds.size()); ++i) {
            items.push_back(academyJson(seeds.at(i), true));
        }
        return FakeSocialServer::ok({{"items", items}});
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/community/public-overview"), [&seeds](const CommunityRequest&, int) {
        qint64 works = 0;
        qint64 posts = 0;
        qint64 members = 0;
        for (const social::CommunityMockSeed& seed : seeds) {
            works += seed.works.size();
            posts += seed.articleCount;
            members += seed.memberCount;
        }
        return FakeSocialServer::ok({{"summary",
                                      {{"communityCount", seeds.size()},
                                       {"workCount", works},
                                       {"postCount", posts},
                                       {"memberCount", members}}}});
    });
    // This pattern also fits /community/mine and /community/public, but the server tries exact
    // paths before patterns, so those keep their own answers whatever the order of registration.
    server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id"), [&seeds](const CommunityRequest& request, int) {
        const QString id = request.parameters.value(QStringLiteral("id"));
        for (qsizetype i = 0; i < seeds.size(); ++i) {
            if (seeds.at(i).id == id) return FakeSocialServer::item(academyJson(seeds.at(i), i < kJoinedAcademies));
        }
        return FakeSocialServer::error(404, QStringLiteral("not_found"), QStringLiteral("The academy is gone."));
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/store"), [](const CommunityRequest& request, int) {
        // Fetched by value for each request, so this responder has nothing to capture.
        const QList<social::CommunityMockWorkSeed> works = social::communityMockSeedWorks();
        const qint64 take = std::max<qint64>(1, queryCount(request, QStringLiteral("take"), 20));
        const qint64 skip = queryCount(request, QStringLiteral("skip"), 0);
        Json items = Json::array();
        for (qint64 i = skip; i < std::min<qint64>(works.size(), skip + take); ++i) items.push_back(workJson(works.at(i)));
        return FakeSocialServer::items(items, works.size(), skip / take + 1, take);
    });
}

}  // namespace quillory::test
