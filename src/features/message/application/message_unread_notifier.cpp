/*
 * Turns user changes, timer ticks and refresh requests into one published set of four counts. A
 * refresh starts four requests, gathers them in collectCounts and publishes only if user,
 * generation and disposed flag still fit when the answers are in. The notifier may be destroyed
 * while a coroutine waits, so each works on copies and checks a QPointer before touching members
 * again. init belongs before setUserId, or the first refresh finds no repository and fetches
 * nothing.
 */
#include "features/message/application/message_unread_notifier.h"

#include "features/message/data/message_repository.h"

#include <QPointer>

namespace quillory::message {
namespace {

// Waits for all four requests, so none is left running unobserved; nothing
// when any of them failed.
QCoro::Task<std::optional<MessageUnreadState>> collectCounts(QCoro::Task<qint64> all, QCoro::Task<qint64> trend,
                                                             QCoro::Task<qint64> notification,
                                                             QCoro::Task<qint64> privateCount) {
    bool failed = false;
    MessageUnreadState state;
    try {
        state.allCount = co_await all;
    } catch (...) {
        failed = true;
    }
    try {
        state.trendCount = co_await trend;
    } catch (...) {
        failed = true;
    }
    try {
        state.notificationCount = co_await notification;
    } catch (...) {
        failed = true;
    }
    try {
        state.privateCount = co_await privateCount;
    } catch (...) {
        failed = true;
    }
    if (failed) co_return std::nullopt;
    co_return state;
}

}  // namespace

MessageUnreadNotifier::MessageUnreadNotifier(IntervalTimerFactory timers, QObject* parent)
    : QObject(parent), timers_(timers ? std::move(timers) : qtIntervalTimerFactory()) {}

MessageUnreadNotifier::~MessageUnreadNotifier() = default;

void MessageUnreadNotifier::init(std::shared_ptr<MessageRepository> repository) { repository_ = std::move(repository); }

void MessageUnreadNotifier::setUserId(std::optional<QString> userId) {
    if (userId == userId_) return;
    userId_ = std::move(userId);
    // Comparing user ids isn't enough: after a switch from A to B and back to A, an old answer for
    // A would match again. The raised generation rejects it.
    ++generation_;
    publish(MessageUnreadState{});
    if (userId_) {
        startPolling();
    } else {
        stopPolling();
    }
}

void MessageUnreadNotifier::startPolling() {
    stopPolling();
    if (!userId_ || disposed_) return;
    timer_ = timers_(kPollInterval, [this] {
        // The task finishes on its own; refresh never fails.
        QCoro::Task<void> tick = refresh();
    });
    QCoro::Task<void> first = refresh();
}

void MessageUnreadNotifier::stopPolling() { timer_.reset(); }

QCoro::Task<void> MessageUnreadNotifier::refresh() {
    if (!userId_ || disposed_ || !repository_) co_return;
    // Members can change while this waits, so the id is copied; the shared pointer copy keeps the
    // repository alive until the end.
    const QString userId = *userId_;
    const quint64 generation = ++generation_;
    const std::shared_ptr<MessageRepository> repository = repository_;
    const QPointer<MessageUnreadNotifier> self(this);

    // All four are started before the first is awaited, so they can overlap.
    QCoro::Task<qint64> all = repository->fetchUnreadCount(userId);
    QCoro::Task<qint64> trend = repository->fetchUnreadCountByType(MessageType::Trend, userId);
    QCoro::Task<qint64> notification = repository->fetchUnreadCountByType(MessageType::Notification, userId);
    QCoro::Task<qint64> privateCount = repository->fetchUnreadCountByType(MessageType::Private, userId);
    QCoro::Task<std::optional<MessageUnreadState>> counting =
        collectCounts(std::move(all), std::move(trend), std::move(notification), std::move(privateCount));
    const std::optional<MessageUnreadState> counts = co_await counting;

    if (self.isNull() || !counts) co_return;
    // If refresh 7 is still waiting when a tick starts 8, the answer to 7 is dropped whenever it
    // arrives.
    if (self->disposed_ || self->userId_ != userId || self->generation_ != generation) co_return;
    self->publish(*counts);
}

QCoro::Task<bool> MessageUnreadNotifier::markAllRead(MessageType type) {
    if (!userId_ || !repository_) co_return false;
    const QString userId = *userId_;
    const std::shared_ptr<MessageRepository> repository = repository_;
    const QPointer<MessageUnreadNotifier> self(this);

    QCoro::Task<bool> marking = repository->markAllRead(type, userId);
    const bool marked = co_await marking;
    // The result is still returned after a user change, since the marking itself was done for the
    // earlier user.
    if (self.isNull() || self->disposed_ || self->userId_ != userId) co_return marked;
    QCoro::Task<void> refreshing = self->refresh();
    co_await refreshing;
    co_return marked;
}

void MessageUnreadNotifier::dispose() {
    disposed_ = true;
    stopPolling();
}

void MessageUnreadNotifier::publish(const MessageUnreadState& state) {
    // Equal counts emit nothing, so a first sign-in with all counts at zero sends no signal until
    // a count differs.
    if (state == state_) return;
    state_ = state;
    Q_EMIT changed(state_);
}

}  // namespace quillory::message

#include "moc_message_unread_notifier.cpp"
