/*
 * Checks how a default or character avatar is found, from the choice of a category down to the
 * full picture URL. The choosing functions run on in-memory loaders, which also show which
 * categories were asked for items. The repository runs against a local server, whose queued
 * answers exercise parsing and whose recorded requests show the query. Answers must be queued
 * before the call that uses them, and run() turns each coroutine into a plain result. The last
 * case joins both halves through the real picker.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "task_runner.h"

#include "features/user/application/online_avatar_picker.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/domain/online_avatar.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "shell/app_secure_store.h"
#include "core/json.h"

#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace quillory;
using namespace quillory::user;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

// Builds a real repository whose requests all go to the local server. The repository holds a plain
// pointer to the network manager, so it is declared after it: members are destroyed in reverse
// order, and the repository's own reference is gone first.
struct AvatarRig {
    AvatarRig() {
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        // Both base URLs are redirected, so no choice of environment can send a request outside
        // the test.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        config = std::make_shared<UserAuthFeatureConfig>(UserBackendEnvironment::remoteProd, settings,
                                                         QStringLiteral("en"));
        repository = std::make_shared<QuilloryUserAuthRepository>(
            config, std::make_shared<SecureUserTokenStore>(std::make_shared<app::MemoryAppSecureStore>()), &network);
    }

    FakeQuilloryServer server;
    std::shared_ptr<UserAuthFeatureConfig> config;
    QNetworkAccessManager network;
    std::shared_ptr<QuilloryUserAuthRepository> repository;
};

// The plain title is "t1", "t2" and so on, never a word the tests look for, so a match can only
// come from titleEn.
OnlineAvatarCategory avatarTestCategory(qint64 id, std::optional<QString> titleEn) {
    return OnlineAvatarCategory{id, QStringLiteral("t%1").arg(id), std::move(titleEn)};
}

OnlineAvatarItem avatarTestItem(qint64 id, const QString& url) { return OnlineAvatarItem{id, url, std::nullopt}; }

// Loaders that answer from lists and count the item requests.
struct AvatarTestLoaders {
    QList<OnlineAvatarCategory> categories;
    QList<OnlineAvatarItem> items;
    QList<qint64> itemRequests;

    // The loader captures this object and reads the list when called. The object must therefore
    // outlive the loader, and a test may swap the lists between calls.
    AvatarCategoryLoader categoryLoader() {
        return [this]() -> QCoro::Task<QList<OnlineAvatarCategory>> { return listed(categories); };
    }
    AvatarItemLoader itemLoader() {
        return [this](qint64 id) -> QCoro::Task<QList<OnlineAvatarItem>> {
            // Recorded at the call itself, before the returned task is awaited.
            itemRequests.append(id);
            return listed(items);
        };
    }
    // Takes the list by value, so the coroutine owns its copy and later changes to the struct
    // can't reach a task that is under way. The lambdas above only pass the task on and are not
    // coroutines themselves.
    template <class T>
    static QCoro::Task<QList<T>> listed(QList<T> values) {
        co_return values;
    }
};

}  // namespace

// Lets QTest store an optional string in a data column and fetch it again; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class OnlineAvatarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Carton" and "Cartoon" count as the same title, so either word finds category 2, the first
    // in the list, although category 3 has the exact spelling. Blanks around a title are ignored
    // but case is not: " Male " finds 4 and "male" finds nothing. A blank title matches no
    // category, not even the one without an English title.
    void theFirstCartoonCategoryWins() {
        const QList<OnlineAvatarCategory> categories{avatarTestCategory(1, std::nullopt),
                                                     avatarTestCategory(2, QStringLiteral(" Carton ")),
                                                     avatarTestCategory(3, QStringLiteral("Cartoon")),
                                                     avatarTestCategory(4, QStringLiteral("Male"))};
        QCOMPARE(avatarCategoryIdForTitleEn(categories, QStringLiteral("Cartoon")), std::optional<qint64>(2));
        QCOMPARE(avatarCategoryIdForTitleEn(categories, QStringLiteral(" Male ")), std::optional<qint64>(4));
        QCOMPARE(avatarCategoryIdForTitleEn(categories, QStringLiteral("male")), std::optional<qint64>());
        QCOMPARE(avatarCategoryIdForTitleEn(categories, QStringLiteral("Carton")), std::optional<qint64>(2));
        QCOMPARE(avatarCategoryIdForTitleEn(categories, QStringLiteral(" ")), std::optional<qint64>());
    }

    // Unlike the category titles, the gender is compared without regard to case. An unknown word
    // and a missing value both fall back to "Cartoon".
    void genderChoosesTheCategory_data() {
        QTest::addColumn<std::optional<QString>>("gender");
        QTest::addColumn<QString>("title");
        QTest::newRow("F with blanks") << std::optional<QString>(QStringLiteral(" F ")) << "Female";
        QTest::newRow("female") << std::optional<QString>(QStringLiteral("FEMALE")) << "Female";
        QTest::newRow("m") << std::optional<QString>(QStringLiteral("m")) << "Male";
        QTest::newRow("male") << std::optional<QString>(QStringLiteral("Male")) << "Male";
        QTest::newRow("other word") << std::optional<QString>(QStringLiteral("x")) << "Cartoon";
        QTest::newRow("none") << std::optional<QString>() << "Cartoon";
    }
    void genderChoosesTheCategory() {
        QFETCH(std::optional<QString>, gender);
        QFETCH(QString, title);
        QCOMPARE(characterAvatarCategoryTitleEn(gender), title);
    }

    void noMatchingCategoryAsksForNoItems() {
        AvatarTestLoaders loaders;
        loaders.categories = {avatarTestCategory(1, QStringLiteral("Female")), avatarTestCategory(2, std::nullopt)};
        loaders.items = {avatarTestItem(1, QStringLiteral("https://a/1.png"))};
        QRandomGenerator random(7);
        // Neither category is a cartoon one, so the answer is empty although the item list has a
        // usable picture.
        QCOMPARE(run(pickDefaultAvatarUrlPaged(loaders.categoryLoader(), loaders.itemLoader(), random)),
                 std::optional<QString>());
        QVERIFY(loaders.itemRequests.isEmpty());
        // With the same lists, "f" leads to "Female" and thus to category 1. That this is the only
        // request recorded also confirms that the first call made none.
        QCOMPARE(run(pickCharacterAvatarUrlPaged(QStringLiteral("f"), loaders.categoryLoader(), loaders.itemLoader(),
                                                 random)),
                 std::optional<QString>(QStringLiteral("https://a/1.png")));
        QCOMPARE(loaders.itemRequests, QList<qint64>({1}));
    }

    // The index is drawn over the items that have a picture, nothing else.
    void theRandomPickIsAmongUsableItemsOnly() {
        AvatarTestLoaders loaders;
        loaders.categories = {avatarTestCategory(9, QStringLiteral("Cartoon"))};
        loaders.items = {avatarTestItem(1, QStringLiteral(" ")), avatarTestItem(2, QStringLiteral(" https://a/2.png ")),
                         avatarTestItem(3, QString()), avatarTestItem(4, QStringLiteral("https://a/4.png"))};
        // The pictures of items 2 and 4, the first of them trimmed; items 1 and 3 have blank or
        // empty URLs.
        const QStringList usable{QStringLiteral("https://a/2.png"), QStringLiteral("https://a/4.png")};
        QSet<QString> seen;
        for (quint32 seed = 1; seed <= 16; ++seed) {
            QRandomGenerator random(seed);
            // A second generator with the same seed foretells the draw. The results agree for all
            // 16 seeds only if the code makes the same single draw with a bound of 2; drawing over
            // all four items, or drawing once more beforehand, would make them drift apart.
            QRandomGenerator expected(seed);
            const std::optional<QString> url =
                run(pickDefaultAvatarUrlPaged(loaders.categoryLoader(), loaders.itemLoader(), random));
            QCOMPARE(url, std::optional<QString>(usable.at(static_cast<qsizetype>(expected.bounded(2U)))));
            seen.insert(*url);
        }
        // Both pictures must have come up, so the loop can't pass by comparing one fixed choice
        // with itself.
        QCOMPARE(seen.size(), 2);

        // Items exist but none has a picture, so there is nothing to draw from and the result is
        // empty, not a blank URL.
        loaders.items = {avatarTestItem(1, QString()), avatarTestItem(3, QStringLiteral("  "))};
        QRandomGenerator random(1);
        QCOMPARE(run(pickDefaultAvatarUrlPaged(loaders.categoryLoader(), loaders.itemLoader(), random)),
                 std::optional<QString>());
    }

    void pictureUrlsResolveAgainstTheBase_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("resolved");  // "<base>" stands for the API base
        QTest::newRow("leading slash") << "/x" << "<base>/x";
        QTest::newRow("bare path") << "x" << "<base>/x";
        QTest::newRow("https") << "https://a/b.png" << "https://a/b.png";
        QTest::newRow("http with blanks") << " http://a/b.png " << "http://a/b.png";
        QTest::newRow("other scheme") << "ftp://a/b.png" << "<base>/ftp://a/b.png";
        QTest::newRow("blank") << "  " << "";
    }
    void pictureUrlsResolveAgainstTheBase() {
        QFETCH(QString, picture);
        QFETCH(QString, resolved);
        AvatarRig rig;
        QCOMPARE(rig.repository->resolveAvatarImageUrl(picture),
                 resolved.replace(QStringLiteral("<base>"), rig.server.apiBaseUrl()));
    }

    // Of the five entries two survive. An id given as the string "4" is read as a number, and
    // "name" serves where "title" is missing. The entry without an id, the one without any title
    // and the bare string are dropped without failing the whole list.
    void categoriesAreAskedWithoutAToken() {
        AvatarRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(
                               R"([{"id":3,"title":"Cartoon","titleEn":"Cartoon"},{"id":"4","name":"Men"},)"
                               R"({"title":"no id"},{"id":5},"junk"])"))));
        // For the second call below: data is an object here where a list is expected, which has to
        // give an empty result and not an error.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"), FakeQuilloryServer::answer(200, R"({"data":{}})"));
        const QList<OnlineAvatarCategory> categories = run(rig.repository->listAvatarCategories());
        QCOMPARE(categories, QList<OnlineAvatarCategory>({{3, QStringLiteral("Cartoon"), QStringLiteral("Cartoon")},
                                                          {4, QStringLiteral("Men"), std::nullopt}}));
        const FakeQuilloryServer::Request sent = rig.server.requests().value(0);
        QCOMPARE(sent.query, QStringLiteral("tid=50025&limit=100"));
        QVERIFY(!sent.headers.contains(QStringLiteral("authorization")));
        QVERIFY(run(rig.repository->listAvatarCategories()).isEmpty());
    }

    // Item 2 has no picture, item 3 a blank one and the last no id, so only item 1 is kept, with
    // its path resolved against the base.
    void itemsWithoutPictureAreDropped() {
        AvatarRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(
                                                            R"([{"id":1,"picture":"/p/1.png","tid":7,"name":"n","tags":"a,b"},)"
                                                            R"({"id":2},{"id":3,"picture":" "},{"picture":"/p/4.png"}])")),
                                                        40));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":2},{"id":3}])"))));
        const OnlineAvatarPage page = run(rig.repository->listAvatarsByCategory(7, 0, 50));
        QCOMPARE(page.items, QList<OnlineAvatarItem>({{1, rig.server.apiBaseUrl() + QStringLiteral("/p/1.png"), 7}}));
        // The total is the server's 40, not the single item that was kept, so paging can go on
        // past dropped entries.
        QCOMPARE(page.total, qint64(40));
        QCOMPARE(rig.server.requests().value(0).query, QStringLiteral("tid=7&start=0&limit=50"));

        const OnlineAvatarPage empty = run(rig.repository->listAvatarsByCategory(7, 50, 50));
        QVERIFY(empty.items.isEmpty());
        // This answer was scripted without a total. The page reports 0, not the two entries that
        // were received and dropped.
        QCOMPARE(empty.total, qint64(0));
        QCOMPARE(rig.server.requests().value(1).query, QStringLiteral("tid=7&start=50&limit=50"));
    }

    // The session's picker: the first 50 of the cartoon category.
    void theDefaultPickerReadsTheCatalogue() {
        AvatarRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(
                               R"([{"id":8,"title":"Boys","titleEn":"Male"},{"id":9,"title":"Fun","titleEn":"Carton"}])"))));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":1,"picture":"c/1.png"}])"))));
        CatalogueDefaultAvatarPicker picker(rig.repository);
        QCOMPARE(run(picker.pickDefaultAvatarUrl()),
                 std::optional<QString>(rig.server.apiBaseUrl() + QStringLiteral("/c/1.png")));
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/avatar")).value(0).query,
                 QStringLiteral("tid=9&start=0&limit=50"));
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the matching .moc file has to be included
// after it.
QUILLORY_TEST_CLASS(OnlineAvatarTest)
#include "online_avatar_test.moc"
