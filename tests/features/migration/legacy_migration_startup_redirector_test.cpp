/*
 * Checks that the startup redirector replaces the route with the direct upgrade page once at most,
 * and only when a frame has been painted. The rig stands in for the navigation with a path, a list
 * of replaced locations and a queue of frame callbacks, so a test decides when a frame happens.
 * Whether the probe runs or progress is stored before or after wrap() decides if the redirector
 * meets the data at its creation or through a later change.
 */
#include "test_registry.h"

#include "features/migration/presentation/legacy_direct_upgrade_page.h"
#include "features/migration/presentation/legacy_migration_startup_redirector.h"
#include "legacy_direct_upgrade_rig.h"

#include <QTest>

namespace legacy_migration_startup_redirector_test {

using namespace quillory;
using namespace quillory::migration;
using legacy_direct_upgrade_test::DirectRig;
using legacy_direct_upgrade_test::run;

const QString kHome = QStringLiteral("/home");

// The redirector over the direct upgrade rig, its frames held until painted by hand.
struct RedirectRig : DirectRig {
    // Apart from construction, so a test can first run the probe, store progress or set the path.
    // It can be called again for a second redirector, once the first has been deleted.
    void wrap() {
        LegacyStartupRedirectNavigation navigation;
        navigation.currentPath = [this] { return path; };
        navigation.replace = [this](const QString& location) {
            replaced << location;
            // The path follows the replacement, so a later look at the current path finds the
            // upgrade page.
            path = location;
        };
        navigation.afterNextFrame = [this](std::function<void()> callback) {
            frames.push_back(std::move(callback));
        };
        // The shell is the parent and would delete the redirector; a test may delete it sooner,
        // which takes it off the shell.
        redirector = new LegacyMigrationStartupRedirector(direct, std::move(navigation), &shell);
    }
    void paint() {
        std::vector<std::function<void()>> pending;
        // The queue is emptied before the callbacks run. One that asks for another frame adds to
        // the new queue, so it waits for the next paint() and does not disturb the loop.
        pending.swap(frames);
        for (const std::function<void()>& frame : pending) frame();
    }

    QObject shell;
    LegacyMigrationStartupRedirector* redirector = nullptr;
    QString path = kHome;
    QStringList replaced;
    std::vector<std::function<void()>> frames;
};

class LegacyMigrationStartupRedirectorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void movesOnceWhenDataIsFoundAfterTheShell() {
        RedirectRig rig;
        rig.wrap();
        QVERIFY(rig.frames.empty());
        run(rig.probe->start());
        QCOMPARE(rig.frames.size(), std::size_t(1));
        // Not before the frame is painted.
        QVERIFY(rig.replaced.isEmpty());
        rig.paint();
        QCOMPARE(rig.replaced, QStringList{LegacyDirectUpgradePage::kLocation});
        // Going home by hand makes a move possible again; the change after it must not even ask
        // for a frame.
        rig.path = kHome;
        Q_EMIT rig.direct->changed();
        QVERIFY(rig.frames.empty());
        QCOMPARE(rig.replaced.size(), 1);
    }

    // A resumed upgrade moves from the creation on; none moves where the page is current.
    void movesAtCreationUnlessThePageIsCurrent_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("replaced");
        QTest::newRow("on home") << kHome << QStringList{LegacyDirectUpgradePage::kLocation};
        QTest::newRow("on the page") << LegacyDirectUpgradePage::kLocation << QStringList();
    }
    void movesAtCreationUnlessThePageIsCurrent() {
        QFETCH(QString, current);
        QFETCH(QStringList, replaced);
        RedirectRig rig;
        // Stored progress is enough here: the probe is not run.
        rig.store(LegacyDirectUpgradeProgress::localPending);
        rig.path = current;
        rig.wrap();
        // Both rows ask for a frame. On the upgrade page itself it replaces nothing, yet
        // hasRedirected() becomes true, so later changes are ignored there as well.
        QCOMPARE(rig.frames.size(), std::size_t(1));
        rig.paint();
        QCOMPARE(rig.replaced, replaced);
        QVERIFY(rig.redirector->hasRedirected());
        Q_EMIT rig.direct->changed();
        QVERIFY(rig.frames.empty());
    }

    void aClosedUpgradeIsNotBroughtBack() {
        RedirectRig rig;
        run(rig.probe->start());
        rig.wrap();
        rig.paint();
        QCOMPARE(rig.replaced.size(), 1);
        run(rig.direct->skipAccountUpgrade());
        rig.path = kHome;
        Q_EMIT rig.direct->changed();
        delete rig.redirector;
        // A shell made again in this run does not move either.
        rig.wrap();
        QVERIFY(rig.frames.empty());
        // The new redirector has not moved, so its own flag is not what holds it back; the skipped
        // upgrade has to be known from outside it.
        QVERIFY(!rig.redirector->hasRedirected());
        QCOMPARE(rig.replaced.size(), 1);
    }

    void aShellGoneBeforeTheFrameMovesNothing() {
        RedirectRig rig;
        run(rig.probe->start());
        rig.wrap();
        // The callback is still in the rig's queue and paint() calls it after the deletion. It has
        // to notice that its redirector is gone and do nothing.
        delete rig.redirector;
        rig.paint();
        QVERIFY(rig.replaced.isEmpty());
    }
};

}  // namespace legacy_migration_startup_redirector_test

using legacy_migration_startup_redirector_test::LegacyMigrationStartupRedirectorTest;
QUILLORY_TEST_CLASS(LegacyMigrationStartupRedirectorTest)
#include "legacy_migration_startup_redirector_test.moc"
