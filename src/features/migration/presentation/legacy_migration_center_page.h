#pragma once
// The hub of the migration from the legacy edition: a protection notice, one
// entry card per way in that this build offers, the old account's link
// status, and on desktop builds a scan for folders the legacy desktop
// edition left behind. It imports nothing itself: every entry opens another
// page. A status answer is shown only to the session that asked for it.

#include "features/migration/data/legacy_migration_status_repository.h"
#include "features/migration/domain/legacy_desktop_discovery_result.h"
#include "shared/appearance/app_icon_role.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace quillory::user {
class UserSessionController;
}

namespace quillory::migration {

struct LegacyMigrationCenterInputs {
    std::shared_ptr<user::UserSessionController> session;
    // Null while the status client is not registered.
    std::shared_ptr<LegacyMigrationStatusRepository> statusRepository;
    bool localMigrationAvailable = false;
    bool cloudBackupRecoveryAvailable = false;
    bool archiveImportAvailable = false;
    bool cloudFileImportAvailable = false;
    // Only on Windows and macOS builds.
    std::function<QCoro::Task<QList<LegacyDesktopDiscoveryResult>>()> desktopDiscovery;
    // How many file imports brought in works whose people step never
    // committed; empty without the library's database.
    std::function<QCoro::Task<qint64>()> pendingPeopleImports;
};

struct LegacyMigrationCenterNavigation {
    std::function<void()> pop;  // empty when nothing lies below
    std::function<void(const QString& routeName)> pushNamed;
    std::function<void(const QString& location)> pushLocation;
};

class LegacyMigrationCenterPage : public QWidget {
    Q_OBJECT

public:
    // Where the sign-in page returns to.
    static QString signInLocation();

    LegacyMigrationCenterPage(LegacyMigrationCenterInputs inputs, LegacyMigrationCenterNavigation navigation,
                              QWidget* parent = nullptr);
    ~LegacyMigrationCenterPage() override;

    bool statusLoading() const { return statusLoading_; }
    bool scanning() const { return scanning_; }

Q_SIGNALS:
    // The content shows the current state.
    void rendered();

private:
    // The signed-in user a status answer belongs to; none when signed out.
    std::optional<QString> sessionUser() const;
    void onSessionChanged();
    void startLoadStatus();
    void startScan();
    QCoro::Task<void> loadPendingPeople();
    QCoro::Task<void> loadStatus();
    QCoro::Task<void> scanDesktopCandidates();
    bool isLinked() const;
    void render();
    QWidget* card(const QString& name, const QString& title, QWidget* content) const;
    QWidget* actionCard(const QString& name, const QString& title, const QString& description,
                        appearance::AppIconRole icon, const QString& actionLabel,
                        std::function<void()> action) const;
    QWidget* bindingCard() const;
    QWidget* unauthedCard() const;
    QWidget* linkedRecoveryCard() const;
    QWidget* desktopDiscoveryCard();

    LegacyMigrationCenterInputs inputs_;
    LegacyMigrationCenterNavigation navigation_;
    QMetaObject::Connection sessionListener_;

    std::optional<LegacyMigrationLinkStatus> linkStatus_;
    std::optional<QString> linkStatusUser_;  // whose status linkStatus_ is
    bool statusLoading_ = false;
    std::optional<QString> statusErrorCode_;
    std::optional<QList<LegacyDesktopDiscoveryResult>> desktopResults_;
    bool scanning_ = false;
    qint64 pendingPeopleImports_ = 0;
    std::optional<QString> scanError_;

    QVBoxLayout* cardSlot_ = nullptr;
    QPointer<QWidget> content_;
};

}  // namespace quillory::migration
