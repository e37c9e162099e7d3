/*
 * Serves the forum's reads and writes by one of two routes: with mock_ set, the in-memory forum
 * answers or the call is refused; otherwise a request goes through the client and its JSON reply
 * is turned into records. Lists are read leniently and single articles strictly, by two shared
 * helpers. Where a write checks sign-in, the check comes before the path is built, so a signed-out
 * user gets that error ahead of one about the id. Each network route copies client_ before it
 * suspends and uses no member afterwards, so a request under way does not need the repository to
 * stay alive.
 */
#include "features/community/data/quillory_forum_repository.h"

#include "core/clock.h"
#include "features/community/data/forum_mock_state.h"
#include "features/community/domain/community_state_error.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

namespace quillory::community {
namespace {

// One encoded path segment; a dot segment would still move the request.
QString segment(const QString& id) {
    // Runs while the caller is still building the arguments of its request, so a throw here means
    // nothing was sent. Only the network routes come through here; the in-memory forum receives
    // ids as given.
    if (id.isEmpty() || id == u"." || id == u"..") {
        throw CommunityStateError(QStringLiteral("Missing forum or article id."));
    }
    return social::encodeSocialPathSegment(id);
}

// Callers add "/pin" or "/like" after the id is encoded, so a slash inside an id such as "a/b" is
// escaped while the one in the suffix still separates segments.
QString articlePath(const QString& articleId) {
    return QStringLiteral("/social/forum/articles/") + segment(articleId);
}

// A missing or non-array "items" reads as an empty list, and elements that are not objects are
// skipped: {"items":[{...},null,7]} gives one record. An exception from Record::fromJson is not
// caught, so it fails the whole list.
template <typename Record>
QList<Record> readItems(const json::Json& reply) {
    QList<Record> records;
    const json::Json* items = json::presentMember(reply, "items");
    if (items == nullptr || !items->is_array()) return records;
    for (const json::Json& item : *items) {
        if (item.is_object()) records.append(Record::fromJson(item));
    }
    return records;
}

// Unlike readItems, this has no empty result to fall back on: a reply without an "item" object,
// such as {} or {"item":[]}, throws with the failure text. Callers with a more fitting message
// pass their own.
ForumArticleItem readItem(const json::Json& reply, const QString& failure = QStringLiteral("帖子数据异常。")) {
    const json::Json* item = json::presentMember(reply, "item");
    if (item == nullptr || !item->is_object()) throw social::SocialApiException(failure);
    return ForumArticleItem::fromJson(*item);
}

// The body carries the wanted state, not a request to flip it: boolBody("liked", false) gives
// {"liked":false}.
json::Json boolBody(const char* key, bool value) {
    json::Json body = json::Json::object();
    body[key] = value;
    return body;
}

}  // namespace

QuilloryForumRepository::QuilloryForumRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                                 social::SocialMockMode useMock, std::shared_ptr<const Clock> clock)
    : client_(std::move(client)), clock_(std::move(clock)) {
    // The test must be on clock_, because the clock parameter has already been moved from. The
    // system clock is a shared instance that this object does not own, hence the deleter that does
    // nothing.
    if (!clock_) clock_ = std::shared_ptr<const Clock>(&SystemClock::instance(), [](const Clock*) {});
    if (useMock.enabled) mock_ = std::make_unique<ForumMockState>();
}

// Defined here, where ForumMockState is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
QuilloryForumRepository::~QuilloryForumRepository() = default;

// Used only to stamp in-memory writes; network writes send no time from here. The result is in
// local time.
QDateTime QuilloryForumRepository::now() const {
    return QDateTime::fromMSecsSinceEpoch(clock_->nowMs());
}

QCoro::Task<QList<ForumSummary>> QuilloryForumRepository::listForums(QString communityId) {
    if (mock_) co_return mock_->forums(communityId);
    // This copy lives in the coroutine frame and keeps the client alive across the co_await, even
    // if the repository is destroyed meanwhile.
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // The academy id travels as a query value, so it skips segment() and an empty one is not
    // rejected here. Only the first 20 forums are asked for; no later page is fetched.
    social::SocialQueryParameters query{{QStringLiteral("scope"), "community"},
                                        {QStringLiteral("communityId"), json::toUtf8(communityId)},
                                        {QStringLiteral("take"), 20},
                                        {QStringLiteral("skip"), 0}};
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/social/forum"), std::move(query));
    const json::Json reply = co_await reading;
    co_return readItems<ForumSummary>(reply);
}

