/*
 * Exercises the badge that buildLibraryWorkCloudBadge() makes for one work, from the stored backup
 * state to the text, colour and tooltip on screen. BadgeSpace joins a workspace database, a state
 * store over it and a signed-in session. A test writes the state first and only then calls
 * settledBadge(), so that the badge's read finds the row. The state and the badge must agree on
 * account "u-1" and work "w-1", or the badge would see no state at all.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "scoped_language.h"
#include "scoped_product_look.h"

#include "../story/workspace/workspace_fixture.h"
#include "../user/fake_user_auth_repository.h"
#include "fake_single_shot_timer.h"

#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/library/presentation/library_work_cloud_badge.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::library;
using Form = LibraryWorkCloudBadge::Form;

// Lets a Form value travel through a QTest data column, as eachStateShowsItsForm_data() needs.
Q_DECLARE_METATYPE(quillory::library::LibraryWorkCloudBadge::Form)

namespace work_cloud_badge_test {

// Shared by the stored state, the state key and the badge request, so that all three mean the same
// work.
const QString kBadgeWork = QStringLiteral("w-1");

// A session controller over the fake account client, settled as told.
struct BadgeSession {
    // Kept under its concrete type, so that restoreResult can still be set after the services have
    // taken their copy of the pointer.
    std::shared_ptr<user::test::FakeUserAuthRepository> repository =
        std::make_shared<user::test::FakeUserAuthRepository>();
    // One store serves both the identity snapshots and the sign-out marker, so the two see the
    // same values.
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> controller;

    explicit BadgeSession(const user::UserSessionState& as) {
        user::UserSessionControllerServices services;
        services.repository = repository;
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<test::FakeSingleShotTimer>();
        controller = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
        // Must come before bootstrap(), which runs to its end on the next line and leaves the
        // session settled for the test.
        repository->restoreResult = as;
        test::run(controller->bootstrap());
    }
};

// Member order matters: the store takes the database and the address of the clock from space, so
// space has to be built first and destroyed last.
struct BadgeSpace {
    story::test::WorkspaceSpace space{false};
    std::shared_ptr<cloud_backup::CloudBackupStateStore> store =
        std::make_shared<cloud_backup::CloudBackupStateStore>(space.db, &space.clock);
    BadgeSession session{user::test::signedInState()};

    // The badge once its read has ended.
    std::unique_ptr<LibraryWorkCloudBadge> settledBadge() {
        // A null from the builder stays null through the cast, and the check below then skips the
        // wait.
        auto badge = std::unique_ptr<LibraryWorkCloudBadge>(qobject_cast<LibraryWorkCloudBadge*>(
            buildLibraryWorkCloudBadge(session.controller, store, kBadgeWork)));
        // A badge that has already settled would not send the signal again, and the wait would use
        // up its full 5 seconds. On a timeout the badge is returned unsettled, which is why
        // hiddenWithoutBackup() checks isSettled() for itself.
        if (badge && !badge->isSettled()) {
            QSignalSpy settled(badge.get(), &LibraryWorkCloudBadge::settled);
            settled.wait(5000);
        }
        return badge;
    }
};

// Fields not named here keep their defaults, so an enabled state has neither a success time nor a
// pause reason and counts as pending.
cloud_backup::CloudBackupWorkState badgeState(bool enabled) {
    return {.accountId = QStringLiteral("u-1"), .workId = kBadgeWork, .enabled = enabled};
}

}  // namespace work_cloud_badge_test

using namespace work_cloud_badge_test;

class LibraryWorkCloudBadgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row takes away just one requirement, so a missing badge can be put down to that one.
    void noBadgeWithoutAnAccountOrStore_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withStore");
        QTest::newRow("signed out") << false << true;
        QTest::newRow("no state store") << true << false;
    }
    void noBadgeWithoutAnAccountOrStore() {
        QFETCH(bool, signedIn);
        QFETCH(bool, withStore);
        BadgeSpace badges;
        // The session inside BadgeSpace is signed in, so the signed-out row needs one of its own.
        const BadgeSession session(signedIn ? user::test::signedInState() : user::test::guestState());
        const std::unique_ptr<QWidget> badge(
            buildLibraryWorkCloudBadge(session.controller, withStore ? badges.store : nullptr, kBadgeWork));
        QVERIFY(badge == nullptr);
        // A null controller is a third case, checked in both rows with a store present.
        QVERIFY(buildLibraryWorkCloudBadge(nullptr, badges.store, kBadgeWork) == nullptr);
    }

    void hiddenWithoutBackup_data() {
        QTest::addColumn<QString>("row");
        // An empty string means that no row is written; the last entry is valid JSON but an array,
        // not an object.
        QTest::newRow("no state") << QString();
        QTest::newRow("backup disabled") << "disabled";
        QTest::newRow("unreadable state") << R"(["not","an","object"])";
    }
    void hiddenWithoutBackup() {
        QFETCH(QString, row);
        BadgeSpace badges;
        if (row == u"disabled") {
            test::run(badges.store->write(badgeState(false)));
        } else if (!row.isEmpty()) {
            // Goes past the store's write(), which takes a typed state and so cannot produce an
            // array. The key still comes from stateKey(), so the badge's read lands on this row.
            badges.space.sql(QStringLiteral("INSERT INTO app_settings_entries (key, value_json, updated_at) "
                                            "VALUES (?, ?, 1)"),
                             database::sqlArgs(cloud_backup::CloudBackupStateStore::stateKey(QStringLiteral("u-1"), kBadgeWork),
                                               row));
        }
        // Declared before the badge so that it is destroyed after it. The other way round, the
        // page would delete its child and the unique_ptr would delete it again.
        QWidget page;
        const std::unique_ptr<LibraryWorkCloudBadge> badge = badges.settledBadge();
        QVERIFY(badge != nullptr);
        QVERIFY(badge->isSettled());
        badge->setParent(&page);
        // A child of an unshown page is never visible, so without this the last check would pass
        // for any badge.
        page.show();
        QCOMPARE(badge->form(), Form::none);
        QVERIFY(!badge->isVisible());
    }

    void eachStateShowsItsForm_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("paused") << "en" << Form::paused << "Paused" << "Paused";
        QTest::newRow("backed up") << "en" << Form::backedUp << "Backed up" << "Last backed up";
        QTest::newRow("pending") << "en" << Form::pending << "Pending" << "Pending";
        QTest::newRow("paused zh") << "zh" << Form::paused << "已暂停" << "已暂停";
        QTest::newRow("backed up zh") << "zh" << Form::backedUp << "已备份" << "最近备份于";
        QTest::newRow("pending zh") << "zh" << Form::pending << "待备份" << "待备份";
    }
    void eachStateShowsItsForm() {
        // The product's style sheet is on, as in the product, whatever ran before.
        const test::ScopedProductLook look;
        QFETCH(QString, language);
        QFETCH(Form, form);
        QFETCH(QString, label);
        QFETCH(QString, tooltip);
        const test::ScopedLanguage texts(language);
        BadgeSpace badges;
        cloud_backup::CloudBackupWorkState state = badgeState(true);
        // A local time, stored as UTC below. In a zone two hours ahead the row holds 08:05, and
        // the tooltip must still end in 10:05.
        const QDateTime success(QDate(2025, 3, 7), QTime(10, 5));
        // A success time does not outrank a pause.
        if (form != Form::pending) state.lastSuccessfulAt = success.toUTC();
        // Pending thus gets neither field, backed up only the time, and paused both.
        if (form == Form::paused) state.pausedReason = QStringLiteral("quota_exceeded");
        test::run(badges.store->write(state));

        QWidget page;
        const std::unique_ptr<LibraryWorkCloudBadge> badge = badges.settledBadge();
        QCOMPARE(badge->objectName(), QStringLiteral("work-cloud-status-w-1-u-1"));
        badge->setParent(&page);
        page.show();
        QCOMPARE(badge->form(), form);
        QVERIFY(badge->isVisible());
        auto* text = badge->findChild<QLabel*>(QStringLiteral("work-cloud-status-label"));
        QCOMPARE(text->text(), label);
        // Only the opening words and the time are compared; the date text between them is left
        // open.
        if (form == Form::backedUp) {
            QVERIFY2(badge->toolTip().startsWith(tooltip) && badge->toolTip().endsWith(QStringLiteral(" 10:05")),
                     qPrintable(badge->toolTip()));
        } else {
            QCOMPARE(badge->toolTip(), tooltip);
        }
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        // Paused is the one form in the error colour; the other two share the muted one.
        QCOMPARE(text->palette().color(QPalette::WindowText),
                 form == Form::paused ? scheme.error : scheme.onSurfaceVariant);
        auto* icon = badge->findChild<QLabel*>(QStringLiteral("work-cloud-status-icon"));
        QCOMPARE(icon->size(), QSize(15, 15));
        QVERIFY(!icon->pixmap().isNull());
    }
};

QUILLORY_TEST_CLASS(LibraryWorkCloudBadgeTest)
#include "library_work_cloud_badge_test.moc"
