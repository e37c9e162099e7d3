/*
 * Tests the community author profile page, the follow list page and their small text helpers. The
 * pages run over the real repository and client against a fake HTTP server, while navigation,
 * messages, clipboard and cover choice are callbacks that AuthorRig records. A page test prepares
 * the rig, opens a page, waits until loading has settled and then compares widgets, model data and
 * the requests the server saw. Answers, author name and sign-in can be changed on the rig before
 * or after opening, depending on the case under test.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "local_http_server.h"
#include "memory_publication_package_store.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "features/online_store/presentation/community_author_follow_model.h"
#include "features/online_store/presentation/community_author_follow_page.h"
#include "features/online_store/presentation/community_author_profile_page.h"
#include "features/online_store/presentation/community_author_profile_widgets.h"
#include "features/online_store/presentation/community_author_work_grid.h"
#include "features/online_store/presentation/community_author_texts.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/painted_work_card_list.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/controls/hit_area_list_view.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/images/avatar_picture_cache.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace quillory;
using namespace quillory::online_store;
using test::FakeSocialServer;

namespace community_author_pages_test {

// Takes the copied text, or refuses it.
class AuthorClipboard final : public app::AppClipboardService {
public:
    // Reading answers with nothing, since these tests look at copying alone.
    QCoro::Task<std::optional<QString>> readText() override { co_return std::nullopt; }
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return app::AppClipboardContent{}; }
    QCoro::Task<void> copyText(QString text) override {
        // Thrown before the text is recorded, so copied holds accepted texts only. The exception
        // reaches the caller when it awaits the task.
        if (refuses) throw std::runtime_error("clipboard busy");
        copied.append(text);
        co_return;
    }
    bool refuses = false;
    QStringList copied;
};

// The listing and the work inside it have different ids: "s1" outside gives "w-s1" inside. The
// cards are found by the outer one.
json::Json workJson(const QString& id, const QString& status) {
    return {{"id", json::toUtf8(id)},
            {"title", json::toUtf8(QStringLiteral("渡口的雨 ") + id)},
            {"viewCount", 12345},
            {"rating", 4.26},
            {"serialStatus", json::toUtf8(status)},
            {"work",
             {{"id", json::toUtf8(QStringLiteral("w-") + id)}, {"authorId", "a1"}, {"authorName", "林晚"}}}};
}

json::Json userJson(const QString& id, const QString& nickname, const QString& shortId = {},
                    const QString& bio = {}) {
    json::Json user = {{"userId", json::toUtf8(id)},
                       {"nickname", json::toUtf8(nickname)},
                       {"workCount", 3},
                       {"followerCount", 120}};
    // An empty short id or bio is left out of the answer altogether. A text of blanks is not empty
    // and is sent, which followRows() uses to check the trimming.
    if (!shortId.isEmpty()) user["shortId"] = json::toUtf8(shortId);
    if (!bio.isEmpty()) user["bio"] = json::toUtf8(bio);
    return user;
}

// The store's author answers over the real repository: a profile of three
// works, two followers (one of them the signed-in u1), one followed user.
struct AuthorRig {
    AuthorRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          preferences(std::make_shared<platform::MemoryPreferenceStore>()),
          store(std::make_shared<QuilloryOnlineStoreRepository>(
              client, session.socialSession, SharedPreferencesCommunityReadHistoryStore::create(preferences),
              std::make_shared<OnlineStorePublicationPackageCache>(
                  std::make_shared<test::MemoryPublicationPackageStore>(), preferences))) {
        // The handler runs per request and reads authorName and works at that moment, so a test
        // may change them until the page loads. The id is echoed from the path, so the same answer
        // serves "a1", "u1" or "u2".
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store/authors/:id"),
            [this](const FakeSocialServer::Request& request, int) {
                return FakeSocialServer::item(
                    {{"authorId", json::toUtf8(request.parameters.value("id"))},
                     {"authorName", json::toUtf8(authorName)},
                     {"bio", "写江湖与渡口的人。"},
                     {"followerCount", 120},
                     {"followingCount", 1},
                     {"workCount", 2},
                     {"communityRoles", json::Json::array({{{"role", "member"}}, {{"role", "editor"}}})},
                     {"works", works}});
            });
        // The numeric id comes from a request of its own, so it can be missing while the profile
        // loads well.
        server.respond(QStringLiteral("GET"), QStringLiteral("/quillory/users/:id/number"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::ok({{"numericId", "10086"}});
                       });
        // The third entry has no id. It is there to show that such a user is listed but cannot be
        // followed.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/authors/:id/followers"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::ok(
                               {{"items", json::Json::array({userJson("u1", "我"), userJson("u5", "周行"),
                                                             userJson("", "无名")})}});
                       });
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store/authors/:id/following"),
            [](const FakeSocialServer::Request&, int) {
                return FakeSocialServer::ok({{"items", json::Json::array({userJson("u5", "周行")})}});
            });
        // The favourites are empty, which gives the screenshots one tab in its empty state.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/authors/:id/favorites"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(json::Json::array(), 0, 1, 12);
                       });
        // Both methods require a signed-in session on the server's side; they answer without a
        // body of interest, so the page has to work out the new state itself.
        for (const char* method : {"PUT", "DELETE"}) {
            server.respond(
                QString::fromLatin1(method), QStringLiteral("/social/store/authors/:id/follow"),
                [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); },
                FakeSocialServer::Access::signedIn);
        }
    }

    // From now on every profile read answers 500.
    void failProfiles() {
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/authors/:id"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::error(500, "busy", "busy");
                       });
    }

    // The log is cleared after signing in, so that the requests a test counts are those of the
    // page.
    void signIn(const QString& userId = QStringLiteral("u1")) {
        server.signIn(*session.controller, userId);
        server.clearRequests();
    }

    // Builds the page on recording callbacks and shows it. The rig owns the page, so the returned
    // pointer ends with the rig or with the next open(). Without withCover the change-cover
    // callback stays empty, which stands for an app without cover storage.
    CommunityAuthorProfilePage* open(const QString& authorId, bool withCover = true) {
        CommunityAuthorProfileServices services;
        services.repository = store;
        services.session = session.controller;
        // Flattens a navigation into one string, such as "name key=value key=value", for a single
        // comparison. Path values come in QHash order, which is not fixed; query pairs keep the
        // order they were given in.
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) {
            QString opened = name;
            for (auto it = path.cbegin(); it != path.cend(); ++it)
                opened += u' ' + it.key() + u'=' + it.value();
            for (const auto& [key, value] : query) opened += u' ' + key + u'=' + value;
            pushed.append(opened);
        };
        services.loginRequired = [this] { ++loginPrompts; };
        services.snack = [this](const QString& text) { snacks.append(text); };
        services.clipboard = clipboard;
        services.growthBadge = growthBadge;
        if (withCover) {
            // The answer is read when the page asks, not when it is opened, so a test can set
            // coverAnswer afterwards.
            services.changeCover = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
                // A copy: co_return of a member would move it away.
                const std::optional<QString> answer = coverAnswer;
                co_return answer;
            };
        }
        page.reset(new CommunityAuthorProfilePage(std::move(services), authorId, std::nullopt));
        page->resize(960, 900);
        page->show();
        return page.get();
    }

    // The profile's name, set before the page opens.
    QString authorName = QStringLiteral("林晚");
    json::Json works = json::Json::array({workJson(QStringLiteral("s1"), QStringLiteral("completed")),
                                          workJson(QStringLiteral("s2"), QStringLiteral("ongoing"))});

    // Waits until loading has ended and, where there is a profile, until the followers have
    // arrived. After a failed first load there is no profile and so no list to wait for. False
    // means 15 seconds went by.
    bool settle() {
        // The lists follow the profile.
        return QTest::qWaitFor(
            [this] { return !page->isLoading() && (!page->profile() || !page->followers().isEmpty()); },
            15000);
    }

    // The follow calls in order of arrival, each as method and path, so one comparison covers
    // count, direction and order.
    QStringList followRequests() const {
        QStringList log;
        for (const FakeSocialServer::Request& request : server.requests()) {
            if (request.path.endsWith(u"/follow")) log.append(request.method + u' ' + request.path);
        }
        return log;
    }

    // Members are built in this order whatever the constructor's list says: the session needs the
    // server, the client needs the session, and the store needs the client and the preferences.
    // Moving one up would hand an unbuilt member to the next.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences;
    std::shared_ptr<QuilloryOnlineStoreRepository> store;
    // Declared after the server, the session and the store, so it is destroyed before them.
    std::unique_ptr<CommunityAuthorProfilePage> page;
    std::shared_ptr<AuthorClipboard> clipboard = std::make_shared<AuthorClipboard>();
    // Empty unless a test sets it; open() copies it into the page's services, so it has to be set
    // before that.
    std::function<QWidget*(const QString&, QWidget*)> growthBadge;
    QStringList pushed;
    QStringList snacks;
    int loginPrompts = 0;
    std::optional<QString> coverAnswer;
};

// Whether the listed user's cell offers a follow button.
bool hasButton(const CommunityAuthorFollowModel& model, const QString& userId) {
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        if (index.data(CommunityAuthorFollowModel::UserIdRole).toString() == userId) {
            return index.data(CommunityAuthorFollowModel::HasActionRole).toBool();
        }
    }
    return false;
}

}  // namespace community_author_pages_test

using namespace community_author_pages_test;

class CommunityAuthorPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anArrivingAvatarChangesOnlyTheRowsShowingIt() {
        test::LocalHttpServer pictures;
        // Answers the one picture the avatars refer to and logs each request, which makes repeated
        // downloads countable.
        pictures.route(QStringLiteral("GET"), QStringLiteral("/face.png"),
                       [](const test::LocalHttpServer::Request&) {
                           QImage face(40, 40, QImage::Format_RGB32);
                           face.fill(Qt::magenta);
                           QByteArray bytes;
                           QBuffer buffer(&bytes);
                           buffer.open(QIODevice::WriteOnly);
                           face.save(&buffer, "PNG");
                           return test::LocalHttpServer::Response{200, bytes, "image/png"};
                       });
        const QString face = pictures.baseUrl().toString() + QStringLiteral("/face.png");
        QNetworkAccessManager network;
        images::ImageLoader loader(network, {}, QString());
        images::AvatarPictureCache avatars(&loader);
        CommunityAuthorFollowModel model;
        // Checks the rules of Qt's item models in the background and fails the test when a change
        // breaks them.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setAvatarPictures(&avatars);
        FollowUserItem first{QStringLiteral("u1"), QStringLiteral("One"), face};
        FollowUserItem plain{QStringLiteral("u2"), QStringLiteral("Two"), std::nullopt};
        // The same address with a blank in front. It has to be trimmed to the same picture, or a
        // second request would follow.
        FollowUserItem same{QStringLiteral("u3"), QStringLiteral("Three"), u' ' + face};
        model.setEntries({first, plain, same});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Asking for the avatar is what starts its load, and the answer is a null image until the
        // picture has arrived.
        for (int row = 0; row < 3; ++row)
            QVERIFY(model.index(row).data(CommunityAuthorFollowModel::AvatarRole).value<QImage>().isNull());
        // One arrival gives two change signals, for rows 0 and 2. Row 1 has no avatar and must not
        // be repainted for it.
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 2);
        // The third row shows the picture's own colour, so it shares the loaded image and not just
        // the signal.
        QCOMPARE(model.index(2).data(CommunityAuthorFollowModel::AvatarRole).value<QImage>().pixelColor(5, 5),
                 QColor(Qt::magenta));
        // Two rows asked for the picture, yet the server was asked once.
        QCOMPARE(pictures.requests().size(), 1);
    }

    // Qt Test calls this before each test function and data row and calls cleanup after it. The
    // Chinese texts compared below depend on this language being in place.
    void init() { language_.emplace(QStringLiteral("zh")); }
    void cleanup() { language_.reset(); }

    void badges_data() {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<int>("works");
        QTest::addColumn<QString>("expected");
        // The higher role wins and not the first in the list: editor over member here, owner over
        // editor in the next row.
        QTest::newRow("member then editor") << QStringList{"member", "editor"} << 0 << "communityRoleEditor";
        QTest::newRow("editor then owner") << QStringList{"editor", "owner"} << 0 << "communityRoleOwner";
        // Blanks around a role are trimmed, but upper case is not folded: "Owner" in the next row
        // is an unknown role and gets the general label.
        QTest::newRow("blanks") << QStringList{" owner "} << 0 << "communityRoleOwner";
        QTest::newRow("capital") << QStringList{"Owner"} << 0 << "communityForumPostAuthorRole";
        // Without a known role the work count chooses between two labels: 0 gives the general one,
        // 3 gives the one for authors.
        QTest::newRow("none, no works") << QStringList{} << 0 << "communityForumPostAuthorRole";
        QTest::newRow("none, 3 works") << QStringList{} << 3 << "communityPeopleAuthors";
    }
    void badges() {
        QFETCH(QStringList, roles);
        QFETCH(int, works);
        QFETCH(QString, expected);
        json::Json list = json::Json::array();
        for (const QString& role : roles) list.push_back({{"role", json::toUtf8(role)}});
        const OnlineStoreAuthorProfile profile =
            OnlineStoreAuthorProfile::fromJson({{"communityRoles", list}, {"workCount", works}});
        QCOMPARE(authorBadgeLabel(profile), l10n::textOf(expected));
    }

    void coverAndNames() {
        const OnlineStoreAuthorProfile nameless = OnlineStoreAuthorProfile::fromJson(json::Json::object());
        QCOMPARE(nameless.authorName, QStringLiteral("Community author"));
        QCOMPARE(authorInitial(nameless.authorName), QStringLiteral("C"));
        // A name of blanks has no first letter, so a question mark takes its place.
        QCOMPARE(authorInitial(QStringLiteral("  ")), QStringLiteral("?"));
        QCOMPARE(authorCoverImage(nameless), std::nullopt);
        // A cover address of blanks counts as none, and the cover of the first work is used in its
        // stead.
        const OnlineStoreAuthorProfile withWorks = OnlineStoreAuthorProfile::fromJson(
            {{"coverUrl", "  "},
             {"works", json::Json::array({{{"id", "s1"}, {"coverUrl", "https://c/1.jpg"}}})}});
        QCOMPARE(authorCoverImage(withWorks), std::optional<QString>(QStringLiteral("https://c/1.jpg")));
    }

    void metaLine_data() {
        QTest::addColumn<double>("rating");
        QTest::addColumn<QString>("expected");
        // 4.26 is rounded to one decimal as 4.3, and 12345 is given in units of ten thousand as
        // 1.2. A rating of 0 means unrated: in the next row both the number and the dot are gone.
        QTest::newRow("rated") << 4.26 << QStringLiteral("4.3 · 1.2万");
        QTest::newRow("unrated") << 0.0 << QStringLiteral("1.2万");
    }
    void metaLine() {
        QFETCH(double, rating);
        QFETCH(QString, expected);
        OnlineStoreWorkItem work;
        // With no readers recorded the line shows the view count.
        work.readerCount = 0;
        work.viewCount = 12345;
        work.rating = rating;
        QCOMPARE(authorWorkMetaLine(work),
                 expected + l10n::AppLocalizations::of().communityWorksReadingUnit());
    }

    // The id and the bio are joined by a dot. A part that is empty or blank is dropped together
    // with the dot, and the bio is trimmed, so " 写诗 " appears without its blanks.
    void shareSubtitle_data() {
        QTest::addColumn<QString>("numericId");
        QTest::addColumn<QString>("bio");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id") << "10086"
                            << ""
                            << "用户ID：10086";
        QTest::newRow("id and bio") << "10086"
                                    << " 写诗 "
                                    << "用户ID：10086 · 写诗";
        QTest::newRow("neither") << ""
                                 << " "
                                 << "";
    }
    void shareSubtitle() {
        QFETCH(QString, numericId);
        QFETCH(QString, bio);
        QFETCH(QString, expected);
        OnlineStoreAuthorProfile profile;
        // An absent id is left unset and not set to an empty text.
        if (!numericId.isEmpty()) profile.quilloryNumericId = numericId;
        profile.bio = bio;
        QCOMPARE(authorShareSubtitle(profile).value_or(QString()), expected);
    }

    void ownProfile_data() {
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("routeId");
        QTest::addColumn<bool>("withCover");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("signed out") << ""
                                    << "u1" << true << false << QStringList{"share"};
        QTest::newRow("another user") << "u2"
                                      << "u1" << true << false << QStringList{"share"};
        // The id from the route is trimmed before it is compared with the signed-in user, so " u1
        // " is one's own page.
        QTest::newRow("own with blanks") << "u1"
                                         << " u1 " << true << true << QStringList{"cover", "share"};
        // The profile is still one's own, but with no callback for changing the cover that entry
        // is missing from the menu.
        QTest::newRow("own without storage") << "u1"
                                             << "u1" << false << true << QStringList{"share"};
    }
    void ownProfile() {
        QFETCH(QString, signedIn);
        QFETCH(QString, routeId);
        QFETCH(bool, withCover);
        QFETCH(bool, own);
        QFETCH(QStringList, entries);
        AuthorRig rig;
        if (!signedIn.isEmpty()) rig.signIn(signedIn);
        CommunityAuthorProfilePage* page = rig.open(routeId, withCover);
        QVERIFY(rig.settle());
        QCOMPARE(page->isOwnProfile(), own);
        QCOMPARE(page->overflowEntries(), entries);
        // The header has either the edit button or the follow button, depending on whose profile
        // it is; the next line checks the other half.
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("community-author-edit")) != nullptr, own);
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("community-author-follow")) != nullptr, !own);
        // One's own entry and one without an id have no button; with nobody signed in every entry with an id
        // has one.
        QAbstractItemModelTester tester(const_cast<CommunityAuthorFollowModel*>(&page->followersModel()));
        // The entry without an id counts as a row too: it is shown and not dropped.
        QCOMPARE(page->followersModel().rowCount(), 3);
        QCOMPARE(hasButton(page->followersModel(), QStringLiteral("u1")), signedIn != u"u1");
        QVERIFY(!hasButton(page->followersModel(), QString()));
        QVERIFY(hasButton(page->followersModel(), QStringLiteral("u5")));
    }

    void header() {
        AuthorRig rig;
        QStringList badgeAuthors;
        // The label is made without an object name on purpose of the lookup below, and the ids
        // asked for are collected.
        rig.growthBadge = [&badgeAuthors](const QString& authorId, QWidget* parent) -> QWidget* {
            badgeAuthors.append(authorId);
            return new QLabel(QStringLiteral("LV3"), parent);
        };
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        QVERIFY(rig.settle());
        // The author's growth badge stands in the header under its key.
        QVERIFY(!badgeAuthors.isEmpty());
        // The page may ask for the badge more than once. Filtering by the author's id and
        // comparing with the full list shows that it did so for this author alone.
        QCOMPARE(badgeAuthors.filter(QStringLiteral("a1")), badgeAuthors);
        // The factory gave the label no name, so finding it under this key shows that the page has
        // named it.
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("growth-public-a1")) != nullptr);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("author-numeric-id"))->text(),
                 QStringLiteral("用户ID · 10086"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("community-author-bio"))->text(),
                 QStringLiteral("“写江湖与渡口的人。”"));
        // u5 is the one entry of the following list. u1, who appears among the followers alone, is
        // not in the set.
        QCOMPARE(page->followedIds(), QSet<QString>{QStringLiteral("u5")});
        page->shareProfile();
        // The share carries the name, the path inside the app and the subtitle made of numeric id
        // and bio.
        QCOMPARE(rig.pushed.value(0), QStringLiteral("entity-share title=林晚 path=/community-author/a1 "
                                                     "subtitle=用户ID：10086 · 写江湖与渡口的人。"));
        page->openMessageConversation();
        QCOMPARE(rig.pushed.value(1), QStringLiteral("message-private-conversation peerId=a1 peerName=林晚"));

        // A pull on the works tab loads the profile again.
        auto* pull = page->findChild<controls::PullToRefreshWatcher*>();
        QVERIFY(pull != nullptr);
        // Emitting the signal takes the place of the gesture. Loading has to start during the
        // emit, since the next line checks it without a wait.
        Q_EMIT pull->pulled();
        QVERIFY(page->isLoading());
        QVERIFY(rig.settle());

        // No numeric id: no row.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/quillory/users/:id/number"),
                           [](const FakeSocialServer::Request&, int) {
                               return FakeSocialServer::error(404, "none", "none");
                           });
        // Loads again with the new answer in place: a missing number must not make the whole
        // profile fail.
        page->loadProfile();
        QVERIFY(rig.settle());
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("author-numeric-id")) == nullptr);

        // A failed reload keeps the profile.
        rig.failProfiles();
        // Cleared so that the count below starts at zero.
        rig.server.clearRequests();
        page->loadProfile();
        // A read that answers 500 is sent three times in all, so the test waits for the third
        // before it looks at the result.
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store/authors/a1")).size() ==
                3,
            15000);
        QVERIFY(rig.settle());
        // The earlier profile stays on screen after the failure, and the failure panel is left for
        // a page that has nothing to show.
        QVERIFY(page->profile().has_value());
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-author-profile-failed")) == nullptr);
    }

    // The tab track scrolls up with the header and then stays under the app bar.
    void tabTrackPins() {
        AuthorRig rig;
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        // A low window makes the content longer than the view, so there is something to scroll.
        page->resize(960, 480);
        QVERIFY(rig.settle());
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("community-author-profile-scroll"));
        auto* tab = page->findChild<QWidget*>(QStringLiteral("community-author-tab-0"));
        QVERIFY(scroll != nullptr && tab != nullptr);
        // The top of the scroll area in page coordinates, which is the edge the track has to stop
        // at.
        const int bar = scroll->mapTo(page, QPoint(0, 0)).y();
        const int resting = tab->mapTo(page, QPoint(0, 0)).y();
        QVERIFY(resting > bar + 200);
        // The scroll range settles with the layout. It has to exceed the track's resting place, or
        // the track could not reach the top at all.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > resting);
        scroll->verticalScrollBar()->setValue(100);
        // Before it pins, the track moves with the content: 100 pixels of scrolling lift it by
        // 100.
        QCOMPARE(tab->mapTo(page, QPoint(0, 0)).y(), resting - 100);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const int pinned = tab->mapTo(page, QPoint(0, 0)).y();
        // At the far end the first tab stays within 60 pixels below the edge. Without pinning it
        // would have gone out of view above it.
        QVERIFY(pinned >= bar && pinned < bar + 60);
        QVERIFY(tab->isVisible());
    }

    // A short page gives the works most of its first screen: the name and its
    // actions stand beside the avatar and the cover shortens, and nothing of
    // the header overlaps another part or the tabs.
    void theHeaderLeavesTheFirstScreenToTheWorks_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("coverHeight");
        // The short window gets the shortened cover and the tall one the full cover; both rows
        // share the limits checked below.
        QTest::newRow("720 px") << 720 << author_profile::kShortCoverHeight;
        QTest::newRow("1200 px") << 1200 << author_profile::kCoverHeight;
    }
    void theHeaderLeavesTheFirstScreenToTheWorks() {
        QFETCH(int, height);
        QFETCH(int, coverHeight);
        AuthorRig rig;
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        page->resize(1280, height);
        page->show();
        // The visible regions read at the end are those of an exposed window, so this wait comes
        // before any measuring.
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(rig.settle());
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("community-author-profile-scroll"));
        auto* cover = page->findChild<QWidget*>(QStringLiteral("community-author-cover"));
        auto* avatar = page->findChild<QWidget*>(QStringLiteral("community-author-avatar"));
        auto* name = page->findChild<QWidget*>(QStringLiteral("community-author-name"));
        auto* follow = page->findChild<QWidget*>(QStringLiteral("community-author-follow"));
        auto* idLine = page->findChild<QWidget*>(QStringLiteral("author-numeric-id"));
        auto* tab = page->findChild<QWidget*>(QStringLiteral("community-author-tab-0"));
        QVERIFY(scroll && cover && avatar && name && follow && idLine && tab);
        // Gives a widget's rectangle in page coordinates, so that parts with different parents can
        // be compared.
        const auto box = [page](QWidget* widget) { return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size()); };
        QTRY_COMPARE(cover->height(), coverHeight);
        const int top = scroll->mapTo(page, QPoint(0, 0)).y();
        const int tabsAt = box(tab).top();
        // The tabs have to begin no more than 110 pixels below the cover, which limits how tall
        // the rest of the header may grow.
        QVERIFY2(tabsAt - top <= coverHeight + 110, qPrintable(QString::number(tabsAt - top)));
        // The name starts to the right of the avatar and below the cover, so it neither lies under
        // the one nor on the other.
        QVERIFY(box(name).left() >= box(avatar).right());
        QVERIFY(box(name).top() >= box(cover).bottom());
        for (QWidget* part : {avatar, name, follow, idLine}) {
            QVERIFY2(box(part).bottom() < tabsAt, qPrintable(part->objectName()));
            // The visible region shrinks when a parent clips a widget, so an equal size means the
            // part is shown whole.
            QVERIFY2(part->visibleRegion().boundingRect().size() == part->size(), qPrintable(part->objectName()));
        }
    }

    void copyNumericId_data() {
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("taken") << false << QStringList{"用户ID已复制"};
        QTest::newRow("refused") << true << QStringList{};
    }
    // The snack bar follows the clipboard having taken the id, never a refusal.
    void copyNumericId() {
        QFETCH(bool, refuses);
        QFETCH(QStringList, snacks);
        AuthorRig rig;
        // Set before the page opens; the refusal itself happens at the click, when the copy is
        // awaited.
        rig.clipboard->refuses = refuses;
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        QVERIFY(rig.settle());
        auto* copy = page->findChild<QToolButton*>(QStringLiteral("author-numeric-id-copy"));
        QVERIFY(copy != nullptr);
        copy->click();
        QTRY_COMPARE(rig.snacks, snacks);
        // The clipboard gets the bare number, without the label shown beside it.
        QCOMPARE(rig.clipboard->copied, refuses ? QStringList{} : QStringList{"10086"});
    }

    void authorFollow() {
        AuthorRig rig;
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        QVERIFY(rig.settle());
        // Signed out: refused before anything is sent, and sign-in is offered.
        page->toggleAuthorFollow();
        // The refusal arrives asynchronously, so the prompt is waited for before the checks that
        // nothing changed and nothing was sent.
        QTRY_COMPARE(rig.loginPrompts, 1);
        QVERIFY(!page->profile()->isFollowed);
        QVERIFY(rig.followRequests().isEmpty());

        // The follow changes the button and the count in place: the view and its scroll stay.
        page->resize(960, 480);
        // Kept as a pointer and compared after the follow: an equal address means the view was
        // updated in place and not built again.
        auto* view = page->findChild<QWidget*>(QStringLiteral("community-author-profile-view"));
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("community-author-profile-scroll"));
        QVERIFY(view != nullptr && scroll != nullptr);
        // The range has to exceed 80 first, because a scroll bar clamps a larger value to its
        // maximum.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 80);
        scroll->verticalScrollBar()->setValue(80);
        // Signing in happens with the page already open, so the page has to read the session at
        // the time of the tap.
        rig.signIn(QStringLiteral("u2"));
        page->toggleAuthorFollow();
        QTRY_VERIFY(page->profile()->isFollowed);
        QCOMPARE(rig.followRequests(), QStringList{"PUT /social/store/authors/a1/follow"});
        QCOMPARE(page->profile()->followerCount, 120);
        // The works carry the follow state of their author as well, so the change has to reach
        // them too.
        QVERIFY(page->profile()->works.front().isAuthorFollowed);
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("community-author-profile-view")), view);
        QCOMPARE(scroll->verticalScrollBar()->value(), 80);
        auto* follow = page->findChild<QPushButton*>(QStringLiteral("community-author-follow"));
        QVERIFY(follow != nullptr && follow->isEnabled());
        // Once followed, the same button offers to unfollow.
        QCOMPARE(follow->text(), l10n::AppLocalizations::of().communityAuthorUnfollow());
    }

    void listedUserFollows() {
        AuthorRig rig;
        rig.signIn(QStringLiteral("u2"));
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        QVERIFY(rig.settle());
        // A refused follow puts the state before the tap back, silently.
        rig.server.failOn(QStringLiteral("PUT"), QStringLiteral("/social/store/authors/:id/follow"), 1,
                          FakeSocialServer::error(400, "bad", "bad"));
        // The first follower is u1, whom the signed-in u2 does not follow yet, so this tap asks
        // for a follow.
        page->toggleUserFollow(page->followers().value(0));
        // The state flips at once, before the server has answered, in the page's set and in the
        // model that draws the button.
        QVERIFY(page->followedIds().contains(QStringLiteral("u1")));
        QVERIFY(page->followersModel().isFollowed(QStringLiteral("u1")));
        // The refusal arrives later and takes both back.
        QTRY_VERIFY(!page->followedIds().contains(QStringLiteral("u1")));
        QVERIFY(!page->followersModel().isFollowed(QStringLiteral("u1")));
        // Neither a message nor a sign-in prompt follows; the button turning back is the sole
        // sign.
        QVERIFY(rig.snacks.isEmpty());
        QCOMPARE(rig.loginPrompts, 0);

        // Two quick taps on one user reach the server in order.
        rig.server.clearRequests();
        // A copy taken before the taps. u5 is followed at first, so the first tap has to unfollow
        // and the second, judged by the state after the first, to follow again.
        const FollowUserItem zhou = page->following().value(0);
        page->toggleUserFollow(zhou);
        page->toggleUserFollow(zhou);
        QTRY_COMPARE(rig.followRequests().size(), 2);
        QCOMPARE(rig.followRequests(), (QStringList{"DELETE /social/store/authors/u5/follow",
                                                    "PUT /social/store/authors/u5/follow"}));
        // Two opposite taps end where they began.
        QVERIFY(page->followedIds().contains(QStringLiteral("u5")));
    }

    // A name too long for the row is cut with an ellipsis inside its label,
    // never clipped inside a letter; the whole name is its tooltip.
    void aLongNameIsElidedNotClipped_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("narrow") << 420 << false;
        QTest::newRow("wide") << 1600 << true;
    }
    void aLongNameIsElidedNotClipped() {
        QFETCH(int, width);
        QFETCH(bool, whole);
        AuthorRig rig;
        // Has to be set before open(), because the profile request reads it.
        rig.authorName = QStringLiteral("Evelyn Margaret Abernathy-Whitcombe of Saltmarsh and the Reaches");
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        page->resize(width, 900);
        QVERIFY(rig.settle());
        QLabel* name = nullptr;
        // The label is looked up again on each try, since it comes into being with the loaded
        // profile.
        QTRY_VERIFY((name = page->findChild<QLabel*>(QStringLiteral("community-author-name"))) != nullptr &&
                    name->isVisible());
        QCOMPARE(name->toolTip(), rig.authorName);
        // Measures the text as shown, after shortening: it has to fit the label's width in both
        // rows.
        QTRY_VERIFY2(name->fontMetrics().horizontalAdvance(name->text()) <= name->width(), qPrintable(name->text()));
        QCOMPARE(name->text() == rig.authorName, whole);
        // 0x2026 is the ellipsis character, a single sign and not three dots.
        if (!whole) QVERIFY2(name->text().endsWith(QChar(0x2026)), qPrintable(name->text()));
    }

    // However few the works and however wide the page, a cover keeps its 3:4 shape at a card's size.
    void aCoverKeepsItsShape_data() {
        QTest::addColumn<int>("works");
        QTest::addColumn<int>("width");
        QTest::newRow("one work, wide") << 1 << 1280;
        QTest::newRow("two works, wide") << 2 << 1600;
        QTest::newRow("one work, narrow") << 1 << 420;
    }
    void aCoverKeepsItsShape() {
        QFETCH(int, works);
        QFETCH(int, width);
        AuthorRig rig;
        // The rig's default has two works, so the list is replaced for the rows with one.
        if (works == 1) rig.works = json::Json::array({workJson(QStringLiteral("s1"), QStringLiteral("completed"))});
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        page->resize(width, 720);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(rig.settle());
        cards::SharedWorkCardList* grid = nullptr;
        // The list is searched for on each try: it appears with the profile and has its painted
        // view a little later.
        QTRY_VERIFY((grid = page->findChild<cards::SharedWorkCardList*>(QStringLiteral("community-author-works"))) !=
                        nullptr &&
                    grid->isVisible() && grid->paintedList() != nullptr);
        controls::HitAreaListView* view = grid->paintedList()->view();
        QRect card;
        // The cards are areas painted by one view and not widgets, so the size is read from the
        // card's hit area. Its width is 0 until the layout has run.
        QTRY_VERIFY((card = view->areaRect(QStringLiteral("shared-work-grid-s1"))).width() > 0);
        // In a wide window a single card must not stretch over the row.
        QVERIFY2(card.width() <= AuthorWorkGridInputs::kMaxCardWidth, qPrintable(QString::number(card.width())));
        // The cover fills the card's width above the titled caption.
        const int cover = card.height() - int(cards::workCardCaptionHeight(cards::WorkCardGridCaption::Titled));
        // A 3:4 cover is four thirds as high as it is wide: 180 pixels of width give 240 of
        // height. One pixel either way is allowed for rounding.
        QVERIFY2(qAbs(cover - card.width() * 4 / 3) <= 1, qPrintable(QStringLiteral("%1 x %2").arg(card.width()).arg(cover)));
    }

    void coverChange() {
        AuthorRig rig;
        rig.signIn(QStringLiteral("u1"));
        // The calls are counted from 1: the first update is refused, the later ones return the
        // user with the new cover.
        rig.server.respond(QStringLiteral("PATCH"), QStringLiteral("/user/profile"),
                           [](const FakeSocialServer::Request&, int call) {
                               if (call == 1) return FakeSocialServer::error(400, "refused", "refused");
                               return FakeSocialServer::ok(
                                   {{"user", {{"id", "u1"}, {"coverUrl", "https://cdn/author-cover.jpg"}}}});
                           });
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("u1"));
        QVERIFY(rig.settle());
        // Set after opening, which works because the callback reads it at each request for a
        // cover.
        rig.coverAnswer = QStringLiteral("https://cdn/author-cover.jpg");
        // A refused profile update keeps the old cover.
        page->changeCover();
        QTRY_COMPARE(rig.snacks.size(), 1);
        // The account server's refusal is no social failure: the presenter's general sentence.
        QVERIFY2(rig.snacks.first().startsWith(l10n::AppLocalizations::of().socialErrorUnexpectedTitle()),
                 qPrintable(rig.snacks.first()));
        // The chosen address was not kept: the profile takes a cover once the server has accepted
        // it.
        QCOMPARE(page->profile()->coverUrl, std::nullopt);
        // The new cover shows at once, without loading the profile again.
        rig.server.clearRequests();
        page->changeCover();
        QTRY_COMPARE(page->profile()->coverUrl, rig.coverAnswer);
        // No profile read was sent, so the cover on the page comes from the answer to the update.
        QCOMPARE(
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store/authors/u1")).size(),
            0);
    }

    void followPage_data() {
        QTest::addColumn<QString>("authorId");
        QTest::addColumn<bool>("followers");
        QTest::addColumn<int>("rows");
        // Three rows include the follower without an id. The next row asks for the other list of
        // the same author, which has one entry.
        QTest::newRow("followers") << "a1" << true << 3;
        QTest::newRow("following") << "a1" << false << 1;
        QTest::newRow("no author") << "" << true << 0;
    }
    void followPage() {
        QFETCH(QString, authorId);
        QFETCH(bool, followers);
        QFETCH(int, rows);
        AuthorRig rig;
        CommunityAuthorFollowServices services;
        // Just the repository is set; the page has to load and list its users without the other
        // services.
        services.repository = rig.store;
        CommunityAuthorFollowPage page(std::move(services), authorId, followers);
        QAbstractItemModelTester tester(&page.model());
        QSignalSpy loaded(&page, &CommunityAuthorFollowPage::loaded);
        page.resize(720, 640);
        page.show();
        // Without an author id the answer is there at once.
        QVERIFY(!loaded.isEmpty() || loaded.wait(15000));
        QCOMPARE(page.model().rowCount(), rows);
        if (authorId.isEmpty()) {
            // With an empty author id there is nothing to ask the server for, so the empty message
            // has to appear without a request.
            QVERIFY(rig.server.requests().isEmpty());
            QCOMPARE(page.findChild<QLabel*>(QStringLiteral("community-author-follow-message"))->text(),
                     l10n::AppLocalizations::of().communityAuthorProfileFollowersEmpty());
        }
    }

    void followRows() {
        AuthorRig rig;
        // Replaces the rig's followers with edge cases: one without a name, one with blanks around
        // the short id, one whose short id and bio are blanks.
        rig.server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store/authors/:id/followers"),
            [](const FakeSocialServer::Request&, int) {
                return FakeSocialServer::ok(
                    {{"items",
                      json::Json::array({userJson("u9", ""), userJson("u5", "周行", " Q1002 ", "周更两次"),
                                         userJson("u6", "沈砚", " ", " ")})}});
            });
        CommunityAuthorFollowServices services;
        services.repository = rig.store;
        CommunityAuthorFollowPage page(std::move(services), QStringLiteral("a1"), true);
        QSignalSpy loaded(&page, &CommunityAuthorFollowPage::loaded);
        page.show();
        QVERIFY(loaded.wait(15000));
        const CommunityAuthorFollowModel& model = page.model();
        // An empty nickname falls back to the user id, and the initial is then that id's first
        // letter, kept in lower case.
        QCOMPARE(model.index(0).data(CommunityAuthorFollowModel::NameRole).toString(), QStringLiteral("u9"));
        QCOMPARE(model.index(0).data(CommunityAuthorFollowModel::InitialRole).toString(),
                 QStringLiteral("u"));
        // The short id is trimmed first and then gets its sign, so " Q1002 " shows as "@Q1002".
        QCOMPARE(model.index(1).data(CommunityAuthorFollowModel::ShortIdRole).toString(),
                 QStringLiteral("@Q1002"));
        QCOMPARE(model.index(1).data(CommunityAuthorFollowModel::BioRole).toString(),
                 QStringLiteral("周更两次"));
        // Blanks count as no short id: the cell stays empty and does not show a lone "@".
        QCOMPARE(model.index(2).data(CommunityAuthorFollowModel::ShortIdRole).toString(), QString());
        QCOMPARE(model.index(2).data(CommunityAuthorFollowModel::BioRole).toString(), QString());
        // Signed out: the tap flips, the repository refuses before sending, it flips back at once.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        page.toggle(1);
        // The two changes are the flip and its return. Counting them shows that the row did react
        // to the tap.
        QTRY_COMPARE(changed.size(), 2);
        QVERIFY(!model.index(1).data(CommunityAuthorFollowModel::FollowedRole).toBool());
        // The one request is the load of the list; the refused follow sent none.
        QCOMPARE(rig.server.requests().size(), 1);
    }

    // A listed user without an id has no button, and a tap on its row sends nothing.
    void followRowWithoutId() {
        AuthorRig rig;
        // Signed in, so that a missing session cannot be the reason why nothing is sent.
        rig.signIn(QStringLiteral("u2"));
        CommunityAuthorFollowServices services;
        services.repository = rig.store;
        CommunityAuthorFollowPage page(std::move(services), QStringLiteral("a1"), true);
        QSignalSpy loaded(&page, &CommunityAuthorFollowPage::loaded);
        page.show();
        QVERIFY(loaded.wait(15000));
        QVERIFY(hasButton(page.model(), QStringLiteral("u5")));
        QVERIFY(!hasButton(page.model(), QString()));
        rig.server.clearRequests();
        // Row 2 is the follower without an id. The tap is made directly on the page, past the
        // absent button, so the page itself has to ignore it.
        page.toggle(2);
        QVERIFY(!page.model().index(2).data(CommunityAuthorFollowModel::FollowedRole).toBool());
        QVERIFY(rig.server.requests().isEmpty());
    }

    void screenshots() {
        AuthorRig rig;
        rig.signIn(QStringLiteral("u2"));
        CommunityAuthorProfilePage* page = rig.open(QStringLiteral("a1"));
        QVERIFY(rig.settle());
        // Another's profile, then one's own, on each tab; the favourites tab is the empty one.
        const char* names[] = {"works", "favorites", "following", "followers"};
        for (const QString& whose : {QStringLiteral("other"), QStringLiteral("own")}) {
            if (whose == u"own") {
                // Opening again deletes the page used so far, so the pointer has to be replaced.
                page = rig.open(QStringLiteral("u2"));
                QVERIFY(rig.settle());
            }
            for (int tab = 0; tab < 4; ++tab) {
                page->selectTab(tab);
                // The tab's view is waited for, so that the image is not taken of the one before.
                QTRY_COMPARE(page->findChild<QStackedWidget*>(QStringLiteral("community-author-tab-views"))
                                 ->currentIndex(),
                             tab);
                QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/author-profile-") +
                                                                whose + u'-' +
                                                                QString::fromLatin1(names[tab]))
                             .isEmpty());
            }
        }

        // Comes after the pages that need a profile, because the answer stays in force for the
        // rest of the test.
        rig.failProfiles();
        CommunityAuthorProfilePage* failed = rig.open(QStringLiteral("a2"));
        QTRY_VERIFY_WITH_TIMEOUT(!failed->isLoading(), 15000);
        QVERIFY(failed->error().has_value());
        // The server's 500 has to arrive as the kind "server failed", from which the sentence
        // below is chosen.
        QCOMPARE(failed->error()->kind, social::SocialErrorKind::serverFailed);
        // The presenter's sentence, and a retry.
        auto* failedPanel = failed->findChild<QWidget*>(QStringLiteral("community-author-profile-failed"));
        QVERIFY(failedPanel != nullptr);
        QCOMPARE(failedPanel->findChild<QLabel*>(QStringLiteral("stateTitle"))->text(),
                 l10n::AppLocalizations::of().socialErrorServerFailedTitle());
        QCOMPARE(failedPanel->findChild<QAbstractButton*>(QStringLiteral("stateAction"))->text(),
                 l10n::AppLocalizations::of().socialErrorRetryAction());
        QVERIFY(!test::saveProductScreenshot(*failed, QStringLiteral("online_store/author-profile-failed"))
                     .isEmpty());

        CommunityAuthorFollowServices services;
        services.repository = rig.store;
        // This list still loads although profiles now fail: the followers have a route of their
        // own.
        CommunityAuthorFollowPage follow(std::move(services), QStringLiteral("a1"), true);
        QSignalSpy loaded(&follow, &CommunityAuthorFollowPage::loaded);
        follow.resize(720, 560);
        follow.show();
        QVERIFY(loaded.wait(15000));
        QVERIFY(!test::saveProductScreenshot(follow, QStringLiteral("online_store/author-follow-page"))
                     .isEmpty());
    }

private:
    // Optional so that init() can put a language in place for each run and cleanup() can take it
    // away again.
    std::optional<test::ScopedLanguage> language_;
    // Held by the test object itself, so the product look stays the same across the tests.
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(CommunityAuthorPagesTest)
#include "community_author_pages_test.moc"
