#include "shared/cards/alliance_cover.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/images/image_loader.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quillory::cards {

namespace {

using community::CommunityHeaderBackgroundKind;

const QColor kFailedImageSlate(0x33, 0x3B, 0x47);

void drawCropped(QPainter& painter, const QRectF& area, const QImage& image) {
    const QSizeF scaled = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                             scaled.width(), scaled.height()),
                      image);
}

}  // namespace

AllianceCover::AllianceCover(AllianceCardData data, bool overlay, bool centredPill, images::ImageLoader* loader,
                             QWidget* parent)
    : QWidget(parent), data_(std::move(data)), overlay_(overlay), centredPill_(centredPill) {
    const auto background = data_.coverBackground();
    QString address;
    if (background.kind == CommunityHeaderBackgroundKind::OnlineImage) {
        address = background.value;
    } else if (background.kind == CommunityHeaderBackgroundKind::Theme) {
        const QString cover = data_.coverUrl.value_or(QString());
        if (cover.startsWith(QLatin1String("http://")) || cover.startsWith(QLatin1String("https://"))) {
            address = cover;
        }
    }
    if (address.isEmpty()) {
        return;
    }
    if (loader == nullptr) {
        return;
    }
    if (auto cached = loader->cached(address)) {
        image_ = *cached;
        return;
    }
    loadImage(loader, address);
}

QCoro::Task<> AllianceCover::loadImage(images::ImageLoader* loader, QString address) {
    QPointer<AllianceCover> self(this);
    QImage image;
    try {
        image = co_await loader->load(address);
    } catch (const AppError&) {
        // A failing picture leaves the slate or the default art.
    }
    if (!self) {
        co_return;
    }
    self->image_ = image;
    self->update();
}

QString AllianceCover::pillText() const {
    const QString visibility = l10n::textOf(data_.isPublic ? QStringLiteral("communityAlliancePublicBadge")
                                                           : QStringLiteral("communityPrivateBadge"));
    if (centredPill_) {
        return visibility;
    }
    return visibility + QStringLiteral(" · ") + l10n::textOf(QStringLiteral("communityDiscoveryAcademyUnit"));
}

void AllianceCover::paintBackground(QPainter& painter) const {
    const auto& scheme = cardTheme().scheme();
    const QRectF area(rect());
    const auto background = data_.coverBackground();
    if (background.kind == CommunityHeaderBackgroundKind::Color && QColor(background.value).isValid()) {
        painter.fillRect(area, QColor(background.value));
        return;
    }
    if (background.kind == CommunityHeaderBackgroundKind::OnlineImage) {
        if (image_.isNull()) {
            painter.fillRect(area, kFailedImageSlate);
        } else {
            drawCropped(painter, area, image_);
        }
        return;
    }
    // The community's default art.
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, appearance::withAlpha(scheme.primaryContainer, 0.72));
    gradient.setColorAt(1, scheme.surfaceContainerHighest);
    painter.fillRect(area, gradient);
    if (!image_.isNull()) {
        drawCropped(painter, area, image_);
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, QColor(0, 0, 0, 140));
        painter.fillRect(area, shade);
        return;
    }
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(12, height() / 4));
    painter.setFont(font);
    painter.setPen(scheme.onPrimaryContainer);
    painter.drawText(area, Qt::AlignCenter, data_.name.left(2));
}

void AllianceCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackground(painter);
    if (overlay_) {
        QLinearGradient shade(QPointF(0, 0), QPointF(0, height()));
        shade.setColorAt(0.25, Qt::transparent);
        shade.setColorAt(1, QColor(0, 0, 0, 178));
        painter.fillRect(rect(), shade);
    }

    QFont pillFont = font();
    pillFont.setPixelSize(11);
    pillFont.setWeight(QFont::Medium);
    const QFontMetrics pillMetrics(pillFont);
    const QString glyph = centredPill_ ? QString() : (data_.isPublic ? QStringLiteral("◍ ") : QStringLiteral("▣ "));
    const QString pill = glyph + pillText();
    const int pillWidth = pillMetrics.horizontalAdvance(pill) + 16;
    const int pillHeight = pillMetrics.height() + 6;
    const QRect pillBox(centredPill_ ? (width() - pillWidth) / 2 : 10, 10, pillWidth, pillHeight);
    QPainterPath pillShape;
    pillShape.addRoundedRect(QRectF(pillBox), pillHeight / 2.0, pillHeight / 2.0);
    painter.fillPath(pillShape, QColor(255, 255, 255, 46));
    painter.setFont(pillFont);
    painter.setPen(Qt::white);
    painter.drawText(pillBox, Qt::AlignCenter, pill);

    if (overlay_) {
        QFont nameFont = font();
        nameFont.setPixelSize(18);
        nameFont.setBold(true);
        QFont descriptionFont = font();
        descriptionFont.setPixelSize(12);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics descriptionMetrics(descriptionFont);
        const int textWidth = std::max(0, width() - 24);
        const QRect description(12, height() - 12 - descriptionMetrics.height() * 2, textWidth,
                                descriptionMetrics.height() * 2);
        const QRect name(12, description.top() - nameMetrics.height(), textWidth, nameMetrics.height());
        painter.setFont(nameFont);
        painter.setPen(Qt::white);
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(data_.name, Qt::ElideRight, textWidth));
        painter.setFont(descriptionFont);
        painter.setPen(QColor(255, 255, 255, 230));
        painter.drawText(description, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                         descriptionMetrics.elidedText(data_.description, Qt::ElideRight, textWidth * 2));
    }
}

}  // namespace quillory::cards

#include "moc_alliance_cover.cpp"
