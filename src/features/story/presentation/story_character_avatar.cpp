/*
 * Draws a character's avatar and keeps its picture in step with a shared, asynchronous picture
 * source. setProfile stores the trimmed address and drops the old picture, then refreshPicture
 * asks the source for a new one. If none is ready, the fallback card is painted until pictureReady
 * names the same address and the request is repeated. The address must therefore be set before
 * refreshPicture runs.
 */
#include "features/story/presentation/story_character_avatar.h"

#include "core/text.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story/presentation/character_avatar_pictures.h"

#include <QPainter>

#include <cmath>

namespace quillory::story_bible {

// A size below 1 counts as 1, both for the square and for the default radius. The widget side
// includes the badge overhang, so badge_ has to be initialised before setFixedSize.
StoryCharacterAvatar::StoryCharacterAvatar(story::StoryCharacterProfile profile, int size,
                                           std::optional<QString> badge, std::optional<double> cornerRadius,
                                           QWidget* parent)
    : QWidget(parent),
      size_(std::max(1, size)),
      badge_(std::move(badge)),
      radius_(cornerRadius.value_or(std::max(1, size) * kCharacterAvatarRadiusShare)) {
    setObjectName(QStringLiteral("story-character-avatar"));
    const int side = size_ + badgeOverhang();
    setFixedSize(side, side);
    // The source is shared, so the signal also arrives for other avatars' addresses, which are
    // ignored here.
    connect(&CharacterAvatarPictures::shared(), &CharacterAvatarPictures::pictureReady, this,
            [this](const QString& address) {
                if (address == address_) refreshPicture();
            });
    setProfile(std::move(profile));
}

StoryCharacterAvatar::StoryCharacterAvatar(story::StoryCharacterProfile profile, int size, QWidget* parent)
    : StoryCharacterAvatar(std::move(profile), size, std::nullopt, std::nullopt, parent) {}

StoryCharacterAvatar::~StoryCharacterAvatar() = default;

// Clearing the picture first keeps the previous character's face from showing under the new name
// while loading.
void StoryCharacterAvatar::setProfile(story::StoryCharacterProfile profile) {
    profile_ = std::move(profile);
    setToolTip(profile_.name);
    address_ = profile_.avatarUri ? text::trimmed(*profile_.avatarUri) : QString();
    picture_ = QImage();
    refreshPicture();
    update();
}

int StoryCharacterAvatar::badgeOverhang() const {
    return badge_ && !text::isBlank(*badge_) ? characterAvatarBadgeOverhang() : 0;
}

QRect StoryCharacterAvatar::squareRect() const { return {0, badgeOverhang(), size_, size_}; }

// Rounds up so the picture covers the square in device pixels: size 33 at ratio 1.5 is 49.5, which
// gives 50.
int StoryCharacterAvatar::deviceSide() const { return static_cast<int>(std::ceil(size_ * devicePixelRatioF())); }

void StoryCharacterAvatar::refreshPicture() {
    if (address_.isEmpty()) return;
    const std::optional<QImage> picture = CharacterAvatarPictures::shared().picture(address_, deviceSide());
    if (!picture || picture->isNull()) return;
    // Taken before the assignment, so pictureShown fires on the change from fallback to picture
    // and not when one picture replaces another.
    const bool arrived = picture_.isNull();
    picture_ = *picture;
    update();
    if (arrived) Q_EMIT pictureShown();
}

QSize StoryCharacterAvatar::sizeHint() const { return size(); }

void StoryCharacterAvatar::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) refreshPicture();
    QPainter painter(this);
    const appearance::AppColorScheme& scheme = currentCharacterScheme();
    const QRectF square(squareRect());
    paintCharacterAvatar(painter, square, profile_, picture_, radius_, scheme, font());
    if (badge_) {
        paintCharacterAvatarBadge(painter, QPointF(width(), 0), *badge_, scheme, font());
    }
}

}  // namespace quillory::story_bible

#include "moc_story_character_avatar.cpp"
