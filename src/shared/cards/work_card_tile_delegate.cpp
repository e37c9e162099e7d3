/*
 * Lays out, measures and paints a work as a list tile in one of two looks, library or community,
 * chosen by look_.communityStyle. measureTexts sets out and shapes the texts as if the tile stood
 * at 0,0; partsOf keeps that result by row key, moves a copy to the row's place and adds the
 * cover, buttons and chevron. paint and hitAreas both start from partsOf with the row's rectangle,
 * so what is drawn and what is hit agree. Library heights come from libraryTileHeight, which
 * repeats the arithmetic of measureTexts without shaping, so a change to one has to be made in the
 * other. Indexes must come straight from a WorkCardListModel, as the casts here are unchecked.
 */
#include "shared/cards/work_card_tile_delegate.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tag_pill.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/cards/work_cover_pictures.h"
#include "core/text.h"
#include "l10n/localized_text.h"

#include <QAbstractItemView>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>

namespace quillory::cards {

namespace {

// Serves as the tile's inner margin and also as the gap between cover, texts and buttons.
constexpr int kTilePad = 12;
constexpr int kTextSpacing = 4;
// The tiles whose measured texts are kept: a few screens of a long list.
constexpr qsizetype kMeasuredTiles = 400;
// The tiles whose heights are kept: every tile of a long list.
constexpr qsizetype kKeptHeights = 20000;
constexpr int kTileIconSide = 20;
// A favourite or follow button's box, as the tool buttons of the widget tiles were.
constexpr QSize kTileButton(28, 31);
// The library look's pills stand 6 apart.
constexpr int kTagSpacing = 6;

QFont tileFont(const QFont& base, int pixelSize, int weight) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Only the community title has a fixed size; the library title keeps the size of the view's font.
QFont tileTitleFont(const QFont& base, bool community) {
    QFont font = base;
    if (community) font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont tileSummaryFont(const QFont& base) { return tileFont(base, 12, 400); }
QFont tileTagFont(const QFont& base) { return tileFont(base, 11, 500); }

QSize coverSize(bool community) { return community ? QSize(48, 68) : QSize(56, 74); }

// The screen's buttons side by side, each a tile's spacing from the next.
int buttonsWidth(const QList<WorkCardButton>& buttons) {
    // A gap is counted for every button, the first included, so the sum also parts the buttons
    // from what stands to their left. Two buttons 28 wide give 2 * (28 + 12) = 80; no buttons give
    // 0.
    int width = 0;
    for (const WorkCardButton& button : buttons) width += button.size.width() + kTilePad;
    return width;
}

QString authorLineOf(const WorkCardData& data) {
    QStringList parts;
    for (const QString& part : {data.authorName.value_or(QString()), data.communityName.value_or(QString())}) {
        // Blank names are dropped before joining, so a work with only one of the two shows no
        // stray dot.
        const QString trimmedPart = text::trimmed(part);
        if (!trimmedPart.isEmpty()) parts << trimmedPart;
    }
    return parts.join(QStringLiteral(" · "));
}

QString collectLabel(const WorkCardData& data) {
    // The key names what a press will do, not the present state: a collected work gets the one for
    // removing.
    return l10n::textOf(data.isCollected ? QLatin1String("readerRemoveFavorite") : QLatin1String("readerAddFavorite"));
}

QString followLabel(const WorkCardData& data) {
    return l10n::textOf(data.isAuthorFollowed ? QLatin1String("readerUnfollowAuthor")
                                              : QLatin1String("readerFollowAuthor"));
}

const QString kChevron = QStringLiteral("›");

// The chevron's box as a label measures its text.
QSize chevronBox(const QFont& font) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, kChevron).size();
}

QStaticText shaped(const QString& text, const QFont& font) {
    QStaticText result(text);
    // QStaticText guesses its format by default, and a title that looks like markup would be drawn
    // as rich text.
    result.setTextFormat(Qt::PlainText);
    // Lays the text out now, for this font and no scaling. Drawn later with another font it would
    // be laid out again, which is why drawShaped has to be handed the same font.
    result.prepare(QTransform(), font);
    return result;
}

// As drawText writes one line in box: at its left or centre, the font's line centred in its height.
void drawShaped(QPainter* painter, const QRect& box, const QStaticText& text, const QFont& font, bool centred = false) {
    // drawStaticText takes the text's top left corner, not its baseline. A text 40 wide centred in
    // a box 60 wide at 10 starts at 10 + 20 / 2 = 20.
    const qreal x = centred ? box.left() + (box.width() - text.size().width()) / 2 : box.left();
    // Measured on the device painted, as drawText measures: a grab at twice
    // the density rounds the font's line otherwise.
    const qreal y = box.top() + (box.height() - QFontMetricsF(font, painter->paintEngine()->paintDevice()).height()) / 2;
    painter->setFont(font);
    painter->drawStaticText(QPointF(x, y), text);
}

}  // namespace

