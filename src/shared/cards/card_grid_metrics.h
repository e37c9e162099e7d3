#pragma once
// Where the shared card grids put their cells, as pure arithmetic so the
// widgets and their tests agree.

#include "shared/cards/work_card_data.h"

#include <QRectF>

namespace quillory::controls {
struct HitAreaGrid;
}

namespace quillory::cards {

struct CardGridMetrics {
    int columns = 1;
    double gridWidth = 0;
    // Left edge of the grid inside the offered width.
    double gridLeft = 0;
    double cardWidth = 0;
    double coverWidth = 0;
    double coverHeight = 0;
    double cellHeight = 0;
    double columnGap = 14;
    double rowGap = 16;

    QRectF cell(int index) const;
    double heightFor(int count) const;
    // The same cells for a painted grid.
    controls::HitAreaGrid hitAreaGrid() const;
};

// offeredWidth <= 0, infinite or NaN counts as unbounded: the screen width less 32.
CardGridMetrics workCardGridMetrics(double offeredWidth, double screenWidth, bool communityStyle, int gridColumns,
                                    WorkCardGridCaption caption);
// Height reserved under a work cover for its caption.
double workCardCaptionHeight(WorkCardGridCaption caption);

CardGridMetrics allianceCardGridMetrics(double offeredWidth);

}  // namespace quillory::cards
