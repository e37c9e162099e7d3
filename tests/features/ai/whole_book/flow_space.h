/*
 * Puts a window with an empty page on screen and runs the analysis flow on it as coroutines the
 * test can start and then poll. start() bundles the lazily built workspace, a token reader and the
 * shared services, and stores the running task in flows. The test then drives the open panel
 * through showing(), in() and click(), and reads back toasts, sign-in counts and the tracker. The
 * address resolver is global, so it is installed for the life of the space and cleared in the
 * destructor.
 */
#pragma once
// The whole-book analysis flow over a page on a shown window, against the
// gateway fake and a real work: the toasts it shows (kept until read), the
// sign-ins it opens, the sheets it shows and the tracker of its live runs.

#include "runner_space.h"

#include "fake_single_shot_timer.h"
#include "open_panel.h"
#include "screenshots.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/application/whole_book_analysis_run_tracker.h"
#include "features/ai/presentation/whole_book_analysis_flow.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/stats/data/stats_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace quillory::ai::test {

struct FlowSpace : RunnerSpace {
    explicit FlowSpace(RunnerSpaceShape shape = {}) : RunnerSpace(shape) {
        base = gateway.server.apiBaseUrl();
        // The resolver reads base on each call, so a test can change the address after
        // construction. It holds this, which is why the destructor has to replace it.
        installApiBaseUrlResolver([this] { return base; });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window.resize(1100, 760);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    }
    ~FlowSpace() { installApiBaseUrlResolver({}); }

    std::shared_ptr<story::StoryWorkspaceRepository> workspace() {
        // Built on first use and then shared, so that flows started one after another work on the
        // same workspace. The first call also waits up to 20 seconds for the startup prune, which
        // keeps it from running alongside the flow under test.
        if (workspaceRepository) return workspaceRepository;
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        // The space owns the repository; the workspace only borrows it.
        const std::shared_ptr<story::StoryRepository> stories(std::shared_ptr<void>(), &store.repository);
        workspaceRepository =
            std::make_shared<story::StoryWorkspaceRepository>(store.db, nullptr, stories, store.store, std::move(statistics));
        [[maybe_unused]] const bool pruned =
            QTest::qWaitFor([this] { return !workspaceRepository->startupPruneRunning(); }, 20000);
        return workspaceRepository;
    }
    WholeBookAnalysisFlowServices services() {
        WholeBookAnalysisFlowServices given;
        given.openSignIn = [this] { ++signIns; };
        given.toasts = toasts;
        given.tracker = tracker;
        given.network = gateway.network.get();
        given.gatewayTimers = gateway.timers;
        given.retryTimers = retryTimer;
        return given;
    }
    AiAccessTokenReader tokens() {
        // The flag is read here, when start() asks for the reader; setting it afterwards does not
        // alter a flow already started. The unreachable co_return makes the lambda a coroutine, so
        // the error arrives through the awaited task and not from the call itself.
        if (tokenFailure) {
            return []() -> QCoro::Task<std::optional<QString>> {
                throw std::runtime_error("token store unreadable");
                co_return std::nullopt;
            };
        }
        auto token = gateway.token;
        return [token] { return gatewayRigReadToken(token); };
    }
    // One flow of the work over the page; ended() once it returned.
    void start() {
        // The lambda captures nothing and takes all it needs as parameters, because the closure
        // dies when start() returns while the coroutine may still be suspended. Parameters are
        // moved or copied into the coroutine frame and live as long as it does.
        auto body = [](FlowSpace* space, std::shared_ptr<story::StoryWorkspaceRepository> given, QString workId,
                       AiAccessTokenReader reader, WholeBookAnalysisFlowServices services) -> QCoro::Task<void> {
            QCoro::Task<void> shown = showWholeBookAnalysisFlow(space->page.data(), std::move(given), std::move(workId),
                                                                std::move(reader), std::move(services));
            co_await shown;
            // Reached only on a normal return: a flow that throws leaves the count alone, and
            // finished() then gives false after its 20 seconds.
            ++space->ended;
        };
        flows.push_back(body(this, workspace(), work.workId, tokens(), services()));
    }
    bool finished(int count = 1) { return QTest::qWaitFor([this, count] { return ended >= count; }, 20000); }

    // The open sheet's content of that object name once it shows.
    QWidget* showing(const QString& name) {
        QWidget* found = nullptr;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                // The panel is looked up afresh on each poll, since one sheet may give way to
                // another while waiting. Null comes back when the last poll finds no open panel or
                // no child of that name.
                app::AppPanelLayer* layer = quillory::test::openPanel(window);
                found = layer != nullptr ? layer->findChild<QWidget*>(name) : nullptr;
                return found != nullptr && found->isVisible();
            },
            20000);
        return found;
    }
    template <class W = QAbstractButton>
    static W* in(QWidget* content, const QString& name) {
        return content != nullptr ? content->findChild<W*>(name) : nullptr;
    }
    static QString textOf(QWidget* content, const QString& name) {
        auto* label = in<QLabel>(content, name);
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }
    static void click(QWidget* content, const QString& name) {
        QAbstractButton* target = in(content, name);
        // The check returns from click() alone, so a missing button is recorded as a failure
        // without a null dereference, but the calling test carries on.
        QVERIFY2(target != nullptr, qPrintable(name));
        target->click();
    }
    bool noPanel() const { return quillory::test::openPanel(window) == nullptr; }

    // The toasts' titles, billing notices left out.
    QStringList messages() const {
        // This hides RunnerSpace::messages(), which lists progress reports; on a FlowSpace the
        // plain name means toast titles.
        QStringList titles;
        for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
            const auto* title = card->findChild<QLabel*>(QStringLiteral("toastTitle"));
            if (title != nullptr && !billingNotice(title->text())) titles << title->text();
        }
        return titles;
    }
    static bool billingNotice(const QString& text) {
        return text.startsWith(QStringLiteral("已消耗 ")) || text.contains(QStringLiteral(" feather points used"));
    }
    // Every chapter below the length an analysis needs.
    void allTooShort() {
        for (int i = 0; i < work.chapterIds.size(); ++i) setWordCount(i, 10);
    }
    void shoot(const QString& picture) {
        QTest::qWait(150);
        QVERIFY(window.grab().save(quillory::test::screenshotPath(u"ai/whole_book_flow/"_qs + picture + u".png"_qs)));
    }

    QWidget window;
    // The window is the parent and owns the page; the QPointer turns null if a test deletes the
    // page early. The window must stay declared before it.
    QPointer<QWidget> page = new QWidget(&window);
    QString base;
    int signIns = 0;
    int ended = 0;
    bool tokenFailure = false;
    // The toasts stay until the test has read them.
    std::shared_ptr<const app::AppToastService> toasts = std::make_shared<const app::AppToastService>(
        [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
    std::shared_ptr<quillory::test::FakeSingleShotTimer> exitTimers =
        std::make_shared<quillory::test::FakeSingleShotTimer>();
    std::shared_ptr<WholeBookAnalysisRunTracker> tracker = std::make_shared<WholeBookAnalysisRunTracker>(exitTimers);
    std::shared_ptr<story::StoryWorkspaceRepository> workspaceRepository;
    std::vector<QCoro::Task<void>> flows;
};

}  // namespace quillory::ai::test
