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
    bool operator==(const AllianceCardData&) const = default;
};

// Member and work counts on grid cards and list tiles: "1.2万", "1.5k", "2m".
QString formatAllianceCount(qint64 count, QStringView languageCode);

enum class AllianceCountUnit { Members, Works };
// A count with its unit: below a thousand the catalogue's plural form ("1
// member", "860 members"); a compact count ("1.2k", "1.2万") always takes
// the plural unit.
QString allianceCountWithUnit(qint64 count, AllianceCountUnit unit, QStringView languageCode);

}  // namespace quillory::cards
