#pragma once
// A plain diagnostic screen of the account session: its current state, and
// buttons into the sign-in, registration, password-reset and profile screens.
// Rebuilt on every change of the session.

#include "features/user/presentation/user_auth_navigation.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace quillory::user {

class UserSessionNotifier;

class UserBackendDebugPage final : public QWidget {
    Q_OBJECT

public:
    UserBackendDebugPage(UserSessionNotifier* session, UserAuthNavigation navigation, std::optional<QString> from,
                         QWidget* parent = nullptr);

    // The card's lines as shown, the error line last when there is one.
    QStringList sessionLines() const;

private:
    void refresh();

    UserSessionNotifier* session_;
    UserAuthNavigation navigation_;
    std::optional<QString> from_;
    QLabel* status_;
    QLabel* authenticated_;
    QLabel* anonymous_;
    QLabel* displayName_;
    QLabel* email_;
    QLabel* error_;
};

}  // namespace quillory::user
