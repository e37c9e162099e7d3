#pragma once
// One submission as the server sends it. Reading is lenient: a text counts
// only when it is a string that is not blank (taken trimmed), an integer may
// come as any number or decimal text, and a time that is missing or does not
// parse as ISO 8601 reads as the Unix epoch; anything else takes the field's
// default.

#include "core/json.h"
#include "features/submission/domain/submission_status.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::submission {

// The work a submission names; a "sourceVersion" the server repeats is ignored.
struct SubmissionWorkRef {
    QString kind = QStringLiteral("novel");
    QString id;
    QString revisionId;
    QString title;

    // {} for anything that is not an object.
    static SubmissionWorkRef fromJson(const json::Json& object);
};

struct SubmissionItem {
    QString id;
    QString communityId;
    QString communityKind = QStringLiteral("novel_circle");
    QString submitterId;
    std::optional<QString> submitterName;
    SubmissionWorkRef work;
    QString policyId = QStringLiteral("default");
    SubmissionStatus status = SubmissionStatus::submitted;
    std::optional<QString> reason;
    std::optional<QString> reviewNote;
    std::optional<QString> authorNote;
    std::optional<QString> reviewerId;
    std::optional<QString> resubmittedFromId;
    std::optional<QString> previousRevisionId;
    qint64 reviewRound = 1;
    // As the server sent it; {} when it is not an object.
    json::Json snapshot = json::Json::object();
    QDateTime createdAt;
    QDateTime updatedAt;

    static SubmissionItem fromJson(const json::Json& object);
};

// Millisecond 0 as a local time: what a missing or unreadable time reads as.
QDateTime submissionEpoch();

}  // namespace quillory::submission
