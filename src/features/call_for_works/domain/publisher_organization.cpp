/*
 * Turns server JSON about a publisher organisation into typed records, and an application form
 * back into JSON. The organisation, draft and request readers pull their members through one
 * strict text reader, so a single number or object where text belongs throws and the half-built
 * record is discarded. The state reader combines the organisation and draft readers and passes
 * their exceptions on. The category reader is lenient instead: it skips entries it can't use.
 * Status text is matched against a table that is indexed by the enum.
 */
#include "features/call_for_works/domain/publisher_organization.h"

#include "features/social_core/domain/social_json_readers.h"

#include <array>

namespace quillory::calls {
namespace {

// The position in this table is the enum's numeric value, so the order must match the enum
// declaration: needsMoreInfo is 4 and finds "needs_more_info". Inserting a status in only one of
// the two would shift the later ones.
constexpr std::array kStatusWire = {"unverified", "pending", "verified", "rejected",
                                    "needs_more_info", "revoked", "unknown"};

// Text as sent (untrimmed), null or missing; anything else fails the read.
std::optional<QString> strictText(const json::Json& object, std::string_view key) {
    const json::Json* value = social::socialMember(object, key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_string()) {
        throw CallTypeError(QStringLiteral("Expected a string or null at \"%1\"").arg(QString::fromUtf8(key)));
    }
    return json::toQString(value->get<std::string>());
}

json::Json nullable(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

}  // namespace

QString publisherOrganizationStatusWire(PublisherOrganizationStatus status) {
    return QString::fromLatin1(kStatusWire[static_cast<std::size_t>(status)]);
}

PublisherOrganizationStatus publisherOrganizationStatusFromWire(const std::optional<QString>& text) {
    if (!text) return PublisherOrganizationStatus::unknown;
    // The match is exact and case-sensitive: "pending" stops at index 1 and is cast to that enum
    // value, while "Pending" runs through the table and ends as unknown.
    for (std::size_t i = 0; i < kStatusWire.size(); ++i) {
        if (*text == QLatin1String(kStatusWire[i])) return static_cast<PublisherOrganizationStatus>(i);
    }
    return PublisherOrganizationStatus::unknown;
}

PublisherOrganization PublisherOrganization::fromJson(const json::Json& object) {
    PublisherOrganization organization;
    organization.status = publisherOrganizationStatusFromWire(strictText(object, "status"));
    organization.name = strictText(object, "name");
    organization.categoryCode = strictText(object, "categoryCode");
    organization.categoryLabel = strictText(object, "categoryLabel");
    organization.roleTitle = strictText(object, "roleTitle");
    organization.contactName = strictText(object, "contactName");
    organization.contactPhone = strictText(object, "contactPhone");
    organization.contactEmail = strictText(object, "contactEmail");
    organization.logoUrl = strictText(object, "logoUrl");
    organization.proofUrl = strictText(object, "proofUrl");
    organization.reviewNote = strictText(object, "reviewNote");
    // The two dates are read only for their type check; the results are dropped, but a number in
    // either still fails the read.
    strictText(object, "submittedAt");
    strictText(object, "verifiedAt");
    return organization;
}

std::optional<PublisherOrganizationDraft> PublisherOrganizationDraft::fromJson(const json::Json* object) {
    if (object == nullptr || !object->is_object()) return std::nullopt;
    PublisherOrganizationDraft draft{strictText(*object, "name"), strictText(*object, "categoryCode"),
                                     strictText(*object, "roleTitle")};
    // Checked for its type but not kept, and not counted below: a draft holding only a
    // categoryLabel is no draft.
    strictText(*object, "categoryLabel");
    if (!draft.name && !draft.categoryCode && !draft.roleTitle) return std::nullopt;
    return draft;
}

PublisherOrganizationState PublisherOrganizationState::fromJson(const json::Json& answer) {
    PublisherOrganizationState state;
    const json::Json* organization = social::socialMember(answer, "organization");
    // An organization that is missing, null or not an object leaves the state without one, rather
    // than with an empty record of unknown status.
    if (organization != nullptr && organization->is_object()) {
        state.organization = PublisherOrganization::fromJson(*organization);
    }
    state.draft = PublisherOrganizationDraft::fromJson(social::socialMember(answer, "draft"));
    return state;
}

PublisherOrganizationRequest PublisherOrganizationRequest::fromJson(const json::Json& object) {
    // Missing or null id and status become empty strings, so callers can't tell those cases apart;
    // the other three stay unset.
    return PublisherOrganizationRequest{strictText(object, "id").value_or(QString()),
                                        strictText(object, "status").value_or(QString()), strictText(object, "reason"),
                                        strictText(object, "reviewedAt"), strictText(object, "createdAt")};
}

QList<PublisherCategoryOption> PublisherCategoryOption::listFromJson(const json::Json& answer) {
    QList<PublisherCategoryOption> options;
    const json::Json* data = social::socialMember(answer, "data");
    if (data == nullptr || !data->is_array()) return options;
    for (const json::Json& entry : *data) {
        if (!entry.is_object()) continue;
        const json::Json* name = social::socialMember(entry, "name");
        const json::Json* title = social::socialMember(entry, "title");
        // The name is tested for emptiness but the title is not, so {"name":"a","title":""} is
        // kept with a blank title. A bad entry costs only itself, not the list.
        if (name == nullptr || !name->is_string() || name->get<std::string>().empty()) continue;
        if (title == nullptr || !title->is_string()) continue;
        options.append({json::toQString(name->get<std::string>()), json::toQString(title->get<std::string>())});
    }
    return options;
}

json::Json PublisherOrganizationSubmission::toJson() const {
    return json::Json{{"name", json::toUtf8(name)},          {"categoryCode", nullable(categoryCode)},
                      {"logoUrl", nullable(logoUrl)},        {"proofUrl", nullable(proofUrl)},
                      {"roleTitle", nullable(roleTitle)},    {"contactName", nullable(contactName)},
                      {"contactPhone", nullable(contactPhone)}, {"contactEmail", nullable(contactEmail)}};
}

}  // namespace quillory::calls
