#include "app/modular/modules/library_graph_ai_gateway.h"

#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/summary_ai_relay.h"
#include "features/ai/presentation/ai_billing_feedback.h"
#include "features/ai/presentation/chapter_analysis_status_badge.h"
#include "features/story/data/summary_synchronisation.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {

namespace {

ai::AiBillingListener pageBilling(QPointer<QWidget> page, std::shared_ptr<AppToastService> toasts) {
    return [page, toasts](const ai::AiBillingResult& settled) {
        if (page.isNull()) return;
        ai::aiBillingSettlementProvider().settle(settled);
        if (toasts) ai::showAiBillingSettlementFeedback(*toasts, settled);
    };
}

// The client lives for the one request; its destruction disposes it on
// every path, and a failure goes on unchanged.
template <class Result>
QCoro::Task<Result> throughSummaryRelay(std::shared_ptr<database::AppDatabase> db,
                                        std::shared_ptr<AppToastService> toasts,
                                        ai::AiAccessTokenReader readToken, QPointer<QWidget> page,
                                        std::function<QCoro::Task<Result>(ai::SummaryAiRelay&)> request) {
    const ai::AiPromptConfigStore store(db);
    QCoro::Task<QString> reading = store.loadBackendUrl();
    const QString baseUrl = co_await reading;
    ai::BackendAiService service(baseUrl, std::move(readToken), pageBilling(page, toasts));
    ai::SummaryAiRelay relay(service);
    QCoro::Task<Result> running = request(relay);
    co_return co_await running;
}

}  // namespace

decltype(library::LibraryGraphPageAiServices::runSummarySync) libraryGraphSummarySync(
    std::shared_ptr<database::AppDatabase> db, std::shared_ptr<story::StoryRepository> repository,
    std::shared_ptr<AppToastService> toasts, ai::AiAccessTokenReader readToken) {
    return [db, repository, toasts, readToken](QWidget* context, QString sourceId, QString graphId,
                                               story::SummaryPropagationIntent intent,
                                               QString workId) -> QCoro::Task<story::SummaryBatchResult> {
        std::function<QCoro::Task<story::SummaryBatchResult>(ai::SummaryAiRelay&)> sync =
            [repository, sourceId, graphId, intent, workId](ai::SummaryAiRelay& relay) {
                return story::synchronizeSummariesViaRelay(*repository, sourceId, graphId, intent, relay,
                                                           workId);
            };
        QCoro::Task<story::SummaryBatchResult> running = throughSummaryRelay<story::SummaryBatchResult>(
            db, toasts, readToken, QPointer<QWidget>(context), std::move(sync));
        co_return co_await running;
    };
}

decltype(library::LibraryGraphPageAiServices::generateOutlines) libraryGraphOutlineGeneration(
    std::shared_ptr<database::AppDatabase> db, std::shared_ptr<AppToastService> toasts,
    ai::AiAccessTokenReader readToken) {
    return [db, toasts, readToken](QWidget* context, story::SummaryAiPrompt prompt) -> QCoro::Task<QString> {
        std::function<QCoro::Task<QString>(ai::SummaryAiRelay&)> generate =
            [prompt](ai::SummaryAiRelay& relay) { return relay.generate(prompt); };
        QCoro::Task<QString> running = throughSummaryRelay<QString>(
            db, toasts, readToken, QPointer<QWidget>(context), std::move(generate));
        co_return co_await running;
    };
}

library::PlannerStatusLook plannerStatusLook(const story::ChapterAnalysisStatusSnapshot& status) {
    const ai::ChapterAnalysisStatusStrings strings = ai::ChapterAnalysisStatusStrings::current();
    const ai::ChapterAnalysisBadgeStyle style =
        ai::chapterAnalysisBadgeStyle(status.state(), cards::cardTheme().scheme());
    return {strings.label(status.state()),
            strings.hint(status.state()),
            style.background,
            style.border,
            style.foreground,
            style.icon};
}

}  // namespace quillory::app
