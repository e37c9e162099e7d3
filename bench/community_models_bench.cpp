// The community's lists and small stores: a large decoded academy reply
// read into its model, pages appended with repeats, a large member list and one
// follow change in it, the development seed's recommended order over many
// academies, and the search history on a full preference file.

#include "bench_percentiles.h"
#include "bench_preference_file.h"
#include "bench_support.h"
#include "task_runner.h"

#include "core/json.h"
#include "features/community/application/community_list_models.h"
#include "features/community/data/community_mock_state.h"
#include "features/community/data/search_history_store.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using namespace quillory::community;

// The result depends only on i, so the same i gives the same academy again, which the page-append
// benchmark uses for its repeats. The moduli differ to mix the flags: academy 77 is both
// recommended and hot, open to join, with sort order 2. updatedAt is the same for all, so a
// benchmark that needs different dates must set them itself.
json::Json communityBenchAcademy(int i) {
    return json::Json{{"id", "academy-" + std::to_string(i)},
                      {"name", "书院 " + std::to_string(i)},
                      {"description", std::string(200, 'x')},
                      {"category", "fantasy"},
                      {"joinType", i % 3 == 0 ? "review" : "open"},
                      {"isPublic", true},
                      {"isRecommend", i % 7 == 0},
                      {"isHot", i % 11 == 0},
                      {"sortOrder", i % 5},
                      {"memberCount", i % 900},
                      {"articleCount", i % 50},
                      {"updatedAt", "2026-12-01T08:00:00Z"},
                      {"myRole", "member"}};
}

// Wraps count generated items in one paged reply, with total and pageSize both equal to count so
// that page 1 holds everything. The item builder is passed as a function pointer, which lets
// academies and members share this envelope.
QByteArray communityBenchReply(int count, json::Json (*item)(int)) {
    json::Json items = json::Json::array();
    for (int i = 0; i < count; ++i) items.push_back(item(i));
    return json::dumpCompact(json::Json{{"items", items}, {"total", count}, {"page", 1}, {"pageSize", count}});
}

// The row id (m-5) and the user id (u-5) differ on purpose in form: follow changes are addressed
// by the user id. Nobody starts out followed, and only member 0 is an owner.
json::Json communityBenchMember(int i) {
    return json::Json{{"id", "m-" + std::to_string(i)},
                      {"communityId", "c1"},
                      {"userId", "u-" + std::to_string(i)},
                      {"role", i == 0 ? "owner" : "member"},
                      {"joinedAt", "2026-06-01T08:00:00Z"},
                      {"user", {{"nickname", "学子 " + std::to_string(i)}, {"avatarUrl", "https://x/a.png"}}},
                      {"status", "active"},
                      {"workCount", i % 40},
                      {"followerCount", i % 1000},
                      {"isFollowed", false}};
}

