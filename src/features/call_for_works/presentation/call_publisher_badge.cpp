/*
 * Draws a publisher's badge: a rounded pill holding a round logo or a fallback icon, then a label
 * cut to a width limit. Measuring and painting are free functions built on the same metrics and
 * font, so another painter can draw the same pill without creating the widget. The widget stores
 * the organisation and a logo image, and hands both to those functions on each paint. Its
 * constructor takes the logo from the loader's cache or starts a coroutine that fills the image
 * later; until then the image is null and the icon is drawn.
 */
#include "features/call_for_works/presentation/call_publisher_badge.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/images/image_loader.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::calls {
namespace {

constexpr int kBadgeGap = 4;

// Measuring and painting must both go through this font; with different fonts the label would no
// longer fit the width reserved for it.
QFont badgeFont(const QFont& base, bool compact) {
    QFont font = base;
    font.setPixelSize(compact ? 11 : 12);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Takes its arguments by value because the coroutine outlives the constructor that starts it; the
// shared loader stays alive for the whole load. Other exceptions than ImageLoadError pass on to
// spawnReported.
QCoro::Task<void> loadLogo(QPointer<CallPublisherBadge> badge, std::shared_ptr<images::ImageLoader> images,
                           QString address, QImage* into) {
    QImage image;
    try {
        image = co_await images->load(address);
    } catch (const images::ImageLoadError&) {
        // The verified icon stays in its place.
    }
    // The target pointer leads into the badge itself, so it may be written only after this check
    // shows that the badge still exists.
    if (badge.isNull()) co_return;
    *into = image;
    badge->updateGeometry();
    badge->update();
    Q_EMIT badge->logoSettled();
}

}  // namespace

// The values follow the field order: logo side, label limit, horizontal padding, vertical padding.
CallBadgeMetrics CallBadgeMetrics::of(bool compact) {
    return compact ? CallBadgeMetrics{12, 120, 6, 2} : CallBadgeMetrics{16, 220, 8, 4};
}

QString callBadgeLabel(const CallPublisherOrganization& organization) {
    const QString label = organization.badgeLabel();
    return label.isEmpty() ? QStringLiteral("verified") : label;
}

std::optional<QString> callBadgeLogoAddress(const CallPublisherOrganization& organization) {
    if (!organization.logoUrl) return std::nullopt;
    const QString address = text::trimmed(*organization.logoUrl);
    // Web pictures only: a server record must not make the loader read local files.
    if (address.isEmpty() || images::classifyImageSource(address, {}) != images::ImageSourceKind::Web) {
        return std::nullopt;
    }
    return address;
}

// The logo plays no part in the size, so the pill does not change when a picture arrives. Compact
// example: a label measuring 50 gives 53 with the spare pixels, so the width is 2*6 + 12 + 4 + 53
// = 81; with a font height of 14 the height is 14 + 2*2 = 18.
QSize callBadgeSize(const CallPublisherOrganization& organization, bool compact, const QFont& font) {
    const CallBadgeMetrics metrics = CallBadgeMetrics::of(compact);
    const QFontMetrics fm(badgeFont(font, compact));
    // A little room over the measured text: drawing on a device may measure a pixel wider.
    const int labelWidth = std::min(fm.horizontalAdvance(callBadgeLabel(organization)) + 3, metrics.maxLabelWidth);
    const int height = std::max(metrics.logoSide, fm.height()) + 2 * metrics.paddingY;
    return {2 * metrics.paddingX + metrics.logoSide + kBadgeGap + labelWidth, height};
}

void paintCallBadge(QPainter& painter, const QPoint& topLeft, const CallPublisherOrganization& organization,
                    bool compact, const QFont& font, const QImage& logo) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const CallBadgeMetrics metrics = CallBadgeMetrics::of(compact);
    const QSize size = callBadgeSize(organization, compact, font);
    const QRect pill(topLeft, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.primaryContainer);
    painter.drawRoundedRect(pill, size.height() / 2.0, size.height() / 2.0);
    // The + 1 makes up for QRect::center() rounding down: a pill 18 high at top 0 has its centre
    // at 8, so a 12 pixel logo starts at 3 and leaves 3 rows above and below.
    const QRect logoRect(pill.left() + metrics.paddingX, pill.center().y() - metrics.logoSide / 2 + 1,
                         metrics.logoSide, metrics.logoSide);
    if (!logo.isNull()) {
        QPainterPath circle;
        circle.addEllipse(logoRect);
        painter.setClipPath(circle);
        // Fills the circle without distortion: a 200x100 logo for a 16x16 place becomes 32x16, and
        // the clip cuts 8 pixels from either side.
        QRect target(QPoint(0, 0), logo.size().scaled(logoRect.size(), Qt::KeepAspectRatioByExpanding));
        target.moveCenter(logoRect.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, logo);
        // The clip must go before the label is drawn, or the text outside the circle would vanish.
        painter.setClipping(false);
    } else {
        painter.drawPixmap(logoRect, appearance::AppIcon::pixmap(appearance::AppIconRole::verified, metrics.logoSide,
                                                                 scheme.onPrimaryContainer,
                                                                 painter.device()->devicePixelRatioF()));
    }
    const QFont labelFont = badgeFont(font, compact);
    painter.setFont(labelFont);
    painter.setPen(scheme.onPrimaryContainer);
    // QRect::right() is the last pixel inside, hence the + 1. The width works out to exactly the
    // label width that callBadgeSize reserved, so text is elided only when the limit cut it.
    const QRect labelRect(logoRect.right() + 1 + kBadgeGap, pill.top(), pill.right() - metrics.paddingX - logoRect.right() - kBadgeGap,
                          pill.height());
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(labelFont).elidedText(callBadgeLabel(organization), Qt::ElideRight, labelRect.width()));
    painter.restore();
}

CallPublisherBadge::CallPublisherBadge(std::optional<CallPublisherOrganization> organization, bool compact,
                                       std::shared_ptr<images::ImageLoader> images, QWidget* parent)
    : QWidget(parent), organization_(std::move(organization)), compact_(compact), images_(std::move(images)) {
    setObjectName(QStringLiteral("call-publisher-badge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!organization_) {
        hide();
        return;
    }
    setToolTip(callBadgeLabel(*organization_));
    const std::optional<QString> address = callBadgeLogoAddress(*organization_);
    if (address && images_) {
        // A cached logo is there for the first paint, and logoSettled is not emitted for it.
        if (const std::optional<QImage> cached = images_->cached(*address)) {
            logo_ = *cached;
        } else {
            spawnReported(loadLogo(QPointer<CallPublisherBadge>(this), images_, *address, &logo_),
                          QStringLiteral("call-publisher-badge"));
        }
    }
}

QString CallPublisherBadge::label() const { return organization_ ? callBadgeLabel(*organization_) : QString(); }

QSize CallPublisherBadge::sizeHint() const {
    return organization_ ? callBadgeSize(*organization_, compact_, font()) : QSize(0, 0);
}

void CallPublisherBadge::paintEvent(QPaintEvent*) {
    if (!organization_) return;
    QPainter painter(this);
    paintCallBadge(painter, QPoint(0, 0), *organization_, compact_, font(), logo_);
}

}  // namespace quillory::calls

#include "moc_call_publisher_badge.cpp"
