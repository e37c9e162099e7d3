/*
 * Paints an academy as a tile with the cover on top and a line of counts beneath it, in sizes
 * taken from the look it was built with. The count texts are made in one place for both painting
 * and the spoken label, so the two agree. A cell is the tile plus the gap below it, and painting
 * and hit areas must both leave that gap out. The index must come from an AllianceCardListModel,
 * as the cast to it is unchecked.
 */
#include "shared/cards/alliance_card_tile_delegate.h"

#include "shared/cards/alliance_card_list_model.h"
#include "shared/cards/alliance_card_parts.h"
#include "shared/cards/alliance_cover_pictures.h"

#include <QPainter>

namespace quillory::cards {

namespace {

// The counts line's inset from the tile's sides, and below the cover.
constexpr int kTileSideInset = 12;
constexpr int kTileBelowCover = 6;
// After an icon, and after a count before the next icon.
constexpr int kTileAfterIcon = 9;
constexpr int kTileAfterCount = 18;
constexpr AllianceCoverLook kTileCoverLook{.overlay = true, .centredPill = false};
const QString kTileChevron = QStringLiteral("›");

}  // namespace

// Both counts as final text, ready to be measured, drawn and spoken.
struct AllianceCardTileDelegate::Counts {
    QString members;
    QString works;
};

AllianceCardTileDelegate::AllianceCardTileDelegate(AllianceCardTileLook look, AllianceCoverPictures* covers,
                                                   QString languageCode, QObject* parent)
    : HitAreaDelegate(parent), look_(look), covers_(covers), languageCode_(std::move(languageCode)) {}

AllianceCardTileDelegate::Counts AllianceCardTileDelegate::countsOf(const QModelIndex& index) const {
    const AllianceCardData& data = static_cast<const AllianceCardListModel*>(index.model())->row(index.row()).data;
    // Without units the number is written in full and the language code plays no part.
    if (!look_.countsWithUnits) return {QString::number(data.memberCount), QString::number(data.workCount)};
    return {allianceCountWithUnit(data.memberCount, AllianceCountUnit::Members, languageCode_),
            allianceCountWithUnit(data.workCount, AllianceCountUnit::Works, languageCode_)};
}

QSize AllianceCardTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The gap is part of the cell's height, which is what spaces the tiles: 160 + 12 = 172 px with
    // the default look.
    return {option.rect.width(), look_.height + look_.gap};
}

QList<controls::HitArea> AllianceCardTileDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                            const QFont&) const {
    const AllianceCardRow& row = static_cast<const AllianceCardListModel*>(index.model())->row(index.row());
    const Counts counts = countsOf(index);
    QStringList said{row.data.name, row.data.description, allianceCoverPillText(row.data, kTileCoverLook), counts.members,
                     counts.works};
    // Removes empty parts, so that an academy without a description leaves no doubled comma in the
    // label.
    said.removeAll(QString());
    // The same rectangle as in painting, so a press in the gap between two tiles misses both.
    const QRect tile(rect.left(), rect.top(), rect.width(), look_.height);
    return {{.name = row.key, .rect = tile, .enabled = look_.tappable, .label = said.join(QStringLiteral(", "))}};
}

void AllianceCardTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const AllianceCardRow& row = static_cast<const AllianceCardListModel*>(index.model())->row(index.row());
    const QFont& font = option.font;
    const QRect tile(option.rect.left(), option.rect.top(), option.rect.width(), look_.height);
    const Counts counts = countsOf(index);
    painter->save();
    // Drawn without shadow, which also means without the outline.
    paintAllianceCardFace(*painter, tile, 12, false);
    const QRect cover(tile.left(), tile.top(), tile.width(), look_.coverHeight);
    covers_->paint(*painter, cover, row.data, kTileCoverLook, font);
    // The counts line takes what the tile leaves below the cover; its texts centred on it.
    const int top = cover.bottom() + 1 + kTileBelowCover;
    // With the default look and the tile's top at 0, the line starts at 127 + 1 + 6 = 134 and is
    // 159 + 1 - 10 - 134 = 16 px high. A look must keep its height above coverHeight + 6 +
    // bottomInset, or nothing is left for the counts.
    const int height = tile.bottom() + 1 - look_.bottomInset - top;
    int x = tile.left() + kTileSideInset;
    // x walks along the line: with the tile's left at 0, the first icon stands at 12 and its text
    // at 12 + 14 + 9 = 35; if that text is 40 px wide, the next icon stands at 35 + 40 + 18 = 93.
    for (const auto& [role, text] : {std::pair{appearance::AppIconRole::groups, counts.members},
                                     std::pair{appearance::AppIconRole::book, counts.works}}) {
        paintAllianceMetaIcon(*painter, role, QRect(x, top, kAllianceMetaIconSize, height));
        x += kAllianceMetaIconSize + kTileAfterIcon;
        const int width = allianceMetaTextBox(text, font).width();
        paintAllianceMetaText(*painter, QRect(x, top, width, height), text, font);
        x += width + kTileAfterCount;
    }
    if (look_.chevron) {
        // Placed from the right edge, independent of x: in a tile 300 px wide, a 5 px chevron
        // starts at 299 + 1 - 12 - 5 = 283.
        const int width = allianceMetaTextBox(kTileChevron, font).width();
        paintAllianceMetaText(*painter, QRect(tile.right() + 1 - kTileSideInset - width, top, width, height), kTileChevron, font);
    }
    painter->restore();
}

}  // namespace quillory::cards

#include "moc_alliance_card_tile_delegate.cpp"
