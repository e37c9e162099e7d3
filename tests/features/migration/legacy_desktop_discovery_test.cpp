/*
 * Checks which folders are searched for old desktop data, what is reported for them, and which
 * migration offers follow from three facts about the user. A fake host supplies the system kind
 * and the variables, while the folders are real ones under a temporary directory. Tests set up the
 * host and the folders through the rig, then ask for roots, scan given roots or run the whole
 * discovery. The rig and its locators share one host object, so a change to it counts from the
 * next call on.
 */
#include "test_registry.h"
#include "task_runner.h"

#include "features/migration/application/legacy_desktop_discovery.h"
#include "features/migration/application/legacy_migration_eligibility.h"
#include "platform/system/host_environment.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace quillory;
using namespace quillory::migration;
using quillory::platform::HostSystem;
using quillory::test::run;

namespace legacy_discovery_test {

// A host over a temporary tree: its variables are given, its folder checks counted.
class TreeHost final : public platform::HostEnvironment {
public:
    HostSystem system() const override { return host; }
    // A variable that is set but empty comes back as an empty string, an unset one as nullopt. The
    // rows for an empty and an unset APPDATA need the two kept apart here.
    std::optional<QString> variable(const QString& name) const override {
        const auto found = variables.constFind(name);
        if (found == variables.constEnd()) return std::nullopt;
        return *found;
    }
    // Counts the question whatever the answer, so a count of zero proves that the disk was not
    // asked through the host at all.
    bool isDirectory(const QString& path) const override {
        ++checks;
        return QFileInfo(path).isDir();
    }

    HostSystem host = HostSystem::windows;
    QHash<QString, QString> variables;
    mutable std::atomic<int> checks = 0;
};

struct DiscoveryRig {
    DiscoveryRig() { environment->variables.insert(QStringLiteral("HOME"), home()); }
    QString home() const { return dir.path() + QStringLiteral("/home"); }
    QString make(const QString& relative) {
        const QString path = dir.path() + u'/' + relative;
        QDir().mkpath(path);
        return path;
    }
    QStringList roots(bool macOS, bool windows) const {
        return LegacyDesktopSourceLocator(environment).defaultRoots(macOS, windows);
    }
    // The temporary locator lives until the end of this statement, so it outlasts the task that
    // run() drives. Storing the task and running it in a later statement would leave it with a
    // destroyed locator.
    QList<LegacyDesktopSourceCandidate> scan(const QStringList& roots) const {
        return run(LegacyDesktopSourceLocator(environment).scan(roots));
    }

    QTemporaryDir dir;
    std::shared_ptr<TreeHost> environment = std::make_shared<TreeHost>();
};

}  // namespace legacy_discovery_test

using namespace legacy_discovery_test;

class LegacyDesktopDiscoveryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // All eight combinations of the facts. A guest gets the sign-in offer whether linked or not.
    // Once signed in, the link chooses between recovery and binding, and the local part is added
    // independently.
    void eligibilityFollowsTheThreeFacts_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("shown");
        QTest::newRow("guest, unlinked, desktop") << false << false << false << "sign-in";
        QTest::newRow("guest, unlinked, phone") << false << false << true << "local sign-in";
        QTest::newRow("guest, linked, desktop") << false << true << false << "sign-in";
        QTest::newRow("guest, linked, phone") << false << true << true << "local sign-in";
        QTest::newRow("signed in, unlinked, desktop") << true << false << false << "binding";
        QTest::newRow("signed in, unlinked, phone") << true << false << true << "local binding";
        QTest::newRow("signed in, linked, desktop") << true << true << false << "linked";
        QTest::newRow("signed in, linked, phone") << true << true << true << "local linked";
    }
    void eligibilityFollowsTheThreeFacts() {
        QFETCH(bool, signedIn);
        QFETCH(bool, linked);
        QFETCH(bool, local);
        QFETCH(QString, shown);
        const LegacyMigrationEligibility outcome =
            resolveLegacyMigrationEligibility({signedIn, linked, local});
        // Joining the flags in a fixed order checks all four in one comparison, the false ones
        // too. Signed in, unlinked and local must give "local binding"; a stray requiresSignIn
        // would turn it into "local sign-in binding".
        QStringList parts;
        if (outcome.showsLocalMigration) parts << QStringLiteral("local");
        if (outcome.requiresSignIn) parts << QStringLiteral("sign-in");
        if (outcome.showsLinkedRecovery) parts << QStringLiteral("linked");
        if (outcome.showsAccountBinding) parts << QStringLiteral("binding");
        QCOMPARE(parts.join(u' '), shown);
    }

    void rootsFollowThePlatformAndHost_data() {
        QTest::addColumn<int>("host");
        QTest::addColumn<bool>("macOS");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QStringList>("variables");  // name=value, "~" standing for the temporary home
        QTest::addColumn<QStringList>("roots");
        const int windowsHost = int(HostSystem::windows);
        const int macHost = int(HostSystem::macOS);
        const int linuxHost = int(HostSystem::linuxSystem);
        QTest::newRow("windows, APPDATA unset")
            << windowsHost << false << true << QStringList{"LOCALAPPDATA=C:/Local"}
            << QStringList{"C:/Local"};
        QTest::newRow("windows, both")
            << windowsHost << false << true << QStringList{"APPDATA=C:/Roaming", "LOCALAPPDATA=C:/Local"}
            << QStringList{"C:/Roaming", "C:/Local"};
        // An empty value counts as unset; taken literally it would add an empty root.
        QTest::newRow("windows, APPDATA empty")
            << windowsHost << false << true << QStringList{"APPDATA=", "LOCALAPPDATA=C:/Local"}
            << QStringList{"C:/Local"};
        QTest::newRow("macOS") << macHost << true << false << QStringList{}
                               << QStringList{"~/Library/Application Support"};
        QTest::newRow("linux host, XDG_CONFIG_HOME")
            << linuxHost << false << true << QStringList{"XDG_CONFIG_HOME=/cfg"} << QStringList{"/cfg"};
        // The XDG rules accept only absolute paths, so "cfg" is ignored and the default below the
        // home is used.
        QTest::newRow("linux host, relative XDG_CONFIG_HOME")
            << linuxHost << false << true << QStringList{"XDG_CONFIG_HOME=cfg"} << QStringList{"~/.config"};
        QTest::newRow("linux host, no XDG_CONFIG_HOME")
            << linuxHost << false << true << QStringList{} << QStringList{"~/.config"};
        QTest::newRow("linux host, macOS flags") << linuxHost << true << false << QStringList{}
                                                 << QStringList{"~/Library/Application Support", "~/.config"};
        QTest::newRow("linux host, linux flags")
            << linuxHost << false << false << QStringList{} << QStringList{};
    }
    void rootsFollowThePlatformAndHost() {
        QFETCH(int, host);
        QFETCH(bool, macOS);
        QFETCH(bool, windows);
        QFETCH(QStringList, variables);
        QFETCH(QStringList, roots);
        DiscoveryRig rig;
        rig.environment->host = HostSystem(host);
        for (const QString& variable : variables) {
            // Splits at the first equals sign only: "APPDATA=" gives the name APPDATA with an
            // empty value, and further equals signs would stay in the value.
            rig.environment->variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        }
        // The home is known only once the rig exists, so the placeholder is filled in here and not
        // in the table.
        for (QString& root : roots) root.replace(u'~', rig.home());
        QCOMPARE(rig.roots(macOS, windows), roots);
    }

    // The folder made here would be found with the windows flag set, as the last test shows for
    // the same host and place. With both flags off the result must be empty without a single
    // check, so the way out comes before any look at the disk.
    void webAndPhonesCheckNoFolder() {
        DiscoveryRig rig;
        rig.make(QStringLiteral("home/.config/Quillory"));
        rig.environment->host = HostSystem::linuxSystem;
        QVERIFY(run(discoverLegacyDesktopCandidates(false, false, rig.environment)).isEmpty());
        QCOMPARE(rig.environment->checks.load(), 0);
    }

    void signalsComeInOrder() {
        DiscoveryRig rig;
        rig.make(QStringLiteral("root/Quillory"));
        rig.make(QStringLiteral("root/scrivo/File System"));
        rig.make(QStringLiteral("root/scrivo/IndexedDB"));
        rig.make(QStringLiteral("root/scrivo/Local Storage/leveldb"));
        // A file of that name is not a folder.
        QFile(rig.dir.path() + QStringLiteral("/root/Quillory/IndexedDB")).open(QIODevice::WriteOnly);
        const QString root = rig.dir.path() + QStringLiteral("/root");
        // The blank root is dropped, and the trailing slash must not show up as a double slash in
        // the paths found.
        const QList<LegacyDesktopSourceCandidate> found = rig.scan({QStringLiteral("  "), root + u'/'});
        QCOMPARE(found.size(), 2);
        // A folder without any storage inside is still reported, with an empty signal list.
        QCOMPARE(found[0], (LegacyDesktopSourceCandidate{root + QStringLiteral("/Quillory"), {}}));
        // The signals have a fixed order of their own: the folders were made as File System,
        // IndexedDB, Local Storage, yet are listed the other way round.
        QCOMPARE(found[1], (LegacyDesktopSourceCandidate{root + QStringLiteral("/scrivo"),
                                                         {LegacyDesktopStorageSignal::localStorage,
                                                          LegacyDesktopStorageSignal::indexedDb,
                                                          LegacyDesktopStorageSignal::applicationFiles}}));
    }

    void bothNamesCountOnceUnlessTheHostTellsThemApart_data() {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("found");
        QTest::newRow("windows") << int(HostSystem::windows) << 1;
        QTest::newRow("macOS") << int(HostSystem::macOS) << 1;
        QTest::newRow("linux") << int(HostSystem::linuxSystem) << 2;
    }
    // The host's system decides, not the disk under the test. Where the disk tells case apart both
    // folders exist, elsewhere both names reach the same one, so each name passes the folder check
    // either way.
    void bothNamesCountOnceUnlessTheHostTellsThemApart() {
        QFETCH(int, host);
        QFETCH(int, found);
        DiscoveryRig rig;
        rig.environment->host = HostSystem(host);
        rig.make(QStringLiteral("root/Quillory"));
        rig.make(QStringLiteral("root/quillory"));
        const QString root = rig.dir.path() + QStringLiteral("/root");
        // The same root twice is scanned once.
        QCOMPARE(rig.scan({root, root}).size(), found);
    }

    void anUnreadableRootFindsNothing() {
        DiscoveryRig rig;
        const QString locked = rig.make(QStringLiteral("locked"));
        rig.make(QStringLiteral("locked/Quillory"));
        QFile::setPermissions(locked, QFileDevice::Permissions{});
        const QList<LegacyDesktopSourceCandidate> found = rig.scan(
            {rig.dir.path() + QStringLiteral("/missing"), locked + QStringLiteral("/Quillory/deeper")});
        // Restored before the check, because a failing QVERIFY leaves the function at once and the
        // temporary directory could then not be cleared.
        QFile::setPermissions(locked,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(found.isEmpty());
    }

    void discoveryNamesTheSignals() {
        DiscoveryRig rig;
        rig.environment->host = HostSystem::linuxSystem;
        rig.make(QStringLiteral("home/.config/Quillory/IndexedDB"));
        rig.make(QStringLiteral("home/.config/Quillory/File System"));
        // Runs the whole path: HOME gives the configuration root, the root gives the folder, and
        // its signals come back as storage names in text, IndexedDB before File System.
        const QList<LegacyDesktopDiscoveryResult> found =
            run(discoverLegacyDesktopCandidates(false, true, rig.environment));
        QCOMPARE(found,
                 (QList<LegacyDesktopDiscoveryResult>{
                     {rig.home() + QStringLiteral("/.config/Quillory"), {"IndexedDB", "File System"}}}));
    }
};

QUILLORY_TEST_CLASS(LegacyDesktopDiscoveryTest)
#include "legacy_desktop_discovery_test.moc"
