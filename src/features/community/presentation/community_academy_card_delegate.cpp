/*
 * Paints an academy row from the CommunityListItem the model hands out under Qt::UserRole. paint()
 * takes its wording from communityAcademyCardTexts() and lays it out at fixed pixel offsets inside
 * a box that is kGap shorter than the row. The cover is drawn by an off-screen renderer widget,
 * which thumbnail() makes on first use and keeps by academy id. When a renderer settles, it
 * repaints the view's viewport, so a late picture appears through another paint() of the rows.
 */
#include "features/community/presentation/community_academy_card_delegate.h"

#include "core/text.h"
#include "features/community/application/community_list_models.h"
#include "features/community/domain/community_overview_count.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/cards/card_theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace quillory::community {
namespace {

using appearance::AppIconRole;

// Sized in pixels because the boxes the text goes into are fixed in pixels too, such as the 22
// high box of the 15 pixel name.
QFont cardFont(int pixelSize, bool bold = false) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// An icon and its count, in the muted small style; returns the width used.
int paintMetric(QPainter& painter, int left, int centreY, AppIconRole role, const QString& text,
                const QColor& colour) {
    // Asked for at the device's pixel ratio and then drawn whole into a 14 × 14 logical box, so
    // the icon stays sharp on dense screens.
    const QPixmap icon = appearance::AppIcon::pixmap(role, 14, colour, painter.device()->devicePixelRatioF());
    painter.drawPixmap(QRectF(left, centreY - 7, 14, 14), icon, QRectF(icon.rect()));
    const QFont font = cardFont(12);
    painter.setFont(font);
    painter.setPen(colour);
    const int width = QFontMetrics(font).horizontalAdvance(text);
    painter.drawText(QRect(left + 18, centreY - 9, width + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
    // 14 for the icon, 4 of gap and the text: a 60 wide text gives 78. The 2 spare pixels of the
    // text box are not counted.
    return 18 + width;
}

}  // namespace

CommunityAcademyCardTexts communityAcademyCardTexts(const CommunityListItem& academy) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    CommunityAcademyCardTexts card;
    card.name = academy.name;
    if (!academy.isPublic) card.badge = l10n::textOf(QStringLiteral("communityPrivateBadge"));
    // Trimmed before the test, so a description of nothing but blanks also gets the placeholder.
    card.description = text::trimmed(academy.description);
    if (card.description.isEmpty()) card.description = texts.communityNoDescription();
    const QString language = texts.languageCode();
    card.members = formatCommunityOverviewCount(academy.memberCount, language) + u' ' +
                   l10n::textOf(QStringLiteral("communityAllianceMemberUnit"));
    card.works = formatCommunityOverviewCount(academy.articleCount, language) + u' ' +
                 l10n::textOf(QStringLiteral("communityAllianceWorkUnit"));
    return card;
}

CommunityAcademyCardDelegate::CommunityAcademyCardDelegate(cards::CommunityHeaderPictureSources pictures,
                                                           QAbstractItemView* view)
    : QStyledItemDelegate(view), pictures_(std::move(pictures)), view_(view) {}

// The renderers have no parent, so the hash owns them; order_ holds just their ids.
CommunityAcademyCardDelegate::~CommunityAcademyCardDelegate() { qDeleteAll(thumbnails_); }

// 92 + 10 = 102 high; paint() leaves the lowest 10 empty as the space between cards.
QSize CommunityAcademyCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kHeight + kGap};
}

