/*
 * Checks how store JSON becomes work items, read surfaces and author records, and how a work item
 * is written back for storage. Each test parses a literal through storeJson, hands it to a
 * fromJson reader and compares the fields, so the expected values spell out the defaults,
 * fallbacks and lenient conversions the readers must keep. Qt Test runs a slot whose name ends in
 * _data first and then calls its namesake once per row, with QFETCH picking up the columns by
 * name. The tests share no state and can run in any order.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/online_store/domain/online_store_author_profile.h"
#include "features/online_store/domain/online_store_genre.h"
#include "features/online_store/domain/online_store_read_surface.h"
#include "features/online_store/domain/online_store_reading.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "scoped_time_zone.h"

#include <QTest>

using namespace quillory;
using namespace quillory::online_store;

namespace online_store_models_test {

// A literal that does not parse ends the whole run through qFatal, so a typing slip in a test
// cannot pass for a model that fell back to its defaults.
json::Json storeJson(const char* text) {
    const std::optional<json::Json> parsed = json::parse(QByteArrayView(text));
    if (!parsed) qFatal("a test JSON text does not parse: %s", text);
    return *parsed;
}

}  // namespace online_store_models_test

using namespace online_store_models_test;

class OnlineStoreModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The id is trimmed before use, and without a work object it also serves as the store item id
    // and the work id. The kind falls back to "novel", which in turn gives the longNovel genre.
    void anItemWithoutItsWorkTakesTheDefaults() {
        const OnlineStoreWorkItem item = OnlineStoreWorkItem::fromJson(storeJson("{\"id\":\" s1 \"}"));
        QCOMPARE(item.id, QStringLiteral("s1"));
        QCOMPARE(item.storeItemId, std::optional<QString>(QStringLiteral("s1")));
        QCOMPARE(item.workId, QStringLiteral("s1"));
        QCOMPARE(item.remoteWorkKind, QStringLiteral("novel"));
        QCOMPARE(item.genre, OnlineStoreGenre::longNovel);
        QCOMPARE(item.authorId, QStringLiteral("unknown-author"));
        QCOMPARE(item.authorName, QStringLiteral("Community author"));
        QCOMPARE(item.title, QStringLiteral("Untitled work"));
        QCOMPARE(item.licenseScopes, QStringList{QStringLiteral("none")});
        QCOMPARE(item.updatedAt, store_reading::epoch());

        // With no id at all the item keeps an empty id, but the optional store item id stays unset
        // instead of holding an empty string.
        const OnlineStoreWorkItem empty = OnlineStoreWorkItem::fromJson(storeJson("{}"));
        QCOMPARE(empty.id, QString());
        QVERIFY(!empty.storeItemId);
    }

    // A name of nothing but spaces counts as missing. The community name "  " therefore gives way
    // to the community id "a9", the author without a name shows the id "u7", and the item title "
    // " yields to the title of the work.
    void namesFallBackToIds() {
        const OnlineStoreWorkItem item = OnlineStoreWorkItem::fromJson(storeJson(
            "{\"id\":\"s1\",\"communityId\":\"a9\",\"communityName\":\"  \",\"title\":\" \","
            "\"work\":{\"id\":\"w1\",\"authorId\":\"u7\",\"kind\":\"ebook\",\"title\":\"Work title\","
            "\"coverUrl\":\"https://x/w.png\"},\"coverUrl\":\"https://x/item.png\"}"));
        QCOMPARE(item.workId, QStringLiteral("w1"));
        QCOMPARE(item.authorName, QStringLiteral("u7"));
        QCOMPARE(item.communityName, QStringLiteral("a9"));
        QCOMPARE(item.title, QStringLiteral("Work title"));
        QCOMPARE(item.genre, OnlineStoreGenre::ebook);
        // Both levels carry a cover here, and the one inside the work wins over the one on the
        // item.
        QCOMPARE(item.coverUrl, std::optional<QString>(QStringLiteral("https://x/w.png")));
    }

    void licenseScopes_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QStringList>("scopes");
        const QStringList none{QStringLiteral("none")};
        // Scopes are trimmed before they are judged: " none " becomes "none", the empty text is
        // dropped, and "none" goes too once a real scope remains. Only when nothing is left does
        // the list become "none" alone.
        QTest::newRow("none, empty and read")
            << QByteArray("{\"commerce\":{\"licenseScopes\":[\" none \",\"\",\"read\"]}}")
            << QStringList{QStringLiteral("read")};
        QTest::newRow("only none") << QByteArray("{\"commerce\":{\"licenseScopes\":[\"none\"]}}") << none;
        QTest::newRow("empty") << QByteArray("{\"commerce\":{\"licenseScopes\":[]}}") << none;
        // A bare text is not taken as a list of one, so "read" outside an array grants nothing.
        QTest::newRow("not an array") << QByteArray("{\"commerce\":{\"licenseScopes\":\"read\"}}") << none;
        // Without a commerce object the scopes are read from the item itself. The number 7 is
        // passed over without spoiling its neighbours, whose order is kept.
        QTest::newRow("on the item without commerce")
            << QByteArray("{\"licenseScopes\":[\"read\",7,\"sell\"]}")
            << QStringList{QStringLiteral("read"), QStringLiteral("sell")};
    }
    void licenseScopes() {
        QFETCH(QByteArray, item);
        QFETCH(QStringList, scopes);
        QCOMPARE(OnlineStoreWorkItem::fromJson(storeJson(item.constData())).licenseScopes, scopes);
    }

    // Every value goes through both the flag reader and the count reader, whose rules differ, so a
    // row can be true for one and zero for the other.
    void flagsAndCounts_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<qint64>("count");
        // Letter case does not matter for the word, but it is no number, so the count is 0.
        QTest::newRow("TRUE as text") << QByteArray("\"TRUE\"") << true << qint64(0);
        QTest::newRow("the number 2") << QByteArray("2") << true << qint64(2);
        QTest::newRow("the text 1") << QByteArray("\"1\"") << true << qint64(1);
        QTest::newRow("yes") << QByteArray("\"yes\"") << false << qint64(0);
        QTest::newRow("the text 0") << QByteArray("\"0\"") << false << qint64(0);
        // As text, "12" counts as 12 yet is no true flag, whereas the bare number 2 above is true.
        // A change that shares one conversion between the two readers would break this row.
        QTest::newRow("the text 12") << QByteArray("\"12\"") << false << qint64(12);
        // The fraction is cut off, not rounded: 12.9 gives 12.
        QTest::newRow("12.9") << QByteArray("12.9") << true << qint64(12);
        // The whole text has to be a number; a leading "12" is not salvaged.
        QTest::newRow("12a") << QByteArray("\"12a\"") << false << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << qint64(0);
    }
    void flagsAndCounts() {
        QFETCH(QByteArray, value);
        QFETCH(bool, flag);
        QFETCH(qint64, count);
        // The value is spliced in raw, so the row decides its JSON type, and text rows must bring
        // their own quotes. The flag is read from isRecommended but lands in isDailyPick.
        const QByteArray text = "{\"isRecommended\":" + value + ",\"viewCount\":" + value + "}";
        const OnlineStoreWorkItem item = OnlineStoreWorkItem::fromJson(storeJson(text.constData()));
        QCOMPARE(item.isDailyPick, flag);
        QCOMPARE(item.viewCount, count);
    }

    // Ratings are stricter than counts: text throws in both readers, even when it looks like a
    // number, while null still reads as 0.
    void aRatingWrittenAsTextFails() {
        QVERIFY_THROWS_EXCEPTION(OnlineStoreFormatError,
                                 OnlineStoreWorkItem::fromJson(storeJson("{\"rating\":\"4.5\"}")));
        QVERIFY_THROWS_EXCEPTION(OnlineStoreFormatError,
                                 OnlineStoreReadSurfaceWork::fromJson(storeJson("{\"rating\":\"4.5\"}")));
        QCOMPARE(OnlineStoreWorkItem::fromJson(storeJson("{\"rating\":4.5}")).rating, 4.5);
        QCOMPARE(OnlineStoreWorkItem::fromJson(storeJson("{\"rating\":null}")).rating, 0.0);
    }

    // The persisted form leaves out the serial status, the rating and the reader count, so the
    // round trip is complete only apart from these three.
    void thePersistedFormRoundTrips() {
        const OnlineStoreWorkItem item = OnlineStoreWorkItem::fromJson(storeJson(
            "{\"id\":\"s1\",\"appId\":\"other\",\"title\":\"T\",\"summary\":\"S\",\"category\":\"fantasy\","
            "\"communityId\":\"a1\",\"communityName\":\"Academy\",\"viewCount\":5,\"favoriteCount\":6,"
            "\"serialStatus\":\"completed\",\"rating\":4.5,\"readerCount\":9,\"updatedAt\":\"2026-03-04T05:"
            "06:07.890Z\","
            "\"sortOrder\":3,\"status\":\"delisted\",\"isRecommended\":true,\"isPinned\":1,"
            "\"viewer\":{\"isFavorited\":true,\"isAuthorFollowed\":\"true\"},"
            "\"work\":{\"id\":\"w1\",\"revisionId\":\"r1\",\"kind\":\"mediumShort\",\"authorId\":\"u1\","
            "\"authorName\":\"Lin\",\"authorAvatar\":\"https://x/a.png\",\"coverUrl\":\"https://x/c.png\"},"
            "\"commerce\":{\"licenseType\":\"exclusive\",\"licenseScopes\":[\"read\"],\"pricingStrategy\":"
            "\"free\","
            "\"saleStatus\":\"onSale\"}}"));
        const json::Json persisted = item.toJson();
        QCOMPARE(json::textForm(persisted["updatedAt"]), QStringLiteral("2026-03-04T05:06:07.890Z"));
        // The genre comes from the kind of the work, and is stored under its own key next to
        // remoteWorkKind.
        QCOMPARE(json::textForm(persisted["genre"]), QStringLiteral("mediumShort"));
        // The expected item is the original with the three unsaved fields set to what the
        // persisted reader fills in: "completed" turns into "ongoing", and 4.5 and 9 turn into 0.
        OnlineStoreWorkItem expected = item;
        expected.serialStatus = QStringLiteral("ongoing");
        expected.rating = 0;
        expected.readerCount = 0;
        QCOMPARE(OnlineStoreWorkItem::fromPersistedJson(persisted), expected);
        // Guards the comparison above: if equality ignored those three fields, the round trip
        // would pass without showing that they are lost.
        QVERIFY(!(expected == item));

        // Joining the keys pins their order as well as their names, so a member that is added,
        // dropped or moved in toJson fails here.
        QStringList keys;
        for (const auto& member : persisted.items()) keys << QString::fromStdString(member.key());
        QCOMPARE(
            keys.join(u','),
            QStringLiteral("id,workId,revisionId,storeItemId,appId,remoteWorkKind,title,authorId,authorName,"
                           "authorAvatar,summary,genre,category,communityId,communityName,coverUrl,viewCount,"
                           "favoriteCount,sortOrder,status,updatedAt,isDailyPick,isPinned,isCollected,"
                           "isAuthorFollowed,licenseType,licenseScopes,pricingStrategy,saleStatus"));
    }

    void anUnparsableTimeIsTheLocalEpoch() {
        // The fixed zone makes the written text predictable and has to stay in scope until toJson
        // has run. Instant 0 is 08:00 on the clock there, eight hours ahead of UTC, and the text
        // has no trailing Z because the time is local, unlike the UTC time in the round trip.
        const test::ScopedTimeZone zone("Asia/Shanghai");
        const OnlineStoreWorkItem item =
            OnlineStoreWorkItem::fromJson(storeJson("{\"updatedAt\":\"yesterday\"}"));
        QCOMPARE(item.updatedAt.toMSecsSinceEpoch(), qint64(0));
        QCOMPARE(json::textForm(item.toJson()["updatedAt"]), QStringLiteral("1970-01-01T08:00:00.000"));
        // The persisted reader does not put in the "Community author" placeholder; a missing name
        // stays empty.
        QCOMPARE(OnlineStoreWorkItem::fromPersistedJson(storeJson("{}")).authorName, QString());
    }

    void copyWithReplacesOnlyWhatIsGiven() {
        const OnlineStoreWorkItem item =
            OnlineStoreWorkItem::fromJson(storeJson("{\"id\":\"s1\",\"viewCount\":3}"));
        // The arguments are, in order, author followed, collected and view count. One that is left
        // out or nullopt keeps the old value, so the 3 views survive here, while the second copy
        // below keeps the follow flag false and takes 8.
        const OnlineStoreWorkItem followed = item.copyWith(true);
        QVERIFY(followed.isAuthorFollowed);
        QCOMPARE(followed.viewCount, qint64(3));
        const OnlineStoreWorkItem counted = item.copyWith(std::nullopt, true, 8);
        QVERIFY(!counted.isAuthorFollowed);
        QVERIFY(counted.isCollected);
        QCOMPARE(counted.viewCount, qint64(8));
    }

    // Genres travel through the table as int and are cast back in the test. Both "novel" and
    // "longNovel" mean longNovel, and an unknown text, which includes "Ebook" because case
    // matters, falls back to it instead of failing.
    void genres_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("genre");
        QTest::newRow("novel") << "novel" << int(OnlineStoreGenre::longNovel);
        QTest::newRow("mediumShort") << "mediumShort" << int(OnlineStoreGenre::mediumShort);
        QTest::newRow("ebook") << "ebook" << int(OnlineStoreGenre::ebook);
        QTest::newRow("article") << "article" << int(OnlineStoreGenre::article);
        QTest::newRow("longNovel") << "longNovel" << int(OnlineStoreGenre::longNovel);
        QTest::newRow("another letter case") << "Ebook" << int(OnlineStoreGenre::longNovel);
    }
    void genres() {
        QFETCH(QString, kind);
        QFETCH(int, genre);
        QCOMPARE(int(onlineStoreGenreFromWire(kind)), genre);
        // The round trip starts from the enum, not from the text: two wire texts share longNovel,
        // so the text written back need not be the one that was read.
        QCOMPARE(onlineStoreGenreFromWire(wireValue(OnlineStoreGenre(genre))), OnlineStoreGenre(genre));
        QCOMPARE(onlineStoreGenreFromPersisted(persistedName(OnlineStoreGenre(genre))),
                 OnlineStoreGenre(genre));
        QCOMPARE(queryValue(OnlineStoreSort::daily), QStringLiteral("daily"));
    }

    // A view count of 0 on the work gives way to the 7 in its stats, while the 3 in the last check
    // wins over them. The unit list drops the bare 3, which is no object, and the remaining unit
    // gets a placeholder title.
    void theReadSurface() {
        const OnlineStoreReadSurface surface = OnlineStoreReadSurface::fromJson(storeJson(
            "{\"work\":{\"id\":\"w1\",\"viewCount\":0,\"stats\":{\"viewCount\":7},\"ownerName\":\"Lin\"},"
            "\"revision\":{\"id\":\"r1\",\"revisionNo\":\"2\",\"units\":[{\"id\":\"c1\",\"order\":1,"
            "\"content\":{\"body\":\"Text\",\"wordCount\":4,\"excerpt\":\"T\"}},3]},\"commentCount\":5}"));
        QCOMPARE(surface.work.viewCount, qint64(7));
        QCOMPARE(surface.work.ownerName, std::optional<QString>(QStringLiteral("Lin")));
        QCOMPARE(surface.work.title, QStringLiteral("Untitled work"));
        QCOMPARE(surface.revision.revisionNo, qint64(2));
        QCOMPARE(surface.revision.units.size(), std::size_t(1));
        QCOMPARE(surface.revision.units[0].title, QStringLiteral("Untitled chapter"));
        QCOMPARE(surface.revision.units[0].content.wordCount, qint64(4));
        QCOMPARE(surface.commentCount, qint64(5));
        // Stays false for a surface read from JSON; readSurfaceFromPackage is what sets it.
        QVERIFY(!surface.fromPackage);
        QCOMPARE(
            OnlineStoreReadSurfaceWork::fromJson(storeJson("{\"viewCount\":3,\"stats\":{\"viewCount\":7}}"))
                .viewCount,
            qint64(3));
    }

    void authorRecords() {
        const FollowUserItem user = FollowUserItem::fromJson(storeJson(
            "{\"userId\":\"u1\",\"nickname\":\" N \",\"workCount\":\"4\",\"followedAt\":\"soon\"}"));
        QCOMPARE(user.nickname, QStringLiteral("N"));
        QCOMPARE(user.workCount, qint64(4));
        // An unreadable follow time stays unset, whereas an item's unreadable update time becomes
        // the epoch.
        QVERIFY(!user.followedAt);
        QCOMPARE(
            FollowedAuthorItem::fromJson(storeJson("{\"authorId\":\"a1\",\"authorName\":\"x\"}")).authorId,
            QStringLiteral("a1"));
        QCOMPARE(OnlineStoreAuthorRole::fromJson(storeJson("{}")).role, QStringLiteral("member"));
        const OnlineStoreNumericAuthorMatch match =
            OnlineStoreNumericAuthorMatch::fromJson(storeJson("{\"userId\":\"u1\",\"numericId\":\"00123\"}"));
        // The numeric id is kept as text; reading it as a number would lose the leading zeros and
        // turn "00123" into 123.
        QCOMPARE(match.numericId, QStringLiteral("00123"));
        QCOMPARE(match.nickname, QString());
    }

    void theAuthorProfile() {
        const OnlineStoreAuthorProfile profile = OnlineStoreAuthorProfile::fromJson(storeJson(
            "{\"authorId\":\"a1\",\"followerCount\":12.7,\"isFollowed\":\"True\",\"communities\":[{},{},7],"
            "\"communityRoles\":[{\"role\":\"member\"}],\"works\":[{\"id\":\"s1\"},\"x\",{\"id\":\"s2\"}]}"));
        QCOMPARE(profile.authorName, QStringLiteral("Community author"));
        QCOMPARE(profile.followerCount, qint64(12));
        QVERIFY(profile.isFollowed);
        // Empty objects still count as communities and only the 7 is dropped. The works lose "x"
        // in the same way, so "s2" moves up to index 1.
        QCOMPARE(profile.communities.size(), std::size_t(2));
        QCOMPARE(profile.works.size(), std::size_t(2));
        QCOMPARE(profile.works[1].id, QStringLiteral("s2"));
        const OnlineStoreAuthorProfile changed =
            profile.copyWith(QStringLiteral("https://x/c.png"), QStringLiteral("42"));
        QCOMPARE(changed.quilloryNumericId, std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(changed.works, profile.works);
        // Passing false is a real change, while nullopt leaves a field alone; that is why the flag
        // has to be optional and not a plain bool.
        QCOMPARE(changed.copyWith(std::nullopt, std::nullopt, false).isFollowed, false);
    }

    void strongestCommunityRole_data() {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("strongest");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("member") << QStringList{"member"} << "member";
        QTest::newRow("editor over an earlier member") << QStringList{"member", "editor"} << "editor";
        // Together with the row above, this shows that rank decides and not position: an editor
        // beats a member from either side.
        QTest::newRow("member after an editor") << QStringList{"editor", "member"} << "editor";
        QTest::newRow("owner ends the walk") << QStringList{"owner", "editor"} << "owner";
        QTest::newRow("trimmed") << QStringList{" owner "} << "owner";
        // Roles are trimmed but not case-folded, so "Owner" is not "owner", and "admin" has no
        // rank at all.
        QTest::newRow("case-sensitive, others passed over") << QStringList{"Owner", "admin"} << "";
    }
    void strongestCommunityRole() {
        QFETCH(QStringList, roles);
        QFETCH(QString, strongest);
        OnlineStoreAuthorProfile profile;
        for (const QString& role : roles)
            profile.communityRoles.push_back(OnlineStoreAuthorRole{.role = role});
        // No recognised role and an empty role both appear as an empty text here, so the table
        // does not tell them apart.
        QCOMPARE(profile.strongestCommunityRole().value_or(QString()), strongest);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included below for the
// meta-object code to be built.
QUILLORY_TEST_CLASS(OnlineStoreModelsTest)
#include "online_store_models_test.moc"
