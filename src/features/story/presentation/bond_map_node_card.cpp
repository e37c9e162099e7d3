/*
 * Builds and paints one card of the map. The constructor wraps the texts, measures them and fixes
 * cardRect_; paint then places the stored lines, so both sides have to use the same fonts,
 * paddings and gaps. themeKey and contentKey turn what the constructor reads into text, and a
 * value it newly reads must enter one of them, or a kept card goes on showing the old one. The
 * avatar picture is asked for while painting, and pictureReady brings the repaint that picks it
 * up.
 */
#include "features/story/presentation/bond_map_node_card.h"

#include "features/story/application/bond_workspace_text.h"
#include "features/story/presentation/character_avatar_pictures.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tree_card_text.h"
#include "shared/tree_canvas/tree_map_card_frame.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace quillory::story {
namespace {

// Paddings count on both sides: the tile leaves 96 - 20 = 76 for its title, a card 176 - 24 = 152,
// and beside the avatar and its gap 152 - 26 - 8 = 118.
constexpr double kBondTilePadding = 10;
constexpr double kBondTileRadius = 14;
constexpr double kBondCardRadius = 10;
constexpr double kBondCardPaddingX = 12;
constexpr double kBondCardPaddingY = 9;
constexpr double kBondAvatarGap = 8;
// Separates the title, detail and summary blocks; lines within a block follow each other at the
// font's own spacing.
constexpr double kBondLineGap = 2;
constexpr double kBondTileFontSize = 14;
constexpr double kBondTileLineHeight = 1.25;
// Below this zoom the texts are too small to read: the card draws its box alone.
constexpr double kBondTextDetail = 0.3;

// The constructor measures with these fonts and paint draws with them. A size changed in one place
// alone would make the lines overrun the box.
QFont bondTitleFont() { return tree_canvas::treeCardFont(12, QFont::Bold); }
QFont bondLabelFont() { return tree_canvas::treeCardFont(11, QFont::Medium); }
QFont bondTileFont(double textScale) { return tree_canvas::treeCardFont(kBondTileFontSize * textScale, QFont::ExtraBold); }

}  // namespace

QColor bondRoleOr(const QColor& role, const QColor& fallback) { return role.isValid() ? role : fallback; }

QString bondAvatarInitial(const QString& title) {
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("·");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    // An initial can span several UTF-16 units, such as an emoji with a skin tone, so the cut is
    // at the grapheme boundary and not after one QChar. With no boundary found the result is not
    // positive and one unit is taken.
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1);
}

BondMapNodeCard::Colors BondMapNodeCard::colorsFor(BondOutlineLevel level) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    switch (level) {
    case BondOutlineLevel::protagonist:
        return {scheme.primary, scheme.onPrimary, scheme.primary};
    case BondOutlineLevel::relationship:
        return {bondRoleOr(scheme.primaryContainer, scheme.primary), bondRoleOr(scheme.onPrimaryContainer, scheme.onPrimary),
                bondRoleOr(scheme.outline, scheme.onBackground)};
    case BondOutlineLevel::event:
        break;
    }
    // Events leave the switch and land here, so a value outside the enum gets the event colours
    // too.
    return {scheme.surface, scheme.onSurface, bondRoleOr(scheme.outlineVariant, scheme.onBackground)};
}

QString BondMapNodeCard::themeKey(BondOutlineLevel level) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const Colors colors = colorsFor(level);
    // Lists the colours the constructor uses beyond the level's own three: primary for a node
    // without a colour and for the AI line, tertiary or secondary for the selection, onPrimary for
    // the tile's toggle border. The tile font goes in at scale 1 because contentKey adds the real
    // scale.
    return tree_canvas::treeCardThemeKey({colors.fill, colors.text, colors.border, scheme.primary,
                                          bondRoleOr(scheme.tertiary, scheme.secondary), scheme.onPrimary},
                                         {bondTitleFont(), bondLabelFont(), bondTileFont(1)});
}

