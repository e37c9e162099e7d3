// The search and author routes over the community module's development
// services, and the author cover's preparation and upload.

#include "counting_asset_store.h"
#include "fake_quillory_server.h"
#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"
#include "test_registry.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/author_cover_upload.h"
#include "app/modular/modules/community_app_module.h"
#include "app/modular/modules/online_store_routes.h"
#include "app/modular/modules/reading_app_module.h"
#include "core/clock.h"
#include "features/cloud_backup/data/quillory_upload_repository.h"
#include "features/cover/data/cover_image_preprocessor.h"
#include "features/cover/presentation/picker/community_author_cover_sheet.h"
#include "features/online_store/presentation/community_author_follow_page.h"
#include "features/online_store/presentation/community_author_profile_page.h"
#include "features/online_store/presentation/community_follow_page.h"
#include "features/online_store/presentation/community_history_page.h"
#include "features/online_store/presentation/community_search_page.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/assets/app_asset_store.h"
#include "shared/controls/app_bar_search_field.h"
#include "shell/app_route.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::app;

namespace online_store_routes_test {

// Always returns the same moment, which makes the name of an uploaded cover predictable: the file
// must be called author-cover-1767000000123.jpg.
class FixedClock final : public Clock {
public:
    qint64 nowMs() const override { return 1767000000123; }
};

// Encodes a single-colour picture of the given size in memory. The buffer writes into bytes
// through a pointer, so bytes is declared first and outlives it. The result is deliberately a PNG,
// which lets the upload test see that a JPEG is sent.
QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 80));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The community module in its development mode, as the tour runs it.
struct ModuleRig {
    // Registers by hand the services the module expects to find, then lets the module add its own.
    // The token store and the preferences are registered under their interface types. The session
    // has to exist first, since the registered objects are taken from it.
    ModuleRig() : session(server) {
        registry.registerSingleton(session.config);
        registry.registerSingleton(session.controller);
        registry.registerSingleton<user::UserTokenStore>(session.tokens);
        registry.registerSingleton<platform::PreferenceStore>(
            std::make_shared<platform::MemoryPreferenceStore>());
        const QByteArray previous = qgetenv("QUILLORY_COMMUNITY_MOCK");
        // The switch must be in place before registerServices runs, because that call is where the
        // module sets up its services.
        qputenv("QUILLORY_COMMUNITY_MOCK", "1");
        // Registration is a coroutine. It is driven to its end here, so a test can build routes as
        // soon as the constructor has returned.
        test::run(community.registerServices(registry));
        qputenv("QUILLORY_COMMUNITY_MOCK", previous);
    }
    // Disposal is asynchronous as well and is completed inside the destructor body, while the
    // server and session are still alive. The members go afterwards in reverse order, so parent,
    // with any pages still attached to it, is destroyed before the module and the registry.
    ~ModuleRig() { test::run(registry.dispose()); }

    // Builds a page by route name with the path and query values given directly, so no location is
    // parsed and no table is involved. A name that is missing or not available gives null, which
    // the callers' qobject_cast passes on to their checks. The page gets the rig's parent, so a
    // caller may delete it early or leave it to the rig.
    QWidget* build(const std::vector<AppRouteSpec>& routes, const QString& name, QHash<QString, QString> path,
                   QHash<QString, QString> query = {}) {
        const auto route = std::find_if(routes.begin(), routes.end(),
                                        [&name](const AppRouteSpec& spec) { return spec.name == name; });
        if (route == routes.end() || !route->available) return nullptr;
        AppRouteState state;
        state.routeName = name;
        state.pathParameters = std::move(path);
        state.queryParameters = std::move(query);
        return route->builder(AppRouteBuildContext{&parent, registry, state});
    }

    test::FakeSocialServer server;
    test::SocialTestSession session;
    AppServiceRegistry registry;
    CommunityAppModule community;
    QWidget parent;
};

}  // namespace online_store_routes_test