void paintWorkCardButton(QPainter& painter, const QRect& box, appearance::AppIconRole icon, const QColor& colour,
                         bool hovered) {
    painter.save();
    if (hovered) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(cardTheme().scheme().onSurface, 0.08));
        // The hover wash stands 2 inside the box, so a 28 by 31 button is washed over 24 by 27.
        painter.drawRoundedRect(QRectF(box).adjusted(2, 2, -2, -2), 6, 6);
    }
    // Whole-number halves: in a 28 by 31 box the icon starts 4 in and 5 down, and the odd pixel
    // falls below it.
    const QRect place(box.left() + (box.width() - kTileIconSide) / 2, box.top() + (box.height() - kTileIconSide) / 2,
                      kTileIconSide, kTileIconSide);
    appearance::AppIcon::icon(icon, colour, kTileIconSide).paint(&painter, place);
    painter.restore();
}

// Where a tile's parts go: the texts as measured at the tile's width, the
// tile, cover, buttons and chevron placed in the row's rectangle.
struct WorkCardTileDelegate::Parts {
    // A part the look or the row does not have keeps its null rectangle, and the code that paints
    // and lists areas takes that as absent.
    QRect tile;
    QRect cover;
    QRect title;
    QString titleText;
    QRect summary;
    QStringList summaryLines;
    QRect author;
    // The whole line, for the hit area's label and the spoken text; authorShown is the same line
    // cut to the width, for drawing.
    QString authorText;
    QString authorShown;
    QRect trailing;
    QString trailingText;
    QRect tag;
    QString tagText;
    QRect tags;
    QRect chevron;
    QRect collect;
    QRect follow;
    // In step with row.buttons: the same position in both lists means the same button.
    QList<QRect> buttons;
    // The texts shaped once, for each paint to draw as they are.
    QStaticText titleShaped;
    QList<QStaticText> summaryShaped;
    QStaticText authorShaped;
    QStaticText trailingShaped;
    QStaticText tagShaped;

    // The shaped texts hold no position, so moving their rectangles is enough. A new text
    // rectangle must be added to this list, or it would stay at the top of the view. A text
    // squeezed to no width still has a height, so it is not null and moves too.
    void moveTexts(const QPoint& by) {
        for (QRect* part : {&title, &summary, &author, &trailing, &tag, &tags}) {
            if (!part->isNull()) part->translate(by);
        }
    }
};

struct WorkCardTileDelegate::MeasuredTexts {
    // A full copy of the record, compared with the current one on lookup, so a changed row is
    // noticed without anyone having to clear the entry.
    WorkCardRow row;
    int width = 0;
    QString fontKey;
    // Only the text parts are filled here, in coordinates from the tile's own corner; the rest
    // depends on where the row stands.
    Parts texts;
};

// Kept apart from the shaped texts because a view needs the heights of far more tiles than it
// paints, and a height costs much less to keep.
struct WorkCardTileDelegate::MeasuredHeight {
    WorkCardRow row;
    int width = 0;
    QString fontKey;
    int height = 0;
};

// paint calls through covers without a check, so it must point to a live object for as long as
// tiles are painted.
WorkCardTileDelegate::WorkCardTileDelegate(WorkCardTileLook look, WorkCoverPictures* covers, QObject* parent)
    : HitAreaDelegate(parent), look_(look), covers_(covers) {}

