/*
 * Reads a submission from the server's JSON field by field onto a default-constructed item, so one
 * bad field never stops the rest from being read. Texts and times pass through small local helpers
 * that supply the fallback, and the nested work has its own reader of the same shape. Optional
 * fields stay none when unreadable, which keeps "not given" apart from a default value.
 */
#include "features/submission/domain/submission_item.h"

#include "features/social_core/domain/social_json_readers.h"

namespace quillory::submission {
namespace {

QString textOr(const json::Json& object, std::string_view key, const QString& fallback) {
    return social::socialText(object, key).value_or(fallback);
}

// Conversion to local time changes how the moment is shown, not the moment itself: 08:00Z becomes
// 10:00 on a machine two hours ahead of UTC. The epoch stands in for a bad time so that comparing
// and sorting still work on a valid value.
QDateTime timeOf(const json::Json& object, std::string_view key) {
    const std::optional<QString> text = social::socialText(object, key);
    if (!text) return submissionEpoch();
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return parsed.isValid() ? parsed.toLocalTime() : submissionEpoch();
}

}  // namespace

QDateTime submissionEpoch() { return QDateTime::fromMSecsSinceEpoch(0); }

SubmissionWorkRef SubmissionWorkRef::fromJson(const json::Json& object) {
    SubmissionWorkRef work;
    if (!object.is_object()) return work;
    // The struct's own initial value is passed as the fallback, so the default kind is stated in
    // one place only.
    work.kind = textOr(object, "kind", work.kind);
    work.id = textOr(object, "id", {});
    work.revisionId = textOr(object, "revisionId", {});
    work.title = textOr(object, "title", {});
    return work;
}

SubmissionItem SubmissionItem::fromJson(const json::Json& object) {
    SubmissionItem item;
    // This early return leaves createdAt and updatedAt as null QDateTimes; the epoch is filled in
    // only when the input is an object.
    if (!object.is_object()) return item;
    item.id = textOr(object, "id", {});
    item.communityId = textOr(object, "communityId", {});
    item.communityKind = textOr(object, "communityKind", item.communityKind);
    item.submitterId = textOr(object, "submitterId", {});
    item.submitterName = social::socialText(object, "submitterName");
    if (const json::Json* work = social::socialMember(object, "work")) item.work = SubmissionWorkRef::fromJson(*work);
    item.policyId = textOr(object, "policyId", item.policyId);
    // Only a string is a wire value; anything else reads as `submitted`.
    const json::Json* status = social::socialMember(object, "status");
    if (status != nullptr && status->is_string()) {
        item.status = submissionStatusFromValue(json::toQString(status->get<std::string>()));
    }
    item.reason = social::socialText(object, "reason");
    item.reviewNote = social::socialText(object, "reviewNote");
    item.authorNote = social::socialText(object, "authorNote");
    item.reviewerId = social::socialText(object, "reviewerId");
    item.resubmittedFromId = social::socialText(object, "resubmittedFromId");
    item.previousRevisionId = social::socialText(object, "previousRevisionId");
    item.reviewRound = social::socialInt(object, "reviewRound").value_or(1);
    // A snapshot of another type leaves the empty object in place, so readers of item.snapshot can
    // count on an object.
    if (const json::Json* snapshot = social::socialMember(object, "snapshot"); snapshot && snapshot->is_object()) {
        item.snapshot = *snapshot;
    }
    item.createdAt = timeOf(object, "createdAt");
    item.updatedAt = timeOf(object, "updatedAt");
    return item;
}

}  // namespace quillory::submission
