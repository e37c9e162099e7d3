#pragma once
// What the reader and the work detail page show of one published revision:
// built from a verified publication package (fromPackage) or read from the
// store's legacy endpoint by fromJson (fromPackage false). Keys the endpoint
// sends beside these ("category", "currentRevisionId", "format", "excerpt",
// ...) are not used.

#include "core/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::online_store {

struct OnlineStoreReadSurfaceUnitContent {
    // Markdown.
    QString body;
    qint64 wordCount = 0;

    static OnlineStoreReadSurfaceUnitContent fromJson(const json::Json& object);
    friend bool operator==(const OnlineStoreReadSurfaceUnitContent&,
                           const OnlineStoreReadSurfaceUnitContent&) = default;
};

struct OnlineStoreReadSurfaceUnit {
    QString id;
    qint64 order = 0;
    QString title = QStringLiteral("Untitled chapter");
    OnlineStoreReadSurfaceUnitContent content;

    static OnlineStoreReadSurfaceUnit fromJson(const json::Json& object);
    friend bool operator==(const OnlineStoreReadSurfaceUnit&, const OnlineStoreReadSurfaceUnit&) = default;
};

struct OnlineStoreReadSurfaceRevision {
    QString id;
    qint64 revisionNo = 0;
    std::vector<OnlineStoreReadSurfaceUnit> units;

    static OnlineStoreReadSurfaceRevision fromJson(const json::Json& object);
    friend bool operator==(const OnlineStoreReadSurfaceRevision&,
                           const OnlineStoreReadSurfaceRevision&) = default;
};

struct OnlineStoreReadSurfaceWork {
    QString id;
    QString appId = QStringLiteral("nouvra");
    QString kind = QStringLiteral("novel");
    std::optional<QString> ownerId;
    std::optional<QString> ownerName;
    std::optional<QString> ownerAvatar;
    QString title = QStringLiteral("Untitled work");
    QString summary;
    std::optional<QString> coverUrl;
    std::optional<QString> communityId;
    std::optional<QString> communityName;
    QString serialStatus = QStringLiteral("ongoing");
    double rating = 0;
    qint64 readerCount = 0;
    // The work's "viewCount", or its "stats" object's when that is below 1.
    qint64 viewCount = 0;
    qint64 favoriteCount = 0;
    bool isCollected = false;
    bool isAuthorFollowed = false;

    // Throws OnlineStoreFormatError for a "rating" that is not a number.
    static OnlineStoreReadSurfaceWork fromJson(const json::Json& object);
    friend bool operator==(const OnlineStoreReadSurfaceWork&, const OnlineStoreReadSurfaceWork&) = default;
};

struct OnlineStoreReadSurface {
    OnlineStoreReadSurfaceWork work;
    OnlineStoreReadSurfaceRevision revision;
    qint64 commentCount = 0;
    // Built from a verified package, whose unit ids are stable.
    bool fromPackage = false;

    static OnlineStoreReadSurface fromJson(const json::Json& object);
    friend bool operator==(const OnlineStoreReadSurface&, const OnlineStoreReadSurface&) = default;
};

}  // namespace quillory::online_store
