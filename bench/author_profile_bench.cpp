// The author profile with 12 works and follow lists of 1,000 users each,
// over a repository that answers at once: the time from showing the page to
// the drawn profile with its lists, and a tab switch drawn; the follow page
// with 5,000 rows scrolled frame by frame, each frame drawn (grabbed).

#include "bench_percentiles.h"
#include "bench_online_store.h"
#include "bench_support.h"

#include "core/app_error.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/community_author_follow_model.h"
#include "features/online_store/presentation/community_author_follow_page.h"
#include "features/online_store/presentation/community_author_profile_page.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace quillory;
using namespace quillory::online_store;

// Runs the event loop until done holds, for at most ten seconds.
template <class Done>
void runUntil(Done done) {
    // The wait polls: processEvents returns as soon as nothing is pending, so done is checked
    // again without sleeping until another event. The function returns in the same way whether
    // done holds or the time is up.
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Every field follows from the index, so runs are repeatable. User 3 has short id Q10003, no bio,
// 3 works and 111 followers; even indexes have a bio, so rows with and without one alternate.
QList<FollowUserItem> benchUsers(int count) {
    QList<FollowUserItem> users;
    users.reserve(count);
    for (int i = 0; i < count; ++i) {
        FollowUserItem user;
        user.userId = QStringLiteral("user-%1").arg(i);
        user.nickname = QStringLiteral("写作者 %1").arg(i);
        user.shortId = QStringLiteral("Q%1").arg(10000 + i);
        user.bio =
            i % 2 == 0 ? std::optional<QString>(QStringLiteral("长篇连载中，周更两次。")) : std::nullopt;
        user.workCount = i % 9;
        user.followerCount = 37 * i;
        users.append(user);
    }
    return users;
}

// Answers the profile and the lists at once; nothing else is asked.
class BenchStore final : public bench::BenchOnlineStore {
public:
    // The profile's follower and following counts come from the same number as the list, so what
    // the page is told agrees with the rows it receives.
    explicit BenchStore(int users) : users_(benchUsers(users)) {
        profile_.authorId = QStringLiteral("author-1");
        profile_.authorName = QStringLiteral("林晚");
        profile_.bio = QStringLiteral("写江湖与渡口的人。");
        profile_.quilloryNumericId = QStringLiteral("10086");
        profile_.workCount = 12;
        profile_.followerCount = users;
        profile_.followingCount = users;
        for (int i = 0; i < 12; ++i) {
            OnlineStoreWorkItem work;
            work.id = QStringLiteral("w-%1").arg(i);
            work.storeItemId = QStringLiteral("s-%1").arg(i);
            work.title = QStringLiteral("渡口的雨 %1").arg(i);
            work.viewCount = 12345 + i;
            work.rating = 4.2;
            profile_.works.push_back(work);
        }
    }

    // Copies: co_return of a member would move it away.
    QCoro::Task<OnlineStoreAuthorProfile> getAuthorProfile(QString) override {
        const OnlineStoreAuthorProfile profile = profile_;
        co_return profile;
    }
    QCoro::Task<QList<FollowUserItem>> listAuthorFollowing(QString) override {
        // The same users serve as following and followers, so both tabs carry an equal load.
        const QList<FollowUserItem> users = users_;
        co_return users;
    }
    QCoro::Task<QList<FollowUserItem>> listAuthorFollowers(QString) override {
        const QList<FollowUserItem> users = users_;
        co_return users;
    }
    QCoro::Task<QList<OnlineStoreWorkItem>> listAuthorFavorites(QString) override {
        co_return QList<OnlineStoreWorkItem>();
    }

private:
    QList<FollowUserItem> users_;
    OnlineStoreAuthorProfile profile_;
};

void BM_AuthorProfileShown(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    state.counters["target_tab_switch_p95_ms"] = 16;
    bench::widgetApplication();
    // One store serves all iterations, because the answers are copies and leave its data as it
    // was.
    const auto store = std::make_shared<BenchStore>(1000);
    std::vector<double> switches;
    for (auto _ : state) {
        CommunityAuthorProfileServices services;
        services.repository = store;
        CommunityAuthorProfilePage page(services, QStringLiteral("author-1"), std::nullopt);
        page.resize(1100, 900);
        QElapsedTimer shown;
        shown.start();
        page.show();
        // Rows arrive through the event loop after show, so the page is grabbed only once the
        // follower list is filled; grabbing earlier would time a page without it.
        runUntil([&page] { return page.followersModel().rowCount() == 1000; });
        benchmark::DoNotOptimize(page.grab());
        // Set before the tab switches, which therefore do not count towards the time to show the
        // page. Constructing the page falls before the clock starts.
        state.SetIterationTime(double(shown.nsecsElapsed()) / 1e9);
        for (int tab : {CommunityAuthorProfilePage::followersTab, CommunityAuthorProfilePage::followingTab,
                        CommunityAuthorProfilePage::worksTab}) {
            // Each switch is timed together with a grab, because selecting a tab alone would leave
            // the painting for later. Ten iterations of three switches give the percentile 30
            // samples.
            QElapsedTimer switching;
            switching.start();
            page.selectTab(tab);
            benchmark::DoNotOptimize(page.grab());
            switches.push_back(double(switching.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["tab_switch_p95_ms"] = bench::percentile(switches, 0.95);
}
BENCHMARK(BM_AuthorProfileShown)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FollowPageScrolled(benchmark::State& state) {
    state.counters["target_frame_p95_ms"] = 16;
    bench::widgetApplication();
    const auto store = std::make_shared<BenchStore>(5000);
    for (auto _ : state) {
        CommunityAuthorFollowServices services;
        services.repository = store;
        CommunityAuthorFollowPage page(services, QStringLiteral("author-1"), true);
        page.resize(720, 900);
        page.show();
        // Scrolling starts with all rows in the model, so the range of the scroll bar does not
        // grow from arriving data during the measured frames.
        runUntil([&page] { return page.model().rowCount() == 5000; });
        QScrollBar* bar = page.list()->verticalScrollBar();
        std::vector<double> frames;
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer frame;
            frame.start();
            // Moves 240 scroll bar units per frame, 72,000 over the whole run. Qt limits the value
            // to the bar's maximum, so a step past the end would repaint the last position.
            bar->setValue(bar->value() + 240);
            // Grabbing the viewport paints the visible part of the list immediately, which puts
            // the drawing cost of the new position into this frame's time.
            benchmark::DoNotOptimize(page.list()->viewport()->grab());
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
        state.counters["frame_p95_ms"] = bench::percentile(frames, 0.95);
        state.counters["frame_max_ms"] = bench::percentile(frames, 1.0);
    }
}
// One iteration is enough, as it yields 300 frame samples. Its own time also includes building and
// loading the page, so the frame counters are the figures to compare with the target.
BENCHMARK(BM_FollowPageScrolled)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
