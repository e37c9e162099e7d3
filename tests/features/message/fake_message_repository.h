#pragma once
// A message repository whose count replies the test hands out one by one,
// or at once when autoAnswer is set.

#include "latch.h"

#include "features/message/data/message_repository.h"
#include "features/message/domain/message_unread_state.h"
#include "core/app_error.h"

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
    QCoro::Task<MessagePage> fetchMessages(MessageQuery) override { co_return MessagePage::empty(); }
    QCoro::Task<MessagePage> fetchPrivateConversation(QString) override { co_return MessagePage::empty(); }
    QCoro::Task<MessageConversationPage> fetchPrivateConversations(qint64, qint64) override {
        co_return MessageConversationPage::empty();
    }
    QCoro::Task<bool> markAsRead(QString, QString) override { co_return false; }
    QCoro::Task<bool> markConversationRead(QString, QString) override { co_return false; }
    QCoro::Task<void> markAllRead(MessageType type, QString userId) override {
        markAllReadCalls << messageTypeWireName(type) + u':' + userId;
        if (markAllReadGate) co_await markAllReadGate->wait();
    }
    QCoro::Task<void> deleteMessage(QString) override { co_return; }
    QCoro::Task<MessageItem> sendPrivateMessage(QString, QString, QString) override { co_return MessageItem{}; }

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
