#pragma once
// The author pages' rules for what they write: the badge, the cover band's
// picture, a work card's meta line, the share subtitle and the initials.

#include "features/online_store/domain/online_store_author_profile.h"

#include <QString>

#include <optional>

namespace quillory::online_store {

// By the strongest academy role, else by whether the author has works.
QString authorBadgeLabel(const OnlineStoreAuthorProfile& profile);
// The profile's own cover, else its first work's (which may be none).
std::optional<QString> authorCoverImage(const OnlineStoreAuthorProfile& profile);
// The readers (or views, below one reader) and the unit, after the rating when there is one.
QString authorWorkMetaLine(const OnlineStoreWorkItem& work);
// The numeric user id line and the bio, joined by " · "; none when both are missing.
std::optional<QString> authorShareSubtitle(const OnlineStoreAuthorProfile& profile);
// Both trimmed, the signed-in id not empty.
bool isOwnAuthorProfile(const QString& signedInUserId, const QString& routeAuthorId);
// The first grapheme of the trimmed name, or "?".
QString authorInitial(const QString& name);

}  // namespace quillory::online_store
