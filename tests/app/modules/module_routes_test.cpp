/*
 * Fills a service registry with repositories that talk to a fake social server, builds the shell's
 * route table from the default modules and that registry, and checks what the routes make of their
 * locations. A location is parsed, matched to a route entry and turned into a state. That state
 * goes either to the route's builder, whose widget is then inspected, or to an argument struct,
 * whose fields are compared. The table is made only after the services are registered, because the
 * registry decides which routes exist. Tests that use the full table construct a new one each
 * time, so nothing registered or stored passes from one data row to the next.
 */
#include "test_registry.h"

#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "fake_social_server.h"
#include "memory_publication_package_store.h"
#include "features/call_for_works/data/quillory_call_admin_repository.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/call_for_works/data/quillory_call_repository.h"
#include "features/community/data/quillory_academy_master_repository.h"
#include "features/community/data/quillory_community_category_repository.h"
#include "features/community/data/quillory_community_cooperation_repository.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/search_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/community_read_history_store.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/community/data/quillory_moderation_repository.h"
#include "features/message/data/quillory_message_repository.h"
#include "features/notification/data/local_notification_service.h"
#include "features/notification/data/notification_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/story/data/story_workspace_repository.h"

#include "app/modular/app_service_registry.h"
#include "l10n/localized_text.h"
#include "app/modular/default_app_registry.h"
#include "app/modular/modules/community_route_arguments.h"
#include "app/modular/modules/cover_route_arguments.h"
#include "features/cover/domain/cover_collection_kind.h"
#include "features/cover/presentation/collection/cover_collection_page.h"
#include "app/modular/modules/invite_route_arguments.h"
#include "app/modular/modules/library_app_module.h"
#include "app/modular/modules/message_route_arguments.h"
#include "app/modular/modules/reader_route_arguments.h"
#include "app/not_built.h"
#include "shell/platform_profile.h"
#include "app/router/app_route_table.h"
#include "shell/app_url_launcher.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "platform/preferences/preference_store.h"

#include <QLabel>
#include <QSet>
#include "app/modular/modules/invite_module_services.h"
#include "features/invite/data/quillory_invite_repository.h"
#include "shell/app_clipboard_service.h"

#include <QNetworkAccessManager>
#include <QTest>
#include <QUrl>
#include <QWidget>

using namespace quillory::app;

namespace {

// Holds everything a built page needs for as long as the page is in use. Declaration order
// matters: session is constructed from social, and modules and registry must exist before the
// constructor body fills table. Destruction runs the other way, so the table goes before the
// registry and the modules it was built from.
struct DefaultTable {
    AppRegistry modules = buildDefaultAppRegistry();
    // The social service the board's pages ask (nothing is scripted: they show their failure).
    quillory::test::FakeSocialServer social;
    quillory::test::SocialTestSession session{social};
    AppServiceRegistry registry;
    QNetworkAccessManager inviteNetwork;
    // Optional because the table cannot be made until the constructor body has filled the
    // registry. The constructor's last statement fills it, so the tests dereference it without
    // checking.
    std::optional<AppRouteTable> table;

