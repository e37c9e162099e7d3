#pragma once
// What the store repository answers while SocialMockMode is on: works made
// from the community development seed, four sample users, and a five-chapter
// surface read through the legacy path. Never used by the shipped build.

#include "features/online_store/domain/online_store_author_profile.h"
#include "features/online_store/domain/online_store_author_records.h"
#include "features/online_store/domain/online_store_genre.h"
#include "features/online_store/domain/online_store_read_surface.h"
#include "features/online_store/domain/online_store_work_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::online_store::demo {

// Work number i of the genre: seed work i mod S, its ids
// "mock-"/"mock-work-"/"store-mock-"/"rev-mock-" + "OnlineStoreGenre.<member>-<i>".
OnlineStoreWorkItem work(OnlineStoreGenre genre, int index);
QList<OnlineStoreWorkItem> works(OnlineStoreGenre genre, int count);
QList<FollowUserItem> sampleUsers();
OnlineStoreAuthorProfile authorProfile(const QString& authorId);
// A seed author's number: 10000 + 10 × academy + work ("seed-author-2-3" → "10023"); none for others.
std::optional<QString> authorNumber(const QString& authorId);
// The seed author of that number, with the name of their first work.
std::optional<OnlineStoreNumericAuthorMatch> authorWithNumber(const QString& number);
OnlineStoreReadSurface readSurface(const QString& storeItemId);

}  // namespace quillory::online_store::demo
