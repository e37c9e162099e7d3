/*
 * Converts the unfinished academy form to and from its stored JSON object. Reading is lenient
 * about visibility and drops blank optional texts, while writing puts out the fields as they are.
 * A draft with untrimmed texts can therefore differ from itself after being written and read back.
 */
#include "features/community/domain/community_editor_draft_snapshot.h"

#include "features/community/domain/community_json_readers.h"

namespace quillory::community {
namespace {

// Absent, null, an array or an object gives true. A number is false only when it is 0, and text is
// compared untrimmed: "TRUE" gives true, while "yes" and an empty text give false.
bool draftIsPublic(const json::Json& object) {
    const json::Json* value = json::presentMember(object, "isPublic");
    if (value == nullptr) return true;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) {
        const QString text = json::toQString(value->get<std::string>());
        return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return true;
}

// Writes null for an absent value instead of leaving the key out, so the object has the same keys
// for every draft.
json::Json draftNullable(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

}  // namespace

CommunityEditorDraftSnapshot CommunityEditorDraftSnapshot::fromJson(const json::Json& object) {
    CommunityEditorDraftSnapshot draft;
    draft.draftId = readCommunityString(object, "draftId").value_or(QString());
    draft.name = readCommunityString(object, "name").value_or(QString());
    draft.description = readCommunityString(object, "description").value_or(QString());
    draft.isPublic = draftIsPublic(object);
    draft.coverId = readCommunityString(object, "coverId");
    draft.coverUrl = readCommunityString(object, "coverUrl");
    draft.localCoverImagePath = readCommunityString(object, "localCoverImagePath");
    return draft;
}

json::Json CommunityEditorDraftSnapshot::toJson() const {
    json::Json object = json::Json::object();
    // The order of these assignments is the order of the keys in the object.
    object["draftId"] = json::toUtf8(draftId);
    object["name"] = json::toUtf8(name);
    object["description"] = json::toUtf8(description);
    object["isPublic"] = isPublic;
    object["coverId"] = draftNullable(coverId);
    object["coverUrl"] = draftNullable(coverUrl);
    object["localCoverImagePath"] = draftNullable(localCoverImagePath);
    return object;
}

}  // namespace quillory::community
