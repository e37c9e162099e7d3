#pragma once
// The development seed of the community side: five academies with three
// works each, held in memory, that the mock branches of the community-side
// repositories answer from while SocialMockMode is on. Every time is a whole
// number of days before communityMockSeedBaseTime().

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quillory::social {

// 2026-07-01 12:00, local time.
QDateTime communityMockSeedBaseTime();

struct CommunityMockWorkSeed {
    QString workId;       // "seed-work-<academy>-<work>"
    QString storeItemId;  // "seed-store-<academy>-<work>"
    QString revisionId;   // "seed-rev-<academy>-<work>"
    QString title;
    QString authorId;
    QString authorName;
    QString summary;
    QString communityId;
    QString communityName;
    qint64 viewCount = 0;
    qint64 favoriteCount = 0;
    qint64 readerCount = 0;
    double rating = 0;  // out of 10
    QString serialStatus;  // "ongoing" or "completed"
    bool featured = false;  // one per academy
    bool pinned = false;    // one per academy
    int publishedDaysAgo = 0;
};

struct CommunityMockSeed {
    QString id;  // "seed-comm-1" to "seed-comm-5"
    QString name;
    QString description;
    QString category;
    QString ownerId;
    bool isPublic = true;
    qint64 memberCount = 0;
    qint64 articleCount = 0;
    QString inviteCode;
    QString verificationStatus;
    int ageDays = 0;
    int updatedDaysAgo = 0;
    QString joinType;
    std::optional<int> inviteUseLimit;
    std::optional<QDateTime> inviteExpireAt;
    bool isRecommend = false;
    bool isHot = false;
    qint64 sortOrder = 0;
    QList<CommunityMockWorkSeed> works;
};

const QList<CommunityMockSeed>& communityMockSeeds();

// One academy category of the seed's catalogue, as the server's term lists give it.
struct CommunityMockCategorySeed {
    QString code;
    QString title;
    QString titleEn;
    bool ebook = false;
};

// The novel categories (every seed academy's among them), then the e-book ones.
const QList<CommunityMockCategorySeed>& communityMockCategories();
// The development account's own nickname on what it posts, the one the
// development server gives it.
QString communityMockSelfName();
// The works of all five academies in seed order.
QList<CommunityMockWorkSeed> communityMockSeedWorks();

// How many top-level comments the seed's comment source gives a target, by
// its id, so that a count on a card and the thread it opens agree: the seed
// articles ("mock-article-seed-<n>") and works ("seed-store-<a>-<w>",
// "store-mock-<genre>-<n>") their own number, an article posted in this run
// ("mock-article-<n>") none, and anything else (a chapter, a paragraph) one.
int communityMockTopLevelComments(const QString& targetId);

}  // namespace quillory::social