QString BondMapNodeCard::contentKey(const BondOutlineNode& node, const BondMapCardLook& look, const QString& themeKey) {
    // With summaries off the text stays out of the key, so editing a hidden summary does not make
    // the card again.
    const QString summary =
        look.showSummary ? (node.level == BondOutlineLevel::relationship ? node.summary : node.description) : QString();
    const QStringList parts{themeKey,
                            QString::number(int(node.level)),
                            node.title,
                            node.subtitle,
                            QString::number(node.eventCount),
                            node.chapterLabel,
                            QString::number(int(node.isAiGenerated)),
                            summary,
                            node.avatarUri.value_or(QString()),
                            node.color ? QString::number(*node.color) : QString(),
                            QStringLiteral("%1%2%3%4").arg(int(look.showSummary)).arg(int(look.collapsed))
                                .arg(int(look.hasChildren)).arg(int(look.axis)),
                            QString::number(look.textScale)};
    // The unit separator keeps neighbouring fields apart: title "AB" with subtitle "C" and title
    // "A" with subtitle "BC" would otherwise join to the same text.
    return parts.join(QChar(0x1F));
}

BondMapNodeCard::BondMapNodeCard(const BondOutlineNode& node, BondMapCardLook look,
                                 tree_canvas::TreeCardActions actions, tree_canvas::TreeSelection* selection,
                                 tree_canvas::TreeCanvasView* view)
    : TreeCanvasCardItem(node.id),
      level_(node.level),
      textScale_(look.textScale),
      colors_(colorsFor(node.level)),
      actions_(std::move(actions)) {
    setObjectName(kKeyPrefix + node.id);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // The stored number is read as ARGB with alpha in the top byte: 0xFF336699 is an opaque blue,
    // while 0x00336699 would be fully transparent.
    nodeColour_ = node.color ? QColor::fromRgba(QRgb(quint32(*node.color))) : scheme.primary;
    // An address of blanks alone counts as no picture. This trimmed form is also what pictureReady
    // is compared with.
    avatarUri_ = node.avatarUri.value_or(QString()).trimmed();
    initial_ = bondAvatarInitial(node.title);

    if (level_ == BondOutlineLevel::protagonist) {
        const double inner = kTileSide - 2 * kBondTilePadding;
        titleLines_ = tree_canvas::wrapTreeCardText(
            node.title, bondTileFont(textScale_), inner,
            tree_canvas::treeRootLineCount(inner, textScale_, kBondTileFontSize, kBondTileLineHeight));
        cardRect_ = QRectF(0, 0, kTileSide, kTileSide);
    } else {
        const double inner = kMaxWidth - 2 * kBondCardPaddingX;
        const double titleWidth = inner - kAvatarSide - kBondAvatarGap;
        titleLines_ = tree_canvas::wrapTreeCardText(node.title, bondTitleFont(), titleWidth, 2);
        if (level_ == BondOutlineLevel::relationship) {
            // Each line added to details_ needs its colour added to detailColours_ in the same
            // step, since paint reads both lists by the same row. The tile fills neither.
            if (!node.subtitle.trimmed().isEmpty()) {
                details_ << node.subtitle.trimmed();
                detailColours_ << appearance::withAlpha(colors_.text, 0.72);
            }
            details_ << bondWorkspaceText(QStringLiteral("bondMvp.eventCount"),
                                          QStringLiteral("{count, plural, one {# event} other {# events}}"),
                                          QStringLiteral("{count} 事件"),
                                          {{QStringLiteral("count"), QString::number(node.eventCount)}});
            detailColours_ << appearance::withAlpha(colors_.text, 0.6);
        } else {
            if (!node.chapterLabel.trimmed().isEmpty()) {
                details_ << bondChapterLabelText(node.chapterLabel);
                detailColours_ << appearance::withAlpha(colors_.text, 0.7);
            }
            if (node.isAiGenerated) {
                details_ << bondWorkspaceText(QStringLiteral("bondMvp.originAi"), QStringLiteral("AI generated"),
                                              QStringLiteral("AI 生成"));
                detailColours_ << scheme.primary;
            }
        }
        // Must choose the same text as contentKey, or the key would no longer tell when the shown
        // summary changes.
        const QString summary =
            look.showSummary ? (level_ == BondOutlineLevel::relationship ? node.summary : node.description) : QString();
        // The summary runs below the avatar, so it wraps at the full 152 and not at the title's
        // 118.
        summaryLines_ = tree_canvas::wrapTreeCardText(summary.trimmed(), bondLabelFont(), inner, 2);

        const QFontMetricsF label(bondLabelFont());
        double width = kAvatarSide + kBondAvatarGap + tree_canvas::widestTreeCardLine(titleLines_, bondTitleFont());
        for (const QString& line : details_) width = std::max(width, label.horizontalAdvance(line));
        // The summary was wrapped for the full inner width, so a card that has one does not shrink
        // to its title.
        if (!summaryLines_.isEmpty()) width = inner;
        // An empty title still counts as one line, here and in paint.
        const double titleHeight = QFontMetricsF(bondTitleFont()).lineSpacing() * std::max<qsizetype>(1, titleLines_.size());
        double height = 2 * kBondCardPaddingY + std::max(kAvatarSide, titleHeight);
        if (!details_.isEmpty()) height += kBondLineGap + label.lineSpacing() * details_.size();
        if (!summaryLines_.isEmpty()) height += kBondLineGap + label.lineSpacing() * summaryLines_.size();
        // Rounding up keeps the measured text from being cut. A title 60.4 wide with shorter
        // details gives 26 + 8 + 60.4 = 94.4, rounded to 95, and a card 119 wide. Details wider
        // than 152 are held to 152, which gives 176.
        cardRect_ = QRectF(0, 0, std::min(kMaxWidth, std::ceil(std::min(width, inner)) + 2 * kBondCardPaddingX),
                           std::ceil(height));
    }

    const bool tile = level_ == BondOutlineLevel::protagonist;
    tree_canvas::TreeMapCardFrame frame{.cardRect = cardRect_,
                                        .axis = look.axis,
                                        .selection = selection,
                                        .selectionColor = bondRoleOr(scheme.tertiary, scheme.secondary),
                                        .selectionRadius = tile ? kBondTileRadius : kBondCardRadius};
    if (look.hasChildren) {
        // The tile's border has the colour of its fill and would not show around the toggle, so
        // the toggle gets a half transparent onPrimary instead.
        const QColor border = tile ? appearance::withAlpha(scheme.onPrimary, 0.5) : colors_.border;
        frame.toggle = tree_canvas::TreeMapCardToggle{
            .collapsed = look.collapsed,
            .colors = {colors_.fill, colors_.text, border},
            .tooltip = look.collapsed ? bondWorkspaceText(QStringLiteral("rhythmTree.view.expandNode"),
                                                          QStringLiteral("Expand"), QStringLiteral("展开下级"))
                                      : bondWorkspaceText(QStringLiteral("rhythmTree.view.collapseNode"),
                                                          QStringLiteral("Collapse"), QStringLiteral("收起下级")),
            .objectName = kToggleKeyPrefix + node.id};
    }
    // Comes after the measuring because the frame carries cardRect_. It passes the member
    // actions_, as the parameter has been moved from.
    tree_canvas::frameTreeMapCard(this, frame, actions_, view);
    if (!tile && !avatarUri_.isEmpty()) {
        // The picture comes later; the initial stands in until then, and for good when it fails.
        connect(&story_bible::CharacterAvatarPictures::shared(), &story_bible::CharacterAvatarPictures::pictureReady,
                this, [this](const QString& address) {
                    if (address == avatarUri_) update();
                });
    }
}

