/*
 * Drives the cover image calls of BackendAiService against a fake HTTP server and checks the
 * request bytes, the candidates built from replies, the settled billing and the failures. Each
 * test body builds its own GatewayRig, makes the call, lets run() finish the coroutine and then
 * reads back what the server, token, timers and settlements recorded. Replies have to be queued by
 * method and path before the call that consumes them. Time limits go through rig.timers, so a
 * timeout is fired by hand instead of waited for. Generating and recovering are tied by one id:
 * the idempotency key of the POST later fetches the finished images.
 */
#include "test_registry.h"
#include "ai_gateway_test_rig.h"
#include "task_runner.h"

#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::test;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace quillory::ai::test {

// Takes the body as a JSON literal and answers with status 200. Rows that need another status or
// exact bytes call FakeQuilloryServer::answer instead.
FakeQuilloryServer::Reply imagesTestReply(const char* body) {
    return FakeQuilloryServer::answerJson(200, gatewayRigJson(body));
}

}  // namespace quillory::ai::test

// A slot ending in _data fills the table for the test of the same name. Qt Test runs that test
// once per row, so no queued reply or recorded request carries over from one row to the next.
class BackendAiServiceImagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsTheJoinedPromptAndItsOptions_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("body");
        // The parts are trimmed and joined by line breaks in the order prompt, brief, hint,
        // whatever their order in the request: " a", "b" and " c " give a, b and c on three lines.
        // Without a size, 1024x1536 is sent.
        QTest::newRow("prompt, brief and hint")
            << QByteArray(R"({"userHint":" c ","brief":{"prompt":"b"},"prompt":" a","imageCount":2})")
            << QByteArray(R"({"action":"generateCoverImage","qualityTier":"advanced","prompt":"a\nb\nc",)"
                          R"("size":"1024x1536","imageCount":2})");
        // A blank part and a part that is not text (the 7) both drop out without leaving an empty
        // line, so the hint stands alone. The size is trimmed, and without an imageCount the key
        // is left out.
        QTest::newRow("blank parts dropped, own size")
            << QByteArray(R"({"prompt":"  ","brief":{"prompt":7},"userHint":"雪夜","size":" 512x512 "})")
            << QByteArray(R"({"action":"generateCoverImage","qualityTier":"advanced","prompt":"雪夜",)"
                          R"("size":"512x512"})");
        // 2.5 is dropped rather than rounded to 2 or 3, and a blank size counts as no size.
        QTest::newRow("a fractional count is not sent")
            << QByteArray(R"({"prompt":"a","imageCount":2.5,"size":"  "})")
            << QByteArray(R"({"action":"generateCoverImage","qualityTier":"advanced","prompt":"a",)"
                          R"("size":"1024x1536"})");
        // The text "2" is not converted to a number, and a size that is not text falls back to the
        // default.
        QTest::newRow("a count as text is not sent")
            << QByteArray(R"({"prompt":"a","imageCount":"2","size":3})")
            << QByteArray(R"({"action":"generateCoverImage","qualityTier":"advanced","prompt":"a",)"
                          R"("size":"1024x1536"})");
    }
    void sendsTheJoinedPromptAndItsOptions() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, body);
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"),
                           imagesTestReply(R"({"ok":true,"requestId":"r1","data":[{"url":"cdn.example/1.png"}]})"));
        const json::Json images = run(rig.service->generateCoverImages(QStringLiteral("advanced"),
                                                                       *json::parse(QByteArrayView(request))));
        const FakeQuilloryServer::Request sent = rig.requestsTo(QStringLiteral("/ai/images/generate")).value(0);
        // The bodies are compared as bytes, so the order of the keys is fixed as well as their
        // values.
        QCOMPARE(sent.body, body);
        // The candidate must carry the joined prompt, not the request's own prompt field, so the
        // expected text is taken from the expected body.
        const QString prompt = json::toQString(json::parse(QByteArrayView(body))->at("prompt").get<std::string>());
        // The candidate id is the reply's requestId, a dash and the position in the list: r1-0.
        // The one url of the element fills both the asset and the thumbnail.
        json::Json expected = gatewayRigJson(R"({"images":[{"candidateId":"r1-0","prompt":"",)"
                                             R"("assetUri":"cdn.example/1.png","thumbnailUri":"cdn.example/1.png"}]})");
        expected["images"][0]["prompt"] = json::toUtf8(prompt);
        QCOMPARE(json::dumpCompact(images), json::dumpCompact(expected));
    }

    void anEmptyPromptSendsNothing_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("nothing") << QByteArray("{}");
        // U+3000 is the ideographic space, so trimming has to cover more than ASCII blanks for
        // this prompt to count as empty.
        QTest::newRow("only blanks") << QByteArray(R"({"prompt":" ","brief":{"prompt":"\u3000"},"userHint":""})");
    }
    void anEmptyPromptSendsNothing() {
        QFETCH(QByteArray, request);
        GatewayRig rig;
        try {
            run(rig.service->generateCoverImages(QStringLiteral("standard"), *json::parse(QByteArrayView(request))));
            // QFAIL leaves the test function, so the checks after the try block are reached only
            // when the exception was thrown.
            QFAIL("the request was accepted");
        } catch (const AiArgumentError& error) {
            QCOMPARE(error.argumentName(), QStringLiteral("request"));
            QCOMPARE(error.message(), QStringLiteral("A cover prompt is required."));
        }
        QVERIFY(rig.server.requests().isEmpty());
        // The prompt is checked before the token is read, so a refused request costs neither a
        // token read nor a network call.
        QCOMPARE(rig.token->reads, 0);
    }

    // An element without a usable url keeps its place: null and the numeric url become candidates
    // with empty addresses, so positions still match the reply. Without a requestId the ids start
    // with the word image, giving image-0 to image-2.
    void eachElementBecomesACandidate() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"),
                           imagesTestReply(R"({"ok":true,"data":[null,{"url":"u2"},{"url":5}],
                                               "billing":{"billedUnits":6,"balance":4}})"));
        const json::Json images =
            run(rig.service->generateCoverImages(QStringLiteral("standard"), gatewayRigJson(R"({"prompt":"p"})")));
        QCOMPARE(json::dumpCompact(images),
                 QByteArray(R"({"images":[{"candidateId":"image-0","prompt":"p","assetUri":"","thumbnailUri":""},)"
                            R"({"candidateId":"image-1","prompt":"p","assetUri":"u2","thumbnailUri":"u2"},)"
                            R"({"candidateId":"image-2","prompt":"p","assetUri":"","thumbnailUri":""}]})"));
        // Three candidates but one settlement: billing is reported per reply, not per image.
        QCOMPARE(rig.settlements.size(), 1);
        QVERIFY(rig.settlements.first() == (AiBillingResult{6, 4}));
    }

    void refusedImagesFailWithTheirCodes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        // For an empty 402 the status alone decides the code. A 200 with ok set to false passes on
        // the code in its body, and a data object where a list is expected makes the reply
        // malformed.
        QTest::newRow("402") << 402 << QByteArray("{}") << QStringLiteral("insufficient_credits");
        QTest::newRow("not ok") << 200 << QByteArray(R"({"ok":false,"code":"upstream_rejected"})")
                                << QStringLiteral("upstream_rejected");
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"ok":true,"data":{}})")
                                         << QStringLiteral("ai_reply_malformed");
    }
    void refusedImagesFailWithTheirCodes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"),
                           FakeQuilloryServer::answer(status, body));
        // Catching AppError lets one handler take the failures of all three rows, since only the
        // code is compared.
        try {
            run(rig.service->generateCoverImages(QStringLiteral("standard"), gatewayRigJson(R"({"prompt":"p"})")));
            QFAIL("the images were accepted");
        } catch (const AppError& error) {
            QCOMPARE(error.code(), code);
        }
    }

    void aSlowGenerationTimesOutAndIsRecoveredByItsId() {
        GatewayRig rig;
        rig.server.keepGeneratedImages(gatewayRigJson(R"([{"url":"cdn.example/k.png"}])"));
        FakeQuilloryServer::Reply slow = imagesTestReply(R"({"ok":true,"data":[]})");
        // The reply must still be outstanding when the timers are fired below; if it came first,
        // the call would end without a timeout.
        slow.delay = 60s;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"), slow);
        // QCoro tasks start at once, so the request goes out while the task is merely held here.
        // Calling run() now would block the test before it could fire the timer.
        QCoro::Task<json::Json> generating =
            rig.service->generateCoverImages(QStringLiteral("standard"), gatewayRigJson(R"({"prompt":"p"})"));
        QTRY_COMPARE(rig.requestsTo(QStringLiteral("/ai/images/generate")).size(), 1);
        QCOMPARE(rig.timers->pending.size(), std::size_t(1));
        QCOMPARE(rig.timers->pending.front().delay, std::chrono::milliseconds(300'000));
        rig.timers->fireAll();
        // Stays empty if the call ends without the timeout exception, and the checks below then
        // fail.
        QString timedOutId;
        try {
            run(std::move(generating));
        } catch (const AiImageTimeoutException& error) {
            timedOutId = error.operationId();
        }
        const FakeQuilloryServer::Request sent = rig.requestsTo(QStringLiteral("/ai/images/generate")).value(0);
        QCOMPARE(timedOutId, sent.headers.value(QStringLiteral("idempotency-key")));
        // A missing header and an id that was never set would also compare equal, so the id must
        // be non-empty too.
        QVERIFY(!timedOutId.isEmpty());

        const std::optional<json::Json> recovered = run(rig.service->fetchCoverImagesByOperation(timedOutId));
        QVERIFY(recovered.has_value());
        // The lookup knows only the operation id, so the recovered candidate has an empty prompt
        // and an id made of the operation id and its position.
        json::Json expected = gatewayRigJson(R"({"images":[{"candidateId":"","prompt":"",)"
                                             R"("assetUri":"cdn.example/k.png","thumbnailUri":"cdn.example/k.png"}]})");
        expected["images"][0]["candidateId"] = json::toUtf8(timedOutId + QStringLiteral("-0"));
        QCOMPARE(json::dumpCompact(*recovered), json::dumpCompact(expected));
        const FakeQuilloryServer::Request lookup = rig.requestsTo(QStringLiteral("/ai/images/tasks/") + timedOutId).value(0);
        QCOMPARE(lookup.method, QStringLiteral("GET"));
        // The lookup is a read and carries the bearer token but no idempotency key.
        QVERIFY(!lookup.headers.contains(QStringLiteral("idempotency-key")));
        QCOMPARE(lookup.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer jwt-1"));
        // The last timer armed belongs to the lookup, which gets 30 seconds against the five
        // minutes for generating.
        QCOMPARE(rig.timers->pending.back().delay, std::chrono::milliseconds(30'000));
    }

    // A recovery that runs out of time throws, so a caller can tell it from one that found nothing
    // and returned an empty optional.
    void aSlowRecoveryTimesOut() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/ai/images/tasks/op-1"),
                           FakeQuilloryServer::neverAnswered());
        QCoro::Task<std::optional<json::Json>> fetching = rig.service->fetchCoverImagesByOperation(QStringLiteral("op-1"));
        QTRY_COMPARE(rig.requestsTo(QStringLiteral("/ai/images/tasks/op-1")).size(), 1);
        rig.timers->fireAll();
        try {
            run(std::move(fetching));
            QFAIL("the recovery did not time out");
        } catch (const AiTransportError& error) {
            QVERIFY(error.timedOut());
        }
    }

    void recoveryGivesNothingWithoutFinishedImages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // These rows end in an empty optional, not an exception. The billing blocks in some of
        // them show that a recovery without images settles nothing.
        QTest::newRow("404") << 404 << QByteArray(R"({"code":"not_found"})");
        QTest::newRow("empty data") << 200 << QByteArray(R"({"ok":true,"data":[],"billing":{"billedUnits":1}})");
        QTest::newRow("no data") << 200 << QByteArray(R"({"ok":true,"billing":{"billedUnits":1}})");
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"ok":true,"data":{"url":"x"}})");
        // The data holds a url, but ok is false and the flag wins.
        QTest::newRow("not ok") << 200 << QByteArray(R"({"ok":false,"data":[{"url":"x"}],"billing":{"billedUnits":1}})");
    }
    void recoveryGivesNothingWithoutFinishedImages() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        GatewayRig rig;
        // Routes match the decoded path; the id goes out encoded.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/ai/images/tasks/op 1"),
                           FakeQuilloryServer::answer(status, body));
        // Blanks at the ends of the id are trimmed, while the one inside belongs to it and goes
        // out as %20.
        QVERIFY(!run(rig.service->fetchCoverImagesByOperation(QStringLiteral(" op 1 "))).has_value());
        QCOMPARE(rig.server.requests().size(), 1);
        QCOMPARE(rig.server.requests().value(0).path, QStringLiteral("/ai/images/tasks/op%201"));
        QVERIFY(rig.settlements.isEmpty());
    }

    void recoveryOfABlankIdSendsNothing() {
        GatewayRig rig;
        QVERIFY(!run(rig.service->fetchCoverImagesByOperation(QStringLiteral(" \t "))).has_value());
        QVERIFY(rig.server.requests().isEmpty());
        QCOMPARE(rig.token->reads, 0);
    }

    // Generating and recovering both refuse a plain http base on another host before reading the
    // token, so it is never put into an unencrypted request.
    void aPublicPlainBaseGetsNoToken() {
        GatewayRig rig(QStringLiteral("http://ai.example.com/api/quillory"));
        try {
            run(rig.service->generateCoverImages(QStringLiteral("standard"), gatewayRigJson(R"({"prompt":"p"})")));
            QFAIL("the images were requested");
        } catch (const AiGatewayException& error) {
            QCOMPARE(error.code(), QStringLiteral("ai_request_failed"));
        }
        QVERIFY_THROWS_EXCEPTION(AiGatewayException, run(rig.service->fetchCoverImagesByOperation(QStringLiteral("op"))));
        QCOMPARE(rig.token->reads, 0);
    }

    void aBodyBeyondItsLimitIsMalformed_data() {
        QTest::addColumn<int>("images");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        // The size limit grows with the number of images asked for: one byte over the share of a
        // single image is too much for one, but fits when two are requested.
        QTest::newRow("one image, at the limit") << 1 << BackendAiService::kImageReplyBytesPerImage << true;
        QTest::newRow("one image, past it") << 1 << BackendAiService::kImageReplyBytesPerImage + 1 << false;
        QTest::newRow("two images, past one's limit") << 2 << BackendAiService::kImageReplyBytesPerImage + 1 << true;
    }
    void aBodyBeyondItsLimitIsMalformed() {
        QFETCH(int, images);
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        GatewayRig rig;
        // A valid reply padded with spaces to the size.
        QByteArray body = R"({"ok":true,"requestId":"r1","data":[{"url":"cdn.example/1.png"}]})";
        // JSON allows blanks after the value, so a padded body can fail only by its size, not by
        // its content.
        body.append(QByteArray(size - body.size(), ' '));
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"), FakeQuilloryServer::answer(200, body));
        json::Json request = gatewayRigJson(R"({"prompt":"a"})");
        request["imageCount"] = images;
        try {
            const json::Json reply = run(rig.service->generateCoverImages(QStringLiteral("standard"), request));
            QVERIFY(taken);
            // Asking for two images raises the limit, but a reply with one is still accepted.
            QCOMPARE(reply["images"].size(), std::size_t(1));
        } catch (const AiGatewayReplyError&) {
            QVERIFY(!taken);
        }
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included
// below, where the class definition is visible.
QUILLORY_TEST_CLASS(BackendAiServiceImagesTest)
#include "backend_ai_service_images_test.moc"
