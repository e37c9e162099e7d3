/*
 * Drives the analysis of a work as repeated passes: each claims the work, reads the gate, offers
 * an unfinished run or a preflight, runs behind a progress sheet and lets the answer on the result
 * sheet choose whether another pass follows. What the steps share travels in one WbfCall, lent by
 * reference down a chain of awaited coroutines. Claim, gateway client, runner and sheet belong to
 * nested frames, so they are released in order before the next pass. The screen is tested again
 * after waits, because the user may have left meanwhile.
 */
#include "features/ai/presentation/whole_book_analysis_flow.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/text.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/application/whole_book_analysis_preflight_service.h"
#include "features/ai/application/whole_book_analysis_run_tracker.h"
#include "features/ai/application/whole_book_analysis_runner.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/presentation/ai_billing_feedback.h"
#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/ai/presentation/whole_book_analysis_sheets.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::ai {

namespace {

// Stored together with the cancelled status when an unfinished run is given up.
const QString kDiscardedRunError = QStringLiteral("用户放弃续跑并重新预检");

// What follows a pass: the end, a retry of the failed chapters from the
// first step, or the paused run resumed at once.
enum class WbfNext { stop, retry, resume };

// The sheets answer with a string. A sheet closed without an answer, or with a value other than
// the two known words, ends the flow.
WbfNext wbfNextOf(const std::optional<QVariant>& answer) {
    if (!answer) return WbfNext::stop;
    const QString chosen = answer->toString();
    if (chosen == u"retry"_qs) return WbfNext::retry;
    if (chosen == u"resume"_qs) return WbfNext::resume;
    return WbfNext::stop;
}

// One pass of the flow: what every step reads.
struct WbfCall {
    QPointer<QWidget> screen;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    QString workId;
    AiAccessTokenReader tokenReader;
    // Refers to the services in the outermost coroutine's frame, so a WbfCall must not outlive the
    // flow that made it.
    const WholeBookAnalysisFlowServices& services;
    // Read once per pass, so the messages and sheets of one pass share a language.
    WholeBookStrings strings;
    // The author chose to continue a paused run: it resumes without asking again.
    bool resumeAtOnce = false;

    bool shown() const { return !screen.isNull(); }
    // A snack bar while the calling screen is still there.
    void tell(const QString& text) const {
        if (shown() && services.toasts) services.toasts->showInfo(text);
    }
    void tellFailure(const QString& text) const {
        tell(strings.pick("全书分析失败", "Book analysis failed") + u"："_qs + text);
    }
    // Falls back to the system clock when none is supplied. The result is a reference that the
    // repository and the runner receive, so a supplied clock has to outlive them.
    const Clock& clock() const { return services.clock != nullptr ? *services.clock : SystemClock::instance(); }
};

using WbfRun = std::function<QCoro::Task<WholeBookAnalysisRunResult>(WholeBookAnalysisRunner::ProgressListener)>;

// The gateway client of one call: each settlement goes to the shared billing
// state, and its notice shows while the calling screen does.
std::unique_ptr<BackendAiService> buildAiService(const AiAccessTokenReader& tokenReader, const QString& baseUrl,
                                                 const WbfCall& call) {
    // The listener copies the screen pointer and the toast service instead of capturing call, so
    // it does not depend on how long call lives.
    const QPointer<QWidget> screen = call.screen;
    const std::shared_ptr<const app::AppToastService> toasts = call.services.toasts;
    AiBillingListener onBilling = [screen, toasts](const AiBillingResult& billing) {
        // Settling stands outside the screen check: a charge still counts after the page has
        // closed, and just its notice is skipped.
        aiBillingSettlementProvider().settle(billing);
        if (!screen.isNull() && toasts) showAiBillingSettlementFeedback(*toasts, billing);
    };
    return std::make_unique<BackendAiService>(baseUrl, tokenReader, std::move(onBilling), call.services.network,
                                              call.services.gatewayTimers);
}

// The open progress sheet; the flow closes it.
class WbfProgressSheet {
public:
    WbfProgressSheet(const WbfCall& call, WholeBookProgressHolder& holder, WholeBookAnalysisRunner& runner)
        : screen_(call.screen) {
        // The content callback writes through pointers to this object's own members, so the object
        // must stay where it was constructed. As a local of runWithProgress it is not moved.
        app::AppPanel** panel = &panel_;
        QPointer<QWidget>* view = &view_;
        // The view keeps using the holder and the runner while it is open, so both must outlive
        // the sheet. runWithProgress declares the holder before the sheet and receives the runner
        // from its caller.
        WholeBookProgressHolder* held = &holder;
        WholeBookAnalysisRunner* running = &runner;
        const WholeBookStrings strings = call.strings;
        std::function<QWidget*(app::AppPanel&)> content = [panel, view, held, running,
                                                           strings](app::AppPanel& opened) -> QWidget* {
            *panel = &opened;
            // The buttons talk to the runner and do not close the sheet; it closes once the run
            // has returned.
            auto* shown = new WholeBookProgressView(
                *held, strings, [running] { running->pause(); }, [running] { running->cancel(); });
            *view = shown;
            return shown;
        };
        // The task is stored, not awaited, so the run can proceed while the sheet is open; close
        // waits for it later.
        shown_.emplace(showWholeBookSheet(call.screen.data(), WholeBookSheet::progress, strings, std::move(content)));
    }

