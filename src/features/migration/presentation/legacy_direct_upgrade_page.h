#pragma once
// The direct upgrade at a phone's first start: starts the coordinator after
// its first frame and shows the card of the coordinator's current stage.
// The page keeps no state of its own; it has no back button, only the close
// action, which leaves the upgrade without an account.

#include "features/migration/application/legacy_direct_upgrade_coordinator.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace quillory::migration {

struct LegacyDirectUpgradeNavigation {
    // Replaces the whole location with "/home".
    std::function<void()> goHome;
    std::function<void(const QString& location)> pushLocation;
    // Pushes the named route and runs closed once it is closed.
    std::function<void(const QString& name, std::function<void()> closed)> pushNamed;
    std::function<void(const QString& text)> toast;
    // The recovery of old cloud backups can be opened.
    bool cloudRecoveryAvailable = false;
};

class LegacyDirectUpgradePage : public QWidget {
    Q_OBJECT

public:
    static inline const QString kLocation = QStringLiteral("/migration/legacy/direct-upgrade");

    LegacyDirectUpgradePage(std::shared_ptr<LegacyDirectUpgradeCoordinator> coordinator,
                            LegacyDirectUpgradeNavigation navigation, QWidget* parent = nullptr);
    ~LegacyDirectUpgradePage() override;

Q_SIGNALS:
    // The card of the current state is on screen.
    void rendered();

private:
    QCoro::Task<void> _continueAfterLoginSetup();
    QCoro::Task<void> _exitWithoutAccount();
    void render();
    QWidget* stageCard();
    QWidget* controls();

    std::shared_ptr<LegacyDirectUpgradeCoordinator> coordinator_;
    LegacyDirectUpgradeNavigation navigation_;
    QMetaObject::Connection subscription_;
    QVBoxLayout* cardSlot_ = nullptr;
    QPointer<QWidget> card_;
};

}  // namespace quillory::migration
