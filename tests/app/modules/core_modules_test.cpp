#include "fresh_product_profile.h"
#include "module_fixtures.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/desktop/desktop_window_service.h"
#include "app/modular/app_registry.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/modular/modules/desktop_app_module.h"
#include "app/modular/modules/library_app_module.h"
#include "app/modular/modules/library_route_arguments.h"
#include "features/library/presentation/library_graph_page.h"
#include "app/modular/modules/reader_app_module.h"
#include "app/modular/modules/settings_app_module.h"
#include "platform/photos/online_photo_search.h"
#include "app/modular/modules/user_app_module.h"
#include "app/platform/app_hotkey_registry.h"
#include "app/router/app_route_redirect.h"
#include "app/router/app_route_table.h"
#include "app/shell/shell_services.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/cloud_backup/application/cloud_backup_editor_quiescence.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/community/application/community_message_route_resolver.h"
#include "features/message/data/message_repository.h"
#include "features/message/domain/message_route_resolver.h"
#include "features/wallet/data/wallet_repository.h"
#include "features/wallet/domain/wallet_message_route_resolver.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_message_route_resolver.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/data/app_settings_repository.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "features/story/domain/reader_annotation_store.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_icon.h"

#include <QFileInfo>
#include <QTest>

using namespace quillory;
using namespace quillory::app;
using namespace quillory::desktop;
using quillory::test::FreshProductProfile;

namespace {

// The shell step's services over a fresh profile, as the bootstrap registers them.
std::shared_ptr<AppServiceRegistry> shellRegistry(FreshProductProfile& profile,
                                                  PlatformProfile platform = PlatformProfile::current()) {
    // Modules look up services such as DesktopWindowControl and PreferenceStore while registering,
    // so the shell's own must be in place before a module is run against this registry. Passing
    // another platform lets a test act as Android or the web on a desktop host.
    auto registry = std::make_shared<AppServiceRegistry>();
    quillory::test::run(registerShellServices(registry, profile.shellEnvironment(platform)));
    return registry;
}

// Runs the task to its end and hands back the AppError's message. Success gives an empty string,
// so comparing with a non-empty message also fails when nothing was thrown. Exceptions that are
// not an AppError pass through to the test.
QString failureOf(QCoro::Task<void> task) {
    try {
        quillory::test::run(std::move(task));
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
}

// Resolves a location against the default modules' routes with a registry that holds nothing but
// the platform profile. Route building therefore has to cope without a database or a workspace
// capability. The state is returned by value because the match and the table end with this
// function.
AppRouteState stateAt(const QString& location) {
    AppServiceRegistry registry;
    registry.registerSingleton(std::make_shared<PlatformProfile>(PlatformProfile::current()));
    const AppRegistry modules = buildDefaultAppRegistry();
    const AppRouteTable table = AppRouteTable::forShell(modules.modules(), registry);
    const std::optional<AppRouteMatch> match = table.match(AppLocation::parse(location));
    if (!match) {
        // qFatal ends the process, so the dereference below is not reached with an empty match. A
        // mistyped location in a data row stops the run here instead of showing up as a wrong
        // value later.
        qFatal("no route at %s", qPrintable(location));
    }
    return match->state;
}

// Flattens each item to id|title|subtitle|icon|route so that one QCOMPARE covers a whole section,
// order included. An item without a route leaves the last field empty and its line ends in a bar,
// as in "desktop.window|desktopWindowTitle|desktopWindowDescription|desktop_windows|".
QStringList itemLine(const AppSettingsContribution& section) {
    QStringList items;
    for (const AppSettingsContributionItem& item : section.items) {
        // The five-argument form of arg() fills the places in a single pass, so a percent sign
        // followed by a digit inside a title would not be taken for a further place.
        items << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(item.id, item.title(), item.subtitle(), appearance::AppIcon::name(item.icon),
                          item.routeName.value_or(QString()));
    }
    return items;
}

// The reader-state migration marker's value; empty while there is none.
QString readerMarkerIn(database::AppDatabase& db) {
    // Reads the settings row straight from the table, past the reader's own classes, so the check
    // does not rest on the code being tested. The value is the stored JSON text, which is why
    // callers compare with the string "true" and not with a boolean.
    const std::optional<database::AppSettingsEntry> row =
        quillory::test::run(db.selectFirst<database::AppSettingsEntry>(
            QStringLiteral("WHERE key = ?"), database::sqlArgs(reader::kReaderRemoteStoreMigrationKey.toString())));
    return row ? row->valueJson : QString();
}

// Fills in just the id and the order, the two fields the ordering test looks at; the ones between
// them stay at their defaults.
AccountSecurityContributionItem securityItem(const char* id, int order) {
    return AccountSecurityContributionItem{QString::fromUtf8(id), {}, {}, {}, {}, order};
}

}  // namespace

// Makes the optional types known to Qt's meta-type system, which carries the values of test data
// columns. The macro has to stand outside any namespace and ahead of the slots that use these
// types.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

// What the library, settings, desktop, user and reader modules register, route and
// contribute, and the product's own bootstrap over a fresh profile.
class CoreModulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void libraryOpensTheDatabaseAndBuildsTheWorkspace() {
        FreshProductProfile profile;
        auto registry = shellRegistry(profile);
        LibraryAppModule library;
        quillory::test::run(library.registerServices(*registry));
        const QStringList names = registry->singletonTypeNames();
        // Takes ProductLinks to be the last singleton the shell registers, so whatever follows it
        // came from the library module. Were the name not found, the index would be -1 and mid(0)
        // would return the full list, making the comparison fail. A new shell service registered
        // after ProductLinks would show up here too.
        const qsizetype shell = names.indexOf(QStringLiteral("ProductLinks"));
        QCOMPARE(names.mid(shell + 1),
                 QStringList({"AppDatabase", "WritingSessionStore", "StatsRepository", "ReadingStatProvider", "WholeBookAnalysisRunTracker",
                              "LibraryWorkspaceCapability", "StoryGraphViewRegistry", "CoverFileStorage", "ImageLoader", "CoverImageResolver",
                              "StoryWorkspaceRepository", "AiPanelService"}));
        QVERIFY(registry->get<LibraryWorkspaceCapability>()->supported);
        // Holding a shared pointer keeps the database object alive past the registry's disposal,
        // so its closed state can still be read afterwards. This also shows that the library
        // module owns the closing when it opened the database itself.
        const auto db = registry->get<database::AppDatabase>();
        QVERIFY(db->filePath().startsWith(profile.homePath()));
        quillory::test::run(registry->dispose());
        QVERIFY(db->isClosed());
    }

