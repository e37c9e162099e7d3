/*
 * Turns the server's JSON for call sources, source runs and moderation candidates into plain
 * records. Each record starts from its struct defaults, and the shared call readers fill it field
 * by field, so a missing or unusable value costs that field and not the record. The three
 * factories share no state and can be called in any order.
 */
#include "features/call_for_works/domain/call_admin_records.h"

#include "features/call_for_works/domain/call_json_readers.h"

namespace quillory::calls {

// A missing id gives an empty string, so a returned record does not prove that the object was a
// usable source.
CallSourceAdmin CallSourceAdmin::fromJson(const json::Json& object) {
    CallSourceAdmin source;
    source.id = readCallTextOrEmpty(object, "id");
    source.name = readCallTextOrEmpty(object, "name");
    source.instructionPrompt = readCallTextOrEmpty(object, "instructionPrompt");
    // The fallback is the member's own initializer, read before the assignment: with no trustLevel
    // it stays "needs_review", and with no pollIntervalMinutes it stays 360. Changing a default in
    // the struct therefore changes the parse result too. The interval is not range-checked, so 0
    // or a negative number passes through.
    source.trustLevel = readCallText(object, "trustLevel").value_or(source.trustLevel);
    source.pollIntervalMinutes = readCallInt(object, "pollIntervalMinutes").value_or(source.pollIntervalMinutes);
    source.enabled = readCallBool(object, "enabled");
    source.consecutiveFailureCount = readCallInt(object, "consecutiveFailureCount").value_or(0);
    source.lastRunAt = readCallDateTime(object, "lastRunAt");
    source.lastErrorMessage = readCallText(object, "lastErrorMessage");
    return source;
}

// A run without a readable status counts as "failed", the struct default, so unclear data does not
// look like a success.
CallSourceRunAdmin CallSourceRunAdmin::fromJson(const json::Json& object) {
    CallSourceRunAdmin run;
    run.id = readCallTextOrEmpty(object, "id");
    run.sourceId = readCallTextOrEmpty(object, "sourceId");
    run.status = readCallText(object, "status").value_or(run.status);
    run.candidatesReturned = readCallInt(object, "candidatesReturned").value_or(0);
    run.itemsCreated = readCallInt(object, "itemsCreated").value_or(0);
    run.itemsSkipped = readCallInt(object, "itemsSkipped").value_or(0);
    run.errorMessage = readCallText(object, "errorMessage");
    // startedAt is not optional, so the epoch stands in for a missing time and must not be taken
    // for a real start.
    run.startedAt = readCallDateTime(object, "startedAt").value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime));
    return run;
}

// Optional fields stay unset when absent, which keeps "not stated" apart from a stated 0 or an
// empty text.
CallQueueItem CallQueueItem::fromJson(const json::Json& object) {
    CallQueueItem item;
    item.id = readCallTextOrEmpty(object, "id");
    item.title = readCallTextOrEmpty(object, "title");
    item.summary = readCallTextOrEmpty(object, "summary");
    item.sourceName = readCallText(object, "sourceName");
    item.publisherName = readCallText(object, "publisherName");
    item.sourceUrl = readCallText(object, "sourceUrl");
    item.genres = readCallStringList(object, "genres");
    item.minWordCount = readCallInt(object, "minWordCount");
    item.maxWordCount = readCallInt(object, "maxWordCount");
    item.compensationKind = readCallText(object, "compensationKind");
    item.contractKind = readCallText(object, "contractKind");
    item.deadline = readCallDateTime(object, "deadline");
    // The number is stored unscaled and without a range check: 0.85 stays 0.85.
    item.aiConfidence = readCallReal(object, "aiConfidence");
    item.aiRiskFlags = readCallStringList(object, "aiRiskFlags");
    item.aiAuthorityNote = readCallText(object, "aiAuthorityNote");
    return item;
}

}  // namespace quillory::calls
