/*
 * Lays out, paints and hit-tests an academy's grid card. One layout step computes the rectangles
 * and the shortened texts from the row, the cell and the font; painting and hit areas both call
 * it, so a pill is hovered exactly where it is drawn. Sizes come from the grid metrics at the
 * view's viewport width. The index must belong to an AllianceCardListModel, since rows are reached
 * through an unchecked cast.
 */
#include "shared/cards/alliance_card_grid_delegate.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/cards/alliance_card_list_model.h"
#include "shared/cards/alliance_card_parts.h"
#include "shared/cards/alliance_cover_pictures.h"
#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillory::cards {

namespace {

// The card's insets around the cover and its column, and between its lines.
constexpr int kGridInset = 7;
constexpr int kGridBottomInset = 11;
constexpr int kGridLineGap = 6;
// A pill's padding around its icon and text, and the gaps in it and between pills.
constexpr int kGridPillSide = 5;
constexpr int kGridPillTopBottom = 2;
constexpr int kGridPillIconGap = 2;
constexpr int kGridPillGap = 6;
constexpr double kGridPillRadius = 10;
// Passed both to the cover painter and to the label text, so the pill is spoken with the same
// words it shows.
constexpr AllianceCoverLook kGridCoverLook{.overlay = false, .centredPill = true};

// Layout measures and shortens the name in this font and painting draws it in the same one; with
// two different fonts the shortened name could overrun its line.
QFont gridNameFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

// A pill before the choice between its two texts is made: whole carries the unit, bare is the
// compact count alone.
struct GridPillText {
    appearance::AppIconRole icon;
    QString area;
    QString whole;
    QString bare;
};

}  // namespace

// The laid-out card, in the coordinates of the cell it was made for. descriptionLines and
// descriptionShown run in parallel: painting uses one index for both, so they must keep the same
// length.
struct AllianceCardGridDelegate::Card {
    QRect cover;
    QRect name;
    QString nameShown;
    QList<QRect> descriptionLines;
    QStringList descriptionShown;
    struct Pill {
        appearance::AppIconRole icon;
        QString area;
        // Kept beside the shown text, because the label and tooltip give the count with its unit
        // even when the pill shows it bare.
        QString whole;
        QString shown;
        QRect box;
        QRect text;
    };
    QList<Pill> pills;
};

AllianceCardGridDelegate::AllianceCardGridDelegate(AllianceCoverPictures* covers, QString languageCode,
                                                   bool tappable, QObject* parent)
    : HitAreaDelegate(parent), covers_(covers), languageCode_(std::move(languageCode)), tappable_(tappable) {}

AllianceCardGridDelegate::~AllianceCardGridDelegate() = default;

controls::HitAreaGrid AllianceCardGridDelegate::gridAt(int width) { return allianceCardGridMetrics(width).hitAreaGrid(); }

AllianceCardGridDelegate::Card AllianceCardGridDelegate::cardOf(const AllianceCardRow& row, const QRect& cell,
                                                                const QFont& font) const {
    const AllianceCardData& data = row.data;
    // Hit areas are asked for without a widget, so the view is found as the delegate's parent.
    // With any other parent the cell's own width stands in for the viewport's, and the cover
    // height follows from that.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    const CardGridMetrics metrics = allianceCardGridMetrics(view != nullptr ? view->viewport()->width() : cell.width());
    const int columnWidth = cell.width() - 2 * kGridInset;
    Card card;
    card.cover = QRect(cell.left() + kGridInset, cell.top() + kGridInset, columnWidth, int(std::round(metrics.coverHeight)));
    const QFont name = gridNameFont(font);
    // QRect::bottom() is the last row inside the rectangle, so the row below it is bottom() + 1.
    // With the cell's top at 0 and a cover 100 high, the cover covers rows 7 to 106 and the name
    // starts at 106 + 1 + 6 = 113.
    card.name = QRect(card.cover.left(), card.cover.bottom() + 1 + kGridLineGap, columnWidth, QFontMetrics(name).height());
    // value(0) yields an empty string when no line comes back, where indexing would fail.
    card.nameShown = elidedLines(data.name, name, 1, columnWidth).value(0);
    card.descriptionShown = elidedLines(data.description, font, 2, columnWidth);
    const int line = QFontMetrics(font).height();
    int y = card.name.bottom() + 1 + kGridLineGap;
    // One rectangle for each line that came back, at most two being asked for, stacked without
    // extra spacing.
    for (qsizetype at = 0; at < card.descriptionShown.size(); ++at, y += line) {
        card.descriptionLines.append(QRect(card.cover.left(), y, columnWidth, line));
    }

    const QList<GridPillText> texts{
        {appearance::AppIconRole::groups, row.key + QStringLiteral("/memberCount"),
         allianceCountWithUnit(data.memberCount, AllianceCountUnit::Members, languageCode_),
         formatAllianceCount(data.memberCount, languageCode_)},
        {appearance::AppIconRole::book, row.key + QStringLiteral("/workCount"),
         allianceCountWithUnit(data.workCount, AllianceCountUnit::Works, languageCode_),
         formatAllianceCount(data.workCount, languageCode_)}};
    // With their units while both fit the card's column, else bare.
    const QFontMetrics metricsOfFont(font);
    // The gaps between pills come first, then each pill adds 5 + 5 + 14 + 2 = 26 px around its
    // text. Texts 60 and 50 px wide need 6 + 86 + 76 = 168 px of column.
    int whole = kGridPillGap * int(texts.size() - 1);
    for (const GridPillText& text : texts) {
        whole += 2 * kGridPillSide + kAllianceMetaIconSize + kGridPillIconGap + metricsOfFont.horizontalAdvance(text.whole);
    }
    // Decided once for both pills, so a count with its unit never stands beside a bare one.
    const bool withUnits = whole <= columnWidth;
    int x = card.cover.left();
    for (const GridPillText& text : texts) {
        const QString shown = withUnits ? text.whole : text.bare;
        const QRect textBox = allianceMetaTextBox(shown, font);
        // The taller of icon and text sets the height: a 16 px text gives 16 + 2 * 2 = 20 px, a 10
        // px text gives 14 + 4 = 18.
        const int height = std::max(kAllianceMetaIconSize, textBox.height()) + 2 * kGridPillTopBottom;
        const int width = 2 * kGridPillSide + kAllianceMetaIconSize + kGridPillIconGap + textBox.width();
        // Pills are placed from the cell's bottom edge up, so they stay put however many
        // description lines there are. In a cell 200 high with its top at 0, a 20 px pill starts
        // at 199 + 1 - 11 - 20 = 169.
        const QRect box(x, cell.bottom() + 1 - kGridBottomInset - height, width, height);
        // The text starts 5 + 14 + 2 = 21 px from the pill's left edge, leaving the icon its place
        // before it.
        const QRect textAt(box.left() + kGridPillSide + kAllianceMetaIconSize + kGridPillIconGap, box.top() + kGridPillTopBottom,
                           textBox.width(), height - 2 * kGridPillTopBottom);
        card.pills.append({text.icon, text.area, text.whole, shown, box, textAt});
        x = box.right() + 1 + kGridPillGap;
    }
    return card;
}

