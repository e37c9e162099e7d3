/*
 * Exercises the account client (sign-in, registration, profile, bindings, email check) against a
 * fake HTTP server and an in-memory secure store. Tests queue answers by method and path, run a
 * repository task, then check the returned state, the recorded requests and the refresh token left
 * in the store. Sign-in and email binding are followed by a GET of /user/me, which needs a queued
 * answer of its own. Three kinds of failure are kept apart: UserAuthError for answers that cannot
 * be accepted, UserAuthTransportError for a server that cannot be reached, and StateError for
 * missing tokens, arguments or payload parts.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "scoped_language.h"
#include "task_runner.h"

#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/domain/user_auth_error.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "shell/app_secure_store.h"
#include "core/app_error.h"
#include "core/json.h"
#include "l10n/app_language.h"
#include "l10n/localized_text.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillory;
using namespace quillory::user;
using quillory::json::Json;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

// Member order matters. The secure store must exist before the token store that wraps it, and the
// repository comes last so that it is destroyed before the network manager it was given as a raw
// pointer.
struct RepositoryTestRig {
    explicit RepositoryTestRig(const QString& base = {}) {
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        // An empty base means the rig's own server. A test passes another address to aim the
        // repository somewhere else, and both environments then share it.
        settings.developmentApiBaseUrl = base.isEmpty() ? server.apiBaseUrl() : base;
        settings.productionApiBaseUrl = settings.developmentApiBaseUrl;
        config = std::make_shared<UserAuthFeatureConfig>(UserBackendEnvironment::remoteProd, settings,
                                                         QStringLiteral("en"));
        repository = std::make_unique<QuilloryUserAuthRepository>(config, tokens, &network);
    }

    // Reads the secure store directly under the token store's key, so tests see what was really
    // persisted and not what the repository returned.
    std::optional<QString> storedRefreshToken() {
        return run(secure->read(SecureUserTokenStore::refreshTokenKey()));
    }

    FakeQuilloryServer server;
    std::shared_ptr<app::MemoryAppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    std::shared_ptr<SecureUserTokenStore> tokens = std::make_shared<SecureUserTokenStore>(secure);
    std::shared_ptr<UserAuthFeatureConfig> config;
    QNetworkAccessManager network;
    std::unique_ptr<QuilloryUserAuthRepository> repository;
};

// Sets the application language for one test and puts the previous back.
class RepositoryTestLanguage {
public:
    // The initialiser saves the current language before the body replaces it; the destructor
    // depends on that order.
    explicit RepositoryTestLanguage(const QString& code) : previous_(l10n::AppLanguage::current()) {
        l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(code));
    }
    ~RepositoryTestLanguage() { l10n::AppLanguage::setCurrent(previous_); }

private:
    l10n::LocaleTag previous_;
};

// The parse result is dereferenced unchecked, so callers must pass valid JSON.
Json repositoryTestJson(const QByteArray& text) {
    return *json::parse(QByteArrayView(text));
}

// Builds a signed-in state without any request. The identity is assigned before its fields are
// written through the arrow, and the jwt is what the repository later sends as the bearer token.
UserSessionState repositoryTestSignedIn(const QString& jwt) {
    UserSessionState state;
    state.status = UserSessionStatus::authenticated;
    state.identity = UserIdentity{};
    state.identity->id = QStringLiteral("u1");
    state.identity->kind = UserIdentityKind::authenticated;
    state.jwt = jwt;
    return state;
}

// Takes the task by value and moves it on, since a QCoro task cannot be copied. The task is
// created by the caller, outside this try, so a failure is seen only when it surfaces while run
// waits. Other exception types pass through, and the placeholder makes an unexpected success fail
// the comparison.
template <class T>
QString repositoryTestStateFailure(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (const StateError& error) {
        return error.message();
    }
    return QStringLiteral("<no state error>");
}

// The record's nickname is what the tests later expect as the identity's displayName.
FakeQuilloryServer::Reply repositoryTestMe() {
    return FakeQuilloryServer::userRecord(repositoryTestJson(R"({"id":"u1","nickname":"Mira"})"));
}

}  // namespace

// Each test builds its own rig, so queued answers, recorded requests and stored tokens never carry
// over from one test or data row to the next.
class QuilloryUserAuthRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void turnsFailedAnswersIntoErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("rejected");
        // An empty shownKey means the user sees the error's message itself; otherwise the
        // localized text under that key is expected. An empty code likewise means that the server
        // gave none.
        QTest::addColumn<QString>("shownKey");
        const QByteArray page("<html><body><h1>Bad gateway</h1></body></html>");
        // The code alone marks the token as rejected here, although the status is 400. The message
        // keeps the raw code, while the displayed text is the localized one.
        QTest::newRow("400 token_invalid") << 400 << QByteArray(R"({"error":"token_invalid"})") << false
                                           << QStringLiteral("token_invalid") << QStringLiteral("token_invalid") << true
                                           << QStringLiteral("authErrorUnauthorized");
        // A body without a code falls back to "HTTP 401" as its message. For 401 and 403 the
        // status is enough to reject the token, even when the body is an HTML page.
        QTest::newRow("401 empty object") << 401 << QByteArray("{}") << false << QString() << QStringLiteral("HTTP 401")
                                          << true << QString();
        QTest::newRow("403 page") << 403 << page << true << QString() << QStringLiteral("HTTP 403") << true
                                  << QString();
        // Server faults and rate limits must not count as token rejection, since they say nothing
        // about whether the token is still valid.
        QTest::newRow("502 empty") << 502 << QByteArray() << false << QString() << QStringLiteral("HTTP 502") << false
                                   << QString();
        QTest::newRow("502 page") << 502 << page << true << QString() << QStringLiteral("HTTP 502") << false
                                  << QString();
        QTest::newRow("429 code and message") << 429 << QByteArray(R"({"code":"x","message":"m"})") << false
                                              << QStringLiteral("x") << QStringLiteral("m") << false << QString();
        QTest::newRow("500 empty object") << 500 << QByteArray("{}") << false << QString()
                                          << QStringLiteral("HTTP 500") << false << QString();
    }
    void turnsFailedAnswersIntoErrors() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, html);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, rejected);
        QFETCH(QString, shownKey);
        // The displayed text depends on the application language, so it is fixed before any error
        // is compared with textOf.
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        RepositoryTestRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                           html ? FakeQuilloryServer::page(status, body) : FakeQuilloryServer::answer(status, body));
        try {
            run(rig.repository->signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"), {}));
            QFAIL("the sign-in succeeded");
        } catch (const UserAuthError& error) {
            // value_or turns a missing code into an empty string, which would hide a code that is
            // present but empty. The next check tells the two apart.
            QCOMPARE(error.serverCode().value_or(QString()), code);
            QCOMPARE(error.serverCode().has_value(), !code.isEmpty());
            QCOMPARE(error.message(), message);
            QCOMPARE(error.statusCode(), std::optional<int>(status));
            QVERIFY(!error.messageKey());
            QCOMPARE(error.isTokenRejected(), rejected);
            QCOMPARE(error.displayText(), shownKey.isEmpty() ? message : l10n::textOf(shownKey));
        }
        // The store starts empty in a new rig, so this shows that a failed login writes nothing.
        QVERIFY(!rig.storedRefreshToken());
    }

    void aSuccessThatIsNotJsonRejectsNoToken() {
        RepositoryTestRig rig;
        // The status is a success but the body is a page. This still ends in a UserAuthError, yet
        // it must not look like a rejected token, and the markup must not reach the message.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                           FakeQuilloryServer::page(200, "<html>ok</html>"));
        try {
            run(rig.repository->signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"), {}));
            QFAIL("the sign-in succeeded");
        } catch (const UserAuthError& error) {
            QVERIFY(!error.isTokenRejected());
            QVERIFY(!error.message().contains(u"html"));
        }
    }

    void anUnreachableServerIsNoAuthError_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("dropped") << false;
        QTest::newRow("refused") << true;
    }
    void anUnreachableServerIsNoAuthError() {
        QFETCH(bool, refused);
        QString closedBase;
        if (refused) {
            // The server lives only inside this block. Its address is copied out, and once the
            // block ends nothing is listening there, so connecting is refused.
            const FakeQuilloryServer gone;
            closedBase = gone.apiBaseUrl();
        }
        // In the "dropped" row closedBase is still empty, so the rig uses its own server and the
        // queued reply cuts the connection. In the "refused" row that queued reply is never asked
        // for.
        RepositoryTestRig rig(closedBase);
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"), FakeQuilloryServer::dropped());
        // The transport error has to be caught before the general handler, which reports any other
        // standard exception as a test failure.
        try {
            run(rig.repository->signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"), {}));
            QFAIL("the sign-in succeeded");
        } catch (const UserAuthTransportError&) {
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
    }

    void headersFollowTheMethod_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("acceptLanguage");
        QTest::newRow("english") << QStringLiteral("en") << QStringLiteral("en");
        // The script part is left out of the header and the separator changes: zh_Hans_CN is sent
        // as zh-CN.
        QTest::newRow("chinese") << QStringLiteral("zh_Hans_CN") << QStringLiteral("zh-CN");
    }
    void headersFollowTheMethod() {
        QFETCH(QString, language);
        QFETCH(QString, acceptLanguage);
        // Set before the requests are made, because the accept-language header follows the
        // application language.
        const RepositoryTestLanguage scope(language);
        RepositoryTestRig rig;
        const QByteArray bindings(R"({"bindings":[]})");
        // Two identical answers are queued because the bindings are loaded twice, once with a
        // token and once without.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/auth/bindings"), FakeQuilloryServer::answer(200, bindings));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/auth/bindings"), FakeQuilloryServer::answer(200, bindings));
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/resend-verify"), FakeQuilloryServer::answer(200, "{}"));
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/change-password"), FakeQuilloryServer::answer(200, "{}"));
        rig.server.enqueue(QStringLiteral("PATCH"), QStringLiteral("/user/profile"), repositoryTestMe());
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/auth/bind/qq"), FakeQuilloryServer::answer(200, bindings));

        run(rig.repository->loadBindings(QStringLiteral("tok")));
        // With an empty token the authorization header must be absent altogether, not sent as
        // "Bearer" with nothing behind it.
        run(rig.repository->loadBindings(QString()));
        run(rig.repository->resendVerifyEmail(QStringLiteral("a@b.c")));
        run(rig.repository->changePassword(QStringLiteral("tok"), QStringLiteral("old"), QStringLiteral("new")));
        UserProfileUpdate update;
        update.displayName = QStringLiteral("Mira");
        run(rig.repository->updateProfile(update, repositoryTestSignedIn(QStringLiteral("tok"))));
        run(rig.repository->unbindAuthProvider(QStringLiteral("tok"), QStringLiteral("qq")));

        const QList<FakeQuilloryServer::Request> requests = rig.server.requests();
        QCOMPARE(requests.size(), 6);
        // One entry for each call above, in the same order. The first flag stands for the JSON
        // headers, and it is set for the final DELETE too, so only the two GET requests go without
        // a content type.
        const struct {
            bool body;
            bool token;
        } expected[] = {{false, true}, {false, false}, {true, false}, {true, true}, {true, true}, {true, true}};
        // The size check above returns from the test on a mismatch, which keeps the index inside
        // the six expected entries.
        for (int i = 0; i < requests.size(); ++i) {
            const FakeQuilloryServer::Request& request = requests[i];
            const QString where = request.method + u' ' + request.path;
            QCOMPARE(request.headers.value(QStringLiteral("authorization")),
                     expected[i].token ? QStringLiteral("Bearer tok") : QString());
            // A missing header and an empty one compare equal through value, so presence is
            // checked separately.
            QCOMPARE(request.headers.contains(QStringLiteral("authorization")), expected[i].token);
            if (expected[i].body) {
                QCOMPARE(request.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
                QVERIFY2(request.headers.value(QStringLiteral("accept-language")) == acceptLanguage, qPrintable(where));
            } else {
                QVERIFY2(!request.headers.contains(QStringLiteral("content-type")), qPrintable(where));
            }
        }
    }

    void sendsTheRegistrationBody_data() {
        QTest::addColumn<QString>("inviteCode");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QVariantMap>("context");
        QTest::addColumn<QByteArray>("body");
        // The invite code is trimmed and put in upper case, so " ab12 " becomes "AB12", and the
        // nickname is trimmed. The password " p w " must arrive unchanged, because its spaces are
        // part of it.
        QTest::newRow("everything") << QStringLiteral(" ab12 ") << QStringLiteral(" Mira ")
                                    << QVariantMap{{QStringLiteral("source"), QStringLiteral("share")}}
                                    << QByteArray(R"({"email":"a@b.c","password":" p w ","inviteCode":"AB12",)"
                                                  R"("nickname":"Mira","inviteContext":{"source":"share"}})");
        // Blank fields and an empty context are left out of the body entirely; they are not sent
        // as empty strings or an empty object.
        QTest::newRow("blanks left out") << QStringLiteral("  ") << QStringLiteral("  ") << QVariantMap()
                                         << QByteArray(R"({"email":"a@b.c","password":" p w "})");
    }
    void sendsTheRegistrationBody() {
        QFETCH(QString, inviteCode);
        QFETCH(QString, nickname);
        QFETCH(QVariantMap, context);
        QFETCH(QByteArray, body);
        RepositoryTestRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/register"),
                           FakeQuilloryServer::answer(200, R"({"registrationPending":true})"));
        UserRegistrationRequest request;
        request.email = QStringLiteral(" a@b.c ");
        request.password = QStringLiteral(" p w ");
        request.inviteCode = inviteCode;
        request.nickname = nickname;
        request.inviteContext = context;
        const UserRegisterOutcome outcome = run(rig.repository->registerWithPasswordOutcome(request, {}));
        // std::get throws if the outcome holds the other alternative, so this line also proves
        // that the registration is pending.
        QCOMPARE(std::get<UserRegisterPendingVerification>(outcome).email, QStringLiteral("a@b.c"));
        // The body is compared as bytes, so the order of the keys counts as well as their values.
        QCOMPARE(rig.server.requests().value(0).body, body);
        QVERIFY(!rig.storedRefreshToken());
    }

    void completedRegistrationSignsIn() {
        RepositoryTestRig rig;
        // Here registrationPending is the text "true" and not a boolean, so it does not count as
        // pending. The tokens in the same answer complete the sign-in.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/register"),
                           FakeQuilloryServer::answer(201, R"({"registrationPending":"true","refreshToken":"r1","jwt":"j1"})"));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), repositoryTestMe());
        UserRegistrationRequest request;
        request.email = QStringLiteral("a@b.c");
        request.password = QStringLiteral("p");
        const UserRegisterOutcome outcome = run(rig.repository->registerWithPasswordOutcome(request, {}));
        // This is a reference into outcome, which must stay alive while state is used.
        const UserSessionState& state = std::get<UserRegisterCompleted>(outcome).state;
        QCOMPARE(state.jwt, std::optional<QString>(QStringLiteral("j1")));
        QCOMPARE(state.identity->displayName, QStringLiteral("Mira"));
        QCOMPARE(rig.storedRefreshToken(), std::optional<QString>(QStringLiteral("r1")));
        // The second request must already carry the new access token j1 from the registration
        // answer.
        QCOMPARE(rig.server.requests().value(1).headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer j1"));
    }

    void authenticationAnswersNeedBothTokensAndAUser() {
        RepositoryTestRig rig;
        // A JSON array is readable but holds no tokens, so it is reported as a missing refresh
        // token and not as a parse failure.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"), FakeQuilloryServer::answer(200, "[1]"));
        QCOMPARE(repositoryTestStateFailure(rig.repository->signInWithPassword(QStringLiteral("a"), QStringLiteral("p"), {})),
                 QStringLiteral("Missing refresh token in auth response."));

        // The refresh token r0 is present but the access token is not. The store stays empty, so
        // both must be found before anything is saved.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                           FakeQuilloryServer::answer(200, R"({"refreshToken":"r0"})"));
        QCOMPARE(repositoryTestStateFailure(rig.repository->signInWithPassword(QStringLiteral("a"), QStringLiteral("p"), {})),
                 QStringLiteral("Missing access token in auth response."));
        QVERIFY(!rig.storedRefreshToken());

        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                           FakeQuilloryServer::authAnswer(QStringLiteral("r1"), QStringLiteral("j1")));
        // Both tokens are good this time, but the user is text where an object is expected. The
        // sign-in fails at this later step, after r1 was saved, so the stored token survives the
        // failure.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                           FakeQuilloryServer::answer(200, R"({"user":"u1"})"));
        QCOMPARE(repositoryTestStateFailure(rig.repository->signInWithPassword(QStringLiteral("a"), QStringLiteral("p"), {})),
                 QStringLiteral("Expected map payload."));
        QCOMPARE(rig.storedRefreshToken(), std::optional<QString>(QStringLiteral("r1")));
    }

    void sendsTheEndpointsBodies() {
        RepositoryTestRig rig;
        // Queues a 200 for one route; the default body is an empty object, for endpoints whose
        // answer needs no content.
        const auto ok = [&rig](const char* method, const char* path, const QByteArray& body = "{}") {
            rig.server.enqueue(QString::fromLatin1(method), QString::fromLatin1(path), FakeQuilloryServer::answer(200, body));
        };
        // The two send-code answers share a route and are used in order: the first serves the
        // login code and the second, without a debugCode, the bind code.
        ok("POST", "/auth/phone/send-code", R"({"debugCode":" 1234 "})");
        ok("POST", "/auth/phone/send-code");
        ok("POST", "/auth/phone/login", R"({"refreshToken":"r1","jwt":"j1"})");
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), repositoryTestMe());
        ok("POST", "/auth/check-email", R"({"exists":true})");
        ok("POST", "/auth/forgot-password");
        ok("POST", "/auth/bind/email");
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), repositoryTestMe());

        // Both directions are trimmed: the phone goes out as "138" and the debug code " 1234 "
        // comes back as "1234".
        const UserPhoneBindCodeResult login = run(rig.repository->sendPhoneLoginCode(QStringLiteral(" 138 ")));
        QCOMPARE(login.debugCode, std::optional<QString>(QStringLiteral("1234")));
        QVERIFY(!run(rig.repository->sendPhoneBindCode(QStringLiteral("139"))).debugCode);
        // The code comes first and the phone second. Swapping them would still compile, and only
        // the body compared below would show it.
        QCOMPARE(run(rig.repository->signInWithPhone(QStringLiteral(" 9 "), QStringLiteral(" 138 "), {})).jwt,
                 std::optional<QString>(QStringLiteral("j1")));
        QCOMPARE(run(rig.repository->checkEmailAvailability(QStringLiteral(" a@b.c "))), std::optional<bool>(true));
        // The answer is an empty object, so the text returned is the fallback used when the server
        // gives no message.
        QCOMPARE(run(rig.repository->requestPasswordReset(QStringLiteral("a@b.c"))),
                 QStringLiteral("Password reset requested."));
        // The binding answer brings no tokens, so the returned state keeps the j7 that was passed
        // in. The email is trimmed while the password keeps its leading space.
        const UserSessionState bound = run(rig.repository->bindEmail(repositoryTestSignedIn(QStringLiteral("j7")),
                                                                     QStringLiteral(" a@b.c "), QStringLiteral(" pw")));
        QCOMPARE(bound.jwt, std::optional<QString>(QStringLiteral("j7")));

        // Flattens each request to method, path and body. A GET has no body, so its line ends with
        // a space, which the expected strings must keep.
        QStringList sent;
        for (const FakeQuilloryServer::Request& request : rig.server.requests()) {
            sent.append(request.method + u' ' + request.path + u' ' + QString::fromUtf8(request.body));
        }
        QCOMPARE(sent, (QStringList{
                            R"(POST /auth/phone/send-code {"phone":"138","purpose":"login"})",
                            R"(POST /auth/phone/send-code {"phone":"139","purpose":"bind"})",
                            R"(POST /auth/phone/login {"phone":"138","code":"9"})",
                            R"(GET /user/me )",
                            R"(POST /auth/check-email {"email":"a@b.c"})",
                            R"(POST /auth/forgot-password {"email":"a@b.c"})",
                            R"(POST /auth/bind/email {"email":"a@b.c","password":" pw"})",
                            R"(GET /user/me )",
                        }));
    }

    void emailCheckGivesNothingOnFailure() {
        RepositoryTestRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/check-email"), FakeQuilloryServer::answer(500, "{}"));
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/check-email"),
                           FakeQuilloryServer::answer(200, R"({"exists":"yes"})"));
        // A blank address gives no result without asking the server, so both queued answers are
        // left for the two calls below.
        QVERIFY(!run(rig.repository->checkEmailAvailability(QStringLiteral("  "))));
        QCOMPARE(rig.server.requests().size(), 0);
        // The first call meets the 500 and the second the text "yes", which is not a boolean. Both
        // give an empty result, which means unknown and must not be read as false.
        QVERIFY(!run(rig.repository->checkEmailAvailability(QStringLiteral("a@b.c"))));
        QVERIFY(!run(rig.repository->checkEmailAvailability(QStringLiteral("a@b.c"))));
    }

    void updatesTheProfile() {
        RepositoryTestRig rig;
        const UserSessionState signedIn = repositoryTestSignedIn(QStringLiteral("j1"));
        UserProfileUpdate nothing;
        // With no field set the given state comes back unchanged and no request is made.
        QCOMPARE(run(rig.repository->updateProfile(nothing, signedIn)), signedIn);
        QCOMPARE(rig.server.requests().size(), 0);

        rig.server.enqueue(QStringLiteral("PATCH"), QStringLiteral("/user/profile"), repositoryTestMe());
        rig.server.enqueue(QStringLiteral("PATCH"), QStringLiteral("/user/profile"), repositoryTestMe());
        UserProfileUpdate blankBio;
        // A blank value is not the same as an unset one. The blank bio is sent as null, while
        // fields left unset do not appear in the body, giving {"bio":null}.
        blankBio.bio = QStringLiteral("  ");
        const UserSessionState updated = run(rig.repository->updateProfile(blankBio, signedIn));
        // The profile answer holds no token, so the jwt must be carried over from the state passed
        // in, while the name comes from the answer.
        QCOMPARE(updated.jwt, std::optional<QString>(QStringLiteral("j1")));
        QCOMPARE(updated.identity->displayName, QStringLiteral("Mira"));
        UserProfileUpdate all;
        all.displayName = QStringLiteral(" N ");
        all.avatarUrl = QStringLiteral(" https://a/b.png ");
        all.bio = QStringLiteral(" b ");
        // A null string that was explicitly assigned counts as set, so coverUrl is sent as null.
        all.coverUrl = QString();
        run(rig.repository->updateProfile(all, signedIn));
        const QList<FakeQuilloryServer::Request> requests = rig.server.requests();
        QCOMPARE(requests.value(0).body, QByteArray(R"({"bio":null})"));
        QCOMPARE(requests.value(1).body,
                 QByteArray("{\"nickname\":\"N\",\"avatarUrl\":\"https://a/b.png\",\"bio\":\"b\",\"coverUrl\":null}"));

        // Without an access token the three calls below must fail before anything is sent; the
        // count at the end still shows just the two PATCH requests.
        UserSessionState noToken = signedIn;
        noToken.jwt.reset();
        QCOMPARE(repositoryTestStateFailure(rig.repository->updateProfile(all, noToken)),
                 QStringLiteral("Missing access token for profile update."));
        QCOMPARE(repositoryTestStateFailure(rig.repository->bindPhone(QStringLiteral("1"), noToken, QStringLiteral("2"))),
                 QStringLiteral("Missing access token for phone binding."));
        QCOMPARE(repositoryTestStateFailure(
                     rig.repository->bindEmail(noToken, QStringLiteral("a@b.c"), QStringLiteral("p"))),
                 QStringLiteral("Missing access token for email binding."));
        QCOMPARE(rig.server.requests().size(), 2);
    }

    void unbindsOneProviderSegment() {
        RepositoryTestRig rig;
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/auth/bind/wechat"),
                           FakeQuilloryServer::answer(200, R"({"bindings":[{"provider":"email","bound":true}]})"));
        // The provider id is trimmed and put in lower case, so " WeChat " reaches the route queued
        // for wechat.
        const std::optional<UserAuthBindingsSnapshot> snapshot =
            run(rig.repository->unbindAuthProvider(QStringLiteral("j1"), QStringLiteral(" WeChat ")));
        QCOMPARE(snapshot->bindings.size(), std::size_t(1));
        QCOMPARE(repositoryTestStateFailure(rig.repository->unbindAuthProvider(QStringLiteral("j1"), QStringLiteral(" "))),
                 QStringLiteral("Unbind requires a provider id."));
        // No answer is queued for this path, yet the request is recorded, and the call ends in a
        // UserAuthError.
        QVERIFY_THROWS_EXCEPTION(UserAuthError,
                                 run(rig.repository->unbindAuthProvider(QStringLiteral("j1"), QStringLiteral("a/b?x"))));
        const QList<FakeQuilloryServer::Request> requests = rig.server.requests();
        // Two requests and not three: the blank provider id was refused before sending.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].path, QStringLiteral("/auth/bind/wechat"));
        // The slash and question mark are percent-encoded, so the id stays one path segment. Left
        // as they are, they would split the path and move "x" into the query.
        QCOMPARE(requests[1].path, QStringLiteral("/auth/bind/a%2Fb%3Fx"));
        QCOMPARE(requests[1].query, QString());
        // An answer without a bindings list has no snapshot.
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/auth/bind/phone"),
                           FakeQuilloryServer::answer(200, R"({"ok":true})"));
        QVERIFY(!run(rig.repository->unbindAuthProvider(QStringLiteral("j1"), QStringLiteral("phone"))));
    }
};

QUILLORY_TEST_CLASS(QuilloryUserAuthRepositoryTest)
#include "quillory_user_auth_repository_test.moc"
