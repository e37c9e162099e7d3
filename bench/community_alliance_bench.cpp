// The community home over 5,000 newest academies from a repository that
// answers at once, the development seed's academies repeated: each page of
// 10 paged in as the list is scrolled to its end (the repeats dropped and
// the further selection made), the further list of 5,000 painted cards laid
// out and scrolled, and one snapshot applied.

#include "bench_percentiles.h"
#include "bench_support.h"

#include "core/clock.h"
#include "features/community/application/community_alliance_snapshot_cache.h"
#include "features/community/application/community_list_models.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_state_error.h"
#include "features/community/presentation/community_academy_card_list.h"
#include "features/community/presentation/community_alliance_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using namespace quillory::community;
using Paged = social::SocialPagedResponse<CommunityListItem>;

// The repository's total, the end of the scrolling loop and the row check all use this one number,
// so a change here keeps them in step.
constexpr int kNewest = 5000;

// Each index gives its own id and name, because the page drops repeats and the scrolling loop
// waits for kNewest different academies. The other fields vary so that cards differ: every seventh
// academy is not public, and articleCount runs from 12 to 101.
CommunityListItem benchAcademy(int i) {
    CommunityListItem academy;
    academy.id = QStringLiteral("bench-%1").arg(i);
    academy.name = QStringLiteral("长夜书院 %1").arg(i);
    academy.description = QStringLiteral("每周共读一部长篇，交换修改意见。");
    academy.isPublic = i % 7 != 0;
    academy.memberCount = 120 + i;
    academy.articleCount = 12 + i % 90;
    return academy;
}

QList<CommunityListItem> benchNewest() {
    QList<CommunityListItem> all;
    all.reserve(kNewest);
    for (int i = 0; i < kNewest; ++i) all.append(benchAcademy(i));
    return all;
}

// Being noreturn lets the overrides below call it as their whole body without returning a task.
[[noreturn]] void notInBench() { throw CommunityStateError(QStringLiteral("Not part of the benchmark.")); }

// The newest 5,000 and 6 recommended, paged like the server; nothing else is asked.
class AllianceBenchRepository final : public CommunityRepository {
public:
    // Each repository builds its own 5,000 academies when it is constructed, so constructing one
    // belongs outside the timed parts.
    QList<CommunityListItem> newest = benchNewest();

    // Nothing is awaited here, and a QCoro task starts running when it is called, so the reply is
    // complete before the caller receives the task. The scrolling benchmark relies on this to have
    // a page appended inside one setValue call.
    QCoro::Task<Paged> listPublicCommunities(CommunityAllianceMode mode, int page, int pageSize) override {
        Paged reply;
        reply.page = page;
        reply.pageSize = pageSize;
        if (mode == CommunityAllianceMode::recommended) {
            // The recommended list is the same six whatever page or size is asked, and they are
            // also the first six of the newest. The page therefore has repeats to drop.
            reply.items = newest.mid(0, 6);
            reply.total = 6;
        } else {
            // Pages count from 1: page 3 of size 10 starts at index 20. Past the end mid() gives
            // an empty list while the total stays 5,000. The cast comes before the multiplication
            // so that the product is computed in qsizetype.
            reply.items = newest.mid(qsizetype(page - 1) * pageSize, pageSize);
            reply.total = newest.size();
        }
        co_return reply;
    }
    // These four answer with empty values instead of throwing, so a page that asks for them can go
    // on loading.
    QCoro::Task<std::optional<CommunityHomeFeed>> findHomeFeed() override { co_return std::nullopt; }
    QCoro::Task<CommunityPublicOverview> getPublicOverview() override { co_return CommunityPublicOverview{}; }
    QCoro::Task<Paged> listMineCommunities(int) override { co_return Paged{}; }
    QCoro::Task<QList<CommunityMemberItem>> listActiveMembers(QString, int) override { co_return {}; }

