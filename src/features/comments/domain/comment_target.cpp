/*
 * Builds comment targets and converts them to and from their JSON form. The factories fill in the
 * fields that belong to each kind, toRemoteJson writes them as a kind name and a ref object, and
 * fromJson reads such an object back, accepting some alternative keys. Reading goes through
 * readCommentText, so blank, missing and non-string members all count as absent. The kind names in
 * both directions come from one table.
 */
#include "features/comments/domain/comment_target.h"

#include "core/app_error.h"
#include "core/text.h"

#include <array>

namespace quillory::comments {
namespace {

// Both name lookups walk this table, so a new kind needs an entry here. Without one it would be
// written as "local_work" and read back as localWork.
constexpr std::array<std::pair<CommentTargetKind, const char*>, 7> kKindNames{{
    {CommentTargetKind::localWork, "local_work"},
    {CommentTargetKind::storeItem, "store_item"},
    {CommentTargetKind::workRevision, "work_revision"},
    {CommentTargetKind::forumArticle, "forum_article"},
    {CommentTargetKind::chapter, "chapter"},
    {CommentTargetKind::paragraph, "paragraph"},
    {CommentTargetKind::call, "call"},
}};

// The order of the keys is their priority, and a blank value does not stop the search: with
// "paragraphId" holding spaces and "id" holding "p7", the keys paragraphId, id give "p7".
std::optional<QString> firstOf(const json::Json& ref, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        if (std::optional<QString> text = readCommentText(ref, key)) return text;
    }
    return std::nullopt;
}

}  // namespace

json::Json commentTextOrNull(const std::optional<QString>& text) {
    return text ? json::Json(json::toUtf8(*text)) : json::Json(nullptr);
}

