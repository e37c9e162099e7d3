/*
 * Drives the migration center page in a real window against a fake account server and scripted
 * folder scans. The rig builds the session and status services once; a test sets the inputs,
 * queues server replies, signs in and then opens the page, which takes a copy of the inputs.
 * Navigation goes to a list of strings instead of other pages, and cards are found by their object
 * names. Held replies let a test change the session, or close the page, while a status request is
 * still running. The last test saves screenshots of the main states in two languages.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "core/uncaught_failure.h"
#include "features/migration/presentation/legacy_migration_center_page.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shell/app_secure_store.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace legacy_center_test {

const QString kCenterGet = QStringLiteral("GET");
const QString kStatusPath = QStringLiteral("/migration/ambrel/status");

FakeQuilloryServer::Reply linkedAnswer(const char* id) {
    return FakeQuilloryServer::answerJson(200, json::Json{{"linked", true}, {"legacyUserId", id}});
}

FakeQuilloryServer::Reply unlinkedAnswer() {
    return FakeQuilloryServer::answerJson(200, json::Json{{"linked", false}});
}

// One scripted scan: its folders, or a failure.
struct ScanAnswer {
    // An empty optional makes the scan fail, while an empty list is a scan that succeeded and
    // found nothing. The page shows these two differently.
    std::optional<QList<LegacyDesktopDiscoveryResult>> found;
};

// Owns all that a page needs. The constructor prepares services and inputs but makes no page, so a
// test can still change the inputs before it calls open.
struct CenterRig {
    CenterRig() {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // Both base addresses lead to the fake server, so neither of them can take a request
        // outside the test.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd,
                                                               settings, QStringLiteral("en"));
        user::UserSessionControllerServices services;
        services.repository = std::make_shared<user::QuilloryUserAuthRepository>(
            config, std::make_shared<user::SecureUserTokenStore>(secure), &network);
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
        session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
        LegacyBridgeServices bridge;
        bridge.apiBaseUrl = [this] { return config->apiBaseUrl(); };
        // The token is read from the session at each call and not captured once, so a request sent
        // after a refresh carries the new token. Without a signed-in user there is none.
        bridge.accessToken = [this]() -> std::optional<QString> {
            if (!session->isAuthenticated()) return std::nullopt;
            return session->state().jwt;
        };
        statusRepository = std::make_shared<LegacyMigrationStatusRepository>(bridge);
        // The product's flags: the desktop scan and both file imports.
        inputs.archiveImportAvailable = true;
        inputs.cloudFileImportAvailable = true;
        inputs.desktopDiscovery = [this]() { return scan(); };
        window.resize(720, 900);
        window.show();
    }
    // Runs before the members are destroyed, so the page goes while the session and the scripted
    // services it uses still exist. Deleting a null page does nothing.
    ~CenterRig() { delete page; }

    QCoro::Task<QList<LegacyDesktopDiscoveryResult>> scan() {
        // Counted before the answer is chosen, so failed scans count too.
        ++scans;
        // With the queue used up, this stays without folders, so a scan nobody scripted fails like
        // a scripted failure.
        ScanAnswer answer;
        if (!scanAnswers.empty()) {
            answer = scanAnswers.front();
            scanAnswers.pop_front();
        }
        if (!answer.found) throw StateError(QStringLiteral("scan failed"));
        co_return *answer.found;
    }

    // Puts the user and token into the session directly, with no request to the server. A second
    // call with the same id acts as a token refresh, and one with another id as a change of
    // account.
    void signIn(const char* id, const char* token) {
        session->applyTokenRefresh(QString::fromLatin1(token), json::Json{{"id", id}, {"nickname", "Mira"}});
    }
    // Replaces any earlier page. The rig's inputs are copied, so a later change to them takes
    // effect only at the next open. The list of moves is not cleared.
    void open(bool withStatus = true) {
        delete page;
        LegacyMigrationCenterInputs given = inputs;
        given.session = session;
        // Without this the page gets a null status repository and has no way to ask for the link.
        if (withStatus) given.statusRepository = statusRepository;
        LegacyMigrationCenterNavigation navigation;
        // Each callback writes its own prefix, so a test sees not only the target but also the
        // kind of move: "push user-security" or "go /login".
        navigation.pop = [this] { moves << QStringLiteral("pop"); };
        navigation.pushNamed = [this](const QString& name) { moves << QStringLiteral("push ") + name; };
        navigation.pushLocation = [this](const QString& location) {
            moves << QStringLiteral("go ") + location;
        };
        page = new LegacyMigrationCenterPage(std::move(given), std::move(navigation), &window);
        page->resize(window.size());
        page->show();
    }
    // True once neither the status request nor a scan is running. False without a page, so a wait
    // on it cannot succeed by accident.
    bool settled() const { return page != nullptr && !page->statusLoading() && !page->scanning(); }
    // Searches all descendants of the page and gives null when no widget has both this name and
    // this type.
    template <class T = QWidget>
    T* find(const QString& name) const {
        return page->findChild<T*>(name);
    }
    bool shows(const QString& card) const {
        return find(QStringLiteral("legacy-migration-center-") + card + QStringLiteral("-card")) != nullptr;
    }
    QAbstractButton* button(const QString& name) const {
        return find<QAbstractButton>(QStringLiteral("legacy-migration-center-") + name);
    }
    QString text(const QString& name) const {
        // A missing label gives an empty string, so a comparison fails with a readable difference
        // instead of a crash.
        const auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    // The account area's card.
    QString account() const {
        // Takes the first card found in this order, or an empty string when there is none.
        for (const char* card : {"account-loading", "account-unavailable", "linked", "sign-in", "bind"}) {
            if (shows(QString::fromLatin1(card))) return QString::fromLatin1(card);
        }
        return {};
    }
    int statusRequests() const { return int(server.requestsTo(kCenterGet, kStatusPath).size()); }
    // Gives false at once when the button is missing or disabled. Otherwise it clicks and runs the
    // event loop until the page has settled.
    bool pressScan() {
        auto* scanButton = find<QAbstractButton>(QStringLiteral("legacy-desktop-scan"));
        if (scanButton == nullptr || !scanButton->isEnabled()) return false;
        scanButton->click();
        return QTest::qWaitFor([this] { return settled(); });
    }

    // Declared first and so destroyed last, after the network manager and the session that send
    // requests to it.
    FakeQuilloryServer server;
    std::shared_ptr<app::MemoryAppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences =
        std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserAuthFeatureConfig> config;
    // Handed to the account repository as a raw pointer. The session, which holds that repository,
    // is declared later and so is destroyed first.
    QNetworkAccessManager network;
    std::shared_ptr<user::UserSessionController> session;
    std::shared_ptr<LegacyMigrationStatusRepository> statusRepository;
    LegacyMigrationCenterInputs inputs;
    std::deque<ScanAnswer> scanAnswers;
    int scans = 0;
    QStringList moves;
    QWidget window;
    LegacyMigrationCenterPage* page = nullptr;
};

// The first folder has evidence names and the second has none, which gives both forms of a result
// row.
QList<LegacyDesktopDiscoveryResult> twoFolders() {
    return {{QStringLiteral("/home/mira/.config/Quillory"),
             {QStringLiteral("Local Storage"), QStringLiteral("IndexedDB")}},
            {QStringLiteral("/home/mira/.config/scrivo"), {}}};
}

}  // namespace legacy_center_test

using namespace legacy_center_test;

class LegacyMigrationCenterPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signedOutAsksForSignIn() {
        CenterRig rig;
        rig.open();
        QCOMPARE(rig.account(), QStringLiteral("sign-in"));
        rig.button(QStringLiteral("sign-in"))->click();
        // The page's own path travels as a query value, so its slashes are written as %2F:
        // /settings/migration/legacy-center becomes %2Fsettings%2Fmigration%2Flegacy-center.
        QCOMPARE(rig.moves,
                 QStringList{QStringLiteral("go /login?from=%2Fsettings%2Fmigration%2Flegacy-center")});
        QCOMPARE(rig.statusRequests(), 0);
    }

    void withoutAStatusClientOffersBinding() {
        CenterRig rig;
        rig.signIn("u1", "t1");
        // The user is signed in, but the page has no status client. It must offer binding straight
        // away, with no request at all.
        rig.open(false);
        QCOMPARE(rig.account(), QStringLiteral("bind"));
        rig.button(QStringLiteral("bind"))->click();
        QCOMPARE(rig.moves, QStringList{QStringLiteral("push user-security")});
        QCOMPARE(rig.server.requests().size(), 0);
    }

    void aLinkedAccountShowsItsLegacyId_data() {
        QTest::addColumn<bool>("recovery");
        QTest::newRow("without recovery") << false;
        QTest::newRow("with recovery") << true;
    }
    void aLinkedAccountShowsItsLegacyId() {
        QFETCH(bool, recovery);
        const test::ScopedLanguage english(QStringLiteral("en"));
        CenterRig rig;
        // Set before open, which copies the inputs.
        rig.inputs.cloudBackupRecoveryAvailable = recovery;
        rig.server.enqueue(kCenterGet, kStatusPath, linkedAnswer("L-7"));
        rig.signIn("u1", "t1");
        rig.open();
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.account(), QStringLiteral("linked"));
        const auto* linked =
            rig.find<panels::SharedPanelSectionCard>(QStringLiteral("legacy-migration-center-linked-card"));
        QVERIFY(linked->titleLabel()->text().contains(u"L-7"));
        QAbstractButton* cloud = rig.button(QStringLiteral("cloud"));
        QCOMPARE(cloud->isEnabled(), recovery);
        // Clicking a disabled button does nothing in Qt, so without recovery the list of moves
        // stays empty.
        cloud->click();
        QCOMPARE(rig.moves,
                 recovery ? QStringList{QStringLiteral("push legacy-cloud-backup-recovery")} : QStringList{});
        // value(0) gives a default request if none arrived, so the comparison fails instead of
        // reading out of range.
        QCOMPARE(rig.server.requests().value(0).headers.value(QStringLiteral("authorization")),
                 QStringLiteral("Bearer t1"));
    }

    void failuresOfTheStatus_data() {
        QTest::addColumn<int>("kind");  // 0: a code, 1: no connection
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("reported");
        // A server answer with a code is an expected state: the page shows the unavailable card
        // and reports nothing. A dropped connection falls back to the binding card and is reported
        // once.
        QTest::newRow("a code") << 0 << "account-unavailable" << 0;
        QTest::newRow("no connection") << 1 << "bind" << 1;
    }
    void failuresOfTheStatus() {
        QFETCH(int, kind);
        QFETCH(QString, account);
        QFETCH(int, reported);
        const test::ScopedLanguage english(QStringLiteral("en"));
        int reports = 0;
        setUncaughtFailureHandler([&reports](const std::exception_ptr&, const QString& tag) {
            // Counts only failures under the page's own tag, so reports from other parts of the
            // program do not change the number.
            if (tag == u"legacy-migration-center") ++reports;
        });
        CenterRig rig;
        rig.server.enqueue(kCenterGet, kStatusPath,
                           kind == 0 ? FakeQuilloryServer::answerJson(
                                           403, json::Json{{"error", "legacy_account_not_linked"}})
                                     : FakeQuilloryServer::dropped());
        rig.signIn("u1", "t1");
        rig.open();
        QTRY_VERIFY(rig.settled());
        setUncaughtFailureHandler({});
        QCOMPARE(rig.account(), account);
        QCOMPARE(reports, reported);
        // Only the answered failure has a code to show; the binding card of the other row has no
        // such line.
        if (kind == 0) {
            QCOMPARE(rig.text(QStringLiteral("legacy-migration-center-status-unavailable")),
                     QStringLiteral("Migration status is unavailable (legacy_account_not_linked)."));
        }
    }

    void aNewRequestShowsLoadingAtOnce() {
        CenterRig rig;
        // Replies are used in the order they are queued: the first request gets the 500, and the
        // second is held so that the loading state can be observed.
        rig.server.enqueue(kCenterGet, kStatusPath, FakeQuilloryServer::answer(500, "{}"));
        rig.server.enqueue(kCenterGet, kStatusPath, FakeQuilloryServer::held(linkedAnswer("L-1")));
        rig.signIn("u1", "t1");
        rig.open();
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.account(), QStringLiteral("account-unavailable"));
        // A token refresh is a change of the session: the status is read again.
        rig.signIn("u1", "t2");
        // No event loop runs between the refresh and this check, so the page must have switched to
        // loading within the session's own change signal.
        QCOMPARE(rig.account(), QStringLiteral("account-loading"));
        // The second request must have reached the server before the release, or there would be no
        // held answer to let go.
        QVERIFY(rig.server.waitForRequests(kCenterGet, kStatusPath, 2));
        rig.server.releaseHeld();
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.account(), QStringLiteral("linked"));
    }

    // A running request's answer belongs to the account that asked.
    void changesDuringARequest_data() {
        QTest::addColumn<QString>("nextUser");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("account");
        // The same user keeps the running request, so its answer L-u1 gives the linked card.
        // Another user makes that answer void: a second request gets the unlinked reply and the
        // binding card. Signing out also drops the answer but sends no new status request.
        QTest::newRow("the same user") << "u1" << 1 << "linked";
        QTest::newRow("another user") << "u2" << 2 << "bind";
        QTest::newRow("signing out") << "" << 1 << "sign-in";
    }
    void changesDuringARequest() {
        QFETCH(QString, nextUser);
        QFETCH(int, requests);
        QFETCH(QString, account);
        CenterRig rig;
        rig.server.enqueue(kCenterGet, kStatusPath, FakeQuilloryServer::held(linkedAnswer("L-u1")));
        // Queued for every row. If the page asked again for the same user, it would get this reply
        // and show the binding card instead of the linked one.
        rig.server.enqueue(kCenterGet, kStatusPath, unlinkedAnswer());
        rig.signIn("u1", "t1");
        rig.open();
        QVERIFY(rig.server.waitForRequests(kCenterGet, kStatusPath, 1));
        std::optional<QCoro::Task<void>> signingOut;
        if (nextUser.isEmpty()) {
            // The task is kept and awaited only after the held answer is released, so the sign-out
            // overlaps the status request.
            signingOut = rig.session->signOut();
        } else {
            rig.signIn(nextUser.toLatin1().constData(), "t2");
        }
        // The session has already changed or is changing, yet the page stays on loading until the
        // running request ends.
        QCOMPARE(rig.account(), QStringLiteral("account-loading"));
        rig.server.releaseHeld();
        // Waiting for both conditions keeps the wait from ending between the first answer and the
        // second request.
        QTRY_VERIFY(rig.settled() && rig.statusRequests() == requests);
        if (signingOut) {
            // Without an account server the guest fallback fails; the session is signed out all the same.
            try {
                run(std::move(*signingOut));
            } catch (...) {
            }
        }
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.statusRequests(), requests);
        QCOMPARE(rig.account(), account);
        if (requests == 2) {
            // The second request must carry the new user's token, which shows that the token is
            // read per request.
            QCOMPARE(rig.server.requests().value(1).headers.value(QStringLiteral("authorization")),
                     QStringLiteral("Bearer t2"));
        }
    }

    void theCardsFollowTheProfile_data() {
        QTest::addColumn<bool>("android");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("product") << false
                                 << QStringList{"protection", "desktop", "archive", "cloud-file", "sign-in"};
        QTest::newRow("android") << true
                                 << QStringList{"protection", "local", "archive", "cloud-file", "sign-in"};
    }
    void theCardsFollowTheProfile() {
        QFETCH(bool, android);
        QFETCH(QStringList, cards);
        CenterRig rig;
        if (android) {
            rig.inputs.localMigrationAvailable = true;
            // An empty discovery function is what removes the desktop card; the local flag alone
            // adds its own card.
            rig.inputs.desktopDiscovery = {};
        }
        rig.open();
        QStringList shown;
        // findChildren walks the object tree, so the list follows the order in which the cards
        // were added to it. The comparison below therefore checks the order as well as the set.
        for (QWidget* card : rig.page->findChildren<QWidget*>()) {
            const QString name = card->objectName();
            if (name.startsWith(u"legacy-migration-center-") && name.endsWith(u"-card")) {
                // The prefix "legacy-migration-center-" has 24 characters and "-card" has 5, so
                // "legacy-migration-center-cloud-file-card" is reduced to "cloud-file".
                shown << name.mid(24).chopped(5);
            }
        }
        QCOMPARE(shown, cards);
        QCOMPARE(rig.find(QStringLiteral("legacy-desktop-scan")) != nullptr, !android);
    }

    void eachEntryOpensItsPage_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("move");
        QTest::newRow("local") << "local"
                               << "push legacy-migration";
        QTest::newRow("archive") << "archive"
                                 << "push legacy-archive-file-migration";
        QTest::newRow("cloud file") << "cloud-file"
                                    << "push legacy-cloud-file-migration";
        QTest::newRow("back") << "back"
                              << "pop";
    }
    void eachEntryOpensItsPage() {
        QFETCH(QString, button);
        QFETCH(QString, move);
        CenterRig rig;
        // The local entry is off by default in the rig. Turning it on puts the button of every row
        // on the same page.
        rig.inputs.localMigrationAvailable = true;
        rig.open();
        rig.button(button)->click();
        QCOMPARE(rig.moves, QStringList{move});
    }

    // Works imported without their characters: the centre names them and leads to the file import.
    void aPendingPeopleStepIsOffered() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CenterRig rig;
        // The first page has no source for the pending count, so its card must be absent. This
        // shows that the card found later comes from the count.
        rig.open();
        QVERIFY(!rig.shows(QStringLiteral("people-pending")));
        rig.inputs.pendingPeopleImports = []() -> QCoro::Task<qint64> { co_return 2; };
        // A new page is needed, since the open one holds a copy of the inputs made before the
        // count was added.
        rig.open();
        // The count comes from a task, so the card may appear only after the page has been shown.
        QTRY_VERIFY(rig.shows(QStringLiteral("people-pending")));
        rig.button(QStringLiteral("people-pending"))->click();
        QCOMPARE(rig.moves, QStringList{QStringLiteral("push legacy-archive-file-migration")});
    }

    void scansReplaceTheirListAndKeepItOnFailure() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CenterRig rig;
        // The three answers are used in turn: nothing found, two folders, a failure.
        rig.scanAnswers = {ScanAnswer{QList<LegacyDesktopDiscoveryResult>{}}, ScanAnswer{twoFolders()},
                           ScanAnswer{}};
        rig.open();
        QVERIFY(rig.pressScan());
        QCOMPARE(
            rig.text(QStringLiteral("legacy-desktop-scan-none")),
            QStringLiteral("No candidate folder found. You can still use a manual archive import below."));
        QVERIFY(rig.pressScan());
        // The note about no folders belongs to the first scan and must go once a later scan has
        // found some.
        QVERIFY(rig.find(QStringLiteral("legacy-desktop-scan-none")) == nullptr);
        // A row is the path, a line break and the evidence names joined by commas. A folder
        // without evidence names shows "Unverified profile" in their place.
        QCOMPARE(rig.text(QStringLiteral("legacy-desktop-scan-result-0")),
                 QStringLiteral("/home/mira/.config/Quillory\nLocal Storage, IndexedDB"));
        QCOMPARE(rig.text(QStringLiteral("legacy-desktop-scan-result-1")),
                 QStringLiteral("/home/mira/.config/scrivo\nUnverified profile"));
        QVERIFY(rig.pressScan());
        QCOMPARE(rig.text(QStringLiteral("legacy-desktop-scan-error")),
                 QStringLiteral("Unable to inspect candidate folders."));
        // After the failed scan the error stands beside the rows of the scan before it, so a
        // failure does not wipe what was found.
        QVERIFY(rig.find(QStringLiteral("legacy-desktop-scan-result-1")) != nullptr);
        QCOMPARE(rig.scans, 3);
    }

    void theScanSpeaksChineseForEveryOtherLanguage() {
        // Only zh is tried here; the English texts are checked by the scan test above.
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        CenterRig rig;
        rig.open();
        QCOMPARE(rig.find<QAbstractButton>(QStringLiteral("legacy-desktop-scan"))->text(),
                 QStringLiteral("查找旧版数据"));
    }

    void aClosedPageDropsItsAnswer() {
        CenterRig rig;
        rig.server.enqueue(kCenterGet, kStatusPath, FakeQuilloryServer::held(linkedAnswer("L-1")));
        rig.signIn("u1", "t1");
        rig.open();
        QVERIFY(rig.server.waitForRequests(kCenterGet, kStatusPath, 1));
        // The page is deleted while its request is held at the server. The pointer is cleared
        // next, so that the rig's destructor does not delete it again.
        delete rig.page;
        rig.page = nullptr;
        // No listener is left on the session.
        rig.signIn("u1", "t2");
        // The answer now arrives with no page to take it. The test must get through this without
        // touching the deleted page.
        rig.server.releaseHeld();
        QTRY_COMPARE(rig.server.heldCount(), 0);
        // Still the one request from before the page closed: neither the sign-in nor the late
        // answer has led to another.
        QCOMPARE(rig.statusRequests(), 1);
    }

    void pictures_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void pictures() {
        QFETCH(QString, language);
        // Language and look are set before any rig is made, so each page is built under them, and
        // they last until the test ends.
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        // The checks inside return from this lambda only. A failed picture marks the test as
        // failed, but the pictures after it are still taken.
        const auto shot = [&language](CenterRig& rig, const QString& name) {
            // The layouts settle on the posted requests of the last render.
            QCoreApplication::processEvents();
            QVERIFY(!test::saveProductScreenshot(
                         rig.window,
                         QStringLiteral("migration/legacy-migration-center-") + name + u'-' + language)
                         .isEmpty());
            // Lists the buttons judged hard to read in the current look; their descriptions become
            // the failure message, one to a line.
            const QStringList illegible = test::illegibleButtons(rig.window);
            QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        };
        {
            CenterRig rig;
            // The scans are in the reverse order of the list test: first the folders, then none,
            // so one page gives both pictures.
            rig.scanAnswers = {ScanAnswer{twoFolders()}, ScanAnswer{QList<LegacyDesktopDiscoveryResult>{}}};
            rig.open();
            QVERIFY(rig.pressScan());
            shot(rig, QStringLiteral("signed-out-scanned"));
            QVERIFY(rig.pressScan());
            shot(rig, QStringLiteral("no-result"));
        }
        {
            CenterRig rig;
            rig.inputs.pendingPeopleImports = []() -> QCoro::Task<qint64> { co_return 1; };
            rig.open();
            QTRY_VERIFY(rig.shows(QStringLiteral("people-pending")));
            shot(rig, QStringLiteral("people-pending"));
        }
        // Four server replies, each shown by a page of its own. The name is used in the picture's
        // file name and also picks how to wait below.
        const std::pair<const char*, FakeQuilloryServer::Reply> states[] = {
            {"linked", linkedAnswer("L-20240518")},
            {"binding", unlinkedAnswer()},
            {"status-unavailable",
             FakeQuilloryServer::answerJson(503, json::Json{{"error", "legacy_bridge_offline"}})},
            {"loading", FakeQuilloryServer::held(unlinkedAnswer())}};
        for (const auto& [name, reply] : states) {
            CenterRig rig;
            // Recovery is on, so the cloud button is enabled in the linked picture.
            rig.inputs.cloudBackupRecoveryAvailable = true;
            rig.server.enqueue(kCenterGet, kStatusPath, reply);
            rig.signIn("u1", "t1");
            rig.open();
            if (QString::fromLatin1(name) == u"loading") {
                // The held reply is never released, so this page would not settle. The arrival of
                // its request is the sign that it is loading.
                QVERIFY(rig.server.waitForRequests(kCenterGet, kStatusPath, 1));
            } else {
                QTRY_VERIFY(rig.settled());
            }
            shot(rig, QString::fromLatin1(name));
        }
    }
};

// As the class has Q_OBJECT in a source file, its moc output is included after it.
QUILLORY_TEST_CLASS(LegacyMigrationCenterPageTest)
#include "legacy_migration_center_page_test.moc"
