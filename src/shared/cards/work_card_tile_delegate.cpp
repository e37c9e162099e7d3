#include "shared/cards/work_card_tile_delegate.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/cards/work_cover_pictures.h"
#include "core/text.h"
#include "l10n/localized_text.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillory::cards {

namespace {

constexpr int kTilePad = 12;
constexpr int kTextSpacing = 4;
constexpr int kTileIconSide = 20;
// A favourite or follow button's box, as the tool buttons of the widget tiles were.
constexpr QSize kTileButton(28, 31);

QFont tileFont(const QFont& base, int pixelSize, int weight) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont tileTitleFont(const QFont& base, bool community) {
    QFont font = base;
    if (community) font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont tileSummaryFont(const QFont& base) { return tileFont(base, 12, 400); }
QFont tileTagFont(const QFont& base) { return tileFont(base, 11, 500); }

QSize coverSize(bool community) { return community ? QSize(48, 68) : QSize(56, 74); }

QString authorLineOf(const WorkCardData& data) {
    QStringList parts;
    for (const QString& part : {data.authorName.value_or(QString()), data.communityName.value_or(QString())}) {
        const QString trimmedPart = text::trimmed(part);
        if (!trimmedPart.isEmpty()) parts << trimmedPart;
    }
    return parts.join(QStringLiteral(" · "));
}

QString collectLabel(const WorkCardData& data) {
    return l10n::textOf(data.isCollected ? QLatin1String("readerRemoveFavorite") : QLatin1String("readerAddFavorite"));
}

QString followLabel(const WorkCardData& data) {
    return l10n::textOf(data.isAuthorFollowed ? QLatin1String("readerUnfollowAuthor")
                                              : QLatin1String("readerFollowAuthor"));
}

const QString kChevron = QStringLiteral("›");

}  // namespace

struct WorkCardTileDelegate::Parts {
    QRect tile;
    QRect cover;
    QRect title;
    QRect summary;
    QStringList summaryLines;
    QRect author;
    QString authorText;
    QRect trailing;
    QRect tag;
    QRect chevron;
    QRect collect;
    QRect follow;
};

WorkCardTileDelegate::WorkCardTileDelegate(WorkCardTileLook look, WorkCoverPictures* covers, QObject* parent)
    : HitAreaDelegate(parent), look_(look), covers_(covers) {}

WorkCardTileDelegate::Parts WorkCardTileDelegate::partsOf(const WorkCardRow& row, const QRect& rect,
                                                          const QFont& font) const {
    const bool community = look_.communityStyle;
    Parts parts;
    parts.tile = rect.adjusted(0, 0, 0, -kGap);
    const QRect inner = parts.tile.adjusted(kTilePad, kTilePad, -kTilePad, -kTilePad);
    parts.cover = QRect(inner.topLeft(), coverSize(community));

    int right = inner.right();
    if (community) {
        const int buttons = int(look_.collectButton) + int(look_.followButton);
        if (buttons > 0) {
            const int left = right - kTileButton.width() + 1;
            // Centred, an odd pixel left over going below, as the tool buttons' column stood.
            int top = inner.top() + (inner.height() - buttons * kTileButton.height() - 1) / 2;
            if (look_.collectButton) {
                parts.collect = QRect(QPoint(left, top), kTileButton);
                top += kTileButton.height();
            }
            if (look_.followButton) parts.follow = QRect(QPoint(left, top), kTileButton);
            right = left - kTilePad - 1;
        }
    } else {
        const int width = QFontMetrics(font).horizontalAdvance(kChevron);
        parts.chevron = QRect(right - width + 1, inner.top(), width, inner.height());
        right = parts.chevron.left() - kTilePad - 1;
    }

    const int left = parts.cover.right() + kTilePad + 1;
    const int width = std::max(0, right - left + 1);
    int y = inner.top();
    parts.title = QRect(left, y, width, QFontMetrics(tileTitleFont(font, community)).height());
    y = parts.title.bottom() + 1 + kTextSpacing;
    const QString summary = row.data.summary.value_or(QString());
    if (!summary.isEmpty()) {
        const QFont small = tileSummaryFont(font);
        parts.summaryLines = elidedLines(summary, small, community ? 1 : 2, width);
        const int lines = std::max(1, int(parts.summaryLines.size()));
        parts.summary = QRect(left, y, width, QFontMetrics(small).height() * lines);
        y = parts.summary.bottom() + 1 + kTextSpacing;
    }
    if (community) {
        const QString trailing = text::trimmed(row.trailingText);
        const int lineHeight = std::max(QFontMetrics(tileSummaryFont(font)).height(), QFontMetrics(font).height());
        int authorWidth = width;
        if (!trailing.isEmpty()) {
            const int trailingWidth =
                QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, trailing).width();
            parts.trailing = QRect(left + width - trailingWidth, y, trailingWidth, lineHeight);
            authorWidth = std::max(0, width - trailingWidth - 6);
        }
        parts.author = QRect(left, y, authorWidth, lineHeight);
        parts.authorText = authorLineOf(row.data);
    } else {
        const QFontMetrics tag(tileTagFont(font));
        parts.tag = QRect(left, y, tag.horizontalAdvance(chapterCountText(row.data.chapterCount)) + 16, tag.height() + 2);
    }
    return parts;
}

