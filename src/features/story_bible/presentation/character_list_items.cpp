/*
 * Builds two clickable widgets for one character: a wide row that paints itself, and a small tile
 * made of child widgets. The row's height, its painting and the place of its trailing control all
 * rest on that control's size hint, so they must change together. The row's picture is fetched
 * lazily: a paint without one asks the shared pictures, and their ready signal makes the row ask
 * again and repaint. Both widgets turn a left release inside them, or a tap key, into their
 * callback.
 */
#include "features/story_bible/presentation/character_list_items.h"

#include "core/text.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story/presentation/character_avatar_pictures.h"
#include "features/story_bible/presentation/character_detailed_row.h"
#include "features/story/presentation/story_character_avatar.h"
#include "shared/cards/elided_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::story_bible {
namespace {

// Return is the main key and Enter the keypad's, so both are tested.
bool isCharacterTapKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

}  // namespace

CharacterDetailedListItem::CharacterDetailedListItem(story::StoryCharacterProfile profile, QWidget* trailing,
                                                     std::function<void()> onTap, bool divider, int avatarSize,
                                                     QWidget* parent)
    : QWidget(parent),
      profile_(std::move(profile)),
      trailing_(trailing),
      onTap_(std::move(onTap)),
      divider_(divider),
      avatarSize_(std::max(1, avatarSize)) {
    setObjectName(QStringLiteral("character-detailed-item-") + profile_.characterBlockId);
    setAccessibleName(profile_.name);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The height follows from the width: a layout asks heightForWidth, and Fixed keeps it from
    // stretching the row beyond that.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // As a child, the control is deleted with the row. The row has no layout, so resizeEvent
    // places it.
    if (trailing_) trailing_->setParent(this);
    // Empty means there is no picture to ask for; refreshPicture then returns at once.
    address_ = profile_.avatarUri ? text::trimmed(*profile_.avatarUri) : QString();
    // The pictures are shared, so the signal can carry another character's address and the row
    // picks out its own. With this as context the connection ends with the row.
    connect(&CharacterAvatarPictures::shared(), &CharacterAvatarPictures::pictureReady, this,
            [this](const QString& address) {
                if (address == address_) refreshPicture();
            });
}

CharacterDetailedListItem::~CharacterDetailedListItem() = default;

// The gap belongs to the control: without one the result is 0 and the row's content gets the full
// width.
int CharacterDetailedListItem::trailingWidth() const {
    return trailing_ ? trailing_->sizeHint().width() + kCharacterRowGap : 0;
}

int CharacterDetailedListItem::heightForWidth(int width) const {
    return characterDetailedRowHeight(profile_, width, avatarSize_, font(), trailingWidth());
}

QSize CharacterDetailedListItem::sizeHint() const { return {360, heightForWidth(360)}; }

void CharacterDetailedListItem::refreshPicture() {
    if (address_.isEmpty()) return;
    // Device pixels, rounded up so that the picture is never smaller than its place: 50 at a ratio
    // of 1.25 gives 62.5, so 63 is asked.
    const int side = static_cast<int>(std::ceil(avatarSize_ * devicePixelRatioF()));
    if (const std::optional<QImage> picture = CharacterAvatarPictures::shared().picture(address_, side)) {
        picture_ = *picture;
        update();
    }
}

void CharacterDetailedListItem::paintEvent(QPaintEvent*) {
    // A picture already held is not asked for again, so the update() in refreshPicture does not
    // keep the row repainting.
    if (picture_.isNull()) refreshPicture();
    QPainter painter(this);
    paintCharacterDetailedRow(painter, rect(), profile_, picture_, avatarSize_, currentCharacterScheme(), font(),
                              divider_, trailingWidth());
}

void CharacterDetailedListItem::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!trailing_) return;
    const QSize hint = trailing_->sizeHint();
    // Centred vertically: a control 30 high in a row 60 high starts at y 15.
    trailing_->setGeometry(width() - kCharacterRowPadding - hint.width(), (height() - hint.height()) / 2, hint.width(),
                           hint.height());
}

// Accepted, so the release comes here too.
void CharacterDetailedListItem::mousePressEvent(QMouseEvent* event) { event->accept(); }

// The release point is tested, so moving off the row before letting go cancels the tap.
void CharacterDetailedListItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void CharacterDetailedListItem::keyPressEvent(QKeyEvent* event) {
    if (isCharacterTapKey(event) && onTap_) {
        onTap_();
        return;
    }
    // The base class ignores such a key, which lets it travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

CharacterMiniGridItem::CharacterMiniGridItem(story::StoryCharacterProfile profile, std::optional<QString> badge,
                                             std::function<void()> onTap, int avatarSize,
                                             std::optional<QFont> nameFont, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("character-mini-item-") + profile.characterBlockId);
    setAccessibleName(profile.name);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Copied first, because the profile is moved into the avatar on the next line and the label
    // still needs the name.
    const QString name = profile.name;
    avatar_ = new StoryCharacterAvatar(std::move(profile), avatarSize, std::move(badge), std::nullopt, this);
    column->addWidget(avatar_, 0, Qt::AlignHCenter);
    auto* label = new cards::ElidedLabel(name, 1, this);
    label->setAlignment(Qt::AlignHCenter);
    if (nameFont) {
        label->setFont(*nameFont);
    } else {
        QFont small = label->font();
        small.setPixelSize(12);
        label->setFont(small);
    }
    column->addWidget(label);
}

// An ignored press would go to the parent, and the release that makes the tap would follow it
// there.
void CharacterMiniGridItem::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CharacterMiniGridItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void CharacterMiniGridItem::keyPressEvent(QKeyEvent* event) {
    if (isCharacterTapKey(event) && onTap_) {
        onTap_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillory::story_bible

#include "moc_character_list_items.cpp"
