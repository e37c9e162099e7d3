#pragma once
// An academy's application for verification as the server keeps it, and
// what the applicant typed for a new one.

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::community {

struct CommunityVerificationRequest {
    QString id;
    QString subjectName;
    QString contact;
    QString plan;
    std::optional<QString> proofUrl;
    // "pending" until reviewed, then "approved", "needs_more_info" or "rejected".
    QString status = QStringLiteral("pending");
    std::optional<QString> note;
    QDateTime createdAt;  // the epoch in local time when absent

    CommunityVerificationRequest();
    static CommunityVerificationRequest fromJson(const json::Json& object);

    friend bool operator==(const CommunityVerificationRequest&, const CommunityVerificationRequest&) = default;
};

struct CommunityVerificationDraft {
    QString subjectName;
    QString contact;
    QString plan;
    QString proofUrl;

    // The texts trimmed; a blank proof URL is null.
    json::Json toRequestJson() const;
};

}  // namespace quillory::community
