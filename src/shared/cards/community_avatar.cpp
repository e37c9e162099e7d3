/*
 * Draws round member avatars, either a picture cropped to the circle or a coloured circle with the
 * start of the name. paintCommunityAvatar chooses between the two for painters, while the
 * CommunityAvatar widget hands UserAvatar a small widget that paints the same fallback.
 */
#include "shared/cards/community_avatar.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace quillory::cards {
namespace {

class CommunityAvatarCircle final : public QWidget {
public:
    // The name is kept whole and its initials are worked out at each paint, from the widget's own
    // size.
    CommunityAvatarCircle(QString name, int side) : name_(std::move(name)) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintCommunityAvatarFallback(painter, QRectF(rect()), name_);
    }

private:
    QString name_;
};

}  // namespace

QString communityAvatarInitials(QStringView name, double radius) {
    if (name.isEmpty()) return {};
    const int wanted = radius <= 16 ? 1 : 2;
    // Steps by grapheme, so a letter with a combining accent or an emoji made of several code
    // units is not cut in half.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name.data(), int(name.size()));
    qsizetype end = 0;
    for (int taken = 0; taken < wanted; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        // The finder returns -1 past the end: a one-character name with two wanted keeps the first
        // boundary and is returned whole.
        if (next < 0) break;
        end = next;
    }
    return name.left(end).toString();
}

// Radius 10 gives 8, raised to 9; radius 16 gives 12.8, rounded to 13; radius 40 gives 32, lowered
// to 16.
int communityAvatarFontPixelSize(double radius) { return std::clamp(int(std::lround(radius * 0.8)), 9, 16); }

void paintCommunityAvatarFallback(QPainter& painter, const QRectF& circle, const QString& name) {
    const appearance::AppColorScheme& scheme = cardTheme().scheme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.primaryContainer);
    painter.drawEllipse(circle);
    // Taken from the width, so circle is expected to be square.
    const double radius = circle.width() / 2;
    const QString initials = communityAvatarInitials(name, radius);
    if (!initials.isEmpty()) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(communityAvatarFontPixelSize(radius));
        painter.setFont(font);
        painter.setPen(scheme.onPrimaryContainer);
        painter.drawText(circle, Qt::AlignCenter, initials);
    }
    painter.restore();
}

void paintCircularPicture(QPainter& painter, const QRectF& circle, const QImage& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.setClipPath(clip, Qt::IntersectClip);
    // Scales until both sides are covered: a 200 × 100 picture in a 40 × 40 circle becomes 80 ×
    // 40, and centring cuts 20 from the left and right.
    const QSizeF filled = QSizeF(picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(circle.center() - QPointF(filled.width() / 2, filled.height() / 2), filled),
                      picture);
    painter.restore();
}

void paintCommunityAvatar(QPainter& painter, const QRectF& circle, const QString& name,
                          const std::optional<QImage>& picture) {
    // A null image counts as no picture, so a failed decode also shows the initials.
    if (picture && !picture->isNull()) {
        paintCircularPicture(painter, circle, *picture);
    } else {
        paintCommunityAvatarFallback(painter, circle, name);
    }
}

CommunityAvatar::CommunityAvatar(const QString& name, const QString& avatarUrl, double radius,
                                 images::ImageLoader* loader, QWidget* parent)
    : UserAvatar(avatarUrl, radius, new CommunityAvatarCircle(name, int(std::lround(radius * 2))), loader,
                 parent) {
    setObjectName(QStringLiteral("community-avatar"));
}

}  // namespace quillory::cards

#include "moc_community_avatar.cpp"
