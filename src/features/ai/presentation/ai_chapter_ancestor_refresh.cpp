/*
 * Runs the follow-up to an applied chapter analysis as a chain of coroutines. runOnce admits one
 * refresh at a time for a chapter, and refreshChapterAncestors then consolidates, reads the
 * backend address and runs the summaries, in that order. The coroutines are static and hold State
 * by shared pointer, so they can outlive the object that started them. Notices go through
 * State::show, which keeps a single one up. A closed panel stops a refresh that has not reached
 * the summaries, but later than that it only silences the messages.
 */
#include "features/ai/presentation/ai_chapter_ancestor_refresh.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/story/data/story_repository.h"
#include "l10n/localized_text.h"
#include "shell/app_toast_service.h"

#include <QDebug>
#include <QSet>

#include <exception>

namespace quillory::ai {
namespace {

QString refreshText(const char* key, const l10n::TextArgs& args = {}) {
    return l10n::textOf(QString::fromLatin1(key), args);
}

// The store is a local of the coroutine, so it lives in its frame until the load has finished.
QCoro::Task<QString> refreshBackendUrl(std::shared_ptr<database::AppDatabase> db) {
    const AiPromptConfigStore store(std::move(db));
    QCoro::Task<QString> reading = store.loadBackendUrl();
    QString url = co_await reading;
    co_return url;
}

}  // namespace

struct AiChapterAncestorRefresh::State {
    AiChapterAncestorRefreshServices services;
    // Ids of the chapters with a refresh under way; runOnce alone adds and removes them.
    QSet<QString> running;
    // The refresh's own last notice; a new one replaces it.
    app::ToastHandle shown;

