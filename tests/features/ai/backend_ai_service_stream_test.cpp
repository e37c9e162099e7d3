/*
 * Feeds the service scripted replies from a fake HTTP server and checks what reaches the stream
 * callbacks. A test queues a reply for the stream path, starts the stream with callbacks that
 * write chunks and endings into a shared log, then spins the event loop until the log shows the
 * expected ending. Endings are logged as text, "done" plus the joined chunks or "error" plus a
 * code. Where silence is expected there is nothing to wait for, so a second request is sent and
 * completed before the log is read.
 */
#include "test_registry.h"
#include "ai_gateway_test_rig.h"
#include "ai_gateway_events.h"
#include "task_runner.h"

#include "features/ai/domain/cancel_token.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::test;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace quillory::ai::test {

using quillory::test::aigateway::chunkEvent;
using quillory::test::aigateway::doneEvent;

// A round trip to the fake after everything before it: a stream that was
// going to report would have done so by its end.
void streamTestRoundTrip(GatewayRig& rig) {
    // The reply has to be queued before the request is made, since the fake answers from what has
    // been enqueued for that method and path.
    rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                       FakeQuilloryServer::answer(200, R"({"ok":true,"data":{}})"));
    run(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard")));
}

}  // namespace quillory::ai::test

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. Each run
// builds its own GatewayRig, so queued replies and settlements don't carry over from one row to
// the next.
class BackendAiServiceStreamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheEventStreamLineByLine_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QString>("ending");
        // Kept in a variable because one row below cuts this event at byte positions inside it.
        const QByteArray zhang = chunkEvent(QStringLiteral("章节"));
        QTest::newRow("normal") << QList<QByteArray>{chunkEvent(QStringLiteral("你")), "\n",
                                                     chunkEvent(QStringLiteral("好")) + "\n", doneEvent()}
                                << QStringList{QStringLiteral("你"), QStringLiteral("好")}
                                << QStringLiteral("done 你好");
        // Event a ends in a CR LF pair cut between the first two pieces, b ends in a lone CR, and
        // c gets its CR LF only with the third piece. A reader that knew LF alone would glue b and
        // c into one line.
        QTest::newRow("CR, LF and CR LF, a pair split")
            << QList<QByteArray>{chunkEvent(QStringLiteral("a")).chopped(1) + "\r",
                                 "\n" + chunkEvent(QStringLiteral("b")).chopped(1) + "\r" +
                                     chunkEvent(QStringLiteral("c")).chopped(1),
                                 "\r\n" + doneEvent().chopped(1) + "\r\n"}
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
            << QStringLiteral("done abc");
        // The first cut falls after 8 bytes, inside the line. The second falls right after 0xE7,
        // the first of the three UTF-8 bytes of 章 (E7 AB A0), so the next piece starts with 0xAB.
        // Decoding each piece by itself would break the character; the undecoded bytes must be
        // carried over.
        QTest::newRow("a line and a Chinese character split")
            << QList<QByteArray>{zhang.left(8), zhang.mid(8, zhang.indexOf("\xE7") + 1 - 8),
                                 zhang.mid(zhang.indexOf("\xE7") + 1), doneEvent()}
            << QStringList{QStringLiteral("章节")} << QStringLiteral("done 章节");
        // Six lines that must neither produce a chunk nor end the stream: a field other than data,
        // a comment, a blank line, a payload with no space after the colon, content that is a
        // number, and an unknown type. Only y gets through.
        QTest::newRow("lines that are skipped")
            << QList<QByteArray>{"event: message\n", ": keep-alive\n", "\n",
                                 R"(data:{"type":"chunk","content":"x"})" "\n",
                                 R"(data: {"type":"chunk","content":5})" "\n",
                                 R"(data: {"type":"usage","content":"x"})" "\n",
                                 chunkEvent(QStringLiteral("y")), doneEvent()}
            << QStringList{QStringLiteral("y")} << QStringLiteral("done y");
        // An array, broken JSON and the bare string "done" are passed over without ending the
        // stream. The body then closes with no done event, which is what gives the interrupted
        // code.
        QTest::newRow("non-object payloads, then the end")
            << QList<QByteArray>{"data: [1,2]\n", "data: not json\n", "data: \"done\"\n"} << QStringList{}
            << QStringLiteral("error upstream_stream_interrupted");
        // A done event counts as success only when its delivery is not partial. It still ends the
        // stream, so the chunk "late" behind it must not be logged.
        QTest::newRow("done but partial")
            << QList<QByteArray>{chunkEvent(QStringLiteral("a")),
                                 R"(data: {"type":"done","deliveryStatus":"partial"})" "\n",
                                 chunkEvent(QStringLiteral("late"))}
            << QStringList{QStringLiteral("a")} << QStringLiteral("error upstream_stream_interrupted");
        // The server's code is passed on unchanged, and the done event that follows must not add a
        // second ending.
        QTest::newRow("error event with a code")
            << QList<QByteArray>{chunkEvent(QStringLiteral("a")),
                                 R"(data: {"type":"error","code":"upstream_timeout"})" "\n", doneEvent()}
            << QStringList{QStringLiteral("a")} << QStringLiteral("error upstream_timeout");
        QTest::newRow("error event without a code")
            << QList<QByteArray>{R"(data: {"type":"error"})" "\n"} << QStringList{}
            << QStringLiteral("error ai_request_failed");
        // 0xFF can't occur in UTF-8. Undecodable bytes are fatal, unlike an unknown line, so the
        // done event after them no longer counts.
        QTest::newRow("invalid UTF-8") << QList<QByteArray>{chunkEvent(QStringLiteral("a")), "\xFF\xFE\n",
                                                            doneEvent()}
                                       << QStringList{QStringLiteral("a")}
                                       << QStringLiteral("error ai_network_error");
        // Good and bad bytes arrive together here. The line before the bad bytes must still be
        // delivered as chunk a, and only then the error.
        QTest::newRow("invalid UTF-8 in the read of a good line")
            << QList<QByteArray>{chunkEvent(QStringLiteral("a")) + "\xFF\xFE\n", doneEvent()}
            << QStringList{QStringLiteral("a")} << QStringLiteral("error ai_network_error");
        // E7 AB opens a three-byte character whose last byte never comes. This shows only when the
        // body ends, so the decoder has to be checked there too; otherwise the ending would be
        // upstream_stream_interrupted.
        QTest::newRow("a character cut off at the end")
            << QList<QByteArray>{chunkEvent(QStringLiteral("a")), "\xE7\xAB"}
            << QStringList{QStringLiteral("a")} << QStringLiteral("error ai_network_error");
        // Empty content and missing content both give no callback, so the log holds b alone and no
        // empty string.
        QTest::newRow("empty chunk content")
            << QList<QByteArray>{chunkEvent(QString()), R"(data: {"type":"chunk"})" "\n",
                                 chunkEvent(QStringLiteral("b")), doneEvent()}
            << QStringList{QStringLiteral("b")} << QStringLiteral("done b");
        // The expected list has 3000 separate entries, so events may be neither merged nor lost
        // where one read stops and the next goes on.
        QByteArray block;
        for (int i = 0; i < 3000; ++i) {
            block += chunkEvent(QStringLiteral("章"));
        }
        QTest::newRow("a block read in several slices")
            << QList<QByteArray>{block + doneEvent()} << QStringList(3000, QStringLiteral("章"))
            << QStringLiteral("done ") + QString(3000, QChar(u'章'));
        // chopped(1) removes the line end. What is left in the buffer when the body closes must be
        // handled as a last line, or this would end as interrupted.
        QTest::newRow("done as the last line without its end")
            << QList<QByteArray>{chunkEvent(QStringLiteral("a")), doneEvent().chopped(1)}
            << QStringList{QStringLiteral("a")} << QStringLiteral("done a");
    }
    void readsTheEventStreamLineByLine() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, chunks);
        QFETCH(QString, ending);
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                           FakeQuilloryServer::eventStream(quillory::test::aigateway::parts(pieces)));
        auto log = std::make_shared<GatewayStreamLog>();
        // The returned token is dropped, so a stream has to run to its end without the caller
        // holding on to it.
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        QTRY_COMPARE(log->finals.size(), 1);
        QCOMPARE(log->finals.value(0), ending);
        QCOMPARE(log->chunks, chunks);
        // A first ending is no proof that it is the only one. The round trip gives a second ending
        // time to arrive before the count is checked again.
        streamTestRoundTrip(rig);
        QCOMPARE(log->finals.size(), 1);
        // None of the rows may record a settlement, not even those that end in done.
        QVERIFY(rig.settlements.isEmpty());
    }

    void aBrokenConnectionIsANetworkError() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"), FakeQuilloryServer::dropped());
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        QTRY_COMPARE(log->finals, QStringList{QStringLiteral("error ai_network_error")});
    }

    void aStreamCutOffMidwayEndsInAnError() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                           FakeQuilloryServer::eventStream(quillory::test::aigateway::parts({chunkEvent(QStringLiteral("a"))}),
                                                           FakeQuilloryServer::Ending::dropConnection));
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        QTRY_COMPARE(log->finals.size(), 1);
        // Text received before the cut is still delivered; the failure only changes the ending.
        QCOMPARE(log->chunks, QStringList{QStringLiteral("a")});
        // Qt 6.4 at times finishes a chunked body that the server cut off
        // between two chunks without an error; it then ends without "done".
        QVERIFY2(log->finals.first() == QStringLiteral("error ai_network_error") ||
                     log->finals.first() == QStringLiteral("error upstream_stream_interrupted"),
                 qPrintable(log->finals.first()));
    }

    void aCompleteDoneSettlesItsBilling_data() {
        QTest::addColumn<QByteArray>("billing");
        QTest::addColumn<int>("settlements");
        QTest::addColumn<QString>("ending");
        // The two chunks come in one piece and are joined for the ending, hence "done ab". The
        // settlement expected below is {2, 8}, the units and balance of this row.
        QTest::newRow("units and balance") << QByteArray(R"({"billedUnits":2,"balance":8})") << 1
                                           << QStringLiteral("done ab");
        // A settlement of the wrong type makes the event unreadable.
        QTest::newRow("balance as text") << QByteArray(R"({"billedUnits":2,"balance":"8"})") << 0
                                         << QStringLiteral("error upstream_stream_interrupted");
    }
    void aCompleteDoneSettlesItsBilling() {
        QFETCH(QByteArray, billing);
        QFETCH(int, settlements);
        QFETCH(QString, ending);
        GatewayRig rig;
        // A listener that throws must not cost the stream its ending: the first row still expects
        // "done ab" and one recorded settlement.
        rig.listenerThrows = true;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                           FakeQuilloryServer::eventStream(quillory::test::aigateway::parts(
                               {chunkEvent(QStringLiteral("a")) + chunkEvent(QStringLiteral("b")),
                                R"(data: {"type":"done","deliveryStatus":"complete","billing":)" + billing +
                                    "}\n"})));
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        QTRY_COMPARE(log->finals, QStringList{ending});
        QCOMPARE(rig.settlements.size(), settlements);
        // first() must not be called on an empty list, which is what the second row leaves.
        if (settlements > 0) {
            QVERIFY(rig.settlements.first() == (AiBillingResult{2, 8}));
        }
    }

    void cancellingAtOnceSilencesAnErrorReply() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                           FakeQuilloryServer::answer(402, R"({"code":"insufficient_credits"})"));
        auto log = std::make_shared<GatewayStreamLog>();
        const std::shared_ptr<CancelToken> token = rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        // The event loop hasn't run since the start, so the cancel comes before the 402 can be
        // handled. Without it, that reply would end in an error callback.
        token->cancel();
        streamTestRoundTrip(rig);
        QVERIFY(log->finals.isEmpty());
        QVERIFY(log->chunks.isEmpty());
    }

    void cancellingMidStreamStopsEveryCallback_data() {
        QTest::addColumn<bool>("fromTheCallback");
        QTest::newRow("from the test") << false;
        QTest::newRow("from the chunk callback") << true;
    }
    void cancellingMidStreamStopsEveryCallback() {
        QFETCH(bool, fromTheCallback);
        GatewayRig rig;
        // One chunk at once, then 100 more spaced 20 ms apart: about two seconds of stream, long
        // enough for a cancel to land well before done.
        QList<FakeQuilloryServer::StreamPart> parts{{chunkEvent(QStringLiteral("a")), 0ms}};
        for (int i = 0; i < 100; ++i) {
            parts.append({chunkEvent(QStringLiteral("b")), 20ms});
        }
        parts.append({doneEvent(), 0ms});
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"), FakeQuilloryServer::eventStream(parts));
        auto log = std::make_shared<GatewayStreamLog>();
        StreamCallbacks callbacks = gatewayRigRecorder(log);
        // The callbacks are handed over before startStream returns the token. The lambda therefore
        // captures a shared holder that is filled in afterwards; it must not run before that, or
        // it would call cancel through a null pointer.
        auto token = std::make_shared<std::shared_ptr<CancelToken>>();
        if (fromTheCallback) {
            callbacks.onChunk = [log, token](const QString& text) {
                log->chunks.append(text);
                (*token)->cancel();
            };
        }
        *token = rig.service->startStream(gatewayRigMessages(), std::move(callbacks));
        // The cancel after this wait runs in both rows. In the callback row it is the second one
        // on the same token and must change nothing.
        QTRY_VERIFY(!log->chunks.isEmpty());
        (*token)->cancel();
        // Taken after the cancel, since more than one chunk may have come in by then. From here on
        // the log must not grow.
        const QStringList before = log->chunks;
        QTRY_VERIFY(rig.server.streams().value(0).clientLeft);
        streamTestRoundTrip(rig);
        QCOMPARE(log->chunks, before);
        // Fewer than half of the parts written shows that the request itself was aborted, not just
        // that its callbacks were muted while the server went on sending.
        QVERIFY(rig.server.streams().value(0).partsWritten < 50);
        QVERIFY(log->finals.isEmpty());
        // Cancelling inside the first chunk's callback leaves no room for a second chunk, so here
        // the exact content is known.
        if (fromTheCallback) {
            QCOMPARE(before, QStringList{QStringLiteral("a")});
        }
    }

    // Disposing differs from cancelling: the caller didn't ask for this stream to stop, so it is
    // told once, with a network error.
    void disposingWhileStreamingReportsANetworkErrorOnce_data() {
        QTest::addColumn<bool>("fromTheCallback");
        QTest::newRow("from the test") << false;
        QTest::newRow("from the chunk callback, the service deleted") << true;
    }
    void disposingWhileStreamingReportsANetworkErrorOnce() {
        QFETCH(bool, fromTheCallback);
        GatewayRig rig;
        // The 10 s pause is longer than the default 5 s that QTRY macros wait, so the stream is
        // still open when the service goes away.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                           FakeQuilloryServer::eventStream({{chunkEvent(QStringLiteral("a")), 0ms},
                                                            {chunkEvent(QStringLiteral("b")), 10s},
                                                            {doneEvent(), 0ms}}));
        auto log = std::make_shared<GatewayStreamLog>();
        StreamCallbacks callbacks = gatewayRigRecorder(log);
        if (fromTheCallback) {
            // This destroys the service while a callback of its own stream is on the stack. Code
            // that runs after the callback must not touch the service, yet the error still has to
            // be reported.
            callbacks.onChunk = [log, &rig](const QString& text) {
                log->chunks.append(text);
                rig.service.reset();
            };
        }
        rig.service->startStream(gatewayRigMessages(), std::move(callbacks));
        QTRY_COMPARE(log->chunks.size(), 1);
        // In the callback row the service pointer is already null here.
        if (!fromTheCallback) {
            rig.service->dispose();
        }
        QTRY_COMPARE(log->finals, QStringList{QStringLiteral("error ai_network_error")});
        QTRY_VERIFY(rig.server.streams().value(0).clientLeft);
        // Counted again after the server saw the client leave, because closing the connection
        // could itself report a second error.
        QCOMPARE(log->finals.size(), 1);
        QCOMPARE(log->chunks, QStringList{QStringLiteral("a")});
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this .cpp and not in
// a header.
QUILLORY_TEST_CLASS(BackendAiServiceStreamTest)
#include "backend_ai_service_stream_test.moc"
