/*
 * Lays out and paints the cards of a work grid, with the cover on top, the caption under it, and a
 * badge and buttons over the cover. Painting and hit testing both take their rectangles from
 * captionOf, so what is pressed matches what is drawn. captionOf measures a card once in cell
 * coordinates, keeps the result in measured_ and moves a copy to where the cell stands. Grid,
 * cover height and size hint all derive from metricsAt, which keeps them in step for one viewport
 * width. Rows are read by a static cast of the index's model, so the delegate must be used with a
 * WorkCardListModel.
 */
#include "shared/cards/work_card_grid_delegate.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/cards/work_card_tile_delegate.h"
#include "shared/cards/work_cover_pictures.h"
#include "shared/controls/app_chips.h"
#include "core/text.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace quillory::cards {

namespace {

// Between the cover and the caption, and between the caption's lines.
constexpr int kCaptionTop = 6;
constexpr int kCaptionSpacing = 2;
// Between the compact caption's text and its meta text.
constexpr int kCompactSpacing = 6;
// The badge's inset from the cover's top left corner, the buttons' from its bottom right.
constexpr int kBadgeInset = 4;
constexpr int kButtonInset = 2;
// The badge stands out from any cover: a dark see-through pill, white text.
const QColor kBadgeGround(0, 0, 0, 140);
const QColor kBadgeText(Qt::white);
// The cards whose measured captions are kept: a few screens of a long grid.
constexpr qsizetype kMeasuredCards = 400;
constexpr auto kLineAlignment = Qt::AlignLeft | Qt::AlignVCenter;

QFont captionFont(const QFont& base, int pixelSize, int weight) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont compactFont(const QFont& base) { return captionFont(base, 13, 500); }
QFont titleFont(const QFont& base) { return captionFont(base, 13, 600); }
QFont subtitleFont(const QFont& base) { return captionFont(base, 12, 400); }
QFont metaFont(const QFont& base) { return captionFont(base, 11, 500); }

int lineHeight(const QFont& font) { return QFontMetrics(font).height(); }

// In the community look this is the author, then the community after a dot if there is one. The
// title is then not drawn in a compact caption, and measureCaption adds it to the spoken text.
QString compactTextOf(const WorkCardRow& row, bool community) {
    if (!community) return row.data.title;
    QString text = row.data.authorName.value_or(QString());
    const QString academy = row.data.communityName.value_or(QString());
    if (!academy.isEmpty()) text += QStringLiteral(" · ") + academy;
    return text;
}

// The first non-empty of the row's own subtitle, the author and the community is taken. An empty
// result means the caption has no such line.
QString subtitleOf(const WorkCardRow& row) {
    QString subtitle = row.subtitleText;
    if (subtitle.isEmpty()) subtitle = row.data.authorName.value_or(QString());
    if (subtitle.isEmpty()) subtitle = row.data.communityName.value_or(QString());
    return text::trimmed(subtitle);
}

QString compactMetaOf(const WorkCardRow& row) {
    return row.metaText.isEmpty() ? chapterCountText(row.data.chapterCount) : row.metaText;
}

}  // namespace

// Where a card's caption lines go, in the cell's coordinates until placed.
struct WorkCardGridDelegate::Caption {
    QRect cover;
    // Over the cover: the badge at its top left, the screen's buttons at its bottom right.
    QRect badge;
    QList<QRect> buttons;
    // Can hold one more entry than titleTexts: an empty title still keeps the height of a line.
    QList<QRect> titleLines;
    QStringList titleTexts;
    QRect author;
    QString authorText;
    QString authorShown;
    QRect meta;
    QString metaText;
    QString metaShown;
    // What a screen reader hears of the card.
    QString said;

    void moveBy(const QPoint& by) {
        cover.translate(by);
        badge.translate(by);
        for (QRect& button : buttons) button.translate(by);
        for (QRect& line : titleLines) line.translate(by);
        author.translate(by);
        meta.translate(by);
    }
};

