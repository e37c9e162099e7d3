#pragma once
// The binding cards of the account security page and its two bind dialogs.

#include "features/user/domain/user_auth_results.h"

#include <QCoroTask>
#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace quillory::user {

class UserSessionNotifier;

// The first summary of the provider, or null.
const UserAuthBindingSummary* userBindingSummary(const std::optional<UserAuthBindingsSnapshot>& snapshot,
                                                 const QString& provider);
// The localisation key of a binding's status line.
QString userBindingStatusKey(const UserAuthBindingSummary* summary);

// One provider's card: title, description, the bound value and the status,
// then bind or re-bind, resend verification (e-mail only) and unbind.
class UserBindingCard final : public QFrame {
public:
    struct Actions {
        std::function<void()> bind;
        std::function<void(QString value)> resend;  // none: no resend button (phone)
        std::function<void()> unbind;
    };

    // provider names the parts: "user-security-<provider>-card", "-value", "-status", "-bind", "-resend",
    // "-unbind".
    UserBindingCard(const QString& provider, const QString& title, const QString& description,
                    Actions actions, QWidget* parent = nullptr);

    void show(const UserAuthBindingSummary* summary, bool busy);

private:
    Actions actions_;
    QLabel* value_;
    QLabel* status_;
    QPushButton* bind_;
    QPushButton* resend_ = nullptr;
    QPushButton* unbind_;
    QString boundValue_;
};

// The dialogs stay open on failure with their fields; true once bound.
// Neither closes on a click outside.
QCoro::Task<bool> showUserBindPhoneDialog(QWidget* anchor, UserSessionNotifier* session);
QCoro::Task<bool> showUserBindEmailDialog(QWidget* anchor, UserSessionNotifier* session);

}  // namespace quillory::user
