#pragma once
// One published work as the store lists it.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::online_store {

struct OnlineStoreWorkItem {
    QString id;
    std::optional<QString> storeItemId;
    QString title;
    std::optional<QString> authorName;
    std::optional<QString> communityName;
    std::optional<QString> summary;
    std::optional<QString> coverUrl;
    std::optional<qint64> viewCount;
    bool isCollected = false;
    bool isAuthorFollowed = false;

    static OnlineStoreWorkItem fromJson(const json::Json& object);
};

}  // namespace quillory::online_store
