/*
 * Carries the editable part of an academy from a list record to a request body. fromItem copies
 * the current values, copyWith replaces what was edited, and toRequestJson writes the result.
 * Drafts are plain values, so the earlier draft stays unchanged and can be compared with the new
 * one.
 */
#include "features/community/domain/community_upsert_draft.h"

#include "core/text.h"

namespace quillory::community {
namespace {

// An unset value still puts its key in the body, as an explicit null.
json::Json upsertNullable(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

}  // namespace

// Counts, owner, invite code and the viewer's own membership are left behind, since the request
// body has no place for them.
CommunityUpsertDraft CommunityUpsertDraft::fromItem(const CommunityListItem& item) {
    CommunityUpsertDraft draft;
    draft.id = item.id;
    draft.kind = item.kind;
    draft.category = item.category;
    draft.name = item.name;
    draft.description = item.description;
    draft.avatarUrl = item.avatarUrl;
    draft.coverId = item.coverId;
    draft.coverUrl = item.coverUrl;
    draft.coverSource = item.coverSource;
    draft.joinType = item.joinType;
    draft.isPublic = item.isPublic;
    return draft;
}

CommunityUpsertDraft CommunityUpsertDraft::copyWith(const QString& newCategory, const QString& newName,
                                                    const QString& newDescription, const QString& newJoinType,
                                                    bool newIsPublic) const {
    // Starting from a full copy keeps the id, kind, avatar and cover fields.
    CommunityUpsertDraft copy = *this;
    copy.category = newCategory;
    copy.name = newName;
    copy.description = newDescription;
    copy.joinType = newJoinType;
    copy.isPublic = newIsPublic;
    return copy;
}

json::Json CommunityUpsertDraft::toRequestJson() const {
    json::Json body = json::Json::object();
    body["kind"] = json::toUtf8(kind);
    body["category"] = json::toUtf8(category);
    // Trimming happens only on writing: drafts differing in outer spaces compare unequal yet
    // produce the same body.
    body["name"] = json::toUtf8(text::trimmed(name));
    body["description"] = json::toUtf8(text::trimmed(description));
    body["avatarUrl"] = upsertNullable(avatarUrl);
    body["coverId"] = upsertNullable(coverId);
    body["coverUrl"] = upsertNullable(coverUrl);
    body["coverSource"] = json::toUtf8(coverSource);
    body["joinType"] = json::toUtf8(joinType);
    body["isPublic"] = isPublic;
    return body;
}

}  // namespace quillory::community