QCoro::Task<QList<ForumArticleItem>> QuilloryForumRepository::listArticles(QString forumId, bool excludePinned,
                                                                           bool includeHidden) {
    if (mock_) co_return mock_->articles(forumId, excludePinned, includeHidden);
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    social::SocialQueryParameters query;
    // Each flag is sent only when set, so a plain listing has no query at all. includeHidden is
    // also handed to getJson as its third argument, and the two must stay in step.
    if (includeHidden) query.append({QStringLiteral("includeHidden"), "true"});
    if (excludePinned) query.append({QStringLiteral("excludePinned"), "true"});
    QCoro::Task<json::Json> reading = client->getJson(
        QStringLiteral("/social/forum/") + segment(forumId) + QStringLiteral("/articles"), std::move(query),
        includeHidden);
    const json::Json reply = co_await reading;
    co_return readItems<ForumArticleItem>(reply);
}

QCoro::Task<QList<ForumPinnedArticle>> QuilloryForumRepository::listPinnedArticles(QString communityId) {
    if (mock_) co_return mock_->pinned(communityId);
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    social::SocialQueryParameters query{{QStringLiteral("communityId"), json::toUtf8(communityId)}};
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/social/forum/pinned"), std::move(query));
    const json::Json reply = co_await reading;
    co_return readItems<ForumPinnedArticle>(reply);
}

QCoro::Task<ForumArticleItem> QuilloryForumRepository::getArticle(QString articleId) {
    if (mock_) co_return mock_->article(articleId);
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    QCoro::Task<json::Json> reading = client->getJson(articlePath(articleId));
    const json::Json reply = co_await reading;
    co_return readItem(reply);
}

QCoro::Task<ForumArticleItem> QuilloryForumRepository::createArticle(ForumArticleDraft draft) {
    // The in-memory route does not require sign-in: without a session, or with one that has no
    // user id, the article belongs to "mock-user". It still calls client_, so a client is needed
    // even with the development switch on.
    if (mock_) {
        const QString authorId = client_->isAuthenticated()
                                     ? client_->sessionUserId().value_or(QStringLiteral("mock-user"))
                                     : QStringLiteral("mock-user");
        co_return mock_->create(draft, authorId, now());
    }
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("发帖"));
    QCoro::Task<json::Json> writing = client->postJson(
        QStringLiteral("/social/forum/") + segment(draft.forumId) + QStringLiteral("/articles"), draft.toRequestJson());
    const json::Json reply = co_await writing;
    co_return readItem(reply);
}

QCoro::Task<ForumArticleItem> QuilloryForumRepository::updateArticle(ForumArticleDraft draft) {
    // Stands before both routes because each dereferences draft.articleId. An id of "." passes
    // this test and is refused by segment() on the network route only.
    if (!draft.articleId || draft.articleId->isEmpty()) throw social::SocialApiException(QStringLiteral("缺少帖子 ID。"));
    if (mock_) {
        ForumArticleItem::Changes changes;
        // Title and content are taken from the request body, so the in-memory article gets the
        // same text a request would carry. This relies on toRequestJson() writing both keys as
        // strings; tags come straight from the draft.
        const json::Json body = draft.toRequestJson();
        changes.title = json::toQString(body["title"].get<std::string>());
        changes.content = json::toQString(body["content"].get<std::string>());
        changes.tags = draft.tags;
        co_return mock_->change(*draft.articleId, changes, now());
    }
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("编辑帖子"));
    QCoro::Task<json::Json> writing = client->putJson(articlePath(*draft.articleId), draft.toRequestJson());
    const json::Json reply = co_await writing;
    co_return readItem(reply);
}

