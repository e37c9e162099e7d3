// The sign-in page, the legacy method sheet and credentials dialog, and the
// account status page, driven through their widgets over the real session
// against the local account server.

#include "test_registry.h"

#include "fake_quillory_server.h"
#include "user_session_rig.h"
#include "fake_single_shot_timer.h"
#include "manual_interval_timers.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/presentation/legacy_ambrel_credentials_dialog.h"
#include "features/user/presentation/legacy_method_sheet.h"
#include "features/user/presentation/user_backend_debug_page.h"
#include "features/user/presentation/user_sign_in_page.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_navigator.h"
#include "shell/app_panel.h"
#include "shell/app_secure_store.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::user;
using namespace std::chrono_literals;
using quillory::test::FakeQuilloryServer;

namespace sign_in_page_test {

const QString kPost = QStringLiteral("POST");

// The parse result is dereferenced without a check, so the text must be valid JSON. Callers pass
// literals written in the tests.
json::Json parsedJson(const char* text) { return *json::parse(QByteArrayView(text)); }
// Same precondition for a body the local server recorded: an empty or non-JSON request body has no
// value to dereference.
json::Json parsedBody(const QByteArray& body) { return *json::parse(QByteArrayView(body)); }

using user_session_rig::RecordingNavigator;

app::PlatformProfile windowsProfile() {
    app::PlatformProfile profile;
    profile.isWindows = true;
    return profile;
}

app::PlatformProfile androidProfile() {
    app::PlatformProfile profile;
    profile.isAndroid = true;
    return profile;
}

// The session over the account client and the local server; the browser
// step answers at once with the code for the provider asked.
struct Rig : user_session_rig::UserSessionRig {
    // The base class receives a callback that captures this before the members below exist. That
    // holds because the callback touches browserProviders only when a browser sign-in starts, long
    // after construction.
    explicit Rig(const QString& language, app::PlatformProfile platform = windowsProfile())
        : UserSessionRig(language,
                         [this](QUrl, bool, QString provider) { return answerBrowser(std::move(provider)); }),
          scopedLanguage(language) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(900, 760);
        // The layout has to be on the window before this call, because makePage adds the page
        // through window.layout().
        page = makePage(platform, std::nullopt);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Deletes the page while the session, the timers and the window it was built on are all still
    // alive. If a test already deleted it, the QPointer is null and the delete does nothing.
    ~Rig() { delete page.data(); }

    // Builds a page wired to this rig's session, navigator and timers. The window is its parent
    // and owns it. A test that wants another return location deletes the first page and calls this
    // again.
    UserSignInPage* makePage(app::PlatformProfile platform, std::optional<QString> from) {
        UserSignInPageServices services;
        services.session = &session;
        services.config = config;
        services.toast = std::make_shared<app::AppToastService>([this] { return &window; });
        services.platform = platform;
        services.assetFolder = quillory::test::builtAssetFolder();
        // The page's interval timers come from the manual factory, so its countdown moves only
        // when a test calls timers.advance().
        services.timers = timers.factory();
        services.navigation = navigation();
        auto* built = new UserSignInPage(std::move(services), std::move(from), &window);
        window.layout()->addWidget(built);
        return built;
    }

    // Records the provider and finishes without suspending. The code is "c1" whatever is asked:
    // for "wechat" the answer holds "c1", "wechat" and no third value. The provider is taken by
    // value, so the coroutine frame keeps its own copy.
    QCoro::Task<DesktopSocialCode> answerBrowser(QString provider) {
        browserProviders.append(provider);
        DesktopSocialCode answer{QStringLiteral("c1"), provider, std::nullopt};
        co_return answer;
    }

    // Queues the two answers a successful sign-in uses: the POST to the given path, then the GET
    // of the user record. With a failing reply only the first one matters to the attempt. Call it
    // before the click that starts the sign-in.
    void scriptSignIn(const QString& path, FakeQuilloryServer::Reply reply = FakeQuilloryServer::authAnswer(
                                               QStringLiteral("r1"), QStringLiteral("j1"))) {
        server.enqueue(kPost, path, std::move(reply));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                       FakeQuilloryServer::userRecord(parsedJson(R"({"id":"u1","nickname":"Mira"})")));
    }