// Defined here because the nested types held in the caches are complete only in this file.
WorkCardTileDelegate::~WorkCardTileDelegate() = default;

// The last x the texts may use, counted from the tile's left, hence the 1 taken off. In a library
// tile 360 wide with no buttons and a chevron 8 wide: 360 - 12 - 1 = 347, then 347 - 8 - 12 = 327.
// The room kept free here must match where partsOf puts the buttons and the chevron.
int WorkCardTileDelegate::textsRight(const WorkCardRow& row, int width, const QFont& font) const {
    const int right = width - kTilePad - 1 - buttonsWidth(row.buttons);
    if (!look_.communityStyle) {
        return row.buttons.isEmpty() ? right - metricsOf(font).chevron.width() - kTilePad : right;
    }
    // Collect and follow stand one above the other, so having both takes no more width than having
    // one.
    const bool buttons = look_.collectButton || look_.followButton;
    return buttons ? right - kTileButton.width() - kTilePad : right;
}

WorkCardTileDelegate::Parts WorkCardTileDelegate::measureTexts(const WorkCardRow& row, int tileWidth,
                                                               const QFont& font) const {
    const bool community = look_.communityStyle;
    Parts parts;
    const int left = kTilePad + coverSize(community).width() + kTilePad;
    // With a right edge of 327 and a left of 12 + 56 + 12 = 80 the texts get 327 - 80 + 1 = 248. A
    // tile too narrow for its cover and buttons gets 0 rather than a negative width.
    const int width = std::max(0, textsRight(row, tileWidth, font) - left + 1);
    int y = kTilePad;
    const QFont title = tileTitleFont(font, community);
    parts.title = QRect(left, y, width, QFontMetrics(title).height());
    parts.titleText = elidedLines(row.data.title, title, 1, width).value(0);
    parts.titleShaped = shaped(parts.titleText, title);
    // QRect's bottom is its last row, not the one after it: a title 17 high at 12 ends at 28, and
    // the next text starts at 28 + 1 + 4 = 33.
    y = parts.title.bottom() + 1 + kTextSpacing;
    const QFont small = tileSummaryFont(font);
    const QString summary = row.data.summary.value_or(QString());
    if (!summary.isEmpty()) {
        parts.summaryLines = elidedLines(summary, small, community ? 1 : 2, width);
        for (const QString& line : std::as_const(parts.summaryLines)) parts.summaryShaped.append(shaped(line, small));
        // A summary that comes out as no lines still takes one line's height; libraryTileHeight
        // keeps the same minimum.
        const int lines = std::max(1, int(parts.summaryLines.size()));
        parts.summary = QRect(left, y, width, QFontMetrics(small).height() * lines);
        y = parts.summary.bottom() + 1 + kTextSpacing;
    }
    if (community) {
        parts.trailingText = text::trimmed(row.trailingText);
        // The line as tall as the author's text and the short text's box, as a label measures it.
        const QSize trailingBox =
            parts.trailingText.isEmpty()
                ? QSize()
                : QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, parts.trailingText).size();
        const int lineHeight = std::max(QFontMetrics(small).height(), trailingBox.height());
        int authorWidth = width;
        if (!parts.trailingText.isEmpty()) {
            const int trailingWidth = trailingBox.width();
            parts.trailingShaped = shaped(parts.trailingText, font);
            parts.trailing = QRect(left + width - trailingWidth, y, trailingWidth, lineHeight);
            // Leaves 6 between the two texts. In a width of 236 a short text 40 wide leaves the
            // author 236 - 40 - 6 = 190; a very wide one leaves 0.
            authorWidth = std::max(0, width - trailingWidth - 6);
        }
        // The author's text at its own height, centred in the line as a layout places it.
        const int authorHeight = QFontMetrics(small).height();
        parts.author = QRect(left, y + (lineHeight - authorHeight) / 2, authorWidth, authorHeight);
        parts.authorText = authorLineOf(row.data);
        parts.authorShown = elidedLines(parts.authorText, small, 1, authorWidth).value(0);
        parts.authorShaped = shaped(parts.authorShown, small);
    } else if (!row.tags.isEmpty()) {
        // One line of pills as wide as the texts, as the badge strip stood.
        parts.tags = QRect(left, y, width, tagPillHeight(true, font, nullptr));
    } else {
        const QFontMetrics tag(tileTagFont(font));
        parts.tagText = chapterCountText(row.data.chapterCount);
        // The tag is 8 wider than its text on both sides, as paint centres the text in it. The 2
        // added to the height must stay equal to the 2 in metricsOf, or the tile's height would no
        // longer fit.
        parts.tag = QRect(left, y, tag.horizontalAdvance(parts.tagText) + 16, tag.height() + 2);
        parts.tagShaped = shaped(parts.tagText, tileTagFont(font));
    }
    return parts;
}

