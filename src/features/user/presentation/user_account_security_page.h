#pragma once
// The signed-in author's sign-in identifiers: the e-mail and phone bindings
// with bind, re-bind, verify and unbind, the security entries other modules
// contribute, the legacy-account link and the account deletion. Every
// account operation goes through the session.

#include "features/user/domain/user_auth_results.h"
#include "features/user/presentation/user_auth_navigation.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace quillory::app {
class AppToastService;
}

namespace quillory::user {

class UserBindingCard;
class UserSessionNotifier;

// A contributed entry, its texts already resolved; a tap pushes the route by name.
struct UserSecurityEntry {
    QString id;
    QString title;
    QString description;
    QString routeName;
    QString icon;
};

struct UserAccountSecurityPageServices {
    UserSessionNotifier* session = nullptr;
    std::shared_ptr<app::AppToastService> toast;
    UserAuthNavigation navigation;
    // In the order they are shown.
    std::vector<UserSecurityEntry> entries;
};

class UserAccountSecurityPage final : public QWidget {
    Q_OBJECT

public:
    explicit UserAccountSecurityPage(UserAccountSecurityPageServices services, QWidget* parent = nullptr);

    // The bindings shown now; none until a load succeeds and after a failed one.
    const std::optional<UserAuthBindingsSnapshot>& bindings() const { return bindings_; }

private:
    QWidget* buildSignedInList();
    void onSessionChanged();
    void refresh();
    void showForm(QWidget* form);
    bool isBusy() const;
    void showMessage(const QString& text) const;

    QCoro::Task<void> loadBindings();
    QCoro::Task<void> unbind(QString provider);
    QCoro::Task<void> bindPhone();
    QCoro::Task<void> bindEmail();
    QCoro::Task<void> resendVerification(QString email);
    QCoro::Task<void> linkLegacy();
    QCoro::Task<void> deleteAccount();

    UserAccountSecurityPageServices services_;
    std::optional<UserAuthBindingsSnapshot> bindings_;
    int bindingsGeneration_ = 0;
    bool wasBootstrapping_ = false;

    QWidget* forms_ = nullptr;
    QWidget* restoring_ = nullptr;
    QWidget* signedOut_ = nullptr;
    QWidget* signedIn_ = nullptr;
    QWidget* infoCard_ = nullptr;
    QLabel* infoBody_ = nullptr;
    UserBindingCard* emailCard_ = nullptr;
    UserBindingCard* phoneCard_ = nullptr;
    QPushButton* legacyLink_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace quillory::user
