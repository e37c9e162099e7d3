#pragma once
// What the reading preview takes from a submission's snapshot: the revision
// object ("publishedRevision", else "revision", else "readRevision", only as
// an object), the objects of its "units" list, and of each its title and its
// Markdown body ("content" -> "body").

#include "core/json.h"
#include "features/submission/domain/submission_item.h"

#include <QString>

#include <vector>

namespace quillory::submission {

struct SubmissionReadingUnit {
    QString title;  // trimmed; empty when missing or null
    QString body;   // empty unless "content" is an object whose "body" is a string
    bool operator==(const SubmissionReadingUnit&) const = default;
};

std::vector<SubmissionReadingUnit> submissionReadingUnits(const json::Json& snapshot);
// The snapshot's "title" when it is a string that is not blank, trimmed; else the work's title.
QString submissionReadingTitle(const json::Json& snapshot, const SubmissionItem& submission);

}  // namespace quillory::submission
