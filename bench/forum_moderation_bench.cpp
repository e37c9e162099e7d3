// Forum moderation over 10,000 articles in 20 forums from an instant
// repository: the load to the painted page, one decision moving its article
// to the handled section, and the resident memory the page adds.

#include "bench_support.h"

#include "features/community/data/forum_repository.h"
#include "features/community/presentation/forum_moderation_model.h"
#include "features/community/presentation/forum_moderation_page.h"
#include "features/community/presentation/forum_moderation_view.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using namespace quillory::community;

// Times the moderation page against a repository that answers from memory, so the figures show the
// page's own work and not a database or network. openModeration builds a page on the shared
// repository, and moderationBenchWaitFor turns the event loop until the page reports that it has
// loaded. Both benchmarks then handle pending events and grab the page, which paints it into a
// pixmap without showing it. They report their own clock as manual time, in seconds, and repeat it
// in milliseconds as a counter.
constexpr int kModerationForums = 20;
constexpr int kModerationArticles = 10000;

// Twenty forums of generated articles, a third of them pending; a decision answers at once.
class ModerationBenchRepository final : public ForumRepository {
public:
    // Articles go round the forums in turn, 500 to each. Every third is submitted, 3,334 in all,
    // and since 3 and 20 share no factor each forum gets 166 or 167 of them.
    ModerationBenchRepository() {
        for (int i = 0; i < kModerationArticles; ++i) {
            ForumArticleItem article;
            article.id = QStringLiteral("a%1").arg(i);
            article.forumId = QStringLiteral("f%1").arg(i % kModerationForums);
            article.title = QStringLiteral("第 %1 篇：长篇的第一章怎么开").arg(i);
            article.status = i % 3 == 0 ? ForumArticleStatus::submitted : ForumArticleStatus::approved;
            article.user = ForumUserSnapshot{QStringLiteral("u%1").arg(i % 50),
                                             QStringLiteral("作者%1").arg(i % 50), std::nullopt};
            byForum[article.forumId].append(article);
        }
    }

    QCoro::Task<QList<ForumSummary>> listForums(QString) override {
        QList<ForumSummary> forums;
        for (int i = 0; i < kModerationForums; ++i) {
            ForumSummary forum;
            forum.id = QStringLiteral("f%1").arg(i);
            forum.name = QStringLiteral("讨论区 %1").arg(i);
            forums.append(forum);
        }
        co_return forums;
    }
    // The list is implicitly shared, so handing it out copies no articles. An unknown forum id
    // gives an empty list.
    QCoro::Task<QList<ForumArticleItem>> listArticles(QString forumId, bool, bool) override {
        co_return QList<ForumArticleItem>(byForum.value(forumId));
    }
    // Returns a changed copy and leaves the stored article as it was, so the page has to apply the
    // result itself and a newly opened page starts with the same pending articles. The search goes
    // through the forums one by one; an id found in none ends in the refusal, which reaches the
    // caller when it awaits the task.
    QCoro::Task<ForumArticleItem> updateStatus(QString articleId, ForumArticleStatus status) override {
        // as_const keeps the loop from detaching the hash, which would copy it if it were shared.
        for (const QList<ForumArticleItem>& articles : std::as_const(byForum)) {
            for (const ForumArticleItem& article : articles) {
                if (article.id != articleId) continue;
                ForumArticleItem changed = article;
                changed.status = status;
                co_return changed;
            }
        }
        throw refused();
    }
    QCoro::Task<QList<ForumPinnedArticle>> listPinnedArticles(QString) override { co_return {}; }
    // With no co_return in its body this is an ordinary function and not a coroutine, so the
    // exception leaves the call itself, before there is a task to await. The other one-line
    // refusals work the same way.
    QCoro::Task<ForumArticleItem> getArticle(QString) override { throw refused(); }
    QCoro::Task<ForumArticleItem> createArticle(ForumArticleDraft) override { throw refused(); }
    QCoro::Task<ForumArticleItem> updateArticle(ForumArticleDraft) override { throw refused(); }
    QCoro::Task<void> deleteArticle(QString) override { throw refused(); }
    QCoro::Task<ForumArticleItem> togglePin(QString, bool) override { throw refused(); }
    QCoro::Task<ForumArticleItem> toggleLike(QString, bool) override { throw refused(); }
    QCoro::Task<PlatformAnnouncementChannel> fetchPlatformAnnouncementChannel() override { throw refused(); }
    QCoro::Task<ForumArticleItem> createPlatformAnnouncement(QString, QString, QStringList) override {
        throw refused();
    }
    social::SocialApiException normalizeError(std::exception_ptr) const override { return refused(); }

