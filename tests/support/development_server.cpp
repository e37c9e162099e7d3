/*
 * Serves fixed, predictable answers to a locally run product and writes each exchange as one log
 * line. The constructor registers the sign-out, check-in, version and AI routes, then the account
 * and community routes, on one social fake mounted on the host fake. A reply then passes the
 * host's filter, where scripted faults change it before its line is written, so the log shows the
 * changed answer. Both AI routes draw on one shared points balance. A logged body has its secrets
 * replaced before it is shortened.
 */
#include "development_server.h"

#include "ai_gateway_events.h"
#include "fake_social_account_routes.h"
#include "fake_social_community_routes.h"

#include "core/json.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace quillory::test {
namespace {

using Json = json::Json;
using DevelopmentRequest = FakeSocialServer::Request;

// Starting balance of the AI points, and the base of the check-in claim, which reports 500 + 5 =
// 505 however many AI replies were charged before it.
constexpr double kDevelopmentBalance = 500;
constexpr qsizetype kLoggedBodyLimit = 600;

// Secrets of a logged body; the member names as the account calls send them.
bool isSecretMember(const std::string& name) {
    // Lower-casing makes accessToken and ACCESS_TOKEN match alike. "password" and "token" match
    // anywhere in the name, so newPassword is masked; "jwt" and "code" must be the whole name, so
    // errorCode stays readable.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("password") != std::string::npos || lower.find("token") != std::string::npos ||
           lower == "jwt" || lower == "code";
}

void maskSecrets(Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretMember(it.key())) {
                // The whole value goes, even an object or array, so nothing nested under a secret
                // name is printed.
                it.value() = "***";
            } else {
                maskSecrets(it.value());
            }
        }
    } else if (value.is_array()) {
        for (Json& element : value) maskSecrets(element);
    }
}

QString loggedBody(const QByteArray& raw) {
    if (raw.isEmpty()) return {};
    QString body;
    if (std::optional<Json> parsed = json::parse(QByteArrayView(raw))) {
        maskSecrets(*parsed);
        body = QString::fromUtf8(json::dumpCompact(*parsed));
    } else {
        // A body that is not JSON has no member names to mask by, so its size is logged in its
        // place.
        body = QStringLiteral("<%1 bytes>").arg(raw.size());
    }
    // Cut after masking, since shortened JSON would no longer parse. The limit counts the
    // QString's UTF-16 units, not bytes, and the ellipsis comes on top of it.
    if (body.size() > kLoggedBodyLimit) body = body.left(kLoggedBodyLimit) + QStringLiteral("…");
    return body;
}

QString requestedAction(const DevelopmentRequest& request) {
    // A missing or non-string action gives an empty text, which equals none of the names compared
    // below: the JSON route then answers {} and the stream its prose.
    const Json* action = json::presentMember(request.body, "action");
    return action != nullptr && action->is_string() ? json::toQString(action->get<std::string>()) : QString();
}

// A quote the analysis can find in the chapter: the start of the last line
// of the longest text the request sent, where the chapter's own text ends.
QString chapterQuote(const Json& value) {
    QString longest;
    const std::function<void(const Json&)> walk = [&](const Json& node) {
        if (node.is_string()) {
            const QString candidate = json::toQString(node.get<std::string>());
            // Strictly longer, so the first of two equally long texts stays.
            if (candidate.size() > longest.size()) longest = candidate;
        } else if (node.is_structured()) {
            for (const Json& child : node) walk(child);
        }
    };
    walk(value);
    const QStringList lines = longest.split(u'\n', Qt::SkipEmptyParts);
    // Goes backwards past lines of blanks. For "Dusk.\n Luo waited by the pier.\n " the last line
    // trims to nothing, and the quote is the next one's first 16 units, "Luo waited by th", an
    // unbroken piece of the text.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString trimmed = line->trimmed();
        if (!trimmed.isEmpty()) return trimmed.left(16);
    }
    return {};
}

// Titles in both languages' lengths, summaries, and an analysis whose
// character and event come with evidence quoted from the chapter.
Json cannedJson(const DevelopmentRequest& request) {
    const QString action = requestedAction(request);
    if (action == u"generateChapterTitle") {
        return Json{{"titles",
                     {"灯塔", "雾港来信与归来的渡船", "The Lamp at Dusk",
                      "What the Tide Kept When the Ferry Came Back at Last"}}};
    }
    if (action == u"summarizeChapter") {
        return Json{{"summary", "The keeper waits at the pier until the ferry comes back."}};
    }
    if (action == u"analyzeChapter") {
        const std::string quote = json::toUtf8(chapterQuote(request.body));
        return Json{
            {"chapter", {{"summary", "The keeper meets the returning reporter at the pier."},
                         {"purposes", {"reunion", "plant the lighthouse secret"}},
                         {"tones", {"restrained", "warm"}}}},
            {"characters", {{{"name", "Luo"}, {"roleTier", "lead"}, {"tags", {"keeper", "quiet"}},
                             {"story", "Kept the lighthouse for ten years."}, {"evidence", quote}}}},
            {"events", {{{"title", "The ferry returns"}, {"summary", "The ferry comes back after the storm."},
                         {"evidence", quote}}}},
            {"rhythmAssessment", {{"currentPhase", "first turn"}, {"pacingFeedback", "Steady; tighten the end."}}}};
    }
    return Json::object();
}

