/*
 * Wraps and measures a node's texts when the card is built, keeps the resulting lines and box, and
 * paints from them without wrapping again. The constructor settles the badge and text first, takes
 * the size from a measure cache shared by the cards, then hands the box, toggle and actions to the
 * shared tree frame. Painting repeats the measuring arithmetic with the same fonts, paddings and
 * gaps, so a change to one side must be made on the other or texts leave the box. The two key
 * functions turn the inputs of that look into text, so a caller can tell when a card must be
 * rebuilt.
 */
#include "features/story_bible/presentation/world_map_node_card.h"

#include "features/story_bible/presentation/world_workspace_texts.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tree_card_text.h"
#include "shared/tree_canvas/tree_map_card_frame.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace quillory::story_bible {
namespace {

constexpr double kPaddingX = 12;
constexpr double kPaddingY = 10;
constexpr double kRootPadding = 10;
constexpr double kRootRadius = 16;
constexpr double kCardRadius = 12;
constexpr double kTileSide = 24;
constexpr double kTileRadius = 7;
constexpr double kTileIcon = 15;
constexpr double kTileGap = 8;
// Stands once above the badge and once above the summary block, not between the summary's own
// lines.
constexpr double kLineGap = 4;
constexpr double kRootFontSize = 14;
constexpr double kRootLineHeight = 1.25;
// Below this zoom the texts are too small to read: the card draws its box alone.
constexpr double kTextDetail = 0.3;

// Measuring, painting and the theme key take their fonts through here, which keeps the measured
// widths true for the drawn text.
QFont cardFont(double pixels, QFont::Weight weight) { return tree_canvas::treeCardFont(pixels, weight); }

QFont titleFont(WorldNodeLevel level) {
    return level == WorldNodeLevel::category ? cardFont(13, QFont::Bold) : cardFont(12, QFont::DemiBold);
}

QFont lineFont() { return cardFont(11, QFont::Medium); }

// A default-constructed QColor is invalid, which is how a scheme without a tertiary colour shows
// itself here.
QColor tertiaryOrSecondary(const appearance::AppColorScheme& scheme) {
    return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
}

// What a card measured of its texts.
struct CardMeasure {
    QStringList titleLines;
    QStringList summaryLines;
    // Starts at 0,0. Painting places the tile and texts from the paddings alone and relies on that
    // origin.
    QRectF cardRect;
};

// The square keeps its size whatever the title, so the line count is limited instead: 96 less 10
// on both sides leaves 76 for the text. This is the only measure that applies the text scale; the
// boxes below ignore it, as painting does.
CardMeasure measureRoot(const QString& title, double textScale) {
    const double inner = WorldMapNodeCard::kRootSide - 2 * kRootPadding;
    return {tree_canvas::wrapTreeCardText(title, cardFont(kRootFontSize * textScale, QFont::ExtraBold), inner,
                    tree_canvas::treeRootLineCount(inner, textScale, kRootFontSize, kRootLineHeight)),
            {},
            QRectF(0, 0, WorldMapNodeCard::kRootSide, WorldMapNodeCard::kRootSide)};
}

// The box shrinks to its widest row and is capped at 176. With no badge or summary, a widest title
// line of 60.4 gives 24 + 8 + 60.4 = 92.4, rounded up to 93, plus 24 of padding: 117.
CardMeasure measureBox(WorldNodeLevel level, const QString& title, const QString& badge, const QString& text) {
    CardMeasure measure;
    const double inner = WorldMapNodeCard::kMaxWidth - 2 * kPaddingX;
    const QFont titleStyle = titleFont(level);
    // The title shares its row with the tile, so it wraps at 152 - 24 - 8 = 120, while the summary
    // below gets the full 152.
    measure.titleLines = tree_canvas::wrapTreeCardText(title, titleStyle, inner - kTileSide - kTileGap, 2);
    measure.summaryLines = tree_canvas::wrapTreeCardText(text, lineFont(), inner, 2);
    double width = kTileSide + kTileGap + tree_canvas::widestTreeCardLine(measure.titleLines, titleStyle);
    width = std::max(width, QFontMetricsF(lineFont()).horizontalAdvance(badge));
    // Any summary widens the card to the full inner width, because its lines were wrapped for that
    // width and not for the title's.
    if (!measure.summaryLines.isEmpty()) width = inner;
    // An empty title still counts as one line; painting makes the same allowance.
    const double titleHeight =
        QFontMetricsF(titleStyle).lineSpacing() * std::max<qsizetype>(1, measure.titleLines.size());
    double height = 2 * kPaddingY + std::max(kTileSide, titleHeight);
    const double line = QFontMetricsF(lineFont()).lineSpacing();
    if (!badge.isEmpty()) height += kLineGap + line;
    if (!measure.summaryLines.isEmpty()) height += kLineGap + line * measure.summaryLines.size();
    // Rounding up keeps a fractional text width from being cut off. The cap takes effect for a
    // badge wider than 152, which painting then elides.
    measure.cardRect =
        QRectF(0, 0, std::min(WorldMapNodeCard::kMaxWidth, std::ceil(width) + 2 * kPaddingX), std::ceil(height));
    return measure;
}

// Every build makes every card again, nearly all with texts measured before:
// the measures are kept by font, level, scale and texts.
CardMeasure measured(WorldNodeLevel level, double textScale, const QString& title, const QString& badge,
                            const QString& text) {
    // When the cache is full it is emptied whole before the next insert, so it holds at most 4096
    // measures and needs no record of use.
    constexpr qsizetype kKeptMeasures = 4096;
    // Shared by all cards and not locked, so cards must be built on one thread.
    static QHash<QString, CardMeasure> kept;
    // Keeps neighbouring texts apart: without it, title "ab" with badge "c" and title "a" with
    // badge "bc" would share one key.
    const QChar separator(0x1f);
    // The application font is part of the key, so measures taken under another font are not found
    // again. Whatever else comes to affect a measure has to be added here.
    const QString key = QGuiApplication::font().key() + separator + QString::number(int(level)) + separator +
                        QString::number(textScale) + separator + title + separator + badge + separator + text;
    // Returns a copy, so a later clear cannot pull the lines from under a caller.
    if (const auto found = kept.constFind(key); found != kept.constEnd()) return *found;
    if (kept.size() >= kKeptMeasures) kept.clear();
    CardMeasure measure =
        level == WorldNodeLevel::root ? measureRoot(title, textScale) : measureBox(level, title, badge, text);
    kept.insert(key, measure);
    return measure;
}

}  // namespace

