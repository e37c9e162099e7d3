/*
 * Builds each call to the message service as a plain value and sends nothing. Lists, counts and
 * read marks are all GETs made by one helper, and all but the conversation list share a path, so
 * their query parameters tell them apart. Deleting and sending build their requests directly and
 * ask for a signed-in session. completeUserId is a separate step that works on a finished query.
 */
#include "features/message/data/message_requests.h"

#include "core/text.h"

#include <QUrl>

#include <algorithm>

namespace quillory::message {
namespace {

const QString kPath = QStringLiteral("/message");
const QString kOne = QStringLiteral("1");

MessageRequest get(QString path, MessageQueryParameters query) {
    return MessageRequest{.method = "GET", .path = std::move(path), .query = std::move(query), .body = std::nullopt};
}

}  // namespace

MessageRequest unreadCountRequest(const QString& userId) {
    return get(kPath, {{QStringLiteral("uid"), userId}, {QStringLiteral("unread"), kOne}});
}

// The reply is read with readUnreadTotal, which looks only at "total"; the listed items are not
// used, hence the limit of 1.
MessageRequest unreadCountByTypeRequest(MessageType type, const QString& userId) {
    return get(kPath, {{QStringLiteral("uid"), userId},
                       {QStringLiteral("unread"), kOne},
                       {QStringLiteral("type"), messageTypeWireName(type)},
                       {QStringLiteral("limit"), kOne}});
}

// Neither this query nor that of the conversation list names the user, so both rely on
// completeUserId for "uid".
MessageRequest messageListRequest(const MessageQuery& query) { return get(kPath, query.toQueryParameters()); }

MessageQuery privateConversationQuery(const QString& peerUserId) {
    return MessageQuery{.start = 0, .limit = 50, .type = MessageType::Private, .toId = peerUserId};
}

MessageRequest conversationListRequest(qint64 start, qint64 limit) {
    return get(QStringLiteral("/message/conversations"),
               {{QStringLiteral("start"), QString::number(start)}, {QStringLiteral("limit"), QString::number(limit)}});
}

// Although a GET, this asks for a change, so an answer from a cache would mark nothing.
MessageRequest markAsReadRequest(const QString& messageId, const QString& userId) {
    return get(kPath, {{QStringLiteral("id"), messageId}, {QStringLiteral("read"), kOne}, {QStringLiteral("uid"), userId}});
}

// The type is the literal "user", the same value that a sent message carries, and "toid" narrows
// the mark to one peer.
MessageRequest markConversationReadRequest(const QString& peerUserId, const QString& userId) {
    return get(kPath, {{QStringLiteral("type"), QStringLiteral("user")},
                       {QStringLiteral("allread"), kOne},
                       {QStringLiteral("toid"), peerUserId},
                       {QStringLiteral("uid"), userId}});
}

// Without a "toid" the mark covers the whole type.
MessageRequest markAllReadRequest(MessageType type, const QString& userId) {
    return get(kPath, {{QStringLiteral("type"), messageTypeWireName(type)},
                       {QStringLiteral("allread"), kOne},
                       {QStringLiteral("uid"), userId}});
}

MessageRequest deleteMessageRequest(const QString& messageId) {
    return MessageRequest{.method = "DELETE",
                          .path = kPath + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(messageId)),
                          .query = {},
                          .body = std::nullopt,
                          .signInRequired = true};
}

MessageRequest sendPrivateMessageRequest(const QString& senderUserId, const QString& text,
                                         const QString& recipientUserId, qint64 nowMs,
                                         const QString& idempotencyKey) {
    json::Json body = json::Json::object();
    body["fromid"] = json::toUtf8(senderUserId);
    body["toid"] = json::toUtf8(recipientUserId);
    body["type"] = "user";
    body["event"] = "message";
    body["message"] = json::toUtf8(text);
    // The path names the sender, who is the peer from the recipient's side.
    body["refer"] = json::toUtf8(QStringLiteral("/messages/private/") + text::trimmed(senderUserId));
    body["created"] = nowMs;
    // A retry must pass the same key again, since "created" is no help in recognising a repeat:
    // the repository reads the clock anew for each call.
    body["idempotencyKey"] = json::toUtf8(idempotencyKey);
    return MessageRequest{
        .method = "POST", .path = kPath, .query = {}, .body = std::move(body), .signInRequired = true};
}

MessageQueryParameters completeUserId(MessageQueryParameters query, const std::optional<QString>& sessionUserId) {
    // Only the name is compared, so a "uid" the caller put in wins even when its value is blank.
    const bool hasUid = std::any_of(query.cbegin(), query.cend(),
                                    [](const auto& parameter) { return parameter.first == u"uid"; });
    if (hasUid || !sessionUserId || text::isBlank(*sessionUserId)) return query;
    query.append({QStringLiteral("uid"), text::trimmed(*sessionUserId)});
    return query;
}

}  // namespace quillory::message
