// The settings page's groups as data: which exist, in which order, what
// each summarises, and which one a page shows.

#include "test_registry.h"

#include "features/settings/domain/settings_groups.h"

#include <QTest>

using namespace quillory;
using namespace quillory::settings;

namespace {

// The lambda holds its own QString, so the text stays valid however long the contribution is kept.
app::AppText groupsText(const char* text) {
    const QString value = QString::fromLatin1(text);
    return [value] { return value; };
}

// Derives everything a test later looks for from the item id: item "center" gets the title "center
// title", the subtitle "about it" and the route "route-center". Changing these patterns breaks the
// expected summaries and routes below.
app::AppSettingsContribution groupsContribution(const char* id, app::AppSettingsGroup group, int order,
                                                QStringList items, const char* title = "section") {
    app::AppSettingsContribution contribution{QString::fromLatin1(id), groupsText(title), {}, group, order};
    for (const QString& item : items) {
        contribution.items.push_back(
            {item, [item] { return item + QStringLiteral(" title"); }, groupsText("about it"),
             appearance::AppIconRole::settings, QStringLiteral("route-") + item});
    }
    return contribution;
}

// The product's contributions, out of order, and a module section with two items.
std::vector<app::AppSettingsContribution> groupsOfTheProduct() {
    using enum app::AppSettingsGroup;
    // The orders are shuffled on purpose: cloud_backup (210) stands before legacy-migration.data
    // (25), yet must come out after it. Two module sections share order 105, and the expected
    // shortcuts keep them as listed here, ai.module before tools. The account group gets two
    // sections, 80 and 90, whose first two items fill its summary.
    return {groupsContribution("message", Modules, 300, {QStringLiteral("center")}),
            groupsContribution("cloud_backup", Workspace, 210, {QStringLiteral("manage")}, "cloud"),
            groupsContribution("user.account", Account, 80, {QStringLiteral("profile"), QStringLiteral("security")}),
            groupsContribution("wallet", Modules, 210, {QStringLiteral("wallet")}),
            groupsContribution("desktop.runtime", Desktop, 90, {QStringLiteral("window"), QStringLiteral("titlebar")}),
            groupsContribution("ai.module", Modules, 105, {QStringLiteral("settings")}),
            groupsContribution("invite.section", Account, 90, {QStringLiteral("center")}),
            groupsContribution("tools", Modules, 105, {QStringLiteral("one"), QStringLiteral("two")}),
            groupsContribution("legacy-migration.data", Workspace, 25, {QStringLiteral("entry")})};
}

// A name outside these three leaves the profile at its defaults. The test row called "phone" uses
// "android".
app::PlatformProfile groupsProfile(const QString& name) {
    app::PlatformProfile profile;
    if (name == u"windows") profile.isWindows = true;
    if (name == u"linux") profile.isLinux = true;
    if (name == u"android") profile.isAndroid = true;
    return profile;
}

}  // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once for each
// row it added. The expected values therefore stand in the _data slots and the checks in their
// partners.
class SettingsGroupsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsFollowThePlatformAndTheContributions_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("withContributions");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("summaries");

        // A shortcut id is "shortcut.", the contribution id and the item id joined by a dot, so
        // section "tools" with item "two" gives "shortcut.tools.two". There is one shortcut per
        // item. The other two module sections, message and wallet, are expected to give no group
        // at all.
        const QStringList shortcuts = {QStringLiteral("shortcut.ai.module.settings"),
                                       QStringLiteral("shortcut.tools.one"), QStringLiteral("shortcut.tools.two")};
        // ids and summaries run in parallel, one entry per group. A summary joins the titles of
        // the first two tiles with " / ". The three empty texts at the end belong to the three
        // shortcuts, which have no tiles to summarise.
        QTest::newRow("windows, all modules")
            << QStringLiteral("windows") << true
            << (QStringList{"appearance", "account", "workspace", "about", "desktop"} + shortcuts)
            << QStringList{"settingsAppearanceSection / settingsFontFamily", "profile title / security title",
                           "settingsWorkspacePath / settingsSnapshotRetention",
                           "settingsHelpCenter / settingsShareWithFriends", "window title / titlebar title", "", "",
                           ""};
        // No switch off Windows: the desktop group holds only the contributed rows.
        QTest::newRow("linux, all modules")
            << QStringLiteral("linux") << true
            << (QStringList{"appearance", "account", "workspace", "about", "desktop"} + shortcuts)
            << QStringList{"settingsAppearanceSection / settingsFontFamily", "profile title / security title",
                           "settingsWorkspacePath / settingsSnapshotRetention",
                           "settingsHelpCenter / settingsShareWithFriends", "window title / titlebar title", "", "",
                           ""};
        // No desktop group to take the desktop section, no folder tile: the
        // first data tile follows the snapshot tile.
        QTest::newRow("phone, all modules")
            << QStringLiteral("android") << true
            << (QStringList{"appearance", "account", "workspace", "about"} + shortcuts)
            << QStringList{"settingsAppearanceSection / settingsFontFamily", "profile title / security title",
                           "settingsSnapshotRetention / settingsDataBackupWorks",
                           "settingsHelpCenter / settingsShareWithFriends", "", "", ""};
        // Without contributions the account group has nothing and goes.
        QTest::newRow("windows, no contributions")
            << QStringLiteral("windows") << false << QStringList{"appearance", "workspace", "about", "desktop"}
            << QStringList{"settingsAppearanceSection / settingsFontFamily",
                           "settingsWorkspacePath / settingsSnapshotRetention",
                           "settingsHelpCenter / settingsShareWithFriends", ""};
    }

    void groupsFollowThePlatformAndTheContributions() {
        QFETCH(QString, platform);
        QFETCH(bool, withContributions);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, summaries);
        const std::vector<SettingsGroupData> groups = buildSettingsGroups(
            groupsProfile(platform), withContributions ? groupsOfTheProduct() : std::vector<app::AppSettingsContribution>{});
        QStringList builtIds;
        QStringList builtSummaries;
        for (const SettingsGroupData& group : groups) {
            builtIds << group.groupId;
            builtSummaries << group.summary();
            // Checked apart from the summary, because an empty summary does not mean an empty
            // group: shortcuts have none, nor has the Windows desktop group without contributions,
            // and both must still be built.
            QVERIFY(group.hasContent());
        }
        // Comparing whole lists catches a missing, an extra and a misplaced group alike. The ids
        // go first, so a wrong set of groups is reported as such and not as a wrong summary.
        QCOMPARE(builtIds, ids);
        QCOMPARE(builtSummaries, summaries);
    }

    void contributedSectionsAndShortcutsKeepTheirParts() {
        const std::vector<SettingsGroupData> groups = buildSettingsGroups(groupsProfile(QStringLiteral("windows")),
                                                                          groupsOfTheProduct());
        // Looked up by id, so this test does not depend on the position of the group, which the
        // test above covers.
        const auto workspace = std::find_if(groups.begin(), groups.end(),
                                            [](const auto& group) { return group.groupId == u"workspace"; });
        QVERIFY(workspace != groups.end());
        // Own section, then the migration (order 25), then the cloud (210).
        QCOMPARE(workspace->sections.size(), std::size_t(3));
        // The size check above ends the test on a mismatch, so the indexes 1 and 2 are in range
        // here. Index 0 is the group's own section.
        QCOMPARE(workspace->sections[1].tiles.front().routeName, QStringLiteral("route-entry"));
        QCOMPARE(workspace->sections[2].title, QStringLiteral("cloud"));
        QCOMPARE(workspace->sections[2].tiles.front().subtitle, QStringLiteral("about it"));
        // The second item of "tools" shows that a section with several items gives one shortcut
        // for each, with that item's own title and route.
        const auto shortcut = std::find_if(groups.begin(), groups.end(),
                                           [](const auto& group) { return group.groupId == u"shortcut.tools.two"; });
        QVERIFY(shortcut != groups.end());
        QCOMPARE(shortcut->routeName, QStringLiteral("route-two"));
        QCOMPARE(shortcut->title, QStringLiteral("two title"));
        // A shortcut leads to its route and has no sections to show in the page itself.
        QVERIFY(shortcut->sections.empty());
    }

    // A null QString in the first two columns stands for "not given", and in the last for "no
    // group shown". With two panes a group has to fill the second pane, so the first one steps in;
    // with one pane nothing may be chosen and the list shows alone.
    void theShownGroupFallsBackByLayout_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("twoPane");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing, two panes") << QString() << QString() << true << QStringLiteral("appearance");
        QTest::newRow("nothing, phone") << QString() << QString() << false << QString();
        // The initial id is trimmed before the lookup, and it beats the held one.
        QTest::newRow("initial wins") << QStringLiteral(" about ") << QStringLiteral("workspace") << false
                                      << QStringLiteral("about");
        QTest::newRow("unknown initial, two panes") << QStringLiteral("nope") << QString() << true
                                                    << QStringLiteral("appearance");
        // The held id "about" exists, yet nothing is shown: a given initial id that matches no
        // group is not replaced by the held one.
        QTest::newRow("unknown initial, phone") << QStringLiteral("nope") << QStringLiteral("about") << false
                                                << QString();
        QTest::newRow("held") << QString() << QStringLiteral("workspace") << false << QStringLiteral("workspace");
        QTest::newRow("unknown held, two panes") << QString() << QStringLiteral("gone") << true
                                                 << QStringLiteral("appearance");
    }

    void theShownGroupFallsBackByLayout() {
        QFETCH(QString, initial);
        QFETCH(QString, held);
        QFETCH(bool, twoPane);
        QFETCH(QString, shown);
        const std::vector<SettingsGroupData> groups =
            buildSettingsGroups(groupsProfile(QStringLiteral("windows")), groupsOfTheProduct());
        // isNull() and not isEmpty() decides what becomes nullopt, so a row could still pass an
        // empty but given id. groups is a named local, so a pointer into it stays valid for the
        // check below.
        const SettingsGroupData* resolved = resolveSelectedSettingsGroup(
            groups, initial.isNull() ? std::nullopt : std::optional<QString>(initial),
            held.isNull() ? std::nullopt : std::optional<QString>(held), twoPane);
        QCOMPARE(resolved != nullptr ? resolved->groupId : QString(), shown);
        // The two-pane fallback needs a first group: with an empty list the answer is null even
        // there, so callers must check the pointer.
        QCOMPARE(resolveSelectedSettingsGroup({}, std::nullopt, std::nullopt, true), nullptr);
    }
};

QUILLORY_TEST_CLASS(SettingsGroupsTest)
#include "settings_groups_test.moc"
