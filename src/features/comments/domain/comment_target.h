#pragma once
// What a comment is attached to: a published work, a chapter or paragraph of
// a published revision, a forum article, a call for works, or (read only) a
// work kept on the device. The kinds' wire names are the subject types that
// comment messages carry.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::comments {

enum class CommentTargetKind { localWork, storeItem, workRevision, forumArticle, chapter, paragraph, call };

QString commentTargetKindName(CommentTargetKind kind);
// Unknown and absent names, and "local_work", give localWork.
CommentTargetKind commentTargetKindFromName(const std::optional<QString>& name);

struct CommentTarget {
    CommentTargetKind kind = CommentTargetKind::localWork;
    QString id;  // never absent, may be empty
    std::optional<QString> appId;
    std::optional<QString> communityId;
    std::optional<QString> ownerId;
    std::optional<QString> title;
    std::optional<QString> route;
    std::optional<QString> workId;
    std::optional<QString> revisionId;
    std::optional<QString> articleId;
    std::optional<QString> chapterId;
    std::optional<QString> paragraphId;
    std::optional<QString> callId;

    static CommentTarget localWork(QString title, QString workId);
    static CommentTarget storeItem(QString ownerId, QString storeItemId, QString title,
                                   std::optional<QString> appId = std::nullopt,
                                   std::optional<QString> communityId = std::nullopt,
                                   std::optional<QString> revisionId = std::nullopt,
                                   std::optional<QString> workId = std::nullopt);
    static CommentTarget chapter(QString appId, QString chapterId, QString communityId, QString ownerId,
                                 QString revisionId, QString title, QString workId);
    static CommentTarget paragraph(QString appId, QString chapterId, QString communityId, QString ownerId,
                                   QString paragraphId, QString revisionId, QString title, QString workId);
    static CommentTarget forumArticle(QString articleId, QString communityId, QString ownerId,
                                      std::optional<QString> route = std::nullopt,
                                      std::optional<QString> title = std::nullopt);
    static CommentTarget call(QString ownerId, QString callId, QString route, QString title);

    // {"kind", "ref"} with all twelve ref keys, null where absent. A local
    // work has no wire form and throws StateError.
    json::Json toRemoteJson() const;
    // Read from a comment's "target" object; lenient, never throws.
    static CommentTarget fromJson(const json::Json& object);

    bool operator==(const CommentTarget&) const = default;
};

// Text that is not blank, trimmed; anything else is absent.
std::optional<QString> readCommentText(const json::Json& object, std::string_view key);
// The text, or JSON null when absent.
json::Json commentTextOrNull(const std::optional<QString>& text);

}  // namespace quillory::comments
