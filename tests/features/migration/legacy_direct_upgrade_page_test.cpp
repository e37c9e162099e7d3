/*
 * Shows the upgrade page in a window over the coordinator rig and presses its buttons as a user
 * would. The page gets its ways out as callbacks, which the rig records as moves and toasts
 * instead of opening anything, and it starts the coordinator itself once events are processed. So
 * a test queues answers and sets latches or failures first, opens the page, waits for the stage it
 * needs, and then compares texts, moves and stored progress. The last test takes pictures of the
 * page at the stages it reaches.
 */
#include "test_registry.h"

#include "features/migration/presentation/legacy_direct_upgrade_page.h"
#include "l10n/localized_text.h"
#include "legacy_direct_upgrade_rig.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace legacy_direct_upgrade_page_test {

using namespace quillory;
using namespace quillory::migration;
using legacy_direct_upgrade_test::DirectRig;
using Stage = LegacyDirectUpgradeStage;

// The page in a phone-sized window over the direct upgrade rig, its moves recorded.
struct PageRig : DirectRig {
    PageRig() {
        window.resize(412, 900);
        window.show();
    }
    // Deleted here because the page's callbacks write to members declared after the window. Left
    // to the window as its child, the page would outlive them, since members are destroyed in
    // reverse order.
    ~PageRig() { delete page; }

    void open(bool cloudRecovery = false) {
        delete page;
        LegacyDirectUpgradeNavigation navigation;
        navigation.goHome = [this] { moves << QStringLiteral("home"); };
        navigation.pushLocation = [this](const QString& location) {
            moves << QStringLiteral("push ") + location;
        };
        navigation.pushNamed = [this](const QString& name, std::function<void()> closed) {
            moves << QStringLiteral("push ") + name;
            // Nothing is opened; a test calls this later to play the closing of the pushed page.
            closeTop = std::move(closed);
        };
        navigation.toast = [this](const QString& text) { toasts << text; };
        navigation.cloudRecoveryAvailable = cloudRecovery;
        page = new LegacyDirectUpgradePage(direct, std::move(navigation), &window);
        page->resize(window.size());
        page->show();
    }
    // The suffix completes the object name: "-done" finds "legacy-direct-upgrade-done". The result
    // is nullptr while no such button is on the page.
    QAbstractButton* find(const QString& suffix) const {
        return page->findChild<QAbstractButton*>(QStringLiteral("legacy-direct-upgrade") + suffix);
    }
    QString text(const QString& suffix) const {
        const auto* label = page->findChild<QLabel*>(QStringLiteral("legacy-direct-upgrade") + suffix);
        // A label that is missing reads as empty text, so a comparison fails instead of the test
        // crashing.
        return label ? label->text() : QString();
    }
    // Not running is not enough: right after open() the upgrade has not begun and is not running
    // either, so the stage must also have left idle. Gives up with false after 30 seconds.
    bool settled() {
        return QTest::qWaitFor(
            [this] { return !direct->isRunning() && direct->state().stage != Stage::idle; }, 30000);
    }

    QWidget window;
    LegacyDirectUpgradePage* page = nullptr;
    QStringList moves;
    QStringList toasts;
    std::function<void()> closeTop;
};

class LegacyDirectUpgradePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsAfterTheFirstFrame() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig rig;
        rig.open();
        // The run waits for the event loop, so straight after open() the stage is still idle, and
        // the exit is already there.
        QCOMPARE(rig.direct->state().stage, Stage::idle);
        QVERIFY(rig.find("-appbar-exit") != nullptr);
        QVERIFY(rig.settled());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QCOMPARE(rig.text("-stage-text"),
                 QStringLiteral("2 local works and 0 cloud backups are now in your library."));
        rig.find("-done")->click();
        QCOMPARE(rig.moves, QStringList{QStringLiteral("home")});
    }

    void closingDuringTheLocalImportSkips() {
        PageRig rig;
        rig.gateway->holdCapture = std::make_shared<test::Latch>();
        rig.open();
        QTRY_COMPARE(rig.direct->state().stage, Stage::backingUpAndImportingLocal);
        rig.find("-appbar-exit")->click();
        // The exit does not wait for the import, which the latch still holds at this point.
        QTRY_COMPARE(rig.moves, QStringList{QStringLiteral("home")});
        QCOMPARE(rig.stored(), LegacyDirectUpgradeProgress::accountSkipped);
        QVERIFY(!rig.direct->shouldStart());
        rig.gateway->holdCapture->release();
        QTRY_VERIFY(!rig.direct->isRunning());
        // Asked again after the import has ended: its completion must not overwrite the skip.
        QVERIFY(!rig.direct->shouldStart());
    }

    void retryPressedTwiceRunsOnce() {
        PageRig rig;
        rig.gateway->captureFailure = [] {
            throw LegacyMigrationExportException(QStringLiteral("capture broke"));
        };
        rig.open();
        QVERIFY(rig.settled());
        QCOMPARE(rig.direct->state().stage, Stage::failed);
        QVERIFY(!rig.text("-code").isEmpty());
        rig.gateway->captureFailure = {};
        // Holds the retry in its capture, so the second call below meets a running upgrade and not
        // a finished one.
        rig.gateway->holdCapture = std::make_shared<test::Latch>();
        QAbstractButton* retry = rig.find("-retry");
        retry->click();
        QVERIFY(rig.direct->isRunning());
        // Read after the retry has begun, so its own capture is included and a rise by the end
        // could come only from the second call.
        const int captures = rig.gateway->captures;
        // The returned task is dropped; QCoro starts a task at the call, so the call takes effect
        // all the same.
        rig.direct->run();  // as a second press would
        rig.gateway->holdCapture->release();
        QVERIFY(rig.settled());
        QCOMPARE(rig.gateway->captures, captures);
        QCOMPARE(rig.direct->state().stage, Stage::completed);
    }

    void theSetUpButtonRechecksWhenItsPageCloses() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(false);
        rig.server.enqueue(legacy_direct_upgrade_test::kDirectPost, QStringLiteral("/migration/ambrel/link"),
                           test::FakeQuilloryServer::answerJson(500, json::Json{{"error", "later"}}));
        rig.open();
        QVERIFY(rig.settled());
        QCOMPARE(rig.direct->state().stage, Stage::settingUpLogin);
        // Recheck without a method: the toast, the stage stays.
        rig.boundMethod(false);
        rig.find("-login-recheck")->click();
        QTRY_COMPARE(rig.toasts.size(), 1);
        QCOMPARE(rig.toasts.front(),
                 l10n::textOf(QStringLiteral("migrationDirectUpgradeLoginSetupStillMissing")));
        QCOMPARE(rig.direct->state().stage, Stage::settingUpLogin);
        rig.find("-login-setup")->click();
        QCOMPARE(rig.moves, QStringList{QStringLiteral("push user-security")});
        // Queued before the page closes, since closeTop() sets off the recheck, which reads the
        // bindings and then goes on to the backup list.
        rig.boundMethod(true);
        rig.serveCloud({});
        rig.closeTop();
        QTRY_COMPARE(rig.direct->state().stage, Stage::completed);
        // Still the one toast from before: a recheck that succeeds shows none.
        QCOMPARE(rig.toasts.size(), 1);
    }

    // Mend: a given-up cloud step says so and offers the recovery.
    void aGivenUpCloudStepIsShown() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(true);
        // A single page of 501 files with no cursor is one over the limit of 500.
        rig.server.enqueue(legacy_direct_upgrade_test::kDirectGet, legacy_direct_upgrade_test::kDirectBackups,
                           test::FakeQuilloryServer::answerJson(
                               200, legacy_direct_upgrade_test::directListing(0, 501, std::nullopt)));
        rig.open(true);
        QVERIFY(rig.settled());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QVERIFY(
            rig.text("-cloud-not-recovered").contains(QStringLiteral("legacy_cloud_backup_too_many_files")));
        rig.find("-cloud-recovery")->click();
        QCOMPARE(rig.moves, QStringList{QStringLiteral("push legacy-cloud-backup-recovery")});
        // Giving up the cloud step does not leave the upgrade pending: the progress is stored as
        // completed.
        QCOMPARE(rig.stored(), LegacyDirectUpgradeProgress::completed);
    }

    void pictures_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    // Every stage card, for a person to look at.
    void pictures() {
        QFETCH(QString, language);
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        QSet<int> seen;
        // The checks inside return only from this lambda, so after a failure the test is marked
        // failed but goes on to the next picture.
        const auto shot = [&language, &seen](PageRig& rig, const QString& name) {
            // Widgets given to deleteLater() by the last change would otherwise still be there in
            // the picture.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The stage the picture was asked for: laying the page out for it
            // delivers what was posted, and a running upgrade may move on.
            seen.insert(int(rig.direct->state().stage));
            QVERIFY(
                !test::saveProductScreenshot(
                     rig.window, QStringLiteral("migration/legacy-direct-upgrade-") + name + u'-' + language)
                     .isEmpty());
            const QStringList illegible = test::illegibleButtons(rig.window);
            QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        };
        const auto shootWorking = [&shot](PageRig& rig) {
            // These two stages pass without a stop, so they are caught from the change signal
            // itself. Tied to the page, the connection ends when the page is deleted.
            QObject::connect(rig.direct.get(), &LegacyDirectUpgradeCoordinator::changed, rig.page,
                             [&rig, &shot] {
                                 const Stage stage = rig.direct->state().stage;
                                 if (stage == Stage::upgradingAccount) shot(rig, QStringLiteral("account"));
                                 if (stage == Stage::upgradingCloud) shot(rig, QStringLiteral("cloud"));
                             });
        };
        {
            PageRig rig;
            rig.signedInUpgrade();
            rig.boundMethod(true);
            rig.serveCloud({legacy_direct_upgrade_test::cloudQdoc("c1")});
            rig.gateway->holdCapture = std::make_shared<test::Latch>();
            rig.open();
            shootWorking(rig);
            shot(rig, QStringLiteral("starting"));
            QTRY_COMPARE(rig.direct->state().stage, Stage::backingUpAndImportingLocal);
            shot(rig, QStringLiteral("local"));
            rig.gateway->holdCapture->release();
            QVERIFY(rig.settled());
            shot(rig, QStringLiteral("completed"));
        }
        {
            PageRig rig;
            rig.signedInUpgrade();
            rig.boundMethod(false);
            rig.server.enqueue(legacy_direct_upgrade_test::kDirectPost,
                               QStringLiteral("/migration/ambrel/link"),
                               test::FakeQuilloryServer::answerJson(500, json::Json{{"error", "later"}}));
            rig.open();
            QVERIFY(rig.settled());
            shot(rig, QStringLiteral("login-setup"));
        }
        {
            PageRig rig;
            rig.passwordEvidence();
            rig.upgradeAnswers(false);
            rig.open();
            QVERIFY(rig.settled());
            shot(rig, QStringLiteral("account-action"));
        }
        {
            PageRig rig;
            rig.gateway->captureFailure = [] {
                throw LegacyMigrationExportException(QStringLiteral("capture broke"));
            };
            rig.open();
            QVERIFY(rig.settled());
            shot(rig, QStringLiteral("failed"));
        }
        {
            PageRig rig;
            rig.signedInUpgrade();
            rig.boundMethod(true);
            // A listing that fails also ends in completed, here with the recovery made available
            // to the page.
            rig.server.enqueue(legacy_direct_upgrade_test::kDirectGet,
                               legacy_direct_upgrade_test::kDirectBackups,
                               test::FakeQuilloryServer::answerJson(500, json::Json{{"error", "down"}}));
            rig.open(true);
            QVERIFY(rig.settled());
            shot(rig, QStringLiteral("completed-cloud-not-recovered"));
        }
        // Idle, local, account, cloud and completed come from the first rig, login setup, account
        // action and failed from the next three: 5 + 3 = 8. The last rig ends in completed again
        // and adds none.
        QCOMPARE(seen.size(), 8);
    }
};

}  // namespace legacy_direct_upgrade_page_test

using legacy_direct_upgrade_page_test::LegacyDirectUpgradePageTest;
QUILLORY_TEST_CLASS(LegacyDirectUpgradePageTest)
#include "legacy_direct_upgrade_page_test.moc"
