#pragma once
// A gateway client against the local fake: its own network manager (gone
// before the fake), a token the test sets, injected timers, and every
// billing settlement the listener received.

#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "core/json.h"

#include <QNetworkAccessManager>

#include <stdexcept>

#include <memory>
#include <optional>

namespace quillory::ai::test {

struct GatewayRigToken {
    std::optional<QString> value = QStringLiteral("jwt-1");
    int reads = 0;
};

inline QCoro::Task<std::optional<QString>> gatewayRigReadToken(std::shared_ptr<GatewayRigToken> token) {
    ++token->reads;
    std::optional<QString> value = token->value;
    co_return value;
}

struct GatewayRig {
    // An empty base stands for the fake's own.
    explicit GatewayRig(const QString& base = {}) {
        const QString url = base.isEmpty() ? server.apiBaseUrl() : base;
        service = std::make_unique<BackendAiService>(
            url, [held = token] { return gatewayRigReadToken(held); },
            [this](const AiBillingResult& result) {
                settlements.append(result);
                if (listenerThrows) {
                    throw std::runtime_error("listener failed");
                }
            },
            network.get(), timers);
    }
    ~GatewayRig() {
        service.reset();
        network.reset();
    }

    // The requests the fake saw, by path under the base.
    QList<quillory::test::FakeQuilloryServer::Request> requestsTo(const QString& path) const {
        QList<quillory::test::FakeQuilloryServer::Request> seen;
        for (const auto& request : server.requests()) {
            if (request.path == path) {
                seen.append(request);
            }
        }
        return seen;
    }

    quillory::test::FakeQuilloryServer server;
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    std::shared_ptr<quillory::test::FakeSingleShotTimer> timers =
        std::make_shared<quillory::test::FakeSingleShotTimer>();
    std::shared_ptr<GatewayRigToken> token = std::make_shared<GatewayRigToken>();
    QList<AiBillingResult> settlements;
    bool listenerThrows = false;
    std::unique_ptr<BackendAiService> service;
};

// What a stream reported: its chunks, then "done <text>" or "error <code>".
struct GatewayStreamLog {
    QStringList chunks;
    QStringList finals;
};

inline StreamCallbacks gatewayRigRecorder(const std::shared_ptr<GatewayStreamLog>& log) {
    return StreamCallbacks{
        [log](const QString& text) { log->chunks.append(text); },
        [log](const QString& whole) { log->finals.append(QStringLiteral("done ") + whole); },
        [log](const QString& code) { log->finals.append(QStringLiteral("error ") + code); },
    };
}

inline QList<ChatMessage> gatewayRigMessages() {
    return {ChatMessage{QStringLiteral("system"), QStringLiteral("你是编辑")},
            ChatMessage{QStringLiteral("user"), QStringLiteral("续写")}};
}

inline json::Json gatewayRigJson(const char* text) { return *json::parse(QByteArrayView(text)); }

}  // namespace quillory::ai::test
