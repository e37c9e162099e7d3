/*
 * Builds a page with three stacked bodies and drives it with two coroutine flows. A load reads the
 * permission first and the push status second, stores a snapshot or an error text, and redraws. A
 * button action marks the page busy, runs its call on the notification service and, on success,
 * loads again. Both flows share the flags and results that showSnapshot() draws. The page may be
 * destroyed while a flow is suspended, so after a wait its members are touched only once a
 * QPointer shows that it still lives.
 */
#include "features/notification/presentation/notification_dev_test_page.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/flow_layout.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::notification {
namespace {

// The values are page indexes in stack_, so their order must match the order in which the
// constructor adds the pages: busy 0, failed 1, loaded 2.
enum DevPageBody { DevBusy, DevFailed, DevLoaded };

QString text(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

// The failure as the page tells it: an application error's own message.
QString errorText(const std::exception_ptr& error) {
    // An exception_ptr reveals its type only when thrown again. error must not be null, since
    // rethrowing a null one is undefined; the callers here pass std::current_exception() from
    // inside a catch block.
    try {
        std::rethrow_exception(error);
    } catch (const AppError& failure) {
        return failure.message();
    } catch (...) {
        return failureText(error);
    }
}

QString permissionLabel(NotificationPermissionStatus permission) {
    // There is no default case, so a compiler that checks enum switches can point out an
    // enumerator added later. unsupported leaves by break and shares the last return.
    switch (permission) {
        case NotificationPermissionStatus::notDetermined:
            return text("notificationDevPermissionNotDetermined");
        case NotificationPermissionStatus::authorized:
            return text("notificationDevPermissionAuthorized");
        case NotificationPermissionStatus::denied:
            return text("notificationDevPermissionDeniedShort");
        case NotificationPermissionStatus::unsupported:
            break;
    }
    return text("notificationDevPermissionUnsupported");
}

// A label in a fixed 112-pixel column, the value beside it in semi-bold.
QWidget* statusRow(const QString& name, const QString& label, const QString& value) {
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* key = new QLabel(label);
    key->setFixedWidth(112);
    key->setTextFormat(Qt::PlainText);
    key->setWordWrap(true);
    key->setProperty("appTone", QStringLiteral("muted"));
    line->addWidget(key, 0, Qt::AlignTop);
    auto* shown = new QLabel(value);
    // The row "notification-dev-ios" has its value under "notification-dev-ios-value", so either
    // can be found by name.
    shown->setObjectName(name + QStringLiteral("-value"));
    // The value can be a message from the server, so markup in it must appear as typed and not be
    // rendered.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    QFont font = shown->font();
    font.setWeight(QFont::DemiBold);
    shown->setFont(font);
    line->addWidget(shown, 1);
    return row;
}

// Hands the card's layout back through body for the caller to append to. The heading is already
// item 0 there, and showSnapshot() relies on that when it clears the rows.
QFrame* sectionCard(const QString& name, const QString& title, QVBoxLayout*& body) {
    auto* card = new QFrame;
    card->setObjectName(name);
    card->setProperty("appRole", QStringLiteral("card"));
    card->setFrameShape(QFrame::StyledPanel);
    body = new QVBoxLayout(card);
    body->setContentsMargins(16, 14, 16, 16);
    body->setSpacing(8);
    auto* heading = new QLabel(title);
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    heading->setTextFormat(Qt::PlainText);
    body->addWidget(heading);
    return card;
}

}  // namespace

// local and repository must not be null, because the coroutines dereference them unchecked; toast
// may be null, and then no toasts appear.
NotificationDevTestPage::NotificationDevTestPage(std::shared_ptr<LocalNotificationService> local,
                                                 std::shared_ptr<NotificationRepository> repository,
                                                 std::shared_ptr<app::AppToastService> toast,
                                                 std::function<app::AppNavigator*()> navigator, QWidget* parent)
    : QWidget(parent),
      local_(std::move(local)),
      repository_(std::move(repository)),
      toast_(std::move(toast)),
      navigator_(std::move(navigator)) {
    setObjectName(QStringLiteral("notification-dev-test-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    bar->setProperty("appRole", QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setMinimumHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    auto* back = new controls::SharedAppBarBackButton([this] {
        // Without a pop action the button goes to /home instead, and when there is no navigator
        // either, the click does nothing.
        if (std::function<void()> pop = app::popActionOf(navigator_)) {
            pop();
        } else if (app::AppNavigator* shown = navigator_ ? navigator_() : nullptr) {
            shown->go(QStringLiteral("/home"));
        }
    });
    back->setObjectName(QStringLiteral("notification-dev-back"));
    barRow->addWidget(back);
    auto* title = new QLabel(text("notificationDevPageTitle"));
    title->setProperty("appText", QStringLiteral("titleLarge"));
    barRow->addWidget(title, 1);
    column->addWidget(bar);

    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    auto* failed = new QWidget;
    failed->setObjectName(QStringLiteral("notification-dev-error"));
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch(1);
    errorText_ = new QLabel;
    errorText_->setObjectName(QStringLiteral("notification-dev-error-text"));
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(errorText_);
    auto* retry = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::refresh),
                                  text("notificationDevRetryAction"));
    retry->setObjectName(QStringLiteral("notification-dev-retry"));
    retry->setProperty("appRole", QStringLiteral("outlined"));
    connect(retry, &QPushButton::clicked, this, [this] { spawnReported(reload(), QStringLiteral("notification-dev")); });
    failedColumn->addWidget(retry, 0, Qt::AlignCenter);
    failedColumn->addStretch(1);
    stack_->addWidget(failed);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(16, 16, 16, 16);
    contentColumn->setSpacing(16);
    // sectionCard() sets rows_ through its reference parameter; showSnapshot() later fills that
    // layout below the heading.
    contentColumn->addWidget(sectionCard(QStringLiteral("notification-dev-status"), text("notificationDevStatusTitle"), rows_));
    QVBoxLayout* actions = nullptr;
    contentColumn->addWidget(sectionCard(QStringLiteral("notification-dev-actions"), text("notificationDevActionsTitle"), actions));
    auto* buttons = new QWidget;
    auto* flow = new controls::FlowLayout(12, buttons);
    request_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::notificationsFilled, QPalette::ButtonText),
                               text("notificationDevRequestPermissionAction"));
    request_->setObjectName(QStringLiteral("notification-dev-request"));
    request_->setProperty("appRole", QStringLiteral("filled"));
    auto* registerIos = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::smartphone),
                                        text("notificationDevRegisterIosAction"));
    registerIos->setObjectName(QStringLiteral("notification-dev-register-ios"));
    registerIos->setProperty("appRole", QStringLiteral("tonal"));
    registerIos->setEnabled(false);
    localTest_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::notifications),
                                 text("notificationDevLocalTestAction"));
    localTest_->setObjectName(QStringLiteral("notification-dev-local-test"));
    localTest_->setProperty("appRole", QStringLiteral("outlined"));
    flow->addWidget(request_);
    flow->addWidget(registerIos);
    flow->addWidget(localTest_);
    actions->addWidget(buttons);
    auto* hint = new QLabel(text("notificationDevActionsHint"));
    hint->setWordWrap(true);
    hint->setProperty("appText", QStringLiteral("bodySmall"));
    hint->setProperty("appTone", QStringLiteral("muted"));
    actions->addWidget(hint);
    contentColumn->addStretch(1);
    scroll->setWidget(content);
    stack_->addWidget(scroll);
    column->addWidget(stack_, 1);

    connect(request_, &QPushButton::clicked, this,
            [this] { spawnReported(requestPermission(), QStringLiteral("notification-dev-request")); });
    connect(localTest_, &QPushButton::clicked, this,
            [this] { spawnReported(sendLocalTest(), QStringLiteral("notification-dev-local")); });
    // The first load has to come last: reload() calls showSnapshot() before its first wait, and
    // that dereferences request_, localTest_ and stack_.
    spawnReported(reload(), QStringLiteral("notification-dev"));
}