WorkCardTileDelegate::Parts WorkCardTileDelegate::partsOf(const WorkCardRow& row, const QRect& rect,
                                                          const QFont& font) const {
    // Shaping the texts is most of a tile's cost: each is shaped once a
    // width, and again when its record, the font or the language changes.
    const QString fontKey = font.key();
    auto found = measured_.find(row.key);
    if (found == measured_.end() || found->width != rect.width() || found->fontKey != fontKey ||
        !(found->row == row) ||
        (!look_.communityStyle && found->texts.tagText != chapterCountText(row.data.chapterCount))) {
        // Clearing makes found invalid; the insert on the next line sets it anew, so nothing may
        // read it in between.
        if (measured_.size() >= kMeasuredTiles) measured_.clear();
        found = measured_.insert(row.key, {row, rect.width(), fontKey, measureTexts(row, rect.width(), font)});
    }
    // A copy, since the move below must not shift the kept texts, which stay measured from 0,0 for
    // use at another scroll position.
    Parts parts = found->texts;
    parts.moveTexts(rect.topLeft());

    const bool community = look_.communityStyle;
    // The row's rectangle includes the gap under the tile, which sizeHint added; taken off here,
    // it is neither painted nor hit.
    parts.tile = rect.adjusted(0, 0, 0, -kGap);
    const QRect inner = parts.tile.adjusted(kTilePad, kTilePad, -kTilePad, -kTilePad);
    parts.cover = QRect(inner.topLeft(), coverSize(community));
    // The screen's buttons at the right end, each centred in the tile's height.
    int buttonLeft = inner.right() + 1 - buttonsWidth(row.buttons) + kTilePad;
    // With two buttons 28 wide the first starts 67 left of the inner right edge and the second 27
    // left of it, ending exactly on the edge.
    for (const WorkCardButton& button : row.buttons) {
        parts.buttons.append(QRect(QPoint(buttonLeft, inner.top() + (inner.height() - button.size.height()) / 2), button.size));
        buttonLeft += button.size.width() + kTilePad;
    }
    // buttonsWidth brings its own gap, so the collect and follow column ends 12 short of the
    // screen's first button, or at the inner edge when there is none.
    const int right = inner.right() - buttonsWidth(row.buttons);
    if (community) {
        const int buttons = int(look_.collectButton) + int(look_.followButton);
        const int left = right - kTileButton.width() + 1;
        // Centred, an odd pixel left over going below, as the tool buttons' column stood.
        int top = inner.top() + (inner.height() - buttons * kTileButton.height() - 1) / 2;
        if (look_.collectButton) {
            // Moving down only when collect is shown lets follow, when alone, take the centred
            // place.
            parts.collect = QRect(QPoint(left, top), kTileButton);
            top += kTileButton.height();
        }
        if (look_.followButton) parts.follow = QRect(QPoint(left, top), kTileButton);
    } else if (row.buttons.isEmpty()) {
        // Centred in the tile's height, as a layout places the label.
        const QSize box = metricsOf(font).chevron;
        parts.chevron = QRect(QPoint(inner.right() - box.width() + 1, inner.top() + (inner.height() - box.height()) / 2), box);
    }
    return parts;
}

