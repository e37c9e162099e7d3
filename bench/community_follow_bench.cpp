// The follow page over a repository that answers at once, signed in, in a
// 720 x 900 offscreen page: the followed authors' works grown by scrolling
// to 1,200, 100 pages of 12, each page's append with the relayout and the
// painted viewport (`append_p95_ms`, `append_max_ms`); one author-follow
// toggle across the 1,200 works, from the tap to the painted viewport, on
// the authors tab (the author's works leave) and on the favourites tab
// (their flags change).

#include "bench_percentiles.h"
#include "bench_online_store.h"
#include "bench_support.h"
#include "fake_single_shot_timer.h"

#include "../tests/features/user/fake_user_auth_repository.h"

#include "core/app_error.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/community_follow_page.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace quillory;
using namespace quillory::online_store;

// Together these make 1,200 works. Authors are given out by index modulo 100, so each one has
// exactly 12 works, the number that leaves the authors tab in the toggle benchmark. Changing any
// of the three changes that share.
constexpr int kPages = 100;
constexpr int kPageSize = 12;
constexpr int kAuthors = 100;

// Works of one author lie 100 apart: author-50 has w-50, w-150 and so on up to w-1150. A page of
// 12 therefore never holds two of the same author, and a toggle touches places all over the list.
// Every work starts as collected and followed, so the first toggle is an unfollow.
OnlineStoreWorkItem benchWork(int index) {
    OnlineStoreWorkItem work;
    work.id = QStringLiteral("w-%1").arg(index);
    work.storeItemId = QStringLiteral("s-%1").arg(index);
    work.title = QStringLiteral("渡口的雨 %1").arg(index);
    work.authorId = QStringLiteral("author-%1").arg(index % kAuthors);
    work.authorName = QStringLiteral("作者 %1").arg(index % kAuthors);
    work.summary = QStringLiteral("江湖夜雨，一个渡口，一段迟到的重逢。");
    work.favoriteCount = index;
    work.isCollected = true;
    work.isAuthorFollowed = true;
    return work;
}

// Pages count from 1, so page 3 holds works 24 to 35. The page number is not checked against
// kPages: the caller has to stop by the total of 1,200.
OnlineStoreWorkPage benchPage(int page) {
    OnlineStoreWorkPage answer;
    answer.page = page;
    answer.pageSize = kPageSize;
    answer.total = kPages * kPageSize;
    for (int i = 0; i < kPageSize; ++i) answer.items.append(benchWork((page - 1) * kPageSize + i));
    return answer;
}

// Both lists are the same 1,200 works by 100 authors, all followed.
class BenchStore final : public bench::BenchOnlineStore {
public:
    QCoro::Task<OnlineStoreWorkPage> listFavoriteWorks(int page, int pageSize) override {
        OnlineStoreWorkPage answer = benchPage(page);
        // A request for a single item gets the first work with the total still at 1,200. For any
        // other size the page keeps kPageSize works, whatever was asked.
        if (pageSize == 1) answer.items = answer.items.mid(0, 1);
        co_return answer;
    }
    QCoro::Task<social::SocialPagedResponse<FollowedAuthorItem>> listFollowedAuthors(int count) override {
        social::SocialPagedResponse<FollowedAuthorItem> answer;
        answer.page = 1;
        answer.pageSize = count;
        answer.total = kAuthors;
        // Asking for 20 gives author-0 to author-19 with the total still 100; asking for more than
        // 100 gives all 100.
        for (int i = 0; i < std::min(count, kAuthors); ++i) {
            answer.items.append(FollowedAuthorItem{.authorId = QStringLiteral("author-%1").arg(i)});
        }
        co_return answer;
    }
    QCoro::Task<OnlineStoreWorkPage> listFollowedAuthorWorks(int page) override { co_return benchPage(page); }
    // Returns a changed copy and stores nothing, so a page opened later finds every author
    // followed again. The toggle benchmark depends on that to start each iteration from the same
    // state.
    QCoro::Task<OnlineStoreWorkItem> setAuthorFollow(OnlineStoreWorkItem item, bool follow) override {
        co_return item.copyWith(follow);
    }

    // Must match the id in the record that signedInSession() applies, so that the store and the
    // session speak of the same account.
    QString publicationCacheAccountId() const override { return QStringLiteral("u-1"); }
};

