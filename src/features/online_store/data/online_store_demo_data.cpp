/*
 * Builds fixed demo answers from the community seed works and keeps no state of its own, so equal
 * arguments give equal results as long as the seed stays the same. work() is the base: works()
 * repeats it, authorProfile() filters and sums its results, and readSurface() parses a store item
 * id back into genre and index to call it again. The id format is therefore shared between work()
 * and the pattern in readSurface(). authorNumber() turns author ids into numbers, and
 * authorWithNumber() searches the seeds for the reverse.
 */
#include "features/online_store/data/online_store_demo_data.h"

#include "features/social_core/domain/community_mock_seed.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace quillory::online_store::demo {
namespace {

QString genreTag(OnlineStoreGenre genre) { return QStringLiteral("OnlineStoreGenre.") + persistedName(genre); }

const std::array<QString, 5>& chapterTexts() {
    static const std::array<QString, 5> texts = {
        QStringLiteral("# 开场\n\n雨从傍晚开始下，一直落到城门关闭。\n\n林晚把书箱背在肩上，站在渡口的石阶上，"
                       "看最后一班船慢慢靠岸。船家认得她，招手让她上来。\n\n\"又去书院？\"\n\n\"去还一本书。\"她说。"),
        QStringLiteral("# 相遇\n\n书院的灯还亮着。廊下坐着一个陌生的少年，膝上摊着一卷旧稿，"
                       "墨迹被雨气洇开了一角。\n\n他抬头看她，像是早就知道她会来。\n\n\"你也是来找那本书的？\""),
        QStringLiteral("# 转折\n\n那本书不在架上。登记簿上最后一行写着她自己的名字，日期却是明天。\n\n"
                       "林晚合上簿子，听见窗外的雨声忽然停了。"),
        QStringLiteral("# 冒险\n\n他们沿着旧城墙往北走，穿过废弃的驿站和一片芦苇地。\n\n"
                       "少年说，书会在有人读它的地方出现。林晚不信，却还是跟着走到了天亮。"),
        QStringLiteral("# 结局\n\n天亮时，书就在渡口的石阶上，被晨光晒得微暖。\n\n"
                       "她翻开第一页，上面写着：\"雨从傍晚开始下。\"\n\n她笑了，把书放回书箱，转身回城。"),
    };
    return texts;
}

}  // namespace

// Cycles through the seeds by index, so index must not be negative and the seed list must not be
// empty: the modulo and the division below both use its size.
OnlineStoreWorkItem work(OnlineStoreGenre genre, int index) {
    const QList<social::CommunityMockWorkSeed> seeds = social::communityMockSeedWorks();
    const social::CommunityMockWorkSeed& seed = seeds.at(index % seeds.size());
    // Counts full passes over the seeds. With 8 seeds, index 3 is in round 0 and keeps the seed's
    // title, while index 11 is in round 1 and gets the same title followed by " 2".
    const int round = index / int(seeds.size());
    const QString suffix = genreTag(genre) + u'-' + QString::number(index);
    OnlineStoreWorkItem item;
    item.id = QStringLiteral("mock-") + suffix;
    item.workId = QStringLiteral("mock-work-") + suffix;
    item.storeItemId = QStringLiteral("store-mock-") + suffix;
    item.revisionId = QStringLiteral("rev-mock-") + suffix;
    item.title = round >= 1 ? seed.title + u' ' + QString::number(round + 1) : seed.title;
    item.authorId = seed.authorId;
    item.authorName = seed.authorName;
    item.summary = seed.summary;
    item.communityId = seed.communityId;
    item.communityName = seed.communityName;
    item.viewCount = seed.viewCount;
    item.favoriteCount = seed.favoriteCount;
    item.readerCount = qint64(std::llround(double(seed.viewCount) * 0.7));
    // Runs from 4.2 to 4.9 and repeats after eight works: index 10 gives 10 % 8 = 2 and so 4.4.
    item.rating = 4.2 + 0.1 * (index % 8);
    item.serialStatus = index % 3 == 0 ? QStringLiteral("completed") : QStringLiteral("ongoing");
    // Each further index is three days older, so works() yields the newest first; index 4 lies 12
    // days before the base time.
    item.updatedAt = social::communityMockSeedBaseTime().addDays(-3 * qint64(index));
    item.isDailyPick = index < 3;
    item.category = QStringLiteral("novel");
    item.remoteWorkKind = QStringLiteral("novel");
    item.appId = QStringLiteral("nouvra");
    item.status = QStringLiteral("listed");
    item.genre = genre;
    return item;
}

QList<OnlineStoreWorkItem> works(OnlineStoreGenre genre, int count) {
    QList<OnlineStoreWorkItem> made;
    made.reserve(count);
    for (int i = 0; i < count; ++i) made.append(work(genre, i));
    return made;
}

QList<FollowUserItem> sampleUsers() {
    const std::array<std::pair<const char*, const char*>, 4> people = {{
        {"林晚", "写江湖与渡口的人。"},
        {"周行", "长篇连载中，周更两次。"},
        {"Ada Quill", "Short fiction and essays."},
        {"沈砚", "书院的老编辑，偶尔写诗。"},
    }};
    QList<FollowUserItem> users;
    for (int i = 0; i < int(people.size()); ++i) {
        FollowUserItem user;
        user.userId = QStringLiteral("seed-author-%1").arg(i + 1);
        user.nickname = QString::fromUtf8(people[i].first);
        user.shortId = QStringLiteral("Q%1").arg(1001 + i);
        user.bio = QString::fromUtf8(people[i].second);
        user.workCount = 3 + i;
        user.followerCount = 120 * (i + 1);
        users.append(user);
    }
    return users;
}

