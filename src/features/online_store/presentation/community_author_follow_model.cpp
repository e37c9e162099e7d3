/*
 * Feeds follow users to a view as rows, from three separately set pieces: the entries, the set of
 * followed ids and the viewer's id. data() joins them at read time, so a follow change touches no
 * entry and announces just FollowedRole. An arriving avatar is matched back to its rows by
 * address.
 */
#include "features/online_store/presentation/community_author_follow_model.h"

#include "core/text.h"
#include "features/online_store/presentation/community_author_texts.h"
#include "l10n/app_localizations.h"
#include "shared/images/avatar_picture_cache.h"

namespace quillory::online_store {

void CommunityAuthorFollowModel::setEntries(QList<FollowUserItem> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void CommunityAuthorFollowModel::setFollowedIds(QSet<QString> ids) {
    followed_ = std::move(ids);
    // An empty list has no last row to name; with three entries the range is rows 0 to 2.
    if (!entries_.isEmpty()) Q_EMIT dataChanged(index(0), index(int(entries_.size()) - 1), {FollowedRole});
}

void CommunityAuthorFollowModel::setFollowed(const QString& userId, bool followed) {
    if (followed == followed_.contains(userId)) return;
    if (followed) {
        followed_.insert(userId);
    } else {
        followed_.remove(userId);
    }
    // The loop runs on past a match, so a user listed twice has both rows repainted.
    for (int row = 0; row < entries_.size(); ++row) {
        if (entries_[row].userId == userId) Q_EMIT dataChanged(index(row), index(row), {FollowedRole});
    }
}

void CommunityAuthorFollowModel::setAvatarPictures(images::AvatarPictureCache* pictures) {
    pictures_ = pictures;
    connect(pictures_, &images::AvatarPictureCache::pictureArrived, this, [this](const QString& address) {
        for (int row = 0; row < entries_.size(); ++row) {
            // data() asks the cache by the trimmed address, so the comparison trims too.
            if (text::trimmed(entries_[row].avatarUrl.value_or(QString())) == address) {
                Q_EMIT dataChanged(index(row), index(row), {AvatarRole});
            }
        }
    });
}

int CommunityAuthorFollowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant CommunityAuthorFollowModel::data(const QModelIndex& index, int role) const {
    // Turns away an invalid index, a row out of range or another model's index, which keeps the
    // entries_ lookup in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const FollowUserItem& user = entries_[index.row()];
    const QString name = user.nickname.isEmpty() ? user.userId : user.nickname;
    switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return name;
        case ShortIdRole: {
            const QString shortId = text::trimmed(user.shortId.value_or(QString()));
            return shortId.isEmpty() ? QString() : QStringLiteral("@") + shortId;
        }
        case BioRole:
            return text::trimmed(user.bio.value_or(QString()));
        case CountsRole: {
            const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
            return texts.communityPeopleWorkCount(static_cast<int>(user.workCount)) + QStringLiteral(" · ") +
                   texts.communityPeopleFollowerCount(static_cast<int>(user.followerCount));
        }
        case FollowedRole:
            return followed_.contains(user.userId);
        case InitialRole:
            return authorInitial(name);
        case AvatarRole: {
            const QString address = text::trimmed(user.avatarUrl.value_or(QString()));
            // A null image makes paintFollowAvatar() draw the initial instead.
            if (address.isEmpty() || !pictures_) return QImage();
            return pictures_->picture(address).value_or(QImage());
        }
        case UserIdRole:
            return user.userId;
        case HasActionRole: {
            // With the viewer "u1", a row " u1 " gets no button. An empty viewer id matches no
            // row, so a user with a non-blank id gets one.
            const QString id = text::trimmed(user.userId);
            return !id.isEmpty() && id != text::trimmed(viewerId_);
        }
        default:
            return {};
    }
}

}  // namespace quillory::online_store

#include "moc_community_author_follow_model.cpp"
