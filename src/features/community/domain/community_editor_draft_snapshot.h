#pragma once
// The form of a new academy that the user started and has not created yet,
// kept as one JSON object of seven keys so the creation page can offer to
// continue it.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::community {

struct CommunityEditorDraftSnapshot {
    QString draftId;
    QString name;
    QString description;
    bool isPublic = true;
    std::optional<QString> coverId;
    std::optional<QString> coverUrl;
    std::optional<QString> localCoverImagePath;  // a chosen cover not uploaded yet

    // Texts trimmed, blank ones absent; "isPublic" true unless it is false,
    // zero, or text other than "1" and "true" (any letter case).
    static CommunityEditorDraftSnapshot fromJson(const json::Json& object);
    // All seven keys in field order; null for an absent cover or path.
    json::Json toJson() const;

    friend bool operator==(const CommunityEditorDraftSnapshot&, const CommunityEditorDraftSnapshot&) = default;
};

}  // namespace quillory::community
