/*
 * Works out from stored data which chapters a whole-book analysis would send to the model, and
 * what that likely takes. build() does all its reads first, marks each chapter fresh or stale,
 * widens the stale ones by the continuity window, and then puts every chapter into one list:
 * skipped, unreadable, too short or to analyze. The estimate and the warnings come last, because
 * they read the counts and lists filled in before. The flag vectors run parallel to the chapter
 * list, so one index means the same chapter in all of them, and the order of that list decides
 * what counts as previous or following.
 */
#include "features/ai/application/whole_book_analysis_preflight_service.h"

#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_builtin_text.h"
#include "features/ai/domain/book_region_window_planner.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/world_graph_store.h"
#include "data/database/app_database.h"
#include "core/json.h"
#include "core/text.h"

#include <QSet>

#include <exception>
#include <vector>

namespace quillory::ai {
namespace {

using database::StoryChapter;
using story::ChapterAnalysisState;
using story::ChapterAnalysisStatusSnapshot;

// A missing value and a blank one count the same, so callers need no null check of their own.
bool isBlankPreflightText(const std::optional<QString>& value) { return !value || text::isBlank(*value); }

// Sort orders count from 0 and the numbers shown from 1: sort order 0 is chapter 1.
int preflightChapterNumber(const StoryChapter& chapter) { return int(chapter.sortOrder) + 1; }

// A chapter is fresh only if every test here passes; any gap makes it stale. Doubt therefore leads
// to a new analysis, never to a skipped chapter.
bool isPreflightFresh(const StoryChapter& chapter, const std::map<QString, ChapterAnalysisStatusSnapshot>& statuses,
             const QHash<QString, QString>& prompts) {
    const auto status = statuses.find(chapter.id);
    if (status == statuses.end() || status->second.state() != ChapterAnalysisState::Analyzed) {
        return false;
    }
    if (isBlankPreflightText(chapter.contentHash) || text::isBlank(chapter.summary)) {
        return false;
    }
    const std::optional<QString>& suggestionId = status->second.suggestionId();
    if (!suggestionId) {
        return false;
    }
    // The map leaves out suggestions that were rejected or rolled back, so a chapter whose
    // suggestion met that end is stale here even though its status is Analyzed.
    const auto prompt = prompts.constFind(*suggestionId);
    return prompt != prompts.constEnd() && isCurrentWholeBookAnalysisPrompt(*prompt);
}

// The selected flags cover the stale chapters and those pulled in after them. The continuity list
// names just the fresh chapters among the latter, in list order, and staleCount leaves them out,
// so build() can derive the number of up-to-date chapters from it.
struct PreflightSelection {
    std::vector<bool> selected;
    QStringList continuity;
    qint64 staleCount = 0;
};

// A chapter left unfinished is finished from its stored analysis: nothing
// after it is read anew for its sake.
PreflightSelection selectPreflightChapters(const std::vector<bool>& fresh, const std::vector<bool>& unfinished,
                                           const std::vector<StoryChapter>& chapters, int continuityWindow) {
    // Both flag vectors must be as long as the chapter list. With ten chapters, a window of 5 and
    // only index 2 stale, indexes 2 to 7 are selected, 3 to 7 are listed for continuity and
    // staleCount is 1. If index 4 is stale too, 8 and 9 join, and 4 itself is not listed for
    // continuity.
    const int n = int(chapters.size());
    PreflightSelection selection{std::vector<bool>(std::size_t(n), false), {}, 0};
    QSet<QString> continuitySeen;
    for (int i = 0; i < n; ++i) {
        // A fresh chapter opens no window of its own, but an earlier stale one may already have
        // selected it; that flag must stay.
        if (fresh[std::size_t(i)]) {
            continue;
        }
        ++selection.staleCount;
        selection.selected[std::size_t(i)] = true;
        // build() never marks an unfinished chapter fresh, so it has been counted and selected by
        // now; only its window is left out.
        if (unfinished[std::size_t(i)]) {
            continue;
        }
        // The bound is clamped to the last index: a stale chapter near the end pulls in fewer
        // followers, and the last one none.
        for (int k = i + 1; k <= std::min(i + continuityWindow, n - 1); ++k) {
            selection.selected[std::size_t(k)] = true;
            const QString& id = chapters[std::size_t(k)].id;
            // Stale followers stay off the list because they run for their own sake. The set is
            // needed since the windows of nearby stale chapters overlap.
            if (fresh[std::size_t(k)] && !continuitySeen.contains(id)) {
                continuitySeen.insert(id);
                selection.continuity.append(id);
            }
        }
    }
    return selection;
}

// Mirrors the condition under which the runner builds its region map: no outline and at least 20
// chapters. In other cases no window calls are expected.
int preflightRegionWindowCount(const std::vector<StoryChapter>& chapters, bool hasOutline) {
    const int n = int(chapters.size());
    if (hasOutline || n < WholeBookAnalysisPreflightService::kRegionNavigationFrom) {
        return 0;
    }
    std::vector<BookRegionChapter> regionChapters;
    regionChapters.reserve(chapters.size());
    // Chapters without a summary yet take part with the placeholder text, so that the planner gets
    // text for each chapter of the book.
    for (const StoryChapter& chapter : chapters) {
        regionChapters.push_back({chapter.id, preflightChapterNumber(chapter),
                                  text::isBlank(chapter.summary) ? WholeBookAnalysisPreflightService::placeholderSummary()
                                                                 : chapter.summary});
    }
    try {
        return int(BookRegionWindowPlanner().plan(std::move(regionChapters)).size());
    } catch (const std::exception&) {
        // A book the planner refuses must not end the preflight, so the windows are counted by
        // chapters instead, rounded up: 45 chapters give (45 + 19) / 20 = 3. The count uses n
        // because regionChapters has been moved from.
        const int size = WholeBookAnalysisPreflightService::kFallbackWindowChapters;
        return (n + size - 1) / size;
    }
}

// Anything that is not a number, null included, counts as no cost, so the conversion is never
// tried on it.
double preflightNumber(const json::Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

// Scales the last completed run to the one planned. The recorded model calls are the basis;
// without them the analyzed chapters are, and with neither the fixed time per call applies. The
// rounding adds half the basis before dividing: 25 ms over 10 calls is (50 + 10) / 20 = 3 ms. The
// chapter list and the rhythm counts of the preflight must be filled before this is called.
void estimatePreflight(WholeBookAnalysisPreflight& preflight, const WholeBookAnalysisMetrics& history, int windows) {
    const qint64 basis = history.modelCalls >= 1 ? history.modelCalls : history.analyzedChapters;
    // Nearest millisecond, halves away from zero; both numbers are positive.
    const qint64 perCallMs = basis < 1 ? WholeBookAnalysisPreflightService::kCallMsWithoutHistory
                                       : (2 * qint64(history.elapsed.count()) + basis) / (2 * basis);
    // Each beat, stage, book, chapter and window counts as one call, and no retries are added.
    // With 12 beats, 4 stages, a book, 30 chapters and 2 windows that is 49 calls, or 735,000 ms
    // at the 15,000 ms used without history.
    preflight.estimatedCalls = preflight.rhythmBeatCount + preflight.rhythmStageCount +
                               (preflight.hasRhythmBook ? 1 : 0) + preflight.toAnalyzeChapterIds.size() + windows;
    preflight.estimatedDuration = std::chrono::milliseconds(preflight.estimatedCalls * perCallMs);
    const double cost = preflightNumber(history.cost);
    // An unknown or zero cost leaves the estimate unset, so it is not shown as free. A past cost
    // of 2.0 over 40 calls gives 2.45 for 49 calls.
    if (basis > 0 && cost > 0) {
        preflight.estimatedCost = cost / double(basis) * double(preflight.estimatedCalls);
    }
}

// The warnings only inform: nothing here changes which chapters are selected. Several can appear
// together, and their order is the order of the tests below.
QStringList preflightWarnings(const WholeBookAnalysisPreflight& preflight, int bondGraphs, bool factions, bool growth) {
    QStringList warnings;
    const qint64 total = preflight.totalChapters;
    if (total > WholeBookAnalysisPreflightService::kSuggestedLargestBook) {
        warnings << aiBuiltinText("当前 %1 章，超过单本建议上限 %2 章；可继续，但建议开新书。",
                                      "Chapters: %1, above the suggested %2 for one book; you can go on, but a "
                                      "new book is advised.")
                        .arg(total)
                        .arg(WholeBookAnalysisPreflightService::kSuggestedLargestBook);
    }
    if (!preflight.unreadableChapterIds.isEmpty()) {
        warnings << aiBuiltinText("%1 章正文不可读或缺少 hash，本次会跳过。",
                                    "Chapters with unreadable text or no hash: %1; they are skipped this time.").arg(preflight.unreadableChapterIds.size());
    }
    // The limit is written out in the text, so a change to the constant that build() compares with
    // needs a change here as well.
    if (!preflight.insufficientChapterIds.isEmpty()) {
        warnings << aiBuiltinText("%1 章字数不足 100，本次不分析。",
                                    "Chapters under 100 words: %1; they are not analyzed this time.").arg(preflight.insufficientChapterIds.size());
    }
    if (!preflight.missingPreviousSummaryChapterIds.isEmpty()) {
        warnings << aiBuiltinText("%1 章缺少前章摘要，将降级为正文末尾片段。",
                                    "Chapters without a previous summary: %1; the end of the previous text is "
                                    "used instead.")
                        .arg(preflight.missingPreviousSummaryChapterIds.size());
    }
    if (!preflight.continuityChapterIds.isEmpty()) {
        warnings << aiBuiltinText("%1 章因连续性窗口被一并重跑。",
                                    "Chapters run again for continuity: %1.").arg(preflight.continuityChapterIds.size());
    }
    // The test on the total keeps this message away from a book without chapters.
    if (preflight.toAnalyzeChapterIds.isEmpty() && total > 0) {
        warnings << aiBuiltinText("所有章节都已是最新，本次没有需要分析的章节。",
                                    "Every chapter is up to date; there is nothing to analyze this time.");
    }
    // Exactly one bond graph is the quiet case, since only then do relationship changes have a
    // definite place to go.
    if (bondGraphs == 0) {
        warnings << aiBuiltinText("缺少人物关系图：本次分析出的关系变化无法写入，建议先创建关系图。",
                                    "No relationship graph: relationship changes found cannot be written; create "
                                    "one first.");
    } else if (bondGraphs > 1) {
        warnings << aiBuiltinText("存在 %1 个人物关系图：关系变化无法确定落点，将保留为待审建议。",
                                    "Relationship graphs: %1; relationship changes have no single place and wait "
                                    "as suggestions for review.").arg(bondGraphs);
    }
    if (!factions) {
        warnings << aiBuiltinText("势力分区未开启：本次不会写入势力，识别到的组织会进入待审建议。",
                                    "Factions are off: no factions are written; organizations found wait as "
                                    "suggestions for review.");
    }
    if (!growth) {
        warnings << aiBuiltinText("成长体系未开启：本次不会写入境界，识别到的境界会进入待审建议。",
                                    "The growth system is off: no power stages are written; stages found wait as "
                                    "suggestions for review.");
    }
    return warnings;
}

}  // namespace

QString WholeBookAnalysisPreflightService::placeholderSummary() {
    // Seven characters thirty times make 210, so a blank summary weighs in as a text of that
    // length.
    return QStringLiteral("待分析章节概要").repeated(30);
}

// Fetches the stored prompts that isPreflightFresh() checks, so that it needs no query per
// chapter. An id absent from the result was not found, or its suggestion was rejected or rolled
// back.
QCoro::Task<QHash<QString, QString>> WholeBookAnalysisPreflightService::loadPromptMarkers(
    const std::map<QString, ChapterAnalysisStatusSnapshot>& statuses) {
    QHash<QString, QString> prompts;
    QSet<QString> seen;
    json::Json ids = json::Json::array();
    // The set keeps each suggestion id once in the bound array, even if several chapters name the
    // same one.
    for (const auto& [chapterId, status] : statuses) {
        if (status.state() == ChapterAnalysisState::Analyzed && status.suggestionId() &&
            !seen.contains(*status.suggestionId())) {
            seen.insert(*status.suggestionId());
            ids.push_back(json::toUtf8(*status.suggestionId()));
        }
    }
    // Without an analyzed chapter there is nothing to look up, and the statement is not run.
    if (ids.empty()) {
        co_return prompts;
    }
    // The ids as one bound JSON array: one statement for any number of chapters.
    const database::SqlResult rows = co_await repository_.database().select(
        QStringLiteral("SELECT id, prompt_json FROM story_suggestions "
                       "WHERE id IN (SELECT value FROM json_each(?)) AND status NOT IN ('rejected', 'rolled_back')"),
        database::sqlArgs(json::dumpCompactText(ids)));
    for (const database::SqlRow& row : rows.rows) {
        const QString* id = std::get_if<QString>(&row.at(0));
        const QString* prompt = std::get_if<QString>(&row.at(1));
        // A row whose prompt is not text still enters the map, with an empty prompt; a row whose
        // id is not text is dropped.
        if (id != nullptr) {
            prompts.insert(*id, prompt != nullptr ? *prompt : QString());
        }
    }
    co_return prompts;
}

// The work is read first, so a missing one ends the call before anything else is loaded. This
// coroutine uses the service's members after each await, so the service must outlive the returned
// task; a temporary one works only if it is awaited in the same expression.
QCoro::Task<WholeBookAnalysisPreflight> WholeBookAnalysisPreflightService::build(QString workId) {
    const database::StoryWork work = co_await repository_.getWorkOrThrow(workId);
    const std::vector<StoryChapter> chapters = co_await repository_.listChapters(workId);
    QStringList chapterIds;
    chapterIds.reserve(qsizetype(chapters.size()));
    for (const StoryChapter& chapter : chapters) {
        chapterIds.append(chapter.id);
    }
    const std::map<QString, ChapterAnalysisStatusSnapshot> statuses =
        co_await repository_.analysisStatuses().getChapterAnalysisStatuses(chapterIds);
    const QHash<QString, QString> prompts = co_await loadPromptMarkers(statuses);
    const RhythmHierarchy hierarchy = co_await RhythmHierarchyReader(repository_).load(workId);
    const std::vector<database::StoryGraph> graphs = co_await repository_.graphs().listGraphs(workId);
    const bool factions = co_await repository_.worlds().isWorldCategoryEnabled(QStringLiteral("factionEnabled"), workId);
    const bool growth = co_await repository_.worlds().isWorldCategoryEnabled(QStringLiteral("growthEnabled"), workId);
    const std::optional<database::AiAnalysisRun> completed = co_await runs_.latestCompletedRun(workId);
    const std::optional<database::AiAnalysisRun> resumable = co_await runs_.latestResumableRun(workId);
    // A run cut off inside a chapter's adoption leaves suggestions no run
    // decided on: that chapter is not up to date until they are.
    const std::vector<database::StorySuggestion> undecided = co_await runs_.listUndecidedAnalysisSuggestions(workId);
    QSet<QString> unfinishedIds;
    for (const database::StorySuggestion& suggestion : undecided) {
        unfinishedIds.insert(suggestion.chapterId.value_or(QString()));
    }

    WholeBookAnalysisPreflight preflight;
    preflight.workId = workId;
    preflight.workTitle = work.title;
    preflight.totalChapters = qint64(chapters.size());
    std::vector<bool> fresh;
    std::vector<bool> unfinished;
    fresh.reserve(chapters.size());
    unfinished.reserve(chapters.size());
    // The flags of all chapters must be known before the selection, because a stale chapter
    // reaches forward over later ones. The unfinished flag is pushed first, as the freshness test
    // reads it back.
    for (const StoryChapter& chapter : chapters) {
        unfinished.push_back(unfinishedIds.contains(chapter.id));
        fresh.push_back(!unfinished.back() && isPreflightFresh(chapter, statuses, prompts));
    }
    const PreflightSelection selection = selectPreflightChapters(fresh, unfinished, chapters, kContinuityWindow);
    preflight.continuityChapterIds = selection.continuity;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const StoryChapter& chapter = chapters[i];
        // The order of these tests decides the list: a chapter that is both unreadable and short
        // is reported as unreadable only, and one that was not selected is not tested further.
        if (!selection.selected[i]) {
            preflight.skippedChapterIds.append(chapter.id);
        } else if (isBlankPreflightText(chapter.contentPath) || isBlankPreflightText(chapter.contentHash)) {
            preflight.unreadableChapterIds.append(chapter.id);
        } else if (chapter.wordCount < story::kMinimumAnalysisWordCount) {
            preflight.insufficientChapterIds.append(chapter.id);
        } else {
            preflight.toAnalyzeChapterIds.append(chapter.id);
            // The titles stop at the first eight, while the id list holds every chapter to
            // analyze.
            if (preflight.toAnalyzeChapterTitles.size() < kTitlesListed) {
                preflight.toAnalyzeChapterTitles.append(
                    aiBuiltinText("第%1章 ", "Chapter %1 ").arg(preflightChapterNumber(chapter)) + chapter.title);
            }
            // The first chapter has no predecessor and is never listed here.
            if (i > 0 && text::isBlank(chapters[i - 1].summary)) {
                preflight.missingPreviousSummaryChapterIds.append(chapter.id);
            }
        }
    }
    // Fresh chapters pulled in by the window still count as analyzed: with ten chapters and only
    // index 2 stale this is 9, although six are selected.
    preflight.analyzedChapterCount = preflight.totalChapters - selection.staleCount;
    preflight.rhythmBeatCount = hierarchy.beatCount();
    preflight.rhythmStageCount = hierarchy.stageCount();
    preflight.hasRhythmBook = hierarchy.hasBook();
    preflight.uncoveredChapterCount = hierarchy.uncoveredChapterIds.size();

    // Only a completed run serves as history, so paused or failed runs do not distort the time per
    // call.
    const WholeBookAnalysisMetrics history =
        completed ? WholeBookAnalysisMetrics::fromJson(WholeBookAnalysisRepository::decodeJson(completed->metricsJson))
                  : WholeBookAnalysisMetrics::zero();
    estimatePreflight(preflight, history, preflightRegionWindowCount(chapters, hierarchy.outline.has_value()));
    int bondGraphs = 0;
    for (const database::StoryGraph& graph : graphs) {
        bondGraphs += graph.kind == QStringLiteral("bond") ? 1 : 0;
    }
    preflight.warnings = preflightWarnings(preflight, bondGraphs, factions, growth);
    // The unfinished run is only named; whether to continue it or to start a new one is left to
    // the caller.
    if (resumable) {
        preflight.resumableRunId = resumable->id;
    }
    co_return preflight;
}

}  // namespace quillory::ai