    // Its own panel while the sheet is still there; gone with the screen otherwise.
    QCoro::Task<void> close() {
        // panel_ is a raw pointer that cannot tell whether its panel still exists. The guarded
        // view inside the panel stands in for that: once the view is gone, the panel is left
        // untouched.
        if (panel_ != nullptr && !view_.isNull()) panel_->close();
        panel_ = nullptr;
        if (shown_) {
            // Moved out and reset before the wait, so a second close finds nothing left to await.
            QCoro::Task<std::optional<QVariant>> closing = std::move(*shown_);
            shown_.reset();
            co_await closing;
        }
    }

private:
    QPointer<QWidget> screen_;
    app::AppPanel* panel_ = nullptr;
    QPointer<QWidget> view_;
    std::optional<QCoro::Task<std::optional<QVariant>>> shown_;
};

// The run behind the progress sheet, then its result sheet, whose answer
// says what follows.
QCoro::Task<WbfNext> runWithProgress(WbfRun run, BookAnalysisAutoAdopter& adopter, const WbfCall& call,
                                  WholeBookAnalysisRunner& runner, WholeBookRunClaim* claim) {
    // Gives the sheet something to show before the runner's first report.
    WholeBookAnalysisProgress first;
    first.message = call.strings.pick("准备开始分析", "Preparing analysis");
    WholeBookProgressHolder holder(first);
    WbfProgressSheet sheet(call, holder, runner);
    holder.setLive(true);
    // The claim knows the runner from here until detach below, which a failed run reaches too
    // because its exception is caught first. Without a tracker the claim is null.
    if (claim != nullptr) claim->attach(runner);
    std::optional<WholeBookAnalysisRunResult> result;
    std::exception_ptr failure;
    try {
        WholeBookProgressHolder* reports = &holder;
        QCoro::Task<WholeBookAnalysisRunResult> running =
            run([reports](const WholeBookAnalysisProgress& progress) { reports->report(progress); });
        result = co_await running;
    } catch (...) {
        // Kept for later because the sheet has to be closed with co_await, which C++ does not
        // allow inside a handler.
        failure = std::current_exception();
    }
    // Reports after the end are dropped; the application may end now.
    holder.setLive(false);
    if (claim != nullptr) claim->detach();
    QCoro::Task<void> closing = sheet.close();
    co_await closing;
    // With the screen gone the outcome is not shown, though the run itself has already ended.
    if (!call.shown()) co_return WbfNext::stop;
    // A failure of the run is told here and turned into stop, so the callers do not report it
    // again.
    if (failure) {
        const QString code = describeAnalysisError(failure);
        call.tellFailure(aiDisplayErrorMessage(code, code));
        co_return WbfNext::stop;
    }
    // With no failure, result is known to hold a value.
    const QString runId = result->runId;
    BookAnalysisAutoAdopter* undoing = &adopter;
    // The adopter is captured by pointer and belongs to startRun, which stays suspended while the
    // result sheet is open. The sheet must keep this callback alive during a rollback, since the
    // coroutine reads its captures from it.
    WholeBookResultView::Rollback rollback = [undoing, runId]() -> QCoro::Task<void> {
        QCoro::Task<RollbackReport> rolling = undoing->rollbackRun(runId);
        co_await rolling;
    };
    const WholeBookStrings strings = call.strings;
    const WholeBookAnalysisRunResult shownResult = *result;
    std::function<QWidget*(app::AppPanel&)> content = [shownResult, strings, rollback](app::AppPanel& panel) -> QWidget* {
        return new WholeBookResultView(shownResult, strings, rollback, panel);
    };
    QCoro::Task<std::optional<QVariant>> showing =
        showWholeBookSheet(call.screen.data(), WholeBookSheet::result, strings, std::move(content));
    const std::optional<QVariant> answer = co_await showing;
    // An answer that arrives after the screen has gone is ignored, so no further pass starts.
    co_return call.shown() ? wbfNextOf(answer) : WbfNext::stop;
}

// The gateway client, the runner and the adopter for one run, then the run.
QCoro::Task<WbfNext> startRun(const WbfCall& call, const QString& baseUrl, WholeBookRunClaim* claim,
                           std::function<QCoro::Task<WholeBookAnalysisRunResult>(
                               WholeBookAnalysisRunner&, WholeBookAnalysisRunner::ProgressListener)>
                               perform) {
    story::StoryRepository& stories = *call.workspace->storyRepository();
    WholeBookAnalysisRepository runs(call.workspace->database(), call.clock());
    AiPromptConfigStore settings(call.workspace->database());
    // Created outside the try block so that it can be disposed after success and failure alike.
    std::unique_ptr<BackendAiService> ai = buildAiService(call.tokenReader, baseUrl, call);
    WbfNext next = WbfNext::stop;
    std::exception_ptr failure;
    try {
        // The runner holds a reference to the client. Its scope is the try block, so it is
        // destroyed before dispose is called below.
        WholeBookAnalysisRunner runner(stories, runs, settings, *ai, call.clock(), call.services.retryTimers);
        BookAnalysisAutoAdopter adopter(stories, runs);
        WholeBookAnalysisRunner* held = &runner;
        // Binds the runner, so runWithProgress needs to pass just a listener and serves a fresh
        // run and a resumed one alike.
        WbfRun run = [held, perform](WholeBookAnalysisRunner::ProgressListener onProgress) {
            return perform(*held, std::move(onProgress));
        };
        QCoro::Task<WbfNext> running = runWithProgress(std::move(run), adopter, call, runner, claim);
        next = co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    ai->dispose();
    // Rethrown after the client is disposed, and told to the user by wbfPass.
    if (failure) std::rethrow_exception(failure);
    co_return next;
}

// Steps 7 to 13 once the gate has passed.
QCoro::Task<WbfNext> offerAndRun(const WbfCall& call, const QString& baseUrl, WholeBookRunClaim* claim) {
    story::StoryRepository& stories = *call.workspace->storyRepository();
    WholeBookAnalysisRepository runs(call.workspace->database(), call.clock());
    WholeBookAnalysisPreflightService preflights(stories, runs);
    QCoro::Task<std::optional<database::AiAnalysisRun>> looking = runs.latestResumableRun(call.workId);
    const std::optional<database::AiAnalysisRun> unfinished = co_await looking;
    if (unfinished && call.shown()) {
        std::optional<QVariant> answer;
        // Resume was already chosen on the result sheet of the previous pass, so the same branch
        // is taken without asking twice.
        if (call.resumeAtOnce) {
            answer = QVariant(u"resume"_qs);
        } else {
            const WholeBookStrings strings = call.strings;
            std::function<QWidget*(app::AppPanel&)> content = [strings](app::AppPanel& panel) -> QWidget* {
                return new WholeBookUnfinishedRunView(strings, panel);
            };
            QCoro::Task<std::optional<QVariant>> asking =
                showWholeBookSheet(call.screen.data(), WholeBookSheet::unfinishedRun, strings, std::move(content));
            answer = co_await asking;
        }
        if (answer && answer->toString() == u"resume"_qs) {
            // A resumed run gets a newly built preflight together with its old record, so it works
            // from the chapters as they are now.
            QCoro::Task<WholeBookAnalysisPreflight> building = preflights.build(call.workId);
            WholeBookAnalysisPreflight preflight = co_await building;
            if (!call.shown()) co_return WbfNext::stop;
            const database::AiAnalysisRun record = *unfinished;
            QCoro::Task<WbfNext> resuming = startRun(
                call, baseUrl, claim,
                [preflight, record](WholeBookAnalysisRunner& runner, WholeBookAnalysisRunner::ProgressListener onProgress) {
                    return runner.execute(std::move(onProgress), preflight, record);
                });
            co_return co_await resuming;
        }
        // A sheet gone with its screen (the application ending) is no answer: the run stays to be offered again.
        if (!call.shown()) co_return WbfNext::stop;
        // Discarded, or closed without an answer.
        QCoro::Task<void> discarding =
            runs.markStatus(unfinished->id, WholeBookAnalysisRunStatus::cancelled, kDiscardedRunError);
        // Awaited so that the status change is finished before the new preflight is built.
        co_await discarding;
    }
    if (!call.shown()) co_return WbfNext::stop;
    QCoro::Task<WholeBookAnalysisPreflight> building = preflights.build(call.workId);
    const WholeBookAnalysisPreflight preflight = co_await building;
    if (!call.shown()) co_return WbfNext::stop;
    // A work without chapters ends here, before a sheet opens.
    if (preflight.totalChapters == 0) {
        call.tell(call.strings.pick("暂无章节数据", "No chapter data yet"));
        co_return WbfNext::stop;
    }
    const bool chinese = call.strings.chinese;
    std::function<QWidget*(app::AppPanel&)> content = [preflight, chinese](app::AppPanel& panel) -> QWidget* {
        return new WholeBookAnalysisPreflightSheet(preflight, chinese, WholeBookAnalysisOptions::standard(), panel);
    };
    QCoro::Task<std::optional<QVariant>> previewing =
        showWholeBookSheet(call.screen.data(), WholeBookSheet::preflight, call.strings, std::move(content));
    const std::optional<QVariant> answer = co_await previewing;
    if (!answer || !answer->toBool() || !call.shown()) co_return WbfNext::stop;
    // Differs from the empty work above: with 12 chapters that are all current, the preflight
    // sheet still opens, and accepting it leads to this message without creating a client.
    if (preflight.toAnalyzeChapterIds.isEmpty()) {
        call.tell(call.strings.pick("所有章节都已是最新，无需分析。", "All chapters are up to date."));
        co_return WbfNext::stop;
    }
    QCoro::Task<WbfNext> running = startRun(
        call, baseUrl, claim,
        [preflight](WholeBookAnalysisRunner& runner, WholeBookAnalysisRunner::ProgressListener onProgress) {
            // A fresh run passes no earlier record, unlike execute in the resume branch.
            return runner.run(std::move(onProgress), preflight);
        });
    co_return co_await running;
}

// One pass from step 1.
QCoro::Task<WbfNext> wbfPass(QPointer<QWidget> screen, std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                             QString workId, AiAccessTokenReader tokenReader,
                             const WholeBookAnalysisFlowServices& services, bool resumeAtOnce) {
    // A local lent by reference to the coroutines below; each is awaited before this frame ends,
    // so the reference holds.
    const WbfCall call{screen, workspace, workId, tokenReader, services, WholeBookStrings::current(), resumeAtOnce};
    // One live run per work: a second one would write the same record.
    std::optional<WholeBookRunClaim> claim =
        services.tracker ? services.tracker->claim(workId) : std::optional<WholeBookRunClaim>();
    // A missing claim means refusal just when a tracker exists. Without a tracker the pass goes on
    // unclaimed. A claim that was obtained is held by this frame and goes with it on every return.
    if (services.tracker && !claim) {
        call.tell(call.strings.pick("本作品的全书分析正在进行", "A book analysis of this work is already running"));
        co_return WbfNext::stop;
    }
    AiFlowGateReading gate;
    std::exception_ptr unreadable;
    try {
        QCoro::Task<AiFlowGateReading> reading = readAiFlowGate(workspace->database(), tokenReader);
        gate = co_await reading;
    } catch (...) {
        unreadable = std::current_exception();
    }
    if (unreadable) {
        call.tellFailure(describeException(unreadable).text);
        co_return WbfNext::stop;
    }
    if (!call.shown()) co_return WbfNext::stop;
    // The checks run in order: the switch, the address, then the sign-in, so a user with AI turned
    // off is not sent to sign in.
    if (!gate.aiEnabled) {
        call.tell(call.strings.pick("AI 功能已关闭", "AI is disabled"));
        co_return WbfNext::stop;
    }
    // Trimmed first, so an address made of spaces counts as missing.
    const QString baseUrl = text::trimmed(gate.backendUrl);
    if (baseUrl.isEmpty()) {
        call.tell(call.strings.pick("尚未配置 AI 后端地址", "AI backend URL is missing"));
        co_return WbfNext::stop;
    }
    // Opening the sign-in ends the flow; it does not continue by itself afterwards, and the user
    // has to start it again.
    if (!gate.token) {
        if (services.openSignIn) services.openSignIn();
        co_return WbfNext::stop;
    }
    std::exception_ptr failure;
    WbfNext next = WbfNext::stop;
    try {
        // The pointer leads into this frame's optional, which stays in place until offerAndRun has
        // finished.
        QCoro::Task<WbfNext> offering = offerAndRun(call, baseUrl, claim ? &*claim : nullptr);
        next = co_await offering;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached by errors from looking up runs, building a preflight or setting up a run. As the
    // assignment above did not happen, next is still stop and the loop ends.
    if (failure) call.tellFailure(describeException(failure).text);
    co_return next;
}

}  // namespace

QCoro::Task<void> showWholeBookAnalysisFlow(QWidget* context, std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                            QString workId, AiAccessTokenReader tokenReader,
                                            WholeBookAnalysisFlowServices services) {
    const QPointer<QWidget> screen(context);
    // A retry or a continuation starts again from the first step, once this
    // pass let go of its client and its claim on the work.
    WbfNext next = WbfNext::retry;
    // next starts as retry just to enter the loop. If the first result sheet answers resume, the
    // second retry and the third is closed, there are three passes, and the second alone resumes
    // without asking.
    while (next != WbfNext::stop && !screen.isNull()) {
        // services is passed by reference and lives in this frame, so it serves all passes.
        QCoro::Task<WbfNext> pass =
            wbfPass(screen, workspace, workId, tokenReader, services, next == WbfNext::resume);
        next = co_await pass;
    }
}

}  // namespace quillory::ai
