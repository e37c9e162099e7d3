/*
 * Builds a fixed set of messages around a given time and answers lists, counts, marks and sends
 * from one in-memory list. The constructor turns the seed table into items_ and fills in the
 * user's id. The readers filter that list in its stored order and cut a page from the result,
 * while marking, deleting and sending change it in place, so later reads see the changes.
 */
#include "features/message/data/message_mock_state.h"

#include "features/message/domain/message_aggregation.h"

#include <QUuid>

#include <algorithm>

namespace quillory::message {
namespace {

// Milliseconds, the unit of nowMs and created: 3 * kHour is 10'800'000.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// One table row of plain literals, which the constructor turns into a MessageItem. Rows that stop
// after read keep an empty subject and so get no payload.
struct MockMessage {
    const char* id;
    MessageType type;
    MessageEvent event;
    const char* fromId;  // "" for the system, "self" for the user
    const char* fromName;
    const char* text;
    const char* referId;
    // Distance back from the constructor's nowMs, so a larger value means an older message.
    qint64 ago;
    bool read;
    const char* subjectId = "";
    const char* subjectName = "";
};

const MockMessage kMessages[] = {
    {"seed-msg-like-1", MessageType::Trend, MessageEvent::Favor, "seed-user-lin", "林晚", "赞了你的章节", "/reader/seed-work-1-1", 12 * kMinute, false, "seed-work-1-1", "《雾港来信》第三章"},
    {"seed-msg-like-2", MessageType::Trend, MessageEvent::Favor, "seed-user-zhou", "周既白", "赞了你的章节", "/reader/seed-work-1-1", 35 * kMinute, false, "seed-work-1-1", "《雾港来信》第三章"},
    {"seed-msg-like-3", MessageType::Trend, MessageEvent::Favor, "seed-user-qiao", "乔木", "赞了你的章节", "/reader/seed-work-1-1", 58 * kMinute, false, "seed-work-1-1", "《雾港来信》第三章"},
    {"seed-msg-comment-1", MessageType::Trend, MessageEvent::Comment, "seed-user-zhou", "周既白", "灯塔那段写得真好，期待下一章。", "seed-work-1-1", 3 * kHour, false, "seed-work-1-1", "《雾港来信》"},
    {"seed-msg-follow-1", MessageType::Trend, MessageEvent::Follow, "seed-user-qiao", "乔木", "关注了你", "", kDay + 2 * kHour, true},
    {"seed-msg-comment-2", MessageType::Trend, MessageEvent::Comment, "seed-user-lin", "林晚", "人物的动机很清楚，节奏也稳。", "seed-work-2-1", 3 * kDay, true, "seed-work-2-1", "《长夜书简》"},
    {"seed-msg-join-1", MessageType::Notification, MessageEvent::SocialCommunityJoinRequested, "seed-user-qiao", "乔木", "申请加入书院", "seed-comm-1", 40 * kMinute, false, "seed-comm-1", "青灯书院"},
    {"seed-msg-credit-1", MessageType::Notification, MessageEvent::WalletCreditGranted, "", "", "创作积分已到账", "50", 5 * kHour, false},
    {"seed-msg-pay-1", MessageType::Notification, MessageEvent::WalletPaymentCompleted, "", "", "支付成功：月度会员已开通", "", 2 * kDay, true},
    {"seed-msg-submit-1", MessageType::Notification, MessageEvent::SocialSubmissionApproved, "", "", "你的投稿已通过审核，作品已上架。", "seed-work-1-1", 4 * kDay, true},
    {"seed-msg-pm-1", MessageType::Private, MessageEvent::Message, "seed-user-lin", "林晚", "第三章的结尾我又读了一遍，很有味道。", "", 20 * kMinute, false},
    {"seed-msg-pm-2", MessageType::Private, MessageEvent::Message, "self", "", "谢谢！下一章会揭开灯塔的秘密。", "", 2 * kHour, true},
    {"seed-msg-pm-3", MessageType::Private, MessageEvent::Message, "seed-user-lin", "林晚", "你好，我在书院里读到了你的新作。", "", 3 * kHour, true},
    {"seed-msg-pm-4", MessageType::Private, MessageEvent::Message, "self", "", "征稿的截止时间是月底，记得投。", "", 2 * kDay, true},
    {"seed-msg-pm-5", MessageType::Private, MessageEvent::Message, "seed-user-zhou", "周既白", "谢谢提醒，我这周就投。", "", 2 * kDay - kHour, true},
};

}  // namespace

MessageMockState::MessageMockState(QString selfId, qint64 nowMs) : selfId_(std::move(selfId)) {
    for (const MockMessage& seed : kMessages) {
        MessageItem item;
        item.id = QString::fromLatin1(seed.id);
        item.type = seed.type;
        item.event = seed.event;
        const QString from = QString::fromUtf8(seed.fromId);
        // Reads the member selfId_, because the parameter selfId has already been moved from.
        item.fromId = from == u"self" ? selfId_ : from;
        item.fromName = QString::fromUtf8(seed.fromName);
        // Rows from the user go to seed-user-zhou unless the check below redirects them; every
        // other row is addressed to the user.
        item.toId = from == u"self" ? QStringLiteral("seed-user-zhou") : selfId_;
        // This row is the user's answer to seed-user-lin. Without the redirect it would turn up in
        // the conversation with seed-user-zhou, beside seed-msg-pm-4 and seed-msg-pm-5.
        if (seed.type == MessageType::Private && from == u"self" && item.id == u"seed-msg-pm-2") {
            item.toId = QStringLiteral("seed-user-lin");
        }
        item.message = QString::fromUtf8(seed.text);
        item.referId = QString::fromUtf8(seed.referId);
        // With nowMs at 10'000'000, a row of 12 * kMinute (720'000) gets created 9'280'000.
        item.created = nowMs - seed.ago;
        item.isRead = seed.read;
        if (*seed.subjectName != '\0') {
            MessagePayload payload;
            payload.subject = MessageParty{QString::fromUtf8(seed.subjectId), QString::fromUtf8(seed.subjectName), QString()};
            item.payload = payload;
        }
        items_.append(item);
    }
}

// Without a type, items of every type can count. A private item must also be addressed to the
// user, so a message the user sent never raises the count.
bool MessageMockState::countsFor(const MessageItem& item, std::optional<MessageType> type) const {
    if (item.isRead || (type && item.type != *type)) return false;
    return item.type != MessageType::Private || item.toId == selfId_;
}

// On the untouched seeds no type gives 7: four trends, two notifications and one private message.
qint64 MessageMockState::unreadCount(std::optional<MessageType> type) const {
    return std::count_if(items_.cbegin(), items_.cend(), [&](const MessageItem& item) { return countsFor(item, type); });
}

MessagePage MessageMockState::messages(const MessageQuery& query) const {
    QList<MessageItem> matching;
    for (const MessageItem& item : items_) {
        if (item.type != query.type) continue;
        // With a toId, an item stays only when the peer and the user are its two ends, in either
        // direction, so both sides of a conversation are listed.
        if (query.toId && !((item.fromId == *query.toId && item.toId == selfId_) ||
                            (item.fromId == selfId_ && item.toId == *query.toId))) {
            continue;
        }
        matching.append(item);
    }
    MessagePage page;
    // mid stops at the end of the list and gives an empty list when start lies beyond it.
    page.items = matching.mid(query.start, query.limit);
    // The six seeded trends with start 0 and limit 5 give 5 < 6, so there is more; start 5 gives
    // 10 < 6, so that page is the last.
    page.hasMore = query.start + query.limit < matching.size();
    return page;
}

MessageConversationPage MessageMockState::conversations(qint64 start, qint64 limit) const {
    QList<MessageItem> privateItems;
    for (const MessageItem& item : items_) {
        if (item.type == MessageType::Private) privateItems.append(item);
    }
    // Grouping has to come before the cut: start and limit count conversations here, not messages,
    // and cutting first could leave a conversation with only some of its messages.
    const QList<MessageConversation> all = aggregatePrivateConversations(privateItems, selfId_);
    MessageConversationPage page;
    page.items = all.mid(start, limit);
    page.hasMore = start + limit < all.size();
    return page;
}

// The result tells whether the id was found, so marking a message that is already read still gives
// true.
bool MessageMockState::markRead(const QString& messageId) {
    for (MessageItem& item : items_) {
        if (item.id == messageId) {
            item = item.copyWith(true);
            return true;
        }
    }
    return false;
}

// Touches just the messages the peer sent, not the user's own. Gives true even when nothing
// matched, unlike markRead.
bool MessageMockState::markConversationRead(const QString& peerId) {
    for (MessageItem& item : items_) {
        if (item.type == MessageType::Private && item.fromId == peerId) item = item.copyWith(true);
    }
    return true;
}

void MessageMockState::markAllRead(MessageType type) {
    for (MessageItem& item : items_) {
        if (item.type == type) item = item.copyWith(true);
    }
}

void MessageMockState::remove(const QString& messageId) {
    // An unknown id removes nothing and is not reported.
    items_.removeIf([&messageId](const MessageItem& item) { return item.id == messageId; });
}

MessageItem MessageMockState::send(const QString& text, const QString& recipientId, qint64 nowMs) {
    MessageItem item;
    // A fresh id lets markRead and remove find this message later, as they do the seeded ones.
    item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.type = MessageType::Private;
    item.event = MessageEvent::Message;
    item.fromId = selfId_;
    item.toId = recipientId;
    item.message = text;
    item.created = nowMs;
    item.isRead = true;
    // messages() keeps the list's order, so putting the item in front makes it lead the next page
    // that starts at 0.
    items_.prepend(item);
    return item;
}

}  // namespace quillory::message
