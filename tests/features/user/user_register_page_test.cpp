// The registration page with its code step, and the forgot-password and
// change-password pages, driven through their widgets over the real session
// and invitation client against the local server.

#include "test_registry.h"

#include "fake_quillory_server.h"
#include "manual_interval_timers.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "user_session_rig.h"

#include "features/invite/data/pending_personal_invite_store.h"
#include "features/invite/data/quillory_invite_repository.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/user_change_password_page.h"
#include "features/user/presentation/user_forgot_password_page.h"
#include "features/account/presentation/user_register_page.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_toast_service.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::user;
using namespace std::chrono_literals;
using quillory::test::FakeQuilloryServer;

namespace register_page_test {

// Drives three account pages through their real widgets: keys and clicks go in, the session and
// invitation clients turn them into requests, and a local server answers. Rig holds that chain for
// one test, so replies and requests do not leak between tests. Replies must be queued before the
// action that asks for them. After that a test waits for a visible effect, such as a note, toast
// or navigation move, and then compares the recorded request bodies. Time for the resend countdown
// is moved by hand through the rig's timers.
const QString kPost = QStringLiteral("POST");
const QString kRegister = QStringLiteral("/auth/register");
const QString kCheckEmail = QStringLiteral("/auth/check-email");
const QString kValidate = QStringLiteral("/invite/validate");

// The parse result is dereferenced directly, so both helpers need well-formed JSON. An empty body
// would have to be written as {} to pass through here.
json::Json parsedJson(const char* text) { return *json::parse(QByteArrayView(text)); }
json::Json parsedBody(const QByteArray& body) { return *json::parse(QByteArrayView(body)); }
// Compact text with sorted keys: the member order does not count.
QString sortedJson(const json::Json& value) {
    // The default nlohmann object keeps its keys in a sorted map, so a second parse does the
    // sorting: {"b":1,"a":2} comes out as {"a":2,"b":1}. Array order still counts in a comparison.
    return QString::fromStdString(nlohmann::json::parse(value.dump()).dump());
}
// The picture once the layouts that the last changes asked for have run.
QString settledScreenshot(QWidget& widget, const QString& name) {
    return quillory::test::saveProductScreenshot(widget, name);
}
// Expected texts are looked up instead of spelled out, so a change of wording does not break a
// test. The lookup has to run under the same language as the page, which means after the Rig is
// built.
QString keyText(const char* key) { return l10n::textOf(QLatin1String(key)); }

// The session over the account client, the invitation client and the local server.
struct Rig : user_session_rig::UserSessionRig {
    // The language is fixed to English for both the session and the texts, so the outcome does not
    // depend on the machine's locale. The window is shown and exposed before a page is built,
    // because the tests send it key and focus events.
    Rig() : UserSessionRig(QStringLiteral("en")), scopedLanguage(QStringLiteral("en")) {
        invites = std::make_shared<invite::QuilloryInviteRepository>(network, server.apiBaseUrl());
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(900, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The page goes first, while the window, timers, invitation client and session it was given
    // still exist. With no page open the pointer is null and the delete does nothing.
    ~Rig() { delete page.data(); }

    // Builds the page on the rig's own session, preferences, timers and navigation, so a test can
    // watch each side effect from outside. The defaults stand for a visit without link parameters,
    // with invitations available, on a platform whose profile flags are untouched.
    UserRegisterPage* openRegister(UserRegisterPageQuery query = {}, bool withInvites = true,
                                   app::PlatformProfile platform = {}) {
        UserRegisterPageServices services;
        services.session = &session;
        // A null repository is a supported state: the page then leaves out its invitation section.
        services.invites = withInvites ? invites : nullptr;
        services.preferences = preferences;
        services.toast = toast();
        services.platform = platform;
        // This prefilled pen name is why fillValidForm does not have to type one, and why the
        // register body carries the nickname Mira.
        services.penName = QStringLiteral("Mira");
        // The page takes its timers from this factory, so the 60 second resend wait passes when a
        // test calls advance and not with the clock.
        services.timers = timers.factory();
        services.navigation = navigation();
        auto* built = new UserRegisterPage(std::move(services), std::move(query), &window);
        show(built);
        return built;
    }
    // Puts a page into the window in place of the earlier one. The old page is deleted first
    // because the helpers search the whole window by object name and could otherwise find a widget
    // of the page before.
    void show(QWidget* built) {
        delete page.data();
        page = built;
        // The layout makes the window the parent of the page, so the page is owned there even if
        // it was built without a parent.
        window.layout()->addWidget(built);
        built->show();
    }

    // The service is given the rig's window as its host, which is where toasts() later looks for
    // the texts. Each call makes a new service, and they share that one window.
    std::shared_ptr<app::AppToastService> toast() {
        return std::make_shared<app::AppToastService>([this] { return &window; });
    }
    // Brings the session to the signed-in state that the change-password tests start from, without
    // going through a login page. Two replies are needed: the tokens for the login and then the
    // user record.
    void signIn() {
        server.enqueue(kPost, QStringLiteral("/auth/login"),
                       FakeQuilloryServer::authAnswer(QStringLiteral("r1"), QStringLiteral("j1")));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                       FakeQuilloryServer::userRecord(parsedJson(R"({"id":"u1","nickname":"Mira"})")));
        bool signedIn = false;
        // The window is the context object of the connection, so the callback belongs to its
        // lifetime. The lambda writes to a local variable, and the wait below keeps the event loop
        // turning until the sign-in has finished.
        QCoro::connect(
            session.signInWithPassword(QStringLiteral("mira@example.com"), QStringLiteral("secret-1")),
            &window, [&signedIn](bool done) { signedIn = done; });
        QTRY_VERIFY(signedIn);
    }

    // Finds a field by object name at any depth below the window. The result is null when no such
    // field exists, and the helpers that use it expect a real one.
    QLineEdit* input(const char* name) const { return window.findChild<QLineEdit*>(QLatin1String(name)); }
    QAbstractButton* button(const char* name) const {
        return window.findChild<QAbstractButton*>(QLatin1String(name));
    }
    // Visibility is judged relative to the window: a widget inside a hidden stage counts as not
    // shown. A missing widget also gives false, so a negative check holds for a misspelled name
    // too; copy names exactly.
    bool shown(const char* name) const {
        QWidget* widget = window.findChild<QWidget*>(QLatin1String(name));
        return widget != nullptr && widget->isVisibleTo(&window);
    }
    // Reads the text even when the label is hidden, so it says nothing about visibility; pair it
    // with shown() where that matters. The label must exist.
    QString labelText(const char* name) const {
        return window.findChild<QLabel*>(QLatin1String(name))->text();
    }
    // The note under the field that holds the input: its error, else its helper.
    QString note(const char* inputName) const {
        // The notes of all fields share one object name, so the search starts at the parent of the
        // given input and not at the window. A hidden note reads as an empty string, which is what
        // the tests compare for "no error".
        QLabel* label =
            input(inputName)->parentWidget()->findChild<QLabel*>(QStringLiteral("user-form-field-note"));
        return label->isVisibleTo(&window) ? label->text() : QString();
    }
    // Sends real key events after clearing, so the page sees user edits, one character at a time.
    // A plain setText skips the key handling and the textEdited signal; tests use it where only
    // the final value matters.
    void type(const char* name, const QString& text) {
        input(name)->clear();
        QTest::keyClicks(input(name), text);
    }
    // Leaves the pen name and the invitation code as the page set them. The password has nine
    // characters, one above the minimum of eight, and the confirmation is equal to it.
    void fillValidForm() {
        type("user-register-email", QStringLiteral("new@example.com"));
        type("user-register-password", QStringLiteral("secret-12"));
        type("user-register-confirm", QStringLiteral("secret-12"));
    }
    QStringList toasts() const { return quillory::test::toastTexts(window); }
    // Counts POST requests that have already reached the server. A count of zero proves something
    // only after a pause in which a stray request could have arrived, or where the check runs
    // before anything is sent.
    qsizetype requestsTo(const QString& path) const { return server.requestsTo(kPost, path).size(); }
    // Queues what a successful sign-in consumes: tokens from the given path, then the user record
    // from /user/me. Registration and code verification both end this way, so they share it.
    void scriptSignedInReply(const QString& path) {
        server.enqueue(kPost, path,
                       FakeQuilloryServer::authAnswer(QStringLiteral("r2"), QStringLiteral("j2")));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                       FakeQuilloryServer::userRecord(parsedJson(R"({"id":"u2","nickname":"Mira"})")));
    }
    // Registers the filled form; the server asks for the code.
    void reachCodeStage() {
        // Submitting asks about the address before it registers, hence two replies. If the form
        // holds an invitation code, the caller must also queue a reply for its validation first,
        // as pendingVerificationShowsTheCodeStep does.
        server.enqueue(kPost, kCheckEmail,
                       FakeQuilloryServer::answerJson(200, parsedJson(R"({"exists":false})")));
        server.enqueue(kPost, kRegister,
                       FakeQuilloryServer::answerJson(200, parsedJson(R"({"registrationPending":true})")));
        QTest::mouseClick(button("user-register-submit"), Qt::LeftButton);
        QTRY_VERIFY(shown("user-register-verify"));
    }