    template <class T = QWidget>
    T* find(const QString& name) const {
        // The search covers the whole window at every depth, so it also reaches buttons in panels
        // opened over the page. It gives null when the name is missing or belongs to a widget of
        // another type.
        return window.findChild<T*>(name);
    }
    QLineEdit* input(const char* name) const { return find<QLineEdit>(QLatin1String(name)); }
    QAbstractButton* button(const char* name) const { return find<QAbstractButton>(QLatin1String(name)); }
    // Visibility is judged relative to the window, so a widget inside a hidden form counts as not
    // shown. A missing widget also gives false; tests that need to prove absence compare find()
    // with nullptr instead.
    bool shown(const char* name) const {
        QWidget* widget = find(QLatin1String(name));
        return widget != nullptr && widget->isVisibleTo(&window);
    }
    QStringList toasts() const { return quillory::test::toastTexts(window); }
    // The field notes share one object name, so the note of the code field is picked by position,
    // as the last in the phone form. Adding a field with a note after it would change what this
    // returns.
    QLabel* codeNote() const {
        return find(QStringLiteral("user-login-phone-form"))
            ->findChildren<QLabel*>(QStringLiteral("user-form-field-note"))
            .last();
    }
    // Needs a page that shows the tab selector, which the Chinese rigs do and the English desktop
    // rig does not.
    void showFastTab() {
        QTest::mouseClick(button("user-login-tab-fast"), Qt::LeftButton);
        QVERIFY(shown("user-login-phone-form"));
    }

    // Declared before the window and page, so the language is in force before any widget is built
    // and is restored only after they are gone.
    quillory::test::ScopedLanguage scopedLanguage;
    // Also declared ahead of the window, so the factory handed to the page outlives the widgets
    // that use it.
    quillory::test::ManualIntervalTimers timers;
    QStringList browserProviders;
    QWidget window;
    // A QPointer becomes null when the page is deleted, which lets a test replace the page without
    // leaving a dangling pointer behind.
    QPointer<UserSignInPage> page;
};

// The open panel of the window, once its card is placed.
app::AppPanelLayer* openLayer(QWidget& window) {
    // A finished layer can still be a child of the window for a while, so finished and hidden ones
    // are skipped. The first match is returned, or null when no panel is open, which is why
    // callers poll this after a click.
    for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
        if (!layer->isFinished() && layer->isVisible()) return layer;
    }
    return nullptr;
}

}  // namespace sign_in_page_test

namespace sign_in_page_test {

// Each test builds its own Rig, so session, server answers and recorded moves never carry over
// from one test to the next. Only the product look is shared. A slot ending in _data supplies the
// rows for the test of the same name.
class UserSignInPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The look is applied once, before the first widget exists, and released after the last test
    // instead of waiting for this object's destruction.
    void initTestCase() { look_ = std::make_unique<quillory::test::ScopedProductLook>(); }
    void cleanupTestCase() { look_.reset(); }

    void englishDesktopOffersEmailAndGoogle() {
        Rig rig(QStringLiteral("en"));
        QVERIFY(!rig.shown("user-login-tab-selector"));
        QVERIFY(rig.shown("user-login-account-form"));
        // The phone form is built here as well but stays hidden. The back button and the agreement
        // below are not created at all, hence the comparison with nullptr.
        QVERIFY(!rig.shown("user-login-phone-form"));
        QVERIFY(rig.shown("desktop-auth-close"));
        QVERIFY(rig.find("user-login-back") == nullptr);
        QVERIFY(rig.find("user-login-agreement") == nullptr);
        const QList<QAbstractButton*> entries =
            rig.find(QStringLiteral("user-login-providers"))->findChildren<QAbstractButton*>();
        // All buttons in the provider row are counted, so an additional provider would fail the
        // test even if Google were still first.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->objectName(), QStringLiteral("user-login-provider-google"));
        QVERIFY(rig.find("user-login-body")->width() <= UserSignInPage::kContentMaxWidth);
        const QString picture = quillory::test::saveProductScreenshot(*rig.page, QStringLiteral("user/sign-in-en"));
        QVERIFY(QFileInfo::exists(picture));
        QCOMPARE(quillory::test::illegibleButtons(*rig.page), QStringList());

        // Nothing below: the close button goes home.
        rig.navigator.poppable = false;
        QTest::mouseClick(rig.button("desktop-auth-close"), Qt::LeftButton);
        QCOMPARE(rig.navigator.moves, QStringList{QStringLiteral("go /home")});
    }