struct AiBillingCharge {
    int units;
    double balance;
};

// The author's feather points: each AI reply charges one and reports what is left,
// so two runs in a row show two balances. Replies are made on the server's threads.
class AiPointsAccount {
public:
    // fetch_sub returns the value before the subtraction, so the charge is taken off once more to
    // get what is left: 500 gives 499, then 498. Reading points_ in a second step could report
    // another thread's charge.
    AiBillingCharge charge() { return {kChargedUnits, double(points_.fetch_sub(kChargedUnits) - kChargedUnits)}; }

private:
    static constexpr int kChargedUnits = 1;
    std::atomic<int> points_{int(kDevelopmentBalance)};
};

FakeSocialServer::Reply streamedText(const DevelopmentRequest& request, AiPointsAccount& points) {
    const QString text = requestedAction(request) == u"nextHint"
                             ? QStringLiteral("1. The rain stopped.\n2. The door opened.\n3. The lamp went out.")
                             : QStringLiteral("The tide came in slowly, and Luo did not look back.");
    QList<QByteArray> events;
    // Splits at spaces alone, so the line breaks between hints stay inside a chunk ("stopped.\n2.
    // "). Each word gets its space back, the last one too.
    for (const QString& word : text.split(u' ')) events << aigateway::chunkEvent(word + u' ');
    const AiBillingCharge charged = points.charge();
    events << aigateway::doneEvent(QStringLiteral("complete"), aigateway::billing(charged.units, charged.balance));
    return FakeQuilloryServer::eventStream(aigateway::parts(events));
}

void serveAccountAndAi(FakeSocialServer& server) {
    // The handler keeps its own copy of the body, as the temporaries passed in below are gone by
    // the time a request comes.
    const auto always = [](Json body) { return [body](const DevelopmentRequest&, int) { return FakeSocialServer::ok(body); }; };
    server.respond(QStringLiteral("POST"), QStringLiteral("/auth/logout"), always({{"ok", true}}));
    server.respond(QStringLiteral("GET"), QStringLiteral("/checkin/status"),
                   always({{"checkedIn", false},
                           {"canClaim", true},
                           {"streakDays", 3},
                           {"reward", 5},
                           {"rewardDetail", {{"baseReward", 3}, {"streakReward", 2}, {"totalReward", 5}, {"streakDays", 4}}}}));
    // The amounts agree with the status route (3 + 2 = 5) and with balanceAfter; change them
    // together.
    server.respond(QStringLiteral("POST"), QStringLiteral("/checkin/claim"),
                   always({{"ok", true},
                           {"reward", {{"baseReward", 3}, {"streakReward", 2}, {"totalReward", 5}, {"streakDays", 4}}},
                           {"balanceAfter", kDevelopmentBalance + 5}}));
    server.respond(QStringLiteral("GET"), QStringLiteral("/version"), always({{"version", "0.0.0"}}));
    // Shared by the handlers of both AI routes, so a stream and a JSON answer count down the same
    // balance and the account outlives this function.
    const auto points = std::make_shared<AiPointsAccount>();
    server.respond(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                   [points](const DevelopmentRequest& request, int) { return streamedText(request, *points); });
    server.respond(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), [points](const DevelopmentRequest& request, int) {
        const AiBillingCharge charged = points->charge();
        return aigateway::jsonAnswer(cannedJson(request), aigateway::billing(charged.units, charged.balance));
    });
}

}  // namespace

// social_ is built on host_, so host_ must stay declared before it: members are initialised in
// declaration order.
DevelopmentServer::DevelopmentServer(Options options) : host_(options.port), social_(host_) {
    serveAccountAndAi(social_);
    serveAccountRoutes(social_);
    serveCommunityRoutes(social_);
    host_.filterReplies([faults = options.faults, log = options.log](const FakeQuilloryServer::Request& request,
                                                                      LocalHttpServer::Response reply) {
        // Faults come before the log line, so a scripted 503 is logged as 503 and not as the
        // route's own status.
        reply = applyDevelopmentFaults(faults, request.method, request.path, std::move(reply));
        if (log) log(logLine(request, reply));
        return reply;
    });
}

void DevelopmentServer::forgetRequests() {
    host_.clearRequests();
    social_.clearRequests();
}

QString DevelopmentServer::logLine(const FakeQuilloryServer::Request& request, const LocalHttpServer::Response& reply) {
    QString line = request.method + u' ' + request.path;
    if (!request.query.isEmpty()) line += u'?' + request.query;
    line += u' ' + QString::number(reply.status);
    if (reply.ending == LocalHttpServer::Ending::dropConnection) line += QStringLiteral(" (dropped)");
    // The count is in thousandths of a second: 1500 is logged as "held 1.5 s".
    if (reply.delay.count() > 0) line += QStringLiteral(" (held %1 s)").arg(reply.delay.count() / 1000.0);
    line += request.headers.contains(QStringLiteral("authorization")) ? QStringLiteral(" auth") : QStringLiteral(" no-auth");
    if (const QString key = request.headers.value(QStringLiteral("idempotency-key")); !key.isEmpty()) {
        line += QStringLiteral(" Idempotency-Key=") + key;
    }
    if (const QString body = loggedBody(request.body); !body.isEmpty()) line += u' ' + body;
    return line;
}

}  // namespace quillory::test
