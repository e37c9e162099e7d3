#pragma once
// The alliance page's reads that stand apart from its view: each asks its
// repositories, several at once where it can, and answers what the page
// shows; the quiet ones answer nothing rather than fail the page.

#include "features/community/application/community_alliance_rules.h"
#include "features/community/domain/community_home_feed.h"
#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_notice_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::comments {
class CommentRepository;
}

namespace quillory::community {

class CommunityNoticeRepository;
class CommunityRepository;
class ForumRepository;

// The three newest public notices; none without a repository or on failure.
QCoro::Task<std::optional<QList<CommunityNoticeItem>>> quietNotices(
    std::shared_ptr<CommunityNoticeRepository> notices);
// Separate requests when the home feed gives none; either academy list failing fails it.
QCoro::Task<CommunityHomeFeed> loadHomeFeedFallback(std::shared_ptr<CommunityRepository> repository,
                                                    bool signedIn);
// People from the first 4 distinct academies, asked all at once; the viewer left out.
QCoro::Task<QList<CommunityMeetPerson>> collectPeople(std::shared_ptr<CommunityRepository> repository,
                                                      QList<CommunityListItem> candidates,
                                                      std::optional<QString> userId);
// The topics with their top-level comment counts: the articles' own when every one has it, else
// one comment read per topic (a failed read keeps the article's count).
QCoro::Task<QList<CommunityHotTopic>> withAuthoritativeCommentCounts(
    std::shared_ptr<comments::CommentRepository> repository, QList<CommunityHotTopic> topics);
// The first 3 topics of the first 3 forums whose academy is among the listed ones, hottest first.
QCoro::Task<QList<CommunityHotTopic>> selectHotTopics(std::shared_ptr<ForumRepository> forums,
                                                      QList<CommunityListItem> recommended,
                                                      QList<CommunityListItem> latest);

}  // namespace quillory::community