cards::CommunityHeaderBackgroundRenderer* CommunityAcademyCardDelegate::thumbnail(
    const QString& id, const QModelIndex& index) const {
    // A hit does not move the id within order_, so entries leave in the order they were made, not
    // by their last painting.
    if (auto* kept = thumbnails_.value(id)) return kept;
    const auto academy = index.data(Qt::UserRole).value<CommunityListItem>();
    auto* renderer = new cards::CommunityHeaderBackgroundRenderer(pictures_);
    renderer->setAttribute(Qt::WA_DontShowOnScreen);
    renderer->resize(kThumbnail, kThumbnail);
    renderer->setBackground(
        CommunityHeaderBackground::fromCommunityCover(academy.coverId, academy.coverSource, academy.coverUrl),
        academy.name, academy.coverUrl, true);
    // The viewport is the receiver, so the connection ends with it; qOverload<> picks the update()
    // that repaints everything.
    QObject::connect(renderer, &cards::CommunityHeaderBackgroundRenderer::settled, view_->viewport(),
                     qOverload<>(&QWidget::update));
    thumbnails_.insert(id, renderer);
    // Filled in step with the hash. The 97th id pushes out the first; the new one stands last, so
    // the renderer returned is not the one deleted.
    order_.append(id);
    while (order_.size() > kKept) delete thumbnails_.take(order_.takeFirst());
    return renderer;
}

void CommunityAcademyCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const auto academy = index.data(Qt::UserRole).value<CommunityListItem>();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
    // The view lends the same painter to its other rows, so pen, brush, font and hints are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(appearance::withAlpha(scheme.outlineVariant, 0.55));
    painter->setBrush(scheme.surface);
    // The half pixel inset centres the one pixel outline on whole pixels; without it, antialiasing
    // would smear the line over two.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

    const QRect cover(card.left() + 14, card.center().y() - kThumbnail / 2, kThumbnail, kThumbnail);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(cover), 12, 12);
    // A save of its own, so that the rounded clip ends with the cover and does not cut the texts.
    painter->save();
    painter->setClipPath(clip);
    thumbnail(academy.id, index)->paintBackground(*painter, QRectF(cover));
    painter->restore();

    const int left = cover.right() + 14;
    // The chevron starts 32 before the right edge, so the texts end 8 short of it.
    const int right = card.right() - 40;
    const int width = std::max(0, right - left);
    const CommunityAcademyCardTexts texts = communityAcademyCardTexts(academy);
    const QFont nameFont = cardFont(15, true);
    const QFont badgeFont = cardFont(11);
    // Includes the 8 pixels between name and badge. With 200 of width and a 40 wide badge the name
    // is cut at 152, and 152 + 8 + 40 fills the 200 exactly.
    const int badgeWidth =
        texts.badge.isEmpty() ? 0 : QFontMetrics(badgeFont).horizontalAdvance(texts.badge) + 8;
    const QString name =
        QFontMetrics(nameFont).elidedText(texts.name, Qt::ElideRight, std::max(0, width - badgeWidth));
    painter->setFont(nameFont);
    painter->setPen(scheme.onSurface);
    const QRect nameBox(left, card.top() + 14, width, 22);
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (!texts.badge.isEmpty()) {
        painter->setFont(badgeFont);
        painter->setPen(scheme.onSurfaceVariant);
        // Measured from the elided name, so the badge follows the text that is really drawn.
        const int after = left + QFontMetrics(nameFont).horizontalAdvance(name) + 8;
        painter->drawText(QRect(after, nameBox.top(), badgeWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                          texts.badge);
    }
    const QFont small = cardFont(12);
    painter->setFont(small);
    painter->setPen(scheme.onSurfaceVariant);
    // simplified() turns line breaks into spaces, since the description gets a single elided line.
    painter->drawText(QRect(left, nameBox.bottom() + 2, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(texts.description.simplified(), Qt::ElideRight, width));
    const int metricsY = card.bottom() - 20;
    const int after = left + paintMetric(*painter, left, metricsY, AppIconRole::peopleAlt, texts.members,
                                         scheme.onSurfaceVariant);
    paintMetric(*painter, after + 14, metricsY, AppIconRole::book, texts.works, scheme.onSurfaceVariant);
    const QPixmap chevron = appearance::AppIcon::pixmap(
        AppIconRole::chevronRight, 20, scheme.onSurfaceVariant, painter->device()->devicePixelRatioF());
    painter->drawPixmap(QRectF(card.right() - 32, card.center().y() - 10, 20, 20), chevron,
                        QRectF(chevron.rect()));
    painter->restore();
}

}  // namespace quillory::community

#include "moc_community_academy_card_delegate.cpp"
