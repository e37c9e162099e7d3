#pragma once
// The forum over the one social client. Every id goes into its path
// percent-encoded as one segment, so an id from a link holding "/", "?" or
// ".." cannot move a signed write onto another path. Writes check sign-in
// with their action labels before anything is sent.
//
// With the development switch on, the forum is held in memory, seeded with
// one forum per seed academy and three articles, and nothing is sent.

#include "features/community/data/forum_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory {
class Clock;
}

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class ForumMockState;

class QuilloryForumRepository final : public ForumRepository {
public:
    // clock: "now" of the development forum's writes; the system's when none.
    explicit QuilloryForumRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                     social::SocialMockMode useMock = {},
                                     std::shared_ptr<const Clock> clock = nullptr);
    ~QuilloryForumRepository() override;

    QCoro::Task<QList<ForumSummary>> listForums(QString communityId) override;
    QCoro::Task<QList<ForumArticleItem>> listArticles(QString forumId, bool excludePinned = false,
                                                      bool includeHidden = false) override;
    QCoro::Task<QList<ForumPinnedArticle>> listPinnedArticles(QString communityId) override;
    QCoro::Task<ForumArticleItem> getArticle(QString articleId) override;
    QCoro::Task<ForumArticleItem> createArticle(ForumArticleDraft draft) override;
    QCoro::Task<ForumArticleItem> updateArticle(ForumArticleDraft draft) override;
    QCoro::Task<void> deleteArticle(QString articleId) override;
    QCoro::Task<ForumArticleItem> updateStatus(QString articleId, ForumArticleStatus status) override;
    QCoro::Task<ForumArticleItem> togglePin(QString articleId, bool pinned) override;
    QCoro::Task<ForumArticleItem> toggleLike(QString articleId, bool liked) override;
    QCoro::Task<PlatformAnnouncementChannel> fetchPlatformAnnouncementChannel() override;
    QCoro::Task<ForumArticleItem> createPlatformAnnouncement(QString title, QString content,
                                                             QStringList tags) override;

    social::SocialApiException normalizeError(std::exception_ptr error) const override;

private:
    QDateTime now() const;

    std::shared_ptr<social::QuillorySocialClient> client_;
    std::shared_ptr<const Clock> clock_;
    std::unique_ptr<ForumMockState> mock_;  // only with the development switch on
};

}  // namespace quillory::community
