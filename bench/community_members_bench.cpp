// The academy page's members tab with 10,000 members: the first layout to a
// painted frame, a filter switch, one scrolled frame and one member's follow
// change repainted.

#include "bench_support.h"

#include "features/community/presentation/community_members_grid.h"
#include "features/community/presentation/community_members_list.h"

#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using namespace quillory::community;

// Each field is computed from i, so every run gets the same members. Roles repeat in fives: three
// members, one editor, one owner, which makes 6,000, 2,000 and 2,000 at a count of 10,000. Join
// times are all different there, because 7919 shares no factor with 10,000: member 1 joins at hour
// 7919, member 2 at hour 5838. Follower counts repeat after 300 members, so sorting by them meets
// ties. The int product i * 7919 fits up to i = 271,181.
QList<CommunityMemberItem> benchMembers(int count) {
    QList<CommunityMemberItem> members;
    members.reserve(count);
    const QDateTime base(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
    const char* roles[] = {"member", "member", "member", "editor", "owner"};
    for (int i = 0; i < count; ++i) {
        CommunityMemberItem member;
        member.userId = QStringLiteral("u%1").arg(i);
        member.nickname = QStringLiteral("书友%1").arg(i);
        member.role = QString::fromLatin1(roles[i % 5]);
        // Scrambled joins and counts, so every filter really sorts.
        member.joinedAt = base.addSecs(qint64((i * 7919) % count) * 3600);
        member.workCount = (i * 31) % 7;
        member.followerCount = (i * 17) % 300;
        member.isFollowed = i % 3 == 0;
        members.append(member);
    }
    return members;
}

CommunityMembersInput benchInput(int count) {
    // The braces fill the fields in their declared order. Both ids name generated members, so
    // count must be at least 2 for them to be in the list.
    return {benchMembers(count), QStringLiteral("u0"), QStringLiteral("u1"), true, true};
}

// A shown list of fixed size, so the benchmarks paint the same area. Call
// bench::widgetApplication() before making one, since Qt widgets need the application object
// first.
struct MembersBenchList {
    MembersBenchList() : list([](const QString&) {}, nullptr) {
        list.resize(760, 900);
        list.show();
    }
    CommunityMembersList list;
};

void BM_FirstLayout(benchmark::State& state) {
    state.counters["target_first_layout_ms"] = 150;
    state.counters["target_resident_mb_above_empty"] = 40;
    bench::widgetApplication();
    const CommunityMembersInput input = benchInput(int(state.range(0)));
    for (auto _ : state) {
        MembersBenchList bench;
        // Painting the empty list here keeps its first layout and paint out of the timer and puts
        // their memory into the baseline.
        bench.list.grab();
        const double residentBefore = bench::residentMegabytes();
        QElapsedTimer timer;
        timer.start();
        bench.list.setInput(input);
        const QPixmap frame = bench.list.grab();
        benchmark::DoNotOptimize(frame);
        // Manual time is in seconds: 120,000,000 ns is 0.12 here and 120 in the millisecond
        // counter. Building and destroying the list stay uncounted. The counter is overwritten, so
        // it shows the last iteration.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["first_layout_ms"] = double(timer.nsecsElapsed()) / 1e6;
        // The members and their painted grid above the empty list.
        state.counters["resident_mb_above_empty"] = bench::residentMegabytes() - residentBefore;
    }
}
BENCHMARK(BM_FirstLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(10000)->Iterations(3);

void BM_FilterSwitch(benchmark::State& state) {
    state.counters["target_filter_switch_ms"] = 30;
    bench::widgetApplication();
    MembersBenchList bench;
    bench.list.setInput(benchInput(int(state.range(0))));
    int filter = 0;
    for (auto _ : state) {
        // The index runs 1, 2, 0, so every pass changes it and nine iterations use each index
        // three times.
        filter = (filter + 1) % 3;
        QElapsedTimer timer;
        timer.start();
        bench.list.setFilterIndex(filter);
        const QPixmap frame = bench.list.grid()->viewport()->grab();
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["filter_switch_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_FilterSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(10000)->Iterations(9);

void BM_ScrolledFrame(benchmark::State& state) {
    state.counters["target_scrolled_frame_ms"] = 16;
    bench::widgetApplication();
    MembersBenchList bench;
    bench.list.setInput(benchInput(int(state.range(0))));
    QScrollBar* bar = bench.list.grid()->verticalScrollBar();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Steps by the list's height and wraps: with a maximum of 2000 the values are 900, 1800,
        // 700. max(1, ...) avoids a division by zero when the maximum is 0.
        bar->setValue((bar->value() + 900) % std::max(1, bar->maximum()));
        const QPixmap frame = bench.list.grid()->viewport()->grab();
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["scrolled_frame_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_ScrolledFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(10000)->Iterations(20);

void BM_FollowRepaint(benchmark::State& state) {
    state.counters["target_follow_repaint_ms"] = 2;
    bench::widgetApplication();
    MembersBenchList bench;
    bench.list.setInput(benchInput(int(state.range(0))));
    bool followed = true;
    for (auto _ : state) {
        followed = !followed;
        QElapsedTimer timer;
        timer.start();
        bench.list.setFollowed(QStringLiteral("u2"), followed);
        // repaint() paints before it returns, so the painting falls inside the timer; update()
        // would only queue it.
        bench.list.grid()->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["follow_repaint_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_FollowRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(10000)->Iterations(20);

}  // namespace
