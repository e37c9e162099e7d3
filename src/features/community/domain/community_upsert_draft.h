#pragma once
// The content of an academy create or update request. The id names the
// academy to update and is never part of the body.
//
//     const CommunityUpsertDraft draft = CommunityUpsertDraft::fromItem(academy).copyWith(category, name, description,
//                                                                                       academy.joinType, academy.isPublic);
//     co_await repository->updateCommunity(draft);

#include "features/community/domain/community_list_item.h"
#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::community {

struct CommunityUpsertDraft {
    std::optional<QString> id;
    QString kind = QStringLiteral("novel_circle");
    QString category;
    QString name;
    QString description;
    std::optional<QString> avatarUrl;
    std::optional<QString> coverId;
    std::optional<QString> coverUrl;
    QString coverSource = QStringLiteral("default");
    QString joinType = QStringLiteral("invite");
    bool isPublic = false;

    static CommunityUpsertDraft fromItem(const CommunityListItem& item);
    // A new category, name and description; the join type and the public flag
    // are "invite" and false unless the caller passes the academy's own.
    CommunityUpsertDraft copyWith(const QString& newCategory, const QString& newName, const QString& newDescription,
                                  const QString& newJoinType = QStringLiteral("invite"), bool newIsPublic = false) const;
    // "kind", "category", "name", "description" (both trimmed), "avatarUrl",
    // "coverId", "coverUrl", "coverSource", "joinType", "isPublic"; absent values null.
    json::Json toRequestJson() const;

    friend bool operator==(const CommunityUpsertDraft&, const CommunityUpsertDraft&) = default;
};

}  // namespace quillory::community
