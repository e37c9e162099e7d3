#pragma once
// Asks the server to send a password-reset message to an e-mail address.
// A failure is shown only as the session's error text under the form.

#include "features/user/presentation/user_auth_navigation.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace quillory::user {

class UserFormField;
class UserSessionNotifier;

class UserForgotPasswordPage final : public QWidget {
    Q_OBJECT

public:
    UserForgotPasswordPage(UserSessionNotifier* session, UserAuthNavigation navigation,
                           QWidget* parent = nullptr);

private:
    void refresh();
    bool submittable() const;
    QCoro::Task<void> submit();

    UserSessionNotifier* session_;
    UserAuthNavigation navigation_;
    // Kept until the next successful request.
    std::optional<QString> result_;
    UserFormField* email_ = nullptr;
    QPushButton* submit_ = nullptr;
    QLabel* resultLabel_ = nullptr;
    QLabel* sessionError_ = nullptr;
};

}  // namespace quillory::user
