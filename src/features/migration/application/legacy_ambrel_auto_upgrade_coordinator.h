#pragma once
// Turns the guest session of a phone that holds the legacy app's account
// evidence into a real account, once per lifetime and without asking, then
// links the legacy e-mail and password as a sign-in method. It never acts
// for a user who signed out explicitly, unless the direct upgrade asks.
// The legacy e-mail and password live only in memory, and only until the
// link takes them; no error, log line or state carries them. Create it
// with std::make_shared: a running attempt keeps it alive.

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::user {
class UserSessionController;
}

namespace quillory::migration {

class LegacyIdentityEvidenceGateway;

class LegacyAmbrelAutoUpgradeCoordinator
    : public QObject,
      public std::enable_shared_from_this<LegacyAmbrelAutoUpgradeCoordinator> {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kSessionSettlementLimit{8};

    // The session controller and the timers outlive the coordinator; no timers means Qt's.
    LegacyAmbrelAutoUpgradeCoordinator(std::shared_ptr<LegacyIdentityEvidenceGateway> gateway,
                                       std::shared_ptr<user::UserSessionController> session,
                                       std::shared_ptr<SingleShotTimer> timers = {});
    ~LegacyAmbrelAutoUpgradeCoordinator() override;

    // Once: listens to the session and evaluates it at once.
    void start();
    // Whether the user is signed in to an account after the one attempt.
    QCoro::Task<bool> upgradeAfterLocalMigration();
    // Whether the legacy e-mail and password now sign in to the account.
    QCoro::Task<bool> linkPasswordIdentityAfterUpgrade();
    // The last attempt found evidence.
    bool hasLegacyAccountEvidence() const { return hasLegacyAccountEvidence_; }
    void dispose();

private:
    struct Attempt;

    void _onSessionChanged();
    std::shared_ptr<Attempt> beginAttempt();
    QCoro::Task<void> runAttempt(std::shared_ptr<Attempt> attempt);
    QCoro::Task<bool> _upgradeOnce();
    // False when the session neither became a guest nor signed in within the limit.
    QCoro::Task<bool> _waitForSessionSettlement();
    QCoro::Task<bool> _linkPasswordIdentity(QString email, QString password);
    bool sessionSettled() const;

    std::shared_ptr<LegacyIdentityEvidenceGateway> gateway_;
    std::shared_ptr<user::UserSessionController> session_;
    std::shared_ptr<SingleShotTimer> timers_;
    bool started_ = false;
    bool attempted_ = false;
    bool hasLegacyAccountEvidence_ = false;
    std::shared_ptr<Attempt> attempt_;
    std::optional<QString> heldEmail_;
    std::optional<QString> heldPassword_;
    QMetaObject::Connection sessionListener_;
};

}  // namespace quillory::migration
