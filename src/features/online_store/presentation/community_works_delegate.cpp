/*
 * Draws one work per model index, as a card or a row depending on a mode flag that the owner sets
 * together with the tile size. Painting reads covers only from the loader's cache; on a miss it
 * starts a load, draws a lettered block and relies on a later repaint to find the picture. That
 * repaint comes from the loader's signal, which the delegate passes on to its view. The text
 * helpers are free functions, so both layouts share their wording.
 */
#include "features/online_store/presentation/community_works_delegate.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/community/domain/community_compact_count.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "features/online_store/presentation/community_works_model.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/images/image_loader.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::online_store {
namespace {

constexpr int kCardRadius = 10;

const appearance::AppColorScheme& worksScheme() { return cards::cardTheme().scheme(); }

QString elided(const QFont& font, const QString& text, int width) {
    // A very narrow item can make the computed text width negative, so it is raised to 0 before
    // eliding.
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
}

// Works on a copy of the font and sets bold both ways. That matters because callers start from the
// painter's current font: after the bold title, the next call has to clear the weight again.
QFont sized(QFont font, int pixels, bool bold = false) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Asks for the picture once; the delegate repaints when the loader has it.
QCoro::Task<void> requestCover(QPointer<images::ImageLoader> loader, QString address) {
    if (!loader) co_return;
    try {
        // The coroutine can outlive the paint call that started it, so it holds its own address
        // and a guarded loader pointer. The picture itself is dropped here; painting takes it from
        // the cache.
        QCoro::Task<QImage> loading = loader->load(address);
        co_await loading;
    } catch (const std::exception&) {
        // The text block stays.
    }
}

}  // namespace

QString communityMiniCoverText(const QString& title) {
    // Trimming comes first, so a title of spaces counts as empty, and taking a grapheme rather
    // than a QChar keeps surrogate pairs and combining marks whole.
    const QString first = community::communityLeadingGraphemes(text::trimmed(title), 1);
    return first.isEmpty() ? QStringLiteral("书") : first;
}

QString communityWorkStatusLabel(const OnlineStoreWorkItem& work) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return work.serialStatus == u"completed" ? texts.communityWorksCompleted()
                                             : texts.communityWorksOngoing();
}

QString communityWorkListMeta(const OnlineStoreWorkItem& work) {
    return community::communityCompactCount(work.readerCount) + u' ' +
           l10n::AppLocalizations::of().communityWorksReadingUnit();
}

QString communityWorkGridMeta(const OnlineStoreWorkItem& work) {
    const QString readers = communityWorkListMeta(work);
    // A rating of 4.5 puts "4.5 · " before the readers; 0 counts as not rated and leaves the
    // readers alone.
    if (work.rating > 0) return QString::number(work.rating, 'f', 1) + QStringLiteral(" · ") + readers;
    return readers;
}

CommunityWorksDelegate::CommunityWorksDelegate(images::ImageLoader* loader, QObject* parent)
    : QStyledItemDelegate(parent), loader_(loader) {
    // Without a loader there is nothing to connect, and covers stay lettered blocks. The signal is
    // forwarded for whichever picture arrived, with no check that a shown work uses it.
    if (loader_)
        connect(loader_.data(), &images::ImageLoader::imageLoaded, this,
                &CommunityWorksDelegate::coverArrived);
}

QSize CommunityWorksDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (grid_) return tile_;
    // The 17 extra pixels are 8 above the cover and 9 below it, the last of them the divider, so a
    // row is 85 high. The 320 stands in while the option has no width yet.
    return {option.rect.width() > 0 ? option.rect.width() : 320, kListCoverHeight + 17};
}

void CommunityWorksDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // The cast needs the works model itself as the index's model. Behind a proxy model it would
    // give null and nothing would be painted.
    const auto* model = qobject_cast<const CommunityWorksModel*>(index.model());
    const OnlineStoreWorkItem* work = model != nullptr ? model->workAt(index.row()) : nullptr;
    if (work == nullptr) return;
    // The painter is shared between items, so the pens, brushes and fonts set below must not carry
    // over to the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (grid_) {
        paintCard(painter, option.rect, *work);
    } else {
        paintRow(painter, option.rect, *work);
    }
    painter->restore();
}