    // The online store is registered, as the community module does, so the online reader's route exists.
    DefaultTable() {
        registry.registerSingleton(std::make_shared<PlatformProfile>(PlatformProfile::current()));
        // What the built pages read.
        auto preferences = std::make_shared<quillory::platform::MemoryPreferenceStore>();
        // The interface is named explicitly so that the entry is registered as PreferenceStore;
        // deduced from a freshly made store, the type would be the in-memory class. The same
        // preferences object is handed to the search history, onboarding, read history, package
        // cache and submission services below, so they share one store that lives in memory only.
        registry.registerSingleton<quillory::platform::PreferenceStore>(preferences);
        registry.registerSingleton<quillory::community::SearchHistoryStore>(
            quillory::community::SharedPreferencesSearchHistoryStore::forCommunity(preferences));
        registry.registerSingleton(std::make_shared<quillory::onboarding::OnboardingStore>(preferences));
        // The callback opens nothing and reports failure, so a page built here cannot start a
        // browser on the machine that runs the tests.
        registry.registerSingleton(std::make_shared<AppUrlLauncher>([](const QUrl&) { return false; }));
        // Present but empty: the chapter page shows its load failure.
        registry.registerSingleton(std::shared_ptr<quillory::story::StoryWorkspaceRepository>());
        // One client, tied to the fake session's configuration, session and tokens, is shared by
        // the social repositories below. Whatever they request therefore goes out under the same
        // signed-in state.
        const auto client =
            std::make_shared<quillory::social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
        // Kept in a variable because this one object is registered twice, as the call repository
        // and as the publisher organisation repository. Creating it inline in both places would
        // give two separate instances.
        const auto calls = std::make_shared<quillory::calls::QuilloryCallRepository>(client);
        registry.registerSingleton<quillory::calls::CallRepository>(calls);
        registry.registerSingleton<quillory::calls::PublisherOrganizationRepository>(calls);
        registry.registerSingleton<quillory::calls::CallAdminRepository>(
            std::make_shared<quillory::calls::QuilloryCallAdminRepository>(client));
        registry.registerSingleton<quillory::online_store::OnlineStoreRepository>(
            std::make_shared<quillory::online_store::QuilloryOnlineStoreRepository>(
                client, session.socialSession,
                quillory::online_store::SharedPreferencesCommunityReadHistoryStore::create(preferences),
                std::make_shared<quillory::online_store::OnlineStorePublicationPackageCache>(
                    std::make_shared<quillory::test::MemoryPublicationPackageStore>(), preferences)));
        registry.registerSingleton<quillory::community::CommunityRepository>(
            std::make_shared<quillory::community::QuilloryCommunityRepository>(client));
        registry.registerSingleton<quillory::submission::SubmissionRepository>(
            std::make_shared<quillory::submission::QuillorySubmissionRepository>(client, preferences));
        registry.registerSingleton<quillory::community::CommunityCategoryRepository>(
            std::make_shared<quillory::community::QuilloryCommunityCategoryRepository>(client));
        registry.registerSingleton<quillory::community::CommunityCooperationRepository>(
            std::make_shared<quillory::community::QuilloryCommunityCooperationRepository>(client));
        registry.registerSingleton<quillory::community::AcademyMasterRepository>(
            std::make_shared<quillory::community::QuilloryAcademyMasterRepository>(client));
        registry.registerSingleton<quillory::community::ModerationRepository>(
            std::make_shared<quillory::community::QuilloryModerationRepository>(client));
        registry.registerSingleton<quillory::community::ForumRepository>(
            std::make_shared<quillory::community::QuilloryForumRepository>(client));
        // This repository takes no social client. It gets the network manager and the fake
        // server's base address directly, so the address has to come from social for its requests
        // to stay local.
        registry.registerSingleton<quillory::invite::InviteRepository>(
            std::make_shared<quillory::invite::QuilloryInviteRepository>(inviteNetwork, social.apiBaseUrl()));
        registry.registerSingleton<quillory::invite::InviteSession>(std::make_shared<UserInviteSession>(session.controller));
        // The three callbacks stand in for the system clipboard: writing discards the text, and
        // both reads answer with no content. The tests therefore neither depend on what the
        // clipboard holds nor change it.
        registry.registerSingleton<AppClipboardService>(
            std::make_shared<PlatformAppClipboardService>([](QString) -> QCoro::Task<void> { co_return; },
                                                          []() -> QCoro::Task<std::optional<AppClipboardContent>> {
                                                              co_return std::nullopt;
                                                          },
                                                          []() -> QCoro::Task<std::optional<QString>> {
                                                              co_return std::nullopt;
                                                          }));
        registry.registerSingleton<quillory::message::MessageRepository>(
            std::make_shared<quillory::message::QuilloryMessageRepository>(client));
        registry.registerSingleton(std::make_shared<quillory::notification::LocalNotificationService>(
            std::make_shared<quillory::notification::NotificationPlatformChannel>(nullptr)));
        registry.registerSingleton(
            std::make_shared<quillory::notification::NotificationRepository>(quillory::notification::NotificationAccount{}));
        // Must stay the last step. The modules decide on their routes while looking at the
        // registry, so a service registered after this line would not bring its routes into the
        // table; the online reader's route depends on the online store in this way.
        table.emplace(AppRouteTable::forShell(modules.modules(), registry));
    }

    // Runs a location through the real parser and matcher and returns a copy of the resulting
    // state, for example /community/12 gives a state whose routeName is community-detail. An
    // unknown location ends the whole test process through qFatal. QVERIFY is no option here,
    // since it returns without a value and this function has to return a state.
    AppRouteState stateAt(const QString& location) const {
        const std::optional<AppRouteMatch> match = table->match(AppLocation::parse(location));
        if (!match) {
            qFatal("no route at %s", qPrintable(location));
        }
        return match->state;
    }
};

}  // namespace