    QHash<QString, QList<ForumArticleItem>> byForum;

private:
    static social::SocialApiException refused() {
        return social::SocialApiException(QStringLiteral("refused"));
    }
};

// Tests the condition before the deadline, so one that already holds returns at once and one met
// during the last slice still counts. After 120 seconds it gives up and returns false, so a stuck
// load ends in a reported error and not a hang.
template <typename Condition>
bool moderationBenchWaitFor(Condition condition) {
    const QDeadlineTimer deadline(120000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The fixed size decides how many rows a grab has to paint, so figures taken at another size do
// not compare.
std::unique_ptr<ForumModerationPage> openModeration(
    const std::shared_ptr<ModerationBenchRepository>& repository) {
    ForumModerationServices services;
    services.repository = repository;
    auto page = std::make_unique<ForumModerationPage>(std::move(services), QStringLiteral("c1"));
    page->resize(420, 900);
    return page;
}

void BM_LoadToPainted(benchmark::State& state) {
    state.counters["target_load_to_paint_ms"] = 200;
    state.counters["target_resident_mb_above_empty"] = 40;
    bench::widgetApplication();
    const auto repository = std::make_shared<ModerationBenchRepository>();
    for (auto _ : state) {
        // Read before the page exists and before the clock starts. The second reading is taken
        // while the page and its grabbed frame are both alive, so the difference includes the
        // frame's pixels.
        const double residentBefore = bench::residentMegabytes();
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<ForumModerationPage> page = openModeration(repository);
        if (!moderationBenchWaitFor([&] { return !page->isLoading(); }))
            state.SkipWithError("the forums did not load");
        // The list places its rows on the next turn of the event loop.
        QCoreApplication::processEvents();
        const QPixmap frame = page->grab();
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["load_to_paint_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["resident_mb_above_empty"] = bench::residentMegabytes() - residentBefore;
    }
}
// One round, so memory freed by an earlier page cannot be reused and make this page look smaller.
BENCHMARK(BM_LoadToPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DecisionMovesOne(benchmark::State& state) {
    state.counters["target_decision_ms"] = 5;
    bench::widgetApplication();
    const auto repository = std::make_shared<ModerationBenchRepository>();
    std::unique_ptr<ForumModerationPage> page = openModeration(repository);
    if (!moderationBenchWaitFor([&] { return !page->isLoading(); }))
        state.SkipWithError("the forums did not load");
    QCoreApplication::processEvents();
    // Paints once before the loop, so the cost of the very first paint does not fall on the first
    // decision.
    benchmark::DoNotOptimize(page->grab());
    const QAbstractItemModel* articles = page->model();
    // Moves only forward through the rows, so no article is decided twice. Five rounds need five
    // pending rows.
    int next = 0;
    for (auto _ : state) {
        while (!articles->index(next, 0).data(ForumModerationModel::PendingRole).toBool()) ++next;
        // The same index is read again after the decision, so the wait below relies on the model
        // keeping the article in its row and changing just its data.
        const QModelIndex article = articles->index(next++, 0);
        QElapsedTimer timer;
        timer.start();
        page->decide(article.data(ForumModerationModel::IdRole).toString(), QStringLiteral("approved"));
        if (!moderationBenchWaitFor(
                [&] { return !article.data(ForumModerationModel::PendingRole).toBool(); }))
            state.SkipWithError("the article did not move");
        // Up to the repainted page, the list's placing of its rows included.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page->grab());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["decision_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_DecisionMovesOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
