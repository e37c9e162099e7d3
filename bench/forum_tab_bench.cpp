// The academy's forum tab: a forum of 2,000 articles from its load to the
// painted tab at the academy panel's width, and the latest filter's sort.

#include "bench_support.h"

#include "features/community/data/forum_repository.h"
#include "features/community/presentation/community_forum_activity_tab.h"
#include "features/social_core/domain/social_api_exception.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using namespace quillory::community;

// Answers one forum of generated articles at once; everything else refuses.
class ForumBenchRepository final : public ForumRepository {
public:
    // Builds all articles up front, so answering a load costs next to nothing. Authors repeat
    // every 50 articles, which makes u1, the user makeTab signs in, the author of 40 out of 2,000.
    explicit ForumBenchRepository(int count) {
        // Each article lies a whole number of minutes after this moment. 7919 is a prime that
        // divides none of the sizes used, so every minute from 0 to count - 1 occurs once and no
        // two articles tie. With 2,000 articles, article 1 gets minute 7919 % 2000 = 1919 and
        // article 2 gets 1838.
        const QDateTime base = QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC);
        for (int i = 0; i < count; ++i) {
            ForumArticleItem article;
            article.id = QStringLiteral("a%1").arg(i);
            article.forumId = QStringLiteral("f1");
            article.userId = QStringLiteral("u%1").arg(i % 50);
            article.title = QStringLiteral("第 %1 篇：长篇的第一章怎么开").arg(i);
            article.content = QString(120, u'文');
            article.likeCount = i % 17;
            article.commentCount = i % 9;
            // Scrambled times, so the latest filter really sorts.
            article.createdAt = base.addSecs(qint64((i * 7919) % count) * 60);
            article.user =
                ForumUserSnapshot{article.userId, QStringLiteral("作者%1").arg(i % 50), std::nullopt};
            articles.append(article);
        }
    }

    // With a single forum, the benchmark's argument is the number of articles the tab receives.
    QCoro::Task<QList<ForumSummary>> listForums(QString) override {
        ForumSummary forum;
        forum.id = QStringLiteral("f1");
        forum.name = QStringLiteral("讨论区");
        co_return QList<ForumSummary>{forum};
    }
    // Ignores the forum and both flags and hands out the implicitly shared list, so no articles
    // are copied here.
    QCoro::Task<QList<ForumArticleItem>> listArticles(QString, bool, bool) override {
        co_return QList<ForumArticleItem>(articles);
    }
    QCoro::Task<QList<ForumPinnedArticle>> listPinnedArticles(QString) override { co_return {}; }
    // Throws from the call itself, since a body without co_return is not a coroutine. Code that
    // calls and awaits inside one try block catches it either way.
    QCoro::Task<ForumArticleItem> getArticle(QString) override { throw refused(); }
    QCoro::Task<ForumArticleItem> createArticle(ForumArticleDraft) override { throw refused(); }
    QCoro::Task<ForumArticleItem> updateArticle(ForumArticleDraft) override { throw refused(); }
    QCoro::Task<void> deleteArticle(QString) override { throw refused(); }
    QCoro::Task<ForumArticleItem> updateStatus(QString, ForumArticleStatus) override { throw refused(); }
    QCoro::Task<ForumArticleItem> togglePin(QString, bool) override { throw refused(); }
    QCoro::Task<ForumArticleItem> toggleLike(QString, bool) override { throw refused(); }
    QCoro::Task<PlatformAnnouncementChannel> fetchPlatformAnnouncementChannel() override { throw refused(); }
    QCoro::Task<ForumArticleItem> createPlatformAnnouncement(QString, QString, QStringList) override {
        throw refused();
    }
    social::SocialApiException normalizeError(std::exception_ptr) const override { return refused(); }

    QList<ForumArticleItem> articles;

private:
    static social::SocialApiException refused() {
        return social::SocialApiException(QStringLiteral("refused"));
    }
};

