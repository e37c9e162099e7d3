/*
 * Turns comment operations into JSON requests through the shared social client and reads the
 * replies back as entries. Writes have the client check the session first, then build the body,
 * await the call and read or drop the reply; listing skips that check. No comment or session state
 * is cached here, so permissions are worked out from the client on each question.
 */
#include "features/comments/data/remote_social_comment_repository.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/social_core/data/quillory_social_client.h"
#include "l10n/localized_text.h"

namespace quillory::comments {

namespace {

const QString kCommentsPath = QStringLiteral("/social/comment/comments");

QString commentPath(const QString& commentId) {
    // These ids would change which resource the path names. An empty one leaves the collection
    // path with a trailing slash, and URL normalisation resolves ".." after
    // /social/comment/comments/ to /social/comment/. Percent-encoding does not normally alter
    // dots, so they are refused before a request is made.
    if (commentId.isEmpty() || commentId == u"." || commentId == u"..") {
        throw StateError(QStringLiteral("Missing comment id."));
    }
    return kCommentsPath + u'/' + social::encodeSocialPathSegment(commentId);
}

// A reply that is not an object is read as an empty one, so the parser is always given an object.
CommentEntry readEntry(const json::Json& reply) {
    return CommentEntry::fromRemoteJson(reply.is_object() ? reply : json::Json::object());
}

}  // namespace

RemoteSocialCommentRepository::RemoteSocialCommentRepository(std::shared_ptr<social::QuillorySocialClient> client)
    : client_(std::move(client)) {}

CommentRepositoryCapabilities RemoteSocialCommentRepository::describeCapabilities() const {
    CommentRepositoryCapabilities capabilities{CommentSourceKind::remoteSocial, true, false, std::nullopt};
    if (!isAuthenticated()) capabilities.hint = signedOutHint();
    return capabilities;
}

bool RemoteSocialCommentRepository::isAuthenticated() const { return client_->isAuthenticated(); }
bool RemoteSocialCommentRepository::canLike() const { return isAuthenticated(); }
bool RemoteSocialCommentRepository::canReport() const { return isAuthenticated(); }
bool RemoteSocialCommentRepository::canEdit(const CommentEntry& entry) const { return isOwn(entry); }
bool RemoteSocialCommentRepository::canDelete(const CommentEntry& entry) const { return isOwn(entry); }

// The user id is optional even when the client reports a session; without one no comment counts as
// the user's own, and editing and deleting are both refused.
bool RemoteSocialCommentRepository::isOwn(const CommentEntry& entry) const {
    if (!isAuthenticated()) return false;
    const std::optional<QString> userId = client_->sessionUserId();
    return userId.has_value() && *userId == entry.author.id;
}

QCoro::Task<QList<CommentEntry>> RemoteSocialCommentRepository::listComments(CommentTarget target) {
    // The local copy keeps the client alive in the coroutine frame while the request waits, even
    // if this repository is destroyed meanwhile. For the same reason nothing after the await may
    // use a member; the other requests follow this pattern.
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    json::Json body = json::Json::object();
    body["target"] = target.toRemoteJson();
    body["limit"] = kListLimit;
    QCoro::Task<json::Json> reading = client->postJson(kCommentsPath + QStringLiteral("/query"), std::move(body), false);
    const json::Json reply = co_await reading;
    const json::Json* items = json::presentMember(reply, "items");
    // A malformed reply fails here, so it cannot pass for a thread without comments.
    if (items == nullptr || !items->is_array()) throw StateError(QStringLiteral("Missing paged items: items"));
    QList<CommentEntry> entries;
    entries.reserve(qsizetype(items->size()));
    for (const json::Json& item : *items) {
        // Elements that are not objects are skipped, so the list can be shorter than items: an
        // object and a null give one entry.
        if (item.is_object()) entries.append(CommentEntry::fromRemoteJson(item));
    }
    co_return entries;
}

QCoro::Task<CommentEntry> RemoteSocialCommentRepository::createComment(CommentTarget target, QString content,
                                                                       std::optional<QString> parentId,
                                                                       std::optional<QString> replyToUserId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("发表评论"));
    const std::optional<user::UserIdentity> identity = client->sessionIdentity();
    json::Json author = json::Json::object();
    // Without an identity the name and avatar are sent as explicit nulls, so the author object
    // keeps both keys.
    author["name"] = identity ? json::Json(json::toUtf8(identity->displayName)) : json::Json(nullptr);
    author["avatar"] = identity ? commentTextOrNull(identity->avatarUrl) : json::Json(nullptr);
    json::Json body = json::Json::object();
    body["target"] = target.toRemoteJson();
    body["content"] = json::toUtf8(text::trimmed(content));
    // Both reply keys are written for top-level comments as well, so the body has the same shape
    // in either case.
    body["parentId"] = commentTextOrNull(parentId);
    body["replyToUserId"] = commentTextOrNull(replyToUserId);
    body["author"] = std::move(author);
    QCoro::Task<json::Json> writing = client->postJson(kCommentsPath, std::move(body));
    const json::Json reply = co_await writing;
    co_return readEntry(reply);
}

QCoro::Task<CommentEntry> RemoteSocialCommentRepository::updateComment(CommentTarget, QString commentId,
                                                                       QString content) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("编辑评论"));
    json::Json body = json::Json::object();
    body["content"] = json::toUtf8(text::trimmed(content));
    // The target is unused, as the comment id alone makes the path. commentPath runs before the
    // client is called, so a refused id sends nothing.
    QCoro::Task<json::Json> writing = client->patchJson(commentPath(commentId), std::move(body));
    const json::Json reply = co_await writing;
    co_return readEntry(reply);
}

QCoro::Task<void> RemoteSocialCommentRepository::deleteComment(CommentTarget, QString commentId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("删除评论"));
    QCoro::Task<json::Json> writing = client->deleteJson(commentPath(commentId));
    // The reply's content is not needed, but awaiting it makes the caller wait for the deletion
    // and carries a failure to it.
    co_await writing;
}

QCoro::Task<CommentEntry> RemoteSocialCommentRepository::likeComment(CommentTarget, QString commentId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("点赞评论"));
    // For the id "c1" the path ends in /comments/c1/like; the body is an empty object because the
    // path says everything.
    QCoro::Task<json::Json> writing =
        client->postJson(commentPath(commentId) + QStringLiteral("/like"), json::Json::object());
    const json::Json reply = co_await writing;
    co_return readEntry(reply);
}

QCoro::Task<void> RemoteSocialCommentRepository::reportComment(QString commentId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("举报评论"));
    json::Json body = json::Json::object();
    // The interface passes only a comment id, so every report carries this one reason.
    body["reasonCode"] = "other";
    QCoro::Task<json::Json> writing = client->postJson(commentPath(commentId) + QStringLiteral("/report"), std::move(body));
    co_await writing;
}

// Static, so the mock source can show the same hint without having a client.
QString RemoteSocialCommentRepository::signedOutHint() { return l10n::textOf(QStringLiteral("commentSignedOutHint")); }

}  // namespace quillory::comments
