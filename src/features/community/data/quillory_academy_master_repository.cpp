/*
 * Reads an academy master's own data and sends the application. The reads all go through one
 * helper, which checks the development switch: it either picks a canned answer by the end of the
 * path or sends a signed-in request with an optional window in days. The application is a write,
 * so it makes the same switch check by itself. Status is parsed into a domain type, while the
 * other results are handed on as raw JSON whose shape the caller must know.
 */
#include "features/community/data/quillory_academy_master_repository.h"

#include "features/community/data/community_paths.h"
#include "features/social_core/data/quillory_social_client.h"

#include <algorithm>

namespace quillory::community {
namespace {

// Takes the client by value, so the coroutine's own frame keeps it alive until the reply has
// arrived.
QCoro::Task<json::Json> masterRead(std::shared_ptr<social::QuillorySocialClient> client, QString path,
                                   social::SocialQueryParameters query = {}) {
    QCoro::Task<json::Json> reading = client->getJson(std::move(path), std::move(query), true);
    json::Json answer = co_await reading;
    co_return answer;
}

// The development master's figures over a window: a month's worth scaled by days.
json::Json mockWindow(int days, qint64 monthlyViews) {
    // Multiplies before dividing, so short windows keep their figures: 2400 views over 7 days give
    // 16800 / 30 = 560, where 7 / 30 first would give 0. Fractions are dropped at both divisions:
    // paid orders start from 2400 / 90 = 26 and end as 182 / 30 = 6.
    const auto scaled = [days](qint64 monthly) { return monthly * days / 30; };
    return json::Json{{"traffic", {{"pageViews", scaled(monthlyViews)}, {"inviteClicks", scaled(monthlyViews / 6)}}},
                      {"conversion", {{"joins", scaled(monthlyViews / 40)}, {"paidOrders", scaled(monthlyViews / 90)}}}};
}

// The development master's academies, one of them inactive.
json::Json mockAcademies() {
    return json::Json::array({{{"academyId", "seed-comm-1"}, {"name", "星海科幻书院"}, {"active", true}},
                              {{"academyId", "seed-comm-2"}, {"name", "青锋武侠社"}, {"active", false}}});
}

// Matches on the end of the path, so one academy's "/communities/<id>/promotion" does not match
// "/communities" and falls through to the last return. A path that no branch names gets that same
// promotion answer, so a new endpoint needs its own branch above it.
json::Json mockAnswer(const QString& path, int days) {
    if (path.endsWith(u"/me")) {
        // The counts are those of the academies listed, so the page never
        // reports more active academies than it shows.
        const json::Json academies = mockAcademies();
        const auto active = std::count_if(academies.begin(), academies.end(),
                                          [](const json::Json& academy) { return academy.value("active", false); });
        return json::Json{{"isDean", true},
                          {"isMaster", true},
                          {"canApply", false},
                          {"canEarn", true},
                          {"attributedDeans", 6},
                          {"requiredDeans", 5},
                          {"directAcademies", academies.size()},
                          {"activeAcademies", active},
                          {"requiredActiveAcademies", 1},
                          {"application", {{"id", "mock-master-application"}, {"status", "approved"}}}};
    }
    if (path.endsWith(u"/communities")) return json::Json{{"items", mockAcademies()}};
    if (path.endsWith(u"/earnings-summary")) {
        // The total has to add up: 12345 - 500 + 0 = 11845. Change netFen along with any of its
        // parts.
        return json::Json{{"complete", true},
                          {"totals", {{"creditedGrossFen", 12345}, {"settlementOffsetFen", -500},
                                      {"settledRefundFen", 0}, {"netFen", 11845}}}};
    }
    if (path.endsWith(u"/refund-debt")) return json::Json{{"outstandingFen", 150}};
    if (path.endsWith(u"/promotion-summary")) {
        json::Json summary = mockWindow(days, 2400);
        summary["days"] = days;
        // Revenue grows by a fixed amount per day, so 7 days give 2240 pending and 6370 settled.
        summary["revenue"] = {{"pendingRevenueFen", 320 * days}, {"settledRevenueFen", 910 * days}};
        return summary;
    }
    // One academy's promotion.
    return json::Json{{"performance", mockWindow(days, 900)}};
}

}  // namespace

QuilloryAcademyMasterRepository::QuilloryAcademyMasterRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                                                 social::SocialMockMode mock)
    : client_(std::move(client)), mock_(mock) {}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::read(QString path, int days) {
    // The local copy lives in the coroutine frame, so the client outlasts the wait even if this
    // repository is destroyed meanwhile. No member is touched after the await for the same reason.
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    if (mock_.enabled) {
        // The client's sign-in check runs in development too, ahead of the canned answer.
        client->requireAuthenticatedWrite();
        co_return mockAnswer(path, days);
    }
    social::SocialQueryParameters query;
    // Zero, the default, and negative values leave the parameter out of the request; the mock
    // branch above gets the number unchanged.
    if (days > 0) query.append({QStringLiteral("days"), days});
    QCoro::Task<json::Json> reading = masterRead(client, std::move(path), std::move(query));
    json::Json answer = co_await reading;
    co_return answer;
}

QCoro::Task<AcademyMasterStatus> QuilloryAcademyMasterRepository::fetchStatus() {
    QCoro::Task<json::Json> reading = read(QStringLiteral("/academy/master/me"));
    const json::Json answer = co_await reading;
    co_return AcademyMasterStatus::fromJson(answer);
}

// Does not use read(), which can only fetch. The development answer changes no state: a later
// fetchStatus() still reports the same approved application.
QCoro::Task<json::Json> QuilloryAcademyMasterRepository::submitApplication() {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    if (mock_.enabled) {
        client->requireAuthenticatedWrite();
        co_return json::Json{{"ok", true}};
    }
    QCoro::Task<json::Json> writing =
        client->postJson(QStringLiteral("/academy/master/application"), json::Json::object());
    json::Json answer = co_await writing;
    co_return answer;
}

// Not a coroutine itself: it passes on the task that read() has already started, so failures
// surface when the caller awaits that task.
QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchDirectAcademies() {
    return read(QStringLiteral("/academy/master/communities"));
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchEarningsSummary() {
    return read(QStringLiteral("/academy/master/earnings-summary"));
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchRefundDebt() {
    return read(QStringLiteral("/academy/master/refund-debt"));
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchPromotionSummary(int days) {
    return read(QStringLiteral("/academy/master/promotion-summary"), days);
}

QCoro::Task<json::Json> QuilloryAcademyMasterRepository::fetchAcademyPromotion(QString communityId, int days) {
    // The id must go through communityIdSegment, because a raw "/" in it would change which
    // endpoint the path names. As this is a coroutine, an exception thrown here is kept in the
    // task and reaches the caller at its await.
    const QString path =
        QStringLiteral("/academy/master/communities/") + communityIdSegment(communityId) + QStringLiteral("/promotion");
    QCoro::Task<json::Json> reading = read(path, days);
    json::Json answer = co_await reading;
    co_return answer;
}

}  // namespace quillory::community
