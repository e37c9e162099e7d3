/*
 * Checks how a failed AI call becomes a code and then a text for the reader, and that the access
 * token follows the session. describeAnalysisError reduces an exception to a string,
 * aiDisplayErrorMessage turns such a string into a message, and isAiInsufficientPointsError picks
 * out one code. The last test joins a session controller, the shared notifier, the token reader
 * and BackendAiService against a fake server. Order matters there: the session is ready before the
 * first call and is disposed of while its controller still lives.
 */
#include "test_registry.h"
#include "../user/fake_user_auth_repository.h"
#include "ai_gateway_test_rig.h"
#include "scoped_language.h"
#include "task_runner.h"

#include "features/ai/application/ai_access_token_reader_provider.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/preferences/preference_store.h"
#include "core/app_error.h"

#include <QTest>

#include <stdexcept>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace quillory::ai::test {

// The snapshot store and the sign-out marker share one in-memory preference store, made anew on
// each call, so controllers from two calls do not see each other's records.
std::unique_ptr<user::UserSessionController> errorCodesController() {
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    user::UserSessionControllerServices services;
    services.repository = std::make_shared<user::test::FakeUserAuthRepository>();
    services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
    services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
    services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
    return std::make_unique<user::UserSessionController>(std::nullopt, std::move(services));
}

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

class AiErrorCodesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void describesEveryErrorAsACode_data() {
        // An exception_ptr keeps the concrete type of the error, so different classes fit in one
        // column and can still be told apart when rethrown.
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("code");
        QTest::newRow("gateway") << std::make_exception_ptr(AiGatewayException(QStringLiteral("upstream_error")))
                                 << QStringLiteral("upstream_error");
        // This error and the sign-in one carry no arguments; the type alone determines the code.
        QTest::newRow("insufficient points") << std::make_exception_ptr(AiInsufficientPointsException())
                                             << QStringLiteral("insufficient_credits");
        QTest::newRow("sign-in required") << std::make_exception_ptr(AiAuthRequiredException())
                                          << QStringLiteral("unauthorized");
        // The argument does not show in the result, which is the fixed time-out code.
        QTest::newRow("image time-out") << std::make_exception_ptr(AiImageTimeoutException(QStringLiteral("qnai-1-1")))
                                        << QStringLiteral("ai_image_timeout");
        // A state error has no code, so its message is passed on unchanged. In the next test a
        // text of this kind reaches the display through the fallback.
        QTest::newRow("state error") << std::make_exception_ptr(StateError(QStringLiteral("AI 功能已关闭，请先在设置中开启")))
                                     << QStringLiteral("AI 功能已关闭，请先在设置中开启");
        // Only the message, the last argument, comes back; the name in the first is dropped.
        QTest::newRow("argument error") << std::make_exception_ptr(AiArgumentError(
                                               QStringLiteral("request"), QString(),
                                               QStringLiteral("A cover prompt is required.")))
                                        << QStringLiteral("A cover prompt is required.");
        // A plain standard exception gives its what() text, trimmed of outer blanks and the line
        // break.
        QTest::newRow("other error with blanks") << std::make_exception_ptr(std::runtime_error("  socket closed \n"))
                                                 << QStringLiteral("socket closed");
    }
    void describesEveryErrorAsACode() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, code);
        QCOMPARE(describeAnalysisError(error), code);
    }

    // Codes with a message of their own show it, even where a fallback is given. The fallback
    // matters for the two general codes and for text that is no code: it is shown in place of the
    // request-failed sentence.
    void showsEachCodeThroughItsMessage_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withFallback");
        QTest::addColumn<QString>("shown");
        const QString requestFailed = QStringLiteral("The AI request failed. Try again.");
        const QString upstream = QStringLiteral("The AI service had a problem. Try again.");
        const QString invalidRequest = QStringLiteral("The request was not valid.");
        QTest::newRow("insufficient_credits") << QStringLiteral("insufficient_credits") << true
                                              << QStringLiteral("Not enough feather points.");
        QTest::newRow("unauthorized") << QStringLiteral("unauthorized") << true
                                      << QStringLiteral("Sign in to use AI features.");
        QTest::newRow("upstream_stream_interrupted") << QStringLiteral("upstream_stream_interrupted") << true
                                                     << upstream;
        QTest::newRow("upstream_error") << QStringLiteral("upstream_error") << true << upstream;
        QTest::newRow("ai_unavailable") << QStringLiteral("ai_unavailable") << false
                                        << QStringLiteral("AI is unavailable right now. Try again later.");
        QTest::newRow("upstream_timeout") << QStringLiteral("upstream_timeout") << false
                                          << QStringLiteral("The AI took too long to respond. Try again.");
        QTest::newRow("upstream_rejected")
            << QStringLiteral("upstream_rejected") << false
            << QStringLiteral("The AI declined this request. Adjust the content and try again.");
        QTest::newRow("operation_in_progress")
            << QStringLiteral("operation_in_progress") << false
            << QStringLiteral("A request is already running. Wait for it to finish.");
        QTest::newRow("upstream_empty_delivery") << QStringLiteral("upstream_empty_delivery") << false
                                                 << QStringLiteral("The AI returned nothing. Try again.");
        QTest::newRow("ai_stream_missing_terminal") << QStringLiteral("ai_stream_missing_terminal") << false
                                                    << QStringLiteral("The response ended early. Try again.");
        QTest::newRow("billing_unavailable") << QStringLiteral("billing_unavailable") << false
                                             << QStringLiteral("Billing is unavailable right now. Try again later.");
        QTest::newRow("billing_settlement_failed")
            << QStringLiteral("billing_settlement_failed") << false
            << QStringLiteral("Billing could not be settled for this request. Try again later.");
        QTest::newRow("invalid_action") << QStringLiteral("invalid_action") << false << invalidRequest;
        QTest::newRow("invalid_quality_tier") << QStringLiteral("invalid_quality_tier") << true << invalidRequest;
        // Begins with the same letters as invalid_action but has another message, so codes must be
        // matched whole and not by their beginning.
        QTest::newRow("invalid_action_result") << QStringLiteral("invalid_action_result") << false
                                               << QStringLiteral("The AI result could not be used. Try again.");
        // The general failure gives way to a fallback: alone it shows the request-failed sentence,
        // and in the next record the fallback text itself. The network error below behaves the
        // same way.
        QTest::newRow("ai_request_failed alone") << QStringLiteral("ai_request_failed") << false << requestFailed;
        QTest::newRow("ai_request_failed with fallback") << QStringLiteral("ai_request_failed") << true
                                                         << QStringLiteral("ai_request_failed");
        QTest::newRow("ai_network_error alone") << QStringLiteral("ai_network_error") << false << requestFailed;
        QTest::newRow("ai_network_error with fallback") << QStringLiteral("ai_network_error") << true
                                                        << QStringLiteral("ai_network_error");
        QTest::newRow("a plain message with fallback") << QStringLiteral("AI 功能已关闭") << true
                                                       << QStringLiteral("AI 功能已关闭");
        // Other capitals make this an unknown code. Without a fallback it ends in the
        // request-failed sentence, not the upstream one.
        QTest::newRow("codes compare exactly") << QStringLiteral("Upstream_Error") << false << requestFailed;
    }
    void showsEachCodeThroughItsMessage() {
        QFETCH(QString, code);
        QFETCH(bool, withFallback);
        QFETCH(QString, shown);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        // Callers pass the code itself as the fallback.
        QCOMPARE(aiDisplayErrorMessage(code, withFallback ? std::optional<QString>(code) : std::nullopt), shown);
    }

    void onlyTheExactCodeIsOutOfCredits() {
        QVERIFY(isAiInsufficientPointsError(QStringLiteral("insufficient_credits")));
        QVERIFY(!isAiInsufficientPointsError(QStringLiteral("INSUFFICIENT_CREDITS")));
        // Having no error at all does not count as being out of credits.
        QVERIFY(!isAiInsufficientPointsError(std::nullopt));
    }

    void theTokenReaderFollowsTheSession() {
        // The test owns the controller and lends the notifier a plain pointer in init, so the
        // notifier has to let go of it before the controller is destroyed.
        std::unique_ptr<user::UserSessionController> controller = errorCodesController();
        user::UserSessionNotifier& session = user::userSessionProvider();
        session.init(controller.get());
        // Sign-in has to finish first, because the service needs a token from the session for each
        // call below.
        QVERIFY(run(controller->signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        FakeQuilloryServer server;
        // One answer is queued because one request is expected; the call after sign-out must not
        // get this far.
        server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                       FakeQuilloryServer::answerJson(200, gatewayRigJson(R"({"ok":true,"data":{"n":1}})")));
        auto network = std::make_unique<QNetworkAccessManager>();
        // The service is given a reader and not a token, so the same object notices the later
        // sign-out.
        auto service = std::make_unique<BackendAiService>(server.apiBaseUrl(), aiAccessTokenReaderProvider(),
                                                          AiBillingListener(), network.get());
        // The server wraps its payload in "data", and the service hands back just the inner
        // object.
        QCOMPARE(json::dumpCompact(run(service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"))).data),
                 QByteArray(R"({"n":1})"));
        // The header is looked up by its lower-case name. If no request arrived, value(0) gives an
        // empty one, so the check fails without reading out of range.
        QCOMPARE(server.requests().value(0).headers.value(QStringLiteral("authorization")),
                 QStringLiteral("Bearer ") + *controller->state().jwt);

        run(controller->signOut());
        QVERIFY_THROWS_EXCEPTION(AiAuthRequiredException,
                                 run(service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"))));
        // Still the one request from before: the exception was thrown without asking the server.
        QCOMPARE(server.requests().size(), 1);
        session.dispose();
        // The service goes before the network manager, whose plain pointer it was given.
        service.reset();
        network.reset();
    }
};

QUILLORY_TEST_CLASS(AiErrorCodesTest)
#include "ai_error_codes_test.moc"
