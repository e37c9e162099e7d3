/*
 * Carries one whole-book analysis from its run record to its closing status. execute() rebuilds
 * the state from the record and its items, takes the chapters in list order, and finish() then
 * proposes arcs, runs the summary ladder and stores the status. The state is a Pass that lives in
 * execute() and goes to each step by reference. Pause and cancel only set flags, tested between
 * chapters and phases and offered to the chapter step. An ordinary chapter failure is recorded and
 * the run goes on, while a fatal one ends it as failed.
 */
#include "features/ai/application/whole_book_analysis_runner.h"

#include "features/ai/application/ai_suggestion_mapper.h"
#include "features/ai/application/arc_segmentation_proposal_service.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/application/book_region_navigation_service.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/whole_book_chapter_step.h"
#include "features/ai/application/whole_book_run_tally.h"
#include "features/ai/application/whole_book_summary_ladder_runner.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_builtin_text.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"
#include "features/ai/domain/whole_book_run_errors.h"
#include "features/story/data/story_repository.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/single_shot_timer.h"
#include "core/app_error.h"
#include "core/text.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace quillory::ai {
namespace {

Q_LOGGING_CATEGORY(lcWholeBookRun, "quillory.ai.whole_book_run")

// Shorter chapters hold too little for an analysis.
constexpr qint64 kMinimumAnalysedWords = 100;
// A shorter book is read whole by the arc proposal without a map.
constexpr std::size_t kNavigatedBookChapters = 20;

// Asked before the analysis for the progress text and after it for the snapshot row, so both agree
// on which chapters are early.
bool buildsEarlyGraph(qint64 sortOrder) { return sortOrder >= 1 && sortOrder <= 20; }

json::Json earlyGraphFeedback(qint64 sortOrder, const WholeBookChapterWriteResult& result) {
    json::Json after = json::Json::object();
    after["chapterNumber"] = sortOrder;
    after["charactersCreated"] = result.charactersCreated;
    after["charactersUpdated"] = result.charactersUpdated;
    after["relationshipsChanged"] = result.relationshipsChanged;
    after["worldFactsCreated"] = result.worldFactsCreated;
    after["worldFactsUpdated"] = result.worldFactsUpdated;
    after["needsReview"] = result.needsReview;
    return after;
}

}  // namespace

// The working state of one execute() call. The id sets filled from stored items hold only chapters
// after the checkpoint, since earlier ones are not visited again.
struct WholeBookAnalysisRunner::Pass {
    ProgressListener onProgress;
    QString runId;
    QString workId;
    QString qualityTier;
    std::vector<database::StoryChapter> chapters;
    // The preflight's choice; a chapter outside it is skipped, unless this run has already decided
    // on it.
    QSet<QString> toAnalyze;
    // Chapters past the checkpoint this run already decided on: a run cut
    // off between a chapter's adoption and its checkpoint counts it from
    // those decisions, never as skipped and never asking again.
    QSet<QString> decidedPastCheckpoint;
    // Chapters whose early graph snapshot is stored already, so that a continued run does not add
    // a second row.
    QSet<QString> feedbackRecorded;
    // Chapters that failed just before the run stopped: the checkpoint stays
    // before them, so the continuation takes them up again, and they no
    // longer count as failed unless they fail once more.
    QSet<QString> failedPastCheckpoint;
    // The checkpoint the pass started from: chapters up to this sort order are passed over, and -1
    // lies before the first one. It does not move during the pass; the advancing checkpoint goes
    // to the record through updateProgress().
    qint64 lastSortOrder = -1;
    // Start of this execute() call, so elapsedOf() covers only this stretch of a continued run.
    qint64 startMs = 0;
    WholeBookRunTally tally;
    // A chapter finds the summary of its predecessor under its own sort order minus one.
    // countAnalysed() replaces the entry after each analysis.
    QHash<qint64, QString> summaries;  // by sort order
    // Gathered in memory for the result of the run, in the order they occur.
    std::vector<WholeBookAnalysisFailure> failures;

    qint64 total() const { return qint64(chapters.size()); }
    void report(const WholeBookAnalysisProgress& progress) const {
        if (onProgress) onProgress(progress);
    }
};

