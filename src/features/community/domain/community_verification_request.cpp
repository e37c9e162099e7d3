/*
 * Covers both directions of an academy's verification: reading a request the server returns and
 * writing the body of a new one. Reading fills gaps with defaults, while writing trims the entered
 * text.
 */
#include "features/community/domain/community_verification_request.h"

#include "features/community/domain/community_json_readers.h"
#include "core/text.h"

namespace quillory::community {

// Gives a request built without JSON a valid creation time, as a default QDateTime is invalid.
CommunityVerificationRequest::CommunityVerificationRequest() : createdAt(communityEpoch()) {}

CommunityVerificationRequest CommunityVerificationRequest::fromJson(const json::Json& object) {
    CommunityVerificationRequest request;
    request.id = readCommunityString(object, "id").value_or(QString());
    request.subjectName = readCommunityString(object, "subjectName").value_or(QString());
    request.contact = readCommunityString(object, "contact").value_or(QString());
    request.plan = readCommunityString(object, "plan").value_or(QString());
    request.proofUrl = readCommunityString(object, "proofUrl");
    // A request without a status counts as "pending"; other words pass unchecked.
    request.status = readCommunityString(object, "status").value_or(QStringLiteral("pending"));
    request.note = readCommunityString(object, "note");
    request.createdAt = readCommunityDateTime(object, "createdAt").value_or(communityEpoch());
    return request;
}

json::Json CommunityVerificationDraft::toRequestJson() const {
    json::Json body = json::Json::object();
    body["subjectName"] = json::toUtf8(text::trimmed(subjectName));
    body["contact"] = json::toUtf8(text::trimmed(contact));
    body["plan"] = json::toUtf8(text::trimmed(plan));
    const QString proof = text::trimmed(proofUrl);
    // Trimming comes first, so a proof of spaces alone is sent as null, while the three texts
    // above are sent as "" when blank.
    body["proofUrl"] = proof.isEmpty() ? json::Json(nullptr) : json::Json(json::toUtf8(proof));
    return body;
}

}  // namespace quillory::community