// A node without a category, and the categories that leave the switch, end at the secondary
// colour. A colour taken from another scheme role must also go into the theme key, or kept cards
// would miss its change.
QColor worldCategoryColor(std::optional<story::WorldEntryCategory> category) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    if (!category) return scheme.secondary;
    switch (*category) {
    case story::WorldEntryCategory::rule:
    case story::WorldEntryCategory::region:
        return scheme.primary;
    case story::WorldEntryCategory::technique:
    case story::WorldEntryCategory::growth:
        return tertiaryOrSecondary(scheme);
    case story::WorldEntryCategory::item:
    case story::WorldEntryCategory::faction:
        break;
    }
    return scheme.secondary;
}

appearance::AppIconRole worldNodeIcon(const WorldOutlineNode& node) {
    // The level is tested before the category, so an entry that carries a category still gets the
    // notes icon.
    if (node.level != WorldNodeLevel::category || !node.category) return appearance::AppIconRole::notesPage;
    switch (*node.category) {
    case story::WorldEntryCategory::rule:
        return appearance::AppIconRole::ruleList;
    case story::WorldEntryCategory::region:
        return appearance::AppIconRole::map;
    case story::WorldEntryCategory::item:
        return appearance::AppIconRole::box;
    case story::WorldEntryCategory::technique:
        return appearance::AppIconRole::autoAwesome;
    case story::WorldEntryCategory::growth:
        return appearance::AppIconRole::trendingUp;
    case story::WorldEntryCategory::faction:
        break;
    }
    return appearance::AppIconRole::groups;
}

QString WorldMapNodeCard::themeKey(WorldNodeLevel level) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const Colors colors = colorsFor(level);
    // The root font goes in unscaled because the text scale is part of the content key. The
    // on-primary colour is listed for every level, though only the root's toggle border and the
    // level's own colours draw on it.
    return tree_canvas::treeCardThemeKey({colors.fill, colors.text, colors.border, scheme.primary, scheme.secondary,
                                          tertiaryOrSecondary(scheme), scheme.onPrimary},
                                         {titleFont(level), lineFont(), cardFont(kRootFontSize, QFont::ExtraBold)});
}