using namespace online_store_routes_test;

class OnlineStoreRoutesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The community's own search looks for works only when the tab is recommend. The reading
    // search has no such choice and looks for works without a tab.
    void searchRoutes_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("works");
        QTest::newRow("no tab") << "community-search"
                                << "" << false;
        QTest::newRow("another tab") << "community-search"
                                     << "directory" << false;
        QTest::newRow("recommend") << "community-search"
                                   << "recommend" << true;
        QTest::newRow("reading") << "reading-search"
                                 << "" << true;
    }
    // Runs the search routes of two modules against one registry. Their route lists are joined
    // because build searches a single vector, and the reading module registers no services of its
    // own here.
    void searchRoutes() {
        QFETCH(QString, route);
        QFETCH(QString, tab);
        QFETCH(bool, works);
        ModuleRig rig;
        ReadingAppModule reading;
        std::vector<AppRouteSpec> routes = rig.community.buildRoutes(rig.registry);
        const std::vector<AppRouteSpec> readingRoutes = reading.buildRoutes(rig.registry);
        routes.insert(routes.end(), readingRoutes.begin(), readingRoutes.end());
        // An empty tab column leaves the key out of the query altogether, so those rows test a
        // missing parameter and not an empty one.
        auto* page = qobject_cast<online_store::CommunitySearchPage*>(
            rig.build(routes, route, {},
                      tab.isEmpty() ? QHash<QString, QString>{} : QHash<QString, QString>{{"tab", tab}}));
        QVERIFY(page != nullptr);
        QCOMPARE(page->isWorkSearch(), works);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // The hint in the search field has to follow the same decision as isWorkSearch, otherwise
        // the page would invite one kind of search and perform the other.
        QCOMPARE(page->searchField()->placeholderText(),
                 works ? texts.communitySearchHintWorks() : texts.communitySearchHintAlliances());
        delete page;
    }

    // An author page opened with returnTo falls back to that location, /invite in this case, and
    // without it to /community-home. The follow page differs in where it finds its author:
    // authorId is handed over in the query map, and the path map is empty.
    void authorRoutes() {
        ModuleRig rig;
        const std::vector<AppRouteSpec> routes = rig.community.buildRoutes(rig.registry);
        auto* profile = qobject_cast<online_store::CommunityAuthorProfilePage*>(
            rig.build(routes, QStringLiteral("community-author-profile"), {{"authorId", "a1"}},
                      {{"returnTo", "/invite"}}));
        QVERIFY(profile != nullptr);
        QCOMPARE(profile->fallbackLocation(), QStringLiteral("/invite"));
        delete profile;
        auto* other = qobject_cast<online_store::CommunityAuthorProfilePage*>(
            rig.build(routes, QStringLiteral("community-author-profile"), {{"authorId", "a1"}}));
        QCOMPARE(other->fallbackLocation(), QStringLiteral("/community-home"));
        delete other;
        QVERIFY(qobject_cast<online_store::CommunityAuthorFollowPage*>(
                    rig.build(routes, QStringLiteral("community-author-follow"), {},
                              {{"authorId", "a1"}, {"tab", "following"}})) != nullptr);
    }

    // Checks both forms of the history page. As a route it has an app bar of its own; embedded in
    // the reading home it must have none, since only the body is wanted there.
    void followAndHistoryRoutes() {
        ModuleRig rig;
        const std::vector<AppRouteSpec> routes = rig.community.buildRoutes(rig.registry);
        // The page is owned by this pointer and also has the rig's parent. That does not delete it
        // twice: the pointer is declared after the rig, so the page is destroyed first, and a
        // QWidget removes itself from its parent when it goes.
        std::unique_ptr<QWidget> follow(rig.build(routes, QStringLiteral("community-follow"), {}));
        QVERIFY(qobject_cast<online_store::CommunityFollowPage*>(follow.get()) != nullptr);
        std::unique_ptr<QWidget> history(rig.build(routes, QStringLiteral("community-history"), {}));
        auto* routed = qobject_cast<online_store::CommunityHistoryPage*>(history.get());
        QVERIFY(routed != nullptr && routed->appBar() != nullptr);
        // The reading home's form: the body alone.
        AppRouteState state;
        state.routeName = QStringLiteral("reading-home");
        // The embedded form is requested through the final argument, not through the route's name,
        // so the builder function is called directly here and not looked up in the module's
        // routes.
        std::unique_ptr<QWidget> embedded(
            buildCommunityHistoryPage(AppRouteBuildContext{&rig.parent, rig.registry, state}, true));
        auto* body = qobject_cast<online_store::CommunityHistoryPage*>(embedded.get());
        QVERIFY(body != nullptr && body->appBar() == nullptr);
    }

    // Each row pairs a catalogue with the ids that should be offered. In the second row p0 is left
    // out although it has a picture, just as the only entry of the first row is, p1 has no picture
    // and p2 has an empty one, so p3 alone remains. A catalogue that is not JSON gives an empty
    // list and no exception.
    void coverPresets_data() {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QStringList>("presets");
        QTest::newRow("one entry")
            << QByteArray(R"([{"id":"p0","picture":"assets/cover/legacy/images/picture/bamboo.png"}])")
            << QStringList{};
        QTest::newRow("previews only")
            << QByteArray(
                   R"([{"id":"p0","picture":"assets/cover/legacy/images/picture/bamboo.png"},{"id":"p1"},)"
                   R"({"id":"p2","picture":""},{"id":"p3","picture":"assets/cover/legacy/images/picture/dawn.png"}])")
            << QStringList{"p3"};
        QTest::newRow("unreadable") << QByteArray("not json") << QStringList{};
    }
    void coverPresets() {
        QFETCH(QByteArray, catalogue);
        QFETCH(QStringList, presets);
        // The folder does not matter, because the only file the loader needs is replaced in
        // memory. The replacement must use the exact path the loader asks for.
        auto assets = std::make_shared<test::CountingAssetStore>(QStringLiteral("/nowhere"));
        assets->replace(QStringLiteral("assets/cover/legacy/data/pictures.json"), catalogue);
        const std::vector<cover::CoverPickerPresetItem> items =
            test::run(cover::loadCommunityAuthorCoverPresets(assets));
        QStringList ids;
        for (const cover::CoverPickerPresetItem& item : items) {
            ids.append(item.id);
            // A preset offered here has to point to a picture file and carry no token.
            QVERIFY(!item.token && item.assetPath);
        }
        QCOMPARE(ids, presets);
    }

    // The presets of the shipped catalogue as the cover sheet shows them.
    void coverSheetPicture() {
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        const test::ScopedProductLook look;
        // Reads the assets that were really built, unlike the test above, so it also fails when
        // the shipped catalogue yields no presets.
        auto assets = std::make_shared<test::CountingAssetStore>(test::builtAssetFolder());
        std::vector<cover::CoverPickerPresetItem> presets =
            test::run(cover::loadCommunityAuthorCoverPresets(assets));
        QVERIFY(!presets.empty());
        cover::CoverPickerConfig config;
        config.title = l10n::AppLocalizations::of().communityAuthorProfileChangeCover();
        // The presets are moved into the configuration and must not be used after this line; that
        // is why the check for emptiness stands before it.
        config.presetGroups.push_back({l10n::textOf(QStringLiteral("coverWorkPresetTab")),
                                       cover::CoverPresetLayout::grid, std::move(presets)});
        cover::CoverPickerServices services;
        services.assets = assets;
        cover::CoverPresetSheet sheet(config, services, [](cover::CoverPickerResult) {});
        sheet.resize(560, 640);
        sheet.show();
        // The tiles have read their pictures.
        QTRY_VERIFY(assets->reads(QStringLiteral("assets/cover/legacy/images/picture/dawn.png")) == 1);
        // Waits until no read is in progress, so that the picture below is not taken while tiles
        // are still loading.
        QTRY_COMPARE(assets->readsUnderWay(), 0);
        QVERIFY(
            !test::saveProductScreenshot(sheet, QStringLiteral("online_store/author-cover-sheet")).isEmpty());
    }

    // Goes through three outcomes on one server: refused before sending, refused by the server,
    // and stored. The order matters, since the first part expects that no upload request has been
    // recorded yet, which would no longer hold after the other two.
    void coverUpload() {
        test::FakeQuilloryServer server;
        cloud_backup::QuilloryUploadRepositoryServices uploads;
        // Refers to the local server, which is declared before the services and therefore outlives
        // them.
        uploads.apiBaseUrl = [&server] { return server.apiBaseUrl(); };
        uploads.accessToken = [] { return std::optional<QString>(QStringLiteral("tok-a")); };
        AuthorCoverUploadServices services;
        services.storage = std::make_shared<cloud_backup::QuilloryUploadRepository>(std::move(uploads));
        services.clock = std::make_shared<FixedClock>();
        int dialogs = 0;
        // Counts the calls in place of opening a dialog, so the test can tell that the user would
        // have been told exactly once and does not have to close anything.
        services.storageFull = [&dialogs](QWidget*) -> QCoro::Task<void> {
            ++dialogs;
            co_return;
        };
        QWidget page;
        QCOMPARE(authorCoverFileName(1767000000123), QStringLiteral("author-cover-1767000000123.jpg"));

        // Over 20 MiB: refused before anything is sent, for the picker's failure notice.
        QVERIFY_THROWS_EXCEPTION(
            cover::CoverImageProcessingException,
            test::run(uploadAuthorCoverBytes(
                &page, services, QByteArray(cover::CoverImagePreprocessor::kMaxInputBytes + 1, 'x'))));
        // The size limit is tested with one byte more than kMaxInputBytes. Besides the exception,
        // nothing may have reached the server.
        QVERIFY(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/upload/file")).isEmpty());

        // A full storage: its dialog, and no address.
        server.enqueue(
            QStringLiteral("POST"), QStringLiteral("/upload/file"),
            test::FakeQuilloryServer::answerJson(507, {{"error", "upload_storage_quota_exceeded"}}));
        // A full storage is an expected answer, so it ends in nullopt and not in an exception as
        // the oversized input did. The dialog has already informed the user, and the caller has
        // nothing further to report.
        QCOMPARE(test::run(uploadAuthorCoverBytes(&page, services, pngOf(1600, 900))), std::nullopt);
        QCOMPARE(dialogs, 1);

        // Stored: the JPEG under its name, with the cover scene.
        server.keepUploads();
        const std::optional<QString> url =
            test::run(uploadAuthorCoverBytes(&page, services, pngOf(1600, 900)));
        QVERIFY(url && !url->isEmpty());
        // The rejected attempt went to the same address, so the list can hold more than one
        // request and the last one is the upload to examine.
        const auto sent = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/upload/file"));
        QVERIFY(!sent.isEmpty());
        QVERIFY(sent.last().query.contains(QStringLiteral("fileName=author-cover-1767000000123.jpg")));
        QVERIFY(sent.last().query.contains(QStringLiteral("scene=cover")));
        // The input was a PNG, so this header shows that the bytes were converted before sending,
        // in keeping with the .jpg ending of the name.
        QCOMPARE(sent.last().headers.value(QStringLiteral("content-type")), QStringLiteral("image/jpeg"));
        QVERIFY(url->contains(QStringLiteral("author-cover-1767000000123.jpg")));
    }
};

// As the class is defined in this source file, its moc output is included after it; the slots
// above are found through that meta-object.
QUILLORY_TEST_CLASS(OnlineStoreRoutesTest)
#include "online_store_routes_test.moc"