void BondMapNodeCard::paintTile(QPainter* painter) const {
    // Half a unit inward on each side, so the 1 wide border, centred on the path, stays within
    // cardRect_.
    const QRectF box = cardRect_.adjusted(0.5, 0.5, -0.5, -0.5);
    // One soft shadow, 8 % of the black, 2 down.
    QColor shadow(Qt::black);
    painter->setPen(Qt::NoPen);
    // Four rounded boxes lie over each other from the widest to the narrowest, each with alpha
    // 0.02. Where all four overlap they add up to about 0.08, and the outermost ring keeps 0.02,
    // which gives the soft edge.
    for (int step = 4; step >= 1; --step) {
        shadow.setAlphaF(0.08 / 4);
        painter->setBrush(shadow);
        painter->drawRoundedRect(box.translated(0, 2).adjusted(-step, -step + 1, step, step), kBondTileRadius + step,
                                 kBondTileRadius + step);
    }
    painter->setPen(QPen(colors_.border, 1));
    painter->setBrush(colors_.fill);
    painter->drawRoundedRect(box, kBondTileRadius, kBondTileRadius);
}

// Not const, because the first picture that arrives is kept in picture_ and later paints no longer
// ask for it.
void BondMapNodeCard::paintAvatar(QPainter* painter, const QRectF& circle) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(appearance::withAlpha(nodeColour_, 0.18));
    painter->drawEllipse(circle);
    if (!avatarUri_.isEmpty() && picture_.isNull()) {
        // The picture is asked for in device pixels: at a ratio of 1.5 the 26 side becomes 39, at
        // 1.25 it is 32.5 and rounds up to 33. The zoom does not enter.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        if (std::optional<QImage> ready =
                story_bible::CharacterAvatarPictures::shared().picture(avatarUri_, int(std::ceil(kAvatarSide * ratio)))) {
            picture_ = *ready;
        }
    }
    if (!picture_.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        // Without the restore the round clip would stay on the painter and cut off the title and
        // the lines drawn next.
        painter->save();
        painter->setClipPath(clip);
        painter->drawImage(circle, picture_);
        painter->restore();
        return;
    }
    painter->setPen(nodeColour_);
    painter->setFont(tree_canvas::treeCardFont(12, QFont::Bold));
    painter->drawText(circle, Qt::AlignCenter, initial_);
}