// step_ is built from timers_, *mapper_ and *adopter_, so those members must be initialized before
// it. The order of declaration in the class decides that, not the order of this list.
WholeBookAnalysisRunner::WholeBookAnalysisRunner(story::StoryRepository& stories, WholeBookAnalysisRepository& runs,
                                                 AiPromptConfigStore& settings, BackendAiService& gateway,
                                                 const Clock& clock, std::shared_ptr<SingleShotTimer> timers,
                                                 std::chrono::milliseconds requestTimeLimit)
    : stories_(stories),
      runs_(runs),
      settings_(settings),
      gateway_(gateway),
      clock_(clock),
      timers_(timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>()),
      mapper_(std::make_unique<AiSuggestionMapper>(stories)),
      adopter_(std::make_unique<BookAnalysisAutoAdopter>(stories, runs)),
      step_(std::make_unique<WholeBookChapterStep>(stories, runs, settings, gateway, timers_, *mapper_, *adopter_,
                                                   requestTimeLimit)),
      ladder_(std::make_unique<WholeBookSummaryLadderRunner>(stories, runs, gateway, timers_)),
      arcs_(std::make_unique<ArcSegmentationProposalService>(stories)) {}

// Defined here because the types behind the unique_ptr members must be complete where they are
// destroyed.
WholeBookAnalysisRunner::~WholeBookAnalysisRunner() = default;

// Sets a flag and returns at once; the run stops at the next place that tests it. The result is
// true even if nothing is running.
bool WholeBookAnalysisRunner::pause() {
    pauseRequested_ = true;
    return true;
}

// Wins over a pause when both were requested, because finish() tests it first.
bool WholeBookAnalysisRunner::cancel() {
    cancelRequested_ = true;
    return true;
}

// The runner owns the new step and destroys the old one, so this must not be called while a run is
// awaiting the old step.
void WholeBookAnalysisRunner::useChapterStep(std::unique_ptr<WholeBookChapterAnalysis> step) {
    step_ = std::move(step);
}

// Clamped at 0, so a clock that steps back yields no negative time.
std::chrono::milliseconds WholeBookAnalysisRunner::elapsedOf(const Pass& pass) const {
    return std::chrono::milliseconds(std::max<qint64>(0, clock_.nowMs() - pass.startMs));
}

// The record is created before any chapter is read, so that execute() works from a record with a
// checkpoint whether the run is new or continued.
QCoro::Task<WholeBookAnalysisRunResult> WholeBookAnalysisRunner::run(ProgressListener onProgress,
                                                                     WholeBookAnalysisPreflight preflight) {
    const QString workId = preflight.workId;
    const database::AiAnalysisRun record = co_await runs_.createRun(preflight, workId);
    WholeBookAnalysisRunResult result = co_await execute(std::move(onProgress), std::move(preflight), record);
    co_return result;
}

QCoro::Task<WholeBookAnalysisRunResult> WholeBookAnalysisRunner::execute(ProgressListener onProgress,
                                                                         WholeBookAnalysisPreflight preflight,
                                                                         database::AiAnalysisRun record) {
    Pass pass;
    pass.onProgress = std::move(onProgress);
    pass.runId = record.id;
    pass.workId = preflight.workId;
    pass.chapters = co_await stories_.listChapters(pass.workId);
    // The returned work is not used; the call is here to fail if the work no longer exists.
    co_await stories_.getWorkOrThrow(pass.workId);
    pass.qualityTier = co_await settings_.loadQualityTier();
    pass.toAnalyze = QSet<QString>(preflight.toAnalyzeChapterIds.begin(), preflight.toAnalyzeChapterIds.end());
    // Starts from the record, so a continued run adds to its earlier counts instead of beginning
    // again.
    pass.tally = WholeBookRunTally::continuing(record);
    pass.startMs = clock_.nowMs();
    pass.lastSortOrder = record.lastChapterSortOrder;
    QHash<QString, qint64> sortOrders;
    for (const database::StoryChapter& chapter : pass.chapters) {
        pass.summaries.insert(chapter.sortOrder, chapter.summary);
        sortOrders.insert(chapter.id, chapter.sortOrder);
    }
    const std::vector<database::AiAnalysisRunItem> items = co_await runs_.listItems(pass.runId);
    for (const database::AiAnalysisRunItem& item : items) {
        const QString chapterId = item.chapterId.value_or(QString());
        // Items up to the checkpoint belong to chapters that are not visited again: with a
        // checkpoint of 4, only items from sort order 5 on are replayed. An item without a chapter
        // in the list gets -1 and is passed over too, which covers the rows that concern the whole
        // book.
        if (sortOrders.value(chapterId, -1) <= pass.lastSortOrder) continue;
        if (item.suggestionId) pass.decidedPastCheckpoint.insert(chapterId);
        if (item.kind == u"early_graph_feedback") pass.feedbackRecorded.insert(chapterId);
        if (item.kind == u"chapter_failure") pass.failedPastCheckpoint.insert(chapterId);
        // Model use recorded past the checkpoint goes back into the tally, so that the totals of a
        // continued run include the calls of the chapter that was cut off.
        if (item.kind == WholeBookChapterUsage::itemKind()) {
            pass.tally.addUsage(WholeBookChapterUsage::fromJson(WholeBookAnalysisRepository::decodeJson(item.afterJson)));
        }
    }
    co_await runs_.markStatus(pass.runId, WholeBookAnalysisRunStatus::running);

    // From here on a failure also marks the record failed. A coroutine cannot await inside a catch
    // handler, so the handler only keeps the exception and the status is written after it.
    std::exception_ptr failure;
    try {
        co_await analyzeChapters(pass);
        WholeBookAnalysisRunResult result = co_await finish(pass);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        const WholeBookAnalysisMetrics metrics = pass.tally.failedMetrics(elapsedOf(pass));
        const QString error = describeAnalysisError(failure);
        co_await runs_.markStatus(pass.runId, WholeBookAnalysisRunStatus::failed, error, metrics);
    } catch (...) {
        // The run's own failure is what the caller must see.
        qCWarning(lcWholeBookRun) << "could not mark the run failed:" << failureText(std::current_exception());
    }
    std::rethrow_exception(failure);
}