// Returns true as soon as the condition holds, and false once it still fails after 5 seconds.
// Events are handled in slices of up to 20 ms, so the load can make progress between two tests.
template <typename Condition>
bool forumBenchWaitFor(Condition condition) {
    const QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The shipped texts, so the chips and state panels have the product's widths.
void forumBenchTexts() {
    // Static, because both benchmarks call this for each of their sizes and the texts must stay
    // installed between them. The scope is built on the preferences, so they are declared first
    // and destroyed last.
    static platform::MemoryPreferenceStore preferences;
    static l10n::LocalizationScope scope(
        preferences, l10n::QuilloryAssetLoader(QStringLiteral(QUILLORY_SOURCE_DIR "/assets")),
        l10n::LocaleTag::parse(QStringLiteral("zh_CN")));
    // The initializer of a static runs once per process, so later calls skip both steps.
    static const bool installed = [] {
        scope.install();
        scope.initialize();
        return true;
    }();
    Q_UNUSED(installed);
}

// The tab has no parent when it is returned, so the caller must give it an owner; ForumBenchPage
// hands it to its scroll area.
CommunityForumActivityTab* makeTab(const std::shared_ptr<ForumBenchRepository>& repository) {
    CommunityForumTabServices services;
    services.repository = repository;
    services.userId = [] { return std::optional<QString>(QStringLiteral("u1")); };
    return new CommunityForumActivityTab(std::move(services), QStringLiteral("c1"),
                                         QStringLiteral("星河书院"), social::CommunityPermissionSet{});
}

// The tab as the academy page holds it: inside the page's scroll, in the panel's viewport.
struct ForumBenchPage {
    explicit ForumBenchPage(const std::shared_ptr<ForumBenchRepository>& repository)
        : tab(makeTab(repository)) {
        // The tab follows the viewport's width. With no frame taking pixels, it is laid out for
        // the panel's 420 and not for its own preferred width.
        scroll.setWidgetResizable(true);
        scroll.setFrameShape(QFrame::NoFrame);
        scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area takes ownership and deletes the tab, so the tab member is a plain
        // pointer that must not be deleted or used after the page is gone.
        scroll.setWidget(tab);
        scroll.resize(420, 900);
    }
    QScrollArea scroll;
    CommunityForumActivityTab* tab;
};

void BM_LoadToPainted(benchmark::State& state) {
    state.counters["target_load_to_paint_ms"] = 150;
    bench::widgetApplication();
    forumBenchTexts();
    const auto repository = std::make_shared<ForumBenchRepository>(int(state.range(0)));
    for (auto _ : state) {
        // Started before the page is built, so constructing the tab counts. The page is destroyed
        // at the end of the round, after the time was stored, so tearing it down does not count.
        QElapsedTimer timer;
        timer.start();
        ForumBenchPage page(repository);
        CommunityForumActivityTab* tab = page.tab;
        if (!forumBenchWaitFor([&] { return !tab->isLoading(); }))
            state.SkipWithError("the forum did not load");
        // Grabs the scroll area and not the tab, so only the part within the 420 by 900 viewport
        // is painted, however long the list is.
        const QPixmap frame = page.scroll.grab();
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["load_to_paint_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_LoadToPainted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(200)
    ->Arg(600)
    ->Arg(2000)
    ->Iterations(1);

void BM_LatestFilter(benchmark::State& state) {
    state.counters["target_latest_ms"] = 20;
    bench::widgetApplication();
    forumBenchTexts();
    const auto repository = std::make_shared<ForumBenchRepository>(int(state.range(0)));
    // One loaded page serves all rounds, so loading and building stay outside the measured time.
    ForumBenchPage page(repository);
    CommunityForumActivityTab* tab = page.tab;
    if (!forumBenchWaitFor([&] { return !tab->isLoading(); })) state.SkipWithError("the forum did not load");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // No events are handled and nothing is grabbed before the clock is read, so the time
        // covers what setFilter does before it returns, not painting queued for later.
        tab->setFilter(ForumFeedFilter::latest);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["latest_ms"] = double(timer.nsecsElapsed()) / 1e6;
        // Switches back after the time is stored, so the next round again changes the filter and
        // does not set one already in place.
        tab->setFilter(ForumFeedFilter::recommended);
    }
}
BENCHMARK(BM_LatestFilter)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(200)
    ->Arg(2000)
    ->Iterations(10);

}  // namespace
