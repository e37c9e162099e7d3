/*
 * Builds the mock academies, their works and the category list from literals in the code, and
 * computes the number of comments a target shows from its id alone. seedAcademy() turns one row of
 * arguments into an academy with three works, deriving ids, counts, rating and flags from the
 * academy number and the work's place. buildSeeds() calls it five times, and communityMockSeeds()
 * keeps the result for the rest of the run. No clock or random source is used, so the same ids
 * come with the same numbers every time. The id patterns in communityMockTopLevelComments() have
 * to stay in step with the ids seedAcademy() forms.
 */
#include "features/social_core/domain/community_mock_seed.h"

#include <QRegularExpression>

#include <array>

namespace quillory::social {
namespace {

// The tables below fill this by position, so the order of the fields matters. The texts are
// decoded as UTF-8.
struct SeedWorkText {
    const char* title;
    const char* authorName;
    const char* summary;
};

// number must be unique among the academies, because every id is made from it, and it also lowers
// the views and the rating as it grows.
CommunityMockSeed seedAcademy(int number, const char* name, const char* description, const char* category,
                              bool isPublic, qint64 members, qint64 articles, const char* inviteCode, int ageDays,
                              int updatedDaysAgo, const char* joinType, bool recommend, bool hot, qint64 sortOrder,
                              const std::array<SeedWorkText, 3>& works) {
    CommunityMockSeed seed;
    seed.id = QStringLiteral("seed-comm-%1").arg(number);
    seed.name = QString::fromUtf8(name);
    seed.description = QString::fromUtf8(description);
    seed.category = QString::fromLatin1(category);
    seed.ownerId = QStringLiteral("seed-owner-%1").arg(number);
    seed.isPublic = isPublic;
    seed.memberCount = members;
    seed.articleCount = articles;
    seed.inviteCode = QString::fromLatin1(inviteCode);
    seed.verificationStatus = number == 1 || number == 3 ? QStringLiteral("verified") : QStringLiteral("unverified");
    seed.ageDays = ageDays;
    seed.updatedDaysAgo = updatedDaysAgo;
    seed.joinType = QString::fromLatin1(joinType);
    seed.isRecommend = recommend;
    seed.isHot = hot;
    seed.sortOrder = sortOrder;
    for (int w = 0; w < 3; ++w) {
        CommunityMockWorkSeed work;
        // Works are numbered from 1 in their ids: the first work of academy 2 is "seed-work-2-1".
        work.workId = QStringLiteral("seed-work-%1-%2").arg(number).arg(w + 1);
        work.storeItemId = QStringLiteral("seed-store-%1-%2").arg(number).arg(w + 1);
        work.revisionId = QStringLiteral("seed-rev-%1-%2").arg(number).arg(w + 1);
        work.title = QString::fromUtf8(works[w].title);
        work.authorId = QStringLiteral("seed-author-%1-%2").arg(number).arg(w + 1);
        work.authorName = QString::fromUtf8(works[w].authorName);
        work.summary = QString::fromUtf8(works[w].summary);
        // Copied from the academy, so its id and name have to be set before this loop.
        work.communityId = seed.id;
        work.communityName = seed.name;
        // The first work of academy 1 gets 1200 * 5 + 350 * 3 = 7050 views, the last of academy 5
        // gets 1200 + 350 = 1550. One academy's works differ by at most 700 and the next academy
        // starts 1200 lower, so sorting by views keeps the academies apart. From number 7 on the
        // result would turn negative.
        work.viewCount = 1200 * (6 - number) + 350 * (3 - w);
        // Whole-number division drops the remainder: 7050 views give 587 favorites and 1762
        // readers.
        work.favoriteCount = work.viewCount / 12;
        work.readerCount = work.viewCount / 4;
        // Runs from 9.1 for the first work of academy 1 down to 8.1 for the last of academy 5.
        work.rating = 9.2 - 0.3 * w - 0.1 * number;
        // The place decides the flags: the first work is featured, the second completed, the third
        // pinned, so no work is both featured and pinned.
        work.serialStatus = w == 1 ? QStringLiteral("completed") : QStringLiteral("ongoing");
        work.featured = w == 0;
        work.pinned = w == 2;
        // Gives 4, 11 and 18 days for academy 1 and at most 22, for the last work of academy 5.
        // That stays below the smallest ageDays, 90.
        work.publishedDaysAgo = 3 + 7 * w + number;
        seed.works.append(work);
    }
    return seed;
}

QList<CommunityMockSeed> buildSeeds() {
    QList<CommunityMockSeed> seeds;
    seeds.append(seedAcademy(1, "星海科幻书院", "硬核科幻（Sci-Fi）与太空歌剧的长篇写作圈。", "scifi", true, 860, 214, "STAR2026",
                             420, 1, "open", true, true, 100,
                             {{{"远星回声", "林远舟", "一支科考队在边缘星系听见了来自自己的求救信号。"},
                               {"深空灯塔", "苏未眠", "灯塔守望者与一艘迷航的世代飞船。"},
                               {"量子邮差", "周以沫", "在平行宇宙之间投递信件的少年。"}}}));
    seeds.append(seedAcademy(2, "青锋武侠社", "刀光剑影里写江湖儿女。", "martial", true, 320, 96, "BLADE888", 300, 4,
                             "review", false, true, 0,
                             {{{"霜刃行", "沈孤城", "一把断剑牵出二十年前的旧案。"},
                               {"江湖夜雨", "顾长安", "酒馆里的说书人与三位不速之客。"},
                               {"白马客", "叶清秋", "少年骑白马入中原，只为寻一个名字。"}}}));
    // Kept in a variable first, because the invite limit and expiry are not parameters of
    // seedAcademy(). The other four academies leave both unset.
    CommunityMockSeed literary = seedAcademy(3, "南窗文学馆", "严肃文学与现实题材的互评小组。", "literary", false, 140,
                                             58, "WINDOW35", 260, 9, "invite", true, false, 0,
                                             {{{"旧城南", "许知远", "拆迁前最后一个夏天的弄堂。"},
                                               {"父亲的渡口", "陈默", "一个摆渡人的三十年。"},
                                               {"雨季来临", "何夕", "小镇教师与她的四十个学生。"}}});
    literary.inviteUseLimit = 5;
    // Counted forward from the base time, unlike the day counts in the seeds, which go back from
    // it.
    literary.inviteExpireAt = communityMockSeedBaseTime().addDays(45);
    seeds.append(literary);
    seeds.append(seedAcademy(4, "晨光随笔坊", "每日一篇随笔，记录生活的细小光亮。", "essay", true, 95, 310, "DAWN4567",
                             150, 2, "open", false, false, 50,
                             {{{"早餐铺子", "林一", "街角早餐铺里的人间烟火。"},
                               {"慢车", "夏至", "绿皮火车上的十二个小时。"},
                               {"阳台植物志：十二盆植物与一个人的四季观察笔记", "小满·住在老城区阳台花园里的植物观察员",
                                "十二盆植物与一个人的四季。"}}}));
    seeds.append(seedAcademy(5, "暖心治愈屋", "写给疲惫的人看的温柔故事。", "healing", true, 410, 120, "HEAL5678", 90,
                             6, "open", false, false, 0,
                             {{{"猫咪邮局", "棉花糖", "一只橘猫经营着只在雨夜开门的邮局。"},
                               {"星期三的花店", "木木", "每周三，花店会收到一封匿名来信。"},
                               {"晚安，小镇", "阿柚", "小镇上每个人睡前的一件小事。"}}}));
    return seeds;
}

}  // namespace

// A fixed moment instead of the current time, so whatever is counted from it stays the same from
// run to run.
QDateTime communityMockSeedBaseTime() { return QDateTime(QDate(2026, 7, 1), QTime(12, 0)); }

// Built on the first call and then shared; the reference stays valid until the program ends.
const QList<CommunityMockSeed>& communityMockSeeds() {
    static const QList<CommunityMockSeed> seeds = buildSeeds();
    return seeds;
}

QString communityMockSelfName() { return QStringLiteral("Dev Author"); }

// Returns a new list of 15 works on each call, so a caller may sort or change it without touching
// the shared seeds.
QList<CommunityMockWorkSeed> communityMockSeedWorks() {
    QList<CommunityMockWorkSeed> works;
    for (const CommunityMockSeed& seed : communityMockSeeds()) works.append(seed.works);
    return works;
}

// The patterns are anchored at both ends and exclude one another: "mock-article-seed-2" is no
// posted article, because that pattern allows nothing but digits after "mock-article-".
int communityMockTopLevelComments(const QString& targetId) {
    static const QRegularExpression seedArticle(QStringLiteral("^mock-article-seed-([0-9]+)$"));
    static const QRegularExpression postedArticle(QStringLiteral("^mock-article-[0-9]+$"));
    static const QRegularExpression seedWork(QStringLiteral("^seed-store-([0-9]+)-([0-9]+)$"));
    // The genre part may itself contain hyphens; the number is what follows the last one.
    static const QRegularExpression storefrontWork(QStringLiteral("^store-mock-.+-([0-9]+)$"));
    if (const QRegularExpressionMatch match = seedArticle.match(targetId); match.hasMatch()) {
        static constexpr std::array<int, 3> kSeedArticles{3, 2, 4};
        // The ids count from 1 and the array from 0: "mock-article-seed-3" reads index 2 and gives
        // 4. A 0 gives index -1, as does a number too large for toInt(), and falls back to 1 like
        // any number above 3.
        const int place = match.captured(1).toInt() - 1;
        return place >= 0 && place < int(kSeedArticles.size()) ? kSeedArticles[std::size_t(place)] : 1;
    }
    if (postedArticle.match(targetId).hasMatch()) return 0;
    if (const QRegularExpressionMatch match = seedWork.match(targetId); match.hasMatch()) {
        // Stays between 1 and 3: "seed-store-2-1" gives 1 + 3 % 3 = 1, and "seed-store-5-3" gives
        // 1 + 8 % 3 = 3.
        return 1 + (match.captured(1).toInt() + match.captured(2).toInt()) % 3;
    }
    if (const QRegularExpressionMatch match = storefrontWork.match(targetId); match.hasMatch()) {
        return 1 + match.captured(1).toInt() % 3;
    }
    return 1;
}

const QList<CommunityMockCategorySeed>& communityMockCategories() {
    static const QList<CommunityMockCategorySeed> categories = [] {
        struct Row {
            const char* code;
            const char* title;
            const char* titleEn;
            bool ebook;
        };
        // The rows are returned in this order. Each category code used by a seed academy has a row
        // here; "essay", that of academy 4, carries the ebook flag. The size has to follow the
        // rows: one row too many does not compile, one too few leaves an entry with empty texts.
        static constexpr std::array<Row, 11> rows{{
            {"fantasy", "玄幻", "Fantasy", false},
            {"scifi", "科幻", "Science fiction", false},
            {"martial", "武侠", "Martial arts", false},
            {"urban", "都市", "Urban", false},
            {"romance", "言情", "Romance", false},
            {"ancient", "古言", "Historical romance", false},
            {"literary", "文学", "Literary", false},
            {"healing", "治愈", "Healing", false},
            {"general", "综合", "General", false},
            {"essay", "随笔", "Essays", true},
            {"ebook_general", "电子书综合", "E-books", true},
        }};
        QList<CommunityMockCategorySeed> list;
        for (const Row& row : rows) {
            list.append({QString::fromLatin1(row.code), QString::fromUtf8(row.title), QString::fromUtf8(row.titleEn),
                         row.ebook});
        }
        return list;
    }();
    return categories;
}

}  // namespace quillory::social
