#pragma once
// The records of analysis runs: whole-book runs ("incremental_over_all") and
// node summary runs ("node_summary"), with the items each run wrote so it
// can be reviewed and rolled back. The only writer of the two run tables.
//
// Every operation is one statement (plus the read-back where a row is
// returned) and opens no transaction of its own: a crash between two calls
// keeps the earlier ones. Given a handle, an operation joins the caller's
// transaction and commits or rolls back with it. No status transition is
// checked here; the callers own them.

#include "data/database/tables.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/ai/domain/whole_book_analysis_preflight.h"
#include "features/ai/domain/whole_book_analysis_progress.h"
#include "features/ai/domain/whole_book_analysis_status.h"

#include "core/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::ai {

// One recorded step of a run. Run-level items carry the chapter id "".
struct AnalysisRunItemDraft {
    QString runId;
    std::optional<QString> chapterId;
    QString kind;
    QString action;  // "create", "update", "skip", "propose", "snapshot", "summarize"
    json::Json after = json::Json::object();
    json::Json before = json::Json::object();
    json::Json evidence = json::Json::object();
    std::optional<QString> targetId;
    std::optional<QString> suggestionId;
};

class WholeBookAnalysisRepository {
public:
    static QString wholeBookMode() { return QStringLiteral("incremental_over_all"); }
    static QString nodeSummaryMode() { return QStringLiteral("node_summary"); }

    WholeBookAnalysisRepository(std::shared_ptr<database::AppDatabase> db, const Clock& clock);

    // A running whole-book run with the preflight and the standard options.
    QCoro::Task<database::AiAnalysisRun> createRun(WholeBookAnalysisPreflight preflight, QString workId,
                                                   database::Transaction* tx = nullptr);
    // A running node summary run; the options get "nodeId" and then "level"
    // set over any keys of those names.
    QCoro::Task<database::AiAnalysisRun> createNodeRun(QString level, QString nodeId, json::Json options,
                                                       json::Json preflight, QString workId,
                                                       database::Transaction* tx = nullptr);
    // Writes the status; the error and metrics only when given. A finished
    // status renews finished_at, paused sets paused_at; neither is cleared.
    // An unknown run changes nothing and is no error.
    QCoro::Task<void> markStatus(QString runId, WholeBookAnalysisRunStatus status,
                                 std::optional<QString> error = std::nullopt,
                                 std::optional<WholeBookAnalysisMetrics> metrics = std::nullopt,
                                 database::Transaction* tx = nullptr);
    // The runner's checkpoint after each step, as one statement: the last
    // state and the metrics only when given, so a resumed run keeps both.
    QCoro::Task<void> updateProgress(QString runId, WholeBookAnalysisProgress progress,
                                     qint64 completedChapters, qint64 failedChapters,
                                     qint64 lastChapterSortOrder,
                                     std::optional<QString> lastStateJson = std::nullopt,
                                     std::optional<WholeBookAnalysisMetrics> metrics = std::nullopt,
                                     database::Transaction* tx = nullptr);
    QCoro::Task<void> addItem(AnalysisRunItemDraft item, database::Transaction* tx = nullptr);

    // Oldest first; items of one millisecond in the order they were added.
    QCoro::Task<std::vector<database::AiAnalysisRunItem>> listItems(QString runId,
                                                                    database::Transaction* tx = nullptr);
    // Oldest first, only the items of one kind.
    QCoro::Task<std::vector<database::AiAnalysisRunItem>> listItemsOfKind(
        QString runId, QString kind, database::Transaction* tx = nullptr);
    // Every item but the skips, newest first: the order a rollback undoes
    // them in (an update written in the millisecond of its create comes first).
    QCoro::Task<std::vector<database::AiAnalysisRunItem>> listReversibleItems(
        QString runId, database::Transaction* tx = nullptr);
    // Runs of both modes, the latest started first.
    QCoro::Task<std::vector<database::AiAnalysisRun>> listRuns(QString workId,
                                                               database::Transaction* tx = nullptr);
    // The latest started whole-book run that is pending, running or paused.
    QCoro::Task<std::optional<database::AiAnalysisRun>> latestResumableRun(
        QString workId, database::Transaction* tx = nullptr);
    // The completed whole-book run that finished last.
    QCoro::Task<std::optional<database::AiAnalysisRun>> latestCompletedRun(
        QString workId, database::Transaction* tx = nullptr);
    // The whole-book analysis suggestions for the chapters' current text
    // that no run decided on while a run decided on others of the same
    // analysis: left proposed or accepted without a run item, as a run cut
    // off inside a chapter's adoption leaves them. Of the work, or of one
    // chapter when chapterId is given; in creation order.
    QCoro::Task<std::vector<database::StorySuggestion>> listUndecidedAnalysisSuggestions(
        QString workId, std::optional<QString> chapterId = std::nullopt, database::Transaction* tx = nullptr);
    // The chapter's items of every run that decided on a suggestion, oldest first.
    QCoro::Task<std::vector<database::AiAnalysisRunItem>> listSuggestionItemsOfChapter(
        QString chapterId, database::Transaction* tx = nullptr);
    // An unknown id: database::RowNotFoundError.
    QCoro::Task<database::AiAnalysisRun> getRunOrThrow(QString runId, database::Transaction* tx = nullptr);

    // The object in a stored JSON column; anything else (not JSON, an array,
    // a number, null, "") gives an empty object. Never fails.
    static json::Json decodeJson(const QString& stored);

private:
    qint64 nowMs() const;

    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::ai