    void chineseDesktopSignsInWithWechatThroughTheBrowser() {
        Rig rig(QStringLiteral("zh"));
        QVERIFY(rig.shown("user-login-tab-selector"));
        const QList<QAbstractButton*> entries =
            rig.find(QStringLiteral("user-login-providers"))->findChildren<QAbstractButton*>();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->objectName(), QStringLiteral("user-login-provider-wechat"));
        const QString picture = quillory::test::saveProductScreenshot(*rig.page, QStringLiteral("user/sign-in-zh"));
        QVERIFY(QFileInfo::exists(picture));
        QCOMPARE(quillory::test::illegibleButtons(*rig.page), QStringList());

        // The answers are queued before the click because the browser step returns its code at
        // once and the login request follows without further input.
        rig.scriptSignIn(QStringLiteral("/auth/wechat/login"));
        QTest::mouseClick(entries.first(), Qt::LeftButton);
        // No agreement is asked on the desktop.
        QVERIFY(sign_in_page_test::openLayer(rig.window) == nullptr);
        QTRY_VERIFY(rig.session.state().isAuthenticated());
        QCOMPARE(rig.browserProviders, QStringList{QStringLiteral("wechat")});
        // The navigator is left poppable here, so finishing the sign-in pops the page. With
        // poppable set to false the page has to choose a destination, as the tests with a return
        // location show.
        QTRY_COMPARE(rig.navigator.moves, QStringList{QStringLiteral("pop")});
    }

    // An empty expected value means there is no usable return location. Sign-in paths are refused
    // so that a finished sign-in does not lead back to itself, and "/login?x" shows that a query
    // does not hide such a path. Blank text counts as absent, and " /library " is trimmed to
    // "/library".
    void finishesWhereTheUserCameFrom_data() {
        QTest::addColumn<std::optional<QString>>("from");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("login") << std::optional<QString>(QStringLiteral("/login?x")) << std::optional<QString>();
        QTest::newRow("user login") << std::optional<QString>(QStringLiteral("/user/login")) << std::optional<QString>();
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  ")) << std::optional<QString>();
        QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("trimmed") << std::optional<QString>(QStringLiteral(" /library "))
                                 << std::optional<QString>(QStringLiteral("/library"));
    }
    void finishesWhereTheUserCameFrom() {
        QFETCH(std::optional<QString>, from);
        QFETCH(std::optional<QString>, expected);
        Rig rig(QStringLiteral("en"));
        // The rig's own page was built without a return location. It is deleted first, so the
        // lookups by object name below can find only the widgets of the new page.
        delete rig.page.data();
        rig.page = rig.makePage(windowsProfile(), from);
        // With nothing to pop, the page must use the return location or its fallback, which is
        // what the rows tell apart.
        rig.navigator.poppable = false;
        rig.scriptSignIn(QStringLiteral("/auth/login"));
        rig.input("user-login-email")->setText(QStringLiteral("a@b.example"));
        rig.input("user-login-password")->setText(QStringLiteral("p"));
        QTest::mouseClick(rig.button("user-login-email-submit"), Qt::LeftButton);
        // For " /library " the expected move is "go /library"; for the rows without a usable
        // location it is "goNamed user-profile".
        const QString move = expected ? QStringLiteral("go ") + *expected : QStringLiteral("goNamed user-profile");
        QTRY_COMPARE(rig.navigator.moves, QStringList{move});
        // The static rule is checked on the same input, so the helper and the page's actual move
        // cannot drift apart unnoticed.
        QCOMPARE(UserSignInPage::returnLocation(from), expected);
    }

    // The button needs a well-formed e-mail and a password of at least one character. The format
    // note is a separate matter: it appears for a malformed address such as "a@b", but an empty
    // e-mail only disables the button and shows no error.
    void emailFormEnablesOnValidInput_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("formatError");
        QTest::newRow("one-character password") << "a@b.example" << "x" << true << false;
        QTest::newRow("no dot after the at sign") << "a@b" << "secret" << false << true;
        QTest::newRow("empty password") << "a@b.example" << "" << false << false;
        QTest::newRow("empty e-mail") << "" << "secret" << false << false;
        QTest::newRow("blank inside") << "a b@c.example" << "secret" << false << true;
    }
    void emailFormEnablesOnValidInput() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        QFETCH(bool, formatError);
        Rig rig(QStringLiteral("en"));
        QTest::keyClicks(rig.input("user-login-email"), email);
        QTest::keyClicks(rig.input("user-login-password"), password);
        QCOMPARE(rig.button("user-login-email-submit")->isEnabled(), enabled);
        // The notes have the same object name, so the e-mail note is taken as the first one in the
        // account form.
        QLabel* note = rig.find(QStringLiteral("user-login-account-form"))
                           ->findChildren<QLabel*>(QStringLiteral("user-form-field-note"))
                           .first();
        QCOMPARE(note->isVisibleTo(rig.page), formatError);
        if (formatError) QCOMPARE(note->text(), l10n::textOf(QStringLiteral("userRegisterEmailFormatInvalid")));
    }

    void wrongPasswordShowsTheSessionErrorAndKeepsTheInput() {
        Rig rig(QStringLiteral("en"));
        // The server's error code "wrong_password" must reach the user as the localized text for
        // that case, not as the raw code.
        rig.server.enqueue(kPost, QStringLiteral("/auth/login"),
                           FakeQuilloryServer::answerJson(400, parsedJson(R"({"error":"wrong_password"})")));
        rig.input("user-login-email")->setText(QStringLiteral("a@b.example"));
        QTest::keyClicks(rig.input("user-login-password"), QStringLiteral("bad"));
        // Enter in the password field submits.
        QTest::keyClick(rig.input("user-login-password"), Qt::Key_Return);
        QTRY_VERIFY(rig.toasts().contains(l10n::textOf(QStringLiteral("authErrorCurrentPasswordIncorrect"))));
        QCOMPARE(rig.input("user-login-email")->text(), QStringLiteral("a@b.example"));
        QCOMPARE(rig.input("user-login-password")->text(), QStringLiteral("bad"));
        QVERIFY(rig.navigator.moves.isEmpty());
    }

    void sendCodeCountsDownSixtyTicks() {
        Rig rig(QStringLiteral("zh"));
        rig.showFastTab();
        rig.server.enqueue(kPost, QStringLiteral("/auth/phone/send-code"),
                           FakeQuilloryServer::answerJson(200, parsedJson(R"({"ok":true,"debugCode":"246810"})")));
        // The blanks around the number are typed on purpose: the request checked further down must
        // carry "13800000000" without them.
        QTest::keyClicks(rig.input("user-login-phone"), QStringLiteral(" 13800000000 "));
        QAbstractButton* send = rig.button("user-login-send-code");
        QTest::mouseClick(send, Qt::LeftButton);
        // The countdown starts only once the server has accepted the request, so its start value
        // is polled for after the click.
        QTRY_COMPARE(rig.page->countdownSeconds(), UserSignInPage::kCountdownSeconds);
        const QString helper = rig.codeNote()->text();
        // The helper text has two lines: the confirmation, then the code label with the debugCode
        // value from the scripted answer.
        QCOMPARE(helper, l10n::textOf(QStringLiteral("userPhoneCodeSent")) + QLatin1Char('\n') +
                             l10n::textOf(QStringLiteral("userPhoneCodeLabel")) + QStringLiteral(": 246810"));
        const json::Json sent =
            parsedBody(rig.server.requestsTo(kPost, QStringLiteral("/auth/phone/send-code")).first().body);
        QCOMPARE(QString::fromStdString(sent["phone"].get<std::string>()), QStringLiteral("13800000000"));
        // The loop stops one tick short of the end. With a count of 60, tick 1 must read 59 and
        // tick 59 must read 1, and the button stays disabled throughout.
        for (int tick = 1; tick < UserSignInPage::kCountdownSeconds; ++tick) {
            rig.timers.advance(1s);
            QVERIFY2(!send->isEnabled(), qPrintable(QString::number(tick)));
            QCOMPARE(send->text(), l10n::textOf(QStringLiteral("userPhoneResendCodeIn"),
                                                {{QStringLiteral("seconds"),
                                                  QString::number(UserSignInPage::kCountdownSeconds - tick)}}));
        }
        // The last tick brings the count to zero, which enables the button and restores its first
        // label in the same step.
        rig.timers.advance(1s);
        QVERIFY(send->isEnabled());
        QCOMPARE(send->text(), l10n::textOf(QStringLiteral("userPhoneSendCode")));
        // The timer itself must stop, not merely go on ticking at zero.
        QTRY_COMPARE(rig.timers.running(), 0);
    }

    void sendCodeFailureShowsTheErrorAsHelperText() {
        Rig rig(QStringLiteral("zh"));
        rig.showFastTab();
        rig.server.enqueue(kPost, QStringLiteral("/auth/phone/send-code"),
                           FakeQuilloryServer::answerJson(429, parsedJson(R"({"message":"too many codes"})")));
        // The empty number goes to the server unchanged.
        QTest::mouseClick(rig.button("user-login-send-code"), Qt::LeftButton);
        QTRY_VERIFY(rig.button("user-login-send-code")->isEnabled());
        // The note becomes visible with the server's answer, so the checks on timers and countdown
        // below run after the failure has been handled.
        QTRY_VERIFY(rig.codeNote()->isVisibleTo(rig.page));
        QVERIFY(rig.codeNote()->text().contains(QStringLiteral("too many codes")));
        // Checking started() is stricter than checking running(): it also rules out a timer that
        // was started and then stopped again.
        QCOMPARE(rig.timers.started(), 0);
        QCOMPARE(rig.page->countdownSeconds(), 0);
        const json::Json sent =
            parsedBody(rig.server.requestsTo(kPost, QStringLiteral("/auth/phone/send-code")).first().body);
        // The phone key is present with an empty string; reading it as a string would throw if the
        // key were left out or null.
        QCOMPARE(QString::fromStdString(sent["phone"].get<std::string>()), QString());
        // The error belongs to the note beside the field, so it must not appear a second time as a
        // toast.
        QVERIFY(rig.toasts().isEmpty());
    }

    void everyActionRestsWhileASignInWaits() {
        Rig rig(QStringLiteral("en"));
        // A held reply keeps the login request unanswered until releaseHeld(), so the waiting
        // state lasts as long as the checks need.
        rig.scriptSignIn(QStringLiteral("/auth/login"),
                         FakeQuilloryServer::held(FakeQuilloryServer::authAnswer(QStringLiteral("r1"), QStringLiteral("j1"))));
        rig.input("user-login-email")->setText(QStringLiteral("a@b.example"));
        rig.input("user-login-password")->setText(QStringLiteral("p"));
        QTest::mouseClick(rig.button("user-login-email-submit"), Qt::LeftButton);
        // One held reply proves the request has reached the server, so the page is really waiting
        // when the buttons are examined.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // The phone buttons are hidden on the English page but still exist, so they can be checked
        // for being disabled too.
        const char* actions[] = {"user-login-email-submit", "user-login-phone-submit", "user-login-send-code",
                                 "user-login-forgot-password", "user-login-register", "user-login-legacy-account",
                                 "user-login-provider-google"};
        for (const char* name : actions) QVERIFY2(!rig.button(name)->isEnabled(), name);
        rig.server.releaseHeld();
        QTRY_VERIFY(rig.session.state().isAuthenticated());
        // The two phone buttons are left out of this second list. The navigator only records
        // moves, so the page is still there to be examined after the sign-in has finished.
        for (const char* name : {"user-login-forgot-password", "user-login-register", "user-login-legacy-account",
                                 "user-login-provider-google", "user-login-email-submit"}) {
            QVERIFY2(rig.button(name)->isEnabled(), name);
        }
    }

    void androidAsksForTheAgreementOnce() {
        Rig rig(QStringLiteral("zh"), androidProfile());
        QVERIFY(rig.shown("user-login-agreement"));
        rig.showFastTab();
        rig.input("user-login-phone")->setText(QStringLiteral("13800000000"));
        rig.input("user-login-phone-code")->setText(QStringLiteral("1234"));
        QTest::mouseClick(rig.button("user-login-phone-submit"), Qt::LeftButton);
        QAbstractButton* cancel = nullptr;
        // The panel opens asynchronously, so the button is looked up again on each poll until it
        // exists.
        QTRY_VERIFY((cancel = rig.button("user-login-agreement-cancel")) != nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(sign_in_page_test::openLayer(rig.window) == nullptr);
        // That no request was sent cannot be polled for, so the event loop runs briefly to give an
        // unwanted one time to arrive.
        QTest::qWait(20);
        QVERIFY(rig.server.requestsTo(kPost, QStringLiteral("/auth/phone/login")).isEmpty());

        // The answer is a refusal on purpose: the session stays signed out and the page can be
        // used for a second attempt.
        rig.scriptSignIn(QStringLiteral("/auth/phone/login"),
                         FakeQuilloryServer::answerJson(401, parsedJson(R"({"message":"bad code"})")));
        QTest::mouseClick(rig.button("user-login-phone-submit"), Qt::LeftButton);
        QAbstractButton* confirm = nullptr;
        // An open layer is required as well as the button, because the buttons of the cancelled
        // panel may still exist while it is being removed.
        QTRY_VERIFY((confirm = rig.button("user-login-agreement-confirm")) != nullptr &&
                    sign_in_page_test::openLayer(rig.window) != nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(rig.server.requestsTo(kPost, QStringLiteral("/auth/phone/login")).size(), 1);
        // The refused attempt must end before the next click, since a disabled button would ignore
        // it.
        QTRY_VERIFY(rig.button("user-login-phone-submit")->isEnabled());
        // Accepted once: the second attempt goes straight to the server.
        QTest::mouseClick(rig.button("user-login-phone-submit"), Qt::LeftButton);
        QVERIFY(sign_in_page_test::openLayer(rig.window) == nullptr);
        // Only the number of requests counts here: the second attempt reached the server without a
        // new confirmation, whatever its outcome.
        QTRY_COMPARE(rig.server.requestsTo(kPost, QStringLiteral("/auth/phone/login")).size(), 2);
    }

    void methodSheetOffersThreeMethodsAndClosesOutside() {
        Rig rig(QStringLiteral("en"));
        QCoro::Task<std::optional<QString>> choosing = LegacyMethodSheet::show(rig.page);
        app::AppPanelLayer* layer = nullptr;
        QTRY_VERIFY((layer = sign_in_page_test::openLayer(rig.window)) != nullptr);
        QVERIFY(layer->card()->width() <= 480);
        QStringList rows;
        // The prefix leaves out unrelated buttons in the layer. The comparison below covers the
        // order too: three methods, then cancel.
        for (QAbstractButton* row : layer->findChildren<QAbstractButton*>()) {
            if (row->objectName().startsWith(u"legacy-method-")) rows.append(row->objectName());
        }
        QCOMPARE(rows, (QStringList{QStringLiteral("legacy-method-email"), QStringLiteral("legacy-method-wechat"),
                                    QStringLiteral("legacy-method-qq"), QStringLiteral("legacy-method-cancel")}));
        quillory::test::saveProductScreenshot(rig.window, QStringLiteral("user/legacy-method-sheet"));
        // The point (4, 4) lies in the corner of the layer, outside the card, which is centred
        // away from it. That dismisses the sheet, and the task yields an empty optional.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(choosing.isReady());
        QCOMPARE(quillory::test::run(std::move(choosing)), std::optional<QString>());

        QCoro::Task<std::optional<QString>> picking = LegacyMethodSheet::show(rig.page);
        // openLayer skips the dismissed sheet, so this pointer is the new layer even if the old
        // one has not been deleted yet.
        QTRY_VERIFY((layer = sign_in_page_test::openLayer(rig.window)) != nullptr);
        QTest::mouseClick(layer->findChild<QAbstractButton*>(QStringLiteral("legacy-method-qq")), Qt::LeftButton);
        QTRY_VERIFY(picking.isReady());
        QCOMPARE(quillory::test::run(std::move(picking)), std::optional<QString>(QStringLiteral("qq")));
    }

    void credentialsDialogAnswersOnlyAfterAcceptance() {
        Rig rig(QStringLiteral("en"));
        QStringList submitted;
        bool accept = false;
        // Stands in for the session's check. It captures accept by reference and reads it on each
        // call, so the test can refuse first and accept later with the same dialog.
        const LegacyAmbrelCredentialsSubmit submit = [&submitted, &accept](QString email,
                                                                          QString password) -> QCoro::Task<bool> {
            submitted.append(email + QLatin1Char('|') + password);
            const bool answer = accept;
            co_return answer;
        };
        QCoro::Task<bool> asking = showLegacyAmbrelCredentialsDialog(rig.page, submit);
        app::AppPanelLayer* layer = nullptr;
        QTRY_VERIFY((layer = sign_in_page_test::openLayer(rig.window)) != nullptr);
        // A click outside leaves it open.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::qWait(20);
        QVERIFY(!asking.isReady());
        auto* email = layer->findChild<QLineEdit*>(QStringLiteral("legacy-credentials-email"));
        auto* password = layer->findChild<QLineEdit*>(QStringLiteral("legacy-credentials-password"));
        auto* verify = layer->findChild<QAbstractButton*>(QStringLiteral("legacy-credentials-verify"));
        auto* cancel = layer->findChild<QAbstractButton*>(QStringLiteral("legacy-credentials-cancel"));
        // A good e-mail with no password, then a bad e-mail: nothing happens.
        email->setText(QStringLiteral(" old@legacy.example "));
        QTest::mouseClick(verify, Qt::LeftButton);
        // "old@legacy" has no dot after the at sign, so the dialog must reject it even though a
        // password is now present.
        email->setText(QStringLiteral("old@legacy"));
        password->setText(QStringLiteral(" pw "));
        QTest::mouseClick(verify, Qt::LeftButton);
        QVERIFY(submitted.isEmpty());
        quillory::test::saveProductScreenshot(rig.window, QStringLiteral("user/legacy-credentials-dialog"));
        // Refused: enabled again, the input kept.
        email->setText(QStringLiteral(" old@legacy.example "));
        QTest::mouseClick(verify, Qt::LeftButton);
        // The e-mail is submitted trimmed, but the password keeps its blanks, since they may be
        // part of it. The single entry also shows that the two earlier clicks submitted nothing.
        QTRY_COMPARE(submitted, QStringList{QStringLiteral("old@legacy.example| pw ")});
        QTRY_VERIFY(verify->isEnabled() && cancel->isEnabled());
        QVERIFY(!asking.isReady());
        QCOMPARE(password->text(), QStringLiteral(" pw "));
        // Nothing is typed again: the kept input is submitted a second time, and acceptance
        // completes the task with true.
        accept = true;
        QTest::mouseClick(verify, Qt::LeftButton);
        QTRY_VERIFY(asking.isReady());
        QCOMPARE(quillory::test::run(std::move(asking)), true);

        // Cancelling also completes the task, but with false, so the caller can tell it from an
        // accepted sign-in.
        QCoro::Task<bool> cancelled = showLegacyAmbrelCredentialsDialog(rig.page, submit);
        QTRY_VERIFY((layer = sign_in_page_test::openLayer(rig.window)) != nullptr);
        QTest::mouseClick(layer->findChild<QAbstractButton*>(QStringLiteral("legacy-credentials-cancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(cancelled.isReady());
        QCOMPARE(quillory::test::run(std::move(cancelled)), false);
    }

    void legacyWechatOnTheDesktopShowsTheRefusal() {
        Rig rig(QStringLiteral("en"));
        QTest::mouseClick(rig.button("user-login-legacy-account"), Qt::LeftButton);
        app::AppPanelLayer* layer = nullptr;
        QTRY_VERIFY((layer = sign_in_page_test::openLayer(rig.window)) != nullptr);
        QTest::mouseClick(layer->findChild<QAbstractButton*>(QStringLiteral("legacy-method-wechat")), Qt::LeftButton);
        QTRY_VERIFY(rig.session.state().errorMessage.has_value());
        // The message is copied, so the toast check does not depend on the session still holding
        // the error by then. The wording is not fixed here; it only has to be non-blank and the
        // same in both places.
        const QString refusal = *rig.session.state().errorMessage;
        QVERIFY(!refusal.trimmed().isEmpty());
        QTRY_VERIFY(rig.toasts().contains(refusal));
        QVERIFY(rig.navigator.moves.isEmpty());
    }

    void statusPageShowsTheSession() {
        Rig rig(QStringLiteral("en"));
        // This page has no parent and is declared after the rig, so it is destroyed before the
        // session it points to.
        UserBackendDebugPage page(&rig.session, rig.navigation(), QStringLiteral("/settings"));
        const auto line = [](const char* key, const QString& value) {
            return l10n::textOf(QLatin1String(key)) + QStringLiteral(": ") + value;
        };
        // No identity yet.
        QCOMPARE(page.sessionLines(),
                 (QStringList{line("userAuthDebugStatusLabel", QStringLiteral("bootstrapping")),
                              line("userAuthDebugAuthenticatedLabel", QStringLiteral("false")),
                              line("userAuthDebugAnonymousLabel", QStringLiteral("false")),
                              line("userAuthDebugDisplayNameLabel", QStringLiteral("-")),
                              line("userAuthDebugEmailLabel", QStringLiteral("-"))}));
        // A guest, once the restore falls back to one.
        quillory::test::run(rig.controller->bootstrap());
        QTRY_COMPARE(rig.session.state().status, UserSessionStatus::anonymous);
        const QStringList guest = page.sessionLines();
        QCOMPARE(guest.at(0), line("userAuthDebugStatusLabel", QStringLiteral("anonymous")));
        QCOMPARE(guest.at(1), line("userAuthDebugAuthenticatedLabel", QStringLiteral("false")));
        QCOMPARE(guest.at(2), line("userAuthDebugAnonymousLabel", QStringLiteral("true")));

        page.resize(600, 640);
        page.show();
        quillory::test::saveProductScreenshot(page, QStringLiteral("user/account-status"));
        // The navigator only records, so one page can take all four clicks. Sign-in and
        // registration carry "/settings" as the place to return to; password reset and profile do
        // not.
        for (const char* name : {"user-debug-login", "user-debug-register", "user-debug-forgot-password",
                                 "user-debug-profile"}) {
            QTest::mouseClick(page.findChild<QAbstractButton*>(QLatin1String(name)), Qt::LeftButton);
        }
        QCOMPARE(rig.navigator.moves,
                 (QStringList{QStringLiteral("push user-login?from=/settings"),
                              QStringLiteral("push user-register?from=/settings"),
                              QStringLiteral("push user-forgot-password"), QStringLiteral("push user-profile")}));
    }

private:
    std::unique_ptr<quillory::test::ScopedProductLook> look_;
};

}  // namespace sign_in_page_test

using sign_in_page_test::UserSignInPageTest;
QUILLORY_TEST_CLASS(UserSignInPageTest)
#include "user_sign_in_page_test.moc"
