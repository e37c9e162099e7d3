#pragma once
// One request to join an academy. The applicant's name and avatar come from
// the nested "applicant" object; one that is present and not an object fails
// the read with CommunityTypeError.

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::community {

struct CommunityJoinRequest {
    QString id;
    QString groupId;  // the academy's id
    QString applicantUserId;
    std::optional<QString> reason;
    QString status = QStringLiteral("pending");
    QDateTime createdAt;  // the epoch in local time when absent
    std::optional<QString> displayName;
    std::optional<QString> avatar;

    CommunityJoinRequest();
    static CommunityJoinRequest fromJson(const json::Json& object);

    friend bool operator==(const CommunityJoinRequest&, const CommunityJoinRequest&) = default;
};

}  // namespace quillory::community
