// An academy's management replies read into their records: 5,000 join
// requests, a cooperation page with 2,000 representative works, and 1,000
// platform notices, each from a reply decoded as the social client hands it over.

#include "bench_support.h"

#include "core/json.h"
#include "features/community/data/quillory_community_notice_repository.h"
#include "features/community/domain/community_cooperation_data.h"
#include "features/community/domain/community_join_request.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using namespace quillory::community;

// Writes the value as text and parses it back, so the records are read from what the parser
// produces and not from the hand-built value. The view points into a temporary byte array, which
// lives until the end of the full expression and so outlasts the parse.
json::Json managementBenchDecoded(const json::Json& reply) {
    return json::parseOutside(QByteArrayView(json::dumpCompact(reply))).value();
}

void BM_JoinRequestsRead(benchmark::State& state) {
    state.counters["target_read_5000_ms"] = 40;
    bench::application();
    json::Json items = json::Json::array();
    for (int i = 0; i < 5000; ++i) {
        items.push_back({{"id", "jr-" + std::to_string(i)},
                         {"groupId", "c1"},
                         {"applicantUserId", "u-" + std::to_string(i)},
                         {"reason", "想和大家一起写长篇，每周更新两章。"},
                         {"status", "pending"},
                         {"createdAt", "2026-12-01T08:00:00Z"},
                         {"applicant", {{"displayName", "学子 " + std::to_string(i)}, {"avatar", "https://x/a.png"}}}});
    }
    // Decoded once, before the loop: the timings below cover turning parsed values into records,
    // not the parsing.
    const json::Json answer = managementBenchDecoded(json::Json{{"items", items}});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<CommunityJoinRequest> requests;
        // Room for all requests is reserved up front, so the list does not grow and move its
        // elements during the reading.
        requests.reserve(5000);
        for (const json::Json& item : answer["items"]) requests.append(CommunityJoinRequest::fromJson(item));
        state.counters["read_5000_ms"] = double(timer.nsecsElapsed()) / 1e6;
        if (requests.size() != 5000) state.SkipWithError("not every request read");
    }
}
BENCHMARK(BM_JoinRequestsRead)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CooperationPageRead(benchmark::State& state) {
    state.counters["target_read_2000_works_ms"] = 25;
    bench::application();
    json::Json works = json::Json::array();
    // Every seventh work is recommended, so both values of the flag occur, and the 120-character
    // summary gives each record some text to convert.
    for (int i = 0; i < 2000; ++i) {
        works.push_back({{"id", "store-" + std::to_string(i)},
                         {"workId", "work-" + std::to_string(i)},
                         {"workKind", "novel"},
                         {"title", "作品 " + std::to_string(i)},
                         {"summary", std::string(120, 'x')},
                         {"isRecommended", i % 7 == 0},
                         {"viewCount", i * 3},
                         {"favoriteCount", i}});
    }
    // The works travel inside one full page with the community, invite, cooperation terms and
    // owner, and fromJson reads it in a single call. The time therefore includes those parts,
    // though 2,000 works far outnumber them.
    const json::Json item = managementBenchDecoded(json::Json{
        {"community", {{"id", "c1"}, {"name", "星河书院"}, {"memberCount", 1250}, {"verificationStatus", "verified"}}},
        {"invite", {{"code", "STAR2026"}}},
        {"cooperation",
         {{"copyVersion", "v3"},
          {"benefitCodes", {"revenue_share", "featured_slot"}},
          {"settlementPolicy", {{"communityShareRate", 0.2}, {"maxMentors", 3}, {"currency", "CNY"}}}}},
        {"owner", {{"id", "o1"}, {"nickname", "院长"}}},
        {"representativeWorks", works}});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const CommunityCooperationData data = CommunityCooperationData::fromJson(item);
        state.counters["read_2000_works_ms"] = double(timer.nsecsElapsed()) / 1e6;
        // Only the number of works is checked; the other parts of the page are read but not
        // compared with what was put in.
        if (data.representativeWorks.size() != 2000) state.SkipWithError("not every work read");
    }
}
BENCHMARK(BM_CooperationPageRead)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_NoticesRead(benchmark::State& state) {
    state.counters["target_read_1000_ms"] = 10;
    bench::application();
    json::Json data = json::Json::array();
    for (int i = 0; i < 1000; ++i) {
        // The "updated" value alternates between a number for even i and date text for odd i, 500
        // of each, so both forms are read in the timed part. The json::Json wrappers give the two
        // branches one type, and the LL suffix keeps the sum in 64 bits. The id is a number here,
        // unlike the text ids of the other two replies.
        data.push_back({{"id", i},
                        {"title", "公告 " + std::to_string(i)},
                        {"subtitle", "副标题"},
                        {"body", std::string(200, 'x')},
                        {"updated", i % 2 == 0 ? json::Json(1782892800000LL + i) : json::Json("2026-07-01T12:00:00Z")}});
    }
    const json::Json answer = managementBenchDecoded(json::Json{{"data", data}});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // noticesOf takes the whole reply and finds the list in it, so the lookup and the growth
        // of the result are part of the time, unlike the join requests, which are looped over
        // here.
        const QList<CommunityNoticeItem> notices = QuilloryCommunityNoticeRepository::noticesOf(answer);
        state.counters["read_1000_ms"] = double(timer.nsecsElapsed()) / 1e6;
        // If either form of "updated" made notices drop out, the count would fall below 1,000 and
        // the run would be marked as failed.
        if (notices.size() != 1000) state.SkipWithError("not every notice read");
    }
}
BENCHMARK(BM_NoticesRead)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
