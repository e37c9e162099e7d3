/*
 * Sets up a FakeSocialServer as the backend of one development user, with routes for messages,
 * invitations, growth, wallets, calls for works and submissions. serveAccountRoutes() is the entry
 * and runs one registering function per area. Areas that can change keep their data in a seed
 * object with a mutex, shared by the handlers of that area, so what a POST or DELETE changes shows
 * in later GETs. The other answers are fixed, or computed from the request alone. The user's id
 * ties the areas together, as it appears in messages, invitations, calls and submissions.
 */
#include "fake_social_account_routes.h"

#include "fake_social_server.h"
#include "wallet_replies.h"

#include "features/message/data/message_mock_state.h"
#include "features/message/domain/message_event.h"
#include "features/message/domain/message_type.h"
#include "features/social_core/domain/community_mock_seed.h"

#include <QDateTime>
#include <QMutex>

#include <limits>
#include <memory>

namespace quillory::test {
namespace {

using Json = json::Json;
using AccountRequest = FakeSocialServer::Request;
using AccountReply = FakeSocialServer::Reply;

// Json does not take a QString, so Qt text passes through here as UTF-8 before it goes into an
// answer.
Json accountText(const QString& value) { return Json(json::toUtf8(value)); }

// A parameter that is missing, empty or no whole number gives the fallback: "limit=abc" with
// fallback 20 is 20. Negative numbers and zero are passed on as they are, so callers that need at
// least 1 must clamp the result.
qint64 queryNumber(const AccountRequest& request, const QString& name, qint64 fallback) {
    bool ok = false;
    const qint64 value = request.queryValue(name).value_or(QString()).toLongLong(&ok);
    return ok ? value : fallback;
}

// ---- messages ----

Json partyJson(const message::MessageParty& party) {
    Json object{{"id", accountText(party.id)}, {"name", accountText(party.name)}};
    // The key is left out for a party without a type, rather than sent as empty text.
    if (!party.type.isEmpty()) object["type"] = accountText(party.type);
    return object;
}

// Writes a message in the service's wire form, where the read flag is the number 1 or 0 and not a
// boolean. Both the list and the answer to a sent message use it, so the two have the same shape.
Json messageJson(const message::MessageItem& item) {
    Json object{{"_id", accountText(item.id)},
                {"type", accountText(message::messageTypeWireName(item.type))},
                {"event", accountText(message::messageEventWireName(item.event).toString())},
                {"fromid", accountText(item.fromId)},
                {"toid", accountText(item.toId)},
                {"created", item.created},
                {"fromname", accountText(item.fromName)},
                {"message", accountText(item.message)},
                {"refer", accountText(item.referId)},
                {"isread", item.isRead ? 1 : 0}};
    // Only comments on forum articles carry a module; for all other events the key is absent.
    if (item.event == message::MessageEvent::ForumArticleCommented) object["module"] = "grouparticle";
    // A message without a payload has no "payload" key at all. When there is one, actor and
    // subject appear only if set, while "params" is always an object, even an empty one.
    if (item.payload) {
        Json payload = Json::object();
        if (item.payload->actor) payload["actor"] = partyJson(*item.payload->actor);
        if (item.payload->subject) payload["subject"] = partyJson(*item.payload->subject);
        Json params = Json::object();
        for (auto it = item.payload->params.cbegin(); it != item.payload->params.cend(); ++it) {
            params[json::toUtf8(it.key())] = accountText(it.value());
        }
        payload["params"] = params;
        object["payload"] = payload;
    }
    return object;
}

Json conversationJson(const message::MessageConversation& conversation) {
    return Json{{"id", accountText(conversation.id)},           {"peerId", accountText(conversation.peerId)},
                {"peerName", accountText(conversation.peerName)}, {"message", accountText(conversation.message)},
                {"created", conversation.created},        {"lastFromId", accountText(conversation.lastFromId)},
                {"unread", conversation.unread}};
}

// The mailbox behind all the "/message" routes. Its clock starts when the routes are registered,
// and every handler locks the mutex before touching the state.
struct MessageSeed {
    QMutex mutex;
    message::MessageMockState state{developmentUserId(), QDateTime::currentMSecsSinceEpoch()};
};

// "/message" reads, counts and marks by its query, as the message service does.
AccountReply answerMessages(MessageSeed& seed, const AccountRequest& request) {
    // One path serves four operations, and the order of the tests decides which one runs: mark
    // one, mark many, count, list. The flags "read", "allread" and "unread" count by presence, so
    // "read=0" marks too. An "id" without "read" matches none of the first three and gets the
    // plain list.
    QMutexLocker lock(&seed.mutex);
    const std::optional<QString> type = request.queryValue(QStringLiteral("type"));
    const std::optional<QString> toId = request.queryValue(QStringLiteral("toid"));
    if (const std::optional<QString> id = request.queryValue(QStringLiteral("id"));
        id && request.queryValue(QStringLiteral("read"))) {
        seed.state.markRead(*id);
        return FakeSocialServer::ok({{"ok", true}});
    }
    if (request.queryValue(QStringLiteral("allread"))) {
        // A peer in "toid" takes precedence: then only that conversation is marked and "type" is
        // ignored.
        if (toId) {
            seed.state.markConversationRead(*toId);
        } else {
            seed.state.markAllRead(message::messageTypeFromText(type.value_or(QString())));
        }
        return FakeSocialServer::ok({{"ok", true}});
    }
    if (request.queryValue(QStringLiteral("unread"))) {
        // Without a type the count is asked for with no type at all, unlike the list and
        // "allread", which turn a missing type into the type of empty text.
        const std::optional<message::MessageType> counted =
            type ? std::optional(message::messageTypeFromText(*type)) : std::nullopt;
        return FakeSocialServer::ok({{"data", Json::array()}, {"total", seed.state.unreadCount(counted)}});
    }
    message::MessageQuery query{.start = queryNumber(request, QStringLiteral("start"), 0),
                                .limit = queryNumber(request, QStringLiteral("limit"), 20),
                                .type = message::messageTypeFromText(type.value_or(QString())),
                                .toId = toId};
    Json data = Json::array();
    for (const message::MessageItem& item : seed.state.messages(query).items) data.push_back(messageJson(item));
    // The same query is run again from the start and without a practical limit, because "total"
    // has to count every match and not just this page: with 25 matches and a limit of 20, the
    // answer has 20 items and a total of 25.
    message::MessageQuery all = query;
    all.start = 0;
    all.limit = std::numeric_limits<int>::max();
    return FakeSocialServer::ok({{"data", data}, {"total", seed.state.messages(all).items.size()}});
}

// Registers the handlers on one mailbox. Each holds a shared reference to it, so it lives on after
// this function returns.
void serveMessages(FakeSocialServer& server) {
    auto seed = std::make_shared<MessageSeed>();
    server.respond(QStringLiteral("GET"), QStringLiteral("/message"),
                   [seed](const AccountRequest& request, int) { return answerMessages(*seed, request); });
    server.respond(QStringLiteral("GET"), QStringLiteral("/message/conversations"), [seed](const AccountRequest& request, int) {
        QMutexLocker lock(&seed->mutex);
        const qint64 start = queryNumber(request, QStringLiteral("start"), 0);
        const message::MessageConversationPage page =
            seed->state.conversations(start, queryNumber(request, QStringLiteral("limit"), 30));
        Json data = Json::array();
        for (const message::MessageConversation& conversation : page.items) data.push_back(conversationJson(conversation));
        // The total is no real count; it only tells the client whether to ask for more. With start
        // 30 and 30 items it is 61 if more follow and 60 if this was the last page.
        return FakeSocialServer::ok({{"data", data}, {"total", start + page.items.size() + (page.hasMore ? 1 : 0)}});
    });
    server.respond(QStringLiteral("DELETE"), QStringLiteral("/message/:id"), [seed](const AccountRequest& request, int) {
        QMutexLocker lock(&seed->mutex);
        // Answers ok whatever the id, so deleting a message that is already gone is no error.
        seed->state.remove(request.parameters.value(QStringLiteral("id")));
        return FakeSocialServer::ok({{"ok", true}});
    });
    server.respond(QStringLiteral("POST"), QStringLiteral("/message"), [seed](const AccountRequest& request, int) {
        QMutexLocker lock(&seed->mutex);
        // A missing "message" or "toid" is read as empty text and still sent. The sender is not
        // read from the request.
        const QString said = json::toQString(request.body.value("message", std::string()));
        const QString to = json::toQString(request.body.value("toid", std::string()));
        return FakeSocialServer::ok(messageJson(seed->state.send(said, to, QDateTime::currentMSecsSinceEpoch())));
    });
}

// ---- invitations and growth ----

void serveInvitations(FakeSocialServer& server) {
    // Makes a responder that ignores the request and gives the same body each time. The body is
    // copied into it, so it may be built from locals.
    const auto always = [](Json body) { return [body](const AccountRequest&, int) { return FakeSocialServer::ok(body); }; };
    // Used by both the progress and the policy route, so they cannot disagree. The events differ
    // on purpose in which amounts and caps they have, so a reader of the policy must cope with
    // missing keys.
    const Json policy{{"enabled", true},
                      {"events",
                       {{"register", {{"inviterAmount", 5}, {"inviteeAmount", 2}, {"inviterCap", 50}}},
                        {"first_publish", {{"inviterAmount", 10}}},
                        {"first_payment", {{"inviterAmount", 20}, {"inviteeAmount", 5}}}}}};
    server.respond(QStringLiteral("GET"), QStringLiteral("/invite/me"),
                   always({{"code", "QX7K2M"},
                           {"inviteUrl", "https://quillory.example/i/QX7K2M"},
                           {"status", "active"},
                           {"invitedCount", 3}}));
    // The counts belong together across routes: "/invite/me" says 3 invited, this one says 2
    // effective, and the relations below hold three rows of which two are "effective". Change them
    // together.
    server.respond(QStringLiteral("GET"), QStringLiteral("/invite/reward-summary"),
                   always({{"credits", {{"earned", 25}}}, {"invitation", {{"effectiveInvitedCount", 2}}}}));
    server.respond(QStringLiteral("GET"), QStringLiteral("/invite/reward-progress"),
                   always({{"progress", Json::object()}, {"rewardPolicy", policy}}));
    server.respond(QStringLiteral("GET"), QStringLiteral("/invite/reward-policy"), always({{"rewardPolicy", policy}}));
    Json relations = Json::array();
    const QList<social::CommunityMockSeed>& academies = social::communityMockSeeds();
    // Three rows for three cases: a plain effective one, an effective one that points to a
    // community, and a pending one. The dates run from the 20th to the 22nd.
    for (int i = 0; i < 3; ++i) {
        Json relation{{"id", QStringLiteral("seed-rel-%1").arg(i + 1).toStdString()},
                      {"inviteeUserId", QStringLiteral("seed-user-%1").arg(i + 1).toStdString()},
                      {"inviteeName", i == 0 ? "林晚" : (i == 1 ? "周既白" : "乔木")},
                      {"createdAt", QStringLiteral("2026-12-%1T08:00:00Z").arg(20 + i).toStdString()},
                      {"status", i == 2 ? "pending" : "effective"}};
        if (i == 1) {
            relation["targetType"] = "community";
            // Takes its title from the first community seed, so the seed list must not be empty.
            relation["targetTitle"] = accountText(academies.constFirst().name);
        }
        relations.push_back(relation);
    }
    server.respond(QStringLiteral("GET"), QStringLiteral("/invite/relations"),
                   always({{"items", relations}, {"total", relations.size()}}));
    // Any code resolves as valid and is sent back unchanged, even an empty one when the parameter
    // is missing; the inviter is always the development user.
    server.respond(QStringLiteral("GET"), QStringLiteral("/invite/resolve"), [](const AccountRequest& request, int) {
        return FakeSocialServer::ok({{"code", accountText(request.queryValue(QStringLiteral("code")).value_or(QString()))},
                                     {"valid", true},
                                     {"inviter", {{"userId", accountText(developmentUserId())}, {"nickname", "Dev Author"}}}});
    });
    server.respond(QStringLiteral("POST"), QStringLiteral("/invite/validate"),
                   always({{"valid", true}, {"inviter", {{"nickname", "Dev Author"}}}}));
}

void serveGrowth(FakeSocialServer& server) {
    const auto always = [](Json body) { return [body](const AccountRequest&, int) { return FakeSocialServer::ok(body); }; };
    // The XP figures have to add up: 1340 in total less the 1000 at which the level starts gives
    // 340 into the level, and 3000 less 1340 leaves 1660 to the next one.
    server.respond(QStringLiteral("GET"), QStringLiteral("/growth/me"),
                   always({{"enabled", true},
                           {"level", 2},
                           {"levelTitleKey", "growth.level.b"},
                           {"xpTotal", 1340},
                           {"currentLevelXpTotal", 1000},
                           {"nextLevelXpTotal", 3000},
                           {"xpIntoLevel", 340},
                           {"xpToNextLevel", 1660},
                           {"recentSevenDaysXp", 85},
                           {"updatedAt", "2026-12-28T09:00:00Z"}}));
    // Only the check-in rule has a daily maximum; the other two leave the key out.
    server.respond(QStringLiteral("GET"), QStringLiteral("/growth/rules"),
                   always({{"enabled", true},
                           {"rules",
                            {{{"ruleId", "checkin"}, {"descriptionKey", "growth.rule.checkin"}, {"xp", 5},
                              {"maxPerUtcDay", 1}, {"enabled", true}},
                             {{"ruleId", "publish"}, {"descriptionKey", "growth.rule.publish"}, {"xp", 50},
                              {"enabled", true}},
                             {{"ruleId", "partner_event"}, {"descriptionKey", "growth.rule.partner_event"}, {"xp", 20},
                              {"enabled", true}}}}}));
    Json ledger = Json::array();
    const char* const events[] = {"checkin", "publish", "comment_received", "partner_event"};
    // Eight entries go twice through the four events. The second and sixth are "publish" with 50
    // XP and the others have 5. The day counts down from the 28th to the 21st, so the newest entry
    // comes first.
    for (int i = 0; i < 8; ++i) {
        const QString event = QString::fromLatin1(events[i % 4]);
        ledger.push_back({{"id", QStringLiteral("seed-xp-%1").arg(i + 1).toStdString()},
                          {"eventType", accountText(event)},
                          {"xpDelta", i % 4 == 1 ? 50 : 5},
                          {"occurredAt", QStringLiteral("2026-12-%1T10:00:00Z").arg(28 - i).toStdString()},
                          {"descriptionKey", accountText(QStringLiteral("growth.event.") + event)}});
    }
    server.respond(QStringLiteral("GET"), QStringLiteral("/growth/me/ledger"), always({{"items", ledger}}));
    // Any user id gets the same level 2 that "/growth/me" reports, with the id from the path sent
    // back.
    server.respond(QStringLiteral("GET"), QStringLiteral("/growth/users/:id/summary"), [](const AccountRequest& request, int) {
        return FakeSocialServer::ok({{"enabled", true},
                                     {"level", 2},
                                     {"userId", accountText(request.parameters.value(QStringLiteral("id")))},
                                     {"levelTitleKey", "growth.level.b"}});
    });
}

// ---- wallets ----

struct WithdrawalSeed {
    // Guards both the history and the answered items, which the POST handler has to change
    // together.
    QMutex mutex;
    // Must hold an "items" array, since new withdrawals are inserted into it.
    Json history = cashHistoryReply();
    QHash<QString, Json> byKey;  // answered items by Idempotency-Key: a repeat gets the same one
};

void serveWallets(FakeSocialServer& server) {
    const auto page = [](const AccountRequest& request) {
        // Pages count from 1: a missing page, "page=0" and negative numbers all give the first
        // page.
        return int(std::max<qint64>(1, queryNumber(request, QStringLiteral("page"), 1)));
    };
    server.respond(QStringLiteral("GET"), QStringLiteral("/wallet/balance"),
                   [](const AccountRequest&, int) { return FakeSocialServer::ok(walletBalanceReply()); });
    server.respond(QStringLiteral("GET"), QStringLiteral("/credit/capabilities"),
                   [](const AccountRequest&, int) { return FakeSocialServer::ok(walletCapabilitiesReply()); });
    server.respond(QStringLiteral("GET"), QStringLiteral("/wallet/ledger"), [page](const AccountRequest& request, int) {
        return FakeSocialServer::ok(walletLedgerPageReply(page(request), 45));
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/cash/summary"),
                   [](const AccountRequest&, int) { return FakeSocialServer::ok(cashSummaryReply()); });
    server.respond(QStringLiteral("GET"), QStringLiteral("/cash/ledger"), [page](const AccountRequest& request, int) {
        return FakeSocialServer::ok(cashLedgerPageReply(page(request), 45));
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/cash/settlements"), [page](const AccountRequest& request, int) {
        return FakeSocialServer::ok(cashSettlementPageReply(page(request), 6));
    });
    // Shared by the GET and the POST of "/cash/withdraw", so a withdrawal that was accepted
    // appears in the next history.
    auto withdrawals = std::make_shared<WithdrawalSeed>();
    server.respond(QStringLiteral("GET"), QStringLiteral("/cash/withdraw"), [withdrawals](const AccountRequest&, int) {
        QMutexLocker lock(&withdrawals->mutex);
        return FakeSocialServer::ok(withdrawals->history);
    });
    server.respond(QStringLiteral("POST"), QStringLiteral("/cash/withdraw"), [withdrawals](const AccountRequest& request, int) {
        QMutexLocker lock(&withdrawals->mutex);
        const QString key = request.headers.value(QStringLiteral("idempotency-key"));
        // Refused before anything is stored, so a request without a key leaves no trace in the
        // history.
        if (key.isEmpty()) return FakeSocialServer::error(400, QStringLiteral("idempotency_key_required"), QString());
        // Only the first request with a key creates a withdrawal. A repeat skips this block and
        // gets the stored item with a 201 again, even if its amount differs, and the history does
        // not grow.
        if (!withdrawals->byKey.contains(key)) {
            // The number comes from the count of keys before this one is inserted: the first
            // withdrawal is "w-13", the second "w-14". Keys are never removed, so no id is given
            // twice.
            const Json item{{"id", QStringLiteral("w-%1").arg(13 + withdrawals->byKey.size()).toStdString()},
                            {"amountFen", request.body.value("amountFen", qint64(0))},
                            {"status", "pending"},
                            {"createdAt", accountText(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))}};
            withdrawals->byKey.insert(key, item);
            // Put at the front, so the newest withdrawal heads the list.
            withdrawals->history["items"].insert(withdrawals->history["items"].begin(), item);
        }
        return FakeSocialServer::json(201, {{"item", withdrawals->byKey.value(key)}});
    });
}

// ---- calls for works and submissions ----

Json callJson(int index) {
    // Two of every three calls are from the platform. Of the six seeded, indexes 2 and 5 are
    // external.
    const bool platform = index % 3 != 2;
    // The index spreads the variants over the seeds: 0 is the favorite and the only one that can
    // be edited, 1 has no deadline, 4 is closed, and odd and even ones differ in title language,
    // compensation and contract. Tests or screens that rely on a variant depend on these indexes.
    Json call{{"id", QStringLiteral("seed-call-%1").arg(index + 1).toStdString()},
              {"source", platform ? "platform" : "external"},
              {"status", index == 4 ? "closed" : "open"},
              {"title", index % 2 == 0 ? "长篇悬疑征稿：雾港系列" : "Long-form fantasy call: the lighthouse cycle"},
              {"summary", "面向原创长篇，欢迎投递未发表的作品。"},
              {"content", "Novels of 100,000 words or more; first three chapters and a synopsis."},
              {"deadline", index == 1 ? Json(nullptr) : Json("2027-03-31")},
              {"isFavorited", index == 0},
              {"requirement",
               {{"genres", {"Fantasy", "Mystery", "悬疑", "都市"}},
                {"minWordCount", 100000},
                {"compensationKind", index % 2 == 0 ? "royalty" : "buyout"},
                {"contractKind", index % 2 == 0 ? "exclusive" : "non_exclusive"}}},
              {"interaction", {{"canComment", true}, {"canReport", true}, {"canEdit", index == 0}}}};
    // The two kinds have different publishers: a platform call names a user with a trust level, an
    // external one a site, plus the address of the source.
    if (platform) {
        call["publisher"] = {{"displayName", "山月出版社"}, {"trustLevel", "verified"}, {"userId", "seed-user-lin"}};
    } else {
        call["publisher"] = {{"displayName", "文学港"}, {"externalSiteName", "文学港"}};
        call["sourceUrl"] = "https://calls.example/lighthouse";
    }
    return call;
}

// All calls, and apart from them those posted through this server. The second list starts empty.
// Both are read and changed only under the mutex.
struct CallSeed {
    QMutex mutex;
    QList<Json> calls;
    QList<Json> mine;
    CallSeed() {
        for (int i = 0; i < 6; ++i) calls.append(callJson(i));
    }
};

void serveCalls(FakeSocialServer& server) {
    auto seed = std::make_shared<CallSeed>();
    // Cuts one page out of a list and reports the total of the whole list. Page 2 with size 4 of
    // six calls gives indexes 4 and 5 and a total of 6; a page past the end gives no items but the
    // same total. Callers filter first, so the total counts matches only, and they hold the mutex
    // while this reads a seed list.
    const auto pageOf = [](const QList<Json>& calls, const AccountRequest& request) {
        const qint64 page = std::max<qint64>(1, queryNumber(request, QStringLiteral("page"), 1));
        // At least 1, so "pageSize=0" gives one item per page instead of pages that are always
        // empty.
        const qint64 size = std::max<qint64>(1, queryNumber(request, QStringLiteral("pageSize"), 20));
        Json items = Json::array();
        for (qint64 i = (page - 1) * size; i < std::min<qint64>(calls.size(), page * size); ++i) items.push_back(calls.at(i));
        return FakeSocialServer::ok({{"items", items}, {"page", page}, {"pageSize", size}, {"total", calls.size()}});
    };
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/call"), [seed, pageOf](const AccountRequest& request, int) {
        QMutexLocker lock(&seed->mutex);
        const std::optional<QString> source = request.queryValue(QStringLiteral("source"));
        QList<Json> matching;
        for (const Json& call : seed->calls) {
            // As the product reads a call: "platform", or else aggregated ("external" among them).
            const QString kind = QString::fromStdString(call.value("source", std::string())).compare(
                                     QStringLiteral("platform"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("platform")
                                     : QStringLiteral("aggregated");
            // The filter is compared with the kind and not with the stored source. At the start
            // "platform" finds four calls and "aggregated" two, while "external" finds none. A
            // missing or empty filter lets everything through.
            if (!source || source->isEmpty() || kind == *source) {
                matching.append(call);
            }
        }
        return pageOf(matching, request);
    });
    // The word-count ranges are open at one end: the first has only a maximum and the second only
    // a minimum, and they meet at 100,000.
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/dictionary"), [](const AccountRequest&, int) {
        return FakeSocialServer::ok(
            {{"genres", {"Fantasy", "Mystery", "Romance", "Science fiction", "悬疑", "都市", "历史"}},
             {"compensationKinds", {"royalty", "buyout", "prize"}},
             {"contractKinds", {"exclusive", "non_exclusive"}},
             {"wordCountBuckets",
              {{{"label", "Under 100,000"}, {"maxWordCount", 100000}},
               {{"label", "100,000 and more"}, {"minWordCount", 100000}}}}});
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/mine"), [seed, pageOf](const AccountRequest& request, int) {
        QMutexLocker lock(&seed->mutex);
        return pageOf(seed->mine, request);
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/favorites"),
                   [seed, pageOf](const AccountRequest& request, int) {
                       QMutexLocker lock(&seed->mutex);
                       QList<Json> favorites;
                       for (const Json& call : seed->calls) {
                           // Worked out from the flag at each request, so a change made by the
                           // favorite route shows at once. A posted call that lacks the flag
                           // counts as no favorite.
                           if (call.value("isFavorited", false)) favorites.append(call);
                       }
                       return pageOf(favorites, request);
                   });
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/:id"), [seed](const AccountRequest& request, int) {
        QMutexLocker lock(&seed->mutex);
        const std::string id = json::toUtf8(request.parameters.value(QStringLiteral("id")));
        // Looks through the full list, so posted calls are found here as well as the seeded ones.
        for (const Json& call : seed->calls) {
            if (call.value("id", std::string()) == id) return FakeSocialServer::item(call);
        }
        return FakeSocialServer::error(404, QStringLiteral("not_found"), QStringLiteral("The call is gone."));
    });
    server.respond(QStringLiteral("POST"), QStringLiteral("/social/call/:id/favorite"), [seed](const AccountRequest& request, int) {
        QMutexLocker lock(&seed->mutex);
        const std::string id = json::toUtf8(request.parameters.value(QStringLiteral("id")));
        // The loop takes a reference that can be written to, because the change has to land in the
        // stored call and not in a copy.
        for (Json& call : seed->calls) {
            if (call.value("id", std::string()) != id) continue;
            // Sets the state the client names instead of toggling it, so repeating a request
            // changes nothing. Without "favorited" in the body the mark is removed.
            call["isFavorited"] = request.body.value("favorited", false);
            return FakeSocialServer::item(call);
        }
        return FakeSocialServer::error(404, QStringLiteral("not_found"), QStringLiteral("The call is gone."));
    });
    server.respond(QStringLiteral("POST"), QStringLiteral("/social/call"), [seed](const AccountRequest& request, int) {
        QMutexLocker lock(&seed->mutex);
        // The client's fields are taken over first and the server's own are written after them, so
        // id, source, status, publisher and interaction in the body have no effect. A body that is
        // no object counts as an empty one.
        Json call = request.body.is_object() ? request.body : Json::object();
        // The first posted call is "seed-call-mine-1". The list only grows, so the numbers do not
        // repeat or clash with the seeded "seed-call-1" to "seed-call-6".
        call["id"] = QStringLiteral("seed-call-mine-%1").arg(seed->mine.size() + 1).toStdString();
        call["source"] = "platform";
        call["status"] = "open";
        call["publisher"] = {{"displayName", "Dev Author"}, {"trustLevel", "normalUser"},
                             {"userId", accountText(developmentUserId())}};
        call["interaction"] = {{"canComment", true}, {"canReport", false}, {"canEdit", true}};
        // Goes to the front of both lists, so it comes first among the user's own calls and in the
        // general list, where the lookup by id searches.
        seed->mine.prepend(call);
        seed->calls.prepend(call);
        return FakeSocialServer::item(call);
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/publisher/organization"), [](const AccountRequest&, int) {
        return FakeSocialServer::ok({{"organization", nullptr}, {"draft", nullptr}});
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/publisher/organization/requests"),
                   [](const AccountRequest&, int) { return FakeSocialServer::ok({{"items", Json::array()}}); });
}

