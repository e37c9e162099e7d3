/*
 * Gathers the data for the community home page from several repositories: the feed's lists,
 * notices, people to meet and hot topics. Each load starts its independent requests first and
 * awaits them afterwards, which lets them overlap, as a QCoro task begins running when it is
 * called. Failures are handled by weight: optional parts become an empty or absent value, while
 * those a result cannot do without are rethrown to the caller.
 */
#include "features/community/application/community_alliance_loads.h"

#include "core/text.h"
#include "features/comments/domain/comment_repository.h"
#include "features/comments/domain/comment_target.h"
#include "features/community/data/community_notice_repository.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/forum_repository.h"

#include <QHash>

#include <algorithm>
#include <exception>
#include <vector>

namespace quillory::community {
namespace {

using Paged = social::SocialPagedResponse<CommunityListItem>;

// A task's value or its failure, so tasks started together are all waited for.
template <typename T>
struct Settled {
    // After settle one of the two is set, so a reader checks error or value before dereferencing.
    std::optional<T> value;
    std::exception_ptr error;
};

// Awaiting the result does not throw a failure of the inner task; it arrives as error instead. The
// task is taken by value, so this coroutine's frame owns it until it has finished.
template <typename T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> task) {
    Settled<T> outcome;
    try {
        T value = co_await task;
        outcome.value = std::move(value);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// A failed read gives an empty list rather than an exception, which keeps one list per academy in
// collectPeople.
QCoro::Task<QList<CommunityMemberItem>> quietMembers(std::shared_ptr<CommunityRepository> repository,
                                                     QString id) {
    try {
        QCoro::Task<QList<CommunityMemberItem>> reading = repository->listActiveMembers(id, 12);
        QList<CommunityMemberItem> members = co_await reading;
        co_return members;
    } catch (...) {
    }
    co_return {};
}

// The top-level comments of one topic; none on failure.
QCoro::Task<std::optional<qint64>> topLevelCommentCount(
    std::shared_ptr<comments::CommentRepository> repository, CommunityHotTopic topic) {
    // An absent count means unknown and differs from 0, which would be shown as a real count.
    if (!repository) co_return std::nullopt;
    try {
        QCoro::Task<QList<comments::CommentEntry>> reading = repository->listComments(
            comments::CommentTarget::forumArticle(topic.article.id, topic.academy.id, topic.article.userId));
        const QList<comments::CommentEntry> entries = co_await reading;
        qint64 count = 0;
        for (const comments::CommentEntry& entry : entries) {
            // A blank parent counts as no parent: entries with an absent parent, a parent of
            // spaces and the parent "c1" give a count of 2.
            if (!entry.parentId || text::trimmed(*entry.parentId).isEmpty()) ++count;
        }
        co_return count;
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace

// An absent result means there is no repository or the read failed; an empty list means the read
// worked and found no notices.
QCoro::Task<std::optional<QList<CommunityNoticeItem>>> quietNotices(
    std::shared_ptr<CommunityNoticeRepository> notices) {
    if (!notices) co_return std::nullopt;
    try {
        QCoro::Task<QList<CommunityNoticeItem>> reading = notices->listPublicNotices(3);
        QList<CommunityNoticeItem> listed = co_await reading;
        co_return listed;
    } catch (...) {
    }
    co_return std::nullopt;
}

// The recommended and latest lists are required and their failure is rethrown. The user's own list
// and the totals are optional and fall back to their defaults.
QCoro::Task<CommunityHomeFeed> loadHomeFeedFallback(std::shared_ptr<CommunityRepository> repository,
                                                    bool signedIn) {
    QCoro::Task<Settled<Paged>> recommended =
        settle(repository->listPublicCommunities(CommunityAllianceMode::recommended, 1, 6));
    QCoro::Task<Settled<Paged>> latest =
        settle(repository->listPublicCommunities(CommunityAllianceMode::latest, 1, 12));
    QCoro::Task<Settled<CommunityPublicOverview>> totals = settle(repository->getPublicOverview());
    std::optional<QCoro::Task<Settled<Paged>>> mine;
    if (signedIn) mine.emplace(settle(repository->listMineCommunities(20)));
    const Settled<Paged> recommendedPage = co_await recommended;
    const Settled<Paged> latestPage = co_await latest;
    const Settled<CommunityPublicOverview> overview = co_await totals;
    CommunityHomeFeed feed;
    // Signed-out readers have no such task, and feed.mine keeps its default, as it does when the
    // read fails.
    if (mine) {
        const Settled<Paged> minePage = co_await *mine;
        if (minePage.value) feed.mine = minePage.value->items;
    }
    // Rethrown only after every task has been awaited, so none is left running when this coroutine
    // ends. If both lists failed, the caller gets the failure of the recommended one.
    if (recommendedPage.error) std::rethrow_exception(recommendedPage.error);
    if (latestPage.error) std::rethrow_exception(latestPage.error);
    feed.recommended = *recommendedPage.value;
    feed.latest = *latestPage.value;
    feed.summary = overview.value.value_or(CommunityPublicOverview{});
    co_return feed;
}

QCoro::Task<QList<CommunityMeetPerson>> collectPeople(std::shared_ptr<CommunityRepository> repository,
                                                      QList<CommunityListItem> candidates,
                                                      std::optional<QString> userId) {
    const QList<CommunityListItem> academies = distinctAcademies(candidates, 4);
    if (academies.isEmpty()) co_return {};
    // Awaited in the order they were started, so members[i] belongs to academies[i] whichever
    // answer comes first; collectMeetPeople gets the two lists side by side.
    std::vector<QCoro::Task<QList<CommunityMemberItem>>> asking;
    for (const CommunityListItem& academy : academies) asking.push_back(quietMembers(repository, academy.id));
    QList<QList<CommunityMemberItem>> members;
    for (QCoro::Task<QList<CommunityMemberItem>>& ask : asking) {
        QList<CommunityMemberItem> got = co_await ask;
        members.append(got);
    }
    co_return collectMeetPeople(academies, members, userId);
}

// Sets each topic's comment count to its number of top-level comments. When all topics already
// carry that number no request is made; if even one lacks it, the comments of every topic are
// read.
QCoro::Task<QList<CommunityHotTopic>> withAuthoritativeCommentCounts(
    std::shared_ptr<comments::CommentRepository> repository, QList<CommunityHotTopic> topics) {
    if (topics.isEmpty()) co_return topics;
    const bool everyCounted = std::all_of(topics.begin(), topics.end(), [](const CommunityHotTopic& topic) {
        return topic.article.topLevelCommentCount.has_value();
    });
    if (everyCounted) {
        for (CommunityHotTopic& topic : topics) {
            topic.article = topic.article.copyWith({.commentCount = *topic.article.topLevelCommentCount});
        }
        co_return topics;
    }
    std::vector<QCoro::Task<std::optional<qint64>>> counting;
    for (const CommunityHotTopic& topic : topics) counting.push_back(topLevelCommentCount(repository, topic));
    for (qsizetype i = 0; i < topics.size(); ++i) {
        const std::optional<qint64> count = co_await counting[size_t(i)];
        // A count that could not be read leaves the topic with the one it came with.
        if (count) topics[i].article = topics[i].article.copyWith({.commentCount = *count});
    }
    co_return topics;
}

// Reads the articles of the first three forums and returns at most three topics from them, in the
// order sortHotTopics gives. A failure to list the forums goes to the caller.
QCoro::Task<QList<CommunityHotTopic>> selectHotTopics(std::shared_ptr<ForumRepository> forums,
                                                      QList<CommunityListItem> recommended,
                                                      QList<CommunityListItem> latest) {
    QCoro::Task<QList<ForumSummary>> listing = forums->listForums(QString());
    const QList<ForumSummary> all = co_await listing;
    if (all.isEmpty()) co_return {};
    QHash<QString, CommunityListItem> lookup;
    for (const QList<CommunityListItem>* list : {&recommended, &latest}) {
        for (const CommunityListItem& item : *list) {
            // The recommended list is walked first, so its item wins when a community is in both
            // lists.
            if (!lookup.contains(item.id)) lookup.insert(item.id, item);
        }
    }
    const QList<ForumSummary> first = all.mid(0, 3);
    std::vector<QCoro::Task<Settled<QList<ForumArticleItem>>>> reading;
    for (const ForumSummary& forum : first) reading.push_back(settle(forums->listArticles(forum.id)));
    QList<Settled<QList<ForumArticleItem>>> articles;
    for (QCoro::Task<Settled<QList<ForumArticleItem>>>& read : reading) {
        Settled<QList<ForumArticleItem>> got = co_await read;
        articles.append(got);
    }
    QList<CommunityHotTopic> topics;
    for (qsizetype i = 0; i < first.size(); ++i) {
        // Tested before the lookup, so a failed read ends the whole selection even for a forum
        // whose community is in neither list. Such a forum is otherwise passed over, as its topics
        // would have no community to show.
        if (articles[i].error) std::rethrow_exception(articles[i].error);
        const QString academyId = first[i].communityId.value_or(QString());
        if (!lookup.contains(academyId)) continue;
        for (const ForumArticleItem& article : *articles[i].value)
            topics.append({first[i], lookup.value(academyId), article});
    }
    sortHotTopics(topics);
    co_return topics.mid(0, 3);
}

}  // namespace quillory::community