void BM_CommunityAcademyReplyIntoModel(benchmark::State& state) {
    state.counters["target_read_5000_ms"] = 60;
    bench::application();
    // Decoded as the social client hands it over (its decoding is bench_social_client_bench's).
    const json::Json answer = json::parseOutside(QByteArrayView(communityBenchReply(5000, &communityBenchAcademy))).value();
    for (auto _ : state) {
        // A new model each time, so every reset fills an empty one. The library's own time also
        // covers building and destroying the model, while the counter covers just parsing and the
        // reset.
        CommunityAcademyListModel model;
        QElapsedTimer timer;
        timer.start();
        social::SocialPagedResponse<CommunityListItem> page =
            social::parsePaged<CommunityListItem>(answer, &CommunityListItem::fromJson, 5000);
        model.reset(std::move(page.items));
        state.counters["read_5000_ms"] = double(timer.nsecsElapsed()) / 1e6;
        // Checked after the counter is read, so it costs no measured time there. A short list ends
        // the run with an error instead of reporting a fast but wrong result.
        if (model.rowCount() != 5000) state.SkipWithError("not every academy listed");
    }
}
BENCHMARK(BM_CommunityAcademyReplyIntoModel)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CommunityAcademyPagesAppended(benchmark::State& state) {
    state.counters["target_append_500_pages_ms"] = 40;
    bench::application();
    // Each page of 10 repeats the last 5 of the page before.
    std::vector<QList<CommunityListItem>> pages;
    // Page p starts at academy p * 5: page 0 holds 0 to 9, page 1 holds 5 to 14. The 500 pages
    // offer 5,000 items, of which 499 * 5 + 10 = 2,505 are different, the row count expected
    // below. Changing the page size, step or page count changes that number too.
    for (int p = 0; p < 500; ++p) {
        QList<CommunityListItem> page;
        for (int i = 0; i < 10; ++i) page.append(CommunityListItem::fromJson(communityBenchAcademy(p * 5 + i)));
        pages.push_back(page);
    }
    for (auto _ : state) {
        CommunityAcademyListModel model;
        QElapsedTimer timer;
        timer.start();
        for (const QList<CommunityListItem>& page : pages) model.appendUnique(page);
        state.counters["append_500_pages_ms"] = double(timer.nsecsElapsed()) / 1e6;
        if (model.rowCount() != 2505) state.SkipWithError("repeats were listed");
    }
}
BENCHMARK(BM_CommunityAcademyPagesAppended)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CommunityMembersIntoModel(benchmark::State& state) {
    state.counters["target_read_10000_ms"] = 80;
    bench::application();
    // The view points into the temporary reply, which lives only until the end of this statement,
    // so keeping the view in a variable of its own would leave it dangling.
    const json::Json answer = json::parseOutside(QByteArrayView(communityBenchReply(10000, &communityBenchMember))).value();
    for (auto _ : state) {
        CommunityMemberListModel model;
        QElapsedTimer timer;
        timer.start();
        QList<CommunityMemberItem> members;
        members.reserve(10000);
        for (const json::Json& item : answer["items"]) members.append(CommunityMemberItem::fromJson(item));
        // The list is moved because it isn't needed again; the counter covers decoding all members
        // and this reset together.
        model.reset(std::move(members));
        state.counters["read_10000_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_CommunityMembersIntoModel)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CommunityMemberFollowed(benchmark::State& state) {
    state.counters["target_set_followed_us"] = 1000;
    bench::application();
    const json::Json answer = json::parseOutside(QByteArrayView(communityBenchReply(10000, &communityBenchMember))).value();
    QList<CommunityMemberItem> members;
    for (const json::Json& item : answer["items"]) members.append(CommunityMemberItem::fromJson(item));
    CommunityMemberListModel model;
    model.reset(members);
    bool followed = false;
    for (auto _ : state) {
        // Flipped before the call, so the first pass sets true on a member generated as not
        // followed, and each later pass reverses the one before. The same model serves all passes,
        // with the target halfway down the 10,000 rows.
        followed = !followed;
        QElapsedTimer timer;
        timer.start();
        model.setFollowed(QStringLiteral("u-5000"), followed);
        state.counters["set_followed_us"] = double(timer.nsecsElapsed()) / 1e3;
    }
}
BENCHMARK(BM_CommunityMemberFollowed)->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_CommunityMockRecommendedListing(benchmark::State& state) {
    state.counters["target_recommended_5000_ms"] = 15;
    bench::application();
    QList<CommunityListItem> generated;
    const QDateTime base(QDate(2026, 7, 1), QTime(12, 0));
    for (int i = 0; i < 5000; ++i) {
        CommunityListItem item = CommunityListItem::fromJson(communityBenchAcademy(i));
        // Replaces the shared date with one 0 to 399 days before the base: academy 1 gets 37 days,
        // academy 11 gets 407 % 400 = 7. Each day is shared by 12 or 13 academies, so the ordering
        // meets equal dates as well.
        item.updatedAt = base.addDays(-(i * 37 % 400));
        generated.append(item);
    }
    for (auto _ : state) {
        // Every pass must start from the generated order, not from a list already sorted. QList
        // shares its data until one side is written to, so the element copy caused by ordering
        // falls inside the timer.
        QList<CommunityListItem> listed = generated;
        QElapsedTimer timer;
        timer.start();
        orderCommunityMockListing(listed, CommunityAllianceMode::recommended);
        const QList<CommunityListItem> page = listed.mid(0, 10);
        state.counters["recommended_5000_ms"] = double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_CommunityMockRecommendedListing)->Iterations(5)->Unit(benchmark::kMillisecond);

// A preference file with 200 unrelated keys and a search history seeded with ten queries. Build it
// after bench::application(), as both benchmarks do.
struct CommunityHistoryFile {
    CommunityHistoryFile() {
        QByteArray document;
        for (int i = 0; i < 200; ++i) document += QStringLiteral("\"feature.key.%1\":\"value %1\",").arg(i).toUtf8();
        store = bench::writePreferenceFile(dir.filePath(QStringLiteral("preferences.json")), document, 200);
        history = SharedPreferencesSearchHistoryStore::forCommunity(store);
        for (int i = 0; i < 10; ++i) test::run(history->recordSearch(QStringLiteral("query %1").arg(i)));
    }
    // Declared first so that the folder exists before the constructor body writes into it, and is
    // removed only after the history and store members are released.
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("community-history-bench"))};
    std::shared_ptr<platform::FilePreferenceStore> store;
    std::shared_ptr<SharedPreferencesSearchHistoryStore> history;
};

void BM_CommunityRecordSearch(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    bench::application();
    // Static, so the file is built once and kept when the library calls this function again; later
    // calls go on with the history that earlier ones left.
    static CommunityHistoryFile file;
    int n = 0;
    for (auto _ : state) {
        // Cycles through query 0 to query 11: the first ten were seeded, the last two are new the
        // first time round, so both repeated and new searches are recorded.
        test::run(file.history->recordSearch(QStringLiteral("query %1").arg(n++ % 12)));
    }
}
BENCHMARK(BM_CommunityRecordSearch)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 50); });

void BM_CommunityListHistory(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    bench::application();
    // Built afresh for each call of this function and outside the loop, so the seeding isn't
    // timed. The loop only reads, so every pass lists the same history.
    CommunityHistoryFile file;
    for (auto _ : state) benchmark::DoNotOptimize(test::run(file.history->listHistory()));
}
BENCHMARK(BM_CommunityListHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
