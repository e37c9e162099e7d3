#pragma once
// The developer page of notifications ("/dev/notifications"): the local
// permission and the account's push status, with buttons that ask for the
// permission and show a sample notification. A failed action is told in an
// error toast and leaves the page as it was; a successful one reloads it.

#include "features/notification/data/local_notification_service.h"
#include "features/notification/data/notification_repository.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::app {
class AppNavigator;
class AppToastService;
}

namespace quillory::notification {

struct NotificationDebugSnapshot {
    NotificationPermissionStatus permission = NotificationPermissionStatus::unsupported;
    std::optional<NotificationBackendStatus> backendStatus;
    std::optional<QString> backendError;
};

class NotificationDevTestPage final : public QWidget {
    Q_OBJECT

public:
    NotificationDevTestPage(std::shared_ptr<LocalNotificationService> local,
                            std::shared_ptr<NotificationRepository> repository,
                            std::shared_ptr<app::AppToastService> toast,
                            std::function<app::AppNavigator*()> navigator, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    int loads() const { return loads_; }
    const std::optional<NotificationDebugSnapshot>& snapshot() const { return snapshot_; }
    QPushButton* requestButton() const { return request_; }
    QPushButton* localTestButton() const { return localTest_; }

    QCoro::Task<void> reload();
    QCoro::Task<void> requestPermission();
    QCoro::Task<void> sendLocalTest();

Q_SIGNALS:
    void loadSettled();
    void actionSettled();

private:
    QCoro::Task<void> runAction(std::function<QCoro::Task<void>()> action);
    void showSnapshot();

    std::shared_ptr<LocalNotificationService> local_;
    std::shared_ptr<NotificationRepository> repository_;
    std::shared_ptr<app::AppToastService> toast_;
    std::function<app::AppNavigator*()> navigator_;
    bool loading_ = false;
    bool busy_ = false;
    int loads_ = 0;
    std::optional<NotificationDebugSnapshot> snapshot_;
    std::optional<QString> loadError_;
    QStackedWidget* stack_;
    QLabel* errorText_;
    QVBoxLayout* rows_;
    QPushButton* request_;
    QPushButton* localTest_;
};

}  // namespace quillory::notification