    // Members are destroyed in reverse order, so the window and its widgets go before the timers,
    // the invitation client and the language they work with. Keep the window below those three.
    quillory::test::ScopedLanguage scopedLanguage;
    std::shared_ptr<invite::QuilloryInviteRepository> invites;
    quillory::test::ManualIntervalTimers timers;
    QWidget window;
    // A guarded pointer, because the page can also be deleted by its parent window; it then turns
    // null instead of dangling.
    QPointer<QWidget> page;
};

// The agreement is asked for on this platform and not with a default profile, so this is how a
// test brings the agreement check into play.
app::PlatformProfile registerAndroidProfile() {
    app::PlatformProfile profile;
    profile.isAndroid = true;
    return profile;
}

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name. Tests that open a page build a Rig of their own; the product look is the one
// thing they share.
class UserRegisterPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The look is set up once for the whole class and not per test. It must be in place before the
    // first widget appears, since the pictures and the legibility check depend on it.
    void initTestCase() { look_ = std::make_unique<quillory::test::ScopedProductLook>(); }
    // Released here and not left to the destructor, so the look ends with the last test of this
    // class.
    void cleanupTestCase() { look_.reset(); }

    void formStageStartsFromTheSettingsAndTheLink() {
        Rig rig;
        // The query is filled by position: where to go afterwards, the personal code, then the
        // code and title of an academy invitation. The code from the link is trimmed and put in
        // capitals, so " ab12cd " shows as AB12CD.
        UserRegisterPage* page =
            rig.openRegister({std::nullopt, QStringLiteral(" ab12cd "), std::nullopt, std::nullopt});
        QCOMPARE(rig.input("user-register-pen-name")->text(), QStringLiteral("Mira"));
        QCOMPARE(rig.input("user-register-invite-code")->text(), QStringLiteral("AB12CD"));
        QVERIFY(rig.shown("user-register-invite-section"));
        QVERIFY(!rig.shown("user-register-agreement"));
        QVERIFY(!rig.shown("user-register-verify"));
        QVERIFY(!rig.button("user-register-submit")->isEnabled());
        // Five characters are below the minimum, so the picture includes a field in its error
        // state.
        rig.type("user-register-password", QStringLiteral("short"));
        const QString picture = settledScreenshot(*page, QStringLiteral("user/register-form"));
        QVERIFY(QFileInfo::exists(picture));
        QVERIFY(quillory::test::illegibleButtons(*page).isEmpty());
    }