    // The design graph views go into a registry registered before, else a new
    // one; without a document store there is none.
    void theGraphViewRegistry_data() {
        // The two flags are independent inputs: one puts a view registry in place beforehand, the
        // other decides whether the module gets a document store. The third row expects no view
        // registry at all.
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("documentStore");
        QTest::newRow("new") << false << true;
        QTest::newRow("earlier") << true << true;
        QTest::newRow("no document store") << false << false;
    }
    void theGraphViewRegistry() {
        QFETCH(bool, earlier);
        QFETCH(bool, documentStore);
        FreshProductProfile profile;
        auto registry = shellRegistry(profile);
        std::shared_ptr<story::StoryGraphViewRegistry> before;
        if (earlier) {
            before = std::make_shared<story::StoryGraphViewRegistry>();
            registry->registerSingleton(before);
        }
        // An empty factory and a factory returning null mean different things. With the empty one
        // the module still ends up with a document store of its own, while the null result stands
        // for having none.
        LibraryAppModule::DocumentStoreFactory noStore = [] { return std::shared_ptr<story::ChapterDocumentStore>(); };
        LibraryAppModule library(documentStore ? LibraryAppModule::DocumentStoreFactory() : noStore);
        quillory::test::run(library.registerServices(*registry));
        // Absence is an expected result in one of the rows, so the lookup is find(), whose null
        // can be compared, and not get().
        const std::shared_ptr<story::StoryGraphViewRegistry> views = registry->find<story::StoryGraphViewRegistry>();
        QCOMPARE(views != nullptr, documentStore || earlier);
        // Compares the pointers, not the contents: the module has to add its views to the very
        // object registered earlier, or holders of that object would not see them.
        if (earlier) QCOMPARE(views, before);
        if (documentStore) {
            for (const char* kind : {"rhythm_tree", "world", "power", "faction"}) {
                // The second argument of QVERIFY2 is printed on failure, which names the kind that
                // has no view; a plain QVERIFY in this loop would not tell which one it was.
                QVERIFY2(views->contributionFor(QString::fromLatin1(kind)) != nullptr, kind);
            }
        }
        quillory::test::run(registry->dispose());
    }

