/*
 * Declares a page that combines its own checks with the session's outcome; the session is a raw
 * pointer that may be null and has to outlive the page, since each edit reads its state.
 */
#pragma once
// Changes the password of the signed-in account. A failed request is shown
// as the session's error text under the form.

#include "features/user/presentation/user_auth_navigation.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace quillory::app {
class AppToastService;
}

namespace quillory::user {

class UserFormField;
class UserSessionNotifier;

class UserChangePasswordPage final : public QWidget {
    Q_OBJECT

public:
    UserChangePasswordPage(UserSessionNotifier* session, std::shared_ptr<app::AppToastService> toast,
                           UserAuthNavigation navigation, QWidget* parent = nullptr);

private:
    void refresh();
    bool isBusy() const;
    bool submittable() const;
    QCoro::Task<void> submit();

    UserSessionNotifier* session_;
    std::shared_ptr<app::AppToastService> toast_;
    UserAuthNavigation navigation_;
    // Set by the checks in submit() or by a StateError from the session, and cleared at the start
    // of the next submit().
    std::optional<QString> localError_;
    UserFormField* current_ = nullptr;
    UserFormField* newPassword_ = nullptr;
    UserFormField* confirm_ = nullptr;
    QPushButton* submit_ = nullptr;
    QLabel* localErrorLabel_ = nullptr;
    QLabel* sessionError_ = nullptr;
};

}  // namespace quillory::user
