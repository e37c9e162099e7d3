#pragma once
// Which analysed facts may enter the story's long-lived data unattended: a
// new entity, an update of an existing one, the fact staying with its
// chapter, or the author's review. Pure: both operations read only their
// arguments.
//
//     const BookFactAdmissionDecision decision = decideBookFactAdmission(
//         u"character"_s, false, true, importance, mode, false, summary,
//         {.analysisRoleTier = roleTier});
//     if (decision.kind == BookFactAdmissionKind::promoteNew) { ... }

#include "core/json.h"

#include <QString>

namespace quillory::ai {

enum class BookFactAdmissionKind { promoteNew, existingUpdate, chapterOnly, reviewConflict };

struct BookFactAdmissionDecision {
    BookFactAdmissionKind kind = BookFactAdmissionKind::chapterOnly;
    // A snake_case code such as "unverified_evidence".
    QString reason;

    friend bool operator==(const BookFactAdmissionDecision&, const BookFactAdmissionDecision&) = default;
};

// The texts a caller names; both empty unless given.
struct BookFactAdmissionNamed {
    QString analysisRoleTier;
    QString worldCategory;
};

BookFactAdmissionDecision decideBookFactAdmission(const QString& entityKind, bool hasExistingTarget,
                                                  bool evidenceVerified, const QString& importance,
                                                  const QString& mode, bool targetAuthorOwned,
                                                  const QString& factText, const BookFactAdmissionNamed& named = {});

// A proposed world rule of category "rule" that neither the analysis called
// important nor its summary words as a lasting law. "blockKind", "mode",
// "worldCategory", "analysisImportance" and "summary" are read as text, each
// only when the test gets that far; any other JSON type throws
// AiValueTypeError.
bool worldRuleSuggestionNeedsReview(const json::Json& payload);

}  // namespace quillory::ai