    // The design graph page reaches the story and the outline's node summary
    // only over a story workspace.
    void theGraphPageServices_data() {
        QTest::addColumn<bool>("documentStore");
        QTest::newRow("workspace") << true;
        QTest::newRow("no document store") << false;
    }
    void theGraphPageServices() {
        QFETCH(bool, documentStore);
        FreshProductProfile profile;
        auto registry = shellRegistry(profile);
        LibraryAppModule::DocumentStoreFactory noStore = [] { return std::shared_ptr<story::ChapterDocumentStore>(); };
        LibraryAppModule library(documentStore ? LibraryAppModule::DocumentStoreFactory() : noStore);
        quillory::test::run(library.registerServices(*registry));
        library::LibraryGraphPageInputs inputs;
        // Fills the inputs in place from whatever the registry holds. Without a story workspace
        // the repository stays null and the three callbacks stay unset, so a user of these inputs
        // must test them before calling.
        fillLibraryGraphPageServices(*registry, inputs);
        QCOMPARE(inputs.repository != nullptr, documentStore);
        QCOMPARE(bool(inputs.ai.summarizeNode), documentStore);
        QCOMPARE(bool(inputs.ai.runSummarySync), documentStore);
        QCOMPARE(bool(inputs.ai.openProseGeneration), documentStore);
        quillory::test::run(registry->dispose());
    }

    // Pins down ownership: whoever registers the database closes it. Both modules run over a
    // database that is already there, and they must neither replace it nor close it themselves.
    void aDatabaseRegisteredBeforeIsReusedAndNotClosedTwice() {
        FreshProductProfile profile;
        auto registry = shellRegistry(profile);
        auto earlier =
            std::make_shared<database::AppDatabase>(profile.homePath() + QStringLiteral("/earlier.sqlite"));
        int disposals = 0;
        // The disposer given here counts its calls and deliberately leaves the database open. So
        // if the database were closed at the end, a module must have done it. The counter is
        // captured by reference, hence dispose() has to run while this function's locals are
        // alive.
        registry->registerSingleton<database::AppDatabase>(
            earlier, [&disposals](database::AppDatabase&) -> QCoro::Task<void> {
                ++disposals;
                co_return;
            });
        LibraryAppModule library;
        SettingsAppModule settings;
        quillory::test::run(library.registerServices(*registry));
        quillory::test::run(settings.registerServices(*registry));
        QCOMPARE(registry->get<database::AppDatabase>(), earlier);
        QVERIFY(registry->contains<settings::AppSettingsRepository>());
        QVERIFY(registry->contains<settings::AppSettingsNotifier>());
        quillory::test::run(registry->dispose());
        // Only the earlier owner's callback ran: neither module closed it.
        QCOMPARE(disposals, 1);
        // Complements the count above: one call shows the owner's disposer was not repeated, while
        // this shows that no module closed the database by another way.
        QVERIFY(!earlier->isClosed());
    }

    // A module may fail halfway through its registration. What it registered before that point
    // must still be released by the registry, or the database file would stay open after a failed
    // start.
    void aDatabaseOpenedIsClosedWhenALaterStepFails() {
        FreshProductProfile profile;
        // Built by hand instead of through shellRegistry, with just enough for the database to be
        // opened before the preference store is asked for.
        auto registry = std::make_shared<AppServiceRegistry>();
        registry->registerSingleton(std::make_shared<AppAssetFolder>(AppAssetFolder{profile.homePath()}));
        // No preference store: the workspace's statistics cannot be made.
        LibraryAppModule library;
        QCOMPARE(failureOf(library.registerServices(*registry)),
                 QStringLiteral("Service not registered: PreferenceStore"));
        // This lookup succeeding is part of the check: the database was already in the registry
        // when the later step threw, so disposing the registry reaches it.
        const auto db = registry->get<database::AppDatabase>();
        quillory::test::run(registry->dispose());
        QVERIFY(db->isClosed());
    }

