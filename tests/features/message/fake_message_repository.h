#pragma once
// A message repository whose count replies the test hands out one by one,
// or at once when autoAnswer is set; lists, read marks, deletes and sends
// answer as the test scripts them and are recorded.

#include "latch.h"

#include "features/message/data/message_repository.h"
#include "features/message/domain/message_unread_state.h"
#include "core/app_error.h"

#include <functional>

#include <deque>
#include <memory>
#include <optional>

namespace quillory::message::test {

class FakeMessageRepository final : public MessageRepository {
public:
    struct CountCall {
        QString userId;
        // None for the count of all kinds.
        std::optional<MessageType> type;
        quillory::test::Latch reply;
        qint64 value = 0;
        bool fails = false;
    };

    // Answers count requests at once with these counts.
    std::optional<MessageUnreadState> autoAnswer;
    std::deque<std::unique_ptr<CountCall>> countCalls;
    QStringList markAllReadCalls;
    bool markAllReadAnswer = true;
    // Holds markAllRead until released.
    std::unique_ptr<quillory::test::Latch> markAllReadGate;

    // Answers the four requests of one refresh, starting at call first (all,
    // trend, notification, private); failing names the one that fails.
    void answerRefresh(std::size_t first, const MessageUnreadState& counts, std::optional<std::size_t> failing = {}) {
        const qint64 values[] = {counts.allCount, counts.trendCount, counts.notificationCount, counts.privateCount};
        for (std::size_t i = 0; i < 4; ++i) {
            CountCall& call = *countCalls.at(first + i);
            call.value = values[i];
            call.fails = failing == i;
            call.reply.release();
        }
    }

    QCoro::Task<qint64> fetchUnreadCount(QString userId) override {
        return count(std::move(userId), std::nullopt);
    }
    QCoro::Task<qint64> fetchUnreadCountByType(MessageType type, QString userId) override {
        return count(std::move(userId), type);
    }
    // Lists: the page for each query (the empty page without a script).
    std::function<MessagePage(const MessageQuery&)> pages;
    QList<MessageQuery> queries;
    // Holds every list request until released (and replaced) by the test.
    std::unique_ptr<quillory::test::Latch> pageGate;
    std::function<MessageConversationPage(qint64 start)> conversationPages;
    QList<qint64> conversationStarts;
    MessagePage conversation;
    QStringList conversationPeers;
    // Read marks: the answer per message id (false without a script).
    std::function<bool(const QString& messageId)> markAnswer;
    QStringList marked;
    bool conversationMarkAnswer = false;
    QStringList conversationMarks;
    QStringList deleted;
    bool deleteFails = false;
    // Sends: recorded texts; sendError is thrown when set; sendGate holds the reply.
    QStringList sent;
    QStringList sentKeys;  // the idempotency key of each send, in order
    std::exception_ptr sendError;
    std::unique_ptr<quillory::test::Latch> sendGate;

    QCoro::Task<MessagePage> fetchMessages(MessageQuery query) override {
        queries.append(query);
        if (pageGate) co_await pageGate->wait();
        co_return pages ? pages(query) : MessagePage::empty();
    }
    QCoro::Task<MessagePage> fetchPrivateConversation(QString peer) override {
        conversationPeers.append(peer);
        const MessagePage copy = conversation;  // co_return of a member would move from it
        co_return copy;
    }
    QCoro::Task<MessageConversationPage> fetchPrivateConversations(qint64 start, qint64) override {
        conversationStarts.append(start);
        co_return conversationPages ? conversationPages(start) : MessageConversationPage::empty();
    }
    QCoro::Task<bool> markAsRead(QString messageId, QString) override {
        marked.append(messageId);
        co_return markAnswer && markAnswer(messageId);
    }
    QCoro::Task<bool> markConversationRead(QString peer, QString) override {
        conversationMarks.append(peer);
        co_return conversationMarkAnswer;
    }
    QCoro::Task<bool> markAllRead(MessageType type, QString userId) override {
        markAllReadCalls << messageTypeWireName(type) + u':' + userId;
        if (markAllReadGate) co_await markAllReadGate->wait();
        co_return markAllReadAnswer;
    }
    QCoro::Task<void> deleteMessage(QString messageId) override {
        if (deleteFails) throw AppError(QStringLiteral("network"), QStringLiteral("delete failed"));
        deleted.append(messageId);
        co_return;
    }
    QCoro::Task<MessageItem> sendPrivateMessage(QString, QString text, QString, QString idempotencyKey) override {
        sent.append(text);
        sentKeys.append(idempotencyKey);
        if (sendGate) co_await sendGate->wait();
        if (sendError) std::rethrow_exception(sendError);
        co_return MessageItem{};
    }

private:
    QCoro::Task<qint64> count(QString userId, std::optional<MessageType> type) {
        if (autoAnswer) {
            co_return !type                             ? autoAnswer->allCount
                   : *type == MessageType::Trend        ? autoAnswer->trendCount
                   : *type == MessageType::Notification ? autoAnswer->notificationCount
                                                        : autoAnswer->privateCount;
        }
        countCalls.push_back(std::make_unique<CountCall>());
        CountCall* call = countCalls.back().get();
        call->userId = std::move(userId);
        call->type = type;
        co_await call->reply.wait();
        if (call->fails) throw AppError(QStringLiteral("network"), QStringLiteral("count failed"));
        const qint64 value = call->value;
        co_return value;
    }
};

}  // namespace quillory::message::test