int WorkCardTileDelegate::tileHeight(const WorkCardRow& row, int width, const QFont& font) const {
    const bool community = look_.communityStyle;
    const QRect probe(0, 0, std::max(width, 1), 1000);
    const Parts parts = partsOf(row, probe, font);
    const int textsBottom = community ? parts.author.bottom() : parts.tag.bottom();
    int texts = textsBottom + 1 - kTilePad;
    if (community && parts.summary.isEmpty()) {
        // As tall as a tile with a summary, so the look's tiles are one height.
        texts += QFontMetrics(tileSummaryFont(font)).height() + kTextSpacing;
    }
    const int buttons = (int(look_.collectButton) + int(look_.followButton)) * kTileButton.height();
    return std::max({coverSize(community).height(), texts, community ? buttons : 0}) + 2 * kTilePad;
}

QSize WorkCardTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = static_cast<const WorkCardListModel*>(index.model());
    // Views ask without a width; a library tile's summary wraps at the view's.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    int width = option.rect.width();
    if (width <= 0 && view != nullptr) width = view->viewport()->width();
    if (width <= 0) width = 360;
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
    said.removeAll(QString());
    areas.append({row.key, parts.tile, look_.tappable, said.join(QStringLiteral(", "))});
    if (look_.communityStyle && look_.authorTappable && !parts.authorText.isEmpty()) {
        areas.append({row.key + work_card_area::kAuthor, parts.author, true, parts.authorText});
    }
    if (!parts.collect.isEmpty()) {
        areas.append({row.key + work_card_area::kCollect, parts.collect, true, collectLabel(row.data)});
    }
    if (!parts.follow.isEmpty()) {
        areas.append({row.key + work_card_area::kFollow, parts.follow, true, followLabel(row.data)});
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
    shape.addRoundedRect(QRectF(parts.tile).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter->fillPath(shape, scheme.surface);
    if (look_.bordered) {
        painter->setPen(QPen(scheme.outlineVariant, 1));
        painter->drawPath(shape);
    }
    covers_->paint(*painter, parts.cover, row.data, font);

    const QFont title = tileTitleFont(font, community);
    painter->setFont(title);
    painter->setPen(scheme.onSurface);
    painter->drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter,
                      elidedLines(row.data.title, title, 1, parts.title.width()).value(0));
    const QFont small = tileSummaryFont(font);
    const int smallLine = QFontMetrics(small).height();
    painter->setFont(small);
    painter->setPen(scheme.onSurfaceVariant);
    for (int line = 0; line < parts.summaryLines.size(); ++line) {
        painter->drawText(QRect(parts.summary.left(), parts.summary.top() + line * smallLine, parts.summary.width(),
                                smallLine),
                          Qt::AlignLeft | Qt::AlignVCenter, parts.summaryLines[line]);
    }
    if (community) {
        painter->drawText(parts.author, Qt::AlignLeft | Qt::AlignVCenter,
                          elidedLines(parts.authorText, small, 1, parts.author.width()).value(0));
        if (!parts.trailing.isEmpty()) {
            painter->setFont(font);
            painter->setPen(option.palette.color(QPalette::WindowText));
            painter->drawText(parts.trailing, Qt::AlignLeft | Qt::AlignVCenter, text::trimmed(row.trailingText));
        }
        const auto* view = qobject_cast<const controls::HitAreaListView*>(option.widget);
        const QString hovered = view != nullptr ? view->hoveredAreaName() : QString();
        const auto button = [&](const QRect& box, const QString& area, appearance::AppIconRole role, bool on) {
            if (box.isEmpty()) return;
            if (hovered == row.key + area) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(appearance::withAlpha(scheme.onSurface, 0.08));
                painter->drawRoundedRect(QRectF(box).adjusted(2, 2, -2, -2), 6, 6);
            }
            const QColor colour = on ? scheme.primary : scheme.onSurfaceVariant;
            const QRect icon(box.left() + (box.width() - kTileIconSide) / 2, box.top() + (box.height() - kTileIconSide) / 2,
                             kTileIconSide, kTileIconSide);
            appearance::AppIcon::icon(role, colour, kTileIconSide).paint(painter, icon);
        };
        button(parts.collect, work_card_area::kCollect,
               row.data.isCollected ? appearance::AppIconRole::favorite : appearance::AppIconRole::favoriteBorder,
               row.data.isCollected);
        button(parts.follow, work_card_area::kFollow,
               row.data.isAuthorFollowed ? appearance::AppIconRole::personRemove : appearance::AppIconRole::personAdd,
               row.data.isAuthorFollowed);
    } else {
        const QFont tag = tileTagFont(font);
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme.surfaceContainerHigh);
        painter->drawRoundedRect(QRectF(parts.tag), 8, 8);
        painter->setFont(tag);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(parts.tag, Qt::AlignCenter, chapterCountText(row.data.chapterCount));
        painter->setFont(font);
        painter->drawText(parts.chevron, Qt::AlignCenter, kChevron);
    }
    painter->restore();
}

}  // namespace quillory::cards

#include "moc_work_card_tile_delegate.cpp"
