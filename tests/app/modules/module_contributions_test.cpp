/*
 * Checks what the app modules contribute to the settings page, the account security page and the
 * route guards. Most tests call a contribution function or a module directly, with a platform
 * profile, a set of presence flags or a small registry, and compare ids, orders, texts and target
 * routes. One test bootstraps the default app registry and reads the gathered sections and guards
 * back, which also fixes their order across modules. A last test covers how the seed profile is
 * read from its stored word.
 */
#include "test_registry.h"

#include "app/modular/app_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/modular/modules/call_for_works_app_module.h"
#include "app/modular/modules/cloud_backup_app_module.h"
#include "app/modular/modules/growth_route_guard.h"
#include "app/modular/modules/invite_app_module.h"
#include "app/modular/modules/invite_route_guard.h"
#include "app/modular/modules/legacy_migration_app_module.h"
#include "app/modular/modules/user_security_route_guard.h"
#include "app/modular/modules/message_app_module.h"
#include "app/modular/modules/wallet_app_module.h"
#include "app/modular/modules/wallet_route_guard.h"
#include "features/story/domain/dev_seed_config.h"
#include "fresh_product_profile.h"
#include "module_fixtures.h"
#include "task_runner.h"

#include <QScopeGuard>
#include <QTest>

using namespace quillory::app;

namespace {

// Writes each item as its id, an arrow and its route name, for example "wallet.home->wallet-home",
// so one list comparison covers number, order and target. An item without a route ends at the
// arrow.
QStringList itemIds(const AppSettingsContribution& section) {
    QStringList ids;
    for (const AppSettingsContributionItem& item : section.items) {
        ids << item.id + QStringLiteral("->") + item.routeName.value_or(QString());
    }
    return ids;
}

}  // namespace

// The settings sections and guards the modules contribute, and the order the
// bootstrap gathers them in.
class ModuleContributionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walletSectionDropsTheCashEntryOnIos() {
        // Takes the profile of the machine the test runs on, where both wallet entries are
        // expected.
        const AppSettingsContribution windows = walletSettings(PlatformProfile::current());
        QCOMPARE(windows.id, QStringLiteral("wallet"));
        QCOMPARE(windows.group, AppSettingsGroup::Modules);
        QCOMPARE(windows.order, 210);
        QCOMPARE(windows.title(), QStringLiteral("walletSettingsSection"));
        QCOMPARE(itemIds(windows),
                 QStringList({"wallet.home->wallet-home", "cash-wallet.home->cash-wallet-home"}));
        // Index 1 exists here because the comparison above leaves the test on a mismatch. The
        // title is compared as a text key, not as displayed wording.
        QCOMPARE(windows.items[1].title(), QStringLiteral("cashWalletPageTitle"));
        QCOMPARE(windows.items[1].icon, quillory::appearance::AppIconRole::wallet);