    // Here the library module has not run, so the settings module must open the database itself
    // and then also own its closing. Compare the test above where a database was already
    // registered.
    void settingsOpensTheDatabaseWhenNoneIsRegistered() {
        FreshProductProfile profile;
        auto registry = shellRegistry(profile);
        SettingsAppModule settings;
        quillory::test::run(settings.registerServices(*registry));
        // The one photo search, for every screen that offers it.
        QVERIFY(registry->contains<platform::OnlinePhotoSearchClient>());
        const auto db = registry->get<database::AppDatabase>();
        // Loading shows the database can really be read, not just that it is registered. The
        // loaded state itself does not matter, only that the call completes without throwing, and
        // it has to happen before the disposal below.
        const settings::AppSettingsState state =
            quillory::test::run(registry->get<settings::AppSettingsRepository>()->load());
        Q_UNUSED(state);
        quillory::test::run(registry->dispose());
        QVERIFY(db->isClosed());

        // The sections are built after the registry was disposed, so this part holds only as long
        // as building them and reading their titles needs no open database.
        const std::vector<AppSettingsContribution> sections = settings.buildSettingsContributions(*registry);
        QCOMPARE(sections.size(), std::size_t{2});
        QCOMPARE(sections[0].id, QStringLiteral("ai.module"));
        QCOMPARE(sections[0].group, AppSettingsGroup::Modules);
        QCOMPARE(sections[0].order, 105);
        QCOMPARE(sections[0].title(), QStringLiteral("settingsModuleSection"));
        QCOMPARE(itemLine(sections[0]),
                 QStringList({"ai.settings|settingsAiModuleTitle|settingsAiModuleDescription|"
                              "auto_awesome|ai-prompt"}));
        QCOMPARE(sections[1].group, AppSettingsGroup::Workspace);
        QCOMPARE(itemLine(sections[1]),
                 QStringList({"photo_search.keys|photoSearchSettingsTitle|photoSearchSettingsSubtitle|"
                              "photo_library|settings-photo-search"}));
    }

