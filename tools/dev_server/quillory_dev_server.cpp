// A local account server and AI gateway for walking the AI roads by hand. It
// signs anyone in, answers the profile, check-in and version calls, and the
// AI text calls with canned replies; every request is printed. It is the
// scripted fake of the tests, so it speaks the same contract.
//
//     build/tests/quillory_dev_server
//     QUILLORY_API_BASE_URL=<the printed base> build/Quillory

#include "ai_gateway_events.h"
#include "fake_quillory_server.h"

#include "core/json.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using quillory::test::FakeQuilloryServer;
using Json = quillory::json::Json;
namespace aigateway = quillory::test::aigateway;

namespace {

constexpr double kDevBalance = 500;

FakeQuilloryServer::Reply signedIn(const FakeQuilloryServer::Request&, int call) {
    return FakeQuilloryServer::authAnswer(QStringLiteral("dev-refresh-%1").arg(call),
                                          QStringLiteral("dev-jwt-%1").arg(call));
}

Json devUser() {
    return Json{{"id", "dev-author"}, {"nickname", "Dev Author"}, {"email", "author@localhost"}};
}

QString requestedAction(const FakeQuilloryServer::Request& request) {
    const std::optional<Json> body = quillory::json::parse(QByteArrayView(request.body));
    if (!body || !body->is_object()) return {};
    const Json* action = quillory::json::presentMember(*body, "action");
    return action != nullptr && action->is_string() ? quillory::json::toQString(action->get<std::string>()) : QString();
}

// Titles, summaries and chapter analyses each get an answer of their shape.
Json cannedJson(const QString& action) {
    if (action == u"generateChapterTitle") {
        return Json{{"titles", {"The Lamp at Dusk", "Brokencloud Post", "What the Tide Kept", "A Door Left Open"}}};
    }
    if (action == u"summarizeChapter") {
        return Json{{"summary", "The keeper waits at the pier until the ferry comes back."}};
    }
    if (action == u"analyzeChapter") {
        return Json{
            {"chapter", {{"summary", "The keeper meets the returning reporter at the pier."},
                         {"purposes", {"reunion", "plant the lighthouse secret"}},
                         {"tones", {"restrained", "warm"}}}},
            {"characters", {{{"name", "Luo"}, {"roleTier", "lead"}, {"tags", {"keeper", "quiet"}},
                             {"story", "Kept the lighthouse for ten years."}}}},
            {"events", Json::array()},
            {"rhythmAssessment", {{"currentPhase", "first turn"}, {"pacingFeedback", "Steady; tighten the end."}}}};
    }
    return Json::object();
}

FakeQuilloryServer::Reply streamedText(const FakeQuilloryServer::Request& request, int) {
    const QString action = requestedAction(request);
    const QString text = action == u"nextHint"
                             ? QStringLiteral("1. The rain stopped.\n2. The door opened.\n3. The lamp went out.")
                             : QStringLiteral("The tide came in slowly, and Luo did not look back.");
    QList<QByteArray> events;
    for (const QString& word : text.split(u' ')) events << aigateway::chunkEvent(word + u' ');
    events << aigateway::doneEvent(QStringLiteral("complete"), aigateway::billing(1, kDevBalance));
    return FakeQuilloryServer::eventStream(aigateway::parts(events));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FakeQuilloryServer server;
    const auto always = [](FakeQuilloryServer::Reply reply) {
        return [reply](const FakeQuilloryServer::Request&, int) { return reply; };
    };
    for (const char* path : {"/auth/login", "/auth/register", "/auth/refresh"}) {
        server.respond(QStringLiteral("POST"), QString::fromLatin1(path), signedIn);
    }
    server.respond(QStringLiteral("POST"), QStringLiteral("/auth/logout"),
                   always(FakeQuilloryServer::answerJson(200, Json{{"ok", true}})));
    server.respond(QStringLiteral("GET"), QStringLiteral("/user/me"), always(FakeQuilloryServer::userRecord(devUser())));
    server.respond(QStringLiteral("GET"), QStringLiteral("/checkin/status"),
                   always(FakeQuilloryServer::answerJson(
                       200, Json{{"checkedIn", false}, {"canClaim", true}, {"streakDays", 0}, {"reward", 5}})));
    server.respond(QStringLiteral("POST"), QStringLiteral("/checkin/claim"),
                   always(FakeQuilloryServer::answerJson(
                       200, Json{{"ok", true}, {"reward", {{"totalReward", 5}}}, {"balanceAfter", kDevBalance}})));
    server.respond(QStringLiteral("GET"), QStringLiteral("/version"),
                   always(FakeQuilloryServer::answerJson(200, Json{{"version", "0.0.0"}})));
    server.respond(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"), streamedText);
    server.respond(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                   [](const FakeQuilloryServer::Request& request, int) {
                       return aigateway::jsonAnswer(cannedJson(requestedAction(request)),
                                                    aigateway::billing(1, kDevBalance));
                   });

    std::printf("QUILLORY_API_BASE_URL=%s\n", qPrintable(server.apiBaseUrl()));
    std::fflush(stdout);
    // The request log, once a second.
    qsizetype printed = 0;
    QTimer log;
    QObject::connect(&log, &QTimer::timeout, [&server, &printed] {
        const QList<FakeQuilloryServer::Request> requests = server.requests();
        for (; printed < requests.size(); ++printed) {
            const FakeQuilloryServer::Request& request = requests.at(printed);
            std::printf("%s %s\n", qPrintable(request.method), qPrintable(request.path));
        }
        std::fflush(stdout);
    });
    log.start(1000);
    return app.exec();
}