// The scene and the drag overlay keep the painter's state around every card.
void BondMapNodeCard::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    if (level_ == BondOutlineLevel::protagonist) {
        paintTile(painter);
        // The painter's transform includes the zoom, so a scale of 0.25 is below 0.3 and ends
        // here. Without an option the text is drawn.
        if (option && option->levelOfDetailFromTransform(painter->worldTransform()) < kBondTextDetail) return;
        const QFont font = bondTileFont(textScale_);
        const QRectF inner = cardRect_.adjusted(kBondTilePadding, kBondTilePadding, -kBondTilePadding, -kBondTilePadding);
        const double lineHeight = QFontMetricsF(font).height() * kBondTileLineHeight;
        painter->setPen(colors_.text);
        painter->setFont(font);
        // Centres the block of lines on the tile's middle at 48: two lines of height 24 start at
        // 48 - 24 = 24, the second at 48.
        const double top = inner.center().y() - lineHeight * titleLines_.size() / 2;
        for (int row = 0; row < titleLines_.size(); ++row) {
            painter->drawText(QRectF(inner.left(), top + row * lineHeight, inner.width(), lineHeight), Qt::AlignCenter,
                              titleLines_[row]);
        }
        return;
    }
    const QRectF box = cardRect_.adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(colors_.border, 1));
    painter->setBrush(colors_.fill);
    painter->drawRoundedRect(box, kBondCardRadius, kBondCardRadius);
    // Returning before paintAvatar also means that a card seen only from far away does not ask for
    // its picture.
    if (option && option->levelOfDetailFromTransform(painter->worldTransform()) < kBondTextDetail) return;

    paintAvatar(painter, QRectF(kBondCardPaddingX, kBondCardPaddingY, kAvatarSide, kAvatarSide));
    // Taken from the fitted card, not the maximum: a card 119 wide has 95 inside and leaves 95 -
    // 34 = 61 for the title.
    const double inner = cardRect_.width() - 2 * kBondCardPaddingX;
    const double titleLeft = kBondCardPaddingX + kAvatarSide + kBondAvatarGap;
    const QFont title = bondTitleFont();
    const double titleLine = QFontMetricsF(title).lineSpacing();
    const double titleHeight = titleLine * std::max<qsizetype>(1, titleLines_.size());
    // A title lower than the avatar is centred beside it: 15 high starts at 9 + 5.5 = 14.5. A
    // higher one starts at the padding, and the blocks below move down with it.
    double y = kBondCardPaddingY + std::max(0.0, (kAvatarSide - titleHeight) / 2);
    painter->setPen(colors_.text);
    painter->setFont(title);
    for (const QString& line : titleLines_) {
        painter->drawText(QRectF(titleLeft, y, inner - kAvatarSide - kBondAvatarGap, titleLine),
                          Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleLine;
    }
    y = kBondCardPaddingY + std::max(kAvatarSide, titleHeight) + kBondLineGap;
    const QFont label = bondLabelFont();
    const QFontMetricsF metrics(label);
    const double labelLine = metrics.lineSpacing();
    painter->setFont(label);
    for (int row = 0; row < details_.size(); ++row) {
        painter->setPen(detailColours_[row]);
        // Details are not wrapped, so one longer than the inner width ends in an ellipsis.
        painter->drawText(QRectF(kBondCardPaddingX, y, inner, labelLine), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(details_[row], Qt::ElideRight, inner));
        y += labelLine;
    }
    if (!summaryLines_.isEmpty()) {
        y += kBondLineGap;
        painter->setPen(appearance::withAlpha(colors_.text, 0.62));
        for (const QString& line : summaryLines_) {
            painter->drawText(QRectF(kBondCardPaddingX, y, inner, labelLine), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += labelLine;
        }
    }
}

}  // namespace quillory::story

#include "moc_bond_map_node_card.cpp"
