/*
 * Works out column count, cell size and gaps for two card grids from the width on offer. The two
 * free functions fill a CardGridMetrics; its methods then turn an index into a rectangle and a
 * count into a total height, using the same numbers.
 */
#include "shared/cards/card_grid_metrics.h"

#include "shared/controls/hit_area_list_view.h"

#include <algorithm>
#include <cmath>

namespace quillory::cards {

// Cells run row by row: with 3 columns, index 5 is row 1, column 2. columns must be at least 1, as
// it divides here and in heightFor.
QRectF CardGridMetrics::cell(int index) const {
    const int row = index / columns;
    const int column = index % columns;
    return {gridLeft + column * (cardWidth + columnGap), row * (cellHeight + rowGap), cardWidth, cellHeight};
}

double CardGridMetrics::heightFor(int count) const {
    if (count <= 0) {
        return 0;
    }
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, with two gaps between them.
    const int rows = (count + columns - 1) / columns;
    return rows * cellHeight + (rows - 1) * rowGap;
}

controls::HitAreaGrid CardGridMetrics::hitAreaGrid() const {
    return {.columns = columns,
            .left = gridLeft,
            .cellWidth = cardWidth,
            .cellHeight = cellHeight,
            .columnGap = columnGap,
            .rowGap = rowGap};
}

double workCardCaptionHeight(WorkCardGridCaption caption) {
    return caption == WorkCardGridCaption::Titled ? 80 : 44;
}

// An offered width of 388 with 3 columns leaves 388 - 28 = 360, so cards are 120 wide, covers 160
// high and titled cells 240. gridColumns is ignored in the community style.
CardGridMetrics workCardGridMetrics(double offeredWidth, double screenWidth, bool communityStyle, int gridColumns,
                                    WorkCardGridCaption caption) {
    CardGridMetrics metrics;
    const bool unbounded = !std::isfinite(offeredWidth) || offeredWidth <= 0;
    metrics.gridWidth = std::max(0.0, unbounded ? screenWidth - 32 : offeredWidth);
    metrics.columns = communityStyle ? 3 : std::max(1, gridColumns);
    metrics.cardWidth =
        std::max(0.0, (metrics.gridWidth - (metrics.columns - 1) * metrics.columnGap) / metrics.columns);
    metrics.coverWidth = metrics.cardWidth;
    metrics.coverHeight = metrics.cardWidth * 4 / 3;
    metrics.cellHeight = metrics.coverHeight + workCardCaptionHeight(caption);
    return metrics;
}

CardGridMetrics allianceCardGridMetrics(double offeredWidth) {
    CardGridMetrics metrics;
    // Unlike the work grid, a zero or negative width stays zero here; only an infinite or NaN one
    // takes 1200.
    const double offered = std::isfinite(offeredWidth) ? std::max(0.0, offeredWidth) : 1200.0;
    metrics.gridWidth = std::min(offered, 1200.0);
    // Centres the capped grid: 1400 offered gives a width of 1200 and a left edge of 100.
    metrics.gridLeft = (offered - metrics.gridWidth) / 2;
    metrics.columns = metrics.gridWidth >= 900 ? 4 : metrics.gridWidth >= 600 ? 3 : 2;
    metrics.cardWidth =
        std::max(0.0, (metrics.gridWidth - (metrics.columns - 1) * metrics.columnGap) / metrics.columns);
    metrics.coverWidth = std::max(0.0, metrics.cardWidth - 14);
    metrics.coverHeight = metrics.coverWidth * 10 / 16;
    metrics.cellHeight = metrics.coverHeight + 114;
    return metrics;
}

}  // namespace quillory::cards