// Gives up to three submissions by the development user, each with a different status. The list is
// built once, at registration, and no route here changes it.
void serveSubmissions(FakeSocialServer& server) {
    Json items = Json::array();
    const QList<social::CommunityMockWorkSeed> works = social::communityMockSeedWorks();
    const char* const statuses[] = {"reviewing", "approved", "revision_required"};
    for (int i = 0; i < 3 && i < works.size(); ++i) {
        const social::CommunityMockWorkSeed& work = works.at(i * 3);
        items.push_back({{"id", QStringLiteral("seed-sub-%1").arg(i + 1).toStdString()},
                         {"communityId", accountText(work.communityId)},
                         {"submitterId", accountText(developmentUserId())},
                         {"work", {{"kind", "novel"}, {"id", accountText(work.workId)}, {"title", accountText(work.title)}}},
                         {"status", statuses[i]},
                         {"reviewRound", 1},
                         {"snapshot", {{"title", accountText(work.title)}, {"summary", accountText(work.summary)}}},
                         {"createdAt", QStringLiteral("2026-12-%1T08:00:00Z").arg(10 + i).toStdString()},
                         {"updatedAt", QStringLiteral("2026-12-%1T08:00:00Z").arg(20 + i).toStdString()}});
    }
    // The query is ignored: every request gets the whole list, with its length as the total.
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission"), [items](const AccountRequest&, int) {
        return FakeSocialServer::items(items, qint64(items.size()), 1, 100);
    });
}

}  // namespace

// The one source of this id. The message state, the inviter, the publisher of posted calls and the
// submitter all take it from here, so they stay the same user when it changes.
QString developmentUserId() { return QStringLiteral("dev-author"); }

// The user's record, whose id has to equal developmentUserId(), under which it is registered
// below.
json::Json developmentUser() {
    return Json{{"id", accountText(developmentUserId())},
                {"nickname", "Dev Author"},
                {"email", "author@example.org"},
                {"shortId", "D3V001"},
                {"cashWalletEligible", true}};
}

// Each call creates its own mailbox, withdrawals and calls, so two servers in one test do not see
// each other's changes.
void serveAccountRoutes(FakeSocialServer& server) {
    server.serveUser(developmentUserId(), developmentUser());
    serveMessages(server);
    serveInvitations(server);
    serveGrowth(server);
    serveWallets(server);
    serveCalls(server);
    serveSubmissions(server);
}

}  // namespace quillory::test
