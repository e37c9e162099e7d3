#pragma once
// The users of an author's follow list as rows: the name (the nickname, else
// the id), the "@" short id, the bio, the counts line and whether the viewer
// follows the user; avatar pictures arrive later by their address.

#include "features/online_store/domain/online_store_author_records.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>

namespace quillory::images {
class AvatarPictureCache;
}

namespace quillory::online_store {

class CommunityAuthorFollowModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        ShortIdRole,  // "@Q1001", or empty
        BioRole,      // trimmed, or empty
        CountsRole,
        FollowedRole,
        InitialRole,
        AvatarRole,  // QImage, null until loaded
        UserIdRole,
        HasActionRole,  // a follow button: an id that is not the viewer's
    };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<FollowUserItem> entries);
    const QList<FollowUserItem>& entries() const { return entries_; }
    // The followed set as a whole (a list just loaded).
    void setFollowedIds(QSet<QString> ids);
    void setFollowed(const QString& userId, bool followed);
    // The signed-in user, whose own row has no button; empty when signed out.
    void setViewerId(QString userId) { viewerId_ = std::move(userId); }
    bool isFollowed(const QString& userId) const { return followed_.contains(userId); }
    const QSet<QString>& followedIds() const { return followed_; }
    // Where the rows' pictures come from; an arriving one changes the rows showing it.
    void setAvatarPictures(images::AvatarPictureCache* pictures);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<FollowUserItem> entries_;
    QSet<QString> followed_;
    QString viewerId_;
    images::AvatarPictureCache* pictures_ = nullptr;
};

}  // namespace quillory::online_store