    // The overrides from here on contain no co_return and so are plain functions, not coroutines.
    // The error leaves at the call itself, not when a task is awaited.
    QCoro::Task<CommunityListItem> getCommunity(QString) override { notInBench(); }
    QCoro::Task<social::CommunityPolicySnapshot> getCommunityPolicySnapshot(QString) override {
        notInBench();
    }
    QCoro::Task<QList<CommunityListItem>> searchCommunities(QString) override { notInBench(); }
    QCoro::Task<void> joinCommunity(QString, std::optional<QString>, std::optional<QString>) override {
        notInBench();
    }
    QCoro::Task<void> leaveCommunity(QString) override { notInBench(); }
    QCoro::Task<QList<CommunityMemberItem>> listMembers(QString, int) override { notInBench(); }
    QCoro::Task<CommunityMemberItem> setMemberRole(QString, QString, QString) override { notInBench(); }
    QCoro::Task<void> muteMember(QString, QString, std::optional<QDateTime>) override { notInBench(); }
    QCoro::Task<void> removeMember(QString, QString) override { notInBench(); }
    QCoro::Task<void> transferPrimaryOwner(QString, QString) override { notInBench(); }
    QCoro::Task<CommunityListItem> updateCommunityCover(QString, std::optional<QString>, QString,
                                                        std::optional<QString>) override {
        notInBench();
    }
    QCoro::Task<void> followAuthor(QString) override { notInBench(); }
    QCoro::Task<CommunityListItem> resolveInviteCode(QString) override { notInBench(); }
    QCoro::Task<CommunityListItem> createCommunity(CommunityUpsertDraft) override { notInBench(); }
    QCoro::Task<CommunityListItem> updateCommunity(CommunityUpsertDraft) override { notInBench(); }
    QCoro::Task<void> dissolveCommunity(QString) override { notInBench(); }
    QCoro::Task<social::SocialPagedResponse<CommunityVerificationRequest>> listCommunityVerificationRequests(
        std::optional<QString>) override {
        notInBench();
    }
    QCoro::Task<CommunityVerificationRequest> reviewCommunityVerification(QString, QString,
                                                                          QString) override {
        notInBench();
    }
    QCoro::Task<std::optional<CommunityVerificationRequest>> getCommunityVerification(QString) override {
        notInBench();
    }
    QCoro::Task<CommunityVerificationRequest> submitCommunityVerification(
        QString, CommunityVerificationDraft) override {
        notInBench();
    }
    QCoro::Task<QList<CommunityJoinRequest>> listJoinRequests(QString) override { notInBench(); }
    QCoro::Task<void> approveJoinRequest(QString, QString) override { notInBench(); }
    QCoro::Task<void> rejectJoinRequest(QString, QString, std::optional<QString>) override { notInBench(); }
    QCoro::Task<json::Json> getPublicApplication(QString) override { notInBench(); }
    QCoro::Task<json::Json> setPublicApplication(QString, bool, std::optional<QString>) override {
        notInBench();
    }
    QCoro::Task<void> unfollowAuthor(QString) override { notInBench(); }
};

// One pass can post further events, such as a relayout that asks for a repaint. The repeated
// passes give those a turn before the caller measures or reads sizes.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Every page of 10 appended by scrolling to the end, until all 5,000 are listed.
void BM_PagedAppend(benchmark::State& state) {
    state.counters["target_append_p95_ms"] = 5;
    bench::widgetApplication();
    SystemClock clock;
    for (auto _ : state) {
        // A new cache for each iteration means the page starts with nothing stored. The services
        // keep its plain address, so it is declared before the page and outlives it.
        CommunityAllianceSnapshotCache cache(clock);
        CommunityAllianceServices services;
        services.repository = std::make_shared<AllianceBenchRepository>();
        services.cache = &cache;
        CommunityAlliancePage page(services, false, std::nullopt);
        page.resize(1000, 800);
        page.show();
        settle();
        QScrollBar* bar = page.scrollArea()->verticalScrollBar();
        // Until the first cards are laid out the scroll range is 0, and setting the bar to its
        // maximum would change nothing and trigger no load. The wait ends after 100 rounds at the
        // latest.
        for (int round = 0; round < 100 && bar->maximum() == 0; ++round) QCoreApplication::processEvents();
        std::vector<double> appends;
        std::vector<double> frames;
        // A scroll bar signals only when its value changes, so each round needs a larger maximum
        // than the last. The settle() at the end of a round provides it by letting the relayout
        // extend the range; without it the next setValue would be a no-op.
        while (page.latest().size() < kNewest) {
            const qsizetype before = page.latest().size();
            QElapsedTimer timer;
            timer.start();
            // The repository answers at once, so the whole page is appended within the scroll.
            bar->setValue(bar->maximum());
            appends.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The relayout it posts and the frame at the new end.
            timer.restart();
            settle();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            // Without this exit a page that adds nothing would keep the loop running forever,
            // since its condition depends on the list growing.
            if (page.latest().size() == before) {
                state.SkipWithError("a page added nothing");
                break;
            }
        }
        state.counters["append_p95_ms"] = bench::percentile(appends, 0.95);
        state.counters["append_max_ms"] = *std::max_element(appends.begin(), appends.end());
        state.counters["frame_p95_ms"] = bench::percentile(frames, 0.95);
        // Counts the pages brought in by scrolling; what the page loaded when it opened is not
        // among them.
        state.counters["pages"] = double(appends.size());
    }
}
// The benchmark's own time also covers building the page and the first load. The append and frame
// figures are in the counters.
BENCHMARK(BM_PagedAppend)->Iterations(1)->Unit(benchmark::kMillisecond);

