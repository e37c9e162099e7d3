#pragma once
// Paints an academy as a cover tile: the cover under a shade with the name,
// description and the visibility pill in its corner, and below it the
// member and work counts. A list tile writes the counts with their units
// and ends in a chevron; a swiper page is taller and writes bare numbers.
// The tile is one hit area named after its card.

#include "shared/controls/hit_area_list_view.h"

namespace quillory::cards {

class AllianceCoverPictures;

struct AllianceCardTileLook {
    int coverHeight = 128;
    // The tile's height, its cover and counts line included.
    int height = 160;
    // Below the counts line, inside the tile.
    int bottomInset = 10;
    // Counts as "1.2万 members" rather than "12345".
    bool countsWithUnits = true;
    bool chevron = true;
    // The space below each tile, outside it.
    int gap = 12;
    bool tappable = false;
};

class AllianceCardTileDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    // languageCode "zh…" writes counts with 万, others with k and m.
    AllianceCardTileDelegate(AllianceCardTileLook look, AllianceCoverPictures* covers, QString languageCode,
                             QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;

private:
    struct Counts;
    Counts countsOf(const QModelIndex& index) const;

    AllianceCardTileLook look_;
    AllianceCoverPictures* covers_;
    QString languageCode_;
};

}  // namespace quillory::cards
