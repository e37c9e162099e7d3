#pragma once
// The one drawing of a character avatar, shared by the avatar widget and the
// list and grid delegates so a single tile and a long list look the same:
// the picture clipped to the rounded square, or the fallback card (the tier
// tint with the initial in the tier colour and the second character muted),
// and the pill badge over the top-right corner.

#include "features/story/data/story_character_profile.h"

#include <QImage>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::story_bible {

inline constexpr double kCharacterAvatarRadiusShare = 0.28;

// The picture when it is not null, else the fallback card of the profile.
void paintCharacterAvatar(QPainter& painter, const QRectF& square, const story::StoryCharacterProfile& profile,
                          const QImage& picture, double cornerRadius, const appearance::AppColorScheme& scheme,
                          const QFont& base);
// The fallback card alone.
void paintCharacterAvatarFallback(QPainter& painter, const QRectF& square, const QString& name,
                                  story::StoryCharacterRoleTier tier, double cornerRadius,
                                  const appearance::AppColorScheme& scheme, const QFont& base);
// The room a badge takes past the square's top and right edges.
int characterAvatarBadgeOverhang();
// A pill with the trimmed text whose top-right corner sits at corner.
void paintCharacterAvatarBadge(QPainter& painter, const QPointF& corner, const QString& text,
                               const appearance::AppColorScheme& scheme, const QFont& base);
// The scheme in force (the light default before any theme is applied).
const appearance::AppColorScheme& currentCharacterScheme();

}  // namespace quillory::story_bible
