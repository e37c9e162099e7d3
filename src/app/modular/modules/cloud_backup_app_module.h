#pragma once
// Per-work cloud backup and the desktop-to-phone hand-off. Registered only
// where the local library exists (the database and the work repository):
// there the editor registry is always made, since the chapter editors and the
// desktop workspace use it with or without backups; registering the backup
// runtime starts the background rechecks.

#include "app/modular/declared_app_module.h"

#include <functional>

namespace quillory::app {

// The cloud-space section of the settings page.
AppSettingsContribution cloudBackupSettings();

// The backup services, supplied by the backup feature; empty while not built.
struct CloudBackupServices {
    using Step = std::function<void(AppServiceRegistry&)>;
    std::function<bool(AppServiceRegistry&)> hasWorkRepository;
    // Looks up every service the rows are made from; fails before anything is made.
    Step lookUpRequired;
    // Makes and registers the rows in their order: network preferences, state
    // store, hand-off client, remote repository, coordinator, runtime. The
    // module registers the editor registry just before them, so the rows find
    // it; the service registry disposes them in reverse: the runtime first.
    Step registerRows;
    std::function<bool(AppServiceRegistry&)> hasCoordinator;
};

class CloudBackupAppModule final : public DeclaredAppModule {
public:
    explicit CloudBackupAppModule(CloudBackupServices services = {});

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    // "cloud-space" joins the declared routes while the backup engine is registered.
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return !services_.registerRows; }

private:
    CloudBackupServices services_;
};

}  // namespace quillory::app