// The further list with 5,000 cards in a scrolling page: first layout and paint, then one scrolled frame.
void BM_FurtherListLayoutAndScroll(benchmark::State& state) {
    state.counters["target_first_layout_ms"] = 100;
    state.counters["target_frame_p95_ms"] = 16;
    bench::widgetApplication();
    const QList<CommunityListItem> newest = benchNewest();
    for (auto _ : state) {
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        // The scroll area takes ownership of body in setWidget, and body owns the layout and the
        // list, so all of them are freed when scroll goes out of scope at the end of the
        // iteration.
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* list = new CommunityAcademyCardList({}, {}, body);
        column->addWidget(list);
        scroll.setWidget(body);
        scroll.resize(1000, 800);
        scroll.show();
        settle();
        QElapsedTimer timer;
        timer.start();
        // The list is shown empty and settled first, so the timer covers the filling alone. The
        // first repaint draws at once, processEvents carries out the layout work posted by the
        // reset, and the second repaint draws the result of that layout.
        list->academies()->reset(newest);
        scroll.viewport()->repaint();
        QCoreApplication::processEvents();
        scroll.viewport()->repaint();
        state.counters["first_layout_ms"] = double(timer.nsecsElapsed()) / 1e6;
        std::vector<double> frames;
        QScrollBar* bar = scroll.verticalScrollBar();
        for (int step = 1; step <= 60; ++step) {
            timer.restart();
            // Each step moves 1,500 pixels, more than the 800-pixel height of the scroll area, so
            // no frame shows rows left over from the one before. The last step asks for 90,000; Qt
            // clamps a value beyond the range to the maximum.
            bar->setValue(step * 1500);
            scroll.viewport()->repaint();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        state.counters["frame_p95_ms"] = bench::percentile(frames, 0.95);
        if (list->academies()->rowCount() != kNewest) state.SkipWithError("not every academy listed");
    }
}
BENCHMARK(BM_FurtherListLayoutAndScroll)->Iterations(3)->Unit(benchmark::kMillisecond);

// A snapshot of 6 recommended and 12 newest applied to a page already showing one.
void BM_ApplySnapshot(benchmark::State& state) {
    state.counters["target_apply_p95_ms"] = 10;
    bench::widgetApplication();
    SystemClock clock;
    CommunityAllianceSnapshotCache cache(clock);
    CommunityAllianceServices services;
    services.repository = std::make_shared<AllianceBenchRepository>();
    services.cache = &cache;
    CommunityAlliancePage page(services, false, std::nullopt);
    page.resize(1000, 800);
    page.show();
    settle();
    const QList<CommunityListItem> newest = benchNewest();
    std::vector<double> applies;
    int round = 0;
    for (auto _ : state) {
        CommunityAllianceSnapshot snapshot;
        snapshot.fetchedAt = QDateTime::currentDateTime();
        // The window moves by one academy each round, so successive snapshots differ and the page
        // has real changes to apply. In the 40 rounds the recommended ones come from indexes 0 to
        // 44 and the latest from 100 to 150, so the two lists never share an academy.
        snapshot.recommended = newest.mid(round % 50, 6);
        snapshot.latest.items = newest.mid(100 + round % 50, 12);
        // A total far above the 12 items tells the page that more can be loaded.
        snapshot.latest.total = kNewest;
        snapshot.latest.pageSize = 12;
        ++round;
        QElapsedTimer timer;
        timer.start();
        page.applySnapshot(snapshot);
        // repaint() draws before it returns, so the sample includes the painting and not just the
        // update of the models.
        page.repaint();
        applies.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["apply_p95_ms"] = bench::percentile(applies, 0.95);
}
BENCHMARK(BM_ApplySnapshot)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
