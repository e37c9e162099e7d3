/*
 * Turns the server's JSON for forums, articles, pinned entries and the announcement channel into
 * plain records, and an edited draft back into a request body. Reading leans on fallbacks where a
 * field is missing, while a pinned entry's ids throw when they have the wrong type. The article
 * record is the centre: a pinned entry wraps one, a draft is filled from one, and a like reply is
 * folded into one by way of copyWith. No state is kept between calls; each works on its arguments
 * and returns a new value.
 */
#include "features/community/domain/forum_records.h"

#include "core/text.h"
#include "features/community/domain/community_json_readers.h"
#include "features/community/domain/community_type_error.h"

namespace quillory::community {
namespace {

QString textOr(const json::Json& object, std::string_view key, const QString& fallback = QString()) {
    return readCommunityString(object, key).value_or(fallback);
}

// Three answers: true, false, or nothing when the member is missing or of another type. The number
// 1 or the text "true" gives nothing, so the caller decides what unknown means.
std::optional<bool> strictBool(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

// Never fails: a missing or non-array "tags" gives an empty list, and unusable entries are dropped
// one by one. [" algebra ", 3, "  "] becomes ["algebra"]. Order and duplicates stay as sent.
QStringList forumTags(const json::Json& object) {
    QStringList tags;
    const json::Json* value = json::presentMember(object, "tags");
    if (value == nullptr || !value->is_array()) return tags;
    for (const json::Json& tag : *value) {
        if (!tag.is_string()) continue;
        const QString trimmed = text::trimmed(json::toQString(tag.get<std::string>()));
        if (!trimmed.isEmpty()) tags.append(trimmed);
    }
    return tags;
}

// Text or null; anything else fails the pinned list.
std::optional<QString> pinnedText(const json::Json& object, std::string_view key) {
    // Blank text comes back as an empty string that is present, which is not the same as the
    // absent value given for null.
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_string()) {
        // The key is a string_view, which need not end in a zero byte, so its length is passed
        // along.
        throw CommunityTypeError(QStringLiteral("A pinned article's \"%1\" is not text.")
                                     .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    }
    return text::trimmed(json::toQString(value->get<std::string>()));
}

}  // namespace

QString forumArticleStatusText(ForumArticleStatus status) {
    switch (status) {
    case ForumArticleStatus::submitted: return QStringLiteral("submitted");
    case ForumArticleStatus::approved: return QStringLiteral("approved");
    case ForumArticleStatus::hidden: return QStringLiteral("hidden");
    case ForumArticleStatus::rejected: return QStringLiteral("rejected");
    case ForumArticleStatus::archived: return QStringLiteral("archived");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new status is left out.
    return QStringLiteral("approved");
}

ForumArticleStatus forumArticleStatusFromText(const std::optional<QString>& text) {
    // Goes through forumArticleStatusText so that each spelling stands in one place. Approved is
    // left out because it is the fallback; a status added to the enum must be added here too, or
    // its text reads as approved. An absent text equals none of them.
    for (ForumArticleStatus status : {ForumArticleStatus::submitted, ForumArticleStatus::hidden,
                                      ForumArticleStatus::rejected, ForumArticleStatus::archived}) {
        if (text == forumArticleStatusText(status)) return status;
    }
    return ForumArticleStatus::approved;
}

ForumSummary ForumSummary::fromJson(const json::Json& object) {
    ForumSummary forum;
    forum.id = textOr(object, "id");
    // An exact "global" is needed for the wider scope; a missing or unknown scope counts as
    // community.
    forum.scope = readCommunityString(object, "scope") == u"global" ? ForumScope::global : ForumScope::community;
    forum.name = textOr(object, "name");
    forum.description = readCommunityString(object, "description");
    forum.communityId = readCommunityString(object, "communityId");
    forum.ownerId = textOr(object, "ownerId");
    forum.articleCount = readCommunityInt(object, "articleCount");
    return forum;
}

ForumUserSnapshot ForumUserSnapshot::fromJson(const json::Json& object) {
    ForumUserSnapshot user;
    user.id = textOr(object, "id");
    user.nickname = textOr(object, "nickname", QStringLiteral("Unknown"));
    user.avatarUrl = readCommunityString(object, "avatarUrl");
    return user;
}

ForumArticleItem ForumArticleItem::fromJson(const json::Json& object) {
    ForumArticleItem article;
    article.id = textOr(object, "id");
    article.forumId = textOr(object, "forumId");
    article.userId = textOr(object, "userId");
    article.title = textOr(object, "title");
    article.content = textOr(object, "content");
    article.tags = forumTags(object);
    article.viewCount = readCommunityInt(object, "viewCount");
    article.likeCount = readCommunityInt(object, "likeCount");
    article.commentCount = readCommunityInt(object, "commentCount");
    article.isPinned = readCommunityBool(object, "isPinned");
    article.status = forumArticleStatusFromText(readCommunityString(object, "moderationStatus"));
    // Without a user object the snapshot stays absent, so callers can tell "no author sent" from
    // an author whose nickname fell back to "Unknown".
    if (const json::Json* user = json::presentMember(object, "user"); user != nullptr && user->is_object()) {
        article.user = ForumUserSnapshot::fromJson(*user);
    }
    // Kept whole as raw JSON; nothing inside it is checked here.
    if (const json::Json* signal = json::presentMember(object, "aiSignal"); signal != nullptr && signal->is_object()) {
        article.aiSignal = *signal;
    }
    article.hiddenAt = readCommunityDateTime(object, "hiddenAt");
    // An article always has these two dates, with the epoch standing in, while hiddenAt stays
    // absent when there is none.
    article.createdAt = readCommunityDateTime(object, "createdAt").value_or(communityEpoch());
    article.updatedAt = readCommunityDateTime(object, "updatedAt").value_or(communityEpoch());
    // Unknown is kept apart from "not liked", which mergeForumLikeMutation relies on when a reply
    // omits the state. The follow flag below has no such third state and falls to false.
    article.likedByViewer = strictBool(object, "likedByViewer");
    article.communityName = readCommunityString(object, "communityName");
    article.communityId = readCommunityString(object, "communityId");
    article.authorIsFollowed = strictBool(object, "authorIsFollowed").value_or(false);
    if (const json::Json* count = json::presentMember(object, "topLevelCommentCount");
        count != nullptr && count->is_number()) {
        // The stored kind of the number picks the read. A fraction is cut toward zero, so 3.7
        // gives 3; the text "3" never gets here and leaves the count absent.
        article.topLevelCommentCount = count->is_number_float() ? qint64(count->get<double>())
                                       : count->is_number_unsigned() ? qint64(count->get<quint64>())
                                                                     : count->get<qint64>();
    }
    return article;
}

// An absent candidate owns nothing, even an article whose userId is empty.
bool ForumArticleItem::isOwnedBy(const std::optional<QString>& candidate) const {
    return candidate.has_value() && *candidate == userId;
}

ForumArticleItem mergeForumLikeMutation(const ForumArticleItem& current, const ForumArticleItem& returned,
                                        bool wanted) {
    ForumArticleItem::Changes changes;
    // Always set, so the reply's count wins even when it is 0. With 4 likes on the current
    // article, a reply of 5 without a like state and wanted true, the result has 5 likes and is
    // liked.
    changes.likeCount = returned.likeCount;
    changes.likedByViewer = returned.likedByViewer.value_or(wanted);
    return current.copyWith(changes);
}

// Starts from a full copy, so fields that Changes does not name, such as the ids and view count,
// carry over. A value that is present but empty still replaces: an empty tag list clears the tags.
ForumArticleItem ForumArticleItem::copyWith(const Changes& changes) const {
    ForumArticleItem copy = *this;
    if (changes.authorIsFollowed) copy.authorIsFollowed = *changes.authorIsFollowed;
    if (changes.commentCount) copy.commentCount = *changes.commentCount;
    if (changes.content) copy.content = *changes.content;
    if (changes.isPinned) copy.isPinned = *changes.isPinned;
    if (changes.likeCount) copy.likeCount = *changes.likeCount;
    // Both sides are optional here, so the optional is assigned as it is and not unwrapped.
    if (changes.likedByViewer) copy.likedByViewer = changes.likedByViewer;
    if (changes.status) copy.status = *changes.status;
    if (changes.tags) copy.tags = *changes.tags;
    if (changes.title) copy.title = *changes.title;
    if (changes.updatedAt) copy.updatedAt = *changes.updatedAt;
    return copy;
}

ForumPinnedArticle ForumPinnedArticle::fromJson(const json::Json& object) {
    ForumPinnedArticle pinned;
    const json::Json* scope = json::presentMember(object, "scope");
    // Compared exactly, so " global " with spaces gives community. Unlike the ids below, a scope
    // of the wrong type does not throw.
    pinned.scope = scope != nullptr && scope->is_string() && scope->get<std::string>() == "global"
                       ? ForumPinnedScope::global
                       : ForumPinnedScope::community;
    // Null and missing both end as an empty forumId, whereas communityId keeps its absence.
    pinned.forumId = pinnedText(object, "forumId").value_or(QString());
    pinned.communityId = pinnedText(object, "communityId");
    const json::Json* article = json::presentMember(object, "article");
    // A missing article is read from an empty object, so the entry survives with an article made
    // of fallbacks: empty id, approved, epoch dates.
    pinned.article = ForumArticleItem::fromJson(article != nullptr && article->is_object() ? *article
                                                                                         : json::Json::object());
    return pinned;
}

PlatformAnnouncementChannel PlatformAnnouncementChannel::fromJson(const json::Json& reply) {
    PlatformAnnouncementChannel channel;
    if (const json::Json* item = json::presentMember(reply, "item"); item != nullptr && item->is_object()) {
        channel.forumId = readCommunityString(*item, "id");
    }
    const json::Json* canPost = json::presentMember(reply, "canPost");
    // Posting needs a literal true; anything else denies it. This is read apart from "item", so
    // either can be present without the other.
    channel.canPost = canPost != nullptr && canPost->is_boolean() && canPost->get<bool>();
    return channel;
}

ForumArticleDraft ForumArticleDraft::fromArticle(const ForumArticleItem& article, std::optional<QString> communityId) {
    // Filled by position, so the order must match the field order in ForumArticleDraft. The
    // community comes from the caller, not from the article's own communityId.
    return ForumArticleDraft{article.id, article.forumId, std::move(communityId), article.title, article.content,
                             article.tags};
}

json::Json ForumArticleDraft::toRequestJson() const {
    // Started as an array so that a draft without tags sends [] and not null.
    json::Json tagList = json::Json::array();
    for (const QString& tag : tags) tagList.push_back(json::toUtf8(tag));
    // The article and forum ids are left out as well as the community, so the caller has to place
    // them in the request.
    json::Json body = json::Json::object();
    body["title"] = json::toUtf8(text::trimmed(title));
    body["content"] = json::toUtf8(text::trimmed(content));
    body["tags"] = tagList;
    return body;
}

}  // namespace quillory::community