// A kept caption together with what it was measured from. captionOf compares these fields before
// it uses the caption again; the cell's position is not among them, so scrolling does not force a
// new measurement.
struct WorkCardGridDelegate::MeasuredCaption {
    WorkCardRow row;
    QSize cell;
    int coverHeight = 0;
    QString fontKey;
    Caption caption;
};

WorkCardGridDelegate::WorkCardGridDelegate(WorkCardGridLook look, WorkCoverPictures* covers, QObject* parent)
    : HitAreaDelegate(parent), look_(look), covers_(covers) {}

// Defined here, where MeasuredCaption is complete, because destroying the entries of measured_
// needs the full type.
WorkCardGridDelegate::~WorkCardGridDelegate() = default;

CardGridMetrics WorkCardGridDelegate::metricsAt(int width) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenWidth = screen ? screen->availableGeometry().width() : 0;
    return workCardGridMetrics(width, screenWidth, look_.communityStyle, look_.gridColumns, look_.caption);
}

controls::HitAreaGrid WorkCardGridDelegate::gridAt(int width) const { return metricsAt(width).hitAreaGrid(); }

// Relies on the view being the delegate's parent; with any other parent the metrics are taken at
// width 0. sizeHint finds the view through the option instead.
int WorkCardGridDelegate::coverHeight() const {
    // From the grid's unrounded card width at the view's width, as the cells were cut.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    return int(std::round(metricsAt(view != nullptr ? view->viewport()->width() : 0).coverHeight));
}

// Coordinates start at the caption's own top left, with y = 0 for its first line; captionOf moves
// them under the cover. Texts are kept in full for screen readers and elided for drawing.
WorkCardGridDelegate::Caption WorkCardGridDelegate::measureCaption(const WorkCardRow& row, int width,
                                                                   const QFont& font) const {
    Caption caption;
    int y = 0;
    if (look_.caption == WorkCardGridCaption::Compact) {
        // As a row of the text and the meta label: the label at its own
        // width, the text taking the rest, both as tall as the row.
        const QFont text = compactFont(font);
        const QFont meta = metaFont(font);
        caption.metaText = compactMetaOf(row);
        caption.metaShown = caption.metaText;
        // The large box is just room to measure in; the result is the label's natural size.
        const QSize metaBox = QFontMetrics(meta).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, caption.metaText).size();
        const int height = std::max(lineHeight(text), metaBox.height());
        // In a cell 160 wide with a label of 40 the text gets 114 and the label starts at 120. The
        // lower bound keeps the width from going negative when the label alone fills the cell.
        const int textWidth = std::max(0, width - metaBox.width() - kCompactSpacing);
        caption.author = QRect(0, y, textWidth, height);
        caption.authorText = compactTextOf(row, look_.communityStyle);
        caption.authorShown = elidedLines(caption.authorText, text, 1, textWidth).value(0);
        caption.meta = QRect(width - metaBox.width(), y, metaBox.width(), height);
        caption.said = QStringList{caption.authorText, caption.metaText}.join(QStringLiteral(", "));
        if (look_.communityStyle) caption.said = text::trimmed(row.data.title) + QStringLiteral(", ") + caption.said;
        return caption;
    }
    const QFont title = titleFont(font);
    caption.titleTexts = elidedLines(row.data.title, title, 2, width);
    const int titleLine = lineHeight(title);
    // Runs at least once, so a work without a title keeps its subtitle at the same height as one
    // with a single title line.
    for (int line = 0; line < std::max(1, int(caption.titleTexts.size())); ++line) {
        caption.titleLines.append(QRect(0, y, width, titleLine));
        y += titleLine;
    }
    QStringList said{text::trimmed(row.data.title)};
    caption.authorText = subtitleOf(row);
    if (!caption.authorText.isEmpty()) {
        const QFont subtitle = subtitleFont(font);
        y += kCaptionSpacing;
        caption.author = QRect(0, y, width, lineHeight(subtitle));
        caption.authorShown = elidedLines(caption.authorText, subtitle, 1, width).value(0);
        // QRect::bottom() is the last row inside the box, so the next free one is one further: top
        // 40 and height 15 give a bottom of 54 and y = 55.
        y = caption.author.bottom() + 1;
        said << caption.authorText;
    }
    if (look_.metaLine) {
        const QFont meta = metaFont(font);
        y += kCaptionSpacing;
        // The line keeps its height even when the row has no meta text, as the look and not the
        // row decides on it.
        caption.meta = QRect(0, y, width, lineHeight(meta));
        caption.metaText = row.metaText;
        caption.metaShown = elidedLines(caption.metaText, meta, 1, width).value(0);
        said << caption.metaText;
    }
    // Empty parts go before the join, otherwise the spoken text would have commas with nothing
    // between them.
    said.removeAll(QString());
    caption.said = said.join(QStringLiteral(", "));
    return caption;
}

