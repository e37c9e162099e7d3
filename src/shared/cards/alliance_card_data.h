#pragma once
// One academy as the shared academy cards show it.

#include "shared/cards/community_header_background.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::cards {

enum class AllianceCardMode { Grid, List, Swiper };

struct AllianceCardData {
    QString id;
    QString name;
    QString description;
    qint64 memberCount = 0;
    qint64 workCount = 0;
    bool isPublic = false;
    std::optional<QString> coverUrl;
    QString coverSource = QStringLiteral("default");
    std::optional<QString> coverId;

    community::CommunityHeaderBackground coverBackground() const;
};

// Member and work counts on grid cards and list tiles: "1.2万", "1.5k", "2m".
QString formatAllianceCount(qint64 count, QStringView languageCode);

}  // namespace quillory::cards