QCoro::Task<void> QuilloryForumRepository::deleteArticle(QString articleId) {
    if (mock_) {
        mock_->remove(articleId);
        co_return;
    }
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("删除帖子"));
    QCoro::Task<json::Json> writing = client->deleteJson(articlePath(articleId));
    // The reply is dropped, but the await is still needed: it delivers a failed request to the
    // caller as an exception.
    co_await writing;
}

QCoro::Task<ForumArticleItem> QuilloryForumRepository::updateStatus(QString articleId, ForumArticleStatus status) {
    if (mock_) {
        ForumArticleItem::Changes changes;
        // Only the status is set in the changes, so title, content and tags are not part of this
        // edit. The network body below is just as narrow, with the single key "moderationStatus".
        changes.status = status;
        co_return mock_->change(articleId, changes, now());
    }
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("更新帖子状态"));
    json::Json body = json::Json::object();
    body["moderationStatus"] = json::toUtf8(forumArticleStatusText(status));
    QCoro::Task<json::Json> writing = client->putJson(articlePath(articleId), std::move(body));
    const json::Json reply = co_await writing;
    co_return readItem(reply);
}

QCoro::Task<ForumArticleItem> QuilloryForumRepository::togglePin(QString articleId, bool pinned) {
    if (mock_) {
        ForumArticleItem::Changes changes;
        changes.isPinned = pinned;
        co_return mock_->change(articleId, changes, now());
    }
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // The action label follows the direction of the change, so a refused sign-in check can name
    // pinning or unpinning.
    client->requireAuthenticatedWrite(pinned ? QStringLiteral("置顶帖子") : QStringLiteral("取消置顶"));
    QCoro::Task<json::Json> writing =
        client->postJson(articlePath(articleId) + QStringLiteral("/pin"), boolBody("pinned", pinned));
    const json::Json reply = co_await writing;
    co_return readItem(reply);
}

QCoro::Task<ForumArticleItem> QuilloryForumRepository::toggleLike(QString articleId, bool liked) {
    // Likes have their own in-memory operation, whereas pin and status changes go through
    // change().
    if (mock_) co_return mock_->like(articleId, liked, now());
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(liked ? QStringLiteral("点赞") : QStringLiteral("取消点赞"));
    QCoro::Task<json::Json> writing =
        client->postJson(articlePath(articleId) + QStringLiteral("/like"), boolBody("liked", liked));
    const json::Json reply = co_await writing;
    co_return readItem(reply);
}

QCoro::Task<PlatformAnnouncementChannel> QuilloryForumRepository::fetchPlatformAnnouncementChannel() {
    // The in-memory forum has no platform channel, so the answer is a default-constructed one and
    // not an error.
    if (mock_) co_return PlatformAnnouncementChannel{};
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/social/forum/platform"));
    const json::Json reply = co_await reading;
    co_return PlatformAnnouncementChannel::fromJson(reply);
}

QCoro::Task<ForumArticleItem> QuilloryForumRepository::createPlatformAnnouncement(QString title, QString content,
                                                                                  QStringList tags) {
    // Refused outright with the development switch on, since an announcement has no in-memory
    // counterpart; the other writes do.
    if (mock_) throw social::SocialApiException(QStringLiteral("发布全站公告需要连接后端。"));
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    json::Json tagList = json::Json::array();
    // The tags are copied in order, with duplicates and empty texts kept. No tags still sends
    // "tags":[], because the list starts as an array and not as null.
    for (const QString& tag : tags) tagList.push_back(json::toUtf8(tag));
    json::Json body = json::Json::object();
    body["title"] = json::toUtf8(title);
    body["content"] = json::toUtf8(content);
    body["tags"] = std::move(tagList);
    QCoro::Task<json::Json> writing =
        client->postJson(QStringLiteral("/social/forum/platform/articles"), std::move(body));
    const json::Json reply = co_await writing;
    // Replaces readItem's default text about bad post data, so a reply without an item is reported
    // as a failed announcement.
    co_return readItem(reply, QStringLiteral("发布全站公告失败。"));
}

// Gives callers one error type for whatever the methods above threw, including the
// CommunityStateError from segment().
social::SocialApiException QuilloryForumRepository::normalizeError(std::exception_ptr error) const {
    return social::SocialApiException::from(error);
}

}  // namespace quillory::community
