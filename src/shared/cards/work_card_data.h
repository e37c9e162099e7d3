#pragma once
// One work as the shared work cards show it, whoever owns the work.

#include "shared/appearance/app_icon_role.h"

#include <QSize>
#include <QString>

#include <optional>

namespace quillory::cards {

// Swiper: the community's carousel of list tiles, one a page.
enum class WorkCardMode { Grid, List, Swiper };
enum class WorkCardGridCaption { Compact, Titled };

struct WorkCardData {
    QString id;
    QString title;
    std::optional<QString> authorName;
    std::optional<QString> communityName;
    std::optional<QString> summary;
    int chapterCount = 0;
    std::optional<QString> coverUrl;
    std::optional<qint64> viewCount;
    bool isCollected = false;
    bool isAuthorFollowed = false;
    // Changes whenever something else the list's builders read for this card
    // changes; a list keeps a card whose record is unchanged as it stands.
    quint64 revision = 0;

    bool operator==(const WorkCardData&) const = default;
};

// A button a screen puts on a painted list tile, at the tile's right end.
struct WorkCardButton {
    // Its hit area is named after the card's key and "/", then this.
    QString name;
    appearance::AppIconRole icon = appearance::AppIconRole::more;
    // Its tooltip and what a screen reader hears.
    QString label;
    QSize size{28, 31};
    bool enabled = true;

    bool operator==(const WorkCardButton&) const = default;
};

// "12章": the chapter count as the cards write it.
QString chapterCountText(int chapterCount);

}  // namespace quillory::cards