// The node's id is not part of the key: two nodes that look alike give equal keys, so a caller
// must compare keys for the same node only.
QString WorldMapNodeCard::contentKey(const WorldOutlineNode& node, const WorldMapCardLook& look,
                                     const QString& themeKey) {
    // Must stay the same expression as in the constructor, so that a hidden summary's edits leave
    // the key unchanged and a shown one's change it.
    const QString text = look.showSummary && node.entry ? worldEntryContent(*node.entry) : QString();
    const QStringList parts{themeKey,
                            QString::number(int(node.level)),
                            QString::number(node.category ? int(*node.category) : -1),
                            node.title,
                            QString::number(node.entryCount()),
                            text,
                            QStringLiteral("%1%2%3%4").arg(int(look.showSummary)).arg(int(look.collapsed))
                                .arg(int(look.hasChildren)).arg(int(look.axis)),
                            QString::number(look.textScale)};
    return parts.join(QChar(0x1F));
}

WorldMapNodeCard::Colors WorldMapNodeCard::colorsFor(WorldNodeLevel level) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    switch (level) {
    case WorldNodeLevel::root:
        // Fill and border are the same colour, so the root shows no outline of its own.
        return {scheme.primary, scheme.onPrimary, scheme.primary};
    case WorldNodeLevel::category:
        return {scheme.primaryContainer, scheme.onPrimaryContainer, scheme.outline};
    case WorldNodeLevel::entry:
        break;
    }
    return {scheme.surface, scheme.onSurface, scheme.outlineVariant};
}

// Colours and lines are fixed here and painting does not look them up again, so a theme change
// shows only on a newly built card.
WorldMapNodeCard::WorldMapNodeCard(const WorldOutlineNode& node, WorldMapCardLook look, WorldMapCardActions actions,
                                   tree_canvas::TreeSelection* focus, tree_canvas::TreeCanvasView* view)
    : TreeCanvasCardItem(node.id),
      level_(node.level),
      icon_(worldNodeIcon(node)),
      accent_(worldCategoryColor(node.category)),
      textScale_(look.textScale),
      colors_(colorsFor(node.level)),
      actions_(std::move(actions)),
      focus_(focus) {
    setObjectName(QStringLiteral("world-map-node-") + node.id);
    if (level_ == WorldNodeLevel::category) {
        // The badge must be set before measuring, since a non-empty one adds a row to the height.
        // An entry without children keeps it empty and gets no row.
        badge_ = worldEntryBadgeLabel(node.entryCount());
    } else if (level_ == WorldNodeLevel::entry && !node.children.empty()) {
        badge_ = worldFactionBadge(node.entryCount());
        badgeInAccent_ = true;
    }
    const QString text = look.showSummary && node.entry ? worldEntryContent(*node.entry) : QString();
    const CardMeasure measure = measured(level_, textScale_, node.title, badge_, text);
    titleLines_ = measure.titleLines;
    summaryLines_ = measure.summaryLines;
    cardRect_ = measure.cardRect;
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    tree_canvas::TreeMapCardFrame frame{.cardRect = cardRect_,
                                        .axis = look.axis,
                                        .selection = focus_,
                                        .selectionColor = tertiaryOrSecondary(scheme),
                                        .selectionRadius = level_ == WorldNodeLevel::root ? kRootRadius : kCardRadius};
    if (look.hasChildren) {
        // The root's border equals its fill and would vanish around the toggle, so a
        // half-transparent on-primary colour takes its place.
        const QColor border =
            level_ == WorldNodeLevel::root ? appearance::withAlpha(scheme.onPrimary, 0.5) : colors_.border;
        frame.toggle = tree_canvas::TreeMapCardToggle{.collapsed = look.collapsed,
                                                      .colors = {colors_.fill, colors_.text, border},
                                                      .tooltip = worldToggleTooltip(look.collapsed),
                                                      .objectName = QStringLiteral("world-map-toggle-") + node.id};
    }
    // Comes last because the frame needs the measured box. It takes the member actions, as the
    // parameter was already moved from in the initialiser list.
    tree_canvas::frameTreeMapCard(this, frame, actions_, view);
}

