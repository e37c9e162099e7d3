#pragma once
// The AI gateway's stream events and answers as the fake sends them, and
// ready scripts of the malformed streams a client must survive.
//
//     server.enqueue("POST", "/ai/text/stream", FakeQuilloryServer::eventStream(
//         aigateway::parts({aigateway::chunkEvent("甲"), aigateway::doneEvent()})));

#include "fake_quillory_server.h"

#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace quillory::test::aigateway {

// "data: " + the compact event + "\n".
inline QByteArray eventLine(const json::Json& event) { return "data: " + json::dumpCompact(event) + "\n"; }

inline QByteArray chunkEvent(const QString& content) {
    json::Json event = json::Json::object();
    event["type"] = "chunk";
    event["content"] = json::toUtf8(content);
    return eventLine(event);
}

// A "done" event, "complete" unless told, with the billing when given.
inline QByteArray doneEvent(const QString& deliveryStatus = QStringLiteral("complete"),
                            const std::optional<json::Json>& billing = std::nullopt) {
    json::Json event = json::Json::object();
    event["type"] = "done";
    event["deliveryStatus"] = json::toUtf8(deliveryStatus);
    if (billing) {
        event["billing"] = *billing;
    }
    return eventLine(event);
}

inline QByteArray errorEvent(const std::optional<QString>& code = std::nullopt) {
    json::Json event = json::Json::object();
    event["type"] = "error";
    if (code) {
        event["code"] = json::toUtf8(*code);
    }
    return eventLine(event);
}

// {"billedUnits": units, "balance": balance}.
inline json::Json billing(double units, double balance) {
    return json::Json{{"billedUnits", units}, {"balance", balance}};
}

// The answer of "/ai/text/json": {"ok": true, "data": data} and the billing
// and usage when given.
inline FakeQuilloryServer::Reply jsonAnswer(const json::Json& data,
                                            const std::optional<json::Json>& charged = std::nullopt,
                                            const std::optional<json::Json>& used = std::nullopt) {
    json::Json body = json::Json::object();
    body["ok"] = true;
    body["data"] = data;
    if (charged) {
        body["billing"] = *charged;
    }
    if (used) {
        body["usage"] = *used;
    }
    return FakeQuilloryServer::answerJson(200, body);
}

// {"promptTokens": prompt, "completionTokens": completion}.
inline json::Json usage(qint64 prompt, qint64 completion) {
    return json::Json{{"promptTokens", prompt}, {"completionTokens", completion}};
}

// The gateway refusing: {"ok": false, "code": code} with the status.
inline FakeQuilloryServer::Reply refusal(int status, const QString& code) {
    return FakeQuilloryServer::answerJson(status, json::Json{{"ok", false}, {"code", json::toUtf8(code)}});
}

// A 200 whose JSON breaks off midway.
inline FakeQuilloryServer::Reply brokenJsonAnswer() {
    return FakeQuilloryServer::answer(200, QByteArrayLiteral(R"({"ok":true,"data":{"summary":"主角)"));
}

// Each piece a part of its own, the later ones after a short pause so the
// client reads them apart.
inline QList<FakeQuilloryServer::StreamPart> parts(const QList<QByteArray>& pieces) {
    using namespace std::chrono_literals;
    QList<FakeQuilloryServer::StreamPart> written;
    for (const QByteArray& piece : pieces) {
        written.append({piece, written.isEmpty() ? 0ms : 15ms});
    }
    return written;
}

// A part written only once the test calls releaseHeld(); the client may
// leave meanwhile, which the stream's record then shows.
inline FakeQuilloryServer::StreamPart heldPart(const QByteArray& piece) {
    FakeQuilloryServer::StreamPart part{piece};
    part.heldUntilReleased = true;
    return part;
}

// Malformed streams, each ending in the error code named.
// Data lines that are no objects, then the end: "upstream_stream_interrupted".
inline QList<QByteArray> nonObjectDataScript() { return {"data: [1,2]\n", "data: not json\n", "data: \"done\"\n"}; }
// A "done" that is not "complete": "upstream_stream_interrupted".
inline QList<QByteArray> partialDoneScript() {
    return {chunkEvent(QStringLiteral("甲")), doneEvent(QStringLiteral("partial"))};
}
// Chunks and no "done": "upstream_stream_interrupted".
inline QList<QByteArray> missingDoneScript() { return {chunkEvent(QStringLiteral("甲"))}; }
// Bytes that are no UTF-8: "ai_network_error".
inline QList<QByteArray> invalidUtf8Script() {
    return {chunkEvent(QStringLiteral("甲")), "\xFF\xFE\n", doneEvent()};
}
// A stream whose connection breaks off after a chunk: "ai_network_error", or
// "upstream_stream_interrupted" when Qt 6.4 finishes the cut body without an error.
inline FakeQuilloryServer::Reply droppedStream() {
    return FakeQuilloryServer::eventStream(parts({chunkEvent(QStringLiteral("甲"))}),
                                           FakeQuilloryServer::Ending::dropConnection);
}

}  // namespace quillory::test::aigateway
