#pragma once
// One row per character profile, for the character grid and the long
// character list. A row's avatar picture comes from the shared avatar
// pictures; when one arrives, only the rows showing it report a change.

#include "features/story/data/story_character_profile.h"

#include <QAbstractListModel>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::story_bible {

class CharacterProfileListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        CharacterIdRole = Qt::UserRole + 1,
        BadgeRole,          // the badge text, or nothing
        AvatarPictureRole,  // the ready QImage at the picture side, or nothing
    };

    explicit CharacterProfileListModel(QObject* parent = nullptr);
    ~CharacterProfileListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setProfiles(std::vector<story::StoryCharacterProfile> profiles);
    // Only that row reports a change.
    void replaceProfile(int row, story::StoryCharacterProfile profile);
    const std::vector<story::StoryCharacterProfile>& profiles() const { return profiles_; }
    const story::StoryCharacterProfile& profileAt(int row) const { return profiles_.at(std::size_t(row)); }
    // The badge of each profile, none for no badge.
    void setBadges(std::function<std::optional<QString>(const story::StoryCharacterProfile&)> badge);
    // The square side in device pixels the pictures are asked at.
    void setPictureSide(int side);

private:
    void announcePicture(const QString& address);

    std::vector<story::StoryCharacterProfile> profiles_;
    std::vector<QString> addresses_;
    std::function<std::optional<QString>(const story::StoryCharacterProfile&)> badge_;
    int pictureSide_ = 52;
};

}  // namespace quillory::story_bible