        // A profile with the iOS flag picked out, so that this case can run on another platform.
        // Only the cash wallet entry drops out; the section itself and its first entry stay.
        const AppSettingsContribution ios =
            walletSettings(quillory::test::profileWith(&PlatformProfile::isIOS));
        QCOMPARE(itemIds(ios), QStringList({"wallet.home->wallet-home"}));
        QCOMPARE(ios.items[0].subtitle(), QStringLiteral("walletSettingsDescription"));
    }

    void inviteAndMessageSections() {
        // The section's id and its item's id differ from the route name: "invite.center" is the
        // item, "invite-center" the page it opens.
        const AppSettingsContribution invite = inviteSettings();
        QCOMPARE(invite.id, QStringLiteral("invite.section"));
        QCOMPARE(invite.order, 90);
        QCOMPARE(invite.group, AppSettingsGroup::Modules);
        QCOMPARE(itemIds(invite), QStringList({"invite.center->invite-center"}));
        QCOMPARE(invite.items[0].title(), QStringLiteral("inviteCenterTitle"));

        const AppSettingsContribution message = messageSettings();
        QCOMPARE(message.id, QStringLiteral("message"));
        QCOMPARE(message.order, 300);
        // This title and the subtitle below are compared as fixed wording, unlike the invite
        // section's, which are text keys.
        QCOMPARE(message.title(), QStringLiteral("消息"));
        QCOMPARE(itemIds(message), QStringList({"message-center->message-center"}));
        QCOMPARE(message.items[0].subtitle(), QStringLiteral("查看系统通知与私信"));
    }

    void bootstrapGathersInModuleOrder() {
        // Declared first so that it is destroyed last, after the runtime that works in its folder.
        quillory::test::FreshProductProfile profile;
        const AppRegistry modules = buildDefaultAppRegistry();
        AppRuntime runtime = quillory::test::run(modules.bootstrap(profile.bootstrapOptions()));
        // The database worker must stop before the profile folder goes.
        const auto disposeRuntime = qScopeGuard([&runtime] { quillory::test::run(runtime.dispose()); });
        QStringList sections;
        for (const AppSettingsContribution& section :
             runtime.registry->get<AppSettingsContributionRegistry>()->sections) {
            // Id and order go into one string, so a change of either shows: a wallet section moved
            // to 200 would read "wallet:200" and no longer match.
            sections << section.id + QStringLiteral(":") + QString::number(section.order);
        }
        // Unsorted: the settings page sorts by order.
        const QStringList ours{"cover.module:110", "user.account:80", "wallet:210", "ai.module:105",
                               "message:300",      "invite.section:90", "desktop.runtime:90"};
        QStringList seen;
        for (const QString& section : sections) {
            // Keeps the gathered order and passes over sections not named above, so a module may
            // add another section without breaking this test. A named one that is missing,
            // repeated or moved still makes the lists differ.
            if (ours.contains(section)) {
                seen << section;
            }
        }
        QCOMPARE(seen, ours);
        // With the backup services registered their section shows; the
        // migration centre's entry comes with the session controller.
        QVERIFY(sections.contains(QStringLiteral("cloud_backup:210")));
        QVERIFY(sections.contains(QStringLiteral("legacy-migration.data:25")));

        QStringList guards;
        for (const std::shared_ptr<AppRouteGuard>& guard :
             runtime.registry->get<AppRouteGuardRegistry>()->guards) {
            // The registry holds the guards by their base type, so the cast finds out which one
            // each is. A guard of another type adds nothing to the list.
            if (dynamic_cast<UserSecurityRouteGuard*>(guard.get())) {
                guards << QStringLiteral("user security");
            } else if (dynamic_cast<WalletRouteGuard*>(guard.get())) {
                guards << QStringLiteral("wallet");
            } else if (dynamic_cast<GrowthRouteGuard*>(guard.get())) {
                guards << QStringLiteral("growth");
            } else if (dynamic_cast<InviteRouteGuard*>(guard.get())) {
                guards << QStringLiteral("invite");
            }
        }
        // The relative order of these four is part of the check, not just their presence.
        QCOMPARE(guards, QStringList({"user security", "wallet", "growth", "invite"}));
    }

    // Each row pairs a set of registered services with the entries they should lead to. An empty
    // list stands for no section at all.
    void legacySettingsFollowTheRegisteredServices_data() {
        QTest::addColumn<LegacyMigrationPresence>("presence");
        QTest::addColumn<QStringList>("items");
        LegacyMigrationPresence windows;
        // Sets all the flags used in these rows except localCoordinator, which has a row of its
        // own.
        windows.session = windows.cloudFileCoordinator = windows.cloudBackupRepository =
            windows.batchCoordinator = windows.archiveCoordinator = true;
        QTest::newRow("windows with the account services")
            << windows
            << QStringList{"legacy-migration.entry->legacy-migration-center",
                           "legacy-migration.cloud-backup-entry->legacy-cloud-backup-recovery"};
        // Without a session both entries remain, but they lead elsewhere: the first to the archive
        // file migration and the second to the cloud file migration, not to the migration centre
        // and the cloud recovery.
        LegacyMigrationPresence noAccount;
        noAccount.cloudFileCoordinator = noAccount.archiveCoordinator = true;
        QTest::newRow("without the account services")
            << noAccount
            << QStringList{"legacy-migration.entry->legacy-archive-file-migration",
                           "legacy-migration.cloud-backup-entry->legacy-cloud-file-migration"};
        // A session alone is enough for the migration centre; the cloud backup entry needs more
        // than that.
        LegacyMigrationPresence sessionOnly;
        sessionOnly.session = true;
        QTest::newRow("web or linux with a session")
            << sessionOnly << QStringList{"legacy-migration.entry->legacy-migration-center"};
        // With only the local coordinator the same entry id opens the plain migration page.
        LegacyMigrationPresence phone;
        phone.localCoordinator = true;
        QTest::newRow("local migration only")
            << phone << QStringList{"legacy-migration.entry->legacy-migration"};
        // The backup repository and the batch coordinator are of no use here without a session, so
        // they bring up no entry.
        LegacyMigrationPresence cloudOnly;
        cloudOnly.cloudBackupRepository = cloudOnly.batchCoordinator = true;
        QTest::newRow("nothing that leads anywhere") << cloudOnly << QStringList{};
        QTest::newRow("nothing") << LegacyMigrationPresence{} << QStringList{};
    }
    void legacySettingsFollowTheRegisteredServices() {
        QFETCH(LegacyMigrationPresence, presence);
        QFETCH(QStringList, items);
        const std::vector<AppSettingsContribution> sections = legacyMigrationSettings(presence);
        // With no entries expected, the whole section has to be missing, not present and empty.
        // Returning here also keeps the code below from indexing an empty vector.
        if (items.isEmpty()) {
            QVERIFY(sections.empty());
            return;
        }
        QCOMPARE(sections.size(), std::size_t{1});
        QCOMPARE(sections[0].id, QStringLiteral("legacy-migration.data"));
        QCOMPARE(sections[0].group, AppSettingsGroup::Workspace);
        QCOMPARE(sections[0].order, 25);
        QCOMPARE(sections[0].title(), QStringLiteral("settingsWorkspaceSection"));
        // The fixed parts of the section are the same in each row; only the entries vary with the
        // services.
        QCOMPARE(itemIds(sections[0]), items);
    }

    void legacySessionIsReadFromTheRegistry() {
        // The same module and registry are asked before and after the session is added, so the
        // module must look at the registry on each call.
        LegacyMigrationAppModule module;
        AppServiceRegistry registry;
        QVERIFY(module.buildSettingsContributions(registry).empty());
        // A signed-out session will do: the entry depends on the session being registered, not on
        // a user being signed in. The result equals the row above that has only a session.
        quillory::test::registerSession(registry, quillory::test::SessionCase::SignedOut);
        const std::vector<AppSettingsContribution> sections = module.buildSettingsContributions(registry);
        QCOMPARE(sections.size(), std::size_t{1});
        QCOMPARE(itemIds(sections[0]), QStringList({"legacy-migration.entry->legacy-migration-center"}));
    }

    void cloudBackupSectionOnlyWithItsCoordinator() {
        AppServiceRegistry registry;
        // A module built without services of its own finds no coordinator in an empty registry and
        // contributes nothing.
        QVERIFY(CloudBackupAppModule().buildSettingsContributions(registry).empty());
        CloudBackupServices services;
        // The module asks this function whether a coordinator is there. Answering yes while the
        // registry stays empty shows that the section hangs on this answer alone, with no real
        // backup service needed.
        services.hasCoordinator = [](AppServiceRegistry&) { return true; };
        const std::vector<AppSettingsContribution> sections =
            CloudBackupAppModule(services).buildSettingsContributions(registry);
        QCOMPARE(sections.size(), std::size_t{1});
        QCOMPARE(sections[0].id, QStringLiteral("cloud_backup"));
        QCOMPARE(sections[0].group, AppSettingsGroup::Workspace);
        // The same order as the wallet section, 210, though in the workspace group and not among
        // the modules.
        QCOMPARE(sections[0].order, 210);
        QCOMPARE(itemIds(sections[0]), QStringList({"cloud_backup.manage->cloud-space"}));
        QCOMPARE(sections[0].items[0].subtitle(), QStringLiteral("cloudSpaceSettingsHint"));
    }

    void publisherOrganizationEntryOnlyWithItsRepository() {
        AppServiceRegistry registry;
        // Unlike the other cases this one returns single items for the account security page, not
        // whole settings sections.
        QVERIFY(CallForWorksAppModule().buildAccountSecurityContributions(registry).empty());
        CallForWorksServices services;
        // Stands in for a registered repository in the same way as the coordinator's function in
        // the backup test; the registry remains empty.
        services.hasPublisherOrganizations = [](AppServiceRegistry&) { return true; };
        const std::vector<AccountSecurityContributionItem> items =
            CallForWorksAppModule(services).buildAccountSecurityContributions(registry);
        QCOMPARE(items.size(), std::size_t{1});
        QCOMPARE(items[0].id, QStringLiteral("call.publisher-organization"));
        QCOMPARE(items[0].routeName, QStringLiteral("call-publisher-organization"));
        QCOMPARE(items[0].order, 0);
        // The icon is a plain name here, whereas the wallet's settings items carry an icon role.
        QCOMPARE(items[0].icon, QStringLiteral("apartment_outlined"));
        QCOMPARE(items[0].title(), QStringLiteral("publisherOrganizationTitle"));
        QCOMPARE(items[0].subtitle(), QStringLiteral("publisherOrganizationSecurityDescription"));
    }

    void devSeedProfileFromStorage() {
        using quillory::story::DevSeedProfile;
        // Called without an argument, it gives the profile that seeds nothing. The expected value
        // is wrapped so that two objects of the same type are compared.
        QCOMPARE(DevSeedProfile::fromStorage(), DevSeedProfile(DevSeedProfile::None));
        QCOMPARE(DevSeedProfile::fromStorage(u"none"), DevSeedProfile(DevSeedProfile::None));
        QCOMPARE(DevSeedProfile::fromStorage(u"demo"), DevSeedProfile(DevSeedProfile::Demo));
        QCOMPARE(DevSeedProfile::fromStorage(u"full"), DevSeedProfile(DevSeedProfile::Full));
        // The stored word must match in case as well: "demo" selects the demo profile, while
        // "Demo" is unknown and falls back to None without an error.
        QCOMPARE(DevSeedProfile::fromStorage(u"Demo"), DevSeedProfile(DevSeedProfile::None));
        QCOMPARE(DevSeedProfile::fromStorage(u""), DevSeedProfile(DevSeedProfile::None));
        // The text form carries the type's name in front, so it is not the word "full" that
        // fromStorage takes.
        QCOMPARE(DevSeedProfile(DevSeedProfile::Full).toString(), QStringLiteral("DevSeedProfile.full"));
    }
};

QUILLORY_TEST_CLASS(ModuleContributionsTest)
#include "module_contributions_test.moc"