// Once settled, exactly one of snapshot_ and loadError_ is set. Failures of either service end up
// in the page's state and do not leave as exceptions, so runAction() can await this outside its
// own try block.
QCoro::Task<void> NotificationDevTestPage::reload() {
    QPointer<NotificationDevTestPage> self(this);
    loading_ = true;
    ++loads_;
    // On a first load or a retry snapshot_ is empty and the busy body appears; otherwise the old
    // values stay on screen until the new ones arrive.
    showSnapshot();
    // The local copies keep both services alive during the waits, even if the page and its own
    // pointers go first.
    const std::shared_ptr<LocalNotificationService> local = local_;
    const std::shared_ptr<NotificationRepository> repository = repository_;
    NotificationDebugSnapshot next;
    std::optional<QString> failure;
    try {
        QCoro::Task<NotificationPermissionStatus> reading = local->loadPermissionStatus();
        next.permission = co_await reading;
        // A failed push status must not cost the permission already read. Signed out, for example,
        // the page still loads and shows the permission, with the failure in a row of its own;
        // only a failed permission read reaches the outer catch.
        try {
            QCoro::Task<NotificationBackendStatus> asking = repository->loadBackendStatus();
            next.backendStatus = co_await asking;
        } catch (...) {
            next.backendError = errorText(std::current_exception());
        }
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // From here on members are written, so a page destroyed during a wait ends the coroutine now.
    if (self.isNull()) co_return;
    loading_ = false;
    if (failure) {
        // Dropping the old snapshot lets a later retry show the busy body, which needs snapshot_
        // to be empty.
        snapshot_.reset();
        loadError_ = failure;
    } else {
        snapshot_ = next;
        loadError_.reset();
    }
    showSnapshot();
    // Emitted after a failed load as well, once the new state is on screen.
    Q_EMIT loadSettled();
}

// Runs one action at a time with both buttons disabled. action is taken by value because a lambda
// coroutine reads its captures from the lambda object: this frame holds that object until the
// action has finished.
QCoro::Task<void> NotificationDevTestPage::runAction(std::function<QCoro::Task<void>()> action) {
    // A second call during a running action returns at once, without running its action or
    // emitting actionSettled(). Nothing suspends between this test and setting busy_, so two calls
    // cannot both get through.
    if (busy_) co_return;
    QPointer<NotificationDevTestPage> self(this);
    busy_ = true;
    showSnapshot();
    bool succeeded = false;
    try {
        QCoro::Task<void> running = action();
        co_await running;
        succeeded = true;
    } catch (...) {
        // The page is tested first because toast_ is its member; a failure that arrives after the
        // page has closed is dropped.
        if (!self.isNull() && toast_) {
            toast_->showError(text("notificationDevActionFailedTitle"), errorText(std::current_exception()));
        }
    }
    if (self.isNull()) co_return;
    // Only a successful action can have changed what the page shows. busy_ stays true through the
    // reload, so the buttons come back together with the new values.
    if (succeeded) {
        QCoro::Task<void> reloading = reload();
        co_await reloading;
        // The reload waits too, and returns quietly when the page goes away, so the page is tested
        // once more.
        if (self.isNull()) co_return;
    }
    busy_ = false;
    showSnapshot();
    // Emitted for success and failure alike; listeners have to look elsewhere for the outcome.
    Q_EMIT actionSettled();
}

QCoro::Task<void> NotificationDevTestPage::requestPermission() {
    const std::shared_ptr<LocalNotificationService> local = local_;
    const std::shared_ptr<app::AppToastService> toast = toast_;
    // The lambda captures the services and not the page, so it can finish and show its toast after
    // the page is gone.
    QCoro::Task<void> running = runAction([local, toast]() -> QCoro::Task<void> {
        QCoro::Task<bool> asking = local->requestPermission();
        const bool granted = co_await asking;
        // A refusal is an answer and not a failure: granted is false, an info toast tells it, and
        // the page reloads as after a grant.
        if (toast) {
            toast->showInfo(text("notificationDevPermissionResultTitle"),
                            text(granted ? "notificationDevPermissionAllowed" : "notificationDevPermissionDenied"));
        }
    });
    co_await running;
}

QCoro::Task<void> NotificationDevTestPage::sendLocalTest() {
    const std::shared_ptr<LocalNotificationService> local = local_;
    const std::shared_ptr<app::AppToastService> toast = toast_;
    QCoro::Task<void> running = runAction([local, toast]() -> QCoro::Task<void> {
        QCoro::Task<void> showing = local->showTestNotification(text("notificationDevSampleTitle"), text("notificationDevSampleBody"));
        co_await showing;
        // Reached only when showing did not throw; otherwise runAction() shows the error toast in
        // its place.
        if (toast) toast->showSuccess(text("notificationDevLocalQueuedTitle"), text("notificationDevLocalQueuedDescription"));
    });
    co_await running;
}

// Draws the current state and may be called at any time once the constructor has built the
// widgets. The order of the tests decides which body wins: busy, then failed, then loaded.
void NotificationDevTestPage::showSnapshot() {
    request_->setEnabled(!busy_);
    localTest_->setEnabled(!busy_);
    // Tested before the error because a retry leaves the old loadError_ set until it settles; the
    // other way round, the failed body would stay up during the retry.
    if (loading_ && !snapshot_) {
        stack_->setCurrentIndex(DevBusy);
        return;
    }
    if (loadError_) {
        errorText_->setText(l10n::textOf(QStringLiteral("notificationDevLoadFailed"), {{QStringLiteral("error"), *loadError_}}));
        stack_->setCurrentIndex(DevFailed);
        return;
    }
    // Nothing has been loaded yet: the body on screen stays, and the dereference below is not
    // reached.
    if (!snapshot_) return;
    // Item 0 is the card's heading and stays. With four rows the count starts at 5 and the loop
    // runs four times. takeAt() only detaches an item from the layout, so the item and its widget
    // are both deleted by hand.
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(1);
        delete item->widget();
        delete item;
    }
    const NotificationDebugSnapshot& shown = *snapshot_;
    const QString unavailable = text("notificationDevBackendUnavailable");
    rows_->addWidget(statusRow(QStringLiteral("notification-dev-permission"), text("notificationDevPermissionLabel"),
                               permissionLabel(shown.permission)));
    // Three outcomes: no status at all reads unavailable, which keeps a failed request apart from
    // a server that answered no.
    rows_->addWidget(statusRow(QStringLiteral("notification-dev-apns"), text("notificationDevApnsConfiguredLabel"),
                               !shown.backendStatus                 ? unavailable
                               : shown.backendStatus->apnsConfigured ? text("notificationDevYes")
                                                                      : text("notificationDevNo")));
    rows_->addWidget(statusRow(QStringLiteral("notification-dev-ios"), text("notificationDevIosDevicesLabel"),
                               shown.backendStatus ? QString::number(shown.backendStatus->iosDeviceCount) : unavailable));
    // Unlike the two rows above, a missing status and a false androidSupported share one text
    // here.
    rows_->addWidget(statusRow(QStringLiteral("notification-dev-android"), text("notificationDevAndroidLabel"),
                               shown.backendStatus && shown.backendStatus->androidSupported ? text("notificationDevSupported")
                                                                                            : text("notificationDevDeferred")));
    // Present only when the push status failed, so the card has four rows after a full load and
    // five after a partial one.
    if (shown.backendError) {
        rows_->addWidget(statusRow(QStringLiteral("notification-dev-backend"), text("notificationDevBackendLabel"),
                                   *shown.backendError));
    }
    stack_->setCurrentIndex(DevLoaded);
}

}  // namespace quillory::notification

#include "moc_notification_dev_test_page.cpp"
