#pragma once
// One academy as the server lists it.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::community {

struct CommunityListItem {
    QString id;
    QString name;
    QString description;
    qint64 memberCount = 0;
    qint64 articleCount = 0;
    bool isPublic = false;
    std::optional<QString> coverUrl;
    // "custom" or "default".
    QString coverSource = QStringLiteral("default");
    std::optional<QString> coverId;

    static CommunityListItem fromJson(const json::Json& object);
};

}  // namespace quillory::community
