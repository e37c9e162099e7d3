/*
 * Runs the online store repository against a fake server and checks the requests it sends, the
 * results it builds and the failures it lets through. StoreRig wires server, session, client,
 * preferences and package cache into one repository, and perform turns an operation's name into a
 * call, so that data tables can pair names with expected outcomes. Replies come from storeAnswer
 * unless a test scripts its own. The later tests follow one read through descriptor, package
 * download and cache, with the legacy surface or the last cached package as the way out. Recorded
 * requests are part of most checks, so signIn clears them before the operation under test.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "memory_publication_package_store.h"
#include "store_publication_packages.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

#include <atomic>

using namespace quillory;
using namespace quillory::online_store;
using test::FakeSocialServer;

namespace online_store_repository_test {

// The view count of 5 differs from the 4 in StoreRig::work, so a result shows whether it came from
// the reply or from the item passed in. The nested work gets its own id, "w-" plus the store id.
json::Json storeWorkJson(const QString& id, const QString& authorId = QStringLiteral("a1"),
                         const QString& updatedAt = QStringLiteral("2026-07-01T12:00:00.000Z")) {
    return {{"id", json::toUtf8(id)},
            {"title", json::toUtf8(QStringLiteral("Work ") + id)},
            {"updatedAt", json::toUtf8(updatedAt)},
            {"viewCount", 5},
            {"work", {{"id", json::toUtf8(QStringLiteral("w-") + id)}, {"authorId", json::toUtf8(authorId)}}}};
}

// The store's answers by path, enough for every operation to read its reply.
std::optional<FakeSocialServer::Reply> storeAnswer(const FakeSocialServer::Request& request) {
    // The order of these checks matters, narrow paths before broad ones.
    // "/social/store/authors/follows" and the following and followers lists would otherwise be
    // taken for an author profile, and a package descriptor for a list of works.
    const QString& path = request.path;
    if (path.endsWith(u"/number")) return FakeSocialServer::ok({{"numericId", "777"}});
    if (path.startsWith(u"/quillory/users/by-number/")) {
        return FakeSocialServer::item({{"userId", "u7"}, {"numericId", "123"}, {"nickname", "Ann"}});
    }
    if (path == u"/social/store/authors/follows") {
        return FakeSocialServer::items(json::Json::array({json::Json{{"authorId", "a1"}}}), 1, 1, 3);
    }
    if (path.endsWith(u"/following") || path.endsWith(u"/followers")) {
        return FakeSocialServer::ok({{"items", json::Json::array({json::Json{{"userId", "u5"}, {"nickname", "Bo"}}})}});
    }
    if (path.endsWith(u"/package-descriptor")) {
        return FakeSocialServer::item(test::descriptorJson(test::storePackage(QStringLiteral("s/1"), 1).descriptor));
    }
    // Excluding "/favorites" lets an author's favourites fall through to the list of works below,
    // and the GET condition keeps the follow writes out.
    if (path.startsWith(u"/social/store/authors/") && !path.endsWith(u"/favorites") && request.method == u"GET") {
        return FakeSocialServer::item({{"authorId", "a1"}, {"authorName", "Ann"}});
    }
    // Whatever GET is left receives a list with one work, which is why the list operations in the
    // table give the count "1".
    if (request.method == u"GET") {
        return FakeSocialServer::items(json::Json::array({storeWorkJson(QStringLiteral("s1"))}), 1, 1, 12);
    }
    if (path.endsWith(u"/follow")) return FakeSocialServer::ok();
    // The remaining writes, such as favourite, view and the steward's update, are answered with
    // item s1. Their callers sent s/1 or s-id, so a result of "s1" proves that the reply was used.
    return FakeSocialServer::item(storeWorkJson(QStringLiteral("s1")));
}

// History store and package cache share one preference store, as the repository's parts would on a
// device. With mock set, the repository answers from its built-in demo data, and the server only
// serves to show that nothing was sent.
struct StoreRig {
    explicit StoreRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          preferences(std::make_shared<platform::MemoryPreferenceStore>()),
          files(std::make_shared<test::MemoryPublicationPackageStore>()),
          packages(std::make_shared<OnlineStorePublicationPackageCache>(files, preferences)),
          repository(std::make_shared<QuilloryOnlineStoreRepository>(
              client, session.socialSession, SharedPreferencesCommunityReadHistoryStore::create(preferences), packages,
              social::SocialMockMode{mock})) {
        // Captures the shared flag and not the rig. The flag is read at each request, so a test
        // can switch to bare replies after construction.
        const auto answer = [bare = bareReplies](const FakeSocialServer::Request& request) {
            // Both keys are present but hold a number, so code that wants a list or an object
            // finds neither.
            if (*bare) return std::optional<FakeSocialServer::Reply>(FakeSocialServer::ok({{"items", 1}, {"item", 1}}));
            return storeAnswer(request);
        };
        // Two mounts, because numeric ids are looked up under the users path while everything else
        // here lives under the store path.
        server.mount(QStringLiteral("/social/store"), answer);
        server.mount(QStringLiteral("/quillory/users"), answer);
    }

    // Clears the recorded requests after signing in, so that a test counts only what its own
    // operation sends.
    void signIn(const QString& userId = QStringLiteral("u1")) {
        server.signIn(*session.controller, userId);
        server.clearRequests();
    }

    // The values are picked to show where a result came from. The store id has a slash, so paths
    // reveal whether it was encoded, and the item id "s-id" differs from it, so a fallback is
    // visible. isAuthorFollowed is true here but absent from the server's works, so it survives a
    // write only if the repository carries it over.
    OnlineStoreWorkItem work(std::optional<QString> storeItemId = QStringLiteral("s/1"),
                             QString authorId = QStringLiteral("a1")) const {
        OnlineStoreWorkItem item;
        item.id = QStringLiteral("s-id");
        item.storeItemId = std::move(storeItemId);
        item.authorId = std::move(authorId);
        item.authorName = QStringLiteral("Ann");
        item.viewCount = 4;
        item.isAuthorFollowed = true;
        return item;
    }

    // The descriptor, package and legacy endpoints of one store item: the
    // descriptor of the package (without read metadata for "no meta"), or
    // a 404 with the given code.
    void scriptReading(const test::StorePackage& package, const QString& descriptorReply = QString()) {
        // An empty descriptorReply gives the full descriptor, "no meta" the same without readMeta,
        // and any other text becomes the error code of a 404. The ":id" in the paths below matches
        // whichever item is asked for, so a descriptor can also be served for the wrong item.
        json::Json descriptor = test::descriptorJson(package.descriptor);
        if (descriptorReply == u"no meta") descriptor.erase("readMeta");
        const FakeSocialServer::Reply reply =
            descriptorReply.isEmpty() || descriptorReply == u"no meta"
                ? FakeSocialServer::item(descriptor)
                : FakeSocialServer::error(404, descriptorReply, QStringLiteral("no package"));
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package-descriptor"),
                       [reply](const FakeSocialServer::Request&, int) { return reply; });
        // The handler runs after this method has returned, so it captures its own QByteArray and
        // not the package reference.
        const QByteArray bytes = package.bytes;
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package"),
                       [bytes](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::raw(200, bytes, "application/gzip");
                       });
        // The title "Legacy" and the empty unit list exist only in this reply, so a test can tell
        // which of the two sources a surface was built from.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/:id/read-surface"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::ok({{"work", {{"title", "Legacy"}}},
                                                        {"revision", {{"id", "r-old"}, {"units", json::Json::array()}}}});
                       });
    }

    // Runs the operation by name; its result as text.
    QString perform(const QString& operation) {
        // Several calls pass ids with blanks around them on purpose: the table expects them
        // trimmed in the request path or query.
        OnlineStoreRepository& r = *repository;
        const auto count = [](const auto& list) { return QString::number(list.size()); };
        if (operation == u"latest") return count(test::run(r.listLatestWorks(OnlineStoreGenre::longNovel)));
        if (operation == u"hot") return count(test::run(r.listHotWorks(OnlineStoreGenre::mediumShort)));
        if (operation == u"daily") return count(test::run(r.listDailyPicks(OnlineStoreGenre::ebook)));
        if (operation == u"recommended 2") {
            return QString::number(test::run(r.listRecommendedWorks(OnlineStoreGenre::article, 2)).page);
        }
        if (operation == u"community featured") {
            return count(test::run(r.listCommunityWorks(QStringLiteral(" c1 "), 8, true)).items);
        }
        if (operation == u"community delisted") {
            return count(test::run(r.listCommunityWorks(QStringLiteral("c1"), 50, false, QStringLiteral("delisted"))).items);
        }
        if (operation == u"community blank") return count(test::run(r.listCommunityWorks(QStringLiteral(" "), 8)).items);
        if (operation == u"search") return count(test::run(r.searchWorks(QStringLiteral("山 海"))));
        if (operation == u"favorites") return count(test::run(r.listFavoriteWorks(2, 5)).items);
        // value(0) gives a default item when the list is empty, so the signed-out case yields an
        // empty text instead of an out-of-range access.
        if (operation == u"followed authors") return test::run(r.listFollowedAuthors(3)).items.value(0).authorId;
        if (operation == u"author favorites") return count(test::run(r.listAuthorFavorites(QStringLiteral(" a/1 "))));
        if (operation == u"following") return test::run(r.listAuthorFollowing(QStringLiteral("a1"))).value(0).nickname;
        if (operation == u"followers") return test::run(r.listAuthorFollowers(QStringLiteral("a1"))).value(0).userId;
        // The text depends on isAuthorFollowed, which the reply does not carry, so "followed"
        // means that the flag of the passed item was kept.
        if (operation == u"favorite") return test::run(r.setFavorite(work(), true)).isAuthorFollowed ? "followed" : "-";
        if (operation == u"unfavorite") return test::run(r.setFavorite(work(), false)).storeItemId.value_or("-");
        if (operation == u"favorite without store id") {
            return test::run(r.setFavorite(work(std::nullopt), true)).isCollected ? "collected" : "-";
        }
        if (operation == u"follow author") {
            return test::run(r.setAuthorProfileFollow(QStringLiteral(" a 1 "), true, QStringLiteral("Ann"))) ? "on" : "off";
        }
        if (operation == u"unfollow author") {
            return test::run(r.setAuthorProfileFollow(QStringLiteral("a1"), false)) ? "on" : "off";
        }
        // The work starts with isAuthorFollowed true and the author id is blank. "off" therefore
        // shows that the flag is changed locally, although no request can be made for such an
        // author.
        if (operation == u"follow blank author") {
            return test::run(r.setAuthorFollow(work(QStringLiteral("s1"), QStringLiteral("  ")), false)).isAuthorFollowed
                       ? "on" : "off";
        }
        if (operation == u"profile") {
            const OnlineStoreAuthorProfile profile = test::run(r.getAuthorProfile(QStringLiteral(" a1 ")));
            return profile.authorName + u'/' + profile.quilloryNumericId.value_or("-");
        }
        // mid(8) removes "numeric " and nothing more, so "numeric  00123 " passes on " 00123 "
        // with its blanks and leaves the trimming to the repository.
        if (operation.startsWith(u"numeric ")) {
            const auto match = test::run(r.findAuthorByNumericId(operation.mid(8)));
            return match ? match->userId : QStringLiteral("none");
        }
        if (operation == u"view") return QString::number(test::run(r.recordView(work())).viewCount);
        // A store id of blanks counts as missing, and the view count stays at the item's own 4.
        if (operation == u"view without store id") {
            return QString::number(test::run(r.recordView(work(QStringLiteral(" ")))).viewCount);
        }
        if (operation == u"steward pin") {
            return test::run(r.updateCommunityWorkOperation(work(), QStringLiteral("top"), true)).id;
        }
        // The two booleans are easy to swap: the third argument is sent as isPinned and the fourth
        // as isRecommended. Without a store id the path falls back to the item's id, "s-id".
        if (operation == u"steward all") {
            return test::run(r.updateCommunityWorkOperation(work(std::nullopt), QStringLiteral("r"), false, true,
                                                            QStringLiteral("delisted")))
                .id;
        }
        if (operation == u"descriptor") return test::run(r.getPublicationDescriptor(QStringLiteral(" s/1 "))).revisionId;
        // Stops the whole run, so a misspelt name in a table cannot pass as an empty result.
        qFatal("unknown operation");
    }

    // Every answer then lacks its "item" and "items".
    std::shared_ptr<std::atomic<bool>> bareReplies = std::make_shared<std::atomic<bool>>(false);
    // Declared ahead of the session and the client, because members are built in this order and
    // the session's constructor takes the server. The order in the constructor's list does not
    // decide it.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences;
    std::shared_ptr<test::MemoryPublicationPackageStore> files;
    std::shared_ptr<OnlineStorePublicationPackageCache> packages;
    std::shared_ptr<QuilloryOnlineStoreRepository> repository;
};

// Query values appear decoded and in the order they were sent, while the path keeps its percent
// encoding. The expected texts therefore show "山 海" next to "s%2F1".
QString requestText(const FakeSocialServer::Request& request) {
    QStringList pairs;
    for (const auto& [key, value] : request.query) pairs.append(key + u'=' + value);
    return request.method + u' ' + request.path + (pairs.isEmpty() ? QString() : u'?' + pairs.join(u'&'));
}

// The read's failure code once it ended; "none" for a surface.
QCoro::Task<void> readInto(std::shared_ptr<QuilloryOnlineStoreRepository> repository, QString storeItemId,
                           std::shared_ptr<std::optional<QString>> ended) {
    // The parameters of this coroutine are taken by value, since it may stay suspended long after
    // the calling statement. ended stays empty until the read is over, which is what the caller
    // polls for.
    try {
        QCoro::Task<OnlineStoreReadSurface> reading = repository->getReadSurface(storeItemId);
        co_await reading;
        *ended = QStringLiteral("none");
    } catch (const AppError& error) {
        *ended = error.code();
    }
}

// Returns the message and not the code. An exception that is not an AppError passes through and
// fails the test by itself.
QString failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("no failure");
}

}  // namespace online_store_repository_test

using namespace online_store_repository_test;

// Qt Test runs a slot once for each row that the slot of the same name with "_data" adds. The rigs
// are local to the slots, so rows share no server, session or cache.
class OnlineStoreRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsTheTabledRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("requests");  // "method path?decoded query", " ; " between, empty for none
        QTest::addColumn<QString>("body");      // of the first request
        QTest::addColumn<QString>("result");
        // Start of the request shared by the rows that list or search works. In the body column,
        // "null" stands for a request sent without a body, as with GET and DELETE here, and "{}"
        // for an empty object.
        const QString list = QStringLiteral("GET /social/store?appId=nouvra&");
        QTest::newRow("latest") << "latest" << list + "workKind=novel&status=listed&sort=latest&take=10&skip=0"
                                << "null" << "1";
        QTest::newRow("hot") << "hot" << list + "workKind=mediumShort&status=listed&sort=hot&take=10&skip=0" << "null"
                             << "1";
        QTest::newRow("daily") << "daily"
                               << list + "workKind=ebook&status=listed&sort=daily&recommended=true&take=5&skip=0"
                               << "null" << "1";
        // Pages count from 1 and hold 12 works here, so page 2 skips (2 - 1) * 12 = 12.
        QTest::newRow("recommended page 2")
            << "recommended 2" << list + "workKind=article&status=listed&sort=recommended&take=12&skip=12" << "null"
            << "1";
        // Asking for featured works both adds the recommended filter and changes the sort to
        // recommended. The next row, not featured, has no such filter and sorts by latest.
        QTest::newRow("academy featured")
            << "community featured"
            << list + "communityId=c1&status=listed&recommended=true&sort=recommended&take=8&skip=0" << "null" << "1";
        QTest::newRow("academy delisted") << "community delisted"
                                          << list + "communityId=c1&status=delisted&sort=latest&take=50&skip=0"
                                          << "null" << "1";
        // A blank community id gives an empty page without a request. Sent as it is, it would list
        // works without a usable community filter.
        QTest::newRow("academy blank") << "community blank" << "" << "" << "0";
        QTest::newRow("search") << "search" << list + "status=listed&search=山 海&take=20&skip=0" << "null" << "1";
        // Here the caller chooses the page size: page 2 with 5 per page skips 5.
        QTest::newRow("favourites page 2")
            << "favorites" << "GET /social/store/favorites?appId=nouvra&take=5&skip=5" << "null" << "1";
        QTest::newRow("followed authors")
            << "followed authors" << "GET /social/store/authors/follows?appId=nouvra&take=3&skip=0" << "null" << "a1";
        // The id " a/1 " is trimmed first and then encoded. An unencoded slash would add a path
        // segment and reach another endpoint.
        QTest::newRow("author favourites, id encoded")
            << "author favorites" << "GET /social/store/authors/a%2F1/favorites?appId=nouvra" << "null" << "1";
        QTest::newRow("following") << "following" << "GET /social/store/authors/a1/following?appId=nouvra" << "null"
                                   << "Bo";
        QTest::newRow("followers") << "followers" << "GET /social/store/authors/a1/followers?appId=nouvra" << "null"
                                   << "u5";
        QTest::newRow("favourite, store id encoded")
            << "favorite" << "PUT /social/store/s%2F1/favorite" << "{}" << "followed";
        QTest::newRow("unfavourite") << "unfavorite" << "DELETE /social/store/s%2F1/favorite" << "null" << "s1";
        // An item without a store id cannot be named to the server, so only the local flag changes
        // and the result is still "collected".
        QTest::newRow("favourite without store id") << "favorite without store id" << "" << "" << "collected";
        // The blank inside the id stays and becomes %20, only the outer ones are trimmed. An
        // avatar that was not given is sent as null, not left out.
        QTest::newRow("follow author")
            << "follow author" << "PUT /social/store/authors/a%201/follow"
            << R"({"appId":"nouvra","authorName":"Ann","authorAvatar":null})" << "on";
        // The DELETE has no body, so appId moves to the query, whereas the PUT above has it in the
        // body.
        QTest::newRow("unfollow author") << "unfollow author" << "DELETE /social/store/authors/a1/follow?appId=nouvra"
                                         << "null" << "off";
        QTest::newRow("follow, blank author") << "follow blank author" << "" << "" << "off";
        // One call makes two requests in this order, and "Ann/777" joins a part from each reply.
        // The body column looks at the first request only.
        QTest::newRow("author profile and numeric id")
            << "profile" << "GET /social/store/authors/a1?appId=nouvra&take=12&skip=0 ; GET /quillory/users/a1/number"
            << "null" << "Ann/777";
        // The number is handled as text: turning it into an integer would drop the zeros and ask
        // for 123.
        QTest::newRow("numeric id, trimmed, zeros kept")
            << "numeric  00123 " << "GET /quillory/users/by-number/00123" << "null" << "u7";
        // Input that cannot be a numeric id, like this one with 33 digits, is answered with no
        // match before any request is sent.
        QTest::newRow("numeric id, 33 digits") << "numeric 123456789012345678901234567890123" << "" << "" << "none";
        QTest::newRow("numeric id, letters") << "numeric 12a" << "" << "" << "none";
        // These characters are decimal digits to Unicode, and QChar::isDigit accepts them, so the
        // check has to be limited to ASCII 0 to 9.
        QTest::newRow("numeric id, full-width digits") << "numeric １２３" << "" << "" << "none";
        QTest::newRow("view") << "view" << "POST /social/store/s%2F1/view" << "{}" << "5";
        QTest::newRow("view without store id") << "view without store id" << "" << "" << "4";
        // Changes that were not given are left out of the body. Sending them as null or false
        // could alter settings the steward did not touch.
        QTest::newRow("steward, pin alone")
            << "steward pin" << "PUT /social/store/s%2F1" << R"({"isPinned":true,"reason":"top"})" << "s1";
        QTest::newRow("steward, every change, the item id")
            << "steward all" << "PUT /social/store/s-id"
            << R"({"isRecommended":true,"isPinned":false,"status":"delisted","reason":"r"})" << "s1";
        QTest::newRow("descriptor, id trimmed and encoded")
            << "descriptor" << "GET /social/store/s%2F1/package-descriptor" << "null" << "r-1";
    }
    void sendsTheTabledRequests() {
        QFETCH(QString, operation);
        QFETCH(QString, requests);
        QFETCH(QString, body);
        QFETCH(QString, result);
        StoreRig rig;
        // Signed in for all rows, because favourites, follows and steward changes are refused
        // without an account, as the signed-out table shows.
        rig.signIn();
        QCOMPARE(rig.perform(operation), result);
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        QStringList texts;
        for (const FakeSocialServer::Request& request : sent) texts.append(requestText(request));
        QCOMPARE(texts.join(QStringLiteral(" ; ")), requests);
        // Rows that send nothing have no first request to look at, so their body column stays
        // empty and unchecked.
        if (!sent.isEmpty()) QCOMPARE(json::dumpCompactText(sent[0].body), body);
    }

    // Reading operations give an empty result when signed out, while writes throw, with a message
    // that names the refused action.
    void signedOutListsAreEmptyAndWritesNameTheirAction_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("favourites") << "favorites" << "0";
        QTest::newRow("followed authors") << "followed authors" << "";
        QTest::newRow("followed works") << "followed works" << "0";
        QTest::newRow("numeric id") << "numeric 123" << "none";
        QTest::newRow("favourite") << "favorite" << "收藏作品需要先登录。";
        QTest::newRow("unfavourite") << "unfavorite" << "取消收藏需要先登录。";
        // The sign-in check comes before the one for a missing store id. Signed in, the same call
        // succeeds locally with "collected".
        QTest::newRow("favourite without store id") << "favorite without store id" << "收藏作品需要先登录。";
        QTest::newRow("unfollow author") << "unfollow author" << "取消关注作者需要先登录。";
        QTest::newRow("steward") << "steward pin" << "管理书院作品需要先登录。";
    }
    void signedOutListsAreEmptyAndWritesNameTheirAction() {
        QFETCH(QString, operation);
        QFETCH(QString, outcome);
        StoreRig rig;
        QString got;
        try {
            // "followed works" is handled here because perform does not know the name and would
            // stop the run.
            got = operation == u"followed works"
                      ? QString::number(test::run(rig.repository->listFollowedAuthorWorks(1)).items.size())
                      : rig.perform(operation);
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("auth_required")));
            got = error.message();
        }
        QCOMPARE(got, outcome);
        // Holds for the failing and the empty outcomes alike: without an account, none of these
        // operations may reach the server.
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Each message names the missing part, so a reply of the wrong shape can be traced to its
    // operation. None of them may be taken for an empty result.
    void failsOnMissingReplyParts_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("fixed list") << "latest" << "Missing store items.";
        QTest::newRow("favourite") << "favorite" << "Missing store favorite response item.";
        QTest::newRow("steward") << "steward pin" << "Missing store item.";
        QTest::newRow("profile") << "profile" << "Missing author profile item.";
        QTest::newRow("descriptor") << "descriptor" << "Missing publication package descriptor.";
    }
    void failsOnMissingReplyParts() {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        StoreRig rig;
        rig.signIn();
        *rig.bareReplies = true;
        QCOMPARE(failureOf([&] { rig.perform(operation); }), message);
    }

    // Unlike the operations in the table above, recording a view accepts a reply without an item.
    void aViewWithoutItemCountsOneMore() {
        StoreRig rig;
        *rig.bareReplies = true;
        const OnlineStoreWorkItem viewed = test::run(rig.repository->recordView(rig.work()));
        // 4 + 1 = 5 is computed locally. The server's usual work also has 5 views, so it takes the
        // store id below, "s/1" and not "s1", to show that the passed item was used.
        QCOMPARE(viewed.viewCount, 5);
        QCOMPARE(viewed.storeItemId, std::optional<QString>(QStringLiteral("s/1")));
    }

    // Both codes are read as a server that does not offer the feed, which is the only case where
    // the list is put together on the client.
    void mergesTheFollowedAuthorsLocallyWithoutAFeed_data() {
        QTest::addColumn<int>("feedStatus");
        QTest::newRow("404") << 404;
        QTest::newRow("501") << 501;
    }
    void mergesTheFollowedAuthorsLocallyWithoutAFeed() {
        QFETCH(int, feedStatus);
        StoreRig rig;
        rig.signIn();
        // The second author id is blank and must be skipped, which is why two requests per author
        // are expected further down and not three.
        rig.server.mount(QStringLiteral("/social/store/authors/follows"), [](const FakeSocialServer::Request&) {
            return FakeSocialServer::ok(
                {{"items", json::Json::array({json::Json{{"authorId", "a1"}}, json::Json{{"authorId", " "}},
                                              json::Json{{"authorId", "a2"}}})}});
        });
        rig.server.mount(QStringLiteral("/social/store/feed/follows"), [feedStatus](const FakeSocialServer::Request&) {
            return FakeSocialServer::error(feedStatus, QStringLiteral("no_feed"), QStringLiteral("no feed"));
        });
        // Author a1 has works 0-19, a2 works 10-29 (10-19 shared); work n is n days old.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/store"),
                           [](const FakeSocialServer::Request& request, int) {
                               // a1 gets the works 0 to 19 and a2 the works 10 to 29, so ten works
                               // arrive twice and have to be merged into one each.
                               const int first = request.queryValue(QStringLiteral("authorId")) == u"a1" ? 0 : 10;
                               json::Json items = json::Json::array();
                               for (int n = first; n < first + 20; ++n) {
                                   // Counting days back from one fixed date makes a lower number
                                   // newer, so the expected order is simply w00 to w29.
                                   const QDateTime time = QDateTime(QDate(2026, 7, 31), QTime(12, 0), Qt::UTC).addDays(-n);
                                   // The works name "x" as their author, who is not followed, and
                                   // are still expected to be marked as followed. The mark thus
                                   // comes from the list they arrived in, not from comparing
                                   // author ids.
                                   items.push_back(storeWorkJson(QStringLiteral("w%1").arg(n, 2, 10, QChar(u'0')),
                                                                 QStringLiteral("x"),
                                                                 time.toString(Qt::ISODateWithMs)));
                               }
                               return FakeSocialServer::ok({{"items", items}});
                           });
        const OnlineStoreWorkPage page = test::run(rig.repository->listFollowedAuthorWorks(2));
        QStringList ids;
        for (const OnlineStoreWorkItem& item : page.items) {
            ids.append(item.id);
            QVERIFY(item.isAuthorFollowed);
        }
        // 40 works less 10 duplicates leave 30. Sorted newest first with 12 to a page, page 2
        // holds positions 12 to 23.
        QCOMPARE(ids.join(u','), QStringLiteral("w12,w13,w14,w15,w16,w17,w18,w19,w20,w21,w22,w23"));
        QCOMPARE(page.total, 30);
        QCOMPARE(page.page, 2);
        const QList<FakeSocialServer::Request> perAuthor = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store"));
        QCOMPARE(perAuthor.size(), 2);
        for (const FakeSocialServer::Request& request : perAuthor) {
            // Page 2 may need the 24 newest works of a single author, 2 * 12, so that many are
            // asked of every author. Fetching only 12 could leave gaps once the lists are merged.
            QCOMPARE(request.queryValue(QStringLiteral("take")), std::optional<QString>(QStringLiteral("24")));
            QCOMPARE(request.queryValue(QStringLiteral("skip")), std::nullopt);
        }
    }

    // A 500 says that the feed exists but failed. Merging locally would hide the failure, so the
    // error has to reach the caller.
    void aFailingFeedIsNotMergedLocally() {
        StoreRig rig;
        rig.signIn();
        rig.server.mount(QStringLiteral("/social/store/feed/follows"), [](const FakeSocialServer::Request&) {
            return FakeSocialServer::error(500, QStringLiteral("boom"), QStringLiteral("server down"));
        });
        try {
            test::run(rig.repository->listFollowedAuthorWorks(1));
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.statusCode(), std::optional<int>(500));
        }
        // The per-author lists would be requested from exactly this path, so zero requests means
        // that no merge was begun.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store")).size(), 0);
    }

    void pagesTheLocalHistory() {
        StoreRig rig;
        // Records s0 to s13 without signing in, since the history is kept on the device.
        for (int i = 0; i < 14; ++i) test::run(rig.repository->recordHistory(rig.work(QStringLiteral("s%1").arg(i))));
        const OnlineStoreWorkPage second = test::run(rig.repository->listReadHistory(2));
        QCOMPARE(second.total, 14);
        // 14 entries with 12 to a page leave 2 for the second page. The newest comes first, so
        // these are s1 and then s0.
        QCOMPARE(second.items.size(), 2);
        QCOMPARE(second.items[0].storeItemId, std::optional<QString>(QStringLiteral("s1")));
        test::run(rig.repository->clearHistory());
        QCOMPARE(test::run(rig.repository->listReadHistory(1)).total, 0);
        QVERIFY(rig.server.requests().isEmpty());
    }

    void theDemoAnswersSendNothing() {
        StoreRig rig(true);
        // With the client closed, a call that did go to the network would fail here and not merely
        // show up in the request list.
        rig.client->close();
        const QList<OnlineStoreWorkItem> latest = test::run(rig.repository->listLatestWorks(OnlineStoreGenre::ebook));
        QCOMPARE(latest.size(), 10);
        // The id holds the genre and the position in the list. Reading a surface later in this
        // test relies on that form to find the work again.
        QCOMPARE(latest[0].storeItemId, std::optional<QString>(QStringLiteral("store-mock-OnlineStoreGenre.ebook-0")));
        const OnlineStoreWorkPage recommended =
            test::run(rig.repository->listRecommendedWorks(OnlineStoreGenre::longNovel, 3));
        // 36 works make three pages of 12, so page 3 is the last one and still full.
        QCOMPARE(recommended.total, 36);
        QCOMPARE(recommended.items.size(), 12);
        const OnlineStoreWorkPage delisted =
            test::run(rig.repository->listCommunityWorks(QStringLiteral("c9"), 7, false, QStringLiteral("delisted")));
        QCOMPARE(delisted.items.size(), 3);  // indices 0, 7 and 14 of 21
        QCOMPARE(delisted.items[0].communityId, QStringLiteral("c9"));
        QCOMPARE(test::run(rig.repository->listAuthorFollowers(QStringLiteral("a1"))).size(), 4);
        // Index 1 is the second of the latest works, so the seed must give the same title whether
        // a work is listed or opened by its id.
        const OnlineStoreReadSurface surface =
            test::run(rig.repository->getReadSurface(QStringLiteral("store-mock-OnlineStoreGenre.longNovel-1")));
        QCOMPARE(surface.work.title, latest[1].title);
        QCOMPARE(surface.revision.units.size(), std::size_t(5));
        QVERIFY(!surface.fromPackage);
        // Demo works have no package, so asking for a descriptor is an error, and reading one goes
        // through the legacy surface.
        QCOMPARE(failureOf([&] { test::run(rig.repository->getPublicationDescriptor(QStringLiteral("x"))); }),
                 QStringLiteral("Mock reading uses the legacy surface."));
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Signed in, the seed follows, favourites and finds authors by number as a server would.
    void theSeedFollowsFavouritesAndFindsAuthorsByNumber() {
        StoreRig rig(true);
        rig.signIn();
        rig.client->close();
        rig.server.clearRequests();
        // The second work is taken, so a seed that always answered with its first entry would be
        // noticed.
        const OnlineStoreWorkItem work = test::run(rig.repository->listLatestWorks(OnlineStoreGenre::longNovel)).at(1);
        QVERIFY(test::run(rig.repository->listFavoriteWorks()).items.isEmpty());
        const OnlineStoreWorkItem kept = test::run(rig.repository->setFavorite(work, true));
        // The count is compared with the value before the call, so the check does not depend on
        // the seed's numbers.
        QCOMPARE(kept.favoriteCount, work.favoriteCount + 1);
        const OnlineStoreWorkPage favourites = test::run(rig.repository->listFavoriteWorks());
        QCOMPARE(favourites.items.size(), 1);
        QCOMPARE(favourites.items[0].storeItemId, work.storeItemId);
        // Passes the work as it was before being favourited: removal has to go by its id and not
        // by the flag on the object.
        test::run(rig.repository->setFavorite(work, false));
        QVERIFY(test::run(rig.repository->listFavoriteWorks()).items.isEmpty());

        QVERIFY(test::run(rig.repository->setAuthorProfileFollow(work.authorId, true, work.authorName, std::nullopt)));
        QCOMPARE(test::run(rig.repository->listFollowedAuthors(10)).items.size(), 1);
        // The follow made through one call must be visible in the profile, the author list and the
        // works feed, which therefore have to share one state.
        QVERIFY(test::run(rig.repository->getAuthorProfile(work.authorId)).isFollowed);
        const OnlineStoreWorkPage following = test::run(rig.repository->listFollowedAuthorWorks(1));
        QVERIFY(!following.items.isEmpty());
        for (const OnlineStoreWorkItem& item : following.items) QCOMPARE(item.authorId, work.authorId);

        // The number is read from the profile and then looked up, so the two directions must agree
        // without the test knowing any seeded value.
        const std::optional<QString> number = test::run(rig.repository->getAuthorProfile(work.authorId)).quilloryNumericId;
        QVERIFY(number.has_value());
        const std::optional<OnlineStoreNumericAuthorMatch> found = test::run(rig.repository->findAuthorByNumericId(*number));
        QVERIFY(found.has_value());
        QCOMPARE(found->userId, work.authorId);
        // An unknown number is an ordinary outcome, an empty result and not an error.
        QCOMPARE(test::run(rig.repository->findAuthorByNumericId(QStringLiteral("99999"))), std::nullopt);
        QCOMPARE(test::run(rig.repository->recordView(work)).viewCount, work.viewCount + 1);
        QVERIFY(rig.server.requests().isEmpty());
    }

    // ---- reading a published revision ----

    void readsTheLegacySurfaceWhenTheStoreHasNoPackage_data() {
        QTest::addColumn<QString>("descriptorReply");  // "no meta" or an error code with status 404
        QTest::newRow("descriptor without read metadata") << "no meta";
        // The code matters, not just the status: a 404 with store_item_not_found must fail
        // instead, as a later test requires.
        QTest::newRow("404 publication_package_not_found") << "publication_package_not_found";
    }
    void readsTheLegacySurfaceWhenTheStoreHasNoPackage() {
        QFETCH(QString, descriptorReply);
        StoreRig rig;
        const test::StorePackage package = test::storePackage(QStringLiteral("s1"), 2);
        rig.scriptReading(package, descriptorReply);
        // No one is signed in here, so reading a published work must not require an account.
        const OnlineStoreReadSurface surface = test::run(rig.repository->getReadSurface(QStringLiteral("s1")));
        QVERIFY(!surface.fromPackage);
        QCOMPARE(surface.work.title, QStringLiteral("Legacy"));
        // The package endpoint is scripted and would answer, so zero requests shows that the
        // choice was made from the descriptor's reply alone.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store/s1/package")).size(), 0);
        QVERIFY(rig.files->files.isEmpty());
    }

    void neverHidesAnUnknownItemOrMissingRights_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("404 store_item_not_found") << 404 << "store_item_not_found";
        QTest::newRow("401") << 401 << "unauthorized";
        QTest::newRow("403") << 403 << "forbidden";
    }
    void neverHidesAnUnknownItemOrMissingRights() {
        QFETCH(int, status);
        QFETCH(QString, code);
        StoreRig rig;
        const test::StorePackage package = test::storePackage(QStringLiteral("s1"), 2);
        rig.scriptReading(package);
        // This first read fills the cache. Without it the test could not tell whether the next
        // failure was passed on by decision or only because there was nothing to fall back to.
        test::run(rig.repository->getReadSurface(QStringLiteral("s1")));
        // Queues a single error for the next descriptor request, ahead of the scripted answer that
        // served the first read.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package-descriptor"),
                           FakeSocialServer::error(status, code, QStringLiteral("no")));
        try {
            test::run(rig.repository->getReadSurface(QStringLiteral("s1")));
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(code));
        }
        // The legacy surface is scripted as well and must not be tried, or a refused reader would
        // get the text by another route.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store/s1/read-surface")).size(), 0);
    }

    void downloadsOncePerPackageAndAccount() {
        StoreRig rig;
        rig.signIn();
        const test::StorePackage package = test::storePackage(QStringLiteral("s1"), 3);
        rig.scriptReading(package);
        const OnlineStoreReadSurface first = test::run(rig.repository->getReadSurface(QStringLiteral("s1")));
        QVERIFY(first.fromPackage);
        QCOMPARE(first.revision.units.size(), std::size_t(3));
        QCOMPARE(first.revision.units[0].id, QStringLiteral("c1"));
        QCOMPARE(first.work.ownerName, std::optional<QString>(QStringLiteral("Ada Quill")));
        QCOMPARE(first.revision.revisionNo, 2);
        // The second read must yield an equal surface from the cached file, so the package
        // endpoint is still at one request.
        const OnlineStoreReadSurface again = test::run(rig.repository->getReadSurface(QStringLiteral("s1")));
        QCOMPARE(again, first);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store/s1/package")).size(), 1);
        QCOMPARE(rig.files->files.size(), 1);
    }

    void readsTheLastCachedPackageWhenTheStoreCannotAnswer_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("server unreachable") << "unreachable";
        QTest::newRow("500") << "500";
        // A descriptor that names another item is treated like no answer at all, and the reader
        // gets the last good copy.
        QTest::newRow("descriptor of another item") << "other item";
    }
    void readsTheLastCachedPackageWhenTheStoreCannotAnswer() {
        QFETCH(QString, failure);
        StoreRig rig;
        rig.signIn();
        const test::StorePackage package = test::storePackage(QStringLiteral("s1"), 2);
        rig.scriptReading(package);
        // Fills the cache for u1 and keeps the surface that the later read has to reproduce
        // exactly.
        const OnlineStoreReadSurface online = test::run(rig.repository->getReadSurface(QStringLiteral("s1")));
        if (failure == u"unreachable") {
            rig.client->close();
        } else if (failure == u"500") {
            // Descriptor request 1 was the successful read above. Requests 2, 3 and 4 all get a
            // 500, so even a read that repeats its request twice finds no good answer.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package-descriptor"), 2,
                              FakeSocialServer::error(500, QStringLiteral("boom"), QStringLiteral("down")));
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package-descriptor"), 3,
                              FakeSocialServer::error(500, QStringLiteral("boom"), QStringLiteral("down")));
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package-descriptor"), 4,
                              FakeSocialServer::error(500, QStringLiteral("boom"), QStringLiteral("down")));
        } else {
            // Scripts the endpoints anew, so a request for s1 now gets the descriptor of s2.
            rig.scriptReading(test::storePackage(QStringLiteral("s2"), 2));
        }
        QCOMPARE(test::run(rig.repository->getReadSurface(QStringLiteral("s1"))), online);
        // Only in this row is the client closed for good, so only here is the result for a second
        // account certain to come from its own cache.
        if (failure != u"unreachable") return;
        // Another account on the machine has no package of its own.
        rig.server.signIn(*rig.session.controller, QStringLiteral("u2"));
        try {
            // The copy cached for u1 must not be shown to u2. With nothing to fall back to, the
            // network error itself comes through.
            test::run(rig.repository->getReadSurface(QStringLiteral("s1")));
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(social::SocialApiException::kNetworkUnavailable));
        }
    }

    void aPackageThatFailsVerificationIsNotStored() {
        StoreRig rig;
        // The content hash is replaced below while the bytes and their sha256 stay as built, so it
        // takes a check of the content, beyond the file's checksum, to refuse the package.
        test::StorePackage package = test::storePackage(QStringLiteral("s1"), 2);
        package.descriptor.contentHash = QString(64, u'a');
        rig.scriptReading(package);
        QCOMPARE(failureOf([&] { test::run(rig.repository->getReadSurface(QStringLiteral("s1"))); }),
                 QStringLiteral("publication_package_invalid"));
        QVERIFY(rig.files->files.isEmpty());
    }

    void aPackageOfAnotherWorkIsRefused() {
        StoreRig rig;
        rig.signIn();
        // Here the bytes and both hashes stay right and only the work id in readMeta is changed.
        // The package itself is intact, so the refusal has to come from comparing its work with
        // the one in the descriptor.
        test::StorePackage package = test::storePackage(QStringLiteral("s1"), 2);
        package.descriptor.readMeta->workId = QStringLiteral("w-another");
        rig.scriptReading(package);
        QCOMPARE(failureOf([&] { test::run(rig.repository->getReadSurface(QStringLiteral("s1"))); }),
                 QStringLiteral("publication_package_invalid"));
        QVERIFY(rig.files->files.isEmpty());
    }

    // The package held while another account signs in: neither account's
    // cache gets it and the read shows nothing.
    void aReadOutlivedByItsSessionIsDropped() {
        StoreRig rig;
        rig.signIn(QStringLiteral("u1"));
        const test::StorePackage package = test::storePackage(QStringLiteral("s1"), 2);
        rig.scriptReading(package);
        // Copied for the handler, which runs later from the event loop.
        const QByteArray bytes = package.bytes;
        // Replaces the package handler set by scriptReading with one whose reply is held back
        // until releaseHeld.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package"),
                           [bytes](const FakeSocialServer::Request&, int) {
                               return FakeSocialServer::held(FakeSocialServer::raw(200, bytes, "application/gzip"));
                           });
        auto ended = std::make_shared<std::optional<QString>>();
        // A QCoro task starts running at once, so the read is under way while this slot goes on.
        // Waiting for it through test::run would block, as the reply is released only further
        // down.
        [[maybe_unused]] QCoro::Task<void> reading = readInto(rig.repository, QStringLiteral("s1"), ended);
        // Waits until the package request has reached the server. Without this the account could
        // change before the download began, and a different case would be tested.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        rig.server.signIn(*rig.session.controller, QStringLiteral("u2"));
        rig.server.releaseHeld();
        // The read ends only as events are processed, so this polls for the value that readInto
        // stores last.
        QTRY_VERIFY(ended->has_value());
        QCOMPARE(**ended, QStringLiteral("session_changed"));
        QVERIFY(rig.files->files.isEmpty());
        // Looks for records of any account and not just u1 or u2, since the package must not be
        // filed under either.
        for (const QString& key : rig.preferences->keys()) {
            QVERIFY2(!key.startsWith(OnlineStorePublicationPackageCache::metaKeyPrefix()), qPrintable(key));
        }
    }
};

QUILLORY_TEST_CLASS(OnlineStoreRepositoryTest)
#include "online_store_repository_test.moc"