    void withoutAnInvitationRepositoryNoSectionIsShown() {
        Rig rig;
        rig.openRegister({}, false);
        QVERIFY(!rig.shown("user-register-invite-section"));
        QVERIFY(!rig.shown("user-register-invite-code"));
    }

    // The limit is eight UTF-16 units, not eight visible characters. Four emoji pass because each
    // takes a surrogate pair, 4 x 2 = 8. The row with blanks has 3 + 4 + 1 = 8 units and passes
    // because the password is not trimmed.
    void passwordLengthCountsUtf16Units_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("tooShort");
        QTest::newRow("seven") << QStringLiteral("abcdefg") << true;
        QTest::newRow("eight") << QStringLiteral("abcdefgh") << false;
        QTest::newRow("blanks count") << QStringLiteral("   abcd ") << false;
        QTest::newRow("four surrogate pairs")
            << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600") << false;
    }
    void passwordLengthCountsUtf16Units() {
        QFETCH(QString, password);
        QFETCH(bool, tooShort);
        Rig rig;
        rig.openRegister();
        rig.fillValidForm();
        // Both fields get the same text, so a mismatch cannot disable the button and the length
        // alone decides. When the length is fine, the note falls back to the password hint.
        rig.input("user-register-password")->setText(password);
        rig.input("user-register-confirm")->setText(password);
        QCOMPARE(rig.note("user-register-password"),
                 tooShort ? keyText("userPasswordLengthInvalid") : keyText("userRegisterPasswordHint"));
        QCOMPARE(rig.button("user-register-submit")->isEnabled(), !tooShort);
    }

    // The address a@b is already wrong while it is typed, but the note stays empty until the focus
    // moves on. This keeps an error from flashing at someone who is still typing.
    void emailFormatErrorWaitsForTheFirstFocusLoss() {
        Rig rig;
        rig.openRegister();
        rig.input("user-register-email")->setFocus();
        rig.type("user-register-email", QStringLiteral("a@b"));
        QCOMPARE(rig.note("user-register-email"), QString());
        rig.input("user-register-password")->setFocus();
        QCOMPARE(rig.note("user-register-email"), keyText("userRegisterEmailFormatInvalid"));
        // An address that fails the rule is not asked about.
        QCOMPARE(rig.requestsTo(kCheckEmail), 0);
    }

    void aSubmissionTouchesTheEmail() {
        Rig rig;
        rig.openRegister();
        // Set without leaving the field, so the note is still empty. Enter then runs the
        // submission although the rest of the form is blank, and the error is there at once, with
        // no waiting.
        rig.input("user-register-email")->setText(QStringLiteral("bad"));
        QCOMPARE(rig.note("user-register-email"), QString());
        QTest::keyClick(rig.input("user-register-email"), Qt::Key_Return);
        QCOMPARE(rig.note("user-register-email"), keyText("userRegisterEmailFormatInvalid"));
    }

    void typingAfterTakenClearsTheError() {
        Rig rig;
        rig.openRegister();
        rig.fillValidForm();
        rig.server.enqueue(kPost, kCheckEmail,
                           FakeQuilloryServer::answerJson(200, parsedJson(R"({"exists":true})")));
        // Entering and leaving the field is what starts the availability check; its reply is
        // already queued at this point.
        rig.input("user-register-email")->setFocus();
        rig.input("user-register-password")->setFocus();
        QTRY_COMPARE(rig.note("user-register-email"), keyText("userRegisterEmailTaken"));
        QVERIFY(!rig.button("user-register-submit")->isEnabled());
        QCOMPARE(sortedJson(parsedBody(rig.server.requestsTo(kPost, kCheckEmail).first().body)),
                 sortedJson(parsedJson(R"({"email":"new@example.com"})")));
        QTest::keyClicks(rig.input("user-register-email"), QStringLiteral("m"));
        QCOMPARE(rig.note("user-register-email"), QString());
        QVERIFY(rig.button("user-register-submit")->isEnabled());
    }

    void aLateAvailabilityAnswerForAnEditedAddressChangesNothing() {
        Rig rig;
        rig.openRegister();
        rig.fillValidForm();
        // The reply is held back on the server, so the test decides when it arrives. It says
        // "taken" on purpose: if it were applied to the new address, the note and the button would
        // both show it.
        rig.server.enqueue(
            kPost, kCheckEmail,
            FakeQuilloryServer::held(FakeQuilloryServer::answerJson(200, parsedJson(R"({"exists":true})"))));
        rig.input("user-register-email")->setFocus();
        rig.input("user-register-password")->setFocus();
        QTRY_COMPARE(rig.note("user-register-email"), keyText("userRegisterEmailChecking"));
        // The request must have reached the server before the address is edited; otherwise there
        // would be nothing to release and the late answer would not be tested.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        rig.type("user-register-email", QStringLiteral("other@example.com"));
        rig.server.releaseHeld();
        // A dropped answer leaves no visible trace to wait for, so a fixed pause gives it time to
        // arrive before the note is checked.
        QTest::qWait(100);
        QCOMPARE(rig.note("user-register-email"), QString());
        QVERIFY(rig.button("user-register-submit")->isEnabled());
    }

    // Each row spoils one thing and leaves the others valid, so the toast can come from that check
    // alone. The first five are caught on the page; the last three need an answer from the server.
    void aFailingCheckStopsTheSubmission_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("shownKey");  // or the server's own text
        QTest::newRow("agreement on android")
            << QStringLiteral("agreement") << QStringLiteral("userRegisterAgreementRequired");
        QTest::newRow("e-mail") << QStringLiteral("email")
                                << QStringLiteral("userRegisterEmailFormatInvalid");
        QTest::newRow("password") << QStringLiteral("password")
                                  << QStringLiteral("userPasswordLengthInvalid");
        QTest::newRow("confirmation") << QStringLiteral("confirm") << QStringLiteral("userPasswordMismatch");
        QTest::newRow("pen name") << QStringLiteral("penName") << QStringLiteral("userDisplayNameInvalid");
        QTest::newRow("taken") << QStringLiteral("taken") << QStringLiteral("userRegisterEmailTaken");
        QTest::newRow("invalid invitation, server text")
            << QStringLiteral("invite") << QStringLiteral("invite_expired");
        QTest::newRow("invalid invitation, no text")
            << QStringLiteral("inviteSilent") << QStringLiteral("userInviteCodeInvalid");
    }
    void aFailingCheckStopsTheSubmission() {
        QFETCH(QString, failing);
        QFETCH(QString, shownKey);
        Rig rig;
        // In the "invite" row the second column is the server's text itself and must not go
        // through the lookup.
        const QString shown = failing == u"invite" ? shownKey : l10n::textOf(shownKey);
        rig.openRegister({}, true,
                         failing == u"agreement" ? registerAndroidProfile() : app::PlatformProfile{});
        rig.fillValidForm();
        rig.input("user-register-invite-code")->setText(QStringLiteral("ab12cd"));
        // Both replies are queued for every row, also where a local check stops the submission
        // sooner. What is not consumed goes away with the rig's server.
        rig.server.enqueue(
            kPost, kCheckEmail,
            FakeQuilloryServer::answerJson(
                200, parsedJson(failing == u"taken" ? R"({"exists":true})" : R"({"exists":false})")));
        rig.server.enqueue(
            kPost, kValidate,
            FakeQuilloryServer::answerJson(
                200, failing == u"invite"         ? parsedJson(R"({"valid":false,"error":"invite_expired"})")
                     : failing == u"inviteSilent" ? parsedJson(R"({"valid":false})")
                                                  : parsedJson(R"({"valid":true})")));
        if (failing == u"email") rig.input("user-register-email")->setText(QStringLiteral("new@example"));
        if (failing == u"password") {
            // Seven characters, one below the minimum, in both fields: with the confirmation
            // equal, the length is the check that fails.
            rig.input("user-register-password")->setText(QStringLiteral("1234567"));
            rig.input("user-register-confirm")->setText(QStringLiteral("1234567"));
        }
        if (failing == u"confirm") rig.input("user-register-confirm")->setText(QStringLiteral("secret-13"));
        if (failing == u"penName") rig.input("user-register-pen-name")->setText(QStringLiteral("   "));
        // Enter is used because the button is disabled in rows such as the short password, and a
        // click on a disabled button would not start the submission.
        QTest::keyClick(rig.input("user-register-pen-name"), Qt::Key_Return);
        QTRY_VERIFY(rig.toasts().contains(shown));
        // The toast is already there; the extra pause lets a registration that was wrongly sent
        // reach the server before the count is taken.
        QTest::qWait(50);
        QCOMPARE(rig.requestsTo(kRegister), 0);
        if (failing == u"invite") {
            QCOMPARE(sortedJson(parsedBody(rig.server.requestsTo(kPost, kValidate).first().body)),
                     sortedJson(parsedJson(R"({"code":"AB12CD"})")));
        }
    }

    // Follows one registration to its end: form, pending answer, resend countdown, a refused code,
    // an accepted code and the move to the page named in the query.
    void pendingVerificationShowsTheCodeStep() {
        Rig rig;
        UserRegisterPage* page =
            rig.openRegister({QStringLiteral("/library"), std::nullopt, std::nullopt, std::nullopt});
        rig.fillValidForm();
        rig.input("user-register-invite-code")->setText(QStringLiteral("AB12CD"));
        // A filled invitation code is validated during submission, so this reply has to be queued
        // before reachCodeStage clicks the button.
        rig.server.enqueue(kPost, kValidate,
                           FakeQuilloryServer::answerJson(200, parsedJson(R"({"valid":true})")));
        rig.reachCodeStage();
        QCOMPARE(
            sortedJson(parsedBody(rig.server.requestsTo(kPost, kRegister).first().body)),
            sortedJson(parsedJson(
                R"({"email":"new@example.com","password":"secret-12","inviteCode":"AB12CD","nickname":"Mira"})")));
        QCOMPARE(rig.labelText("user-register-title"), keyText("userRegisterVerifyTitle"));
        QCOMPARE(rig.labelText("user-register-sent-to"),
                 l10n::textOf(QStringLiteral("userRegisterVerifySentTo"),
                              {{QStringLiteral("email"), QStringLiteral("new@example.com")}}));
        QVERIFY(rig.shown("user-register-invite-hint"));
        QAbstractButton* resend = rig.button("user-register-resend");
        QCOMPARE(resend->text(), l10n::textOf(QStringLiteral("userRegisterVerifyResendIn"),
                                              {{QStringLiteral("seconds"), QStringLiteral("60")}}));
        QVERIFY(!resend->isEnabled());
        const QString picture = settledScreenshot(*page, QStringLiteral("user/register-code"));
        QVERIFY(QFileInfo::exists(picture));
        // The countdown starts at 60, so after 59 seconds it stands at 60 - 59 = 1 and the button
        // is still waiting. The next second takes it to zero, which restores the plain text and
        // enables the button.
        rig.timers.advance(59s);
        QCOMPARE(page->resendCooldownSeconds(), 1);
        rig.timers.advance(1s);
        QCOMPARE(resend->text(), keyText("userRegisterVerifyResend"));
        QVERIFY(resend->isEnabled());
        // The countdown timer must stop at zero and not go on ticking behind an enabled button.
        QTRY_COMPARE(rig.timers.running(), 0);
        rig.type("user-register-code", QStringLiteral("12345a"));

        // Six characters pass the button; the digits rule refuses them without a request.
        QVERIFY(rig.button("user-register-verify-submit")->isEnabled());
        QTest::mouseClick(rig.button("user-register-verify-submit"), Qt::LeftButton);
        QTRY_VERIFY(rig.toasts().contains(keyText("userRegisterVerifyInvalidCode")));
        QCOMPARE(rig.requestsTo(QStringLiteral("/auth/verify-code")), 0);

        // Queued only now, after the refused code, so the accepted attempt is the one that uses
        // these replies. Verification signs the user in, which is why the user record is needed
        // too.
        rig.scriptSignedInReply(QStringLiteral("/auth/verify-code"));
        rig.type("user-register-code", QStringLiteral("123456"));
        QTest::mouseClick(rig.button("user-register-verify-submit"), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.moves, QStringList{QStringLiteral("go /library")});
        QCOMPARE(sortedJson(parsedBody(
                     rig.server.requestsTo(kPost, QStringLiteral("/auth/verify-code")).first().body)),
                 sortedJson(parsedJson(R"({"email":"new@example.com","code":"123456"})")));
        QCOMPARE(rig.session.state().status, UserSessionStatus::authenticated);
    }

    void backReturnsToTheFilledForm() {
        Rig rig;
        // Without the invitation repository no code can be sent along, so the hint about it must
        // be missing in the code step.
        rig.openRegister({}, false);
        rig.fillValidForm();
        rig.reachCodeStage();
        QVERIFY(!rig.shown("user-register-invite-hint"));
        rig.server.enqueue(kPost, QStringLiteral("/auth/resend-verify"),
                           FakeQuilloryServer::answerJson(200, parsedJson("{}")));
        // The resend button is locked for the first 60 seconds; without this step the click would
        // do nothing.
        rig.timers.advance(60s);
        QTest::mouseClick(rig.button("user-register-resend"), Qt::LeftButton);
        QTRY_VERIFY(rig.toasts().contains(
            l10n::textOf(QStringLiteral("userRegisterVerifySentTo"),
                         {{QStringLiteral("email"), QStringLiteral("new@example.com")}})));
        // A successful resend starts the wait again, so the button is locked once more.
        QVERIFY(!rig.button("user-register-resend")->isEnabled());
        // Going back has to keep what was typed, the password confirmation included, so the user
        // can correct one field without filling in the rest again.
        QTest::mouseClick(rig.button("user-register-back-to-form"), Qt::LeftButton);
        QVERIFY(rig.shown("user-register-form"));
        QCOMPARE(rig.input("user-register-email")->text(), QStringLiteral("new@example.com"));
        QCOMPARE(rig.input("user-register-confirm")->text(), QStringLiteral("secret-12"));
        QCOMPARE(rig.input("user-register-pen-name")->text(), QStringLiteral("Mira"));
        QCOMPARE(rig.labelText("user-register-title"), keyText("userRegisterTitle"));
    }

    // A given target is a single move. A target of blanks counts as none: the page goes home and
    // then pushes the profile on top, so two moves are expected in that order.
    void aSignedInRegistrationGoesOn_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("moves");
        QTest::newRow("from") << QStringLiteral("/user/login")
                              << QStringList{QStringLiteral("go /user/login")};
        QTest::newRow("blank") << QStringLiteral("  ")
                               << QStringList{QStringLiteral("go /home"),
                                              QStringLiteral("push user-profile")};
    }
    void aSignedInRegistrationGoesOn() {
        QFETCH(QString, from);
        QFETCH(QStringList, moves);
        Rig rig;
        rig.openRegister({from, std::nullopt, std::nullopt, std::nullopt}, false);
        rig.fillValidForm();
        rig.server.enqueue(kPost, kCheckEmail,
                           FakeQuilloryServer::answerJson(200, parsedJson(R"({"exists":false})")));
        // Here the server answers the registration with tokens instead of a pending flag, so the
        // code step is skipped and the page navigates directly.
        rig.scriptSignedInReply(kRegister);
        QTest::mouseClick(rig.button("user-register-submit"), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.moves, moves);
    }

    // Some codes come with a prefix and some without, and both pen name forms lead to the same
    // message. Surrounding blanks do not prevent a match, as the short password row shows. An
    // unknown error is shown as its own trimmed text.
    void sessionErrorsAreShownAsTheirMessage_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shownKey");  // empty: the trimmed error itself
        QTest::newRow("email exists")
            << QStringLiteral("user.email_exists") << QStringLiteral("authErrorEmailExists");
        QTest::newRow("pen name exists")
            << QStringLiteral("pen_name_exists") << QStringLiteral("authErrorPenNameExists");
        QTest::newRow("user pen name exists")
            << QStringLiteral("user.pen_name_exists") << QStringLiteral("authErrorPenNameExists");
        QTest::newRow("short password")
            << QStringLiteral(" auth.password_too_short ") << QStringLiteral("authErrorPasswordTooShort");
        QTest::newRow("rate limited")
            << QStringLiteral("auth.register_rate_limited") << QStringLiteral("authErrorRegisterRateLimited");
        QTest::newRow("invite required")
            << QStringLiteral("invite_required") << QStringLiteral("authErrorInviteRequired");
        QTest::newRow("invalid invite")
            << QStringLiteral("invalid_invite_code") << QStringLiteral("authErrorInvalidInviteCode");
        QTest::newRow("unmapped") << QStringLiteral("  Server is tired \n") << QString();
    }
    void sessionErrorsAreShownAsTheirMessage() {
        QFETCH(QString, error);
        QFETCH(QString, shownKey);
        // There is no Rig in this test, so it has to fix the language itself before the lookup.
        quillory::test::ScopedLanguage english(QStringLiteral("en"));
        const QString shown = shownKey.isEmpty() ? QStringLiteral("Server is tired") : l10n::textOf(shownKey);
        // Guards the expectation: if a lookup merely handed back the key, the comparison below
        // could pass without a real message.
        QVERIFY(shown != shownKey);
        QCOMPARE(UserRegisterPage::sessionErrorText(error), shown);
    }

    void aFailedRegistrationShowsTheSessionError() {
        Rig rig;
        rig.openRegister({}, false);
        rig.fillValidForm();
        rig.server.enqueue(kPost, kCheckEmail,
                           FakeQuilloryServer::answerJson(200, parsedJson(R"({"exists":false})")));
        rig.server.enqueue(kPost, kRegister,
                           FakeQuilloryServer::answerJson(429, parsedJson(R"({"message":"Slow down"})")));
        QTest::mouseClick(rig.button("user-register-submit"), Qt::LeftButton);
        // The message is optional, so this waits until it is set and not empty; the next check
        // dereferences it.
        QTRY_VERIFY(!rig.session.state().errorMessage.value_or(QString()).isEmpty());
        QTRY_VERIFY(
            rig.toasts().contains(UserRegisterPage::sessionErrorText(*rig.session.state().errorMessage)));
        QVERIFY(rig.shown("user-register-form"));
    }

    void anAcademyInvitationIsSentAsItsTarget() {
        Rig rig;
        // The third and fourth values describe an academy invitation. Its code is trimmed and put
        // in capitals, " ab12 " becoming AB12, and is sent inside inviteContext with the title.
        // The plain inviteCode member must then be absent.
        rig.openRegister(
            {std::nullopt, std::nullopt, QStringLiteral(" ab12 "), QStringLiteral("Night Class")}, false);
        rig.fillValidForm();
        rig.server.enqueue(kPost, kCheckEmail,
                           FakeQuilloryServer::answerJson(200, parsedJson(R"({"exists":false})")));
        rig.server.enqueue(
            kPost, kRegister,
            FakeQuilloryServer::answerJson(200, parsedJson(R"({"registrationPending":true})")));
        QTest::mouseClick(rig.button("user-register-submit"), Qt::LeftButton);
        // Waits for the request to be recorded, because first() below needs at least one entry.
        QTRY_COMPARE(rig.requestsTo(kRegister), 1);
        const json::Json body = parsedBody(rig.server.requestsTo(kPost, kRegister).first().body);
        QCOMPARE(sortedJson(body.at("inviteContext")),
                 sortedJson(parsedJson(
                     R"({"targetType":"community","targetCode":"AB12","targetTitle":"Night Class"})")));
        QVERIFY(!body.contains("inviteCode"));
    }

    void aStoredPendingCodeIsValidated_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("valid") << QByteArray(R"({"valid":true})") << true;
        QTest::newRow("invalid") << QByteArray(R"({"valid":false,"error":"invite_not_found"})") << false;
    }
    void aStoredPendingCodeIsValidated() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, kept);
        Rig rig;
        // The code is stored and its reply queued before the page opens, since the page reads the
        // store and starts the validation on its own while opening. The stored code comes back in
        // capitals.
        invite::PendingPersonalInviteStore(*rig.preferences).save(QStringLiteral("zx34cv"));
        rig.server.enqueue(kPost, kValidate, FakeQuilloryServer::answerJson(200, parsedBody(answer)));
        rig.openRegister();
        QCOMPARE(rig.input("user-register-invite-code")->text(), QStringLiteral("ZX34CV"));
        QTRY_COMPARE(rig.server.requestsTo(kPost, kValidate).size(), 1);
        // In the valid row nothing changes when the answer arrives, so there is no effect to wait
        // for; the pause lets the answer be applied first.
        QTest::qWait(50);
        QCOMPARE(rig.input("user-register-invite-code")->text(), kept ? QStringLiteral("ZX34CV") : QString());
        // A rejected code must leave the store as well as the field, otherwise it would come back
        // the next time the page opens. A new store object reads the same preferences.
        QCOMPARE(invite::PendingPersonalInviteStore(*rig.preferences).read(),
                 kept ? std::optional<QString>(QStringLiteral("ZX34CV")) : std::nullopt);
    }

    void aCodeFromTheLinkWinsOverThePendingOne() {
        Rig rig;
        invite::PendingPersonalInviteStore(*rig.preferences).save(QStringLiteral("zx34cv"));
        rig.openRegister({std::nullopt, QStringLiteral("qw56er"), std::nullopt, std::nullopt});
        // Gives a validation of the pending code time to show up. Opening with a code from the
        // link sends none, so the count stays at zero.
        QTest::qWait(50);
        QCOMPARE(rig.input("user-register-invite-code")->text(), QStringLiteral("QW56ER"));
        QCOMPARE(rig.requestsTo(kValidate), 0);
    }

    void forgotPasswordAsksForAValidAddress() {
        Rig rig;
        rig.show(new UserForgotPasswordPage(&rig.session, rig.navigation(), &rig.window));
        rig.type("user-forgot-password-email", QStringLiteral("a@b"));
        QVERIFY(!rig.button("user-forgot-password-submit")->isEnabled());
        QCOMPARE(rig.note("user-forgot-password-email"), keyText("userRegisterEmailFormatInvalid"));
        rig.type("user-forgot-password-email", QStringLiteral(" a@b.c "));
        QVERIFY(rig.button("user-forgot-password-submit")->isEnabled());
        QCOMPARE(rig.note("user-forgot-password-email"), QString());

        rig.server.enqueue(
            kPost, QStringLiteral("/auth/forgot-password"),
            FakeQuilloryServer::answerJson(200, parsedJson(R"({"message":"Check your inbox."})")));
        QTest::mouseClick(rig.button("user-forgot-password-submit"), Qt::LeftButton);
        QTRY_VERIFY(rig.shown("user-forgot-password-result"));
        QCOMPARE(rig.labelText("user-forgot-password-result"), QStringLiteral("Check your inbox."));
        QCOMPARE(sortedJson(parsedBody(
                     rig.server.requestsTo(kPost, QStringLiteral("/auth/forgot-password")).first().body)),
                 sortedJson(parsedJson(R"({"email":"a@b.c"})")));

        // A failure keeps the earlier result and shows the session's text under the form.
        rig.server.enqueue(kPost, QStringLiteral("/auth/forgot-password"),
                           FakeQuilloryServer::answerJson(500, parsedJson(R"({"message":"Mail is down"})")));
        QTest::mouseClick(rig.button("user-forgot-password-submit"), Qt::LeftButton);
        QTRY_VERIFY(rig.shown("user-forgot-password-error"));
        QCOMPARE(rig.labelText("user-forgot-password-error"), *rig.session.state().errorMessage);
        QCOMPARE(rig.labelText("user-forgot-password-result"), QStringLiteral("Check your inbox."));
        const QString picture = settledScreenshot(*rig.page, QStringLiteral("user/forgot-password"));
        QVERIFY(QFileInfo::exists(picture));

        // An answer without a message must still confirm the request, so the page falls back to
        // its own sentence and replaces the earlier result.
        rig.server.enqueue(kPost, QStringLiteral("/auth/forgot-password"),
                           FakeQuilloryServer::answerJson(200, parsedJson("{}")));
        QTest::mouseClick(rig.button("user-forgot-password-submit"), Qt::LeftButton);
        QTRY_COMPARE(rig.labelText("user-forgot-password-result"),
                     QStringLiteral("Password reset requested."));
    }

    // The mismatch row uses two passwords of valid length, and the short row repeats the same five
    // characters, so each row breaks one rule.
    void changePasswordChecksLocallyFirst_data() {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("shownKey");
        QTest::newRow("mismatch") << QStringLiteral("secret-12") << QStringLiteral("secret-13")
                                  << QStringLiteral("userPasswordMismatch");
        QTest::newRow("short") << QStringLiteral("short") << QStringLiteral("short")
                               << QStringLiteral("userPasswordLengthInvalid");
    }
    void changePasswordChecksLocallyFirst() {
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, shownKey);
        Rig rig;
        const QString shown = l10n::textOf(shownKey);
        // The change-password page works on a signed-in session, so the sign-in has to be finished
        // before the page is built.
        rig.signIn();
        auto* page = new UserChangePasswordPage(&rig.session, rig.toast(), rig.navigation(), &rig.window);
        rig.show(page);
        rig.type("user-change-password-current", QStringLiteral("secret-1"));
        rig.type("user-change-password-new", newPassword);
        rig.type("user-change-password-confirm", confirmation);
        // The button is not enabled for these; Enter in a field still submits.
        QVERIFY(!rig.button("user-change-password-submit")->isEnabled());
        QTest::keyClick(rig.input("user-change-password-confirm"), Qt::Key_Return);
        // Compared without waiting: the local check answers within the key event, before a request
        // could go out.
        QCOMPARE(rig.labelText("user-change-password-local-error"), shown);
        QVERIFY(rig.shown("user-change-password-local-error"));
        QCOMPARE(rig.requestsTo(QStringLiteral("/auth/change-password")), 0);
        // The view compares the characters of the tag, not the addresses. The note and the picture
        // apply to the short row, because in the other row the new password itself is valid.
        if (QTest::currentDataTag() == QByteArrayView("short")) {
            QCOMPARE(rig.note("user-change-password-new"), keyText("userPasswordLengthInvalid"));
            QVERIFY(settledScreenshot(*page, QStringLiteral("user/change-password-errors")).size() > 0);
        }
    }

    void changePasswordClearsTheFieldsAfterSuccess() {
        Rig rig;
        rig.signIn();
        rig.show(new UserChangePasswordPage(&rig.session, rig.toast(), rig.navigation(), &rig.window));
        rig.type("user-change-password-current", QStringLiteral("secret-1"));
        rig.type("user-change-password-new", QStringLiteral("secret-12"));
        rig.type("user-change-password-confirm", QStringLiteral("secret-12"));
        QVERIFY(rig.button("user-change-password-submit")->isEnabled());
        // The failed attempt comes first to show that the typed passwords survive it, so the user
        // can retry without entering them again.
        rig.server.enqueue(
            kPost, QStringLiteral("/auth/change-password"),
            FakeQuilloryServer::answerJson(401, parsedJson(R"({"message":"Current password is wrong"})")));
        QTest::mouseClick(rig.button("user-change-password-submit"), Qt::LeftButton);
        QTRY_VERIFY(rig.shown("user-change-password-error"));
        QCOMPARE(rig.input("user-change-password-new")->text(), QStringLiteral("secret-12"));

        rig.server.enqueue(kPost, QStringLiteral("/auth/change-password"),
                           FakeQuilloryServer::answerJson(200, parsedJson("{}")));
        QTest::mouseClick(rig.button("user-change-password-submit"), Qt::LeftButton);
        QTRY_VERIFY(rig.toasts().contains(keyText("userPasswordChangedSuccess")));
        // The refused attempt is recorded under the same path, so the accepted one is the last
        // entry. The confirmation is checked on the page and is not part of the body.
        const FakeQuilloryServer::Request request =
            rig.server.requestsTo(kPost, QStringLiteral("/auth/change-password")).last();
        QCOMPARE(sortedJson(parsedBody(request.body)),
                 sortedJson(parsedJson(R"({"currentPassword":"secret-1","newPassword":"secret-12"})")));
        for (const char* name :
             {"user-change-password-current", "user-change-password-new", "user-change-password-confirm"}) {
            QCOMPARE(rig.input(name)->text(), QString());
        }
        // Cleared fields count as incomplete, so the same change cannot be sent twice by a second
        // click.
        QVERIFY(!rig.button("user-change-password-submit")->isEnabled());
    }

private:
    // Empty outside the span between initTestCase and cleanupTestCase.
    std::unique_ptr<quillory::test::ScopedProductLook> look_;
};

}  // namespace register_page_test

using register_page_test::UserRegisterPageTest;
// Hands the class to the test registry. The using line above lets the macro take the plain name,
// and the .moc include below is needed because a Q_OBJECT class is declared in a .cpp file.
QUILLORY_TEST_CLASS(UserRegisterPageTest)
#include "user_register_page_test.moc"