void CommunityWorksDelegate::paintCover(QPainter* painter, const QRect& area,
                                        const OnlineStoreWorkItem& work) const {
    const QString address = text::trimmed(work.coverUrl.value_or(QString()));
    if (!address.isEmpty() && loader_) {
        if (const std::optional<QImage> picture = loader_->cached(address)) {
            // The picture is scaled to cover the area and its middle is cut out. A 100 × 100
            // picture for a 52 × 68 cover becomes 68 × 68, and the source starts at x = (68 - 52)
            // / 2 = 8, y = 0.
            const QImage scaled =
                picture->scaled(area.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect source((scaled.width() - area.width()) / 2, (scaled.height() - area.height()) / 2,
                               area.width(), area.height());
            painter->drawImage(area, scaled, source);
            return;
        }
        // Painting cannot wait, so the load runs on its own and the block below is drawn
        // meanwhile.
        spawnReported(requestCover(loader_, address), QStringLiteral("community-works-cover"));
    }
    painter->fillRect(area, worksScheme().primaryContainer);
    painter->setPen(worksScheme().onPrimaryContainer);
    painter->setFont(sized(painter->font(), 26, true));
    painter->drawText(area, Qt::AlignCenter, communityMiniCoverText(work.title));
}

void CommunityWorksDelegate::paintCard(QPainter* painter, const QRect& area,
                                       const OnlineStoreWorkItem& work) const {
    // One pixel less on the right and bottom keeps the outline's stroke on those sides inside the
    // item.
    const QRect card = area.adjusted(0, 0, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), kCardRadius, kCardRadius);
    painter->fillPath(shape, worksScheme().surfaceContainerLow);
    painter->setPen(appearance::withAlpha(worksScheme().outlineVariant, 0.6));
    painter->drawPath(shape);
    // A 224 high tile gives a 223 high card and a 157 high cover. The text lines then start 162,
    // 181 and 198 below the card's top and end at 214, so changing a line's height or step means
    // checking this number too.
    const int textHeight = 66;
    const QRect cover(card.left(), card.top(), card.width(), card.height() - textHeight);
    painter->save();
    QPainterPath top;
    // The rectangle fills out the rounded lower corners, where the text block joins the cover. It
    // overlaps the rounded shape, and under the default odd-even rule that overlap would drop out
    // of the clip.
    top.setFillRule(Qt::WindingFill);
    top.addRoundedRect(QRectF(cover), kCardRadius, kCardRadius);
    top.addRect(QRectF(cover.left(), cover.bottom() - kCardRadius, cover.width(), kCardRadius));
    painter->setClipPath(top);
    paintCover(painter, cover, work);
    // Ends the clip before the badge and texts, and takes back the large bold font that paintCover
    // may have set.
    painter->restore();

    // The status badge in the cover's top-left corner.
    const QFont badgeFont = sized(painter->font(), 10);
    const QString status = communityWorkStatusLabel(work);
    // The 12 leaves 6 pixels on each side of the label; with a height of 18 and a radius of 9 the
    // badge's ends are half circles.
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(status) + 12;
    const QRect badge(cover.left() + 6, cover.top() + 6, badgeWidth, 18);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 140));
    painter->drawRoundedRect(QRectF(badge), 9, 9);
    painter->setPen(Qt::white);
    painter->setFont(badgeFont);
    painter->drawText(badge, Qt::AlignCenter, status);

    const int left = card.left() + 8;
    const int width = card.width() - 16;
    int y = cover.bottom() + 6;
    const QFont titleFont = sized(painter->font(), 13, true);
    painter->setFont(titleFont);
    painter->setPen(worksScheme().onSurface);
    painter->drawText(QRect(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(titleFont, work.title, width));
    y += 19;
    const QFont small = sized(painter->font(), 11);
    painter->setFont(small);
    painter->setPen(worksScheme().onSurfaceVariant);
    painter->drawText(QRect(left, y, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(small, work.authorName, width));
    y += 17;
    painter->drawText(QRect(left, y, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(small, communityWorkGridMeta(work), width));
}

void CommunityWorksDelegate::paintRow(QPainter* painter, const QRect& area,
                                      const OnlineStoreWorkItem& work) const {
    // Starts 8 below the row's top, which sizeHint has counted in.
    const QRect cover(area.left(), area.top() + 8, kListCoverWidth, kListCoverHeight);
    painter->save();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(cover), 6, 6);
    painter->setClipPath(rounded);
    paintCover(painter, cover, work);
    painter->restore();
    // QRect::right() is the last pixel inside, so 13 leaves a gap of 12: a cover at 0 ends at 51
    // and the text starts at 64.
    const int left = cover.right() + 13;
    const int width = area.right() - left;
    int y = cover.top() + 4;
    const QFont titleFont = sized(painter->font(), 14, true);
    painter->setFont(titleFont);
    painter->setPen(worksScheme().onSurface);
    painter->drawText(QRect(left, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(titleFont, work.title, width));
    y += 24;
    const QFont small = sized(painter->font(), 12);
    painter->setFont(small);
    painter->setPen(worksScheme().onSurfaceVariant);
    painter->drawText(
        QRect(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
        elided(small, work.authorName + QStringLiteral(" · ") + communityWorkStatusLabel(work), width));
    y += 20;
    painter->drawText(QRect(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(small, communityWorkListMeta(work), width));
    // The divider under the row.
    painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1),
                      appearance::withAlpha(worksScheme().outlineVariant, 0.6));
}

}  // namespace quillory::online_store

#include "moc_community_works_delegate.cpp"
