/*
 * Draws what follow users have in common wherever they are listed: a scaled font and the avatar
 * circle. The user's data is read through the model's roles, with InitialRole standing in while
 * AvatarRole gives a null picture.
 */
#include "features/online_store/presentation/community_author_follow_painting.h"

#include "features/online_store/presentation/community_author_follow_model.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/community_avatar.h"

#include <QPainter>

namespace quillory::online_store {

// Scales a copy in points: a base of 10 pt at 1.3 gives 13 pt. The base needs a point size, as Qt
// reports -1 for a font set in pixels.
QFont followFont(const QFont& base, double factor, bool bold) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

void paintFollowAvatar(QPainter& painter, const QRect& avatar, const QModelIndex& index, const QFont& base) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QImage picture = index.data(CommunityAuthorFollowModel::AvatarRole).value<QImage>();
    if (!picture.isNull()) {
        cards::paintCircularPicture(painter, QRectF(avatar), picture);
        return;
    }
    // Pen, brush and font stay changed on return, so a caller sets its own for what it paints
    // next.
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.primaryContainer);
    painter.drawEllipse(avatar);
    painter.setPen(scheme.onPrimaryContainer);
    painter.setFont(followFont(base, 1.3, true));
    painter.drawText(avatar, Qt::AlignCenter, index.data(CommunityAuthorFollowModel::InitialRole).toString());
}

}  // namespace quillory::online_store
