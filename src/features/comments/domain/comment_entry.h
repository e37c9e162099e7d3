#pragma once
// One comment as the comment panel shows it, from the server, the
// development source or the reader's local annotations.

#include "features/comments/domain/comment_target.h"

#include <QDateTime>

namespace quillory::comments {

struct CommentAuthor {
    QString id;
    QString name;
    std::optional<QString> avatar;  // an image URL

    static CommentAuthor fromJson(const json::Json& object);
    json::Json toJson() const;
    bool operator==(const CommentAuthor&) const = default;
};

enum class CommentEntryStatus { submitted, approved, hidden, rejected, archived };
// "submitted", "hidden", "rejected" and "archived" give those; anything else is approved.
CommentEntryStatus commentEntryStatusFromText(const std::optional<QString>& text);

enum class CommentSourceKind { remoteSocial, localAnnotation };

struct CommentEntry {
    QString id;
    CommentSourceKind source = CommentSourceKind::remoteSocial;
    CommentTarget target;
    CommentAuthor author;
    QString content;
    std::optional<QString> parentId;  // the top-level comment a reply belongs to
    std::optional<QString> replyToUserId;
    CommentEntryStatus status = CommentEntryStatus::approved;
    qint64 likeCount = 0;
    qint64 replyCount = 0;
    bool pinned = false;
    // The quoted passage of a local annotation.
    std::optional<QString> selectedText;
    std::optional<QString> chapterId;
    std::optional<QString> chapterTitle;
    std::optional<int> paragraphIndex;
    QDateTime createdAt;

    // Lenient; a missing or unreadable "createdAt" gives the epoch in local time.
    static CommentEntry fromRemoteJson(const json::Json& object);
};

}  // namespace quillory::comments