    // Without a callback the panel counts as open.
    bool panelOpen() const { return !services.panelOpen || services.panelOpen(); }
    // Dismisses the previous notice even when there is no toast service to show the next. A
    // failure takes precedence over a duration. The returned handle lets the caller end this
    // notice later; it is a default one when nothing was shown.
    app::ToastHandle show(const QString& text, bool failure, std::optional<std::chrono::milliseconds> duration = {}) {
        shown.dismiss();
        if (!services.toasts) return {};
        if (failure) {
            shown = services.toasts->showError(text);
        } else if (duration) {
            shown = services.toasts->showInfoFor(text, *duration);
        } else {
            shown = services.toasts->showInfo(text);
        }
        return shown;
    }
};

AiChapterAncestorRefresh::AiChapterAncestorRefresh(AiChapterAncestorRefreshServices services)
    : state_(std::make_shared<State>()) {
    state_->services = std::move(services);
}

AiChapterAncestorRefreshServices AiChapterAncestorRefresh::productServices(
    std::shared_ptr<story::StoryRepository> repository, AiAccessTokenReader readAccessToken,
    AiBillingListener billingListener, std::shared_ptr<const app::AppToastService> toasts,
    std::function<bool()> panelOpen) {
    AiChapterAncestorRefreshServices services;
    services.consolidation = [repository] { return aiRhythmAncestorConsolidation(repository); };
    // The database is fetched here and not when the callback runs, so the repository must not be
    // null when productServices is called.
    services.loadBackendUrl = [db = repository->sharedDatabase()] { return refreshBackendUrl(db); };
    services.summaries = [repository, readAccessToken = std::move(readAccessToken),
                          billingListener = std::move(billingListener)](const QString& backendUrl) {
        return aiLadderAncestorSummaryRun(repository, backendUrl, readAccessToken, billingListener);
    };
    services.toasts = std::move(toasts);
    services.panelOpen = std::move(panelOpen);
    return services;
}

// Not a coroutine itself: it copies the state pointer into runOnce, so the returned task does not
// depend on this object.
QCoro::Task<void> AiChapterAncestorRefresh::onChapterAnalysisApplied(QString workId, QString chapterId) const {
    return runOnce(state_, std::move(workId), std::move(chapterId));
}

AiChapterAnalysisAppliedHook AiChapterAncestorRefresh::hook() const {
    return [state = state_](QString workId, QString chapterId) {
        return runOnce(state, std::move(workId), std::move(chapterId));
    };
}

bool AiChapterAncestorRefresh::isRunning(const QString& chapterId) const { return state_->running.contains(chapterId); }

// Counts below 1 leave their text out: 2 and 0 give only the merged text, 0 and 3 only the pending
// one, 0 and 0 an empty string.
QString AiChapterAncestorRefresh::consolidationHint(int merged, int pending) {
    QString hint;
    if (merged >= 1) hint = refreshText("i18nAiPanelMerged", {{QStringLiteral("count"), QString::number(merged)}});
    if (pending >= 1) hint += refreshText("i18nAiPanelMergePending", {{QStringLiteral("count"), QString::number(pending)}});
    return hint;
}

QString AiChapterAncestorRefresh::outcomeMessage(const SummaryLadderOutcome& outcome, const QString& hint) {
    if (outcome.nodesFailed > 0 || outcome.nodesBlocked > 0) return refreshText("i18nAiPanelPartialFailed");
    if (outcome.outlineMissing) return refreshText("i18nAiPanelNoOutline");
    // Counts written summaries of all three levels together: 3 beats, 1 stage and 1 for the book
    // are reported as 5.
    const int written = outcome.beatSummariesWritten + outcome.stageSummariesWritten + outcome.bookSummaryWritten;
    if (written == 0) return refreshText("i18nAiPanelNoUpdate", {{QStringLiteral("hint"), hint}});
    return refreshText("i18nAiPanelUpdated", {{QStringLiteral("count"), QString::number(written)}, {QStringLiteral("hint"), hint}});
}

QCoro::Task<void> AiChapterAncestorRefresh::runOnce(std::shared_ptr<State> state, QString workId, QString chapterId) {
    // Returns with no error and no notice. No co_await lies between this test and the insert, so
    // two calls on one thread cannot both get through.
    if (state->running.contains(chapterId)) co_return;
    state->running.insert(chapterId);
    // Holds the exception until the id has been removed. If it left directly, the chapter would
    // stay marked as running and later refreshes of it would be skipped.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> refreshing = refreshChapterAncestors(state, workId, chapterId);
        co_await refreshing;
    } catch (...) {
        failure = std::current_exception();
    }
    state->running.remove(chapterId);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<QString> AiChapterAncestorRefresh::consolidate(std::shared_ptr<State> state, QString workId) {
    try {
        const std::unique_ptr<AiAncestorConsolidation> consolidation = state->services.consolidation();
        QCoro::Task<RhythmConsolidationResult> merging = consolidation->proposeBeatMerges(workId);
        const RhythmConsolidationResult merges = co_await merging;
        RhythmConsolidationResult splits;
        // A merge left for review may change the stage; the split waits for the author's choice.
        if (merges.proposed == 0) {
            QCoro::Task<RhythmConsolidationResult> splitting = consolidation->proposeStageSplit(workId);
            splits = co_await splitting;
        }
        // Adds both steps: 2 merges applied, then 1 split applied and 1 left pending, give a hint
        // for 3 and 1.
        co_return consolidationHint(merges.autoApplied + splits.autoApplied, merges.proposed + splits.proposed);
    } catch (...) {
        // Consolidation only adds to the hint; the summaries still run.
        qWarning().noquote() << "[AiPanel] rhythm consolidation failed:" << failureText(std::current_exception());
    }
    // Reached only after a failure. Callers put the hint into their messages, where an empty one
    // adds nothing.
    co_return QString();
}

QCoro::Task<void> AiChapterAncestorRefresh::refreshChapterAncestors(std::shared_ptr<State> state, QString workId,
                                                                    QString chapterId) {
    QCoro::Task<QString> consolidating = consolidate(state, workId);
    const QString hint = co_await consolidating;
    QCoro::Task<QString> reading = state->services.loadBackendUrl();
    const QString backendUrl = co_await reading;
    // The panel may have closed during the awaits above. Nothing has been summarised yet, so the
    // refresh ends here without starting the run.
    if (!state->panelOpen()) co_return;
    // An address of blanks counts as none. The hint is still shown, since the consolidation has
    // already taken place.
    if (text::trimmed(backendUrl).isEmpty()) {
        state->show(refreshText("i18nAiPanelNoBackend", {{QStringLiteral("hint"), hint}}), false);
        co_return;
    }
    const app::ToastHandle progress = state->show(refreshText("i18nAiPanelSummarizing"), false, kProgressDuration);
    std::optional<SummaryLadderOutcome> outcome;
    std::exception_ptr failure;
    {
        // The exception is stored rather than let through so that dispose runs on success and on
        // failure alike, before the block's end destroys the run.
        const std::unique_ptr<AiAncestorSummaryRun> summaries = state->services.summaries(backendUrl);
        try {
            QCoro::Task<SummaryLadderOutcome> running = summaries->runForChangedChapter(chapterId, workId);
            outcome = co_await running;
        } catch (...) {
            failure = std::current_exception();
        }
        summaries->dispose();
    }
    // A finished refresh never reads as running, also when the panel closed meanwhile.
    progress.dismiss();
    // The message comes before the rethrow, which ends this coroutine; runOnce then clears the
    // chapter's mark and passes the exception on.
    if (failure) {
        if (state->panelOpen()) state->show(refreshText("i18nAiPanelRetryFailed"), true);
        std::rethrow_exception(failure);
    }
    // The outcome is set here, because a run that threw has already left through the branch above.
    if (state->panelOpen()) state->show(outcomeMessage(*outcome, hint), false);
}

}  // namespace quillory::ai