// Every declared route through the shell's route table, and what the routes
// read from their locations for their pages.
class ModuleRoutesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Takes each entry of the table on a round trip: invent parameters, compose a location, match
    // it again, then build the page. This catches duplicate names, patterns hidden behind other
    // patterns, parameters lost on the way, and builders that return nothing or ignore their
    // parent.
    void everyRouteResolvesToItsPage() {
        DefaultTable shell;
        QSet<QString> names;
        // One counter for each shell branch, all starting at zero through the empty braces.
        std::array<int, AppRouteTable::kShellBranchCount> perBranch{};
        for (const AppRouteEntry& entry : shell.table->entries()) {
            const QString& name = entry.route.name;
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            // A top-level entry belongs to no shell branch, and its marker value must not be used
            // as an index into the array.
            if (entry.branch != AppRouteEntry::kTopLevel) {
                ++perBranch[static_cast<std::size_t>(entry.branch)];
            }
            QHash<QString, QString> parameters;
            for (const QString& parameter : entry.pattern.parameterNames()) {
                // Each value is derived from its parameter's name, so authorId becomes v-authorId.
                // With distinct values, two parameters swapped during composing or matching would
                // show up in the comparison below; a shared dummy value would hide that.
                parameters.insert(parameter, QStringLiteral("v-") + parameter);
            }
            QString location = shell.table->locationFor(name, parameters);
            // A cover collection names its work in the query.
            if (name.startsWith(u"cover-collection-")) location += QStringLiteral("?workId=w1");
            // The matcher sees only the text of the location, not the entry it came from. If
            // another pattern claimed the same text first, the match would come back under a
            // different route name and the next comparison would fail.
            const std::optional<AppRouteMatch> match = shell.table->match(AppLocation::parse(location));
            QVERIFY2(match.has_value(), qPrintable(location));
            QCOMPARE(match->entry->route.name, name);
            QCOMPARE(match->state.pathParameters, parameters);

            // Created anew in each pass. The page becomes its child and is deleted with it at the
            // end of the pass, so pages do not pile up while the table is walked.
            QWidget parent;
            QWidget* page = entry.route.builder(AppRouteBuildContext{&parent, shell.registry, match->state});
            QVERIFY2(page != nullptr, qPrintable(name));
            // The shell relies on parent ownership to delete pages, and so does this loop: a
            // builder that ignored the given parent would leave its page without an owner.
            QCOMPARE(page->parent(), &parent);
            const bool notAvailable = page->objectName() == u"notAvailablePage";
            QCOMPARE(notAvailable, !entry.route.available);
            // Three sources have to agree on whether a page exists: the object name of the widget
            // that was built, the route's available flag, and the list behind isNotBuilt. When a
            // page is added or withdrawn, all three must change together or this test fails for
            // that route's name.
            QCOMPARE(notAvailable, isNotBuilt(NotBuiltKind::Page, name.toStdString()));
        }
        // A branch without a single route would leave a shell tab with nothing to show, so each
        // counter must have risen above zero.
        for (int branch = 0; branch < AppRouteTable::kShellBranchCount; ++branch) {
            QVERIFY2(perBranch[static_cast<std::size_t>(branch)] > 0, qPrintable(QString::number(branch)));
        }
        // Pins the branch numbers, which are positions and would shift silently if branches were
        // reordered. Some are shared: cover and stats both sit in branch 2, wallet and messages
        // both in branch 4.
        QCOMPARE(shell.table->byName(QStringLiteral("reading-home"))->branch, 0);
        QCOMPARE(shell.table->byName(QStringLiteral("community-home"))->branch, 1);
        QCOMPARE(shell.table->byName(QStringLiteral("cover-home"))->branch, 2);
        QCOMPARE(shell.table->byName(QStringLiteral("stats-home"))->branch, 2);
        QCOMPARE(shell.table->byName(QStringLiteral("call-list"))->branch, 3);
        QCOMPARE(shell.table->byName(QStringLiteral("wallet-home"))->branch, 4);
        QCOMPARE(shell.table->byName(QStringLiteral("message-center"))->branch, 4);
    }

    // Asks the library module directly instead of using the full table, because the registry here
    // needs just one entry: a capability that says storage is unsupported and why. The routes must
    // still be declared and available in that case; it is the builder that switches to the
    // explanatory page. A link to the library therefore still resolves when there is no storage.
    void libraryRoutesWithoutStorageShowTheUnsupportedPage() {
        AppServiceRegistry registry;
        registry.registerSingleton(std::make_shared<LibraryWorkspaceCapability>(
            LibraryWorkspaceCapability{false, LibraryWorkspaceCapability::kStoreUnavailable}));
        LibraryAppModule module;
        const std::vector<AppRouteSpec> routes = module.buildRoutes(registry);
        // An empty state is enough, since the routes are looked up by name and the expected page
        // does not depend on any parameter.
        const AppRouteState state;
        for (const QString& name : {QStringLiteral("library"), QStringLiteral("library-trash")}) {
            // buildRoutes returns a plain vector without an index, hence the linear search by
            // name. The iterator is checked against the end before it is used.
            const auto route = std::find_if(routes.begin(), routes.end(),
                                            [&name](const AppRouteSpec& spec) { return spec.name == name; });
            QVERIFY2(route != routes.end(), qPrintable(name));
            QVERIFY(route->available);
            QWidget parent;
            QWidget* page = route->builder(AppRouteBuildContext{&parent, registry, state});
            QCOMPARE(page->objectName(), QStringLiteral("library-storage-unsupported-page"));
        }
    }

    // Each row names a route, the object name of the page it should build, and the key of its
    // title, not the title text itself. The five collection routes share one page and differ only
    // in their title key, while both settings routes share page and title.
    void coverRoutesWithoutAWorkShowTheirPages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("home") << "cover-home" << "cover-placeholder-page" << "coverRouteHomeTitle";
        QTest::newRow("pictures") << "cover-collection-picture" << "cover-missing-work-page"
                                  << "coverRouteCollectionPictureTitle";
        QTest::newRow("colours") << "cover-collection-color" << "cover-missing-work-page"
                                 << "coverRouteCollectionColorTitle";
        QTest::newRow("fonts") << "cover-collection-font" << "cover-missing-work-page"
                               << "coverRouteCollectionFontTitle";
        QTest::newRow("icons") << "cover-collection-icon" << "cover-missing-work-page"
                               << "coverRouteCollectionIconTitle";
        QTest::newRow("layouts") << "cover-collection-layout" << "cover-missing-work-page"
                                 << "coverRouteCollectionLayoutTitle";
        QTest::newRow("settings") << "cover-settings" << "cover-settings-page" << "coverRouteSettingsTitle";
        QTest::newRow("simple settings") << "cover-settings-simple" << "cover-settings-page"
                                         << "coverRouteSettingsTitle";
    }
    // Builds the cover routes from a hand-made state that has a path but no query, so a collection
    // route finds no workId and has to show its missing-work page. The expected texts are looked
    // up by key while the same language is in force as for the page, so the comparison does not
    // depend on the machine's language.
    void coverRoutesWithoutAWorkShowTheirPages() {
        QFETCH(QString, name);
        QFETCH(QString, page);
        QFETCH(QString, title);
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        DefaultTable shell;
        AppRouteState state;
        // The same path is used for every row, whatever route is being built. Only the placeholder
        // page displays it, which shows that the page prints the path from its state and not one
        // of its own.
        state.path = QStringLiteral("/collection-picture");
        const AppRouteEntry* entry = shell.table->byName(name);
        QVERIFY(entry != nullptr);
        QWidget parent;
        QWidget* built = entry->route.builder(AppRouteBuildContext{&parent, shell.registry, state});
        QCOMPARE(built->objectName(), page);
        // The title label's name normally extends the page's name, for example
        // cover-missing-work-page-title. The settings page breaks the pattern by dropping the word
        // page, giving cover-settings-title, so it is chosen separately.
        auto* shownTitle = built->findChild<QLabel*>(page.startsWith(u"cover-settings")
                                                         ? QStringLiteral("cover-settings-title")
                                                         : page + QStringLiteral("-title"));
        QVERIFY(shownTitle != nullptr);
        QCOMPARE(shownTitle->text(), quillory::l10n::textOf(title));
        // The placeholder line is the translated label, a colon and a space, then the path from
        // the state, so it must end in the path set above.
        if (page == u"cover-placeholder-page") {
            QCOMPARE(built->findChild<QLabel*>(QStringLiteral("cover-placeholder-route"))->text(),
                     quillory::l10n::textOf(QStringLiteral("coverPlaceholderRouteLabel")) +
                         QStringLiteral(": /collection-picture"));
        }
        if (page == u"cover-missing-work-page") {
            QCOMPARE(built->findChild<QLabel*>(QStringLiteral("cover-missing-work-text"))->text(),
                     quillory::l10n::textOf(QStringLiteral("workNotFound")));
        }
        // The image file is named after the page, not the route. All five collection rows would
        // write the same file, so only the picture row saves it, and the home row saves the
        // placeholder. The widget is never shown and gets its size explicitly before it is
        // grabbed.
        if (name == u"cover-home" || name == u"cover-collection-picture") {
            built->resize(800, 500);
            QVERIFY(built->grab().save(quillory::test::screenshotPath(QStringLiteral("cover/") + page + ".png")));
        }
    }

    // The same five collection routes, now reached by location and with a work in the query. The
    // second column is the kind's name as coverCollectionKindName spells it.
    void coverCollectionsOfAWorkShowTheirCatalogue_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("kind");
        QTest::newRow("pictures") << "/collection-picture?workId=w1" << "picture";
        QTest::newRow("colours") << "/collection-color?workId=w1" << "color";
        QTest::newRow("fonts") << "/collection-font?workId=w1" << "font";
        QTest::newRow("icons") << "/collection-icon?workId=w1" << "icon";
        QTest::newRow("layouts") << "/collection-layout?workId=w1" << "layout";
    }
    // Counterpart of the test without a work: workId now arrives through the parsed query, so the
    // builder must choose the real collection page. The page loads asynchronously, which is why
    // its result is awaited and not read at once.
    void coverCollectionsOfAWorkShowTheirCatalogue() {
        QFETCH(QString, location);
        QFETCH(QString, kind);
        DefaultTable shell;
        const std::optional<AppRouteMatch> match = shell.table->match(AppLocation::parse(location));
        QVERIFY(match.has_value());
        QWidget parent;
        QWidget* built = match->entry->route.builder(AppRouteBuildContext{&parent, shell.registry, match->state});
        // The cast yields null for any other widget, including the missing-work page, so the next
        // check also proves that workId was read from the query.
        auto* page = qobject_cast<quillory::cover::CoverCollectionPage*>(built);
        QVERIFY(page != nullptr);
        QCOMPARE(quillory::cover::coverCollectionKindName(page->kind()), kind);
        // The table's repository is empty: the page says the work cannot be read.
        QTRY_VERIFY(!page->state().loading);
        // isVisibleTo asks whether the label would be visible if the page were shown. Plain
        // isVisible would be false here in any case, because neither the page nor its parent is
        // ever shown.
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("cover-collection-load-failed"))->isVisibleTo(page));
    }

    // A path such as /calls/mine also has the shape of a call's detail path, with mine in the
    // place of the id. These rows require the literal routes to win, and the c-42 row checks that
    // an ordinary id still reaches the detail page. A new fixed path under /calls needs a row
    // here.
    void fixedCallPathsAreNotCallIds_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::newRow("aggregated") << "/calls/aggregated"
                                    << "call-list-aggregated";
        QTest::newRow("community") << "/calls/community"
                                   << "call-list-community";
        // The query takes no part in choosing the route: callId=9 is there, yet the path alone
        // selects the publish page.
        QTest::newRow("publish") << "/calls/publish?callId=9"
                                 << "call-publish";
        QTest::newRow("mine") << "/calls/mine"
                              << "call-mine";
        QTest::newRow("admin") << "/calls/admin"
                               << "call-admin-console";
        QTest::newRow("organisation") << "/calls/publisher-organization"
                                      << "call-publisher-organization";
        QTest::newRow("a call") << "/calls/c-42"
                                << "call-detail";
        // The longer path must not be taken for the academy's detail page with something left
        // over; the next row is the same path without its last segment.
        QTest::newRow("academy console") << "/community/12/console"
                                         << "community-console";
        QTest::newRow("academy") << "/community/12"
                                 << "community-detail";
    }
    void fixedCallPathsAreNotCallIds() {
        QFETCH(QString, location);
        QFETCH(QString, name);
        DefaultTable shell;
        QCOMPARE(shell.stateAt(location).routeName, name);
    }

    // Only the exact lower-case word list turns the grid off. A different case, as in List, counts
    // as unknown, and both unknown and missing values fall back to the grid.
    void thePeoplePagesLayoutComesFromView_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("grid");
        QTest::newRow("list") << "/community-people?cid=7&view=list" << false;
        QTest::newRow("List") << "/community-people?cid=7&view=List" << true;
        QTest::newRow("grid") << "/community-people?cid=7&view=grid" << true;
        QTest::newRow("none") << "/community-people?cid=7" << true;
    }
    void thePeoplePagesLayoutComesFromView() {
        QFETCH(QString, location);
        QFETCH(bool, grid);
        DefaultTable shell;
        QCOMPARE(CommunityPeopleArguments::from(shell.stateAt(location)).gridView, grid);
    }

    // Separates absent from empty for the two community fields. A missing cid reads as an empty
    // string, whereas a missing cname reads as no value at all, and cname= with nothing after it
    // reads as a value that is empty. Callers can therefore tell that no name was passed from a
    // name that is blank.
    void communityPeopleAndWorks() {
        DefaultTable shell;
        const CommunityPeopleArguments people = CommunityPeopleArguments::from(
            shell.stateAt(QStringLiteral("/community-people?cid=7&cname=Ink&view=list")));
        QCOMPARE(people.communityId, QStringLiteral("7"));
        // The expected value is wrapped in an optional because QCOMPARE wants the same type on
        // both sides.
        QCOMPARE(people.communityName, std::optional<QString>(QStringLiteral("Ink")));
        QVERIFY(!people.gridView);
        const CommunityPeopleArguments bare =
            CommunityPeopleArguments::from(shell.stateAt(QStringLiteral("/community-people")));
        QCOMPARE(bare.communityId, QString());
        QCOMPARE(bare.communityName, std::nullopt);
        QVERIFY(bare.gridView);
        const CommunityPeopleArguments emptyName = CommunityPeopleArguments::from(
            shell.stateAt(QStringLiteral("/community-people?cname=&view=grid")));
        QCOMPARE(emptyName.communityName, std::optional<QString>(QString()));
        QVERIFY(emptyName.gridView);

        // The works page follows the same layout rule as the people page, including its case
        // sensitivity: view=list switches the grid off and view=List leaves it on.
        const CommunityWorksArguments works =
            CommunityWorksArguments::from(shell.stateAt(QStringLiteral("/community-works?cid=3&view=list")));
        QCOMPARE(works.communityId, QStringLiteral("3"));
        QVERIFY(!works.gridView);
        QVERIFY(CommunityWorksArguments::from(shell.stateAt(QStringLiteral("/community-works?view=List")))
                    .gridView);
    }

    // Three pages read the same tab parameter, each with its own vocabulary and default. A word
    // meant for one page must leave the others at their defaults: recommend moves the search page
    // to Recommend, while the academy stays on Activity and the author page stays on followers.
    // The last two rows cover a wrong case and an empty value, which behave like no tab at all.
    void communityTabs_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<CommunityDetailTab>("detail");
        QTest::addColumn<CommunitySearchTab>("search");
        QTest::addColumn<bool>("followers");
        QTest::newRow("none") << "" << CommunityDetailTab::Activity << CommunitySearchTab::Directory << true;
        QTest::newRow("works") << "?tab=works" << CommunityDetailTab::Works << CommunitySearchTab::Directory
                               << true;
        QTest::newRow("featured") << "?tab=featured" << CommunityDetailTab::Featured
                                  << CommunitySearchTab::Directory << true;
        QTest::newRow("members") << "?tab=members" << CommunityDetailTab::Members
                                 << CommunitySearchTab::Directory << true;
        QTest::newRow("recommend") << "?tab=recommend" << CommunityDetailTab::Activity
                                   << CommunitySearchTab::Recommend << true;
        QTest::newRow("following") << "?tab=following" << CommunityDetailTab::Activity
                                   << CommunitySearchTab::Directory << false;
        QTest::newRow("unknown") << "?tab=Members" << CommunityDetailTab::Activity
                                 << CommunitySearchTab::Directory << true;
        QTest::newRow("empty") << "?tab=" << CommunityDetailTab::Activity << CommunitySearchTab::Directory
                               << true;
    }
    // Applies one query to three different locations. The ids are checked along with the tabs,
    // because a tab must not disturb the id, whether that comes from the path, as with 12, or from
    // the query, as with 5.
    void communityTabs() {
        QFETCH(QString, query);
        QFETCH(CommunityDetailTab, detail);
        QFETCH(CommunitySearchTab, search);
        QFETCH(bool, followers);
        DefaultTable shell;
        const CommunityDetailArguments academy =
            CommunityDetailArguments::from(shell.stateAt(QStringLiteral("/community/12") + query));
        QCOMPARE(academy.communityId, QStringLiteral("12"));
        QCOMPARE(academy.tab, detail);
        QCOMPARE(communitySearchTabOf(shell.stateAt(QStringLiteral("/community-search") + query)), search);
        // A query in the data already starts with a question mark, so authorId has to be joined
        // with an ampersand: ?tab=following becomes
        // /community-author-follow?tab=following&authorId=5. With an empty query there is nothing
        // to join to, and authorId must bring its own question mark.
        const QString follow = query.isEmpty() ? QStringLiteral("/community-author-follow?authorId=5")
                                               : QStringLiteral("/community-author-follow") + query +
                                                     QStringLiteral("&authorId=5");
        const CommunityAuthorFollowArguments author =
            CommunityAuthorFollowArguments::from(shell.stateAt(follow));
        QCOMPARE(author.authorId, QStringLiteral("5"));
        QCOMPARE(author.followers, followers);
    }

    // The academy page's first tab: only the exact lower-case names choose another.
    void communityDetailTab_data() {
        QTest::addColumn<QString>("location");
        // The tab travels as an int, and the test casts its result the same way before comparing,
        // so a mismatch is reported as two numbers in the enum's order.
        QTest::addColumn<int>("tab");
        QTest::newRow("members") << "/community/12?tab=members" << int(CommunityDetailTab::Members);
        QTest::newRow("Members") << "/community/12?tab=Members" << int(CommunityDetailTab::Activity);
        QTest::newRow("activity") << "/community/12?tab=activity" << int(CommunityDetailTab::Activity);
        QTest::newRow("works") << "/community/12?tab=works" << int(CommunityDetailTab::Works);
        QTest::newRow("none") << "/community/12" << int(CommunityDetailTab::Activity);
    }
    void communityDetailTab() {
        QFETCH(QString, location);
        QFETCH(int, tab);
        DefaultTable shell;
        QCOMPARE(int(CommunityDetailArguments::from(shell.stateAt(location)).tab), tab);
    }

    // Checks, struct by struct, which fields are optional and which are plain strings. Optional
    // fields give nullopt when the parameter is missing, plain ones give an empty string, and
    // pages depend on that difference, so changing a field's type changes how absence is reported.
    void communityOptionalTexts() {
        DefaultTable shell;
        const CommunityDetailArguments invited = CommunityDetailArguments::from(
            shell.stateAt(QStringLiteral("/community/12?inviteCode=K9&invite=P1")));
        QCOMPARE(invited.inviteCode, std::optional<QString>(QStringLiteral("K9")));
        QCOMPARE(invited.invite, std::optional<QString>(QStringLiteral("P1")));
        QCOMPARE(CommunityDetailArguments::from(shell.stateAt(QStringLiteral("/community/12"))).inviteCode,
                 std::nullopt);

        const CommunityAuthorProfileArguments profile = CommunityAuthorProfileArguments::from(
            shell.stateAt(QStringLiteral("/community-author/a%20b?returnTo=%2Finvite")));
        // Percent escapes are decoded once in the path and in the query alike: a%20b becomes an id
        // containing a space, and %2Finvite becomes /invite, ready to be used as a location.
        QCOMPARE(profile.authorId, QStringLiteral("a b"));
        QCOMPARE(profile.returnTo, std::optional<QString>(QStringLiteral("/invite")));

        const ForumArticleArguments article = ForumArticleArguments::from(
            shell.stateAt(QStringLiteral("/community-forum-article/88?forumId=4")));
        QCOMPARE(article.articleId, QStringLiteral("88"));
        // This communityId is a plain string, unlike the optional ones further down, so a link
        // without it gives an empty text.
        QCOMPARE(article.communityId, QString());
        QCOMPARE(article.forumId, QStringLiteral("4"));

        // The same page serves adding and editing. Without an id there is no community to edit,
        // and the field must be nullopt, not an empty string; with id=12 it holds that text.
        QCOMPARE(
            CommunityAddEditArguments::from(shell.stateAt(QStringLiteral("/community-add-edit"))).communityId,
            std::nullopt);
        QCOMPARE(CommunityAddEditArguments::from(shell.stateAt(QStringLiteral("/community-add-edit?id=12")))
                     .communityId,
                 std::optional<QString>(QStringLiteral("12")));

        // The work comes from the path and is a plain string, since the route cannot match without
        // it. The community comes from the query and may be missing.
        const SubmitWorkArguments submit =
            SubmitWorkArguments::from(shell.stateAt(QStringLiteral("/social/submit-work/w1?communityId=12")));
        QCOMPARE(submit.workId, QStringLiteral("w1"));
        QCOMPARE(submit.communityId, std::optional<QString>(QStringLiteral("12")));

        const MySubmissionsArguments mine =
            MySubmissionsArguments::from(shell.stateAt(QStringLiteral("/social/my-submissions?workId=w1")));
        QCOMPARE(mine.workId, std::optional<QString>(QStringLiteral("w1")));
        QCOMPARE(mine.communityId, std::nullopt);
    }

    // Covers the argument readers of the cover, reader, invite and message modules, mainly how
    // each treats missing parameters and which part of the location a value is taken from.
    void otherModulesArguments() {
        DefaultTable shell;
        QCOMPARE(coverCollectionWorkId(shell.stateAt(QStringLiteral("/collection-font?workId=w7"))),
                 QStringLiteral("w7"));
        // A collection link without a work gives an empty id, not an optional without a value, so
        // callers have to test for emptiness.
        QCOMPARE(coverCollectionWorkId(shell.stateAt(QStringLiteral("/collection-font"))), QString());
        QCOMPARE(quillory::cover::coverCollectionTitleKey(quillory::cover::CoverCollectionKind::font),
                 QStringLiteral("coverRouteCollectionFontTitle"));

        const ReaderRouteArguments local = ReaderRouteArguments::forLocalChapter(
            shell.stateAt(QStringLiteral("/reader/work/w1/chapter/c2?restoreProgress=1")));
        QCOMPARE(local.workId, QStringLiteral("w1"));
        QCOMPARE(local.chapterId, QStringLiteral("c2"));
        QVERIFY(local.restoreProgress);
        // The flag is on only for the value 1. The word true is not accepted, so links have to be
        // written with the digit.
        QVERIFY(!ReaderRouteArguments::forLocalChapter(
                     shell.stateAt(QStringLiteral("/reader/work/w1/chapter/c2?restoreProgress=true")))
                     .restoreProgress);
        // A published revision does not honour restoreProgress even when the link says 1, and it
        // has no chapter. Only the local chapter reader in this group takes up the saved position.
        const ReaderRouteArguments published = ReaderRouteArguments::forPublishedRevision(
            shell.stateAt(QStringLiteral("/reader/published/w1/revision/r3?restoreProgress=1")));
        QCOMPARE(published.chapterId, QString());
        QVERIFY(!published.restoreProgress);
        // For the online reader, workId carries the first path value, here s9, and the chapter is
        // read from the query, not from the path as in the local form.
        const ReaderRouteArguments online = ReaderRouteArguments::forOnlineRevision(
            shell.stateAt(QStringLiteral("/reader/online/s9/revision/r3?chapterId=c4")));
        QCOMPARE(online.workId, QStringLiteral("s9"));
        QCOMPARE(online.chapterId, QStringLiteral("c4"));
        QVERIFY(!online.restoreProgress);

        // Title and path are plain strings that read as empty when missing, while the subtitle and
        // the community fields are optional. The link gives communityName without communityId,
        // which shows that each is read independently of the other.
        const EntityShareArguments entity = EntityShareArguments::from(
            shell.stateAt(QStringLiteral("/share/entity?subtitle=S&communityName=Ink")));
        QCOMPARE(entity.title, QString());
        QCOMPARE(entity.path, QString());
        QCOMPARE(entity.subtitle, std::optional<QString>(QStringLiteral("S")));
        QCOMPARE(entity.communityId, std::nullopt);
        QCOMPARE(entity.communityName, std::optional<QString>(QStringLiteral("Ink")));
        const InviteShareArguments share =
            InviteShareArguments::from(shell.stateAt(QStringLiteral("/invite/share?communityInviteCode=K9")));
        QCOMPARE(share.communityInviteCode, std::optional<QString>(QStringLiteral("K9")));
        QCOMPARE(share.communityId, std::nullopt);
        // Without an invite parameter the code is an empty string, so the entry page can put it
        // straight into its input.
        QCOMPARE(inviteEntryCode(shell.stateAt(QStringLiteral("/invite/entry"))), QString());
        QCOMPARE(inviteEntryCode(shell.stateAt(QStringLiteral("/invite/entry?invite=AB12"))),
                 QStringLiteral("AB12"));

        // The plus sign in the query is read as a space, so the name arrives as two words. The
        // peer's id comes from the path, and an avatar that was not passed stays nullopt.
        const PrivateConversationArguments peer = PrivateConversationArguments::from(
            shell.stateAt(QStringLiteral("/messages/private/u5?peerName=Li+Bai")));
        QCOMPARE(peer.peerId, QStringLiteral("u5"));
        QCOMPARE(peer.peerName, std::optional<QString>(QStringLiteral("Li Bai")));
        QCOMPARE(peer.peerAvatarUrl, std::nullopt);
    }
};

// The class is declared in a source file and uses Q_OBJECT, so its generated moc code has to be
// included here, after the complete class definition; without that include the meta-object would
// be missing when linking.
QUILLORY_TEST_CLASS(ModuleRoutesTest)
#include "module_routes_test.moc"
