#include "shared/cards/alliance_cover.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillory::cards {

namespace {

// Draws the cover's overlay above the background renderer.
class AllianceCoverFront final : public QWidget {
public:
    explicit AllianceCoverFront(AllianceCover* cover) : QWidget(cover), cover_(cover) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        cover_->paintOverlay(painter);
    }

private:
    AllianceCover* cover_;
};

}  // namespace

AllianceCover::AllianceCover(AllianceCardData data, bool overlay, bool centredPill,
                             CommunityHeaderPictureSources sources, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), overlay_(overlay), centredPill_(centredPill) {
    background_ = new CommunityHeaderBackgroundRenderer(std::move(sources), this);
    background_->setObjectName(QStringLiteral("allianceCoverBackground"));
    background_->setBackground(data_.coverBackground(), data_.name, data_.coverUrl, true);
    front_ = new AllianceCoverFront(this);
}

void AllianceCover::resizeEvent(QResizeEvent*) {
    background_->setGeometry(rect());
    front_->setGeometry(rect());
}

QString AllianceCover::pillText() const {
    const QString visibility = l10n::textOf(data_.isPublic ? QStringLiteral("communityAlliancePublicBadge")
                                                           : QStringLiteral("communityPrivateBadge"));
    if (centredPill_) {
        return visibility;
    }
    return visibility + QStringLiteral(" · ") + l10n::textOf(QStringLiteral("communityDiscoveryAcademyUnit"));
}

QFont AllianceCover::pillFont() const {
    QFont pill = font();
    pill.setPixelSize(11);
    pill.setWeight(QFont::Medium);
    return pill;
}

QString AllianceCover::pillLine() const {
    const QString glyph = centredPill_ ? QString() : (data_.isPublic ? QStringLiteral("◍ ") : QStringLiteral("▣ "));
    return glyph + pillText();
}

QRect AllianceCover::pillRect() const {
    const QFontMetrics metrics(pillFont());
    const int pillWidth = metrics.horizontalAdvance(pillLine()) + 16;
    const int pillHeight = metrics.height() + 6;
    return QRect(centredPill_ ? (width() - pillWidth) / 2 : 10, 10, pillWidth, pillHeight);
}

void AllianceCover::paintOverlay(QPainter& painter) const {
    if (overlay_) {
        QLinearGradient shade(QPointF(0, 0), QPointF(0, height()));
        shade.setColorAt(0.25, Qt::transparent);
        shade.setColorAt(1, QColor(0, 0, 0, 178));
        painter.fillRect(rect(), shade);
    }

    const QRect pillBox = pillRect();
    QPainterPath pillShape;
    pillShape.addRoundedRect(QRectF(pillBox), pillBox.height() / 2.0, pillBox.height() / 2.0);
    // A dark scrim under white text reads on pale covers as well as on dark ones.
    painter.fillPath(pillShape, QColor(0, 0, 0, 150));
    painter.setFont(pillFont());
    painter.setPen(Qt::white);
    painter.drawText(pillBox, Qt::AlignCenter, pillLine());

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
