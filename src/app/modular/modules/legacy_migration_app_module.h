#pragma once
// Brings data of the legacy edition in. What it registers depends on the
// platform and on the services before it; its settings entries follow what was
// registered, so none points to a missing service. Registration never fails
// the start-up: an error there is logged and the module degrades.

#include "app/modular/declared_app_module.h"

#include <functional>

namespace quillory::app {

struct PlatformProfile;

// Which of the services the settings entries lead to are registered.
struct LegacyMigrationPresence {
    bool session = false;
    bool localCoordinator = false;       // phones: the local migration
    bool cloudFileCoordinator = false;   // single legacy cloud documents
    bool cloudBackupRepository = false;  // the legacy cloud-backup client
    bool batchCoordinator = false;       // recovery of legacy cloud backups
    bool archiveCoordinator = false;     // legacy backup archives
    bool directUpgrade = false;          // phones with the session: the direct upgrade
};

// The settings section "legacy-migration.data", or none when no entry would lead anywhere.
std::vector<AppSettingsContribution> legacyMigrationSettings(const LegacyMigrationPresence& presence);

// Windows, macOS and the phones; never the web.
bool legacyMigrationSupported(const PlatformProfile& profile);

// The registration rows, supplied by the migration feature; each empty while
// its services are not built.
struct LegacyMigrationServices {
    using Rows = std::function<QCoro::Task<void>(AppServiceRegistry&, const PlatformProfile&)>;
    Rows desktopRows;  // the status client, the cloud-file, cloud-backup, batch and archive services
    Rows phoneRows;    // the local migration, probe and direct upgrade (Android and iOS)
    // Which of those rows the registry holds; the session is read from the registry.
    std::function<LegacyMigrationPresence(AppServiceRegistry&)> registeredRows;
};

class LegacyMigrationAppModule final : public DeclaredAppModule {
public:
    explicit LegacyMigrationAppModule(LegacyMigrationServices services = {});

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    // None while nothing of the migration is registered; the file pages and
    // the local migration page only with their coordinators; the pages not
    // built yet stay not-available.
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return !services_.desktopRows || !services_.phoneRows; }

private:
    LegacyMigrationPresence presenceIn(AppServiceRegistry& registry) const;

    LegacyMigrationServices services_;
};

}  // namespace quillory::app
