/*
 * Keeps the profiles and, row for row beside them, their trimmed avatar addresses, which serve
 * both to request pictures and to match those that arrive. Views pull names, badges and pictures
 * through data(). A picture that is not ready yields an empty value, and the later ready signal
 * reports the row as changed, so the view asks again.
 */
#include "features/story_bible/presentation/character_profile_list_model.h"

#include "core/text.h"
#include "features/story/presentation/character_avatar_pictures.h"

#include <QImage>

namespace quillory::story_bible {

CharacterProfileListModel::CharacterProfileListModel(QObject* parent) : QAbstractListModel(parent) {
    connect(&CharacterAvatarPictures::shared(), &CharacterAvatarPictures::pictureReady, this,
            &CharacterProfileListModel::announcePicture);
}

CharacterProfileListModel::~CharacterProfileListModel() = default;

int CharacterProfileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(profiles_.size());
}

QVariant CharacterProfileListModel::data(const QModelIndex& index, int role) const {
    // An index of another model, past the last row or with a parent gets an empty value here,
    // before at() could throw.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const story::StoryCharacterProfile& profile = profiles_.at(std::size_t(index.row()));
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return profile.name;
        case CharacterIdRole:
            return profile.characterBlockId;
        case BadgeRole: {
            // Computed at every request and not stored, so a slow badge function would slow down
            // painting.
            const std::optional<QString> badge = badge_ ? badge_(profile) : std::nullopt;
            return badge ? QVariant(*badge) : QVariant();
        }
        case AvatarPictureRole: {
            const QString& address = addresses_.at(std::size_t(index.row()));
            if (address.isEmpty()) return {};
            const std::optional<QImage> picture = CharacterAvatarPictures::shared().picture(address, pictureSide_);
            return picture ? QVariant(*picture) : QVariant();
        }
        default:
            return {};
    }
}

void CharacterProfileListModel::setProfiles(std::vector<story::StoryCharacterProfile> profiles) {
    beginResetModel();
    profiles_ = std::move(profiles);
    addresses_.clear();
    addresses_.reserve(profiles_.size());
    // Every profile gets an entry, empty without an avatar, so that one row number fits both
    // vectors.
    for (const story::StoryCharacterProfile& profile : profiles_) {
        addresses_.push_back(profile.avatarUri ? text::trimmed(*profile.avatarUri) : QString());
    }
    endResetModel();
}

void CharacterProfileListModel::replaceProfile(int row, story::StoryCharacterProfile profile) {
    if (row < 0 || row >= rowCount()) return;
    const auto at = std::size_t(row);
    // Read before the move below, which empties the parameter.
    addresses_[at] = profile.avatarUri ? text::trimmed(*profile.avatarUri) : QString();
    profiles_[at] = std::move(profile);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

void CharacterProfileListModel::setBadges(
    std::function<std::optional<QString>(const story::StoryCharacterProfile&)> badge) {
    badge_ = std::move(badge);
    // An empty list has no last row to name: rowCount() - 1 would be -1.
    if (!profiles_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {BadgeRole});
}

void CharacterProfileListModel::setPictureSide(int side) {
    // A repeated side reports nothing, so callers may pass it again without causing repaints.
    if (side <= 0 || side == pictureSide_) return;
    pictureSide_ = side;
    if (!profiles_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {AvatarPictureRole});
}

void CharacterProfileListModel::announcePicture(const QString& address) {
    // The search goes on after a match, since characters may share an address: with rows A, B, A,
    // a ready A reports rows 0 and 2.
    for (std::size_t row = 0; row < addresses_.size(); ++row) {
        if (addresses_[row] == address) {
            const QModelIndex changed = index(static_cast<int>(row));
            Q_EMIT dataChanged(changed, changed, {AvatarPictureRole});
        }
    }
}

}  // namespace quillory::story_bible

#include "moc_character_profile_list_model.cpp"
