/*
 * Reads an academy master's standing in two layers: the flat status object first, then its nested
 * application when there is one. The two treat bad input differently: flags and counts fall back
 * to false and 0, while application texts throw. One malformed application text therefore fails
 * the whole status read, and no partly filled status is returned.
 */
#include "features/community/domain/academy_master_status.h"

#include "features/community/domain/community_type_error.h"

namespace quillory::community {
namespace {

// The kind is tested before the value is taken, so the text "true" or the number 1 gives false.
bool strictFlag(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

// Numeric text such as "5" gives 0, as does a number integerOf cannot read, so callers cannot tell
// a real zero from a bad value.
qint64 strictCount(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    qint64 count = 0;
    if (value == nullptr || !value->is_number() || json::integerOf(*value, count) != json::IntegerReading::read) {
        return 0;
    }
    return count;
}

// Absent and null give nothing, while an empty text is kept as an empty text; only a present value
// of another kind throws.
std::optional<QString> strictText(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) {
        throw CommunityTypeError(QStringLiteral("The application field %1 is not text.")
                                     .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    }
    return json::toQString(value->get<std::string>());
}

}  // namespace

AcademyMasterApplication AcademyMasterApplication::fromJson(const json::Json& object) {
    AcademyMasterApplication application;
    application.id = strictText(object, "id").value_or(QString());
    application.status = strictText(object, "status").value_or(QString());
    // Checked for their kind, not kept.
    strictText(object, "createdAt");
    strictText(object, "reviewedAt");
    application.reason = strictText(object, "reason");
    return application;
}

AcademyMasterStatus AcademyMasterStatus::fromJson(const json::Json& object) {
    AcademyMasterStatus status;
    status.isDean = strictFlag(object, "isDean");
    status.attributedDeans = strictCount(object, "attributedDeans");
    status.requiredDeans = strictCount(object, "requiredDeans");
    status.canApply = strictFlag(object, "canApply");
    status.isMaster = strictFlag(object, "isMaster");
    status.canEarn = strictFlag(object, "canEarn");
    status.directAcademies = strictCount(object, "directAcademies");
    status.activeAcademies = strictCount(object, "activeAcademies");
    status.requiredActiveAcademies = strictCount(object, "requiredActiveAcademies");
    const json::Json* application = json::presentMember(object, "application");
    // An application of another kind is dropped like an absent one; only the fields inside an
    // object can throw.
    if (application != nullptr && application->is_object()) {
        status.application = AcademyMasterApplication::fromJson(*application);
    }
    return status;
}

}  // namespace quillory::community
