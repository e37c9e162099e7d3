/*
 * Runs one node's summary as a single coroutine, from checking the settings to returning the new
 * text. Each stage either passes on or ends the flow with nothing: the settings gate, the
 * preflight report and the author's decision, the run, then the dialog that fits its outcome. The
 * preflight service and the runner share one run repository and one hierarchy reader, and the
 * report the author accepted is what the runner receives. Dialogs are opened only while the
 * context widget still exists, which is tested again after the awaits that lead to them.
 */
#include "features/ai/presentation/rhythm_node_summary_flow.h"

#include "core/app_error.h"
#include "core/secure_endpoint.h"
#include "core/text.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/rhythm_node_analysis_preflight_service.h"
#include "features/ai/application/rhythm_node_analysis_runner.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"
#include "features/story/data/story_repository.h"

#include <QPointer>
#include <QUrl>

namespace quillory::ai {

// The repository is taken by reference and the clock by raw pointer, so both must outlive the
// whole coroutine, dialogs included. The other class-type arguments are taken by value and live in
// the coroutine frame across suspensions.
QCoro::Task<std::optional<QString>> showRhythmNodeSummaryFlow(AiAccessTokenReader tokenReader, QWidget* context,
                                                              story::RhythmTreeOutlineNode node,
                                                              AiBillingListener onBilling,
                                                              story::StoryRepository& repository, QString workId,
                                                              RhythmNodeSummaryFlowServices services) {
    // The widget can be destroyed while the coroutine is suspended; QPointer then turns null,
    // where the raw context pointer would dangle.
    const QPointer<QWidget> screen(context);
    const auto message = [&services](const QString& text) {
        if (services.showMessage) services.showMessage(text);
    };
    AiFlowGateReading settings;
    // C++ forbids co_await inside a catch handler, so failures are stored here and in the later
    // stages, then handled after the try block.
    std::exception_ptr unreadable;
    try {
        settings = co_await readAiFlowGate(services.db, tokenReader);
    } catch (...) {
        unreadable = std::current_exception();
    }
    if (unreadable) {
        message(rhythmSummaryText(u"加载 AI 配置失败"_qs, u"Failed to load AI settings"_qs) + u"："_qs +
                describeAnalysisError(unreadable));
        co_return std::nullopt;
    }
    if (!settings.aiEnabled) {
        message(rhythmSummaryText(u"AI 功能已关闭，请先在设置中开启"_qs, u"AI is disabled. Enable it in settings first."_qs));
        co_return std::nullopt;
    }
    if (text::isBlank(settings.backendUrl)) {
        message(rhythmSummaryText(u"尚未配置 AI 后端地址"_qs, u"AI backend URL is not configured"_qs));
        co_return std::nullopt;
    }
    // Checked last, so sign-in opens only when AI is enabled and a backend address is set. The
    // flow does not resume after signing in; it has to be started again.
    if (!settings.token) {
        if (services.openSignIn) services.openSignIn();
        co_return std::nullopt;
    }

    // The clock defaults to null in the services struct but is dereferenced here and for the
    // runner, so the caller must set it.
    WholeBookAnalysisRepository runs(services.db, *services.clock);
    RhythmHierarchyReader reader(repository);
    RhythmNodeAnalysisPreflightService preflights(repository, runs, reader);
    RhythmNodeAnalysisPreflight report = co_await preflights.build(node.id(), workId);
    if (screen.isNull()) co_return std::nullopt;
    const std::optional<RhythmNodeSummaryDecision> decision =
        co_await showRhythmNodeSummaryPreflightSheet(screen.data(), report);
    if (!decision || screen.isNull()) co_return std::nullopt;
    // The first report was built without permission to overwrite manual text, so it is rebuilt
    // with that permission before the test below decides on it.
    if (decision->allowManualOverwrite) {
        report = co_await preflights.build(node.id(), workId, true);
        if (screen.isNull()) co_return std::nullopt;
    }
    // A node that cannot run directly still passes when both halves agree: with canRunDirectly
    // false and canCompleteDescendants true, ticking completeDescendants starts the run, and
    // leaving it unticked leads to the blocked dialog.
    if (!report.canRunDirectly && !(decision->completeDescendants && report.canCompleteDescendants)) {
        co_await showRhythmNodeSummaryBlockedDialog(screen.data(), report);
        co_return std::nullopt;
    }

    std::optional<RhythmNodeAnalysisOutcome> outcome;
    std::exception_ptr failure;
    {
        // Both are declared outside the try so that they outlive the runner, which uses them by
        // reference and raw pointer, and so that the cleanup below is reached after success and
        // failure alike.
        std::unique_ptr<BackendAiService> ai;
        std::unique_ptr<RhythmNodeSummaryProgressDialog> progress;
        try {
            // The client refuses a base that is not secure at its first call;
            // refused here, the run neither starts nor records anything.
            if (!isSecureEndpoint(QUrl(text::trimmed(settings.backendUrl)))) {
                // Thrown before either pointer is filled, so the cleanup skips both and the error
                // dialog is the next thing shown.
                throw AiGatewayException(QStringLiteral("ai_request_failed"));
            }
            ai = std::make_unique<BackendAiService>(text::trimmed(settings.backendUrl), tokenReader, onBilling,
                                                    services.network, services.timers);
            progress = std::make_unique<RhythmNodeSummaryProgressDialog>(screen.data());
            RhythmNodeSummaryProgressDialog* dialog = progress.get();
            RhythmNodeAnalysisRunner runner(repository, runs, *ai, reader, *services.clock, services.timers);
            // The runner gets callbacks instead of the dialog itself: one reads the cancel flag,
            // the other feeds progress steps to the view.
            std::function<bool()> isCancelled = [dialog] { return dialog->cancelled(); };
            std::function<void(const RhythmNodeAnalysisProgress&)> onProgress =
                [dialog](const RhythmNodeAnalysisProgress& step) { dialog->show(step); };
            outcome = co_await runner.run(decision->allowManualOverwrite, decision->completeDescendants,
                                          std::move(isCancelled), std::move(onProgress), report);
        } catch (...) {
            failure = std::current_exception();
        }
        // Awaiting the close keeps the next dialog from opening over this one. The client is
        // disposed only afterwards, once the runner is gone.
        if (progress) co_await progress->close();
        progress.reset();
        if (ai) ai->dispose();
    }
    if (screen.isNull()) co_return std::nullopt;
    if (failure) {
        co_await showRhythmNodeSummaryErrorDialog(screen.data(), describeAnalysisError(failure));
        co_return std::nullopt;
    }
    // Without a failure, run has returned and outcome holds a value. Cancellation is tested before
    // the written count, so a cancelled run ends here whatever it had written.
    if (outcome->cancelled) {
        message(rhythmSummaryText(u"已取消总结"_qs, u"Summary cancelled"_qs));
        co_return std::nullopt;
    }
    if (outcome->written == 0) {
        co_await showRhythmNodeSummaryNoWritesDialog(screen.data(), *outcome);
        co_return std::nullopt;
    }
    // The undo function's presence becomes canUndo, so a true answer means there is a function to
    // call.
    const bool undo = co_await showRhythmNodeSummaryResultDialog(screen.data(), *outcome, bool(services.undoRun));
    if (undo) {
        std::exception_ptr undoFailure;
        try {
            co_await services.undoRun(outcome->runId);
        } catch (...) {
            undoFailure = std::current_exception();
        }
        if (undoFailure) {
            message(rhythmSummaryText(u"撤销失败"_qs, u"Undo failed"_qs) + u"："_qs + describeAnalysisError(undoFailure));
        } else {
            message(rhythmSummaryText(u"已撤销本次总结"_qs, u"This summary was undone"_qs));
        }
        co_return std::nullopt;
    }
    // Having written something does not mean the target was written: with two children written and
    // targetWritten false, the author gets the message below and the caller gets nothing.
    if (outcome->targetWritten) co_return outcome->targetSummary;
    message(rhythmSummaryText(u"目标节点未写入概要，本次只补写了部分下级"_qs,
                              u"Target summary was not updated; only some children were written"_qs));
    co_return std::nullopt;
}

}  // namespace quillory::ai