QSize AllianceCardGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The width is taken from the option's widget here, not from the parent; without a view the
    // metrics are asked for width 0.
    const CardGridMetrics metrics = allianceCardGridMetrics(view != nullptr ? view->viewport()->width() : 0);
    return {int(std::round(metrics.cardWidth)), int(std::round(metrics.cellHeight))};
}

QList<controls::HitArea> AllianceCardGridDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                            const QFont& font) const {
    const AllianceCardRow& row = static_cast<const AllianceCardListModel*>(index.model())->row(index.row());
    const Card card = cardOf(row, rect, font);
    QList<controls::HitArea> areas;
    // What the card's label says, in this order, with the counts added below from the whole pill
    // texts.
    QStringList said{row.data.name, row.data.description, allianceCoverPillText(row.data, kGridCoverLook)};
    // The pills come first, so a press on one is the card's.
    for (const Card::Pill& pill : card.pills) {
        areas.append({.name = pill.area, .rect = pill.box, .enabled = false, .label = pill.whole, .toolTip = pill.whole});
        said << pill.whole;
    }
    // Drops empty parts, such as a missing description, which would otherwise leave ", , " in the
    // joined label.
    said.removeAll(QString());
    areas.append({.name = row.key, .rect = rect, .enabled = tappable_, .label = said.join(QStringLiteral(", "))});
    return areas;
}

void AllianceCardGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const AllianceCardRow& row = static_cast<const AllianceCardListModel*>(index.model())->row(index.row());
    const auto& scheme = cardTheme().scheme();
    const QFont& font = option.font;
    const Card card = cardOf(row, option.rect, font);
    // The view uses one painter for many cells, so the font, pen and hints set below must be
    // undone at the end.
    painter->save();
    // The face goes first, since the cover, texts and pills are painted on top of it.
    paintAllianceCardFace(*painter, option.rect, 16, true);
    covers_->paint(*painter, card.cover, row.data, kGridCoverLook, font);
    // Set after the cover is painted, so that nothing the cover leaves on the painter reaches the
    // name.
    painter->setFont(gridNameFont(font));
    painter->setPen(scheme.onSurface);
    painter->drawText(card.name, Qt::AlignLeft | Qt::AlignVCenter, card.nameShown);
    painter->setFont(font);
    painter->setPen(scheme.onSurfaceVariant);
    for (qsizetype at = 0; at < card.descriptionLines.size(); ++at) {
        painter->drawText(card.descriptionLines[at], Qt::AlignLeft | Qt::AlignVCenter, card.descriptionShown[at]);
    }
    const QColor pillFill = appearance::withAlpha(scheme.onSurface, 0.06);
    for (const Card::Pill& pill : card.pills) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(pill.box), kGridPillRadius, kGridPillRadius);
        // Smoothing is on for the rounded fill only and off again before the icon and text.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(shape, pillFill);
        painter->setRenderHint(QPainter::Antialiasing, false);
        paintAllianceMetaIcon(*painter, pill.icon,
                              QRect(pill.box.left() + kGridPillSide, pill.text.top(), kAllianceMetaIconSize, pill.text.height()));
        paintAllianceMetaText(*painter, pill.text, pill.shown, font);
    }
    painter->restore();
}

}  // namespace quillory::cards

#include "moc_alliance_card_grid_delegate.cpp"
