#pragma once
// The signed-in user's unread counts as shared state. While a user id is set
// it asks the repository at once and then every 30 seconds; screens ask for
// a refresh after they change read marks. Only the latest refresh started
// for the current user publishes, so a slow or stale answer never overwrites
// a newer one, and failed count requests leave the counts as they were.
//
//     notifier.init(repository);
//     notifier.setUserId(session.userId());   // zeros, then polling
//     connect(&notifier, &MessageUnreadNotifier::changed, tabs, &Tabs::showUnread);

#include "core/interval_timer.h"
#include "features/message/domain/message_type.h"
#include "features/message/domain/message_unread_state.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory::message {

class MessageRepository;

class MessageUnreadNotifier final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{30'000};

    // Without a factory the timers run on the Qt event loop.
    explicit MessageUnreadNotifier(IntervalTimerFactory timers = {}, QObject* parent = nullptr);
    ~MessageUnreadNotifier() override;

    const MessageUnreadState& value() const { return state_; }
    const std::optional<QString>& userId() const { return userId_; }
    bool isPolling() const { return timer_ != nullptr; }
    bool isDisposed() const { return disposed_; }

    // Attaches the repository; fetches nothing.
    void init(std::shared_ptr<MessageRepository> repository);
    // A different id (exact comparison) zeroes the counts, then polls for an
    // id or stops for none. The same id again changes nothing.
    void setUserId(std::optional<QString> userId);
    // Fetches the four counts at once; never fails. Does nothing without a
    // user, without a repository or after dispose.
    QCoro::Task<void> refresh();
    // Marks every message of the kind read on the server, then refreshes
    // unless the user changed meanwhile.
    QCoro::Task<bool> markAllRead(MessageType type);
    // Stops polling for good; later refreshes publish nothing.
    void dispose();

Q_SIGNALS:
    void changed(const quillory::message::MessageUnreadState& state);

private:
    void startPolling();
    void stopPolling();
    void publish(const MessageUnreadState& state);

    IntervalTimerFactory timers_;
    std::shared_ptr<MessageRepository> repository_;
    std::optional<QString> userId_;
    std::unique_ptr<IntervalTimer> timer_;
    bool disposed_ = false;
    quint64 generation_ = 0;
    MessageUnreadState state_;
};

}  // namespace quillory::message
