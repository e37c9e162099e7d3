/*
 * Flattens the units of a snapshot's revision into title and body pairs for reading, giving an
 * empty list when the revision or its unit list is missing or has the wrong type.
 */
#include "features/submission/domain/submission_reading_units.h"

#include "core/text.h"
#include "features/submission/domain/submission_display_work.h"

namespace quillory::submission {

std::vector<SubmissionReadingUnit> submissionReadingUnits(const json::Json& snapshot) {
    std::vector<SubmissionReadingUnit> units;
    const json::Json* revision = nullptr;
    for (const char* key : {"publishedRevision", "revision", "readRevision"}) {
        // The assignment inside the condition is intended: the loop leaves revision at the first
        // present member, or null when no key matches.
        if ((revision = json::presentMember(snapshot, key)) != nullptr) break;
    }
    if (revision == nullptr || !revision->is_object()) return units;
    const json::Json* list = json::presentMember(*revision, "units");
    if (list == nullptr || !list->is_array()) return units;
    for (const json::Json& unit : *list) {
        // Skipped elements leave no gap, so an index in the result need not match the index in the
        // snapshot's list.
        if (!unit.is_object()) continue;
        SubmissionReadingUnit reading;
        if (const json::Json* title = json::presentMember(unit, "title")) reading.title = text::trimmed(json::textForm(*title));
        const json::Json* content = json::presentMember(unit, "content");
        if (content != nullptr && content->is_object()) {
            const json::Json* body = json::presentMember(*content, "body");
            // The body is kept untrimmed, since leading spaces can carry meaning in Markdown. An
            // object with neither title nor body still yields an entry.
            if (body != nullptr && body->is_string()) reading.body = json::textForm(*body);
        }
        units.push_back(std::move(reading));
    }
    return units;
}

QString submissionReadingTitle(const json::Json& snapshot, const SubmissionItem& submission) {
    return snapshotString(snapshot, "title").value_or(submission.work.title);
}

}  // namespace quillory::submission
