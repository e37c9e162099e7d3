#pragma once
// The signed-in user's standing as an academy master, read strictly from
// "/academy/master/me": a flag is true only for the JSON boolean true, a
// count is a JSON number's integer part (anything else 0), and an
// application field that is neither text nor absent fails the read with
// CommunityTypeError.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::community {

struct AcademyMasterApplication {
    QString id;
    // "approved", "pending" or "rejected" as the centre screen knows them; not trimmed.
    QString status;
    std::optional<QString> reason;  // the reviewer's

    static AcademyMasterApplication fromJson(const json::Json& object);

    friend bool operator==(const AcademyMasterApplication&, const AcademyMasterApplication&) = default;
};

struct AcademyMasterStatus {
    bool isDean = false;
    qint64 attributedDeans = 0;
    qint64 requiredDeans = 0;
    bool canApply = false;
    bool isMaster = false;
    bool canEarn = false;
    qint64 directAcademies = 0;
    qint64 activeAcademies = 0;
    qint64 requiredActiveAcademies = 0;
    std::optional<AcademyMasterApplication> application;  // only for an "application" object

    static AcademyMasterStatus fromJson(const json::Json& object);

    friend bool operator==(const AcademyMasterStatus&, const AcademyMasterStatus&) = default;
};

}  // namespace quillory::community