// Searches the first twelve long novels only. When the seed list is shorter than that, repeated
// seeds count as separate works in the totals.
OnlineStoreAuthorProfile authorProfile(const QString& authorId) {
    QList<OnlineStoreWorkItem> own;
    for (const OnlineStoreWorkItem& item : works(OnlineStoreGenre::longNovel, 12)) {
        if (item.authorId == authorId) own.append(item);
    }
    OnlineStoreWorkItem first;
    // An author without works still gets a profile, with a placeholder name and the other copied
    // fields taken from a default item.
    if (own.isEmpty()) {
        first.authorName = QStringLiteral("Mock author");
    } else {
        first = own.first();
    }
    OnlineStoreAuthorProfile profile;
    profile.authorId = authorId;
    profile.authorName = first.authorName;
    profile.authorAvatar = first.authorAvatar;
    profile.isFollowed = first.isAuthorFollowed;
    profile.quilloryNumericId = authorNumber(authorId);
    profile.workCount = own.size();
    for (const OnlineStoreWorkItem& item : own) {
        profile.totalViewCount += item.viewCount;
        profile.totalFavoriteCount += item.favoriteCount;
        profile.works.push_back(item);
    }
    profile.communities.push_back(OnlineStoreAuthorCommunity{});
    profile.followerCount = 4;
    profile.followingCount = 0;
    return profile;
}

std::optional<QString> authorNumber(const QString& authorId) {
    // Each part is a single digit from 1 to 9, so the numbers lie between 10011 and 10099 and no
    // two ids share one. The ids of sampleUsers(), such as "seed-author-1", have one part and
    // yield none.
    static const QRegularExpression seedAuthor(QStringLiteral("^seed-author-([1-9])-([1-9])$"));
    const QRegularExpressionMatch match = seedAuthor.match(authorId);
    if (!match.hasMatch()) return std::nullopt;
    return QString::number(10000 + 10 * match.captured(1).toInt() + match.captured(2).toInt());
}

std::optional<OnlineStoreNumericAuthorMatch> authorWithNumber(const QString& number) {
    for (const social::CommunityMockWorkSeed& seed : social::communityMockSeedWorks()) {
        // An author without a number compares unequal to any text, even an empty one, so such
        // seeds are passed over.
        if (authorNumber(seed.authorId) == number) return OnlineStoreNumericAuthorMatch{seed.authorId, number, seed.authorName};
    }
    return std::nullopt;
}

OnlineStoreReadSurface readSurface(const QString& storeItemId) {
    static const QRegularExpression demoId(
        QStringLiteral("^store-mock-OnlineStoreGenre\\.(longNovel|mediumShort|ebook|article)-([0-9]+)$"));
    OnlineStoreReadSurface surface;
    const QRegularExpressionMatch match = demoId.match(storeItemId);
    bool numbered = false;
    // The pattern admits any count of digits, but toInt fails beyond the range of int and leaves
    // numbered false. An id ending in 99999999999 therefore takes the placeholder branch instead
    // of reaching work() with a wrong index.
    const int index = match.hasMatch() ? match.captured(2).toInt(&numbered) : 0;
    if (numbered) {
        // "store-mock-OnlineStoreGenre.ebook-3" splits into ebook and 3, so the surface shows the
        // title, summary and author that work() gives for that pair.
        const OnlineStoreWorkItem item = work(onlineStoreGenreFromPersisted(match.captured(1)), index);
        surface.work.id = item.workId;
        surface.work.title = item.title;
        surface.work.summary = item.summary;
        surface.work.ownerId = item.authorId;
        surface.work.ownerName = item.authorName;
    } else {
        surface.work.id = QStringLiteral("mock-work-") + storeItemId;
        surface.work.ownerId = QStringLiteral("mock-author");
        surface.work.ownerName = QStringLiteral("Mock 作者");
        surface.work.summary = QStringLiteral("这是一部 Mock 生成的线上作品，供开发调试使用。");
        surface.work.title = QStringLiteral("Mock 作品");
    }
    surface.work.appId = QStringLiteral("nouvra");
    surface.work.kind = QStringLiteral("novel");
    surface.work.serialStatus = QStringLiteral("ongoing");
    surface.revision.id = QStringLiteral("rev-") + storeItemId;
    surface.revision.revisionNo = 1;
    // Ids count from 0 while order and title count from 1: i = 2 gives an id ending in "-2", order
    // 3 and 1200 words.
    for (int i = 0; i < 5; ++i) {
        surface.revision.units.push_back(OnlineStoreReadSurfaceUnit{
            .id = QStringLiteral("unit-") + storeItemId + u'-' + QString::number(i),
            .order = i + 1,
            .title = QStringLiteral("第") + QString::number(i + 1) + QStringLiteral("章 Mock 章节"),
            .content = {.body = chapterTexts()[std::size_t(i % 5)], .wordCount = 800 + 200 * i}});
    }
    // What the seed's comment source shows for the work.
    surface.commentCount = social::communityMockTopLevelComments(storeItemId);
    surface.fromPackage = false;
    return surface;
}

}  // namespace quillory::online_store::demo