// Both hitAreas and paint call this for a card, so the measuring is kept per row key. An entry
// counts while the cell size, cover height, font and row are unchanged. A compact caption also
// compares its meta text, because the chapter count's wording comes from the localisation and can
// change while the row does not.
WorkCardGridDelegate::Caption WorkCardGridDelegate::captionOf(const WorkCardRow& row, const QRect& cell,
                                                              const QFont& font) const {
    const int coverHeight = this->coverHeight();
    const QString fontKey = font.key();
    auto found = measured_.find(row.key);
    if (found == measured_.end() || found->cell != cell.size() || found->coverHeight != coverHeight ||
        found->fontKey != fontKey || !(found->row == row) ||
        (look_.caption == WorkCardGridCaption::Compact && found->caption.metaText != compactMetaOf(row))) {
        // Clearing everything bounds the store without tracking age; cards still on screen are
        // measured again when next asked for. It also invalidates found, which the insert below
        // sets anew.
        if (measured_.size() >= kMeasuredCards) measured_.clear();
        Caption caption = measureCaption(row, cell.width(), font);
        // Moves the caption lines under the cover: with a cover 200 high the first one starts at
        // 206. The cover's rectangle is set after this, or it would be moved as well.
        caption.moveBy(QPoint(0, coverHeight + kCaptionTop));
        caption.cover = QRect(0, 0, cell.width(), coverHeight);
        // Needs the cover's rectangle and the finished spoken text, to which it adds the badge.
        placeOverCover(caption, row, font);
        found = measured_.insert(row.key, {row, cell.size(), coverHeight, fontKey, caption});
    }
    // A copy is moved, so the kept caption stays in cell coordinates for the next call.
    Caption caption = found->caption;
    caption.moveBy(cell.topLeft());
    return caption;
}

// Works in cell coordinates, before the caption is stored. A row without a badge leaves the badge
// rectangle empty, which paint takes as nothing to draw.
void WorkCardGridDelegate::placeOverCover(Caption& caption, const WorkCardRow& row, const QFont& font) {
    if (!row.badge.isEmpty()) {
        caption.badge = QRect(caption.cover.topLeft() + QPoint(kBadgeInset, kBadgeInset),
                              controls::AppPillLabel::pillSize(row.badge, font));
        caption.said += QStringLiteral(", ") + row.badge;
    }
    // Side by side, the last one's corner kept off the cover's by the inset.
    int right = caption.cover.right() + 1 - kButtonInset;
    QList<QRect> placed;
    // Goes from the last button to the first, leftwards from the corner. On a cover 160 by 200,
    // two buttons of 28 by 31 land at x = 130 and then x = 102, both at y = 167. Prepending
    // restores the row's order, so that an index into row.buttons also fits caption.buttons.
    for (auto button = row.buttons.crbegin(); button != row.buttons.crend(); ++button) {
        const QSize size = button->size;
        placed.prepend(QRect(QPoint(right - size.width(), caption.cover.bottom() + 1 - kButtonInset - size.height()), size));
        right -= size.width();
    }
    caption.buttons = placed;
}