// The scene and the drag overlay keep the painter's state around every card.
void WorldMapNodeCard::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    const bool root = level_ == WorldNodeLevel::root;
    const double radius = root ? kRootRadius : kCardRadius;
    // A pen of width 1 is centred on its path, so the half-unit inset keeps the stroke within the
    // box: on the root the path runs from 0.5 to 95.5 and the stroke covers 0 to 96.
    const QRectF box = cardRect_.adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(colors_.border, 1));
    painter->setBrush(colors_.fill);
    painter->drawRoundedRect(box, radius, radius);
    // A zoom of 0.25 stops here with the box drawn, while exactly 0.3 goes on to the texts.
    // Without an option the card is drawn in full.
    if (option && option->levelOfDetailFromTransform(painter->worldTransform()) < kTextDetail) return;
    painter->setPen(colors_.text);

    if (root) {
        const QFont font = cardFont(kRootFontSize * textScale_, QFont::ExtraBold);
        const QRectF inner = cardRect_.adjusted(kRootPadding, kRootPadding, -kRootPadding, -kRootPadding);
        const double lineHeight = QFontMetricsF(font).height() * kRootLineHeight;
        painter->setFont(font);
        // Centres the block of lines: with the middle at 48 and two lines of 20, the first starts
        // at 28.
        const double top = inner.center().y() - lineHeight * titleLines_.size() / 2;
        for (int row = 0; row < titleLines_.size(); ++row) {
            painter->drawText(QRectF(inner.left(), top + row * lineHeight, inner.width(), lineHeight), Qt::AlignCenter,
                              titleLines_[row]);
        }
        // The root has no tile, badge or summary, so its icon and accent go unused.
        return;
    }

    const QRectF tile(kPaddingX, kPaddingY, kTileSide, kTileSide);
    painter->setPen(Qt::NoPen);
    painter->setBrush(appearance::withAlpha(accent_, 0.16));
    painter->drawRoundedRect(tile, kTileRadius, kTileRadius);
    // The glyph is requested for the device's pixel ratio so that it stays sharp on high-density
    // screens.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap glyph = appearance::AppIcon::pixmap(icon_, int(kTileIcon), accent_, ratio);
    painter->drawPixmap(QPointF(tile.center().x() - kTileIcon / 2, tile.center().y() - kTileIcon / 2), glyph);

    // Taken from the measured box, which may be narrower than the maximum that the texts were
    // wrapped for.
    const double inner = cardRect_.width() - 2 * kPaddingX;
    const QFont title = titleFont(level_);
    const double titleLine = QFontMetricsF(title).lineSpacing();
    const double titleLeft = kPaddingX + kTileSide + kTileGap;
    const double titleHeight = titleLine * std::max<qsizetype>(1, titleLines_.size());
    // A title shorter than the tile is centred beside it: one line of 16 starts at 10 + 4 = 14.
    // Two such lines, 32 in all, exceed the tile's 24 and start at 10.
    double y = kPaddingY + std::max(0.0, (kTileSide - titleHeight) / 2);
    painter->setPen(colors_.text);
    painter->setFont(title);
    for (const QString& line : titleLines_) {
        painter->drawText(QRectF(titleLeft, y, inner - kTileSide - kTileGap, titleLine), Qt::AlignLeft | Qt::AlignVCenter,
                          line);
        y += titleLine;
    }
    // Restarts below the taller of tile and title, as the measuring does. With a 16 title and a 14
    // badge line the badge runs from 38 to 52, and the bottom padding of 10 ends at the measured
    // height of 62.
    y = kPaddingY + std::max(kTileSide, titleHeight);
    const QFont label = lineFont();
    const double labelLine = QFontMetricsF(label).lineSpacing();
    painter->setFont(label);
    if (!badge_.isEmpty()) {
        y += kLineGap;
        painter->setPen(badgeInAccent_ ? accent_ : appearance::withAlpha(colors_.text, 0.72));
        painter->drawText(QRectF(kPaddingX, y, inner, labelLine), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(label).elidedText(badge_, Qt::ElideRight, inner));
        y += labelLine;
    }
    if (!summaryLines_.isEmpty()) {
        y += kLineGap;
        painter->setPen(appearance::withAlpha(colors_.text, 0.62));
        for (const QString& line : summaryLines_) {
            painter->drawText(QRectF(kPaddingX, y, inner, labelLine), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += labelLine;
        }
    }
}

}  // namespace quillory::story_bible

#include "moc_world_map_node_card.cpp"
