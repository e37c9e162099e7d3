#pragma once
// The decisions of book-graph curation: whether a book entity evolution may
// update the story block it names, whether that update is stable enough to
// apply unattended, the texts that identify a proposal, and the anchoring
// of the book summary's entity changes to their facts. Pure.

#include "core/json.h"
#include "features/ai/domain/book_entity_evolution.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

enum class BookGraphPlanAction { updateExisting, proposeNew, keepChapterOnly, review };

// The action's name: "updateExisting", "proposeNew", "keepChapterOnly", "review".
QString bookGraphPlanActionName(BookGraphPlanAction action);

struct BookGraphPlanEntry {
    BookEntityEvolution evolution;
    BookGraphPlanAction action = BookGraphPlanAction::review;
    // A reason code such as "author_owned_target".
    QString reason;

    friend bool operator==(const BookGraphPlanEntry&, const BookGraphPlanEntry&) = default;
};

// sourceReady: every evidence entry verified and the identity stable.
BookGraphPlanEntry planBookGraphCandidate(const BookEntityEvolution& evolution, bool sourceReady, bool targetExists,
                                          bool authorOwned);

// An update with 3 and more evidence entries from 3 and more chapters that
// all state the same thing, 1 to 200 characters long.
bool mayAutoApplyBookGraphEntry(const BookGraphPlanEntry& entry);

// A stored suggestion with the prompt and payload of a book-graph update.
bool isBookGraphAutoApplySuggestion(const QString& payloadJson, const QString& promptJson);

// One object per non-blank change: "change", "verifiedAnchors" (at most 6)
// and "reviewRequired".
json::Json linkBookSemanticChanges(const std::vector<BookFactCandidate>& candidates, const QStringList& changes);

// The compact JSON text ["book005a:v2", entity id, revision, summary,
// [chapterId, sourceHash, factLocalKey, statement, entityId]...], the
// evidence sorted by chapter id and local key.
QString bookGraphProposalKey(const std::vector<BookFactEvidence>& evidence, const QString& summary,
                             const QString& entityId, qint64 targetRevision);

// The compact text of the candidate's JSON form.
QString bookGraphCandidateFingerprint(const BookFactCandidate& candidate);

}  // namespace quillory::ai
