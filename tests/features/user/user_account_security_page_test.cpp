// The account security page over the real session and account client
// against the local server: its three forms, the binding cards, unbinding,
// the bind dialogs, the legacy link and the account deletion.

#include "test_registry.h"

#include "scoped_product_look.h"
#include "user_account_pages_rig.h"

#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/presentation/user_account_security_page.h"
#include "features/user/presentation/user_security_bindings.h"

#include <QFileInfo>
#include <QPushButton>

using namespace quillory;
using namespace quillory::user;
using quillory::test::FakeQuilloryServer;
using user_account_pages_rig::pageBody;
using user_account_pages_rig::pageJson;
using user_account_pages_rig::pageKey;

namespace security_page_test {

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kDelete = QStringLiteral("DELETE");
const QString kBindings = QStringLiteral("/auth/bindings");
const char* kMira = R"({"id":"u1","nickname":"Mira","email":"mira@example.com"})";

// Each test method builds its own rig, so no queued answer, recorded request or toast carries over
// from one test to the next.
struct Rig : user_account_pages_rig::AccountPagesRig {
    UserAccountSecurityPage* open(std::vector<UserSecurityEntry> entries = {}) {
        UserAccountSecurityPageServices services;
        // The page gets a plain pointer to the rig's session, which works because the base rig
        // deletes the page before the session goes.
        services.session = &session;
        services.toast = toast();
        services.navigation = navigation();
        services.entries = std::move(entries);
        return show(new UserAccountSecurityPage(std::move(services), &window));
    }
    // Queues a single answer. A test in which the page loads its bindings again has to script
    // another one.
    void scriptBindings(const char* bindings) {
        server.enqueue(kGet, kBindings, FakeQuilloryServer::answer(200, QByteArray(bindings)));
    }
    // Signed in, the page open and its first bindings shown.
    UserAccountSecurityPage* openSignedIn(const char* bindings, std::vector<UserSecurityEntry> entries = {}) {
        // The order matters: the session is signed in before the page is built, and the bindings
        // answer is waiting before the page asks for it.
        signIn(kMira);
        scriptBindings(bindings);
        UserAccountSecurityPage* opened = open(std::move(entries));
        // On failure QTRY_VERIFY expands to a bare return, which a function returning a pointer
        // cannot contain; the lambda gives it a void function to leave. After a timeout the page
        // is still returned, with the failure recorded.
        [&] { QTRY_VERIFY(opened->bindings().has_value()); }();
        return opened;
    }
    QString statusOf(const char* provider) const {
        // "phone" becomes "user-security-phone-status". The label has to exist, since its text is
        // read straight away.
        return label(qPrintable(QStringLiteral("user-security-%1-status").arg(QLatin1String(provider))))
            ->text();
    }
    // Finds the button by the end of its name, so one helper serves both the unbind and the
    // deletion dialog. "user-security-unbind-confirm-cancel" contains "-confirm" but ends in
    // "-cancel", so it is passed over.
    void confirmLayer() {
        QTRY_VERIFY(openLayer() != nullptr);
        QAbstractButton* confirm = nullptr;
        for (QAbstractButton* candidate : openLayer()->findChildren<QAbstractButton*>()) {
            if (candidate->objectName().endsWith(u"-confirm")) confirm = candidate;
        }
        // If no candidate matched, the pointer is still null and the check inside click() fails
        // the test.
        click(confirm);
    }
};

}  // namespace security_page_test

class UserAccountSecurityPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the look is set up a single time and shared by the whole
    // class.
    void initTestCase() { look_ = std::make_unique<quillory::test::ScopedProductLook>(); }
    // Released when the last test ends instead of waiting for the test object to be destroyed.
    void cleanupTestCase() { look_.reset(); }

    void signedInListShowsTheBindingsAndTheEntries() {
        security_page_test::Rig rig;
        rig.openSignedIn(
            R"({"bindings":[{"provider":"email","bound":true,"value":"mira@example.com","verification":"verified",)"
            R"("verifiedAt":"2025-01-02T03:04:05.000Z"},{"provider":"phone","bound":true,"value":"13800000000",)"
            R"("verification":"pending"}]})",
            {{QStringLiteral("call.publisher-organization"), QStringLiteral("Publisher organization"),
              QStringLiteral("Manage your organization"), QStringLiteral("call-publisher-organization"),
              QStringLiteral("apartment_outlined")}});
        // The second line stays a dash although the bindings hold a phone number: the signed-in
        // account record has an email and nothing more to show there.
        QCOMPARE(rig.label("user-security-info-body")->text(), QStringLiteral("mira@example.com\n-"));
        QCOMPARE(rig.statusOf("email"), pageKey("userSecurityStatusVerified"));
        QCOMPARE(rig.statusOf("phone"), pageKey("userSecurityStatusPending"));
        QCOMPARE(rig.label("user-security-phone-value")->text(), QStringLiteral("13800000000"));
        QCOMPARE(rig.button("user-security-email-bind")->text(), pageKey("userSecurityRebindAction"));
        QVERIFY(rig.shown("user-security-phone-unbind"));
        // Verified together with a verification time hides the resend button. Without the time it
        // stays, as the "verified" row of the status table shows.
        QVERIFY(!rig.shown("user-security-email-resend"));
        // "j1" is the token signIn() hands out by default. value(0) yields an empty request when
        // none was sent, so the comparison fails instead of reading past the list.
        QVERIFY(rig.server.requestsTo(security_page_test::kGet, security_page_test::kBindings)
                    .value(0)
                    .headers.value(QStringLiteral("authorization")) == QStringLiteral("Bearer j1"));
        const QString picture = rig.screenshot(QStringLiteral("user/security-signed-in"));
        QVERIFY(QFileInfo::exists(picture));
        QVERIFY(quillory::test::illegibleButtons(rig.window).isEmpty());
        // The widget is named after the entry's first field, with the dot, while the push below
        // uses the fourth field, with the hyphen.
        rig.click(rig.window.findChild<QWidget*>(
            QStringLiteral("user-security-entry-call.publisher-organization")));
        QCOMPARE(rig.navigator.moves, QStringList{QStringLiteral("push call-publisher-organization")});
    }

    void signedOutOffersTheSignIn() {
        security_page_test::Rig rig;
        rig.signIn(security_page_test::kMira);
        // No answer to a sign-out is queued, so the call may throw. The test depends just on the
        // guest state that is awaited next, and therefore lets the exception go.
        try {
            quillory::test::run(rig.controller->signOut());
        } catch (...) {
        }
        QTRY_VERIFY(rig.session.state().isAnonymousGuest());
        rig.open();
        QVERIFY(rig.shown("user-security-signed-out"));
        rig.click(rig.button("user-security-go-to-login"));
        // The login route carries the path of this page in "from".
        QCOMPARE(rig.navigator.moves, QStringList{QStringLiteral("push login?from=/user/security")});
    }

    void openingDuringTheRestoreLoadsOnceItEnds() {
        security_page_test::Rig rig;
        // Neither signIn() nor restore() has run yet, so the session is still in its starting
        // state when the page opens.
        QCOMPARE(rig.session.state().status, UserSessionStatus::bootstrapping);
        UserAccountSecurityPage* page = rig.open();
        QVERIFY(rig.shown("user-security-restoring"));
        QCOMPARE(rig.server.requestsTo(security_page_test::kGet, security_page_test::kBindings).size(), 0);
        // Queued before the restore because the page asks for the bindings by itself once the
        // session is settled.
        rig.scriptBindings(R"({"bindings":[{"provider":"email","bound":true,"value":"m@x.org"}]})");
        rig.restore(security_page_test::kMira);
        QTRY_VERIFY(page->bindings().has_value());
        QVERIFY(rig.shown("user-security-list"));
        // Exactly one load: opening the page during the restore must not add a request of its own.
        QCOMPARE(rig.server.requestsTo(security_page_test::kGet, security_page_test::kBindings).size(), 1);
    }

    void statusLabels_data() {
        // The JSON of one binding, which the test splices into the list; the status column holds a
        // localisation key. The last column counts just in rows where the button is shown.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("resend");
        QTest::addColumn<bool>("resendEnabled");
        // An empty string makes the body {"bindings":[]}, so a provider that is absent from the
        // list reads the same as one listed as unbound.
        QTest::newRow("no summary") << QString() << "userSecurityStatusUnbound" << false << false;
        QTest::newRow("unbound") << R"({"provider":"email","bound":false})"
                                 << "userSecurityStatusUnbound" << false << false;
        // There is no verification time here, and the resend button is still offered although the
        // label says verified.
        QTest::newRow("verified")
            << R"({"provider":"email","bound":true,"value":"a@b.c","verification":"verified"})"
            << "userSecurityStatusVerified" << true << true;
        QTest::newRow("pending")
            << R"({"provider":"email","bound":true,"value":"a@b.c","verification":"pending"})"
            << "userSecurityStatusPending" << true << true;
        QTest::newRow("unverified")
            << R"({"provider":"email","bound":true,"value":"a@b.c","verification":"unverified"})"
            << "userSecurityStatusUnverified" << true << true;
        // For an unrecognised verification word the time decides: with one the address counts as
        // verified and the resend button goes away.
        QTest::newRow("unknown with time")
            << R"({"provider":"email","bound":true,"value":"a@b.c","verification":"odd","verifiedAt":"2025-01-02T03:04:05.000Z"})"
            << "userSecurityStatusVerified" << false << false;
        // The same unrecognised word without a time falls back to pending, and the mail can be
        // sent again.
        QTest::newRow("unknown without time")
            << R"({"provider":"email","bound":true,"value":"a@b.c","verification":"odd"})"
            << "userSecurityStatusPending" << true << true;
        // The binding exists but its value is two spaces, so the button is shown and disabled:
        // there is no address to send to. The missing verification word also reads as pending.
        QTest::newRow("blank value") << R"({"provider":"email","bound":true,"value":"  "})"
                                     << "userSecurityStatusPending" << true << false;
    }
    void statusLabels() {
        QFETCH(QString, email);
        QFETCH(QString, status);
        QFETCH(bool, resend);
        QFETCH(bool, resendEnabled);
        security_page_test::Rig rig;
        const QByteArray bindings = QByteArray(R"({"bindings":[)") + email.toUtf8() + "]}";
        rig.openSignedIn(bindings.constData());
        QCOMPARE(rig.statusOf("email"), l10n::textOf(status));
        // No row lists a phone, so its card has to stay unbound whatever the email card shows.
        QCOMPARE(rig.statusOf("phone"), pageKey("userSecurityStatusUnbound"));
        QCOMPARE(rig.button("user-security-phone-bind")->text(), pageKey("userSecurityBindAction"));
        QVERIFY(!rig.shown("user-security-phone-unbind"));
        QCOMPARE(rig.shown("user-security-email-resend"), resend);
        // A hidden button's enabled state has no meaning for the user, so it is compared just when
        // the button is shown.
        if (resend) QCOMPARE(rig.button("user-security-email-resend")->isEnabled(), resendEnabled);
    }

    void resendSaysTheMailWentOut() {
        security_page_test::Rig rig;
        rig.openSignedIn(R"({"bindings":[{"provider":"email","bound":true,"value":"a@b.c"}]})");
        rig.server.enqueue(security_page_test::kPost, QStringLiteral("/auth/resend-verify"),
                           FakeQuilloryServer::answer(200, "{}"));
        rig.click(rig.button("user-security-email-resend"));
        QTRY_VERIFY(rig.toasts().contains(pageKey("userSecurityVerifyEmailSent")));
        QCOMPARE(
            pageBody(rig.server.requestsTo(security_page_test::kPost, QStringLiteral("/auth/resend-verify"))
                         .value(0)
                         .body)
                .dump(),
            std::string(R"({"email":"a@b.c"})"));
    }

    void unbindErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");  // a localisation key or a plain text
        // The code arrives in capitals in the "error" field and must still find its own text.
        QTest::newRow("last method in capitals")
            << 409 << QByteArray(R"({"error":"CANNOT_UNBIND_LAST_METHOD"})")
            << QStringLiteral("userSecurityUnbindLastMethod");
        // Here the code sits inside a longer sentence in the "message" field, so it has to be
        // found as a part of the text.
        QTest::newRow("method disabled")
            << 403 << QByteArray(R"({"message":"refused: bind_method_disabled"})")
            << QStringLiteral("userSecurityUnbindDisabled");
        // A message without a known code is shown to the user as the server wrote it.
        QTest::newRow("other text") << 500 << QByteArray(R"({"message":"Server is tired"})")
                                    << QStringLiteral("Server is tired");
        // A 200 is not enough: an answer without a bindings list counts as a failed unbind and
        // gets the same text as a disabled method.
        QTest::newRow("no snapshot") << 200 << QByteArray(R"({"ok":true})")
                                     << QStringLiteral("userSecurityUnbindDisabled");
    }
    void unbindErrors() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        // Both kinds of column value go through the same lookup later, because text that is no key
        // comes back unchanged.
        QFETCH(QString, toast);
        security_page_test::Rig rig;
        UserAccountSecurityPage* page =
            rig.openSignedIn(R"({"bindings":[{"provider":"phone","bound":true,"value":"138"}]})");
        rig.server.enqueue(security_page_test::kDelete, QStringLiteral("/auth/bind/phone"),
                           FakeQuilloryServer::answer(status, answer));
        rig.click(rig.button("user-security-phone-unbind"));
        rig.confirmLayer();
        // A key's text, else the text itself.
        QTRY_VERIFY(rig.toasts().contains(l10n::textOf(toast)));
        // Nothing else changes.
        QCOMPARE(page->bindings()->bindings.size(), std::size_t(1));
        QVERIFY(rig.shown("user-security-phone-unbind"));
    }

    // The answer to the DELETE carries the new bindings, and the page takes them from there.
    void aReturnedSnapshotIsShownWithoutAReload() {
        security_page_test::Rig rig;
        rig.openSignedIn(R"({"bindings":[{"provider":"phone","bound":true,"value":"138"}]})");
        rig.server.enqueue(
            security_page_test::kDelete, QStringLiteral("/auth/bind/phone"),
            FakeQuilloryServer::answer(200, R"({"bindings":[{"provider":"phone","bound":false}]})"));
        // Cancelling asks nothing.
        rig.click(rig.button("user-security-phone-unbind"));
        QTRY_VERIFY(rig.layerButton("user-security-unbind-confirm-cancel") != nullptr);
        rig.click(rig.layerButton("user-security-unbind-confirm-cancel"));
        // The cancelled dialog has to be gone before the next one opens, or confirmLayer() could
        // pick the old layer.
        QTRY_VERIFY(rig.openLayer() == nullptr);
        QCOMPARE(
            rig.server.requestsTo(security_page_test::kDelete, QStringLiteral("/auth/bind/phone")).size(), 0);
        rig.click(rig.button("user-security-phone-unbind"));
        rig.confirmLayer();
        QTRY_VERIFY(rig.toasts().contains(pageKey("userSecurityUnbindSuccess")));
        QCOMPARE(rig.statusOf("phone"), pageKey("userSecurityStatusUnbound"));
        QVERIFY(!rig.shown("user-security-phone-unbind"));
        // The one request is the load made on opening; a reload after the unbind would make it
        // two.
        QCOMPARE(rig.server.requestsTo(security_page_test::kGet, security_page_test::kBindings).size(), 1);
    }

    void bindEmailChecksBothFieldsBeforeSending() {
        security_page_test::Rig rig;
        UserAccountSecurityPage* page = rig.openSignedIn(R"({"bindings":[]})");
        rig.click(rig.button("user-security-email-bind"));
        QTRY_VERIFY(rig.layerInput("user-bind-email-address") != nullptr);
        // A click outside leaves it open.
        QTest::mouseClick(rig.openLayer(), Qt::LeftButton, {}, QPoint(4, 4));
        // Gives the event loop time to run a close that the click might have started; checking at
        // once could miss it.
        QTest::qWait(20);
        QVERIFY(rig.openLayer() != nullptr);
        // "mira@example" has no dot after the @ and fails the format check. The password typed
        // next has seven characters, one fewer than the eight that pass further down.
        QTest::keyClicks(rig.layerInput("user-bind-email-address"), QStringLiteral("mira@example"));
        QTest::keyClicks(rig.layerInput("user-bind-email-password"), QStringLiteral("1234567"));
        rig.click(rig.layerButton("user-bind-email-submit"));
        QCOMPARE(rig.layerNote("user-bind-email-address"), pageKey("userRegisterEmailFormatInvalid"));
        QCOMPARE(rig.layerNote("user-bind-email-password"), pageKey("userPasswordLengthInvalid"));
        rig.screenshot(QStringLiteral("user/security-bind-email-dialog"));
        QTest::keyClicks(rig.layerInput("user-bind-email-address"), QStringLiteral(".org"));
        QCOMPARE(rig.layerNote("user-bind-email-address"), QString());
        QCOMPARE(rig.layerNote("user-bind-email-password"), pageKey("userPasswordLengthInvalid"));
        // The first submit was stopped by the field checks, so nothing may have reached the
        // server.
        QCOMPARE(rig.server.requestsTo(security_page_test::kPost, QStringLiteral("/auth/bind/email")).size(),
                 0);

        // The eighth character makes the password valid, and the note goes back to its hint
        // instead of disappearing as the address note did.
        QTest::keyClicks(rig.layerInput("user-bind-email-password"), QStringLiteral("8"));
        QCOMPARE(rig.layerNote("user-bind-email-password"), pageKey("userRegisterPasswordHint"));
        // This answer holds no bindings, so the page fetches the account record and the bindings
        // afresh. That is why two more answers are queued before the submit.
        rig.server.enqueue(security_page_test::kPost, QStringLiteral("/auth/bind/email"),
                           FakeQuilloryServer::answer(200, "{}"));
        rig.server.enqueue(security_page_test::kGet, QStringLiteral("/user/me"),
                           FakeQuilloryServer::userRecord(pageJson(security_page_test::kMira)));
        rig.scriptBindings(R"({"bindings":[{"provider":"email","bound":true,"value":"mira@example.org"}]})");
        rig.click(rig.layerButton("user-bind-email-submit"));
        QTRY_VERIFY(rig.openLayer() == nullptr);
        QCOMPARE(pageBody(rig.server.requestsTo(security_page_test::kPost, QStringLiteral("/auth/bind/email"))
                              .value(0)
                              .body)
                     .dump(),
                 std::string(R"({"email":"mira@example.org","password":"12345678"})"));
        // The dialog may close before the fresh bindings arrive, so the card is polled. The new
        // binding has no verification word and therefore reads as pending.
        QTRY_COMPARE(rig.statusOf("email"), pageKey("userSecurityStatusPending"));
        QCOMPARE(page->bindings()->bindings.size(), std::size_t(1));
    }

    void aFailedBindKeepsTheDialogAndItsFields() {
        security_page_test::Rig rig;
        rig.openSignedIn(R"({"bindings":[]})");
        rig.click(rig.button("user-security-phone-bind"));
        QTRY_VERIFY(rig.layerInput("user-bind-phone-number") != nullptr);
        // The "debugCode" in the answer ends up on a second line of the code field's note, as
        // "label: 4321".
        rig.server.enqueue(security_page_test::kPost, QStringLiteral("/auth/phone/send-code"),
                           FakeQuilloryServer::answer(200, R"({"debugCode":"4321"})"));
        // Typed with a space on each side: the request has to carry the trimmed number, while the
        // field keeps the text as typed.
        QTest::keyClicks(rig.layerInput("user-bind-phone-number"), QStringLiteral(" 13800000000 "));
        rig.click(rig.layerButton("user-bind-phone-send"));
        QTRY_COMPARE(rig.layerNote("user-bind-phone-code"), pageKey("userPhoneCodeSent") + u'\n' +
                                                                pageKey("userSecurityDebugCodeLabel") +
                                                                QStringLiteral(": 4321"));
        QCOMPARE(
            pageBody(rig.server.requestsTo(security_page_test::kPost, QStringLiteral("/auth/phone/send-code"))
                         .value(0)
                         .body)
                .dump(),
            std::string(R"({"phone":"13800000000","purpose":"bind"})"));
        QTest::keyClicks(rig.layerInput("user-bind-phone-code"), QStringLiteral("4321"));
        // The answer is held back so that the dialog can be looked at while its request is still
        // under way.
        rig.server.enqueue(
            security_page_test::kPost, QStringLiteral("/auth/bind/phone"),
            FakeQuilloryServer::held(FakeQuilloryServer::answer(400, R"({"message":"Wrong code"})")));
        rig.click(rig.layerButton("user-bind-phone-submit"));
        // Once the server holds the answer, the request has surely arrived, and the disabled
        // buttons can be checked without a race.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(!rig.layerButton("user-bind-phone-submit")->isEnabled());
        QVERIFY(!rig.layerButton("user-bind-phone-cancel")->isEnabled());
        QVERIFY(!rig.layerButton("user-bind-phone-send")->isEnabled());
        rig.server.releaseHeld();
        // The buttons coming back marks the end of the failed request; the dialog and both inputs
        // must have survived it.
        QTRY_VERIFY(rig.layerButton("user-bind-phone-submit")->isEnabled());
        QVERIFY(rig.openLayer() != nullptr);
        QCOMPARE(rig.layerInput("user-bind-phone-number")->text(), QStringLiteral(" 13800000000 "));
        QCOMPARE(rig.layerInput("user-bind-phone-code")->text(), QStringLiteral("4321"));
        // The server's message goes to a label that is looked up in the whole window and not just
        // in the panel.
        QTRY_COMPARE(rig.label("user-security-error")->text(), QStringLiteral("Wrong code"));
        rig.click(rig.layerButton("user-bind-phone-cancel"));
        QTRY_VERIFY(rig.openLayer() == nullptr);
    }

    void legacyLinkSuccessOpensTheMigrationCentre() {
        security_page_test::Rig rig;
        rig.openSignedIn(R"({"bindings":[]})");
        // Linking takes two answers, the link itself and then a fresh account record, both queued
        // before the first panel opens.
        rig.server.enqueue(security_page_test::kPost, QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answer(200, R"({"linked":true})"));
        rig.server.enqueue(security_page_test::kGet, QStringLiteral("/user/me"),
                           FakeQuilloryServer::userRecord(pageJson(security_page_test::kMira)));
        rig.click(rig.button("user-security-legacy-link"));
        // Two panels follow each other, first the choice of method and then the credentials, so
        // each control is awaited before it is used.
        QTRY_VERIFY(rig.layerButton("legacy-method-email") != nullptr);
        rig.click(rig.layerButton("legacy-method-email"));
        QTRY_VERIFY(rig.layerInput("legacy-credentials-email") != nullptr);
        rig.layerInput("legacy-credentials-email")->setText(QStringLiteral("old@legacy.example"));
        rig.layerInput("legacy-credentials-password")->setText(QStringLiteral("pw"));
        rig.click(rig.layerButton("legacy-credentials-verify"));
        // The list has to hold this one push and nothing else, so an additional move would fail as
        // well.
        QTRY_COMPARE(rig.navigator.moves, QStringList{QStringLiteral("push legacy-migration-center")});
    }

    void deletionSaysSoPopsAndLeavesAGuest() {
        security_page_test::Rig rig;
        rig.openSignedIn(R"({"bindings":[]})");
        rig.server.enqueue(security_page_test::kDelete, QStringLiteral("/user/account"),
                           FakeQuilloryServer::answer(200, "{}"));
        rig.click(rig.button("user-security-delete"));
        rig.confirmLayer();
        QTRY_VERIFY(rig.toasts().contains(pageKey("userSecurityDeleteSuccess")));
        // The navigator just records the pop and the page stays in the window, which lets the last
        // check below look at its signed-out view.
        QCOMPARE(rig.navigator.moves, QStringList{QStringLiteral("pop")});
        QVERIFY(rig.session.state().isAnonymousGuest());
        // A new marker object over the same preferences shows that the mark was stored and not
        // just kept in memory.
        QVERIFY(ExplicitSignOutMarker(rig.preferences).isMarked());
        QVERIFY(rig.shown("user-security-signed-out"));
    }

private:
    std::unique_ptr<quillory::test::ScopedProductLook> look_;
};

QUILLORY_TEST_CLASS(UserAccountSecurityPageTest)
#include "user_account_security_page_test.moc"
