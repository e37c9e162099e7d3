#pragma once
// Unattended adoption of one analysed chapter's suggestions, and the undo of
// a whole run. adopt() accepts and applies the suggestions that are in
// scope, within the chapter's quota and free of conflicts with the author's
// own data; it leaves the rest proposed (or rejects those that only repeat
// what the story holds) and records one run item per decision. An applied
// suggestion's before- and after-states and its item are read and written
// inside the apply's own transaction, so no change is ever left without its
// record.
//
// rollbackRun() undoes a run's reversible items newest first in one
// transaction, restoring each row only while it still holds exactly what
// the run wrote: anything the author changed since stays as it is.
//
//     BookAnalysisAutoAdopter adopter(stories, runs);
//     const AutoAdoptOutcome outcome = co_await adopter.adopt(chapter, run.id, mapped.suggestionIds);
//     const RollbackReport report = co_await adopter.rollbackRun(run.id);

#include "data/database/tables.h"
#include "features/ai/domain/auto_adopt_outcome.h"
#include "core/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::database {
class Transaction;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class WholeBookAnalysisRepository;
struct AdoptionPass;
struct AdoptionRecord;

struct RollbackReport {
    int reverted = 0;
    int skipped = 0;
    int failed = 0;

    friend bool operator==(const RollbackReport&, const RollbackReport&) = default;
};

class BookAnalysisAutoAdopter {
public:
    BookAnalysisAutoAdopter(story::StoryRepository& stories, WholeBookAnalysisRepository& runs);

    // The chapter as the run listed it; the ids in creation order. Failures
    // of one suggestion's accept or apply are counted, not thrown; any other
    // error ends the call, keeping what was done before it.
    QCoro::Task<AutoAdoptOutcome> adopt(database::StoryChapter chapter, QString runId, QStringList suggestionIds);
    // Finishes a chapter whose run was cut off inside its adoption, from its
    // stored analysis: the suggestions no run decided on are adopted as
    // adopt() would, within what the earlier decisions left of the quota,
    // and the outcome counts the whole chapter, those decisions included.
    // Nothing when every suggestion of its current analysis was decided.
    QCoro::Task<std::optional<AutoAdoptOutcome>> finishInterrupted(database::StoryChapter chapter, QString runId);
    // The outcome of a chapter the run adopted to the end but was cut off
    // before counting, from the run's own decisions on its current analysis.
    // Nothing when the run decided nothing on it or a suggestion is still
    // undecided (finishInterrupted's case).
    QCoro::Task<std::optional<AutoAdoptOutcome>> countAdoptedByRun(database::StoryChapter chapter, QString runId);

    // All or nothing: a failing write rolls every restore back, throws, and
    // the run keeps its status. Otherwise the run ends "cancelled".
    QCoro::Task<RollbackReport> rollbackRun(QString runId);

    // Kind, title, summary and stored payload text, each exactly.
    static bool blocksEqual(const database::StoryBlock& block, const json::Json& snapshot);
    // The JSON object in the text; anything else gives an empty object.
    static json::Json decodeMap(const QString& text);

private:
    enum class Restore { reverted, skipped, failed };

    QCoro::Task<AdoptionPass> startPass(const database::StoryChapter& chapter, const QString& runId);
    QCoro::Task<void> adoptOne(AdoptionPass& pass, const QString& suggestionId);
    // Counts a decision an earlier, interrupted adoption of the chapter made;
    // false when it was made on another analysis than the current one.
    QCoro::Task<bool> countDecided(AdoptionPass& pass, const database::AiAnalysisRunItem& item);
    // Applies through the observer; false when the accept or apply failed.
    QCoro::Task<bool> acceptAndApply(AdoptionPass& pass, const database::StorySuggestion& suggestion,
                                     AdoptionRecord& record);
    QCoro::Task<void> skip(AdoptionPass& pass, const QString& suggestionId, const QString& reason);
    QCoro::Task<bool> isUnchangedFact(const AdoptionPass& pass, const json::Json& payload,
                                      const json::Json& evidence, const database::StoryBlock& target);
    QCoro::Task<json::Json> beforeState(const AdoptionPass& pass, const database::StorySuggestion& suggestion,
                                        const json::Json& payload, database::Transaction& tx);
    QCoro::Task<json::Json> afterState(const AdoptionPass& pass, const database::StorySuggestion& suggestion,
                                       const json::Json& payload, database::Transaction& tx);
    // The world graph as it stands: its id (null without one) and its
    // entries' sort orders.
    QCoro::Task<json::Json> worldSnapshot(const QString& workId, database::Transaction& tx);
    // The rows of the world graph a world apply wrote besides its own
    // entry: the graph itself when it had none, the entries it created (a
    // faction's region, the graph's seeded rules) and the entries it renumbered.
    QCoro::Task<json::Json> worldRowsWritten(const json::Json& before, const QString& workId, const QString& entryBlockId,
                                             database::Transaction& tx);
    QCoro::Task<std::optional<database::StoryBlock>> createdBlock(const database::StorySuggestion& suggestion,
                                                                  const json::Json& payload,
                                                                  database::Transaction& tx);

    QCoro::Task<Restore> rollbackItem(const database::AiAnalysisRunItem& item, database::Transaction& tx);
    QCoro::Task<Restore> rollbackBlock(const database::AiAnalysisRunItem& item, const json::Json& before,
                                       const json::Json& after, database::Transaction& tx);
    // Whether the world rows the item records still hold what the run wrote.
    QCoro::Task<bool> worldRowsRestorable(const json::Json& rows, const QString& suggestionRef,
                                          const QString& entryBlockId, database::Transaction& tx);
    QCoro::Task<void> restoreWorldRows(const json::Json& rows, database::Transaction& tx);
    QCoro::Task<Restore> rollbackRelationship(const json::Json& before, const json::Json& after,
                                              database::Transaction& tx);
    QCoro::Task<Restore> rollbackChapterSummary(const database::AiAnalysisRunItem& item, const json::Json& before,
                                                const json::Json& after, database::Transaction& tx);
    QCoro::Task<Restore> rollbackNodeSummary(const database::AiAnalysisRunItem& item, const json::Json& before,
                                             const json::Json& after, database::Transaction& tx);
    // The lane's relationship values back, while it holds the run's.
    QCoro::Task<bool> restoreLane(const json::Json& before, const json::Json& after, database::Transaction& tx);
    // The event the run created removed, or the one it updated restored,
    // while it holds the run's values.
    QCoro::Task<bool> restoreEvent(const json::Json& before, const json::Json& after, database::Transaction& tx);
    // The lane the run created removed, while it holds the run's values and
    // no event names it.
    QCoro::Task<bool> removeCreatedLane(const json::Json& after, database::Transaction& tx);

    story::StoryRepository& stories_;
    WholeBookAnalysisRepository& runs_;
};

}  // namespace quillory::ai
