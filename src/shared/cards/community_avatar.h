#pragma once
// The round member avatar of the academy pages, forums and comments: the
// picture through UserAvatar, else a primary-container circle with the
// name's first character (radius up to 16) or first two. Delegates paint
// the same circle with paintCommunityAvatar.

#include "shared/cards/user_avatar.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <optional>

class QPainter;

namespace quillory::cards {

// One user-perceived character up to radius 16, else two; empty for an empty name.
QString communityAvatarInitials(QStringView name, double radius);
// 0.8 × radius, held within 9..16.
int communityAvatarFontPixelSize(double radius);
// The fallback circle filling circle, in the theme's colours.
void paintCommunityAvatarFallback(QPainter& painter, const QRectF& circle, const QString& name);
// picture covering circle and cut to it, centred.
void paintCircularPicture(QPainter& painter, const QRectF& circle, const QImage& picture);
// The picture when there is one, else the fallback circle.
void paintCommunityAvatar(QPainter& painter, const QRectF& circle, const QString& name,
                          const std::optional<QImage>& picture);

class CommunityAvatar final : public UserAvatar {
    Q_OBJECT

public:
    CommunityAvatar(const QString& name, const QString& avatarUrl, double radius, images::ImageLoader* loader,
                    QWidget* parent = nullptr);
};

}  // namespace quillory::cards