// The flags are tested before each chapter, so this loop does not break off a chapter in progress;
// the chapter step receives its own test for that.
QCoro::Task<void> WholeBookAnalysisRunner::analyzeChapters(Pass& pass) {
    for (qint64 position = 0; position < pass.total() && !stopRequested(); ++position) {
        co_await analyzeOne(pass, position);
    }
}

// Takes a chapter to one of four ends: already decided, skipped, analyzed or failed. Unless the
// failure is fatal, each of them stores the progress first and reports it afterwards, so the
// listener hears of no outcome that the record lacks.
QCoro::Task<void> WholeBookAnalysisRunner::analyzeOne(Pass& pass, qint64 position) {
    const database::StoryChapter chapter = pass.chapters[std::size_t(position)];
    const qint64 sortOrder = chapter.sortOrder;
    if (sortOrder <= pass.lastSortOrder) {
        co_return;
    }
    const qint64 total = pass.total();
    WholeBookRunTally& tally = pass.tally;
    // Holds locals by reference, and a copy of it goes into the request's retry callback. That
    // callback may be used only while this coroutine is alive, so the step must not keep it beyond
    // its own task.
    const auto chapterReport = [&](const QString& message) {
        return tally.progress(WholeBookAnalysisPhase::chapterAnalysis, position, total, elapsedOf(pass), chapter.title,
                              message);
    };

    // The count from the record still includes this chapter's earlier failure, so it is taken back
    // before the new attempt: 3 failed becomes 2, and 3 again only if the chapter fails once more.
    const bool failedBefore = pass.failedPastCheckpoint.remove(chapter.id);
    if (failedBefore) --tally.failedChapters;
    // If the adopter finds nothing adopted for this run, the chapter continues below like any
    // other.
    if (pass.decidedPastCheckpoint.contains(chapter.id)) {
        const std::optional<AutoAdoptOutcome> adopted = co_await adopter_->countAdoptedByRun(chapter, pass.runId);
        if (adopted) {
            co_await countAnalysed(pass, position, wholeBookAdoptionResult(*adopted, chapter.title));
            co_return;
        }
    }
    // The word count is tested again although the preflight did so, because execute() has loaded
    // the chapters anew and the text may have changed since.
    const bool selected = pass.toAnalyze.contains(chapter.id);
    if (!selected || chapter.wordCount < kMinimumAnalysedWords) {
        ++tally.skippedChapters;
        const WholeBookAnalysisProgress progress =
            chapterReport(selected ? aiBuiltinText("字数不足，跳过", "Too short; skipped")
                                   : aiBuiltinText("跳过已是最新的章节", "Up to date; skipped"));
        const WholeBookAnalysisMetrics metrics = tally.checkpointMetrics(elapsedOf(pass));
        // A skipped chapter moves the checkpoint onto itself, so a continuation does not count it
        // as skipped twice.
        co_await runs_.updateProgress(pass.runId, progress, tally.analyzedChapters, tally.failedChapters, sortOrder,
                                      std::nullopt, metrics);
        pass.report(progress);
        co_return;
    }

    // This only tells the listener that work begins. Nothing is stored, so a run cut off now still
    // has the chapter ahead of its checkpoint.
    pass.report(chapterReport(buildsEarlyGraph(sortOrder)
                                  ? aiBuiltinText("正在建立人物、关系与世界图谱（第 %1 章）",
                                                  "Building characters, relationships and the world (chapter %1)")
                                        .arg(position + 1)
                                  : aiBuiltinText("正在分析第 %1/%2 章", "Analyzing chapter %1 of %2")
                                        .arg(position + 1)
                                        .arg(total)));

    std::exception_ptr failure;
    try {
        // A missing predecessor gives an empty summary, as for the first chapter. If the
        // predecessor was analyzed in this pass, the map already holds its new summary, so the
        // chapters have to be taken in order.
        WholeBookChapterRequest request{
            .chapter = chapter,
            .position = int(position),
            .previousSummary = pass.summaries.value(sortOrder - 1),
            .qualityTier = pass.qualityTier,
            .runId = pass.runId,
            .workId = pass.workId,
            .reportRetry = [&pass, chapterReport](const QString& message) { pass.report(chapterReport(message)); },
            .stopRequested = [this] { return stopRequested(); }};
        const WholeBookChapterWriteResult result = co_await step_->analyzeWithRetry(std::move(request));
        co_await countAnalysed(pass, position, result);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    // A fatal error leaves before the chapter is counted or recorded as failed. execute() then
    // marks the whole run failed, and the checkpoint stays where the last stored progress put it.
    if (isWholeBookRunFatalError(failure)) {
        std::rethrow_exception(failure);
    }
    ++tally.failedChapters;
    const QString reason = describeAnalysisError(failure);
    pass.failures.push_back({chapter.title, reason, WholeBookAnalysisFailureKind::chapter});
    json::Json after = json::Json::object();
    after["error"] = json::toUtf8(reason);
    after["title"] = json::toUtf8(chapter.title);
    // One failure row a chapter, however often it fails.
    if (!failedBefore) {
        AnalysisRunItemDraft item{.runId = pass.runId,
                                  .chapterId = chapter.id,
                                  .kind = QStringLiteral("chapter_failure"),
                                  .action = QStringLiteral("skip"),
                                  .after = std::move(after)};
        co_await runs_.addItem(std::move(item));
    }
    const WholeBookAnalysisProgress progress =
        chapterReport(aiBuiltinText("本章失败（%1），已继续下一章；下次运行会重新分析本章",
                                    "This chapter failed (%1); the run went on, and the next run analyzes it again")
                          .arg(reason));
    const WholeBookAnalysisMetrics metrics = tally.checkpointMetrics(elapsedOf(pass));
    // The checkpoint is set just before the failed chapter: a failure at sort order 7 stores 6, so
    // a run that stops now takes up 7 again. If the chapter at 8 then succeeds, the checkpoint
    // becomes 8 and the failed one waits for the next analysis.
    co_await runs_.updateProgress(pass.runId, progress, tally.analyzedChapters, tally.failedChapters, sortOrder - 1,
                                  std::nullopt, metrics);
    pass.report(progress);
}

// Serves both a chapter just analyzed and one whose decisions a cut-off run had already stored, so
// the two move the counts and the checkpoint alike. It adds to the totals and must run once per
// chapter.
QCoro::Task<void> WholeBookAnalysisRunner::countAnalysed(Pass& pass, qint64 position,
                                                        WholeBookChapterWriteResult result) {
    const database::StoryChapter chapter = pass.chapters[std::size_t(position)];
    const qint64 sortOrder = chapter.sortOrder;
    WholeBookRunTally& tally = pass.tally;
    // The snapshot is a by-product: if it cannot be stored, that is only logged, so an analyzed
    // chapter does not turn into a failed one.
    if (buildsEarlyGraph(sortOrder) && !pass.feedbackRecorded.contains(chapter.id)) {
        try {
            AnalysisRunItemDraft snapshot{.runId = pass.runId,
                                          .chapterId = chapter.id,
                                          .kind = QStringLiteral("early_graph_feedback"),
                                          .action = QStringLiteral("snapshot"),
                                          .after = earlyGraphFeedback(sortOrder, result)};
            co_await runs_.addItem(std::move(snapshot));
        } catch (...) {
            qCWarning(lcWholeBookRun) << "early graph feedback not recorded:" << failureText(std::current_exception());
        }
    }
    // These numbers count from 1, so sort order 4 enters as 5. finish() hands the set to the
    // summary ladder.
    tally.analyzedNumbers.insert(int(sortOrder + 1));
    ++tally.analyzedChapters;
    tally.add(result);
    pass.failures.insert(pass.failures.end(), result.failures.begin(), result.failures.end());

    // Read back from the store, because the copy in the pass dates from the start of the run. The
    // next chapter's request takes this text as its previous summary.
    const QString summary = co_await readWholeBookChapterSummary(stories_, chapter.id);
    pass.summaries.insert(sortOrder, summary);
    const QString lastState = tally.lastStateJson(chapter.id, sortOrder, summary);
    const QString fallback = aiBuiltinText("已累计 %1 个新角色、%2 个角色更新、%3 个事件、%4 条世界事实",
                                           "So far: new characters %1 · character updates %2 · events %3 · "
                                           "world facts %4")
                                 .arg(tally.charactersCreated)
                                 .arg(tally.charactersUpdated)
                                 .arg(tally.eventsCreated)
                                 .arg(tally.worldFactsCreated);
    const ChapterGraphCounts counts{.charactersCreated = result.charactersCreated,
                                    .charactersUpdated = result.charactersUpdated,
                                    .relationshipsChanged = result.relationshipsChanged,
                                    .worldFactsCreated = result.worldFactsCreated,
                                    .worldFactsUpdated = result.worldFactsUpdated,
                                    .needsReview = result.needsReview};
    const WholeBookAnalysisProgress progress =
        tally.progress(WholeBookAnalysisPhase::chapterAnalysis, position, pass.total(), elapsedOf(pass),
                       chapter.title, chapterGraphCompletionMessage(int(sortOrder), counts, fallback));
    const WholeBookAnalysisMetrics metrics = tally.checkpointMetrics(elapsedOf(pass));
    // Counts, last state and checkpoint are handed over in one call, after the chapter has been
    // tallied. A run cut off earlier leaves the chapter past the checkpoint, where execute() finds
    // it again through its items.
    co_await runs_.updateProgress(pass.runId, progress, tally.analyzedChapters, tally.failedChapters, sortOrder,
                                  lastState, metrics);
    pass.report(progress);
}

// Asks for beat segments over the whole book and records what was proposed. With an outline in
// place no region map is made, and the proposal works without one.
QCoro::Task<void> WholeBookAnalysisRunner::proposeArcs(Pass& pass) {
    const RhythmHierarchy hierarchy = co_await RhythmHierarchyReader(stories_).load(pass.workId);
    const bool hasOutline = hierarchy.outline.has_value();
    std::vector<database::StoryChapter> chosen;
    if (hasOutline) {
        chosen = pass.chapters;
    } else {
        chosen = co_await stories_.listChapters(pass.workId);
    }
    QString navigation;
    QSet<int> boundaries;
    const bool summarised = std::all_of(pass.chapters.begin(), pass.chapters.end(), [](const auto& chapter) {
        return !text::isBlank(chapter.summary);
    });
    // The map is built from the summaries, so a single blank one rules it out. A book of 19
    // chapters goes without it, one of 20 can have it.
    if (!hasOutline && pass.chapters.size() >= kNavigatedBookChapters && summarised) {
        std::pair<QString, QSet<int>> navigated = co_await navigate(pass);
        navigation = std::move(navigated.first);
        boundaries = std::move(navigated.second);
    }

    QStringList ids;
    for (const database::StoryChapter& chapter : chosen) ids << chapter.id;
    QString prompt = wholeBookAnalyzerMarker() + QStringLiteral("\n整书分析：按章卡节奏信号推导小节奏");
    if (!navigation.isEmpty()) {
        prompt += QStringLiteral("\n临时全书区域导航：\n") + navigation;
    }
    // The navigation text is empty if no map was tried or if making it failed; both cases lead to
    // a proposal without regions.
    const bool usesRegions = !hasOutline && !navigation.isEmpty();
    const ArcSegmentationProposalResult proposal =
        co_await arcs_->propose(ids, usesRegions, boundaries, prompt, pass.workId);
    // Issues do not end the run: each joins the failures in the result, and arcs that were
    // proposed are still recorded below.
    for (const QString& issue : proposal.issues) {
        pass.failures.push_back({aiBuiltinText("小节奏分段", "Beat segmentation"), issue, WholeBookAnalysisFailureKind::segmentation});
    }
    // No row is written when nothing was proposed. The row carries no chapter because it concerns
    // the whole book.
    if (proposal.proposedArcs > 0) {
        json::Json after = json::Json::object();
        after["proposedArcs"] = proposal.proposedArcs;
        after["suggestionIds"] = json::Json::array();
        for (const QString& id : proposal.suggestionIds) after["suggestionIds"].push_back(json::toUtf8(id));
        after["skippedOpenArc"] = proposal.skippedOpenArc;
        AnalysisRunItemDraft item{.runId = pass.runId,
                                  .chapterId = QString(),
                                  .kind = QStringLiteral("arc_segmentation"),
                                  .action = QStringLiteral("propose"),
                                  .after = std::move(after)};
        co_await runs_.addItem(std::move(item));
    }
}

// Returns the map as text, one line per window, with the boundary chapters of all windows merged
// into one set. After a failure that is not fatal both are empty, so the arc proposal still takes
// place.
QCoro::Task<std::pair<QString, QSet<int>>> WholeBookAnalysisRunner::navigate(Pass& pass) {
    std::exception_ptr failure;
    try {
        const QString kind = QStringLiteral("region_navigation");
        const std::vector<database::AiAnalysisRunItem> items = co_await runs_.listItemsOfKind(pass.runId, kind);
        // Windows this run stored before an interruption, keyed by the fingerprint of their
        // source. They are offered to the service so that a continued run need not start from
        // nothing.
        QHash<QString, BookRegionNavigation> earlier;
        for (const database::AiAnalysisRunItem& item : items) {
            const json::Json after = WholeBookAnalysisRepository::decodeJson(item.afterJson);
            // Presence and type are checked before anything is read, since the document is const
            // and a lookup cannot add a missing key. A row that fails the check is ignored, so one
            // damaged row does not cost the whole map.
            const bool usable = after.contains("sourceFingerprint") && after["sourceFingerprint"].is_string() &&
                                !after["sourceFingerprint"].get<std::string>().empty() && after.contains("summary") &&
                                after["summary"].is_string() && after.contains("startChapter") &&
                                after["startChapter"].is_number_integer() && after.contains("endChapter") &&
                                after["endChapter"].is_number_integer();
            if (!usable) continue;
            const BookRegionNavigation window = BookRegionNavigation::fromJson(after);
            // If two rows share a fingerprint, the later one in the list replaces the earlier.
            earlier.insert(window.sourceFingerprint, window);
        }
        std::vector<BookRegionChapter> chapters;
        chapters.reserve(pass.chapters.size());
        for (const database::StoryChapter& chapter : pass.chapters) {
            chapters.push_back({chapter.id, int(chapter.sortOrder + 1), text::trimmed(chapter.summary)});
        }
        BookRegionNavigationService service(gateway_);
        // Each window reported as new is stored through recordWindow(), so those made before a
        // failure are still there for a continuation. The callback refers to the pass and must not
        // outlive the generate() call.
        const BookRegionNavigationService::NewNavigation onNew = [this, &pass](const BookRegionNavigation& made) {
            return recordWindow(pass, made);
        };
        const std::vector<BookRegionNavigation> windows =
            co_await service.generate(std::move(chapters), std::move(earlier), onNew);

        QSet<int> boundaries;
        QStringList lines;
        for (const BookRegionNavigation& window : windows) {
            for (int chapter : window.boundaryChapters) boundaries.insert(chapter);
            // The three texts go in through one arg() call, which replaces their places in a
            // single pass. With separate calls, a sequence such as %4 inside a summary would be
            // taken for a place to fill.
            lines << QStringLiteral("第%1～%2章：%3；关键转折：%4；延续线索：%5")
                         .arg(window.startChapter)
                         .arg(window.endChapter)
                         .arg(window.summary, window.turns.join(QStringLiteral("、")),
                              window.openThreads.join(QStringLiteral("、")));
        }
        co_return std::pair{lines.join(u'\n'), boundaries};
    } catch (...) {
        failure = std::current_exception();
    }
    // A fatal error ends the run here too. Any other is noted as a segmentation failure, and the
    // run goes on without a map.
    if (isWholeBookRunFatalError(failure)) {
        std::rethrow_exception(failure);
    }
    pass.failures.push_back({aiBuiltinText("首次区域导航", "First region navigation"),
                             aiBuiltinText("导航失败，暂时使用原有章卡分段：",
                                           "Navigation failed; the chapter cards' segmentation is used for now: ") +
                                 failureText(failure),
                             WholeBookAnalysisFailureKind::segmentation});
    co_return std::pair{QString(), QSet<int>()};
}

// The window comes by value, so it stays alive across the await. Its cost and call are added
// before the row is stored, so they count even if storing fails.
QCoro::Task<void> WholeBookAnalysisRunner::recordWindow(Pass& pass, BookRegionNavigation window) {
    pass.tally.cost += window.cost;
    ++pass.tally.navigationCalls;
    AnalysisRunItemDraft item{.runId = pass.runId,
                              .chapterId = QString(),
                              .kind = QStringLiteral("region_navigation"),
                              .action = QStringLiteral("summarize"),
                              .after = window.toJson()};
    co_await runs_.addItem(std::move(item));
}

// Closes the run whether all chapters were taken or a stop was requested. The flags are tested
// again before each phase, as a request can arrive during an await; a stopped run leaves out the
// remaining phases but still gets its status and metrics.
QCoro::Task<WholeBookAnalysisRunResult> WholeBookAnalysisRunner::finish(Pass& pass) {
    if (!stopRequested()) {
        co_await proposeArcs(pass);
    }
    // Stays at its defaults if the run is stopped before the ladder; the final metrics are
    // computed from it in either case.
    SummaryLadderOutcome ladder;
    if (!stopRequested()) {
        const SummaryLadderProgressListener onLadder = [&pass, this](const SummaryLadderProgress& step) {
            pass.report(pass.tally.progress(WholeBookAnalysisPhase::summaryLadder, step.index, step.total,
                                            elapsedOf(pass), step.title,
                                            levelLabel(step.level) + aiBuiltinText(" %1/%2：%3", " %1/%2: %3")
                                                                           .arg(step.index)
                                                                           .arg(step.total)
                                                                           .arg(step.message)));
        };
        ladder = co_await ladder_->run(pass.tally.analyzedNumbers, pass.runId, pass.workId, onLadder);
        pass.failures.insert(pass.failures.end(), ladder.failures.begin(), ladder.failures.end());
        // Warnings of the ladder are listed beside its failures in the result, but they do not
        // change the status.
        for (const QString& note : ladder.warnings) {
            pass.failures.push_back({aiBuiltinText("逐级摘要", "Ladder summaries"), note, WholeBookAnalysisFailureKind::summary});
        }
        pass.tally.cost += ladder.cost;
    }

    // Failures of chapters, segmentation or ladder leave the run completed; only a request to stop
    // changes that, and cancel wins over pause. Since the flags are read here once more, a request
    // made during the last phase still counts.
    WholeBookAnalysisRunStatus status = WholeBookAnalysisRunStatus::completed;
    std::optional<QString> error;
    if (cancelRequested_) {
        status = WholeBookAnalysisRunStatus::cancelled;
        error = kCancelledError;
    } else if (pauseRequested_) {
        status = WholeBookAnalysisRunStatus::paused;
        error = kPausedError;
    }
    // Computed once, so the record and the returned result carry the same numbers.
    const WholeBookAnalysisMetrics metrics = pass.tally.finalMetrics(ladder, elapsedOf(pass));
    co_await runs_.markStatus(pass.runId, status, error, metrics);
    // Reported after the status is stored. The position equals the total even for a stopped run,
    // so only the message tells the two endings apart.
    pass.report(pass.tally.progress(
        WholeBookAnalysisPhase::completed, pass.total(), pass.total(), elapsedOf(pass), QString(),
        status == WholeBookAnalysisRunStatus::completed ? aiBuiltinText("运行完成", "Run completed")
                                                        : aiBuiltinText("运行结束", "Run ended")));
    co_return WholeBookAnalysisRunResult{
        .runId = pass.runId, .status = status, .metrics = metrics, .failures = pass.failures};
}

}  // namespace quillory::ai
