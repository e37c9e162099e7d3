#pragma once
// A module whose manifest and routes are declared while some of its pages and
// services are still to be built: such routes show the not-available page.

#include "app/modular/app_module.h"

#include <vector>

namespace quillory::app {

struct DeclaredRoute {
    QString name;
    QString path;
};

class DeclaredAppModule : public AppModule {
public:
    DeclaredAppModule(AppManifest manifest, int shellBranch, std::vector<DeclaredRoute> routes);

    const AppManifest& manifest() const override { return manifest_; }
    int shellBranch() const override { return shellBranch_; }
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;

    // True while the module does not register its services yet.
    virtual bool servicesPending() const { return true; }

private:
    AppManifest manifest_;
    int shellBranch_;
    std::vector<DeclaredRoute> routes_;
};

// A route whose page is not built yet.
AppRouteSpec notAvailableRoute(const QString& name, const QString& path);

}  // namespace quillory::app