// Text is not converted from other types: an id sent as the number 7 is absent, just like a null
// or a string of spaces.
std::optional<QString> readCommentText(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    QString trimmed = text::trimmed(json::toQString(value->get<std::string>()));
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QString commentTargetKindName(CommentTargetKind kind) {
    for (const auto& [value, name] : kKindNames) {
        if (value == kind) return QString::fromLatin1(name);
    }
    return QStringLiteral("local_work");
}

CommentTargetKind commentTargetKindFromName(const std::optional<QString>& name) {
    for (const auto& [value, text] : kKindNames) {
        // An absent name compares unequal to every entry, so it reaches the fallback below.
        if (name == QLatin1String(text)) return value;
    }
    return CommentTargetKind::localWork;
}

CommentTarget CommentTarget::localWork(QString title, QString workId) {
    CommentTarget target;
    target.kind = CommentTargetKind::localWork;
    // The id takes a copy because workId is moved from two lines further down. The other factories
    // that use one argument twice keep the same order: copy first, move last.
    target.id = workId;
    target.title = std::move(title);
    target.workId = std::move(workId);
    return target;
}

CommentTarget CommentTarget::storeItem(QString ownerId, QString storeItemId, QString title,
                                       std::optional<QString> appId, std::optional<QString> communityId,
                                       std::optional<QString> revisionId, std::optional<QString> workId) {
    CommentTarget target;
    target.kind = CommentTargetKind::storeItem;
    target.id = std::move(storeItemId);
    target.ownerId = std::move(ownerId);
    target.title = std::move(title);
    target.appId = std::move(appId);
    target.communityId = std::move(communityId);
    target.revisionId = std::move(revisionId);
    target.workId = std::move(workId);
    return target;
}

CommentTarget CommentTarget::chapter(QString appId, QString chapterId, QString communityId, QString ownerId,
                                     QString revisionId, QString title, QString workId) {
    CommentTarget target;
    target.kind = CommentTargetKind::chapter;
    target.id = chapterId;
    target.appId = std::move(appId);
    target.chapterId = std::move(chapterId);
    target.communityId = std::move(communityId);
    target.ownerId = std::move(ownerId);
    target.revisionId = std::move(revisionId);
    target.title = std::move(title);
    target.workId = std::move(workId);
    return target;
}

CommentTarget CommentTarget::paragraph(QString appId, QString chapterId, QString communityId, QString ownerId,
                                       QString paragraphId, QString revisionId, QString title, QString workId) {
    // A paragraph target is a chapter target with two changes. chapter() has set the id to the
    // chapter's id, so the kind and id must be overwritten afterwards; chapterId stays and still
    // tells which chapter the paragraph is in.
    CommentTarget target =
        chapter(std::move(appId), std::move(chapterId), std::move(communityId), std::move(ownerId),
                std::move(revisionId), std::move(title), std::move(workId));
    target.kind = CommentTargetKind::paragraph;
    target.id = paragraphId;
    target.paragraphId = std::move(paragraphId);
    return target;
}

CommentTarget CommentTarget::forumArticle(QString articleId, QString communityId, QString ownerId,
                                          std::optional<QString> route, std::optional<QString> title) {
    CommentTarget target;
    target.kind = CommentTargetKind::forumArticle;
    target.id = articleId;
    target.articleId = std::move(articleId);
    target.communityId = std::move(communityId);
    target.ownerId = std::move(ownerId);
    target.route = std::move(route);
    target.title = std::move(title);
    target.appId = QStringLiteral("nouvra");
    return target;
}

CommentTarget CommentTarget::call(QString ownerId, QString callId, QString route, QString title) {
    CommentTarget target;
    target.kind = CommentTargetKind::call;
    target.id = callId;
    target.callId = std::move(callId);
    target.ownerId = std::move(ownerId);
    target.route = std::move(route);
    target.title = std::move(title);
    return target;
}

json::Json CommentTarget::toRemoteJson() const {
    if (kind == CommentTargetKind::localWork) {
        // Callers have to check the kind before they serialize, since this throws instead of
        // returning an empty object.
        throw StateError(QStringLiteral("Local comment target cannot be serialized to remote."));
    }
    json::Json ref = json::Json::object();
    // The id is the one ref member written as plain text in all cases, so an empty id goes out as
    // "" and not as null.
    ref["id"] = json::toUtf8(id);
    ref["appId"] = commentTextOrNull(appId);
    ref["communityId"] = commentTextOrNull(communityId);
    ref["ownerId"] = commentTextOrNull(ownerId);
    ref["title"] = commentTextOrNull(title);
    ref["route"] = commentTextOrNull(route);
    ref["workId"] = commentTextOrNull(workId);
    ref["revisionId"] = commentTextOrNull(revisionId);
    ref["articleId"] = commentTextOrNull(articleId);
    ref["chapterId"] = commentTextOrNull(chapterId);
    ref["paragraphId"] = commentTextOrNull(paragraphId);
    ref["callId"] = commentTextOrNull(callId);
    json::Json wire = json::Json::object();
    wire["kind"] = json::toUtf8(commentTargetKindName(kind));
    wire["ref"] = std::move(ref);
    return wire;
}

CommentTarget CommentTarget::fromJson(const json::Json& object) {
    const json::Json* refValue = json::presentMember(object, "ref");
    // A ref that is missing or no object is replaced by an empty one, which leaves the id empty
    // and the optional fields absent.
    const json::Json ref = refValue != nullptr && refValue->is_object() ? *refValue : json::Json::object();
    CommentTarget target;
    target.kind = commentTargetKindFromName(readCommentText(object, "kind"));
    std::optional<QString> id;
    // The key specific to the kind wins over the general "id". A chapter ref with "id" = "x" and
    // "chapterId" = "c2" gets the id "c2", and one with "id" alone gets "x".
    switch (target.kind) {
    case CommentTargetKind::paragraph: id = firstOf(ref, {"paragraphId", "id"}); break;
    case CommentTargetKind::chapter: id = firstOf(ref, {"chapterId", "id"}); break;
    case CommentTargetKind::forumArticle: id = firstOf(ref, {"articleId", "id"}); break;
    case CommentTargetKind::workRevision: id = firstOf(ref, {"revisionId", "id"}); break;
    // The remaining kinds prefer "id" and then take the first other identifier present, so a call
    // whose ref holds just "callId" still gets an id.
    default: id = firstOf(ref, {"id", "revisionId", "articleId", "chapterId", "paragraphId", "callId"}); break;
    }
    target.id = id.value_or(QString());
    target.appId = readCommentText(ref, "appId");
    target.communityId = readCommentText(ref, "communityId");
    // The alternative names here and for the title are understood when reading; toRemoteJson
    // writes "ownerId" and "title".
    target.ownerId = firstOf(ref, {"ownerId", "authorId", "userId"});
    target.title = firstOf(ref, {"title", "name"});
    target.route = readCommentText(ref, "route");
    target.workId = readCommentText(ref, "workId");
    target.revisionId = readCommentText(ref, "revisionId");
    target.articleId = readCommentText(ref, "articleId");
    target.chapterId = readCommentText(ref, "chapterId");
    target.paragraphId = readCommentText(ref, "paragraphId");
    target.callId = readCommentText(ref, "callId");
    return target;
}

}  // namespace quillory::comments
