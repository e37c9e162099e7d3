/*
 * Parses one call, with its nested publisher, requirement and viewer permissions, from JSON.
 * CallItem::fromJson drives the work: it reads the flat fields, maps wire texts to enums and hands
 * nested objects to their own factories. Those accept a missing object and answer with nothing or
 * with defaults, so a partial call still gives a complete record.
 */
#include "features/call_for_works/domain/call_item.h"

#include "features/call_for_works/domain/call_json_readers.h"

#include "core/text.h"

namespace quillory::calls {

CallSource callSourceFromWire(const std::optional<QString>& text) {
    return text && *text == u"platform" ? CallSource::platform : CallSource::aggregated;
}

// The reverse of callSourceFromWire for the two known texts. An unknown text read as aggregated is
// written back as "aggregated", so the original wording is lost.
QString callSourceWire(CallSource source) {
    return source == CallSource::platform ? QStringLiteral("platform") : QStringLiteral("aggregated");
}

// The comparison is case-sensitive, so "Closed" gives open. A status added on the server also
// shows as open until it is handled here.
CallStatus callStatusFromWire(const std::optional<QString>& text) {
    if (!text) return CallStatus::open;
    if (*text == u"closingSoon") return CallStatus::closingSoon;
    if (*text == u"closed") return CallStatus::closed;
    if (*text == u"archived") return CallStatus::archived;
    return CallStatus::open;
}

// Falling back to externalSource means that an unknown or missing text cannot present a publisher
// as verified.
CallTrustLevel callTrustLevelFromWire(const std::optional<QString>& text) {
    if (text && *text == u"verified") return CallTrustLevel::verified;
    if (text && *text == u"normalUser") return CallTrustLevel::normalUser;
    return CallTrustLevel::externalSource;
}

std::optional<CallPublisherOrganization> CallPublisherOrganization::fromJson(const json::Json* object) {
    if (object == nullptr || !object->is_object()) return std::nullopt;
    CallPublisherOrganization organization{readCallText(*object, "name"), readCallText(*object, "categoryLabel"),
                                           readCallText(*object, "roleTitle"), readCallText(*object, "logoUrl")};
    // Blank texts are read as absent, so an object holding only blank fields also counts as no
    // organisation, and callers need not test for an empty one.
    if (!organization.name && !organization.categoryLabel && !organization.roleTitle && !organization.logoUrl) {
        return std::nullopt;
    }
    return organization;
}

// Collecting the parts before joining avoids a stray separator: a name alone gives just the name,
// and neither part gives an empty string.
QString CallPublisherOrganization::badgeLabel() const {
    QStringList parts;
    if (categoryLabel && !categoryLabel->isEmpty()) parts.append(*categoryLabel);
    if (name && !name->isEmpty()) parts.append(*name);
    return parts.join(QStringLiteral(" \u00B7 "));
}

// Anything but an object yields the default publisher, with an empty name and externalSource
// trust.
CallPublisher CallPublisher::fromJson(const json::Json& object) {
    CallPublisher publisher;
    if (!object.is_object()) return publisher;
    publisher.displayName = readCallTextOrEmpty(object, "displayName");
    publisher.trustLevel = callTrustLevelFromWire(readCallText(object, "trustLevel"));
    publisher.userId = readCallText(object, "userId");
    publisher.externalSiteName = readCallText(object, "externalSiteName");
    publisher.organization = CallPublisherOrganization::fromJson(readCallObject(object, "organization"));
    return publisher;
}

// An empty object still gives a requirement, one whose isEmpty is true; only a missing or
// non-object value gives none. Callers that want to hide an empty requirement need both checks.
std::optional<CallRequirement> CallRequirement::fromJson(const json::Json* object) {
    if (object == nullptr || !object->is_object()) return std::nullopt;
    // Positional initialization: the order must follow the member declarations, since swapping the
    // two counts or two of the texts would still compile.
    return CallRequirement{readCallStringList(*object, "genres"),     readCallInt(*object, "minWordCount"),
                           readCallInt(*object, "maxWordCount"),      readCallText(*object, "compensationKind"),
                           readCallText(*object, "contractKind"),     readCallText(*object, "extraNote")};
}

bool CallRequirement::isEmpty() const {
    // The note is trimmed here because a requirement can also be built without fromJson, which
    // already drops blank notes.
    return genres.isEmpty() && !minWordCount && !maxWordCount && !compensationKind && !contractKind &&
           (!extraNote || text::trimmed(*extraNote).isEmpty());
}

// Permissions are denied by default: a missing object or flag leaves the matching action false.
CallInteraction CallInteraction::fromJson(const json::Json* object) {
    if (object == nullptr || !object->is_object()) return {};
    return CallInteraction{readCallBool(*object, "canComment"), readCallBool(*object, "canReport"),
                           readCallBool(*object, "canEdit")};
}

CallItem CallItem::fromJson(const json::Json& object) {
    CallItem item;
    item.id = readCallTextOrEmpty(object, "id");
    item.source = callSourceFromWire(readCallText(object, "source"));
    item.status = callStatusFromWire(readCallText(object, "status"));
    item.title = readCallTextOrEmpty(object, "title");
    item.summary = readCallTextOrEmpty(object, "summary");
    item.content = readCallText(object, "content");
    // Without a publisher object the member keeps its defaults, so item.publisher can be used
    // without a presence check.
    if (const json::Json* publisher = readCallObject(object, "publisher")) {
        item.publisher = CallPublisher::fromJson(*publisher);
    }
    item.requirement = CallRequirement::fromJson(readCallObject(object, "requirement"));
    item.deadline = readCallDateTime(object, "deadline");
    item.sourceUrl = readCallText(object, "sourceUrl");
    item.fetchedAt = readCallDateTime(object, "fetchedAt");
    item.interaction = CallInteraction::fromJson(readCallObject(object, "interaction"));
    item.isFavorited = readCallBool(object, "isFavorited");
    return item;
}

}  // namespace quillory::calls