std::shared_ptr<user::UserSessionController> signedInSession() {
    // Static, so all sessions of the process share one preference store, which lives in memory and
    // leaves no file behind.
    static const auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    user::UserSessionControllerServices accounts;
    accounts.repository = std::make_shared<user::test::FakeUserAuthRepository>();
    accounts.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
    accounts.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
    accounts.timer = std::make_shared<test::FakeSingleShotTimer>();
    auto session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(accounts));
    json::Json record = json::Json::object();
    record["id"] = "u-1";
    // The session starts without a user and becomes signed in by applying a token and a record
    // directly, with no sign-in request.
    session->applyTokenRefresh(QStringLiteral("bench-token"), record);
    return session;
}

std::unique_ptr<CommunityFollowPage> openPage(const std::shared_ptr<user::UserSessionController>& session) {
    CommunityFollowServices services;
    services.repository = std::make_shared<BenchStore>();
    services.session = session;
    auto page = std::make_unique<CommunityFollowPage>(std::move(services));
    page->resize(720, 900);
    page->show();
    // The repository answers without waiting, so this pass lets the opening load and layout run
    // before the caller looks at the items.
    QCoreApplication::processEvents();
    return page;
}

// The rest of the pages, appended as the end of the list comes near; each time the append asked and drawn.
std::vector<double> growToTheEnd(CommunityFollowPage& page) {
    std::vector<double> appends;
    while (page.hasMore()) {
        const qsizetype before = page.items().size();
        QElapsedTimer append;
        append.start();
        // The load is asked for directly instead of by moving the scroll bar, so the scroll
        // position plays no part in when a page arrives.
        page.loadMore();
        QCoreApplication::processEvents();
        // grab() renders the viewport into a pixmap, which forces the painting into the sample.
        // DoNotOptimize keeps the unused picture from being optimized away.
        benchmark::DoNotOptimize(page.workScroll()->viewport()->grab());
        appends.push_back(double(append.nsecsElapsed()) / 1e6);
        // If an append adds nothing the loop ends here even though hasMore() still holds. The
        // caller's count check then reports the short list.
        if (page.items().size() == before) break;
    }
    return appends;
}

void BM_FollowListGrowsByScrolling(benchmark::State& state) {
    state.counters["target_append_p95_ms"] = 10;
    bench::widgetApplication();
    const std::shared_ptr<user::UserSessionController> session = signedInSession();
    std::vector<double> appends;
    for (auto _ : state) {
        std::unique_ptr<CommunityFollowPage> page = openPage(session);
        const std::vector<double> run = growToTheEnd(*page);
        // Samples of all iterations are pooled, so the percentile below is taken over the three
        // runs together.
        appends.insert(appends.end(), run.begin(), run.end());
        if (page->items().size() != kPages * kPageSize)
            state.SkipWithError("the list did not reach 1,200 works");
    }
    state.counters["append_p95_ms"] = bench::percentile(appends, 0.95);
    state.counters["append_max_ms"] = bench::percentile(appends, 1.0);
}
BENCHMARK(BM_FollowListGrowsByScrolling)->Iterations(3)->Unit(benchmark::kMillisecond);

// 0: the authors tab, where the unfollowed author's 12 works leave; 1: favourites, where their flags change.
void BM_AuthorFollowToggleAcross1200(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    bench::widgetApplication();
    const std::shared_ptr<user::UserSessionController> session = signedInSession();
    const bool favorites = state.range(0) == 1;
    for (auto _ : state) {
        std::unique_ptr<CommunityFollowPage> page = openPage(session);
        // The tab is chosen before the list is grown, so that the pages loaded next belong to the
        // favourites.
        if (favorites) page->selectTab(CommunityFollowTab::favorites);
        growToTheEnd(*page);
        // Taken by value, because on the authors tab the toggle removes this very work from the
        // list. With 1,200 works in the order served, the middle one is w-600 by author-0, whose
        // works run from w-0 to w-1100.
        const OnlineStoreWorkItem tapped = page->items()[page->items().size() / 2];
        QElapsedTimer toggle;
        toggle.start();
        page->toggleAuthorFollow(tapped);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page->workScroll()->viewport()->grab());
        // Only the toggle, its events and the grab are reported. Opening the page and growing it
        // to 1,200 works take place in every iteration but stay out of the manual time.
        state.SetIterationTime(double(toggle.nsecsElapsed()) / 1e9);
        if (page->followedAuthorIds().contains(tapped.authorId))
            state.SkipWithError("the author is still followed");
    }
}
BENCHMARK(BM_AuthorFollowToggleAcross1200)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
