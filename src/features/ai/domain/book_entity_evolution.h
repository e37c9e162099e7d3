#pragma once
// How one book fact candidate's described state changes through the book:
// its first and latest statements and the turns between, ranked so the
// most signalled, most recent entities come first. Pure.

#include "core/json.h"
#include "features/ai/domain/book_fact_candidate.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

struct BookEntityEvolution {
    static constexpr int kMaxTurns = 5;
    static constexpr int kMaxEvolutions = 100;

    BookFactCandidate candidate;
    // Storage numbers of the earliest and latest evidence.
    int earliestChapter = 0;
    int latestChapter = 0;
    QString firstState;
    // The last non-empty statement; it may repeat an earlier turn.
    QString latestState;
    // Distinct statements in chapter order; the first four and the latest state beyond five.
    QStringList turns;
    // The identity is name-based.
    bool needsIdentityReview = false;

    // "identityKey", "kind", "name", "earliestChapter", "latestChapter",
    // "firstState", "latestState", "turns", "needsIdentityReview",
    // "importanceSignals", "evidence" (chapterId, factLocalKey, sourceHash).
    json::Json toJson() const;

    friend bool operator==(const BookEntityEvolution&, const BookEntityEvolution&) = default;
};

// chapterNumbers maps chapter id to storage number; evidence of other
// chapters is ignored. At most 100, by more signals, then later latest
// chapter, then identity key.
std::vector<BookEntityEvolution> prepareBookEntityEvolutions(const std::vector<BookFactCandidate>& candidates,
                                                             const QHash<QString, int>& chapterNumbers);

}  // namespace quillory::ai