QSize WorkCardGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const CardGridMetrics metrics = metricsAt(view != nullptr ? view->viewport()->width() : 0);
    // Rounded to whole pixels as an item's size must be; the metrics themselves stay unrounded.
    return {int(std::round(metrics.cardWidth)), int(std::round(metrics.cellHeight))};
}

// The first area is the whole card under the row's key; those of the author and the buttons lie
// within it under names derived from that key.
QList<controls::HitArea> WorkCardGridDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                        const QFont& font) const {
    const WorkCardRow& row = static_cast<const WorkCardListModel*>(index.model())->row(index.row());
    const Caption caption = captionOf(row, rect, font);
    QList<controls::HitArea> areas{{row.key, rect, look_.tappable, caption.said}};
    // The author can be pressed in the community look alone. A cell too narrow for any text leaves
    // an empty rectangle, which gets no area. The area speaks the full text even where the drawn
    // one is elided.
    if (look_.communityStyle && look_.authorTappable && !caption.author.isEmpty()) {
        areas.append({row.key + work_card_area::kAuthor, caption.author, true, caption.authorText});
    }
    for (int at = 0; at < row.buttons.size(); ++at) {
        const WorkCardButton& button = row.buttons[at];
        // A disabled button still gets its area, marked as not enabled.
        areas.append({work_card_area::button(row.key, button.name), caption.buttons[at], button.enabled, button.label,
                      button.label});
    }
    return areas;
}

void WorkCardGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const WorkCardRow& row = static_cast<const WorkCardListModel*>(index.model())->row(index.row());
    const auto& scheme = cardTheme().scheme();
    const QFont& font = option.font;
    const Caption caption = captionOf(row, option.rect, font);
    // The painter is shared with the view's other cells, so the font and pen set below have to be
    // undone at the end.
    painter->save();
    // The cover goes first, since the badge and buttons are drawn on top of it.
    covers_->paint(*painter, caption.cover, row.data, font);
    if (!caption.badge.isEmpty()) controls::AppPillLabel::paintPill(*painter, caption.badge, row.badge, font, kBadgeGround, kBadgeText);
    const auto* view = qobject_cast<const controls::HitAreaListView*>(option.widget);
    const QString hovered = view != nullptr ? view->hoveredAreaName() : QString();
    for (int at = 0; at < row.buttons.size(); ++at) {
        const WorkCardButton& button = row.buttons[at];
        // Built the same way as in hitAreas, so it can be compared with the name the view reports
        // as hovered.
        const QString area = work_card_area::button(row.key, button.name);
        const QColor colour = button.enabled ? scheme.onSurfaceVariant : appearance::withAlpha(scheme.onSurfaceVariant, 0.38);
        paintWorkCardButton(*painter, caption.buttons[at], button.icon, colour, hovered == area);
    }
    const auto line = [painter](const QRect& box, const QFont& lineFont, const QColor& colour, const QString& text) {
        painter->setFont(lineFont);
        painter->setPen(colour);
        painter->drawText(box, int(kLineAlignment), text);
    };
    if (look_.caption == WorkCardGridCaption::Compact) {
        line(caption.author, compactFont(font), scheme.onSurface, caption.authorShown);
        line(caption.meta, metaFont(font), scheme.onSurfaceVariant, caption.metaShown);
    } else {
        // Counts the texts and not the boxes, as an empty title has a box with no text to go in
        // it.
        for (int at = 0; at < caption.titleTexts.size(); ++at) {
            line(caption.titleLines[at], titleFont(font), scheme.onSurface, caption.titleTexts[at]);
        }
        // The rectangle stays empty when measureCaption found no subtitle, and likewise for the
        // meta line when the look has none.
        if (!caption.author.isEmpty()) line(caption.author, subtitleFont(font), scheme.onSurfaceVariant, caption.authorShown);
        if (!caption.meta.isEmpty()) line(caption.meta, metaFont(font), scheme.onSurfaceVariant, caption.metaShown);
    }
    painter->restore();
}

}  // namespace quillory::cards

#include "moc_work_card_grid_delegate.cpp"