int WorkCardTileDelegate::tileHeight(const WorkCardRow& row, int width, const QFont& font) const {
    // A view lays a long list out more than once; each tile's height is
    // found once a width and font, and again when its record changes.
    const QString fontKey = font.key();
    // The language needs no check here: a chapter tag is one line high whatever its words, and the
    // other texts are part of the record.
    if (const auto found = heights_.constFind(row.key);
        found != heights_.cend() && found->width == width && found->fontKey == fontKey && found->row == row) {
        return found->height;
    }
    // The community height goes through partsOf and so shapes the texts; the library look, whose
    // long lists ask for many heights, only counts lines.
    const int height = look_.communityStyle ? measuredTileHeight(row, width, font) : libraryTileHeight(row, width, font);
    if (heights_.size() >= kKeptHeights) heights_.clear();
    heights_.insert(row.key, {row, width, fontKey, height});
    return height;
}

// The reference is to the one kept record, which a call with another font overwrites, so it must
// not be held across such a call. libraryTileHeight holds it while textsRight asks again, which
// works because both pass the same font.
const WorkCardTileDelegate::FontMetrics& WorkCardTileDelegate::metricsOf(const QFont& font) const {
    // Measured once a font: a long list asks every tile's height of it.
    const QString fontKey = font.key();
    if (!metrics_ || metrics_->fontKey != fontKey) {
        const QFont small = tileSummaryFont(font);
        // The title's height is that of the library look's font, so it does not suit a community
        // tile.
        metrics_ = FontMetrics{.fontKey = fontKey,
                               .small = small,
                               .smallMetrics = QFontMetrics(small),
                               .title = QFontMetrics(tileTitleFont(font, false)).height(),
                               .tag = QFontMetrics(tileTagFont(font)).height() + 2,
                               .pills = tagPillHeight(true, font, nullptr),
                               .chevron = chevronBox(font)};
    }
    return *metrics_;
}

int WorkCardTileDelegate::libraryTileHeight(const WorkCardRow& row, int width, const QFont& font) const {
    // The texts' column as measureTexts lays it out, without shaping texts
    // that only their lines' count is needed of.
    const FontMetrics& metrics = metricsOf(font);
    const int textsWidth =
        std::max(0, textsRight(row, std::max(width, 1), font) - (kTilePad + coverSize(false).width() + kTilePad) + 1);
    int texts = metrics.title + kTextSpacing;
    const QString summary = row.data.summary.value_or(QString());
    if (!summary.isEmpty()) {
        // The limit of 2 lines and the width must equal those in measureTexts, or the summary
        // painted would not fit the height given to the row.
        const int lines = std::max(1, elidedLineCount(summary, metrics.small, 2, textsWidth, &metrics.smallMetrics));
        texts += metrics.smallMetrics.height() * lines + kTextSpacing;
    }
    texts += row.tags.isEmpty() ? metrics.tag : metrics.pills;
    int buttons = 0;
    for (const WorkCardButton& button : row.buttons) buttons = std::max(buttons, button.size.height());
    // The tallest of the three columns decides. A title of 17, two summary lines of 15 and a tag
    // of 15 make 17 + 4 + 30 + 4 + 15 = 70, less than the cover's 74, so the tile is 74 + 24 = 98
    // high.
    return std::max({coverSize(false).height(), texts, buttons}) + 2 * kTilePad;
}

int WorkCardTileDelegate::measuredTileHeight(const WorkCardRow& row, int width, const QFont& font) const {
    const bool community = look_.communityStyle;
    // Only the bottoms of the texts are read, and they are counted from the top, so the probe's
    // height of 1000 does not affect the result.
    const QRect probe(0, 0, std::max(width, 1), 1000);
    const Parts parts = partsOf(row, probe, font);
    // The author is centred in its line and may end above the short text, so the lower of the two
    // counts. Without a short text its null rectangle has a bottom of -1 and never wins.
    const int textsBottom = community              ? std::max(parts.author.bottom(), parts.trailing.bottom())
                            : row.tags.isEmpty() ? parts.tag.bottom()
                                                 : parts.tags.bottom();
    int texts = textsBottom + 1 - kTilePad;
    if (community && parts.summary.isEmpty()) {
        // As tall as a tile with a summary, so the look's tiles are one height.
        texts += QFontMetrics(tileSummaryFont(font)).height() + kTextSpacing;
    }
    // Stacked buttons add up, two making 62, while the screen's buttons stand side by side, so
    // only the tallest of them counts.
    int buttons = community ? (int(look_.collectButton) + int(look_.followButton)) * kTileButton.height() : 0;
    for (const WorkCardButton& button : row.buttons) buttons = std::max(buttons, button.size.height());
    return std::max({coverSize(community).height(), texts, buttons}) + 2 * kTilePad;
}

