/*
 * Stores analysis runs and their items, and reads them back for resuming, listing and undoing.
 * Creating a run inserts a row in status running and returns it as the database then holds it;
 * updateProgress and markStatus later patch that row, leaving optional columns alone when no value
 * is given, and addItem appends to its items. Ordering rests on the clock's milliseconds, with
 * rowid as the tie-breaker. Structured values are kept as compact JSON text, which decodeJson
 * turns back into an object. The optional transaction is passed on to the database calls, so a
 * read-back runs in the transaction of its insert.
 */
#include "features/ai/data/whole_book_analysis_repository.h"

#include "data/database/app_database.h"
#include "features/ai/domain/whole_book_analysis_options.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"
#include "core/clock.h"
#include "core/uuid_text.h"

#include <algorithm>

namespace quillory::ai {
namespace {

using database::AiAnalysisRun;
using database::AiAnalysisRunItem;
using database::AiAnalysisRunItemsCompanion;
using database::AiAnalysisRunsCompanion;
using database::sqlArgs;
using database::Transaction;

// Rows of one millisecond keep their insertion order through the row id.
const QString kRunItemsOldestFirst = QStringLiteral("WHERE run_id = ? ORDER BY created_at, rowid");
const QString kRunItemsOfKind = QStringLiteral("WHERE run_id = ? AND kind = ? ORDER BY created_at, rowid");
// Read oldest first and turned round in memory: forwards, each row sits
// next to the one before in the table, while a backward walk seeks every
// row from the top of the table's tree.
const QString kReversibleRunItemsOldestFirst =
    QStringLiteral("WHERE run_id = ? AND action <> 'skip' ORDER BY created_at, rowid");
const QString kRunsOfWork = QStringLiteral("WHERE work_id = ? ORDER BY started_at DESC, rowid DESC");
// The status filter applies before LIMIT, so a paused run is still found when a newer run has
// completed.
const QString kResumableRun = QStringLiteral(
    "WHERE work_id = ? AND mode = ? AND status IN ('pending', 'running', 'paused') "
    "ORDER BY started_at DESC, rowid DESC LIMIT 1");
// Ordered by finish, not start: of a run lasting from 100 to 500 and one from 200 to 300, the
// first is returned.
const QString kCompletedRun = QStringLiteral(
    "WHERE work_id = ? AND mode = ? AND status = 'completed' ORDER BY finished_at DESC, rowid DESC LIMIT 1");
// The kinds the chapter analysis mapping writes, for the text the chapter
// holds now, that no run item names, while one names another suggestion of
// the same analysis: its adoption began and did not end.
const QString kUndecidedAnalysisSuggestions = QStringLiteral(
    "WHERE work_id = ? AND (? IS NULL OR chapter_id = ?) AND status IN ('proposed', 'accepted') "
    "AND kind IN ('ai_analyzeChapter', 'character_extract', 'relationship_extract') "
    "AND context_hash = (SELECT content_hash FROM story_chapters WHERE story_chapters.id = story_suggestions.chapter_id) "
    "AND NOT EXISTS (SELECT 1 FROM ai_analysis_run_items WHERE ai_analysis_run_items.suggestion_id = story_suggestions.id) "
    "AND EXISTS (SELECT 1 FROM story_suggestions AS decided JOIN ai_analysis_run_items AS item "
    "ON item.suggestion_id = decided.id WHERE decided.chapter_id = story_suggestions.chapter_id "
    "AND decided.context_hash = story_suggestions.context_hash) "
    "ORDER BY created_at, rowid");
// Tests for NULL alone: an item stored with the suggestion id "" is listed too.
const QString kSuggestionItemsOfChapter =
    QStringLiteral("WHERE chapter_id = ? AND suggestion_id IS NOT NULL ORDER BY created_at, rowid");

// A document column holds an object; a caller's null stands for none.
QString runDocumentText(const json::Json& document) {
    // Null is the one value replaced. An array or a number is written as it stands, and decodeJson
    // would read it back as an empty object.
    return document.is_null() ? QStringLiteral("{}") : json::dumpCompactText(document);
}

}  // namespace

// The database is shared and kept alive here, while the clock is held by reference and must
// outlive the repository.
WholeBookAnalysisRepository::WholeBookAnalysisRepository(std::shared_ptr<database::AppDatabase> db,
                                                         const Clock& clock)
    : db_(std::move(db)), clock_(clock) {}

qint64 WholeBookAnalysisRepository::nowMs() const { return clock_.nowMs(); }

QCoro::Task<AiAnalysisRun> WholeBookAnalysisRepository::createRun(WholeBookAnalysisPreflight preflight,
                                                                  QString workId, Transaction* tx) {
    const QString id = newUuidText();
    const AiAnalysisRunsCompanion values{
        .id = id,
        .workId = std::move(workId),
        .mode = wholeBookMode(),
        .status = wholeBookAnalysisRunStatusName(WholeBookAnalysisRunStatus::running),
        .totalChapters = preflight.totalChapters,
        .preflightJson = json::dumpCompactText(preflight.toJson()),
        .optionsJson = json::dumpCompactText(WholeBookAnalysisOptions::standard().toJson()),
        .startedAt = nowMs()};
    co_await db_->insert(values, tx);
    // Reads the row again instead of building it from the values, so that columns not set here,
    // such as the completed and failed counts, come back as the database holds them.
    co_return co_await getRunOrThrow(id, tx);
}

QCoro::Task<AiAnalysisRun> WholeBookAnalysisRepository::createNodeRun(QString level, QString nodeId,
                                                                      json::Json options,
                                                                      json::Json preflight, QString workId,
                                                                      Transaction* tx) {
    // Options that are not an object are replaced by an empty one; setting a named member on a
    // list, for example, would throw.
    json::Json storedOptions = options.is_object() ? std::move(options) : json::Json::object();
    storedOptions["nodeId"] = json::toUtf8(nodeId);
    storedOptions["level"] = json::toUtf8(level);
    const QString id = newUuidText();
    const AiAnalysisRunsCompanion values{
        .id = id,
        .workId = std::move(workId),
        .mode = nodeSummaryMode(),
        .status = wholeBookAnalysisRunStatusName(WholeBookAnalysisRunStatus::running),
        .totalChapters = qint64{0},
        .preflightJson = runDocumentText(preflight),
        .optionsJson = json::dumpCompactText(storedOptions),
        .startedAt = nowMs()};
    co_await db_->insert(values, tx);
    co_return co_await getRunOrThrow(id, tx);
}

QCoro::Task<void> WholeBookAnalysisRepository::markStatus(QString runId, WholeBookAnalysisRunStatus status,
                                                          std::optional<QString> error,
                                                          std::optional<WholeBookAnalysisMetrics> metrics,
                                                          Transaction* tx) {
    // Starts with the status alone; a column left unset keeps its stored value. A run that has an
    // error and is set to running again therefore still carries that text, unless a new one, ""
    // included, is given.
    AiAnalysisRunsCompanion values{.status = wholeBookAnalysisRunStatusName(status)};
    if (error) {
        values.error = *error;
    }
    if (metrics) {
        values.metricsJson = json::dumpCompactText(metrics->toJson());
    }
    if (isFinishedWholeBookAnalysisRunStatus(status)) {
        values.finishedAt = nowMs();
    } else if (status == WholeBookAnalysisRunStatus::paused) {
        values.pausedAt = nowMs();
    }
    co_await db_->update(values, QStringLiteral("id = ?"), sqlArgs(runId), tx);
}

QCoro::Task<void> WholeBookAnalysisRepository::updateProgress(
    QString runId, WholeBookAnalysisProgress progress, qint64 completedChapters, qint64 failedChapters,
    qint64 lastChapterSortOrder, std::optional<QString> lastStateJson,
    std::optional<WholeBookAnalysisMetrics> metrics, Transaction* tx) {
    // The counts are stored as given, not added to the old ones, so the caller passes running
    // totals: after a third completed chapter it sends 3, not 1. The status is not written here;
    // that is left to markStatus.
    AiAnalysisRunsCompanion values{.completedChapters = completedChapters,
                                   .failedChapters = failedChapters,
                                   .lastChapterSortOrder = lastChapterSortOrder,
                                   .progressJson = json::dumpCompactText(progress.toJson())};
    if (lastStateJson) {
        values.lastStateJson = *lastStateJson;
    }
    if (metrics) {
        values.metricsJson = json::dumpCompactText(metrics->toJson());
    }
    co_await db_->update(values, QStringLiteral("id = ?"), sqlArgs(runId), tx);
}

// Appends one item under a new id and the current time. Calls must come in the order the steps
// happened, because creation time and rowid are what a later undo goes by. Documents given as null
// become {}, and confidence is stored as NULL.
QCoro::Task<void> WholeBookAnalysisRepository::addItem(AnalysisRunItemDraft item, Transaction* tx) {
    AiAnalysisRunItemsCompanion values{.id = newUuidText(),
                                       .runId = std::move(item.runId),
                                       .kind = std::move(item.kind),
                                       .action = std::move(item.action),
                                       .beforeJson = runDocumentText(item.before),
                                       .afterJson = runDocumentText(item.after),
                                       .evidenceJson = runDocumentText(item.evidence),
                                       .confidence = nullptr,
                                       .createdAt = nowMs()};
    // Absent ids are stored as NULL, given ones unchanged ("" included).
    values.chapterId = item.chapterId;
    values.targetId = item.targetId;
    values.suggestionId = item.suggestionId;
    co_await db_->insert(values, tx);
}

QCoro::Task<std::vector<AiAnalysisRunItem>> WholeBookAnalysisRepository::listItems(QString runId,
                                                                                   Transaction* tx) {
    co_return co_await db_->selectRows<AiAnalysisRunItem>(kRunItemsOldestFirst, sqlArgs(runId), tx);
}

QCoro::Task<std::vector<AiAnalysisRunItem>> WholeBookAnalysisRepository::listItemsOfKind(QString runId,
                                                                                         QString kind,
                                                                                         Transaction* tx) {
    co_return co_await db_->selectRows<AiAnalysisRunItem>(kRunItemsOfKind, sqlArgs(runId, kind), tx);
}

QCoro::Task<std::vector<AiAnalysisRunItem>> WholeBookAnalysisRepository::listReversibleItems(
    QString runId, Transaction* tx) {
    std::vector<AiAnalysisRunItem> items =
        co_await db_->selectRows<AiAnalysisRunItem>(kReversibleRunItemsOldestFirst, sqlArgs(runId), tx);
    // Turns both sort keys round at once: rows with (created_at, rowid) of (1000, 1), (1000, 2)
    // and (1005, 3) come out as 3, 2, 1, so a later change is undone before the one it may build
    // on.
    std::reverse(items.begin(), items.end());
    co_return items;
}

QCoro::Task<std::vector<AiAnalysisRun>> WholeBookAnalysisRepository::listRuns(QString workId,
                                                                              Transaction* tx) {
    co_return co_await db_->selectRows<AiAnalysisRun>(kRunsOfWork, sqlArgs(workId), tx);
}

// Binds the whole-book mode, so an unfinished node summary run is not offered for resuming.
QCoro::Task<std::optional<AiAnalysisRun>> WholeBookAnalysisRepository::latestResumableRun(QString workId,
                                                                                          Transaction* tx) {
    co_return co_await db_->selectFirst<AiAnalysisRun>(kResumableRun, sqlArgs(workId, wholeBookMode()), tx);
}

QCoro::Task<std::optional<AiAnalysisRun>> WholeBookAnalysisRepository::latestCompletedRun(QString workId,
                                                                                          Transaction* tx) {
    co_return co_await db_->selectFirst<AiAnalysisRun>(kCompletedRun, sqlArgs(workId, wholeBookMode()), tx);
}

// Finds what an interrupted adoption left behind. Say one analysis of a chapter made suggestions
// A, B and C, and an item names A: B and C are returned while still proposed or accepted. With no
// item for any of the three, nothing is returned, as adoption had not begun; once the chapter's
// content hash changes, the old ones no longer match.
QCoro::Task<std::vector<database::StorySuggestion>> WholeBookAnalysisRepository::listUndecidedAnalysisSuggestions(
    QString workId, std::optional<QString> chapterId, Transaction* tx) {
    // Bound twice, for the two placeholders of the chapter test. The default SqlValue stands for
    // NULL, which makes "? IS NULL" true and so lets all chapters of the work through.
    const database::SqlValue chapter = chapterId ? database::SqlValue(*chapterId) : database::SqlValue();
    database::SqlArgs args{database::SqlValue(workId), chapter, chapter};
    std::vector<database::StorySuggestion> rows =
        co_await db_->selectRows<database::StorySuggestion>(kUndecidedAnalysisSuggestions, std::move(args), tx);
    // The prompt marker is checked here on the stored JSON, after the query. Removing rows in
    // place keeps the others in creation order.
    std::erase_if(rows, [](const database::StorySuggestion& row) {
        return !isCurrentWholeBookAnalysisPrompt(row.promptJson);
    });
    co_return rows;
}

QCoro::Task<std::vector<AiAnalysisRunItem>> WholeBookAnalysisRepository::listSuggestionItemsOfChapter(
    QString chapterId, Transaction* tx) {
    co_return co_await db_->selectRows<AiAnalysisRunItem>(kSuggestionItemsOfChapter, sqlArgs(chapterId), tx);
}

QCoro::Task<AiAnalysisRun> WholeBookAnalysisRepository::getRunOrThrow(QString runId, Transaction* tx) {
    co_return co_await db_->selectSingle<AiAnalysisRun>(QStringLiteral("WHERE id = ?"), sqlArgs(runId), tx);
}

json::Json WholeBookAnalysisRepository::decodeJson(const QString& stored) {
    std::optional<json::Json> parsed = json::parse(stored);
    if (!parsed || !parsed->is_object()) {
        return json::Json::object();
    }
    // Moved out explicitly, because returning the dereferenced optional would copy the whole
    // document.
    return std::move(*parsed);
}

}  // namespace quillory::ai