    void libraryRouteParameters_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<library::NouvraGenre>("genre");
        QTest::addColumn<bool>("fromQuery");
        // The rows cover three ways of naming a genre. A known one in the path or query is taken,
        // such as "ebook"; an unknown one like "poetry" or a missing one falls back to LongNovel
        // instead of failing.
        QTest::newRow("genre route") << "/library/genre/ebook" << library::NouvraGenre::Ebook << false;
        QTest::newRow("unknown genre") << "/library/genre/poetry" << library::NouvraGenre::LongNovel << false;
        QTest::newRow("new work, unknown genre")
            << "/new-work/poetry" << library::NouvraGenre::LongNovel << false;
        QTest::newRow("new work, article") << "/new-work/article" << library::NouvraGenre::Article << false;
        QTest::newRow("edit work, ebook by query")
            << "/edit-work/w1?genre=ebook" << library::NouvraGenre::Ebook << true;
        QTest::newRow("edit work, no genre") << "/edit-work/w1" << library::NouvraGenre::LongNovel << true;
        // In this route the segment after /edit-work/ is the work's id, so "ebook" there names a
        // work. With no genre in the query the result is LongNovel.
        QTest::newRow("edit work, path genre ignored")
            << "/edit-work/ebook" << library::NouvraGenre::LongNovel << true;
    }
    void libraryRouteParameters() {
        QFETCH(QString, location);
        QFETCH(library::NouvraGenre, genre);
        QFETCH(bool, fromQuery);
        const AppRouteState state = stateAt(location);
        QCOMPARE(fromQuery ? libraryQueryGenre(state) : libraryPathGenre(state), genre);
    }

    void libraryChapterQuery_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::optional<QString>>("search");
        QTest::addColumn<std::optional<qint64>>("offset");
        QTest::newRow("none") << "" << std::optional<QString>() << std::optional<qint64>();
        // The query decodes to two spaces, "dragon" and one more space, and trimming leaves
        // "dragon". The offset text "12" becomes the number 12.
        QTest::newRow("search trimmed, offset 12")
            << "?editorSearch=%20%20dragon%20&editorSearchOffset=12"
            << std::optional<QString>(QStringLiteral("dragon")) << std::optional<qint64>(12);
        QTest::newRow("offset not a number")
            << "?editorSearchOffset=x" << std::optional<QString>() << std::optional<qint64>();
        // The whole text has to be a number: "12a" gives no offset at all and is not cut down to
        // 12.
        QTest::newRow("offset with a letter")
            << "?editorSearchOffset=12a" << std::optional<QString>() << std::optional<qint64>();
        QTest::newRow("offset 42") << "?editorSearchOffset=42" << std::optional<QString>() << std::optional<qint64>(42);
        // A blank search is present but empty after trimming, which is not the same as an absent
        // one. The optional holds an empty string here, while the first row expects an optional
        // without a value.
        QTest::newRow("blank search")
            << "?editorSearch=%20" << std::optional<QString>(QString()) << std::optional<qint64>();
    }
    void libraryChapterQuery() {
        QFETCH(QString, query);
        QFETCH(std::optional<QString>, search);
        QFETCH(std::optional<qint64>, offset);
        const AppRouteState state = stateAt(QStringLiteral("/library/work/w1/chapter/c2") + query);
        QCOMPARE(state.routeName, QStringLiteral("library-chapter"));
        // The editor arguments take the platform from the registry passed in, not from the route
        // state, so a second small registry is needed. The desktop check below relies on the tests
        // running on a desktop host.
        AppServiceRegistry desktop;
        desktop.registerSingleton(std::make_shared<PlatformProfile>(PlatformProfile::current()));
        const LibraryChapterEditorArguments arguments = libraryChapterEditorArguments(state, desktop);
        QCOMPARE(arguments.workId, QStringLiteral("w1"));
        QCOMPARE(arguments.chapterId, QStringLiteral("c2"));
        QCOMPARE(arguments.search, search);
        QCOMPARE(arguments.searchOffset, offset);
        QVERIFY(arguments.desktop);
        // Without a platform profile the answer is simply "not a desktop"; the lookup must not
        // throw.
        AppServiceRegistry withoutProfile;
        QVERIFY(!libraryChapterEditorArguments(state, withoutProfile).desktop);
    }

    void libraryWorkTab() {
        // The tab text is percent-decoded and otherwise kept, capitals and inner space included:
        // "Design%20X" becomes "Design X". A location without the parameter gives no value, not an
        // empty string.
        QCOMPARE(libraryWorkInitialTab(stateAt(QStringLiteral("/library/work/w1?tab=Design%20X"))),
                 std::optional<QString>(QStringLiteral("Design X")));
        QCOMPARE(libraryWorkInitialTab(stateAt(QStringLiteral("/library/work/w1"))),
                 std::optional<QString>());
    }

    void libraryRoutesWithoutAWorkspaceLeaveTheBondRoutesOut() {
        LibraryAppModule library;
        AppServiceRegistry registry;
        // With no capability registered, the module offers its full set of 21 routes. Leaving
        // routes out takes an explicit "not supported", so an empty registry still yields a
        // complete table.
        QCOMPARE(library.buildRoutes(registry).size(), std::size_t{21});
        registry.registerSingleton(std::make_shared<LibraryWorkspaceCapability>(
            LibraryWorkspaceCapability{false, LibraryWorkspaceCapability::kStoreUnavailable}));
        const std::vector<AppRouteSpec> routes = library.buildRoutes(registry);
        // 21 - 18 = 3 routes drop out. Checking positions 11 and 12 as neighbours shows that
        // nothing is left between them and that the rest keep their order. Adding a library route
        // means adjusting these counts and indexes.
        QCOMPARE(routes.size(), std::size_t{18});
        QCOMPARE(routes[11].name, QStringLiteral("library-foreshadowing"));
        QCOMPARE(routes[12].name, QStringLiteral("library-character-library"));
    }

    void desktopRestoresTheWindowThroughTheModule_data() {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QSize>("size");
        // An invalid QVariant stands for "nothing stored". The default is then 1280 x 820; a
        // stored 800 x 600 is raised to the minimum of 1080 x 720; 1500 x 900 lies in range and is
        // kept.
        QTest::newRow("no stored size") << QVariant() << QVariant() << QSize(1280, 820);
        QTest::newRow("too small") << QVariant(800.0) << QVariant(600.0) << QSize(1080, 720);
        QTest::newRow("in range") << QVariant(1500.0) << QVariant(900.0) << QSize(1500, 900);
    }
    void desktopRestoresTheWindowThroughTheModule() {
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QSize, size);
        FreshProductProfile profile;
        auto registry = shellRegistry(profile);
        const auto preferences = registry->get<platform::PreferenceStore>();
        // Testing the width is enough because the rows set both values or neither. They must be
        // written before the module registers its services, since that step already restores the
        // window.
        if (width.isValid()) {
            preferences->write(QString::fromLatin1(window_preference_keys::kWidth), width);
            preferences->write(QString::fromLatin1(window_preference_keys::kHeight), height);
        }
        // Room for every stored size, which the small test screen alone does not give.
        profile.window().resize(1600, 1000);
        DesktopAppModule desktop;
        quillory::test::run(desktop.registerServices(*registry));
        // No initialize() has been called from here yet, so the size shows that registering the
        // services restored the window by itself.
        QCOMPARE(profile.window().size(), size);
        QCOMPARE(profile.window().minimumSize(), QSize(1080, 720));
        const auto window = registry->get<AppDesktopWindowService>();
        QVERIFY(window->state().desktop);

        // A second initialise leaves the window as the user put it.
        profile.window().resize(1200, 800);
        // Were the stored or default size applied again, the 1200 x 800 set just above would be
        // lost.
        quillory::test::run(window->initialize());
        QCOMPARE(profile.window().size(), QSize(1200, 800));

        const std::vector<AppHotkeyDefinition> hotkeys =
            registry->get<AppHotkeyRegistry>()->registeredHotkeys();
        QCOMPARE(hotkeys.size(), std::size_t{1});
        QCOMPARE(hotkeys[0].id, QStringLiteral("desktop.open-settings"));
        QCOMPARE(hotkeys[0].label, QStringLiteral("desktopOpenSettings"));
        QCOMPARE(hotkeys[0].key, int(Qt::Key_Comma));
        QVERIFY(hotkeys[0].modifiers == std::vector<AppHotkeyModifier>{AppHotkeyModifier::Control});
        QCOMPARE(hotkeys[0].scope, AppHotkeyScope::InApp);

        const std::vector<AppSettingsContribution> sections = desktop.buildSettingsContributions(*registry);
        QCOMPARE(sections.size(), std::size_t{1});
        QCOMPARE(sections[0].id, QStringLiteral("desktop.runtime"));
        QCOMPARE(sections[0].group, AppSettingsGroup::Desktop);
        QCOMPARE(sections[0].order, 90);
        // All three lines end in a bar, meaning that these items have no route to open. The second
        // one's subtitle depends on state, here a hidden title bar.
        QCOMPARE(itemLine(sections[0]),
                 QStringList({"desktop.window|desktopWindowTitle|desktopWindowDescription|desktop_windows|",
                              "desktop.titlebar|desktopTitleBarTitle|desktopTitleBarHidden|web_asset|",
                              "desktop.hotkeys|desktopHotkeyTitle|desktopHotkeyDescription|"
                              "keyboard_command_key|"}));
    }

    void desktopOffADesktopUsesTheNoopServices_data() {
        QTest::addColumn<PlatformProfile>("platform");
        QTest::addColumn<QString>("hotkeySubtitle");
        // profileWith takes a pointer to the flag to switch on, so each row describes one platform
        // whatever the host is.
        QTest::newRow("android") << quillory::test::profileWith(&PlatformProfile::isAndroid)
                                 << "desktopHotkeyUnsupportedDescription";
        QTest::newRow("web") << quillory::test::profileWith(&PlatformProfile::isWeb)
                             << "desktopHotkeyWebDescription";
    }
    void desktopOffADesktopUsesTheNoopServices() {
        QFETCH(PlatformProfile, platform);
        QFETCH(QString, hotkeySubtitle);
        FreshProductProfile profile;
        auto registry = shellRegistry(profile, platform);
        // Remembered before registration: off a desktop the module must not touch the window, even
        // though the profile does provide one.
        const QSize before = profile.window().size();
        DesktopAppModule desktop;
        quillory::test::run(desktop.registerServices(*registry));
        QCOMPARE(profile.window().size(), before);
        // Checks the concrete type, since the cast gives null for any other implementation. Both
        // services stay registered off a desktop, so callers can fetch them without asking about
        // the platform first.
        QVERIFY(dynamic_cast<NoopDesktopWindowService*>(registry->get<AppDesktopWindowService>().get()));
        QVERIFY(dynamic_cast<NoopHotkeyRegistry*>(registry->get<AppHotkeyRegistry>().get()));
        QVERIFY(registry->get<AppHotkeyRegistry>()->registeredHotkeys().empty());
        // Copied, not bound by reference: the vector returned by the call is a temporary and is
        // gone at the end of this statement.
        const AppSettingsContribution section = desktop.buildSettingsContributions(*registry).front();
        QCOMPARE(section.items[0].subtitle(), QStringLiteral("desktopUnsupportedDescription"));
        QCOMPARE(section.items[0].icon, appearance::AppIconRole::devices);
        QCOMPARE(section.items[2].subtitle(), hotkeySubtitle);
    }

    void desktopWithoutAWindowControlFails() {
        auto registry = std::make_shared<AppServiceRegistry>();
        registry->registerSingleton(std::make_shared<PlatformProfile>(PlatformProfile::current()));
        DesktopAppModule desktop;
        QCOMPARE(failureOf(desktop.registerServices(*registry)),
                 QStringLiteral("Service not registered: DesktopWindowControl"));
    }

    void orderedItemsAreStable() {
        AccountSecurityContributionRegistry empty;
        QVERIFY(empty.orderedItems().empty());
        AccountSecurityContributionRegistry registry;
        // Equal orders keep their registration sequence. Of a=5, b=1, c=5, d=1 the ones come first
        // as b, d and then the fives as a, c. A sort that is not stable could swap within those
        // pairs.
        registry.items = {securityItem("a", 5), securityItem("b", 1), securityItem("c", 5),
                          securityItem("d", 1)};
        QStringList ordered;
        for (const AccountSecurityContributionItem& item : registry.orderedItems()) {
            ordered << item.id;
        }
        QCOMPARE(ordered, QStringList({"b", "d", "a", "c"}));
        // Sorting must not change the stored list, so "a" is still at the front although it came
        // third in the ordered result.
        QCOMPARE(registry.items[0].id, QStringLiteral("a"));
    }

    void userAccountSection() {
        const AppSettingsContribution section = userAccountSettings();
        QCOMPARE(section.id, QStringLiteral("user.account"));
        QCOMPARE(section.group, AppSettingsGroup::Account);
        QCOMPARE(section.order, 80);
        QCOMPARE(section.title(), QStringLiteral("userSettingsSection"));
        // The last two items share the subtitle userSecurityDescription; their ids, titles, icons
        // and routes tell them apart.
        QCOMPARE(itemLine(section),
                 QStringList({"user.profile|userProfileTitle|userProfileDescription|person|user-profile",
                              "user.legacy-card|legacyUserCardTitle|legacyUserCardSettingsDescription|badge|"
                              "user-legacy-card",
                              "user.change-password|userChangePasswordTitle|userSecurityDescription|lock|"
                              "user-change-password",
                              "user.security|userSecurityTitle|userSecurityDescription|verified_user|"
                              "user-security"}));
    }

    void readerRegistersOneStoreOverTheWorkspaceDatabase_data() {
        QTest::addColumn<bool>("workspace");
        QTest::addColumn<bool>("storeBefore");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("marker");
        // The marker is expected only where the module creates the database-backed store itself. A
        // store registered earlier is kept without a migration, and without a workspace there is
        // no database to mark.
        QTest::newRow("over the workspace") << true << false
                                            << QStringList{"ReaderLocalStateRepository", "ReaderExitFlush",
                                                           "ReaderAnnotationStore"}
                                            << u"true"_qs;
        QTest::newRow("a store registered before is kept")
            << true << true << QStringList{"ReaderExitFlush", "ReaderAnnotationStore"} << QString();
        QTest::newRow("no workspace") << false << false << QStringList{"ReaderExitFlush"} << QString();
    }
    void readerRegistersOneStoreOverTheWorkspaceDatabase() {
        QFETCH(bool, workspace);
        QFETCH(bool, storeBefore);
        QFETCH(QStringList, added);
        QFETCH(QString, marker);
        FreshProductProfile profile;
        auto registry = shellRegistry(profile);
        LibraryAppModule library;
        if (workspace) {
            quillory::test::run(library.registerServices(*registry));
        }
        std::shared_ptr<reader::ReaderLocalStateRepository> earlier;
        if (storeBefore) {
            earlier = std::make_shared<reader::MemoryReaderLocalStateRepository>();
            registry->registerSingleton(earlier);
        }
        // Taken after the library and the earlier store are in place, so the part past this size
        // is what the reader module added. The message resolver does not appear among those names,
        // which is why it is counted separately with getAll.
        const QStringList before = registry->singletonTypeNames();
        ReaderAppModule module;
        quillory::test::run(module.registerServices(*registry));
        QCOMPARE(registry->singletonTypeNames().mid(before.size()), added);
        QVERIFY(!module.servicesPending());
        // Message links to online revisions open in the reader.
        QCOMPARE(registry->getAll<message::MessageRouteResolver>().size(), std::size_t(1));
        // What follows needs the workspace's database and the annotation store, and neither is
        // registered in this case.
        if (!workspace) {
            return;
        }
        const auto store = registry->get<reader::ReaderLocalStateRepository>();
        if (earlier) {
            QCOMPARE(store, earlier);
        } else {
            QVERIFY(dynamic_cast<reader::DatabaseReaderLocalStateRepository*>(store.get()) != nullptr);
        }
        // Started without waiting; it lands in the workspace's database.
        const auto db = registry->get<story::StoryWorkspaceRepository>()->database();
        // QTRY_COMPARE keeps the event loop running and compares again until the value matches or
        // its time runs out. A single comparison could come before the background write. An empty
        // expectation would match at once and prove nothing, so it is left to the check at the
        // end.
        if (!marker.isEmpty()) {
            QTRY_COMPARE(readerMarkerIn(*db), marker);
        }
        reader::ReaderAnnotationSnapshot annotation;
        annotation.id = u"a1"_qs;
        annotation.workId = u"w1"_qs;
        annotation.chapterId = u"c1"_qs;
        // Written through the reader's store and read back through the story side's view: finding
        // one annotation shows that both work on the same data, also when the store was registered
        // earlier and lives in memory.
        quillory::test::run(store->upsertAnnotation(annotation));
        const auto view = registry->get<story::ReaderAnnotationStore>();
        QCOMPARE(quillory::test::run(view->loadAnnotations(u"w1"_qs)).size(), std::size_t(1));
        // By now the store has been used, so for a store that was kept this confirms that no
        // migration marker has appeared.
        QCOMPARE(readerMarkerIn(*db), marker);
        quillory::test::run(registry->dispose());
    }

    // The product's bootstrap, first on a fresh profile and then warm.
    void theProductBootsToItsFirstScreen() {
        FreshProductProfile profile;
        const AppRegistry modules = buildDefaultAppRegistry();
        // Both passes share the profile, so the second finds the database file the first one left.
        // The same module registry is bootstrapped twice as well, which requires that it keeps
        // nothing from the disposed first run.
        for (const bool fresh : {true, false}) {
            const QString databaseFile = profile.supportFolder() + QStringLiteral("/app_flutter.sqlite");
            QCOMPARE(QFileInfo::exists(databaseFile), !fresh);
            AppRuntime runtime = quillory::test::run(modules.bootstrap(profile.bootstrapOptions()));
            const auto db = runtime.registry->get<database::AppDatabase>();
            QCOMPARE(db->filePath(), databaseFile);
            // SQLite keeps user_version as a number in the database file. It must equal the schema
            // version both after creating the file and after reopening it. std::get throws if the
            // column came back as another type.
            const database::SqlResult version =
                quillory::test::run(db->select(QStringLiteral("PRAGMA user_version")));
            QCOMPARE(std::get<qint64>(version.rows.at(0).at(0)),
                     qint64(database::AppDatabase::schemaVersion));
            QVERIFY(runtime.registry->contains<story::StoryWorkspaceRepository>());
            // The cloud-backup module comes after the library, so the editors find their registry.
            const auto editors = runtime.registry->get<cloud_backup::CloudBackupEditorRegistry>();
            // The editor registry is also registered under its quiescence interface. Casting it to
            // that base gives both sides the same pointer type, and equality shows that there is
            // one object behind the two registrations.
            QCOMPARE(runtime.registry->get<cloud_backup::CloudBackupEditorQuiescence>().get(),
                     static_cast<cloud_backup::CloudBackupEditorQuiescence*>(editors.get()));
            QVERIFY(runtime.registry->get<AppDesktopWindowService>()->state().desktop);
            // Message links are asked of the reader, the wallet and the community, as the modules stand.
            const auto resolvers = runtime.registry->getAll<message::MessageRouteResolver>();
            // QCOMPARE leaves the function on a mismatch, so the indexed accesses below are not
            // reached with fewer than three entries. The order is checked as well: moving a module
            // in the default registry changes it.
            QCOMPARE(resolvers.size(), std::size_t(3));
            QVERIFY(dynamic_cast<reader::ReaderMessageRouteResolver*>(resolvers[0].get()) != nullptr);
            QVERIFY(dynamic_cast<wallet::WalletMessageRouteResolver*>(resolvers[1].get()) != nullptr);
            QVERIFY(dynamic_cast<community::CommunityMessageRouteResolver*>(resolvers[2].get()) != nullptr);
            QVERIFY(runtime.registry->contains<wallet::WalletRepository>());
            QVERIFY(runtime.registry->contains<message::MessageRepository>());

            const AppRouteTable table = AppRouteTable::forShell(runtime.modules, *runtime.registry);
            AppShellRedirect redirect(runtime.registry, QStringLiteral("/home"));
            // "/" is resolved through the redirect, whose home is "/home", yet it ends at
            // "/onboarding". The second pass expects the same, because nothing in the first one
            // completed the introduction.
            const AppResolution first = resolveRouteLocation(table, redirect, QStringLiteral("/"));
            QCOMPARE(first.failure, AppResolution::Failure::None);
            // A first start shows the introduction before the library.
            QCOMPARE(first.location, QStringLiteral("/onboarding"));
            QCOMPARE(first.match->entry->route.name, QStringLiteral("onboarding"));
            // Must finish before the next pass opens the same file. The local pointers to the
            // database and the editor registry outlive the runtime's disposal, so their final
            // states can be checked.
            quillory::test::run(runtime.dispose());
            QVERIFY(db->isClosed());
            QVERIFY(editors->isDisposed());
        }
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the generated moc code has to be
// included after it for the slots to be found and linked.
QUILLORY_TEST_CLASS(CoreModulesTest)
#include "core_modules_test.moc"