QSize WorkCardTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A proxy model between the view and the list would make this cast wrong; the index has to
    // belong to the list model itself.
    const auto* model = static_cast<const WorkCardListModel*>(index.model());
    // Views ask without a width; a library tile's summary wraps at the view's.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    int width = option.rect.width();
    if (width <= 0 && view != nullptr) width = view->viewport()->width();
    if (width <= 0) width = 360;
    // The gap is added outside the kept height; partsOf takes the same amount off again.
    return {width, tileHeight(model->row(index.row()), width, option.font) + kGap};
}

QList<controls::HitArea> WorkCardTileDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                        const QFont& font) const {
    const WorkCardRow& row = static_cast<const WorkCardListModel*>(index.model())->row(index.row());
    const Parts parts = partsOf(row, rect, font);
    QList<controls::HitArea> areas;
    // A screen reader hears what the tile shows of the work.
    QStringList said{text::trimmed(row.data.title)};
    said << (look_.communityStyle ? parts.authorText : chapterCountText(row.data.chapterCount));
    if (look_.communityStyle) said << text::trimmed(row.trailingText);
    // A missing author or short text is removed before joining, so no empty place is read between
    // commas.
    said.removeAll(QString());
    // The tile's area is added even in a look that is not tappable, as it carries the spoken text.
    areas.append({row.key, parts.tile, look_.tappable, said.join(QStringLiteral(", "))});
    if (look_.communityStyle && look_.authorTappable && !parts.authorText.isEmpty()) {
        areas.append({row.key + work_card_area::kAuthor, parts.author, true, parts.authorText});
    }
    // Only the community look with this button turned on gives the rectangle a size, so the test
    // for empty also stands for the look.
    if (!parts.collect.isEmpty()) {
        areas.append({row.key + work_card_area::kCollect, parts.collect, true, collectLabel(row.data), collectLabel(row.data)});
    }
    if (!parts.follow.isEmpty()) {
        areas.append({row.key + work_card_area::kFollow, parts.follow, true, followLabel(row.data), followLabel(row.data)});
    }
    for (int at = 0; at < row.buttons.size(); ++at) {
        const WorkCardButton& button = row.buttons[at];
        // A disabled button keeps its area and label and is only marked as not enabled.
        areas.append({work_card_area::button(row.key, button.name), parts.buttons[at], button.enabled, button.label,
                      button.label});
    }
    return areas;
}

void WorkCardTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const WorkCardRow& row = static_cast<const WorkCardListModel*>(index.model())->row(index.row());
    const auto& scheme = cardTheme().scheme();
    const QFont& font = option.font;
    const bool community = look_.communityStyle;
    const Parts parts = partsOf(row, option.rect, font);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inward puts the middle of the 1 wide border on pixel centres, so it is drawn
    // sharp and stays inside the tile.
    shape.addRoundedRect(QRectF(parts.tile).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter->fillPath(shape, scheme.surface);
    if (look_.bordered) {
        painter->setPen(QPen(scheme.outlineVariant, 1));
        painter->drawPath(shape);
    }
    covers_->paint(*painter, parts.cover, row.data, font);

    painter->setPen(scheme.onSurface);
    drawShaped(painter, parts.title, parts.titleShaped, tileTitleFont(font, community));
    const QFont small = tileSummaryFont(font);
    // Must be the line height that measureTexts multiplied by the number of lines, or the lines
    // would drift out of the summary's rectangle.
    const int smallLine = QFontMetrics(small).height();
    painter->setPen(scheme.onSurfaceVariant);
    for (int line = 0; line < parts.summaryShaped.size(); ++line) {
        drawShaped(painter,
                   QRect(parts.summary.left(), parts.summary.top() + line * smallLine, parts.summary.width(), smallLine),
                   parts.summaryShaped[line], small);
    }
    // In a view of another kind the cast gives null and the hovered name stays empty.
    const auto* view = qobject_cast<const controls::HitAreaListView*>(option.widget);
    const QString hovered = view != nullptr ? view->hoveredAreaName() : QString();
    // The names passed in must be built exactly as in hitAreas, since the hover wash shows only
    // where the two are equal. An empty box means the tile has no such button.
    const auto button = [&](const QRect& box, const QString& area, appearance::AppIconRole role, const QColor& colour) {
        if (!box.isEmpty()) paintWorkCardButton(*painter, box, role, colour, hovered == area);
    };
    if (community) {
        drawShaped(painter, parts.author, parts.authorShaped, small);
        if (!parts.trailing.isEmpty()) {
            painter->setPen(option.palette.color(QPalette::WindowText));
            // Drawn in the view's own font, not the small one, as measureTexts shaped and measured
            // it.
            drawShaped(painter, parts.trailing, parts.trailingShaped, font);
        }
        const auto onColour = [&scheme](bool on) { return on ? scheme.primary : scheme.onSurfaceVariant; };
        button(parts.collect, row.key + work_card_area::kCollect,
               row.data.isCollected ? appearance::AppIconRole::favorite : appearance::AppIconRole::favoriteBorder,
               onColour(row.data.isCollected));
        button(parts.follow, row.key + work_card_area::kFollow,
               row.data.isAuthorFollowed ? appearance::AppIconRole::personRemove : appearance::AppIconRole::personAdd,
               onColour(row.data.isAuthorFollowed));
    } else if (!row.tags.isEmpty()) {
        // Pills that do not fit are cut at the texts' edge.
        painter->save();
        // The clip holds only until the restore after the loop; left in place it would cut off the
        // chevron, which lies to the right of the strip.
        painter->setClipRect(parts.tags);
        painter->setFont(font);
        // Measured for the device painted on, while the strip was laid out without one, so the two
        // heights may differ a little; the pill is centred in the strip to allow for that.
        const int height = tagPillHeight(true, font, painter->device());
        int x = parts.tags.left();
        for (const QString& tag : row.tags) {
            // A pill that starts inside the strip is still drawn and cut by the clip; the first to
            // start beyond it ends the loop. Pills 40 wide from 80 start at 80, 126, 172.
            if (x > parts.tags.right()) break;
            const int width = tagPillWidth(tag, true, font, painter->device());
            paintTagPill(*painter, QRect(x, parts.tags.top() + (parts.tags.height() - height) / 2, width, height), tag, true);
            x += width + kTagSpacing;
        }
        painter->restore();
    } else {
        const QFont tag = tileTagFont(font);
        // Without this the pen left from the summary would draw an outline round the tag.
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme.surfaceContainerHigh);
        painter->drawRoundedRect(QRectF(parts.tag), 8, 8);
        painter->setPen(scheme.onSurfaceVariant);
        drawShaped(painter, parts.tag, parts.tagShaped, tag, true);
    }
    if (!parts.chevron.isEmpty()) {
        painter->setPen(scheme.onSurfaceVariant);
        painter->setFont(font);
        painter->drawText(parts.chevron, Qt::AlignLeft | Qt::AlignVCenter, kChevron);
    }
    for (int at = 0; at < row.buttons.size(); ++at) {
        const WorkCardButton& screenButton = row.buttons[at];
        // A disabled button stays in its place and is only drawn fainter, at 0.38 of the colour's
        // strength.
        const QColor colour = screenButton.enabled ? scheme.onSurfaceVariant
                                                   : appearance::withAlpha(scheme.onSurfaceVariant, 0.38);
        button(parts.buttons[at], work_card_area::button(row.key, screenButton.name), screenButton.icon, colour);
    }
    painter->restore();
}

}  // namespace quillory::cards

#include "moc_work_card_tile_delegate.cpp"
